#pragma once

#include <QSize>

#include <memory>

class QSettings;

// What the program remembers between runs, in the user's settings
// (QSettings under the application's organisation and name; "Auenkapelle" /
// "Platzverwaltung" when the application has set none). Now the window size.
class AppSettings
{
public:
    AppSettings();
    ~AppSettings();

    // The window size of the last run; invalid when none was kept.
    QSize windowSize() const;
    // An invalid size forgets the kept one.
    void setWindowSize(const QSize &size);

private:
    std::unique_ptr<QSettings> m_settings;
};
