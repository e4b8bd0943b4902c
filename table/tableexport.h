#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The file the table is written to, in the working directory, and the
// message shown once it is written.
QString tableFileName();    // "Tabelle.txt"
QString tableDoneMessage(); // "Fertig Daten stehen in Datei Tabelle.txt"

// The table as text: one line per row in row order, ended by CR LF, no
// header line. columnOrder lists the logical columns in the order the
// operator sees them; each cell is padded with blanks to the longest text of
// its column and followed by one blank. Windows-1252.
QByteArray tableText(const QVector<QStringList> &rows, const QVector<int> &columnOrder);

// Writes the table text to path. The file is replaced only when every byte
// was written; on failure the old file stays whole and *error says why.
bool DruckTabelle(const QString &path, const QVector<QStringList> &rows,
                  const QVector<int> &columnOrder, QString *error);
