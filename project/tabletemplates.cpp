/*
 * Maps each table to its name, its ".dot" template in the Word template folder and a check that
 * reports a missing template. The openers and the document command are built on these. Everything
 * derives from tableTemplateName, so a new table needs a new enumerator and a new case there.
 */
#include "project/tabletemplates.h"

#include "platform/office/worddocument.h"
#include "platform/office/wordtemplates.h"

#include <QFileInfo>

namespace project {

QString tableTemplateName(TableTemplate table)
{
    switch (table) {
    case TableTemplate::SptStatistics:
        return QStringLiteral("标贯成果统计表");
    case TableTemplate::HeavyDptStatistics:
        return QStringLiteral("重Ⅱ成果统计表");
    case TableTemplate::LabIndexLandscape:
        return QStringLiteral("主要物理力学指标统计成果表");
    case TableTemplate::LabIndexPortrait:
        return QStringLiteral("主要物理力学指标统计成果表-纵");
    case TableTemplate::LayerFeature:
        return QStringLiteral("各岩土层特征一览表");
    case TableTemplate::Workload:
        return QStringLiteral("完成工作量一览表");
    }
    // Reached only for a value outside the enumerators; the name is then empty and the file asked
    // for is ".dot".
    return {};
}

QString tableTemplatePath(TableTemplate table)
{
    return office::wordTemplatePath(tableTemplateName(table) + QStringLiteral(".dot"));
}

QString missingTemplateMessage(TableTemplate table)
{
    const QString path = tableTemplatePath(table);
    // isFile, not exists: a folder of that name still counts as missing.
    if (QFileInfo(path).isFile())
        return {};
    return QStringLiteral("%1的模板不存在：%2").arg(tableTemplateName(table), path);
}

office::WordDocument opentabletemplate(TableTemplate table)
{
    return office::WordDocument(tableTemplatePath(table));
}

office::WordDocument opensptstatisticstemplate()
{
    return opentabletemplate(TableTemplate::SptStatistics);
}

office::WordDocument openheavydptstatisticstemplate()
{
    return opentabletemplate(TableTemplate::HeavyDptStatistics);
}

office::WordDocument openlabindextemplatelandscape()
{
    return opentabletemplate(TableTemplate::LabIndexLandscape);
}

office::WordDocument openlabindextemplateportrait()
{
    return opentabletemplate(TableTemplate::LabIndexPortrait);
}

office::WordDocument openlayerfeaturetemplate()
{
    return opentabletemplate(TableTemplate::LayerFeature);
}

office::WordDocument openworkloadtemplate()
{
    return opentabletemplate(TableTemplate::Workload);
}

DocumentCommand tabledocumentcommand(TableTemplate table)
{
    DocumentCommand command;
    command.name = tableTemplateName(table);
    // Both lambdas copy the table, so the command outlives this call; the check runs each time it
    // is called, and open ignores its string.
    command.missingTemplate = [table] { return missingTemplateMessage(table); };
    command.open = [table](const QString&) { return opentabletemplate(table); };
    return command;
}

} // namespace project
