#pragma once
// The one way the report writes a range of two values.

#include <QString>

namespace report {

// "low～high" of two ends as written ("3.50m" and "4.20m" give "3.50m～4.20m", "5" and "8" give "5～8" before a unit
// the caller adds); a range whose two ends read the same is that one value ("3.50m", not "3.50m～3.50m").
inline QString rangetext(const QString& low, const QString& high)
{
    return low == high ? low : low + QStringLiteral("～") + high;
}

} // namespace report
