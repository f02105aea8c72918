#include "layerdata/bearingassignment.h"

#include "platform/runtimerules.h"
#include "tables/bearingparameters.h"
#include "layerdata/layerextraction.h"

namespace layerdata {

QList<AssignmentSoilEntry> fillbearingconfiglists(const LayerWalk& walk, const QString& zbjyczlText)
{
    QList<AssignmentSoilEntry> entries;
    for (const QString& layer : walk.collectlayernumbers()) {
        const LayerCharacteristics layerData = collectlayercharacteristics(walk, layer);
        QString number = runtime::format(runtime::val(layer), u"###0.###");
        // A whole layer number has no point after it ("3、", not "3.、").
        if (number.endsWith(u'.'))
            number.chop(1);
        for (qsizetype j = 0; j < layerData.soilNames.size(); ++j) {
            AssignmentSoilEntry entry;
            entry.soil = layerData.soilNames[j];
            entry.caption = number + QStringLiteral("、") + entry.soil;
            const QString states = j < layerData.states.size() ? layerData.states[j] : QString();
            for (const QString& state : states.split(u'*', Qt::SkipEmptyParts)) {
                if (!tables::hasEmpiricalItem(zbjyczlText, entry.soil, state))
                    entry.states.append(state);
            }
            entries.append(entry);
        }
    }
    return entries;
}

QString soilOfEntry(const QString& caption)
{
    const qsizetype mark = caption.indexOf(QStringLiteral("、"));
    return mark < 0 ? QString() : caption.mid(mark + 1);
}

} // namespace layerdata
