#pragma once

#include "windowcontrols.h"
#include "concertdocument.h"
#include "collation.h"
#include "halllayout.h"
#include "tformmain.h"
#include "visitorpage.h"

#include <QLineEdit>

#include <array>

// The box office's work that the crash tests kill in the middle: a fixed
// sequence of changes that the child program makes one by one and the test
// replays to know the state after each of them. Every change leaves a state
// that differs from each earlier one, so a restored state names the change
// it was taken after.
namespace crashsequence {

inline constexpr int kChanges = 30;

// The pause before change k (1..kChanges): 50 to 150 ms, the pace of an
// operator at the box office who knows the program.
inline int pauseBefore(int k)
{
    return 50 + (k * 53) % 101;
}

// All that a recovery file keeps and the tests compare.
struct State
{
    QByteArray data;
    std::array<double, 3> prices{{0, 0, 0}};
    int variant = -1;
    QString title1, title2, fileName;

    bool operator==(const State &o) const
    {
        return data == o.data && prices == o.prices && variant == o.variant && title1 == o.title1
               && title2 == o.title2 && fileName == o.fileName;
    }
};

inline State stateOf(TFormMain &w)
{
    State s;
    s.data = w.model().serialized();
    for (int k = 1; k <= 3; ++k)
        s.prices[std::size_t(k - 1)] = w.model().categoryPrice(k);
    s.variant = w.model().variant();
    s.title1 = w.model().title1();
    s.title2 = w.model().title2();
    s.fileName = w.model().fileName();
    return s;
}

inline int visitorNamed(const ConcertDocument &m, const QString &name)
{
    for (int i = 1; i < m.visitors().size(); ++i)
        if (m.visitors()[i].name == name)
            return i;
    return 0;
}

// Typing into a field of the window; leaving it ends the step.
inline void typeInto(ConcertDocument &m, QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    m.endEditStep();
}

// Makes change k (1..kChanges) through the window and its model.
inline void applyChange(TFormMain &w, int k)
{
    ConcertDocument &m = w.model();
    const auto reserve = [&m](int seat) { m.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode); };
    switch (k) {
    case 1: m.newVisitor(); break;
    case 2: typeInto(m, control<QLineEdit>(&w, "nameEdit"), QStringLiteral("Müller, Anna")); break;
    case 3: typeInto(m, control<QLineEdit>(&w, "placeEdit"), QStringLiteral("Süderlügum")); break;
    case 4: reserve(37); break;
    case 5: reserve(38); break;
    case 6: reserve(39); break;
    case 7: m.newVisitor(); break;
    case 8: typeInto(m, control<QLineEdit>(&w, "nameEdit"), QStringLiteral("Grün-Jäger, Käthe")); break;
    case 9: reserve(50); break;
    case 10: reserve(51); break;
    case 11: m.setSeatPrice(51, 9.5); break;
    case 12: m.setCategoryPrice(1, 18.5, false); break;
    case 13: control<QLineEdit>(&w, "titleEdit1")->setText(QStringLiteral("Adventskonzert")); break;
    case 14: typeInto(m, control<QLineEdit>(&w, "remarkEdit"), QStringLiteral("50 % ermäßigt")); break;
    case 15: m.clickSeat(38, Qt::RightButton, ConcertDocument::FreeMode); break;
    case 16: m.clickSeat(39, Qt::RightButton, ConcertDocument::FreeMode | ConcertDocument::ReserveMode); break;
    case 17: m.setVariant(hall::FewChairs); break;
    case 18: m.newVisitor(); break;
    case 19: typeInto(m, control<QLineEdit>(&w, "nameEdit"), QStringLiteral("Weiß, Ole")); break;
    case 20: reserve(60); break;
    case 21: m.setCategoryPrice(2, 12.25, true); break;
    case 22: m.sortByName(userCollator()); break;
    case 23: m.deleteVisitor(visitorNamed(m, QStringLiteral("Müller, Anna"))); break;
    case 24: control<QLineEdit>(&w, "titleEdit2")->setText(QStringLiteral("1.12.2024 17 Uhr  Auenkapelle")); break;
    case 25: m.newVisitor(); break;
    case 26: typeInto(m, control<QLineEdit>(&w, "nameEdit"), QStringLiteral("Ørsted, Jens")); break;
    case 27: reserve(70); break;
    case 28: reserve(71); break;
    case 29: control<QLineEdit>(&w, "titleEdit2")->setText(QStringLiteral("2.12.2024 17 Uhr  Auenkapelle")); break;
    case 30: m.setCategoryPrice(3, 9, false); break;
    default: break;
    }
}

} // namespace crashsequence
