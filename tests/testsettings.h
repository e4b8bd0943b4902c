#pragma once

#include <QSettings>
#include <QTemporaryDir>

// The settings of a test process live in a folder of its own, empty at the
// start, never in the user's nor in the test's home (which holds odd
// values on purpose).
inline void keepSettingsInTestFolder()
{
    static QTemporaryDir folder;
    static const bool set = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        return true;
    }();
    Q_UNUSED(set);
}
