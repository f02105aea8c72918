#include "report/topslope.h"

#include "platform/rangetext.h"
#include "platform/runtimerules.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace report {
namespace {

// The value of pi the reports have always turned slopes into degrees with; a closer one moves some roundings.
constexpr double pi = 3.1415926;

std::optional<float> spacingOf(const project::ProjectDocument::SectionHole& hole)
{
    const QString text = hole.spacing.trimmed();
    if (!runtime::isNumeric(text))
        return std::nullopt;
    const float s = static_cast<float>(runtime::val(text));
    return s == 0 ? 0.5f : s;
}

} // namespace

QList<float> sectionslopes(const QList<project::ProjectDocument::Section>& sections, const SectionElevation& elevation)
{
    QList<float> slopes;
    for (const project::ProjectDocument::Section& section : sections) {
        std::optional<float> previous;
        for (const project::ProjectDocument::SectionHole& hole : section.holes) {
            const std::optional<float> here = elevation(hole);
            const std::optional<float> spacing = spacingOf(hole);
            if (previous && here && spacing)
                slopes.append(std::fabs(*previous - *here) / *spacing);
            previous = here;
        }
    }
    return slopes;
}

QList<double> slopeangles(const QList<float>& slopes)
{
    QList<double> angles;
    angles.reserve(slopes.size());
    for (float r : slopes)
        angles.append(std::atan(double(r)) * 180 / pi);
    std::sort(angles.begin(), angles.end(), std::greater<double>());
    return angles;
}

qsizetype typicalslopeindex(qsizetype count)
{
    return static_cast<qsizetype>(runtime::roundHalfEven(double(count - 1) * 0.33333));
}

QString wholedegrees(double angle)
{
    return QString::number(static_cast<long long>(runtime::roundHalfEven(angle)));
}

QString layertopslopesentence(const QList<float>& slopes)
{
    if (slopes.isEmpty())
        return {};
    const QList<double> a = slopeangles(slopes);
    const qsizetype n = a.size();
    if (a[0] < 5) {
        // A layer top level to the centimetre would otherwise be "less than 0°".
        const double bound = std::max(1.0, runtime::roundHalfEven(a[0] + 0.499999));
        return QStringLiteral("顶板总体坡度小于") + wholedegrees(bound) + QStringLiteral("°，顶板平缓。");
    }
    const qsizetype k = typicalslopeindex(n);
    const double n0 = runtime::roundHalfEven(a[0] + 0.4999);
    const double nk = runtime::roundHalfEven(a[k]);
    if (a[k] - a[n - 1] < 1) {
        if (n0 > nk + 2)
            return QStringLiteral("顶板坡度一般小于") + wholedegrees(nk) + QStringLiteral("°，最大坡度约为") +
                   wholedegrees(n0) + QStringLiteral("°。");
        return QStringLiteral("顶板坡度小于") + wholedegrees(n0) + QStringLiteral("°。");
    }
    if (n0 > nk + 1)
        return QStringLiteral("顶板坡度一般为") + rangetext(wholedegrees(a[n - 1]), wholedegrees(a[k] + 0.49999)) +
               QStringLiteral("°，最大坡度约") + wholedegrees(n0) +
               QStringLiteral("°。");
    return QStringLiteral("顶板坡度一般为") + rangetext(wholedegrees(a[n - 1]), wholedegrees(n0)) +
           QStringLiteral("°。");
}

QString layertopslopesentence(const QList<LayerTop>& tops, const QList<project::ProjectDocument::Section>& sections)
{
    // Boreholes are matched by their number exactly as written; one not in the table does not hold the layer.
    // The first top of each borehole number (the later ones are overwritten by it), looked up for every hole of
    // every section.
    QHash<QString, float> elevations;
    elevations.reserve(tops.size());
    for (auto top = tops.crbegin(); top != tops.crend(); ++top)
        elevations.insert(top->borehole, top->elevation);
    const auto elevation = [&elevations](const project::ProjectDocument::SectionHole& hole) -> std::optional<float> {
        const auto found = elevations.constFind(hole.number.trimmed());
        if (found == elevations.cend())
            return std::nullopt;
        return *found;
    };
    return layertopslopesentence(sectionslopes(sections, elevation));
}

} // namespace report
