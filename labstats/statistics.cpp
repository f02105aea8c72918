/*
 * Accumulates an index's values in single precision, then derives each statistic from those sums
 * only once its count and mean allow it.
 */
#include "labstats/statistics.h"

#include <cmath>

namespace labstats {

void ValueSums::add(float x)
{
    // Testing n == 0 lets the first value seed both ends of the range.
    if (n == 0 || x < minimum)
        minimum = x;
    if (n == 0 || x > maximum)
        maximum = x;
    sum += x;
    sumOfSquares += x * x;
    ++n;
}

Statistics computeStatistics(const ValueSums& sums, const StatisticsRule& rule)
{
    Statistics s;
    s.n = sums.n;
    if (sums.n <= 0)
        return s;
    s.minimum = sums.minimum;
    s.maximum = sums.maximum;
    const float mean = sums.sum / static_cast<float>(sums.n);
    s.mean = mean;
    s.standardValue = mean;
    if (sums.n < rule.deviationMinimum || sums.n < 2)
        return s;
    const double n = sums.n;
    const double sum = sums.sum;
    // fabs keeps a rounding just below zero out of the root; values 1, 2, 3, 4 give |30 − 100 / 4|
    // = 5 and S = √(5 / 3) ≈ 1.291.
    s.deviation = std::sqrt(std::fabs(static_cast<double>(sums.sumOfSquares) - sum * sum / n) / (n - 1));
    if (mean == 0)
        return s;
    s.variation = *s.deviation / static_cast<double>(mean);
    if (!(mean > 0))
        return s;
    // γs is taken from δ as the sheet keeps it, in single precision.
    const double delta = static_cast<float>(*s.variation);
    const double factor = (1.704 / std::sqrt(n) + 4.678 / (n * n)) * delta;
    s.correction = rule.sign == CorrectionSign::Plus ? 1 + factor : 1 - factor;
    s.standardValue = static_cast<float>(*s.correction * static_cast<double>(mean));
    return s;
}

} // namespace labstats
