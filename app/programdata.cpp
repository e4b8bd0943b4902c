/*
 * Holds the data folder in one file-wide string, combined with the current folder at each template
 * lookup.
 */
#include "programdata.h"

#include "programfolders.h"

#include <QDir>

namespace {
QString g_dataFolder;
}

void setProgramDataFolder(const QString &folder)
{
    g_dataFolder = folder;
}

QString programDataFolder()
{
    return g_dataFolder;
}

QString currentTicketTemplate()
{
    return programfolders::ticketTemplate(QDir::currentPath(), g_dataFolder);
}
