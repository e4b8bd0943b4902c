#pragma once

#include <QLineEdit>

#include <functional>

class QListWidget;

// A field that lists what matches while the operator types: the list drops
// down under the field, Up and Down walk it, Enter or a click takes the
// chosen entry, Escape closes it. What matches is asked of find().
class SearchField : public QLineEdit
{
    Q_OBJECT
public:
    struct Match
    {
        int id = 0;    // what is handed on when chosen
        QString text;  // how the list shows it
    };
    using Finder = std::function<QVector<Match>(const QString &typed)>;

    explicit SearchField(QWidget *parent = nullptr);

    void setFinder(Finder find) { m_find = std::move(find); }
    // The list as it is now (empty while nothing matches or it is closed).
    QStringList shownMatches() const;
    // Lists anew what matches the text typed (the data may have changed).
    void refresh();

signals:
    void chosen(int id);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void typed();
    void take(int row);
    void placeList();

    Finder m_find;
    QVector<Match> m_matches;
    QListWidget *m_list = nullptr;
};
