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
    SetSeatPoinT(s.seats, hall::MaxBestuhlung);
    SetKategoriePreis(s.seats, 20, 25, 30);
    s.persons = PersonList(1);
    const struct { qint32 id; const char16_t *name, *ort, *bem; } visitors[] = {
        {1, u"Müller", u"Brennholm", u"Tel. 1234"},
        {7, u"Weiß, Käthe", u"Auendorf", u"2 Karten; ermäßigt"},
        {3, u"", u"", u""},
    };
    for (const auto &v : visitors) {
        TPerson p;
        p.Id = v.id;
        p.Name = QString::fromUtf16(v.name);
        p.Ort = QString::fromUtf16(v.ort);
        p.Bem = QString::fromUtf16(v.bem);
        s.persons.append(p);
    }
    s.seats[4].GastNr = 1;
    s.seats[5].GastNr = 1;
    s.seats[90].GastNr = 7;
    s.seats[180].GastNr = 42; // a booking whose visitor is gone
    s.seats[90].Preis = 8.5f;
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
    std::memcpy(&b, &f, sizeof b);
    return b;
}

QString personDifference(const TPerson &a, const TPerson &b)
{
    if (a.Id != b.Id)
        return QStringLiteral("Id %1/%2").arg(a.Id).arg(b.Id);
    if (a.Name != b.Name || a.Ort != b.Ort || a.Bem != b.Bem)
        return QStringLiteral("texts '%1;%2;%3' / '%4;%5;%6'")
            .arg(a.Name, a.Ort, a.Bem, b.Name, b.Ort, b.Bem);
    return QString();
}

// The seat's place in the hall, which no file may change.
bool sameLayout(const TPlatz &a, const TPlatz &b)
{
    return a.Reihe == b.Reihe && a.PlatzNr == b.PlatzNr && a.Kategorie == b.Kategorie
           && bits(a.x0) == bits(b.x0) && bits(a.y0) == bits(b.y0) && a.Typ == b.Typ;
}

} // namespace

QString difference(const State &a, const State &b)
{
    if (a.persons.size() != b.persons.size())
        return QStringLiteral("visitor count %1/%2").arg(a.persons.size()).arg(b.persons.size());
    for (qsizetype i = 0; i < a.persons.size(); ++i) {
        const QString d = personDifference(a.persons[i], b.persons[i]);
        if (!d.isEmpty())
            return QStringLiteral("visitor %1: %2").arg(i).arg(d);
    }
    if (a.seats.size() != b.seats.size())
        return QStringLiteral("seat count %1/%2").arg(a.seats.size()).arg(b.seats.size());
    for (qsizetype i = 0; i < a.seats.size(); ++i) {
        const TPlatz &x = a.seats[i];
        const TPlatz &y = b.seats[i];
        if (!sameLayout(x, y) || x.GastNr != y.GastNr || bits(x.Preis) != bits(y.Preis))
            return QStringLiteral("seat %1").arg(i);
    }
    return QString();
}

bool isReadingMessage(const QString &message)
{
    using namespace fileerrors;
    for (const QString &m : {fileNotFound(), invalidFileName(), tooManyOpenFiles(), accessDenied(),
                             readBeyondEnd(), diskFull(), invalidNumericInput(), unreadableEncoding()}) {
        if (message == m)
            return true;
    }
    static const QRegularExpression io(QStringLiteral("^E/A-Fehler -?\\d+$"));
    static const QRegularExpression price(QStringLiteral("^'.*' ist kein gültiger Gleitkommawert$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    return io.match(message).hasMatch() || price.match(message).hasMatch();
}

Outcome check(const QByteArray &bytes, bool ownFormat, bool roundTrip)
{
    const State before = programState();
    State s = before;
    Outcome out;
    out.loaded = parseDataBytes(bytes, ownFormat, s.persons, s.seats, &out.message);
    if (!out.loaded) {
        const QString d = difference(before, s);
        if (!d.isEmpty())
            out.violation = QStringLiteral("a failed reading changed %1").arg(d);
        else if (!isReadingMessage(out.message))
            out.violation = QStringLiteral("unknown message '%1'").arg(out.message);
        return out;
    }

    const auto fault = [&out](const QString &what) {
        out.violation = what;
        return out;
    };
    if (s.persons.isEmpty() || !personDifference(s.persons[0], before.persons[0]).isEmpty())
        return fault(QStringLiteral("placeholder visitor lost"));
    if (s.seats.size() != before.seats.size())
        return fault(QStringLiteral("seat table resized"));
    for (qsizetype i = 0; i < s.seats.size(); ++i) {
        const TPlatz &now = s.seats[i];
        const TPlatz &was = before.seats[i];
        if (!sameLayout(now, was))
            return fault(QStringLiteral("layout of seat %1 changed").arg(i));
        const bool untouched = now.GastNr == was.GastNr && bits(now.Preis) == bits(was.Preis);
        if ((i == 0 || !ownFormat) && !untouched)
            return fault(QStringLiteral("seat %1 changed").arg(i));
        if (!std::isfinite(now.Preis))
            return fault(QStringLiteral("price of seat %1 not finite").arg(i));
    }
    if (!ownFormat) {
        for (qsizetype i = 1; i < s.persons.size(); ++i) {
            if (s.persons[i].Id != i)
                return fault(QStringLiteral("imported visitor %1 has Id %2").arg(i).arg(s.persons[i].Id));
        }
    }

    if (!roundTrip)
        return out;
    // Saving what was read and reading it back must be stable. The saved
    // file is Windows-1252; read it as such: a saved text such as "Ã¼" is
    // also valid UTF-8 and would read as "ü", which is the price of
    // recognising UTF-8 files without a mark, not a fault of the format.
    const QByteArray saved = serializeData(s.persons, s.seats);
    State again = programState();
    QString error;
    if (!parseDataText(cp1252::decode(saved, true), true, again.persons, again.seats, &error))
        return fault(QStringLiteral("own saving not readable: %1").arg(error));
    if (serializeData(again.persons, again.seats) != saved)
        return fault(QStringLiteral("save, read, save differs"));
    return out;
}

} // namespace loadcheck
