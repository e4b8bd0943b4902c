#include "searchfield.h"

#include <QKeyEvent>
#include <QListWidget>

namespace {
// More would cover the whole page; the operator types on instead.
constexpr int ShownRows = 8;
}

SearchField::SearchField(QWidget *parent)
    : QLineEdit(parent)
{
    // The list lies over the page's lower part; it belongs to the page, not
    // to a window of its own, so it never takes the keyboard from the field.
    m_list = new QListWidget(parent ? parent : this);
    m_list->setObjectName(QStringLiteral("searchResults"));
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVisible(false);
    connect(this, &QLineEdit::textEdited, this, &SearchField::typed);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { take(m_list->row(item)); });
}

QStringList SearchField::shownMatches() const
{
    QStringList texts;
    if (!m_list->isVisible())
        return texts;
    for (int i = 0; i < m_list->count(); ++i)
        texts << m_list->item(i)->text();
    return texts;
}

void SearchField::refresh()
{
    if (!m_list->isVisible())
        return;
    // The data changed under the list (another desk, too): the entry the
    // operator walked to stays chosen where it is still listed.
    const QString walkedTo = m_list->currentItem() ? m_list->currentItem()->text() : QString();
    typed();
    const QList<QListWidgetItem *> again = m_list->findItems(walkedTo, Qt::MatchExactly);
    if (!walkedTo.isEmpty() && !again.isEmpty())
        m_list->setCurrentItem(again.first());
}

void SearchField::typed()
{
    m_matches = m_find ? m_find(text()) : QVector<Match>();
    m_list->clear();
    for (const Match &m : m_matches)
        m_list->addItem(m.text);
    if (m_matches.isEmpty()) {
        m_list->setVisible(false);
        return;
    }
    m_list->setCurrentRow(0);
    placeList();
    m_list->setVisible(true);
    m_list->raise();
}

void SearchField::placeList()
{
    const int rowHeight = qMax(m_list->sizeHintForRow(0), fontMetrics().height() + 2);
    const int rows = qMin(int(m_matches.size()), ShownRows);
    const QPoint under = mapTo(m_list->parentWidget(), QPoint(0, height()));
    m_list->setGeometry(under.x(), under.y(), qMax(width(), 300), rows * rowHeight + 2 * m_list->frameWidth());
}

void SearchField::take(int row)
{
    if (row < 0 || row >= m_matches.size())
        return;
    const int id = m_matches.at(row).id;
    m_list->setVisible(false);
    emit chosen(id);
}

void SearchField::keyPressEvent(QKeyEvent *event)
{
    const bool open = m_list->isVisible() && m_list->count() > 0;
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (open) {
            const int step = event->key() == Qt::Key_Down ? 1 : -1;
            m_list->setCurrentRow(qBound(0, m_list->currentRow() + step, m_list->count() - 1));
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (open) {
            take(m_list->currentRow());
            return;
        }
        break;
    case Qt::Key_Escape:
        if (open) {
            m_list->setVisible(false);
            return;
        }
        break;
    default: break;
    }
    QLineEdit::keyPressEvent(event);
}

void SearchField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A click into the list does not take the focus (NoFocus), so the list
    // closes only when the operator went elsewhere.
    m_list->setVisible(false);
}
