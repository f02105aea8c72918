#include "shell/mainwindow.h"

#include "platform/dialogs.h"
#include "platform/launcher.h"
#include "report/companionworkbooks.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace {

const QString unnamedProject = QStringLiteral("工程未取名保存！——请先命名保存工程！");

} // namespace

void MainWindow::wireCompanionWorkbooks()
{
    const struct {
        const char* name;
        void (MainWindow::*handler)();
    } commands[] = {
        {"cgdr", &MainWindow::cgdr_Click},
        {"tgcgsl", &MainWindow::tgcgsl_Click},
        {"mnusz", &MainWindow::mnusz_Click},
    };
    for (const auto& command : commands) {
        QAction* item = menuItem(QString::fromLatin1(command.name));
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this, handler = command.handler] { (this->*handler)(); });
    }
}

void MainWindow::cgdr_Click()
{
    if (projectPath.isEmpty()) {
        dialogs::message(unnamedProject);
        return;
    }
    // The dialog starts where the last workbook was imported from, else in the project's folder.
    const QString folder =
        m_lastLabImport.isEmpty() ? QFileInfo(projectPath).absolutePath() : QFileInfo(m_lastLabImport).absolutePath();
    const std::optional<QString> chosen =
        dialogs::service().openFile(QStringLiteral("土工试验成果调入"), QStringLiteral("EXCEL文件 (*.xls)"), folder);
    if (!chosen || chosen->isEmpty())
        return;
    m_lastLabImport = *chosen;

    QString error;
    report::ImportResult result = report::importlabresults(projectPath, *chosen, false, &error);
    if (result == report::ImportResult::TargetExists) {
        if (dialogs::message(QStringLiteral("该工程土工试验成果已存在，是否替换！"), dialogs::Buttons::OkCancel)
            != dialogs::Answer::Ok)
            return;
        result = report::importlabresults(projectPath, *chosen, true, &error);
    }
    if (result == report::ImportResult::Failed)
        dialogs::message(error);
}

void MainWindow::tgcgsl_Click()
{
    opencompanionworkbook(report::CompanionWorkbook::LabResults);
}

void MainWindow::mnusz_Click()
{
    opencompanionworkbook(report::CompanionWorkbook::WaterAnalysis);
}

QString MainWindow::opencompanionworkbook(report::CompanionWorkbook workbook)
{
    if (projectPath.isEmpty()) {
        dialogs::message(unnamedProject);
        return {};
    }
    QString path;
    QString error;
    {
        dialogs::WaitCursor wait;
        path = report::ensurecompanionworkbook(projectPath, workbook, nullptr, &error);
    }
    if (path.isEmpty()) {
        dialogs::message(error);
        return {};
    }
    // The user fills the workbook in the spreadsheet program of the settings, else in the desktop's one.
    if (!launcher::openInProgramOrDesktop(settings.exceldir, path, &error)) {
        dialogs::message(QStringLiteral("无法打开工作簿：%1\n%2").arg(QDir::toNativeSeparators(path), error));
        return {};
    }
    return path;
}
