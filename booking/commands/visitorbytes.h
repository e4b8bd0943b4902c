#pragma once

#include "visitor.h"

// The memory a visitor's texts hold, for the undo budget.
inline qint64 textBytes(const QString &s)
{
    return qint64(s.capacity()) * 2;
}

inline qint64 visitorBytes(const Visitor &v)
{
    return qint64(sizeof(Visitor)) + textBytes(v.name) + textBytes(v.place) + textBytes(v.remark);
}
