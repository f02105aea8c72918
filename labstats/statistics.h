#pragma once
// The test statistics of one index of one layer, the same for the laboratory indices and the in-situ tests:
//   n, the range, the mean m = Σx / n,
//   S = √(|Σx² − (Σx)² / n| / (n − 1)),
//   δ = S / m,
//   γs = 1 ± (1.704 / √n + 4.678 / n²) · δ, the sign fixed by the index (+ where a larger value is the unsafe side),
//   the standard value m · γs.
// Values are summed in single precision, as the field and laboratory sheets have always been; S and δ are taken in
// double precision from those sums. Each caller states how many values S, δ and γs need (`deviationMinimum`).
//
// The standard value is the mean times the full γs, never times γs cut to the three decimals its cell shows, so
// the report and every stand-alone table give one standard value for the same data.
//
// With a mean of 0 there is no coefficient of variation (δ, γs absent; the standard value is the mean), and with
// a negative mean there is δ but no γs.

#include <optional>

namespace labstats {

// The running sums of one index: count, smallest and largest value (seeded by the first value, so a range above
// 1000 or below -1000 comes out right), sum and sum of squares, all in single precision.
struct ValueSums {
    int n = 0;
    float minimum = 0;
    float maximum = 0;
    float sum = 0;
    float sumOfSquares = 0;

    void add(float x);
};

enum class CorrectionSign { Plus, Minus };

struct StatisticsRule {
    CorrectionSign sign = CorrectionSign::Minus;
    int deviationMinimum = 4; // S, δ and γs need at least this many values
};

struct Statistics {
    int n = 0;
    float minimum = 0;          // meaningful when n > 0
    float maximum = 0;
    std::optional<float> mean;  // n > 0
    std::optional<double> deviation; // S: n >= deviationMinimum
    std::optional<double> variation; // δ: S given and the mean not 0
    std::optional<double> correction; // γs: δ given and the mean above 0
    std::optional<float> standardValue; // n > 0: mean × γs, or the mean when there is no γs
};

Statistics computeStatistics(const ValueSums& sums, const StatisticsRule& rule);

} // namespace labstats
