#include "shell/reportmenu.h"

#include "labstats/labtablecommand.h"
#include "labstats/layertablecommand.h"
#include "platform/dialogs.h"
#include "platform/launcher.h"
#include "report/companionworkbooks.h"
#include "report/penetrationtablecommand.h"
#include "report/reportcommand.h"
#include "report/watercorrosivity.h"
#include "shell/commandregistry.h"
#include "project/editingcore.h"
#include "settings/settingsrecord.h"
#include "shell/wordprogram.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace {

const QString unnamedProject = QStringLiteral("工程未取名保存！——请先命名保存工程！");

} // namespace

ReportMenu::ReportMenu(const CommandContext& context, CommandRegistry& commands)
    : c(context)
{
    for (const char* submenu : {"mnuwllxtj", "mnureportpreview"})
        c.menuItem(QString::fromLatin1(submenu))->setEnabled(true);
    commands.add("cgdr", [this] { cgdr_Click(); });
    commands.add("tgcgsl", [this] { tgcgsl_Click(); });
    commands.add("mnusz", [this] { mnusz_Click(); });
    commands.add("mnubgcgtj", [this] { return mnubgcgtj_Click(); });
    commands.add("mnucgtj", [this] { return mnucgtj_Click(); });
    commands.add("wllxh", [this] { return wllxh_Click(); });
    commands.add("wllxv", [this] { return wllxv_Click(); });
    commands.add("mnujyztj", [this] { return wllxv_Click(); });
    commands.add("ytctjb", [this] { return ytctjb_Click(); });
    commands.add("mnureportjs", [this] { return mnureportjs_Click(); });
    commands.add("A4REPORT", [this] { return A4REPORT_Click(); });
    commands.add("A3REPORT", [this] { return A3REPORT_Click(); });
    for (const char* name : {"mnureportedit", "mnureportprint"})
        commands.add(name, [this] { return startwordprogram(c.settings.worddir); });
}

void ReportMenu::cgdr_Click()
{
    if (c.core.projectFile().isEmpty()) {
        dialogs::message(unnamedProject);
        return;
    }
    // The dialog starts where the last workbook was imported from, else in the project's folder.
    const QString folder = QFileInfo(m_lastLabImport.isEmpty() ? c.core.projectFile() : m_lastLabImport).absolutePath();
    const std::optional<QString> chosen =
        dialogs::service().openFile(QStringLiteral("土工试验成果调入"), QStringLiteral("EXCEL文件 (*.xls)"), folder);
    if (!chosen || chosen->isEmpty())
        return;
    m_lastLabImport = *chosen;

    QString error;
    report::ImportResult result = report::importlabresults(c.core.projectFile(), *chosen, false, &error);
    if (result == report::ImportResult::TargetExists) {
        if (dialogs::message(QStringLiteral("该工程土工试验成果已存在，是否替换！"), dialogs::Buttons::OkCancel)
            != dialogs::Answer::Ok)
            return;
        result = report::importlabresults(c.core.projectFile(), *chosen, true, &error);
    }
    if (result == report::ImportResult::Failed)
        dialogs::message(error);
}

void ReportMenu::tgcgsl_Click()
{
    opencompanionworkbook(report::CompanionWorkbook::LabResults);
}

void ReportMenu::mnusz_Click()
{
    opencompanionworkbook(report::CompanionWorkbook::WaterAnalysis);
}

QString ReportMenu::opencompanionworkbook(report::CompanionWorkbook workbook)
{
    if (c.core.projectFile().isEmpty()) {
        dialogs::message(unnamedProject);
        return {};
    }
    QString path;
    QString error;
    {
        dialogs::WaitCursor wait;
        path = report::ensurecompanionworkbook(c.core.projectFile(), workbook, nullptr, &error);
    }
    if (path.isEmpty()) {
        dialogs::message(error);
        return {};
    }
    // The user fills the workbook in the spreadsheet program of the settings, else in the desktop's one.
    if (!launcher::openInProgramOrDesktop(c.settings.exceldir, path, &error)) {
        dialogs::message(QStringLiteral("无法打开工作簿：%1\n%2").arg(QDir::toNativeSeparators(path), error));
        return {};
    }
    return path;
}

QString ReportMenu::mnubgcgtj_Click()
{
    return report::makepenetrationtable(c.core.projectsource(), report::Penetration::Spt);
}

QString ReportMenu::mnucgtj_Click()
{
    return report::makepenetrationtable(c.core.projectsource(), report::Penetration::HeavyDpt);
}

QString ReportMenu::wllxh_Click()
{
    return labstats::makelabindextable(c.core.projectsource(), labstats::LabTableLayout::Landscape, &c.window);
}

QString ReportMenu::wllxv_Click()
{
    return labstats::makelabindextable(c.core.projectsource(), labstats::LabTableLayout::Portrait, &c.window);
}

QString ReportMenu::ytctjb_Click()
{
    return labstats::makelayerfeaturetable(c.core.projectsource());
}

QString ReportMenu::mnureportjs_Click()
{
    return labstats::makeworkloadtable(c.core.projectsource(),
                                       [](const QString& projectFile) { return report::watersamplecount(projectFile); });
}

QString ReportMenu::A4REPORT_Click()
{
    return report::makereport(c.core.projectsource(), report::ReportPaper::A4);
}

QString ReportMenu::A3REPORT_Click()
{
    return report::makereport(c.core.projectsource(), report::ReportPaper::A3);
}
