#include "planlegendview.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

// One entry of the legend: a small box in the colour it names (filled for
// a seat's state, framed for a category), or for a number's colour the text
// itself in that colour.
enum class Swatch { Filled, Framed, None };

QWidget *legendEntry(QWidget *parent, const PlanLegendEntry &entry, Swatch swatch)
{
    auto *item = new QWidget(parent);
    auto *layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    if (swatch != Swatch::None) {
        QPixmap box(11, 11);
        box.fill(swatch == Swatch::Filled ? entry.colour : QColor(Qt::white));
        QPainter p(&box);
        if (swatch == Swatch::Filled) {
            p.setPen(Qt::darkGray);
            p.drawRect(0, 0, box.width() - 1, box.height() - 1);
        } else {
            p.setPen(QPen(entry.colour, 2));
            p.drawRect(QRectF(1, 1, box.width() - 2, box.height() - 2));
        }
        p.end();
        auto *boxLabel = new QLabel(item);
        boxLabel->setPixmap(box);
        layout->addWidget(boxLabel);
    }
    auto *text = new QLabel(entry.text, item);
    if (swatch == Swatch::None) {
        QPalette pal = text->palette();
        pal.setColor(QPalette::WindowText, entry.colour);
        text->setPalette(pal);
    }
    layout->addWidget(text);
    return item;
}

// The width the legend's lines are filled to: the page at the window's
// smallest size, so that every line fits whatever the window's size.
constexpr int LegendWidth = 418;

} // namespace

PlanLegendView::PlanLegendView(QWidget *parent)
    : QWidget(parent)
{
}

void PlanLegendView::setLegend(const PlanLegend &entries)
{
    for (QWidget *old : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete old;
    delete layout();
    auto *lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    // A size smaller than the window's keeps the plan large.
    QFont small = parentWidget() ? parentWidget()->font() : font();
    small.setPixelSize(10);
    setFont(small);
    QVector<QWidget *> items;
    for (const PlanLegendEntry &e : entries.states)
        items << legendEntry(this, e, Swatch::Filled);
    for (const PlanLegendEntry &e : entries.categories)
        items << legendEntry(this, e, Swatch::Framed);
    for (const PlanLegendEntry &e : entries.numbers)
        items << legendEntry(this, e, Swatch::None);
    // The entries run on in lines as long as the narrowest page allows,
    // each line centred.
    constexpr int gap = 8;
    QHBoxLayout *line = nullptr;
    int used = 0;
    for (QWidget *item : items) {
        const int width = item->sizeHint().width();
        if (!line || used + gap + width > LegendWidth) {
            if (line)
                line->addStretch(1);
            line = new QHBoxLayout;
            line->setSpacing(0);
            line->addStretch(1);
            lines->addLayout(line);
            used = 0;
        } else {
            line->addSpacing(gap);
            used += gap;
        }
        line->addWidget(item);
        used += width;
    }
    if (line)
        line->addStretch(1);
}
