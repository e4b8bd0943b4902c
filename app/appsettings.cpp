#include "appsettings.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

const QString windowSizeKey = QStringLiteral("Fenster/Groesse");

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
    return size.width() > 0 && size.height() > 0 ? size : QSize();
}

void AppSettings::setWindowSize(const QSize &size)
{
    if (size.isValid())
        m_settings->setValue(windowSizeKey, size);
    else
        m_settings->remove(windowSizeKey);
}
