#pragma once

#include "datafields.h"
#include "doorsale.h"
#include "visitor.h"
#include "seat.h"

#include "textcodec.h"

#include <QByteArray>
#include <QString>

// The data file: visitor lines "number;name;place;remark", the line "***",
// then one line per seat: index, visitor's number, row, seat number,
// category and price, blank-separated; and, when the
// concert has an identity, the line "Konzert;<identity>" after the seats
// (readers before it stop after the last seat and never see it), then one
// line per sale at the door "Verkauf;<key>;<Nr>;<Zahlart>;<Preis>;<Zeit>"
// ("Verkauf;1f0c3a9e;57;Bar;40,00;2026-12-17T19:42:10.123+01:00"). Files are
// Windows-1252 with CR LF; a reader takes LF as the line end and drops CR.
// A file whose name does not end in ".csv" (any case) is read as a plain
// visitor list to import: "Name;Ort;Bem;tickets" per line.
//
// Error texts are the file layer's messages without the closing full stop;
// the error box adds it (fileerrors::withFullStop).

// True when the name's extension (from its last "." on, with no "\" or ":"
// after it) is ".csv" in any letter case: the program's own data file.
bool isOwnDataFileName(const QString &name);

// The whole own data file for the visitors 1..last and the seats 1..last,
// with the concert's identity after the seats when one is given.
QByteArray serializeData(const VisitorList &visitors, const SeatTable &seats,
                         const QString &concertId = QString(), const DoorSaleList &sales = {});

// Writes the own data file, whatever the name's extension. The old file is
// replaced only once the new one is complete, and its bytes are kept as
// "<path>.bak" first (writeFileKeepingBackup: no save when the backup fails);
// memory never changes. *fingerprint, when given, receives the fingerprint
// of the bytes now in the file (fingerprint::ofBytes) after a success.
bool saveDataFile(const QString &path, const VisitorList &visitors, const SeatTable &seats,
              QString *error, QByteArray *fingerprint = nullptr, const QString &concertId = QString(),
              const DoorSaleList &sales = {});

// What saving would write as '?': the characters of the visitor texts the
// Windows-1252 code page cannot hold, and the first text holding one.
cp1252::Unencodable unencodableInData(const VisitorList &visitors);

// Parses a whole file. The bytes are decoded by textdecode::decode (Windows-
// 1252, or UTF-8 or UTF-16 as a byte order mark or valid UTF-8 says; a file
// that breaks the encoding its mark promises fails with
// fileerrors::unreadableEncoding()). Reading is all or nothing: only when every part reads
// without error does the visitor list become the placeholder plus the file's
// visitors, and, for an own file, visitorId and Preis of the seats 1..last take
// the values of their lines (nothing else of the seats changes; an import
// leaves the seats alone). On failure nothing changes and *error says why.
// *concertId, when given, receives the concert's identity on success: the
// one after the seats of an own file, empty for a file without one and for
// an import. *seatNumbers, when given, receives the seat number each seat
// line holds (the numbering of the seating the file was saved in). *sales,
// when given, receives the sales at the door (none for an import); a sale
// line that does not read is left out, as lines there always were.
bool parseDataBytes(const QByteArray &bytes, bool ownFormat, VisitorList &visitors,
                    SeatTable &seats, QString *error, QString *concertId = nullptr,
                    QVector<qint32> *seatNumbers = nullptr, DoorSaleList *sales = nullptr);

// The same for text already decoded, with lines ending in LF alone.
bool parseDataText(const QString &text, bool ownFormat, VisitorList &visitors, SeatTable &seats,
                   QString *error, QString *concertId = nullptr, QVector<qint32> *seatNumbers = nullptr,
                   DoorSaleList *sales = nullptr);

// Reads the named file, as own data file or as import by its name.
// *fingerprint, when given, receives the fingerprint of the bytes read
// (fingerprint::ofBytes) after a success and is left alone on failure.
bool readDataFile(const QString &path, VisitorList &visitors, SeatTable &seats, QString *error,
              QByteArray *fingerprint = nullptr, QString *concertId = nullptr,
              QVector<qint32> *seatNumbers = nullptr, DoorSaleList *sales = nullptr);

// What a file holds, without touching any state: for the question before
// a save replaces a file that was not read.
struct DataFileCounts
{
    int visitors = 0;      // visitor lines
    int occupiedSeats = 0; // seats 1..seatCount with visitorId > 0
    QString concertId;     // the concert's identity, empty when it has none
};

// Reads path as an own data file (whatever its extension) onto a blank
// table of seatCount seats. True with *counts set when it reads as one;
// false with *error saying why otherwise (no file, not a data file, ...).
bool peekDataFile(const QString &path, qsizetype seatCount, DataFileCounts *counts,
                  QString *error = nullptr);
