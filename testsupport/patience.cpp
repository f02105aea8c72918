#include "testsupport/patience.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>

namespace patience {
namespace {

constexpr double mostStretch = 10;

// The load average of the last minute; 0 when it cannot be read.
double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readLine().split(' ').value(0).toDouble();
}

int processors()
{
    return std::max(1, QThread::idealThreadCount());
}

} // namespace

double factor()
{
    bool given = false;
    const double set = qEnvironmentVariable("MIRT_TEST_PATIENCE").toDouble(&given);
    if (given && std::isfinite(set))
        return std::clamp(set, 1.0, 1000.0);
    return std::clamp(loadAverage() / processors(), 1.0, mostStretch);
}

int scaled(int milliseconds)
{
    const double stretched = milliseconds * factor();
    return stretched >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                  : int(std::lround(stretched));
}

QString ranOut(const QString& what, int scaledMilliseconds)
{
    return QStringLiteral("%1 did not end within %2 s (deadlines stretched ×%3 for a load of %4 on %5 processors; "
                          "MIRT_TEST_PATIENCE sets the stretch)")
        .arg(what)
        .arg(scaledMilliseconds / 1000.0, 0, 'f', 1)
        .arg(factor(), 0, 'f', 2)
        .arg(loadAverage(), 0, 'f', 1)
        .arg(processors());
}

} // namespace patience
