#pragma once

#include "doorsale.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// The journal of the door: every admission and every taking back, one line
// each, appended to "<data file>.einlass" (or "<data file>.einlass-<desk>"
// when the desk has a name) and on the disk before the admission counts.
// A line: "<time>;<code>;<seat>;<visitor number>;<what>;<check>" in UTF-8,
// the time as ISO 8601 with milliseconds and offset, what "eingelassen" or
// "zurückgenommen", the check four hex digits of the CRC-16 of the text
// before it, so a line cut short or filled with rubbish by a power loss is
// told from a whole one.
// A sale at the door is one line, so that it is all in the journal or not
// at all: "<time>;<code>;<seats>;<visitor number>;verkauft;<Zahlart>;<Preis>;
// <key>;<name>;<check>" with the seats as "12,13", the price as "40.00" and
// the name percent-encoded; its seats count as admitted with it. Undoing it
// writes the same line with "storniert".
struct AdmissionEvent
{
    enum Action { Admitted, TakenBack, Sold, SaleCancelled };

    QDateTime time;
    QString code;
    int seat = 0; // a sale's first seat
    qint32 visitor = 0;
    Action action = Admitted;
    // Sold, SaleCancelled: every seat of the sale, the sale and the name of
    // the visitor the seats went to.
    QVector<int> seats;
    DoorSale sale;
    QString name;

    bool isSale() const { return action == Sold || action == SaleCancelled; }
};

namespace admissionjournal {

// A desk's name: 1 to 20 small letters a-z and digits ("tuer2").
bool isDeskName(const QString &desk);

// The journal of the data file at this desk (empty desk: the main one).
QString pathFor(const QString &dataFile, const QString &desk);

// Every journal beside the data file, of any desk, sorted by name.
QStringList journalsOf(const QString &dataFile);

QByteArray lineOf(const AdmissionEvent &event);

// Appends the events' lines and waits until they are on the disk (fsync of
// the file, and of its folder when the file is new). A link, pipe, device or
// folder in the journal's place is refused. A line left unfinished by an
// earlier crash is closed first, so the new lines stay whole. On failure
// *error holds the message and no line counts as written.
bool append(const QString &path, const QVector<AdmissionEvent> &events, QString *error);

// What a journal holds: its whole lines, and a German note for each line
// that could not be read (cut short, damaged), which is skipped.
struct Contents
{
    QVector<AdmissionEvent> events;
    QStringList problems;
};

// Reads a journal; false with *error when the file cannot be read at all
// (missing, no regular file, too large).
bool read(const QString &path, Contents *contents, QString *error);

} // namespace admissionjournal
