#pragma once

#include <QString>

class PriceBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class WholeNumberBox;

// The window's controls are placed at fixed positions on their pages; these
// make one control with its designed values.
namespace controls {

QLabel *label(QWidget *parent, const QString &text, int x, int y, int w = -1, int h = -1);
// staysPressed: a mode button, whose pressed state shows in the text colour.
QPushButton *button(QWidget *parent, const QString &text, const QString &hint, int x, int y, int w, int h,
                    bool staysPressed = false);
QLineEdit *edit(QWidget *parent, const QString &text, const QString &hint, int x, int y, int w, int h);
WholeNumberBox *numberBox(QWidget *parent, int min, int max, int value, const QString &hint, int x, int y,
                          int w, int h);
// A box for a price in euro and cent from 0 to max.
PriceBox *priceBox(QWidget *parent, double max, double value, const QString &hint, int x, int y, int w, int h);
// A read-only text field whose lines are padded into columns.
QPlainTextEdit *memo(QWidget *parent, const QString &hint, int x, int y, int w, int h);

} // namespace controls
