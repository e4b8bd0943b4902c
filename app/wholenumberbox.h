#pragma once

#include <QSpinBox>

// A box that holds a whole number within its range. Typed characters other
// than digits and signs are dropped; a typed value outside the range is
// clamped into it when committed; a value set in code is rounded halves to
// even. valueChanged() runs inside the assignment and only when the shown
// number really changes, and for typing only when the operator commits.
class WholeNumberBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit WholeNumberBox(QWidget *parent = nullptr);

    void setRoundedValue(double v);
    // An upper bound below the lower bound is raised to it; a lower bound
    // above the upper bound is lowered to it. The value follows into range.
    void setUpperBound(int max);
    void setLowerBound(int min);

signals:
    void doubleClicked();
    void focusEntered();
    void focusLeft();

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;
    void fixup(QString &input) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
