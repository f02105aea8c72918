#include "report/overviewtexts.h"

#include "platform/crlf.h"
#include "platform/rangetext.h"
#include "platform/runtimerules.h"
#include "platform/sentenceend.h"

#include <QSet>

namespace report {

QString readoverviewline(const project::ProjectDocument& project, fieldlabels::Overview value)
{
    const int k = int(value);
    const QStringList values = project.overviewValues();
    if (k < 1 || k > values.size())
        return {};
    return values[k - 1].trimmed();
}

QString endedvalue(const QString& value, QChar mark)
{
    QStringList paragraphs = value.split(QStringLiteral("//"));
    for (qsizetype k = 0; k < paragraphs.size(); ++k) {
        QString& paragraph = paragraphs[k];
        qsizetype end = paragraph.size();
        while (end > 0 && paragraph[end - 1].isSpace())
            --end;
        paragraph = endedwith(paragraph.left(end), k + 1 == paragraphs.size() ? mark : u'。') + paragraph.mid(end);
    }
    return paragraphs.join(QStringLiteral("//"));
}

std::optional<GroundwaterDepths> groundwaterdepths(const project::ProjectDocument& project)
{
    const QString none = QStringLiteral("1000");
    QString low = none;
    QString high = QStringLiteral("-1000");
    for (const project::ProjectDocument::Block* record : project.records()) {
        // Line 15 of the record (the head is line 1): the groundwater depth as the user typed it.
        if (record->lineViews().size() < 15)
            continue;
        const QString depth = record->lineViews()[14].trimmed().toString();
        if (!runtime::isNumeric(depth))
            continue;
        if (runtime::val(depth) < runtime::val(low))
            low = depth;
        if (runtime::val(depth) > runtime::val(high))
            high = depth;
    }
    if (low == none)
        return std::nullopt;
    return GroundwaterDepths{low, high};
}

QString buildgroundwatertext(const project::ProjectDocument& project)
{
    const QString water = endedvalue(readoverviewline(project, fieldlabels::Overview::Hydrogeology));
    const std::optional<GroundwaterDepths> depths = groundwaterdepths(project);
    if (!depths)
        return water;
    return water + QStringLiteral("勘察期间地下水水位埋深") + rangetext(depths->low, depths->high) + QStringLiteral("m。");
}

BearingStratumText buildbearingstratumtext(const QString& value, const QString& foundation,
                                           const QStringList& chlist, const QList<LayerSummary>& summaries)
{
    const auto summaryAt = [&](qsizetype j) { return j < summaries.size() ? summaries[j] : LayerSummary(); };

    // The numbers the value names, in order; none when a part is no number.
    QList<double> numbers;
    bool found = false;
    for (const QString& part : value.split(u'+')) {
        if (part.trimmed().isEmpty())
            break;
        if (!runtime::isNumeric(part)) {
            found = false;
            break;
        }
        numbers << runtime::val(part);
        found = true;
    }

    QStringList names, depths, thicknesses, over, under;
    if (found) {
        for (const double number : numbers) {
            bool matched = false;
            for (qsizetype j = 0; j < chlist.size(); ++j) {
                if (runtime::val(chlist[j]) != number)
                    continue;
                const LayerSummary summary = summaryAt(j);
                names << summary.layerText();
                depths << summary.depthRange;
                thicknesses << summary.thicknessPhrase;
                matched = true;
            }
            // A number that is no layer of the project cannot be recommended: the value is typed as written.
            if (!matched)
                found = false;
        }
    }
    if (found) {
        const QSet<double> named(numbers.cbegin(), numbers.cend());
        for (qsizetype j = 0; j < chlist.size(); ++j) {
            const double layer = runtime::val(chlist[j]);
            if (named.contains(layer))
                continue; // a recommended layer is neither over- nor underlying
            if (layer < numbers.first())
                over << summaryAt(j).layerText();
            else
                under << summaryAt(j).layerText();
        }
    }

    BearingStratumText result;
    if (!found) {
        result.paragraph = endedvalue(value.trimmed()) + crlf + endedvalue(foundation);
        return result;
    }
    const QString sep = QStringLiteral("、");
    const QString name = names.join(sep);
    result.bearingstratum = name;
    QString p = QStringLiteral("综上所述，结合建筑物特点，建议选择") + name + QStringLiteral("作为基础持力层。") + crlf;
    if (!over.isEmpty())
        p += QStringLiteral("持力层顶板埋深") + depths.join(sep) + QStringLiteral("，") + QStringLiteral("层厚")
             + thicknesses.join(sep) + QStringLiteral("，") + QStringLiteral("上覆土层为") + over.join(sep);
    else
        p += QStringLiteral("持力层") + QStringLiteral("层厚") + thicknesses.join(sep);
    if (!under.isEmpty())
        p += QStringLiteral("，下卧土层为") + under.join(sep);
    p += QStringLiteral("，基础型式建议采用") + endedvalue(foundation);
    result.paragraph = p;
    return result;
}

} // namespace report
