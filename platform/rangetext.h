#pragma once
// The one way a range of two values is written: in the report's sentences and in the statistics tables.

#include <QString>

// "low～high" of two ends as written ("3.50m" and "4.20m" give "3.50m～4.20m", "5" and "8" give "5～8" before a unit
// the caller adds); a range whose two ends read the same is that one value ("3.50m", not "3.50m～3.50m"). A table
// cell sets its ends apart with its own `between` ("-" and a line break in the statistics tables).
inline QString rangetext(const QString& low, const QString& high, const QString& between = QStringLiteral("～"))
{
    return low == high ? low : low + between + high;
}
