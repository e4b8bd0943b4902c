/*
 * Reads a test corpus file by name, giving empty bytes when it cannot be opened.
 */
#pragma once

#include "workingdir.h"

#include <QFile>
#include <QtTest>

inline QByteArray corpusFile(const QString &name)
{
    QFile f(QStringLiteral(PV_CORPUS_DIR "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
