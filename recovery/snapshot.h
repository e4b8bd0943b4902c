#pragma once

#include "doorsale.h"
#include "visitor.h"
#include "seat.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>

// Everything the operator would lose between two saves: written into the
// recovery file after each change, read back after a crash.
struct RecoverySnapshot
{
    QByteArray data;                       // the data file's bytes (serializeData)
    std::array<double, 3> prices{{0, 0, 0}}; // category prices 1..3 in euro, two decimals kept
    int variant = 0;                       // seating variant, hall::Variant 0..2
    QString title1;                        // the ticket's two title lines
    QString title2;
    QString fileName;                      // the concert's data file
    QByteArray fileFingerprint;            // what that file held as far as the program knew; may be empty
    QDateTime taken;                       // when the state was taken
};

// The first line of every recovery file; a file with another first line is
// not one of this program's, or one of another version.
inline constexpr char kRecoveryMagic[] = "PV-RECOVERY";
inline constexpr int kRecoveryVersion = 1;

// The whole recovery file: the first line "PV-RECOVERY 1", a line with the
// length and CRC-32 (8 hex digits) of the rest, then the rest: "key=value" lines (texts
// percent-encoded in UTF-8) and the data file's bytes after "data=<length>".
// A taken time that is not valid is written as the current time.
QByteArray serializeSnapshot(const RecoverySnapshot &snapshot);

// Reads a recovery file made by serializeSnapshot. Any other bytes (another
// version, cut short, changed) give false and a German message in *error;
// *snapshot changes only on success.
bool parseSnapshot(const QByteArray &bytes, RecoverySnapshot *snapshot, QString *error);

// Builds the seats for the snapshot's seating variant and reads its data
// file bytes onto them: on success visitors and seats hold the saved state
// (seat prices as saved), *concertId, when given, the concert's identity
// kept in the bytes, and *sales its sales at the door; on failure nothing
// changes and *error says why.
bool restoreSnapshotData(const RecoverySnapshot &snapshot, VisitorList &visitors, SeatTable &seats,
                         QString *error, QString *concertId = nullptr, DoorSaleList *sales = nullptr);
