/*
 * Turns QSpinBox into a buttonless whole-number field: validate() lets only ASCII digits and a
 * leading sign through, valueFromText() and fixup() clamp what is committed into the range, and
 * double clicks in the line edit come out as doubleClicked().
 */
#include "wholenumberbox.h"

#include <QEvent>
#include <QLineEdit>

WholeNumberBox::WholeNumberBox(QWidget *parent)
    : QSpinBox(parent)
{
    // Without keyboard tracking, valueChanged() waits for Enter or focus loss instead of firing on
    // each keystroke.
    setKeyboardTracking(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    lineEdit()->installEventFilter(this);
}

QValidator::State WholeNumberBox::validate(QString &input, int &) const
{
    // Only digits and signs; anything in range is acceptable, anything else
    // becomes acceptable by clamping when committed.
    if (input.isEmpty() || input == QLatin1String("-") || input == QLatin1String("+"))
        return QValidator::Intermediate;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c.isDigit() && c.unicode() < 128)
            continue;
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0)
            continue;
        return QValidator::Invalid;
    }
    bool ok = false;
    const qlonglong v = input.toLongLong(&ok);
    // A number out of range, or too long for a qlonglong so that ok is false, stays Intermediate
    // so that the commit clamps it: in 0..999, "1500" becomes 999.
    if (ok && v >= minimum() && v <= maximum())
        return QValidator::Acceptable;
    return QValidator::Intermediate;
}

int WholeNumberBox::valueFromText(const QString &text) const
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok) {
        // Overlong digit strings: clamp by sign.
        return text.startsWith(QLatin1Char('-')) ? minimum() : maximum();
    }
    // With the range 1..500, "-5" gives 1.
    return int(qBound(qlonglong(minimum()), v, qlonglong(maximum())));
}

void WholeNumberBox::fixup(QString &input) const
{
    // Out-of-range or overlong numbers are clamped into the range.
    bool hasDigit = false;
    for (const QChar c : input)
        hasDigit = hasDigit || c.isDigit();
    // A lone sign holds no digit and is left as typed rather than turned into a number.
    if (hasDigit)
        input = QString::number(valueFromText(input));
}

bool WholeNumberBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonDblClick)
        emit doubleClicked();
    // The double click is still passed on, so the spin box keeps its own handling of it.
    return QSpinBox::eventFilter(watched, event);
}
