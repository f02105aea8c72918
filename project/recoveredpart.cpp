#include "project/recoveredpart.h"

#include "core/workspace.h"
#include "entry/newborehole.h"
#include "project/partmodel.h"

namespace project::recovery {

PartPlace placeofopenpart(const Workspace& ws, const OpenPart& open)
{
    PartPlace place;
    if (open.index < 0)
        return place;
    const PendingEntry::Entry& entry = open.pending.entry();
    // A new borehole before its registration, or one the user gave up, is typed in the new-borehole entry whatever
    // its number line says.
    if (std::holds_alternative<PendingEntry::NewBorehole>(entry)
        || std::holds_alternative<PendingEntry::Discarded>(entry)) {
        place.index = PartModel::newBoreholeIndex;
        return place;
    }
    if (open.index < PartModel::firstBoreholeIndex) {
        place.index = open.index;
        return place;
    }
    const PartModel& parts = *ws.parts;
    // A borehole the copy's project holds: the exact number the part list showed.
    place.index = parts.findBorehole(open.name);
    if (place.index >= 0)
        return place;
    // A borehole the window had registered and not yet committed: its number must still be free, as at its Enter.
    switch (entry::checknumber(ws, open.name)) {
    case entry::NumberCheck::Free: place.registerAgain = true; break;
    case entry::NumberCheck::Missing: place.refused = QStringLiteral("恢复副本没有记录它的钻孔编号。"); break;
    case entry::NumberCheck::Used: place.refused = QStringLiteral("钻孔编号与恢复的工程中已有的钻孔重复。"); break;
    case entry::NumberCheck::Reserved: place.refused = QStringLiteral("该钻孔编号不能使用。"); break;
    }
    return place;
}

} // namespace project::recovery
