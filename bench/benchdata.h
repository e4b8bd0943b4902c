#pragma once

#include "visitor.h"
#include "seat.h"

#include <QStringList>

// Made-up but repeatable data for the benchmarks: German names with umlauts
// and accents in a fixed shuffled order, so every run sorts the same input.
namespace benchdata {

QString visitorName(int i);

// The placeholder plus n visitors numbered 1..n.
VisitorList visitors(int n);

// All 180 seats for "Max. Bestuhlung" at 20 each. With booked, two of
// every three seats are booked by the visitors 1..visitorCount in turn.
SeatTable seats(int visitorCount, bool booked);

// The big register of the figures for 10,000 visitors: those visitors and
// the seats booked by them, made once for the whole run.
constexpr int BigCount = 10000;
struct BigRegister
{
    VisitorList visitors = benchdata::visitors(BigCount);
    SeatTable seats = benchdata::seats(BigCount, true);
};
const BigRegister &bigRegister();

} // namespace benchdata
