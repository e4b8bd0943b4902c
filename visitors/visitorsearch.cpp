#include "visitorsearch.h"

#include "seatname.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace visitorsearch {

QString fold(const QString &text, bool expandUmlauts)
{
    const QString decomposed = text.toCaseFolded().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size() + 4);
    bool blank = true; // no blank at the start
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing) {
            // The two dots over a, o or u stand for the e of the old spelling.
            if (expandUmlauts && c.unicode() == 0x0308 && !out.isEmpty()
                && (out.back() == u'a' || out.back() == u'o' || out.back() == u'u'))
                out += u'e';
            continue;
        }
        if (c.isSpace()) {
            if (!blank)
                out += u' ';
            blank = true;
            continue;
        }
        blank = false;
        // Letters no decomposition takes apart are written as without accent.
        switch (c.unicode()) {
        case 0x00DF: out += QStringLiteral("ss"); break; // ß
        case 0x00E6: out += QStringLiteral("ae"); break; // æ
        case 0x0153: out += QStringLiteral("oe"); break; // œ
        case 0x00F8: out += u'o'; break;                 // ø
        case 0x0142: out += u'l'; break;                 // ł
        case 0x0111: out += u'd'; break;                 // đ
        default: out += c; break;
        }
    }
    if (out.endsWith(u' '))
        out.chop(1);
    return out;
}

} // namespace visitorsearch

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Whether needle stands in hay, a number in the needle never being the
// start or the end of a longer number in hay.
bool contains(const QString &hay, const QString &needle)
{
    if (needle.isEmpty())
        return false;
    const bool digitStart = isDigit(needle.front());
    const bool digitEnd = isDigit(needle.back());
    for (qsizetype at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + 1)) {
        const qsizetype end = at + needle.size();
        if (digitStart && at > 0 && isDigit(hay.at(at - 1)))
            continue;
        if (digitEnd && end < hay.size() && isDigit(hay.at(end)))
            continue;
        return true;
    }
    return false;
}

// A text in both reduced forms: umlauts as plain vowels and spelt out.
struct Folded
{
    QString plain, expanded;

    explicit Folded(const QString &text)
        : plain(visitorsearch::fold(text))
    {
        // Most texts hold no umlaut: the second form is the first, and
        // searching 10,000 visitors as the operator types stays quick.
        const bool umlaut = std::any_of(text.begin(), text.end(), [](QChar c) {
            return QStringView(u"äöüÄÖÜ\u0308").contains(c);
        });
        expanded = umlaut ? visitorsearch::fold(text, true) : plain;
    }

    // "Müller" typed finds "Mueller" written, and the other way round.
    bool holds(const Folded &typed) const
    {
        return contains(plain, typed.plain) || contains(expanded, typed.expanded)
            || contains(expanded, typed.plain);
    }
};

} // namespace

QVector<int> searchVisitors(const VisitorList &visitors, const SeatTable &seats, const QString &typed)
{
    QVector<int> found;
    const Folded whole(typed);
    if (whole.plain.isEmpty())
        return found;
    QVector<Folded> words;
    const QStringList parts = typed.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() > 1) {
        for (const QString &w : parts)
            words.append(Folded(w));
    }

    // The seats of every visitor in one pass over the seat table.
    QHash<qint32, QStringList> seatNames;
    for (int i = 1; i < seats.size(); ++i) {
        if (seats.at(i).visitorId > 0)
            seatNames[seats.at(i).visitorId].append(seatName(seats, i));
    }

    for (int i = 1; i < visitors.size(); ++i) {
        const Visitor &v = visitors.at(i);
        const Folded fields[] = {Folded(v.name), Folded(v.place), Folded(v.remark)};
        bool match = false;
        for (const Folded &f : fields)
            match = match || f.holds(whole);
        if (!match && v.id > 0) {
            for (const QString &s : seatNames.value(v.id)) {
                if (Folded(s).holds(whole)) {
                    match = true;
                    break;
                }
            }
        }
        if (!match && !words.isEmpty()) {
            match = true;
            for (const Folded &w : std::as_const(words)) {
                bool somewhere = false;
                for (const Folded &f : fields)
                    somewhere = somewhere || f.holds(w);
                if (!somewhere) {
                    match = false;
                    break;
                }
            }
        }
        if (match)
            found.append(i);
    }
    return found;
}

namespace visitorsearch {

QVector<Line> listLines(const VisitorList &visitors, const SeatTable &seats, const QString &typed, ListFor list,
                        const QHash<int, qint64> &admitted)
{
    QVector<Line> lines;
    const QVector<int> matches = searchVisitors(visitors, seats, typed);
    if (matches.isEmpty())
        return lines;
    const bool door = list == ListFor::Door;
    QHash<qint32, int> seatsOf;
    QHash<qint32, int> admittedOf;
    for (int seat = 1; seat < seats.size(); ++seat) {
        const qint32 id = seats.at(seat).visitorId;
        if (id == 0)
            continue;
        ++seatsOf[id];
        if (door && admitted.value(seat) != 0)
            ++admittedOf[id];
    }
    for (int index : matches.mid(0, door ? 50 : 100)) {
        const Visitor &v = visitors.at(index);
        QString text = v.name.isEmpty() ? QStringLiteral("Nr. %1").arg(v.id) : v.name;
        if (!door && !v.place.isEmpty())
            text += QStringLiteral(" (%1)").arg(v.place);
        const int booked = seatsOf.value(v.id);
        // At the door a visitor without seats says so: nobody to let in.
        if (booked > 0 || door)
            text += booked == 1 ? QStringLiteral(" – 1 Platz") : QStringLiteral(" – %1 Plätze").arg(booked);
        const int in = admittedOf.value(v.id);
        if (booked > 0 && in == booked)
            text += QStringLiteral(" – eingelassen");
        else if (in > 0)
            text += QStringLiteral(" – %1 eingelassen").arg(in);
        lines.append({index, text});
    }
    return lines;
}

} // namespace visitorsearch
