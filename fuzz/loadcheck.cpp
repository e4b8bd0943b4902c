/*
 * Judges one load of bytes against a fixed program state, built once. check copies that state and
 * calls parseDataBytes on the copy. On failure the copy must equal the original and the message
 * must be one the reader gives. On success the placeholder, every seat's layout and seat 0 must be
 * unchanged, and an import may change no booking. With roundTrip set, the result is saved, read
 * back onto a fresh state and saved again, and both savings must be identical.
 */
#include "loadcheck.h"

#include "datafile.h"
#include "fileerrors.h"
#include "halllayout.h"
#include "textcodec.h"

#include <QRegularExpression>

#include <cmath>
#include <cstring>

namespace loadcheck {

namespace {

State buildProgramState()
{
    State s;
    placeSeats(s.seats, hall::AllChairs);
    setCategoryPrices(s.seats, 20, 25, 30);
    // Whatever VisitorList(1) holds becomes entry 0, which check requires to come through any
    // successful load unchanged.
    s.visitors = VisitorList(1);
    const struct { qint32 id; const char16_t *name, *ort, *bem; } visitors[] = {
        {1, u"Müller", u"Brennholm", u"Tel. 1234"},
        {7, u"Weiß, Käthe", u"Auendorf", u"2 Karten; ermäßigt"},
        {3, u"", u"", u""},
    };
    for (const auto &v : visitors) {
        Visitor p;
        p.id = v.id;
        p.name = QString::fromUtf16(v.name);
        p.place = QString::fromUtf16(v.ort);
        p.remark = QString::fromUtf16(v.bem);
        s.visitors.append(p);
    }
    // Seats 4 and 5 share one visitor, seat 90 is booked and repriced, and seat 180 points at id
    // 42, which no visitor has. A load thus meets each of these kinds of booking.
    s.seats[4].visitorId = 1;
    s.seats[5].visitorId = 1;
    s.seats[90].visitorId = 7;
    s.seats[180].visitorId = 42; // a booking whose visitor is gone
    s.seats[90].price = 8.5f;
    return s;
}

} // namespace

State programState()
{
    // Built once: the fuzzer calls this for every input.
    static const State state = buildProgramState();
    return state;
}

namespace {

quint32 bits(float f)
{
    quint32 b;
    // memcpy reads the float's bits without breaking aliasing rules. Comparing bits makes a NaN
    // equal to itself and tells 0 from -0.
    std::memcpy(&b, &f, sizeof b);
    return b;
}

QString personDifference(const Visitor &a, const Visitor &b)
{
    if (a.id != b.id)
        return QStringLiteral("Id %1/%2").arg(a.id).arg(b.id);
    if (a.name != b.name || a.place != b.place || a.remark != b.remark)
        return QStringLiteral("texts '%1;%2;%3' / '%4;%5;%6'")
            .arg(a.name, a.place, a.remark, b.name, b.place, b.remark);
    return QString();
}

// The seat's place in the hall, which no file may change.
bool sameLayout(const Seat &a, const Seat &b)
{
    return a.row == b.row && a.number == b.number && a.category == b.category
           && bits(a.x0) == bits(b.x0) && bits(a.y0) == bits(b.y0) && a.type == b.type;
}

} // namespace

QString difference(const State &a, const State &b)
{
    // Sizes are compared before the loops, so indexing b by a's indices stays in range; the first
    // mismatch found is the one reported.
    if (a.visitors.size() != b.visitors.size())
        return QStringLiteral("visitor count %1/%2").arg(a.visitors.size()).arg(b.visitors.size());
    for (qsizetype i = 0; i < a.visitors.size(); ++i) {
        const QString d = personDifference(a.visitors[i], b.visitors[i]);
        if (!d.isEmpty())
            return QStringLiteral("visitor %1: %2").arg(i).arg(d);
    }
    if (a.seats.size() != b.seats.size())
        return QStringLiteral("seat count %1/%2").arg(a.seats.size()).arg(b.seats.size());
    for (qsizetype i = 0; i < a.seats.size(); ++i) {
        const Seat &x = a.seats[i];
        const Seat &y = b.seats[i];
        if (!sameLayout(x, y) || x.visitorId != y.visitorId || bits(x.price) != bits(y.price))
            return QStringLiteral("seat %1").arg(i);
    }
    return QString();
}

bool isReadingMessage(const QString &message)
{
    using namespace fileerrors;
    // These are exact matches against the file layer's fixed texts; messages that carry numbers or
    // quoted text are matched by the patterns below.
    for (const QString &m : {fileNotFound(), invalidFileName(), tooManyOpenFiles(), accessDenied(),
                             readBeyondEnd(), diskFull(), invalidNumericInput(), unreadableEncoding()}) {
        if (message == m)
            return true;
    }
    static const QRegularExpression io(QStringLiteral("^E/A-Fehler -?\\d+$"));
    static const QRegularExpression price(QStringLiteral("^'.*' ist kein gültiger Gleitkommawert$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // The reader's own messages for numbers the program never writes.
    static const QRegularExpression line(QStringLiteral("^Zeile \\d+: (Preis|Besuchernummer) „.*“ ist "),
                                         QRegularExpression::DotMatchesEverythingOption);
    return io.match(message).hasMatch() || price.match(message).hasMatch() || line.match(message).hasMatch();
}

Outcome check(const QByteArray &bytes, bool ownFormat, bool roundTrip)
{
    const State before = programState();
    State s = before;
    Outcome out;
    // parseDataBytes writes straight into s, while before stays as the reference for every test
    // that follows.
    out.loaded = parseDataBytes(bytes, ownFormat, s.visitors, s.seats, &out.message);
    if (!out.loaded) {
        const QString d = difference(before, s);
        if (!d.isEmpty())
            out.violation = QStringLiteral("a failed reading changed %1").arg(d);
        else if (!isReadingMessage(out.message))
            out.violation = QStringLiteral("unknown message '%1'").arg(out.message);
        return out;
    }

    // Sets the violation and returns a copy of out, so each test stops at the first fault it
    // finds.
    const auto fault = [&out](const QString &what) {
        out.violation = what;
        return out;
    };
    if (s.visitors.isEmpty() || !personDifference(s.visitors[0], before.visitors[0]).isEmpty())
        return fault(QStringLiteral("placeholder visitor lost"));
    if (s.seats.size() != before.seats.size())
        return fault(QStringLiteral("seat table resized"));
    for (qsizetype i = 0; i < s.seats.size(); ++i) {
        const Seat &now = s.seats[i];
        const Seat &was = before.seats[i];
        if (!sameLayout(now, was))
            return fault(QStringLiteral("layout of seat %1 changed").arg(i));
        const bool untouched = now.visitorId == was.visitorId && bits(now.price) == bits(was.price);
        // Seat 0 may never change, and an import may change no booking or price at all. Only the
        // own format may rebook or reprice seats from 1 on.
        if ((i == 0 || !ownFormat) && !untouched)
            return fault(QStringLiteral("seat %1 changed").arg(i));
        if (!std::isfinite(now.price))
            return fault(QStringLiteral("price of seat %1 not finite").arg(i));
    }
    if (!ownFormat) {
        for (qsizetype i = 1; i < s.visitors.size(); ++i) {
            // Imported visitors must be numbered by position: entry 1 has id 1, entry 2 id 2, and
            // so on.
            if (s.visitors[i].id != i)
                return fault(QStringLiteral("imported visitor %1 has Id %2").arg(i).arg(s.visitors[i].id));
        }
    }

    if (!roundTrip)
        return out;
    // Saving what was read and reading it back must be stable. The saved
    // file is Windows-1252; read it as such: a saved text such as "Ã¼" is
    // also valid UTF-8 and would read as "ü", which is the price of
    // recognising UTF-8 files without a mark, not a fault of the format.
    const QByteArray saved = serializeData(s.visitors, s.seats);
    // The read-back starts from a fresh programState, not from s, so it meets the same base as the
    // first load.
    State again = programState();
    QString error;
    if (!parseDataText(cp1252::decode(saved, true), true, again.visitors, again.seats, &error))
        return fault(QStringLiteral("own saving not readable: %1").arg(error));
    // The savings are compared, not the states, so only what the format writes has to stay stable.
    if (serializeData(again.visitors, again.seats) != saved)
        return fault(QStringLiteral("save, read, save differs"));
    return out;
}

} // namespace loadcheck
