/*
 * Decides what the door's code field does with its text. looksLikeCode tests whether the typed
 * text is made only of ticket alphabet letters and is long enough to be a code. decide turns Enter
 * into an Action, asking the caller's callback whether a code names a sellable seat.
 */
#include "scandecision.h"

#include "ticketcode.h"

namespace scandecision {

bool looksLikeCode(const QString &typed)
{
    QString compact;
    for (const QChar c : typed) {
        if (c == u' ' || c == u'-')
            continue;
        compact += c.toUpper();
    }
    if (compact.size() < ticketcode::Length)
        return false;
    const QString letters = ticketcode::alphabet();
    for (const QChar c : std::as_const(compact))
        if (!letters.contains(c))
            return false;
    return true;
}

Decision decide(const QString &typed, bool saleRunning, qint64 msSinceCode,
                const std::function<int(const QString &code)> &sellableSeatOfCode)
{
    Decision d;
    if (typed.trimmed().isEmpty()) {
        // An empty Enter within ScannerEchoMs of a code counts as the scanner's second line end,
        // so it leaves the action at Nothing. A negative time means no code has come yet.
        const bool scannerEcho = msSinceCode >= 0 && msSinceCode < ScannerEchoMs;
        if (saleRunning && !scannerEcho)
            d.action = Action::ConfirmSale;
        return d;
    }
    d.seat = sellableSeatOfCode(typed);
    d.action = d.seat > 0 ? Action::AddToSale : Action::Admit;
    return d;
}

} // namespace scandecision
