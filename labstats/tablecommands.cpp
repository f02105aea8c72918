/*
 * Holds the two messages the lab table commands share: the list of boreholes whose records were
 * left out, and the text for a table that could not be finished.
 */
#include "labstats/tablecommands.h"

#include "labstats/labtablewriter.h"
#include "layerdata/layerwalk.h"
#include "platform/dialogs.h"
#include "platform/office/worddocument.h"

namespace labstats {

void tellunreadablerecords(const layerdata::LayerWalk& walk)
{
    if (!walk.unreadableRecords().isEmpty())
        dialogs::message(QStringLiteral("以下钻孔的记录不完整，未参加统计：\n") + walk.unreadableRecords().join(u'\n'));
}

QString labtablefailuremessage(const QString& name, const LabTableFailure& failure)
{
    return failure.layer.isEmpty()
               ? QStringLiteral("%1未完成：%2").arg(name, failure.message)
               : QStringLiteral("%1未完成：写入%2层时出错：%3").arg(name, failure.layer, failure.message);
}

} // namespace labstats
