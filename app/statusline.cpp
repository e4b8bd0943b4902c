#include "statusline.h"

#include "concertdocument.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

StatusLine::StatusLine(QMainWindow *window, const ConcertDocument &model)
    : QObject(window)
    , m_window(window)
    , m_model(model)
{
    // The status bar changes with every mouse move over the plan; its
    // message is painted by the bar alone, without laying out the window.
    bar()->setSizeGripEnabled(false);
    bar()->setFixedHeight(24);
    // A concert in a database: whether this desk is connected, at all times.
    // Font and colour are the label's own, whatever a notice does to the bar.
    m_connectionLabel = new QLabel(bar());
    m_connectionLabel->setObjectName(QStringLiteral("connectionLabel"));
    m_connectionLabel->setFont(m_window->font());
    bar()->addPermanentWidget(m_connectionLabel);
    m_connectionLabel->setVisible(false);
    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setSingleShot(true);
    m_noticeTimer->setInterval(10000);
    connect(m_noticeTimer, &QTimer::timeout, this, [this] {
        endNotice();
        bar()->clearMessage();
    });
}

QStatusBar *StatusLine::bar() const
{
    return m_window->statusBar();
}

void StatusLine::show(const QString &text)
{
    endNotice();
    bar()->showMessage(text);
}

// The plan names the seat under the mouse with every move and after every
// click: a refusal said just before ("… wurde eben an einer anderen Kasse
// gebucht.") would be gone before it is read.
void StatusLine::showPassing(const QString &text)
{
    if (!m_noticeTimer->isActive())
        bar()->showMessage(text);
}

void StatusLine::clearPassing()
{
    if (!m_noticeTimer->isActive())
        bar()->clearMessage();
}

void StatusLine::showNotice(const QString &text)
{
    // Refused for want of the database: the label says so already, in red.
    if (!m_connectionLabel->isHidden() && text == m_connectionLabel->text()) {
        endNotice();
        bar()->clearMessage();
        m_noticeTimer->start();
        return;
    }
    QPalette red = m_window->palette();
    red.setColor(QPalette::WindowText, QColor(190, 0, 0));
    bar()->setPalette(red);
    QFont bold = m_window->font();
    bold.setBold(true);
    bar()->setFont(bold);
    bar()->showMessage(text);
    m_noticeTimer->start();
    m_noticeInBar = true;
    followConcert();
}

void StatusLine::endNotice()
{
    m_noticeTimer->stop();
    if (!m_noticeInBar)
        return;
    m_noticeInBar = false;
    bar()->setPalette(m_window->palette());
    bar()->setFont(m_window->font());
    followConcert();
}

// The bar is narrow: while a notice is up and the desk is connected, the
// label steps aside so the notice is read whole. Offline it always stays.
void StatusLine::followConcert()
{
    m_connectionLabel->setVisible(m_model.isShared() && !(m_online && m_noticeInBar));
}

void StatusLine::showConnection(bool online, const QString &text)
{
    m_connectionLabel->setText(text);
    QPalette colours = m_connectionLabel->palette();
    colours.setColor(QPalette::WindowText, online ? m_window->palette().color(QPalette::WindowText) : QColor(190, 0, 0));
    m_connectionLabel->setPalette(colours);
    QFont f = m_window->font();
    f.setBold(!online);
    m_connectionLabel->setFont(f);
    m_online = online;
    followConcert();
}
