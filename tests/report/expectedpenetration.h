#pragma once
// The statistics of a layer's penetration counts worked out on their own in double precision, for the tests to
// hold the program's tables against: n′, mean, S, δ, γs and standard value as the tables write them.

#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>
#include <utility>

namespace reporttest {

inline QStringList expectedStatistics(const QList<double>& values)
{
    const auto sums = [](const QList<double>& v) {
        double s = 0, q = 0;
        for (double x : v)
            s += x, q += x * x;
        return std::pair{s, q};
    };
    auto [s, q] = sums(values);
    const int n = int(values.size());
    QList<double> kept = values;
    if (n >= 6) {
        const double mean = s / n;
        const double sd = std::sqrt(std::fabs(q - s * s / n) / (n - 1));
        kept.clear();
        for (double x : values)
            if (std::fabs(x - mean) <= 3 * sd)
                kept << x;
    }
    auto [ks, kq] = sums(kept);
    const int k = int(kept.size());
    const auto fixed = [](double v, int decimals) { return QString::number(v, 'f', decimals); };
    const QString mean = k > 0 && ks > 0 ? fixed(ks / k, 1) : QStringLiteral("—");
    if (n < 6 || k < 2)
        return {QString::number(k), mean, "—", "—", "—", mean};
    const double sd = std::sqrt(std::fabs(kq - ks * ks / k) / (k - 1));
    const double delta = sd / (ks / k);
    const double gamma = 1 - (1.704 / std::sqrt(double(k)) + 4.678 / (double(k) * k)) * delta;
    return {QString::number(k), mean, fixed(sd, 1), fixed(delta, 3), fixed(gamma, 3), fixed(ks / k * gamma, 1)};
}

} // namespace reporttest
