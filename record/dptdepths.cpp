#include "record/dptdepths.h"

#include "platform/runtimerules.h"

namespace record {

QString dptdepthtext(float start, float penetration, int k)
{
    return runtime::format(start + float(k) * (penetration / 100.0f), u"###0.00");
}

} // namespace record
