#pragma once
// The stand-alone statistics tables of the penetration tests, "标贯成果统计表" and "重(Ⅱ)成果统计表": one row per
// tested layer with every test (borehole, depth, measured count, rod length, count used, rejection mark) and the
// layer's statistics, typed into a document made from the table's template after the project name and the date.
//
// A count that is no number is shown as "反弹" when its text holds "反", else as "异常"; as the count used it is
// marked "舍弃". A numeric measured count is shown whole, as typed; a numeric count used as "##0.0".

#include "report/reportstate.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace labstats {
class LabTableProgress;
class LayerLabels;
}
namespace office {
class WordDocument;
}
namespace layerdata {
class LayerWalk;
}

namespace report {

// The template's name without its suffix: "标贯成果统计表" or "重Ⅱ成果统计表".
QString penetrationtablename(Penetration kind);

// The sixteen cells of one layer's row: label, soil names, the six test columns (one line per test, joined by
// CR LF), n′, range, mean, S, δ, γs, standard value and an empty remark. Nothing for a layer without tests.
QList<QStringList> penetrationtablerows(const layerdata::LayerWalk& walk, const QStringList& chlist,
                                        const labstats::LayerLabels& labels, Penetration kind, bool autocorrect);

// Types the table into a document just made from the template, one row after the other from its empty last row on,
// each finished before the next one when the document is finished early (WordDocument::finishRowsEarly), while
// `progress`, when given, shows the layer and the tests written; the number of layer rows.
int writepenetrationstatisticstable(office::WordDocument& document, const QString& projectName, const QDate& date,
                                    const QList<QStringList>& rows, labstats::LabTableProgress* progress = nullptr);

} // namespace report
