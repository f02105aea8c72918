#include "report/attachmentlist.h"

#include "platform/office/worddocument.h"
#include "report/overviewtexts.h"

namespace report {

using fieldlabels::Overview;

QList<AttachmentRow> attachmentrows(const project::ProjectDocument& project, bool labresults, bool wateranalysis)
{
    QList<AttachmentRow> rows;
    const auto add = [&rows](const QString& title, const QString& figure, int sheets) {
        rows.append({int(rows.size()) + 1, title, figure, sheets});
    };
    add(QStringLiteral("钻孔平面布置图"), readoverviewline(project, Overview::PlanDrawing), 1);
    if (const qsizetype sections = project.sectionList().size(); sections > 0)
        add(QStringLiteral("工程地质剖面图"), readoverviewline(project, Overview::SectionDrawing), int(sections));
    if (const qsizetype sheets = project.logSheetGroups().size(); sheets > 0)
        add(QStringLiteral("钻孔柱状图"), readoverviewline(project, Overview::LogDrawing), int(sheets));
    if (labresults)
        add(QStringLiteral("土工试验成果汇总表"), QString(), 1);
    if (wateranalysis)
        add(QStringLiteral("水质分析成果表"), QString(), 1);
    return rows;
}

int attachmentnumber(const QList<AttachmentRow>& rows, const QString& title)
{
    for (const AttachmentRow& row : rows)
        if (row.title == title)
            return row.number;
    return 0;
}

void writeattachmentlist(office::WordDocument& document, const QList<AttachmentRow>& rows)
{
    bool first = true;
    for (const AttachmentRow& row : rows) {
        if (!first)
            document.nextCell();
        first = false;
        document.typeText(QString::number(row.number));
        document.nextCell();
        document.typeText(row.title);
        document.nextCell();
        document.typeText(row.figure);
        document.nextCell();
        document.typeText(QString::number(row.sheets));
    }
}

} // namespace report
