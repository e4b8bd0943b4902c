#pragma once

#include <QObject>

class ConcertDocument;
class QLabel;
class QMainWindow;
class QStatusBar;
class QTimer;

// The window's status bar: what was just done, what the plan says of the
// seat under the mouse, and what the concert refused or warns of, in red
// and bold for a while. For a concert in a database a label at its right
// says at all times whether this desk is connected.
class StatusLine : public QObject
{
    Q_OBJECT
public:
    StatusLine(QMainWindow *window, const ConcertDocument &model);

    void show(const QString &text);
    // What the plan says of the seat under the mouse: never over a notice.
    void showPassing(const QString &text);
    // What the concert refused or warns of.
    void showNotice(const QString &text);
    // Empties the bar unless a notice stands there (another tab was chosen).
    void clearPassing();
    void showConnection(bool online, const QString &text);
    // The concert moved into a database or out of one.
    void followConcert();

private:
    void endNotice();
    QStatusBar *bar() const;

    QMainWindow *m_window;
    const ConcertDocument &m_model;
    QLabel *m_connectionLabel = nullptr;
    QTimer *m_noticeTimer = nullptr;
    bool m_online = false;      // the database's connection as last said
    bool m_noticeInBar = false; // a notice is the bar's message now
};
