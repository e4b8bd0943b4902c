#pragma once

#include <QDoubleSpinBox>

// A box for a price in euro and cent. It shows "12,50" and takes "12,50" or
// "12.50" whatever the regional settings; what cannot become a price (a
// letter, a sign, a second separator, a third decimal) is refused as it is
// typed. A typed value above the maximum is clamped when committed and
// clamped() tells the window so; an emptied box keeps its value.
// valueChanged() comes only for a committed value that really changed.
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
};
