#include "record/dptdepths.h"

#include "platform/runtimerules.h"

namespace record {

QString dptdepthtext(float start, float penetration, int k)
{
    // The loader, the commands that renumber a series and the Enter that adds a reading all write a series' depths
    // through here: the window shows after an edit what it shows again after a reopen.
    if (penetration == 0)
        penetration = 10.0f;
    return runtime::format(start + float(k) * (penetration / 100.0f), u"###0.00");
}

} // namespace record
