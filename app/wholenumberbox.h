#pragma once

#include <QSpinBox>

// A box that holds a whole number within its range (the visitor number and
// the visitor's Id). Typed characters other than digits and signs are
// dropped; a typed value outside the range is clamped into it when
// committed. valueChanged() runs inside the assignment and only when the
// shown number really changes, and for typing only when the operator commits.
class WholeNumberBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit WholeNumberBox(QWidget *parent = nullptr);

signals:
    void doubleClicked();

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;
    void fixup(QString &input) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
