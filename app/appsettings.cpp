/*
 * Reads and writes the program's remembered values through one QSettings, with one key per value
 * under window, data, ticket and door groups. The store is named after the application's
 * organisation and name, with fixed fallbacks when either is empty. Getters return an empty or
 * invalid value when nothing was kept.
 */
#include "appsettings.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

const QString windowSizeKey = QStringLiteral("Fenster/Groesse");
const QString geometryKey = QStringLiteral("Fenster/Geometrie");
const QString lastFileKey = QStringLiteral("Daten/Datei");
const QString title1Key = QStringLiteral("Karten/Titel1");
const QString title2Key = QStringLiteral("Karten/Titel2");
const QString deskKey = QStringLiteral("Einlass/Tuer");

QString orDefault(const QString &name, const char *fallback)
{
    return name.isEmpty() ? QString::fromLatin1(fallback) : name;
}

} // namespace

AppSettings::AppSettings()
    : m_settings(std::make_unique<QSettings>(orDefault(QCoreApplication::organizationName(), "Auenkapelle"),
                                             orDefault(QCoreApplication::applicationName(), "Platzverwaltung")))
{
}

AppSettings::~AppSettings() = default;

QSize AppSettings::windowSize() const
{
    const QSize size = m_settings->value(windowSizeKey).toSize();
    // A stored size with zero or negative width or height counts as none, so 0x600 yields an
    // invalid QSize.
    return size.width() > 0 && size.height() > 0 ? size : QSize();
}

void AppSettings::setWindowSize(const QSize &size)
{
    if (size.isValid())
        m_settings->setValue(windowSizeKey, size);
    else
        m_settings->remove(windowSizeKey);
}

QByteArray AppSettings::windowGeometry() const
{
    return m_settings->value(geometryKey).toByteArray();
}

void AppSettings::setWindowGeometry(const QByteArray &geometry)
{
    m_settings->setValue(geometryKey, geometry);
}

QString AppSettings::lastFile() const
{
    return m_settings->value(lastFileKey).toString();
}

void AppSettings::setLastFile(const QString &path)
{
    // Writes only on change, so saving the same path again leaves the settings untouched.
    if (m_settings->value(lastFileKey).toString() != path)
        m_settings->setValue(lastFileKey, path);
}

bool AppSettings::titles(QString *title1, QString *title2) const
{
    // Both lines must have been kept. Otherwise, the outputs stay as the caller passed them.
    if (!m_settings->contains(title1Key) || !m_settings->contains(title2Key))
        return false;
    *title1 = m_settings->value(title1Key).toString();
    *title2 = m_settings->value(title2Key).toString();
    return true;
}

void AppSettings::setTitles(const QString &title1, const QString &title2)
{
    m_settings->setValue(title1Key, title1);
    m_settings->setValue(title2Key, title2);
}

void AppSettings::clear()
{
    // Removes every key in this store, including the geometry, the last file and the desk.
    m_settings->clear();
}

QString AppSettings::desk() const
{
    return m_settings->value(deskKey).toString();
}

void AppSettings::setDesk(const QString &desk)
{
    m_settings->setValue(deskKey, desk);
}
