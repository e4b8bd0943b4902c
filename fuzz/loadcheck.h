#pragma once

#include "visitor.h"
#include "seat.h"

#include <QByteArray>
#include <QString>

// Loads bytes onto a state built like the running program's and checks that
// reading is all or nothing. Shared by the fuzz targets, the corpus replay
// and the damaged-file tests, so all of them judge an input the same way.
namespace loadcheck {

// Inputs above this size are not fuzzed: a long file of line feeds alone
// takes seconds and says nothing a short one does not.
constexpr int MaxInputSize = 64 * 1024;

struct State
{
    VisitorList visitors;
    SeatTable seats;
};

// The seat table for "Max. Bestuhlung" with the category prices 20, 25 and
// 30, the placeholder and three visitors, some seats booked, one repriced.
State programState();

struct Outcome
{
    bool loaded = false;
    QString message;   // the error message when not loaded
    QString violation; // empty when the outcome is sound
};

// Reads bytes as own data file or as import onto a fresh programState().
// A failure must leave visitors and seats exactly as they were and give one
// of the file layer's messages. A success must keep the placeholders and
// the layout of every seat, and saving, reading and saving again must give
// the same bytes (skipped when roundTrip is false: saving is the slow part).
Outcome check(const QByteArray &bytes, bool ownFormat, bool roundTrip = true);

// True when message is one of the messages the reading code gives.
bool isReadingMessage(const QString &message);

// A readable difference between two states; empty when they are identical
// (prices compared bit for bit).
QString difference(const State &a, const State &b);

} // namespace loadcheck
