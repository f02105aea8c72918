#pragma once
// The depth lines of a continuous dynamic penetration series are derived, not typed: reading k (from 0) stands at
// start + k × penetration / 100, written "###0.00", a penetration of 0 counting as 10 cm. The record model writes
// them when it lays out a series; the editing procedures (entry/dptseries.h) when they renumber one.

#include <QString>

namespace record {

// The depth text of reading `k` of a series.
QString dptdepthtext(float start, float penetration, int k);

} // namespace record
