#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <memory>

class QSettings;

// What the program remembers between runs, in the user's settings
// (QSettings under the application's organisation and name; "Auenkapelle" /
// "Platzverwaltung" when the application has set none): the window size and
// the two title lines of the tickets, as one concert runs over weeks.
class AppSettings
{
public:
    AppSettings();
    ~AppSettings();

    // The window size of the last run; invalid when none was kept.
    QSize windowSize() const;
    // An invalid size forgets the kept one.
    void setWindowSize(const QSize &size);

    // The window's place and size as QWidget::saveGeometry gives them.
    QByteArray windowGeometry() const;
    void setWindowGeometry(const QByteArray &geometry);

    // The concert's file of the last run; empty when none was kept.
    QString lastFile() const;
    void setLastFile(const QString &path);

    // The two title lines; false when none were kept.
    bool titles(QString *title1, QString *title2) const;
    void setTitles(const QString &title1, const QString &title2);
    // The name of this desk at the door ("tuer2"); empty for the main desk.
    QString desk() const;
    void setDesk(const QString &desk);
    // Forgets everything kept (tests start each window afresh).
    void clear();

private:
    std::unique_ptr<QSettings> m_settings;
};
