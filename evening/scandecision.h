#pragma once

#include <QString>

#include <functional>

// What the door's code field is told: a scanner types a ticket's code and
// Enter, the operator the first letters of a name, or Enter alone.
namespace scandecision {

// Longer than any code with blanks between its groups; a pasted paragraph
// is cut here and read as no code.
constexpr int MaxTyped = 100;
// A scanner may send a second line end this soon after a code's.
constexpr qint64 ScannerEchoMs = 400;

// Whether the text typed so far is a code on its way in rather than a name:
// a name search never runs this long without a blank, and a list dropping
// down would take the code's Enter.
bool looksLikeCode(const QString &typed);

enum class Action {
    Nothing,     // Enter alone with no sale, or a scanner's second line end
    ConfirmSale, // Enter alone: the running sale is paid in cash
    AddToSale,   // a remainder ticket of a seat still free: sold, not refused
    Admit,       // any other code: the door admits it or says why not
};

struct Decision
{
    Action action = Action::Nothing;
    int seat = 0; // the seat to add to the sale
};

// What Enter with typed in the field means. msSinceCode: since the last
// code came in (negative: none yet). sellableSeatOfCode: the free seat a
// remainder ticket's code names, 0 when it names none.
Decision decide(const QString &typed, bool saleRunning, qint64 msSinceCode,
                const std::function<int(const QString &code)> &sellableSeatOfCode);

} // namespace scandecision
