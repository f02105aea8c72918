#include "project/recovery.h"

#include "core/appstate.h"
#include "core/workspace.h"
#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/textfile.h"
#include "project/companionfiles.h"
#include "project/projectdocument.h"
#include "project/saving.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace project::recovery {

namespace {

// Answers every question as its cancel does, and shows nothing: no one may be there to answer.
class Unattended : public dialogs::DialogService {
public:
    dialogs::Answer message(const QString&, dialogs::Buttons buttons, const QString&, dialogs::Icon) override
    {
        switch (buttons) {
        case dialogs::Buttons::Ok: return dialogs::Answer::Ok;
        case dialogs::Buttons::YesNo: return dialogs::Answer::No;
        default: return dialogs::Answer::Cancel;
        }
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    void setWaitCursor(bool) override {}
};

std::optional<QString>& recoveredProject()
{
    static std::optional<QString> project;
    return project;
}

// The list's line of the project never saved, which no path of a project file is.
const QString unnamedLine = QStringLiteral("新工程（未命名）");

QStringList listed()
{
    QStringList projects = textfile::readLines(listpath()).value_or(QStringList());
    for (QString& project : projects)
        if (project == unnamedLine)
            project = QStringLiteral("");
    return projects;
}

void writelist(QStringList projects)
{
    for (QString& project : projects)
        if (project.isEmpty())
            project = unnamedLine;
    if (projects.isEmpty())
        QFile::remove(listpath());
    else
        textfile::writeLines(listpath(), projects);
}

} // namespace

QString copypath(const QString& projectPath)
{
    if (projectPath.isEmpty())
        return installroot::path(u"c:\\MIRT\\新工程（未命名）—恢复副本.txt");
    return companionpath(projectPath, QStringLiteral("—恢复副本.txt"));
}

QString listpath()
{
    return installroot::path(u"c:\\MIRT\\恢复副本.txt");
}

bool keep(Workspace& ws, QString* error)
{
    if (!ws.state->richtextbox1change)
        return true;
    const QString project = ws.projectPath ? *ws.projectPath : QString();
    std::optional<QString> text;
    {
        dialogs::DialogService& asking = dialogs::service();
        Unattended unattended;
        dialogs::install(&unattended);
        text = composeunsaved(ws);
        dialogs::install(&asking);
    }
    if (!text) {
        if (error)
            *error = QStringLiteral("原工程文件无法读取：%1").arg(project);
        return false;
    }
    // Written whole or not at all, as the project file is at a save, and never in its place.
    if (!textfile::write(copypath(project), *text + QStringLiteral("\r\n"), error))
        return false;
    QStringList projects = listed();
    projects.removeAll(project);
    projects.append(project.isNull() ? QStringLiteral("") : project);
    writelist(projects);
    return true;
}

QStringList offered()
{
    QStringList projects;
    for (const QString& project : listed())
        if (QFileInfo(copypath(project)).isFile() && !projects.contains(project))
            projects.append(project);
    return projects;
}

Choice ask(const QString& projectPath)
{
    const QString name = projectPath.isEmpty() ? QStringLiteral("新工程（未命名）") : projectPath;
    const dialogs::Answer answer = dialogs::message(
        QStringLiteral("MIRT上次未经保存就结束了，工程“%1”未保存的修改保存在“%2”。\n\n"
                       "是否恢复这些修改？\n"
                       "是：打开恢复的工程（保存后才写入工程文件）；\n"
                       "否：放弃这些修改，删除恢复副本；\n"
                       "取消：暂不处理，恢复副本保留。")
            .arg(name, QFileInfo(copypath(projectPath)).absoluteFilePath()),
        dialogs::Buttons::YesNoCancel, QStringLiteral("恢复未保存的工程"), dialogs::Icon::Question);
    switch (answer) {
    case dialogs::Answer::Yes: return Choice::Recover;
    case dialogs::Answer::No: return Choice::Discard;
    default: return Choice::Later;
    }
}

void remove(const QString& projectPath)
{
    QFile::remove(copypath(projectPath));
    QStringList projects = listed();
    if (projects.removeAll(projectPath) > 0)
        writelist(projects);
}

void setrecovered(const QString& projectPath)
{
    recoveredProject() = projectPath.isNull() ? QStringLiteral("") : projectPath;
}

void forgetrecovered()
{
    recoveredProject().reset();
}

std::optional<QString> recovered()
{
    return recoveredProject();
}

void settlerecovered()
{
    if (const std::optional<QString> project = std::exchange(recoveredProject(), std::nullopt))
        remove(*project);
}

} // namespace project::recovery
