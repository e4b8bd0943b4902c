/*
 * Makes the repeatable data the benchmarks share. Names, places and remarks are picked from fixed
 * tables by scramble() of the visitor's number, so the same number always gives the same visitor.
 * seats() starts from the full chair layout and can book two of every three seats. The big
 * register is built on its first use and then shared.
 */
#include "benchdata.h"

#include "halllayout.h"

namespace benchdata {

namespace {

const char16_t *const kFirst[] = {u"Jürgen", u"Anna", u"Özlem", u"Bernd", u"Käthe", u"Lukas", u"Élodie",
                                  u"Sören", u"Maria", u"Ulrike", u"Hans-Peter", u"Zoë", u"Ingrid",
                                  u"Björn", u"Fatma", u"Renate"};
const char16_t *const kLast[] = {u"Müller", u"Schmidt", u"Öztürk", u"Becker", u"Weiß", u"Schäfer",
                                 u"Hoffmann", u"Groß", u"Zimmermann", u"Krüger", u"Lehmann", u"Dubois",
                                 u"Ähnlich", u"Braun", u"Nowak", u"von der Au", u"Jäger", u"Schulz",
                                 u"Kühn", u"Peters"};
const char16_t *const kPlaces[] = {u"Brennholm", u"Auendorf", u"Süderstadt", u"Kiel", u"Flensburg",
                                   u"Lübeck", u"Groß Wittensee", u"Schleswig"};

// A fixed permutation of the numbers, so sorting starts from disorder.
quint32 scramble(quint32 i)
{
    i ^= i >> 7;
    i *= 2654435761u;
    return i ^ (i >> 13);
}

} // namespace

QString visitorName(int i)
{
    const quint32 h = scramble(quint32(i));
    const QString last = QString::fromUtf16(kLast[h % std::size(kLast)]);
    // Dividing by 32 makes the first name come from higher bits than the surname, so the two do
    // not change together. The trailing number is h % 997, which lies between 0 and 996.
    const QString first = QString::fromUtf16(kFirst[(h / 32) % std::size(kFirst)]);
    return last + QStringLiteral(", ") + first + QLatin1Char(' ') + QString::number(h % 997);
}

VisitorList visitors(int n)
{
    // Index 0 holds a default visitor as the placeholder, so visitor i sits at index i and the
    // list has n + 1 entries. With n = 0 only the placeholder is returned.
    VisitorList visitors(1);
    visitors.reserve(n + 1);
    for (int i = 1; i <= n; ++i) {
        Visitor p;
        p.id = i;
        p.name = visitorName(i);
        p.place = QString::fromUtf16(kPlaces[scramble(quint32(i) + 7) % std::size(kPlaces)]);
        // Every third visitor (3, 6, …) has an empty remark. The others get 100000 + i, so visitor
        // 1 gets "Tel. 0461 100001".
        p.remark = i % 3 == 0 ? QString() : QStringLiteral("Tel. 0461 %1").arg(100000 + i);
        visitors.append(p);
    }
    return visitors;
}

SeatTable seats(int visitorCount, bool booked)
{
    SeatTable s;
    placeSeats(s, hall::AllChairs);
    setCategoryPrices(s, 20, 20, 20);
    if (booked && visitorCount > 0) {
        int next = 0;
        // The loop starts at 1 and leaves every seat whose index is a multiple of 3 free. The
        // other seats go to the visitors in turn and wrap around: with visitorCount 2, seats 1, 2,
        // 4, 5 get visitors 1, 2, 1, 2.
        for (int i = 1; i < s.size(); ++i) {
            if (i % 3 != 0)
                s[i].visitorId = (next++ % visitorCount) + 1;
        }
    }
    return s;
}

const BigRegister &bigRegister()
{
    // A function-local static is built on the first call only, so the 10,000 visitors are made
    // once however many benchmarks ask for them.
    static const BigRegister r;
    return r;
}

} // namespace benchdata
