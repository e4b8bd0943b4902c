/*
 * Turns the table rows into fixed-width Windows-1252 text and saves it. tableText pads each shown
 * column to its widest cell. unencodableInTable reports what that encoding would turn into '?'.
 * writeTable hands the bytes to writeFileSafely.
 */
#include "tableexport.h"

#include "fileerrors.h"
#include "safefile.h"
#include "textcodec.h"

#include <algorithm>

QString tableFileName()
{
    return QStringLiteral("Tabelle.txt");
}

QString tableDoneMessage()
{
    return QStringLiteral("Fertig Daten stehen in Datei Tabelle.txt");
}

QByteArray tableText(const QVector<QStringList> &rows, const QVector<int> &columnOrder)
{
    // Widths count UTF-16 units of the texts, per logical column; a column
    // a row lacks reads as empty.
    QVector<int> widths(columnOrder.size(), 0);
    for (int k = 0; k < columnOrder.size(); ++k) {
        const int c = columnOrder.at(k);
        for (const QStringList &row : rows)
            widths[k] = std::max(widths[k], int(row.value(c).size()));
    }

    // Two characters for the CR LF ending plus each width and its trailing blank, so widths 3 and
    // 5 give lines of 2 + 4 + 6 = 12 characters; the total only sizes the reserve.
    int lineLength = 2;
    for (int w : std::as_const(widths))
        lineLength += w + 1;

    QString text;
    text.reserve(lineLength * int(rows.size()));
    for (const QStringList &row : rows) {
        for (int k = 0; k < columnOrder.size(); ++k) {
            // leftJustified pads but never cuts here, because each width is the longest text of
            // its column.
            text += row.value(columnOrder.at(k)).leftJustified(widths.at(k));
            text += QLatin1Char(' ');
        }
        text += QLatin1String("\r\n");
    }
    return cp1252::encode(text);
}

cp1252::Unencodable unencodableInTable(const QVector<QStringList> &rows, const QVector<int> &columnOrder)
{
    cp1252::Unencodable u;
    for (const QStringList &row : rows) {
        for (int c : columnOrder)
            u.add(row.value(c));
    }
    return u;
}

bool writeTable(const QString &path, const QVector<QStringList> &rows,
                  const QVector<int> &columnOrder, QString *error)
{
    return writeFileSafely(path, tableText(rows, columnOrder), error);
}
