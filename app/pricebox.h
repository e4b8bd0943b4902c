#pragma once

#include <QDoubleSpinBox>

// A box for a price in euro and cent. It shows "12,50" and takes "12,50" or
// "12.50" whatever the regional settings, and "1.000,00" or "1.000" for a
// thousand; what cannot become a price (a letter, a sign, a second comma, a
// third decimal) is refused as it is typed, never silently: the box flashes
// and refused() carries the status line's text. A price typed on after a
// refused key ("-5", "1e3") is not taken: committing it brings the price
// back and says why again, since the digits kept are not what was meant.
// A typed value above the maximum is clamped when committed and clamped()
// tells the window so; an emptied box keeps its value. valueChanged() comes
// only for a committed value that really changed.
class PriceBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit PriceBox(QWidget *parent = nullptr);

    // Commits the typed text like Enter does (hides the base class's, which
    // is not virtual, so that a clamp is reported on this way too).
    void interpretText();

signals:
    void clamped(double max);
    void refused(const QString &statusText) const;
    void focusEntered();
    void focusLeft();

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString &input) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool typedAboveMaximum() const;
    // Before a commit: drops a price typed on after a refused key.
    void dropTextTypedAfterRefusal();

    // Whether a key was refused in this edit, and whether the operator typed
    // on after it.
    enum class Refusal { None, Refused, TypedOn };
    mutable Refusal m_refusal = Refusal::None;
};
