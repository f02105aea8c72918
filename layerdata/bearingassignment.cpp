#include "layerdata/bearingassignment.h"

#include "platform/runtimerules.h"
#include "tables/bearingparameters.h"
#include "layerdata/layerextraction.h"

namespace tables {

QList<AssignmentSoilEntry> fillbearingconfiglists(const LayerWalk& walk, const QString& zbjyczlText)
{
    // The assignment belongs to the soil name, so a soil found in several layers is one entry: its caption
    // names those layers and it carries the states recorded with it in any of them.
    QList<AssignmentSoilEntry> entries;
    QList<QStringList> layersOfEntry;
    for (const QString& layer : walk.collectlayernumbers()) {
        const LayerCharacteristics layerData = collectlayercharacteristics(walk, layer);
        QString number = runtime::format(runtime::val(layer), u"###0.###");
        // A whole layer number has no point after it ("3、", not "3.、").
        if (number.endsWith(u'.'))
            number.chop(1);
        for (qsizetype j = 0; j < layerData.soilNames.size(); ++j) {
            const QString& soil = layerData.soilNames[j];
            qsizetype at = 0;
            while (at < entries.size() && entries[at].soil != soil)
                ++at;
            if (at == entries.size()) {
                AssignmentSoilEntry entry;
                entry.soil = soil;
                entries.append(entry);
                layersOfEntry.append(QStringList());
            }
            AssignmentSoilEntry& entry = entries[at];
            if (!layersOfEntry[at].contains(number))
                layersOfEntry[at].append(number);
            const QString states = j < layerData.states.size() ? layerData.states[j] : QString();
            for (const QString& state : states.split(u'*', Qt::SkipEmptyParts)) {
                if (!entry.states.contains(state) && !hasEmpiricalItem(zbjyczlText, soil, state))
                    entry.states.append(state);
            }
        }
    }
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries[i].caption = layersOfEntry[i].join(QStringLiteral("，")) + QStringLiteral("、") + entries[i].soil;
    return entries;
}

QString soilOfEntry(const QString& caption)
{
    const qsizetype mark = caption.indexOf(QStringLiteral("、"));
    return mark < 0 ? QString() : caption.mid(mark + 1);
}

} // namespace tables
