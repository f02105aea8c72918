#include "layerdata/bearingassignment.h"

#include "platform/runtimerules.h"
#include "tables/bearingparameters.h"
#include "layerdata/layerextraction.h"

#include <algorithm>

namespace tables {

QList<AssignmentSoilEntry> fillbearingconfiglists(const LayerWalk& walk, const QString& zbjyczlText)
{
    // Values are kept per soil, so each soil is listed once: under the first layer it appears in, with the
    // states of every layer it appears in.
    QList<AssignmentSoilEntry> entries;
    for (const QString& layer : walk.collectlayernumbers()) {
        const LayerCharacteristics layerData = collectlayercharacteristics(walk, layer);
        QString number = runtime::format(runtime::val(layer), u"###0.###");
        // A whole layer number has no point after it ("3", not "3.").
        if (number.endsWith(u'.'))
            number.chop(1);
        for (qsizetype j = 0; j < layerData.soilNames.size(); ++j) {
            const QString& soil = layerData.soilNames[j];
            auto listed = std::find_if(entries.begin(), entries.end(),
                                       [&soil](const AssignmentSoilEntry& e) { return e.soil == soil; });
            if (listed == entries.end()) {
                AssignmentSoilEntry entry;
                entry.soil = soil;
                entry.caption = number + QStringLiteral("、") + soil;
                entries.append(entry);
                listed = entries.end() - 1;
            }
            const QString states = j < layerData.states.size() ? layerData.states[j] : QString();
            for (const QString& state : states.split(u'*', Qt::SkipEmptyParts)) {
                if (!hasEmpiricalItem(zbjyczlText, soil, state) && !listed->states.contains(state))
                    listed->states.append(state);
            }
        }
    }
    return entries;
}

QString soilOfEntry(const QString& caption)
{
    const qsizetype mark = caption.indexOf(QStringLiteral("、"));
    return mark < 0 ? QString() : caption.mid(mark + 1);
}

} // namespace tables
