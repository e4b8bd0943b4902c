#include "pricebox.h"

#include "fieldvalidator.h"
#include "price.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

PriceBox::PriceBox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    setDecimals(2);
    setKeyboardTracking(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text.isEmpty())
            m_refusal = Refusal::None; // a fresh start
        else if (m_refusal == Refusal::Refused)
            m_refusal = Refusal::TypedOn;
    });
}

void PriceBox::dropTextTypedAfterRefusal()
{
    const bool typedOn = m_refusal == Refusal::TypedOn;
    m_refusal = Refusal::None;
    if (!typedOn)
        return;
    lineEdit()->setText(textFromValue(value()));
    flashRefusal(this);
    emit refused(price::typingHint());
}

void PriceBox::interpretText()
{
    dropTextTypedAfterRefusal();
    const bool over = typedAboveMaximum();
    QDoubleSpinBox::interpretText();
    if (over)
        emit clamped(maximum());
}

QValidator::State PriceBox::validate(QString &input, int &) const
{
    if (!price::isPartialPrice(input)) {
        m_refusal = Refusal::Refused;
        flashRefusal(const_cast<PriceBox *>(this));
        emit refused(price::typingHint());
        return QValidator::Invalid;
    }
    const std::optional<qint64> cents = price::parseCents(input);
    if (!cents)
        return QValidator::Intermediate; // empty, or a lone separator
    if (*cents >= price::toCents(minimum()) && *cents <= price::toCents(maximum()))
        return QValidator::Acceptable;
    return QValidator::Intermediate; // clamped when committed
}

double PriceBox::valueFromText(const QString &text) const
{
    const std::optional<qint64> cents = price::parseCents(text);
    if (!cents)
        return value();
    return qBound(minimum(), price::fromCents(*cents), maximum());
}

QString PriceBox::textFromValue(double value) const
{
    return price::format(value);
}

void PriceBox::fixup(QString &input) const
{
    // A price out of range becomes the nearest bound; a box emptied (or left
    // with a lone separator) shows its value again instead of turning into 0.
    input = textFromValue(valueFromText(input));
}

void PriceBox::keyPressEvent(QKeyEvent *event)
{
    const bool commit = event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return;
    if (commit)
        dropTextTypedAfterRefusal();
    const bool over = commit && typedAboveMaximum();
    QDoubleSpinBox::keyPressEvent(event);
    if (over)
        emit clamped(maximum());
}

void PriceBox::focusInEvent(QFocusEvent *event)
{
    m_refusal = Refusal::None;
    QDoubleSpinBox::focusInEvent(event);
    // Typing after the window moved the focus here replaces the price rather
    // than being appended to it; a click places the cursor as usual.
    if (event->reason() != Qt::MouseFocusReason)
        selectAll();
    emit focusEntered();
}

void PriceBox::focusOutEvent(QFocusEvent *event)
{
    dropTextTypedAfterRefusal();
    const bool over = typedAboveMaximum();
    QDoubleSpinBox::focusOutEvent(event); // commits typed text first
    if (over)
        emit clamped(maximum());
    emit focusLeft();
}

bool PriceBox::typedAboveMaximum() const
{
    const std::optional<qint64> cents = price::parseCents(lineEdit()->displayText());
    return cents && *cents > price::toCents(maximum());
}
