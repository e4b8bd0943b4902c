/*
 * Builds one control of the fixed-layout pages: each function creates the widget as a child of the
 * given parent, so the parent owns and deletes it, places it at the given position and size, and
 * sets its hint as the tooltip. The number and price boxes also get their range and starting
 * value, and the memo gets an unwrapped monospace font.
 */
#include "controls.h"

#include "pricebox.h"
#include "wholenumberbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace controls {

QLabel *label(QWidget *parent, const QString &text, int x, int y, int w, int h)
{
    auto *l = new QLabel(text, parent);
    // A negative width means "fit the text": label(p, "Preis", 10, 20) is measured by adjustSize
    // and placed at (10, 20) with the measured width and height; a negative height with a given
    // width takes the label's current, unfitted height.
    if (w < 0)
        l->adjustSize();
    l->setGeometry(x, y, w < 0 ? l->width() : w, h < 0 ? l->height() : h);
    return l;
}

QPushButton *button(QWidget *parent, const QString &text, const QString &hint, int x, int y, int w, int h,
                    bool staysPressed)
{
    auto *b = new QPushButton(text, parent);
    b->setGeometry(x, y, w, h);
    b->setToolTip(hint);
    if (staysPressed) {
        b->setCheckable(true);
        // The pressed state shows in the text colour Tomato.
        b->setStyleSheet(QStringLiteral("QPushButton:checked { color: #FF6347; }"));
    }
    return b;
}

QLineEdit *edit(QWidget *parent, const QString &text, const QString &hint, int x, int y, int w, int h)
{
    auto *e = new QLineEdit(text, parent);
    e->setGeometry(x, y, w, h);
    e->setToolTip(hint);
    // Puts the cursor at the start so that a text longer than the field shows its beginning.
    e->setCursorPosition(0);
    return e;
}

WholeNumberBox *numberBox(QWidget *parent, int min, int max, int value, const QString &hint, int x, int y,
                          int w, int h)
{
    auto *n = new WholeNumberBox(parent);
    n->setRange(min, max);
    // The range is set before the value, so the value is held to min..max rather than to the box's
    // earlier range.
    n->setValue(value);
    n->setToolTip(hint);
    n->setGeometry(x, y, w, h);
    return n;
}

PriceBox *priceBox(QWidget *parent, double max, double value, const QString &hint, int x, int y, int w, int h)
{
    auto *b = new PriceBox(parent);
    // Prices start at 0; only the upper limit is chosen by the caller.
    b->setRange(0, max);
    b->setValue(value);
    b->setToolTip(hint);
    b->setGeometry(x, y, w, h);
    return b;
}

QPlainTextEdit *memo(QWidget *parent, const QString &hint, int x, int y, int w, int h)
{
    auto *m = new QPlainTextEdit(parent);
    m->setGeometry(x, y, w, h);
    m->setToolTip(hint);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The lines are padded into columns, so they need even-width letters.
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setStyleHint(QFont::Monospace);
    // A pixel size keeps the column width the same whatever the screen's DPI.
    mono.setPixelSize(11);
    m->setFont(mono);
    return m;
}

} // namespace controls
