#pragma once

#include "bookingmodel.h"

// Tests set up seats and visitors directly, the way a data file would leave
// them, without going through the rules one click at a time.
class BookingModelTestAccess
{
public:
    static BookingState &state(BookingModel &model) { return model.m_s; }
};
