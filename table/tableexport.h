#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include "textcodec.h"

// The file the table is written to, in the working directory, and the
// message shown once it is written.
QString tableFileName();    // "Tabelle.txt"
QString tableDoneMessage(); // "Fertig Daten stehen in Datei Tabelle.txt"

// The table as text: one line per row in row order, ended by CR LF, no
// header line. columnOrder lists the logical columns in the order the
// operator sees them; each cell is padded with blanks to the longest text of
// its column and followed by one blank. Windows-1252.
QByteArray tableText(const QVector<QStringList> &rows, const QVector<int> &columnOrder);

// What writing the table would turn into '?': the characters of the shown
// cells the Windows-1252 code page cannot hold, and the first cell text
// (in row order, columns as shown) holding one.
cp1252::Unencodable unencodableInTable(const QVector<QStringList> &rows, const QVector<int> &columnOrder);

// Writes the table text to path. The file is replaced only when every byte
// was written; on failure the old file stays whole and *error says why.
bool writeTable(const QString &path, const QVector<QStringList> &rows,
                  const QVector<int> &columnOrder, QString *error);
