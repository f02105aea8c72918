#include "report/bearingcapacitytable.h"

#include "platform/crlf.h"
#include "platform/office/worddocument.h"
#include "platform/runtimerules.h"

namespace report {

QString insitucapacitytext(const QString& spt, const QString& heavy)
{
    QString s = spt;
    QString h = heavy;
    if (runtime::isNumeric(s))
        s += QStringLiteral("(标)");
    if (runtime::isNumeric(h))
        h += QStringLiteral("(重)");
    if (!s.isEmpty() && !h.isEmpty())
        return s + crlf + h;
    return s + h;
}

void writebearingcapacityrows(office::WordDocument& document, const ReportState& state)
{
    for (qsizetype i = 0; i < state.layersummaries.size(); ++i) {
        const QString caption = state.layersummaries[i].layerText();
        if (i > 0)
            document.nextCell();
        document.typeText(caption);
        document.nextCell();
        document.typeText(ReportState::capacityAt(state.labcapacitylines, i));
        document.nextCell();
        document.typeText(insitucapacitytext(ReportState::capacityAt(state.sptcapacitylines, i),
                                             ReportState::capacityAt(state.heavydptcapacitylines, i)));
        for (int k = 0; k < 6; ++k)
            document.nextCell();
        if (caption.isEmpty())
            break;
    }
}

} // namespace report
