#include "report/companionworkbooks.h"

#include "platform/installroot.h"
#include "platform/workbook.h"
#include "project/companionfiles.h"

#include <QDir>
#include <QFileInfo>

namespace report {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

QString companionSuffix(CompanionWorkbook workbook)
{
    return workbook == CompanionWorkbook::LabResults ? project::labResultsSuffix() : project::waterAnalysisSuffix();
}

QString companionTemplatePath(CompanionWorkbook workbook)
{
    return installroot::path(workbook == CompanionWorkbook::LabResults
                                 ? u"c:\\MIRT\\Quorvane\\exceltemplate\\EXCEL土工试验成果总表.xls"
                                 : u"c:\\MIRT\\Quorvane\\exceltemplate\\EXCEL水质分析成果.xls");
}

QString companionWorkbookPath(const QString& projectPath, CompanionWorkbook workbook)
{
    const QString path = project::companionpath(projectPath, companionSuffix(workbook));
    if (path.isEmpty())
        return {};
    // The name is made from the project's own name, so it stays in the project's folder; checked all the same,
    // since an import writes there.
    const QString folder = QFileInfo(projectPath).absoluteDir().absolutePath();
    if (QFileInfo(path).absoluteDir().absolutePath() != folder)
        return {};
    return path;
}

ImportResult importlabresults(const QString& projectPath, const QString& source, bool replaceExisting, QString* error)
{
    const QString target = companionWorkbookPath(projectPath, CompanionWorkbook::LabResults);
    if (target.isEmpty()) {
        setError(error, QStringLiteral("工程未取名保存！——请先命名保存工程！"));
        return ImportResult::Failed;
    }
    if (!QFileInfo(source).isFile()) {
        setError(error, QStringLiteral("找不到要调入的文件：%1").arg(QDir::toNativeSeparators(source)));
        return ImportResult::Failed;
    }
    if (QFileInfo::exists(target) && !replaceExisting)
        return ImportResult::TargetExists;
    QString why;
    if (!workbook::copyTemplate(source, target, replaceExisting ? workbook::Replace::Yes : workbook::Replace::Never,
                                &why)) {
        setError(error, QStringLiteral("土工试验成果调入失败：%1").arg(why));
        return ImportResult::Failed;
    }
    return ImportResult::Copied;
}

QString ensurecompanionworkbook(const QString& projectPath, CompanionWorkbook workbook, bool* created, QString* error)
{
    if (created)
        *created = false;
    const QString path = companionWorkbookPath(projectPath, workbook);
    if (path.isEmpty()) {
        setError(error, QStringLiteral("工程未取名保存！——请先命名保存工程！"));
        return {};
    }
    if (QFileInfo(path).isFile())
        return path;
    QString why;
    if (!workbook::copyTemplate(companionTemplatePath(workbook), path, workbook::Replace::Never, &why)) {
        setError(error, why);
        return {};
    }
    if (created)
        *created = true;
    return path;
}

} // namespace report
