// The File menu's project commands: open, save, save as, the merge window and the recent projects at the bottom of
// the menu.
#include "shell/mainwindow.h"
#include "shell/filemenu.h"

#include "cad/systemconfigdialog.h"
#include "platform/dialogs.h"
#include "shell/mergedialog.h"
#include "project/recentprojects.h"
#include "project/saving.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace {

const QString changedQuestion = QStringLiteral("文件已改变,是否保存");
const QString fileFilter = QStringLiteral("文本文件(*.txt)");

} // namespace

void MainWindow::wireFileCommands()
{
    // The recent projects follow a separator of their own at the end of the File menu.
    m_runsep = menuItem(QStringLiteral("mnufile"))->menu()->addSeparator();
    m_runsep->setObjectName(QStringLiteral("runsep"));
    m_runsep->setVisible(false);

    saveproject = [this] { return editingCore.saveproject() == SaveResult::Saved; };
}

void FileMenu::mnufilepz_Click()
{
    cad::SystemConfigDialog Form10(c.settings, c.core.projectFile());
    Form10.exec();
}

bool MainWindow::savechangesfirst(const QString& question, const QString& title)
{
    if (!editingCore.modified())
        return true;
    const dialogs::Answer answer = dialogs::message(question, dialogs::Buttons::YesNoCancel, title);
    if (answer == dialogs::Answer::No)
        return true;
    // A "Yes" whose save did not complete is a Cancel: going on would discard the changes the user wanted kept.
    if (answer == dialogs::Answer::Yes && editingCore.saveproject() == SaveResult::Saved)
        return true;
    RichTextBox1.setFocus();
    return false;
}

void FileMenu::mnufileopen_Click()
{
    if (!w.savechangesfirst(changedQuestion))
        return;
    const QString remembered = c.core.projectFile();
    const QString folder =
        remembered.isEmpty() ? c.settings.lastprojectfolder : QFileInfo(remembered).absolutePath();
    const std::optional<QString> chosen = dialogs::service().openFile(QStringLiteral("打开工程"), fileFilter, folder);
    if (!chosen || chosen->isEmpty() || *chosen == remembered)
        return;
    c.core.openproject(*chosen);
}

void FileMenu::gcmerge_Click()
{
    // One merge window at a time. A closed one is hidden until it deletes itself and is not taken again.
    MergeDialog* Form14 = nullptr;
    for (MergeDialog* open : c.window.findChildren<MergeDialog*>(QString(), Qt::FindDirectChildrenOnly))
        if (open->isVisible())
            Form14 = open;
    if (!Form14)
        Form14 = new MergeDialog(
            [this](const QString& project1, const QString& project2) {
                return c.core.mergeprojects(project1, project2);
            },
            &c.window);
    Form14->show();
    Form14->raise();
    Form14->activateWindow();
}

void FileMenu::mnufilesave_Click()
{
    c.core.saveproject();
}

void FileMenu::mnufilesaveas_Click()
{
    c.core.saveprojectas();
}

void MainWindow::runfilename_Click(int index)
{
    if (index < 0 || index >= recentfiles.size())
        return;
    const QString path = project::recentprojects::pathOfCaption(recentfiles[index]);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        dialogs::message(QStringLiteral("工程不存在！"));
        return;
    }
    if (path == projectPath)
        return;
    if (!savechangesfirst(changedQuestion))
        return;
    editingCore.openproject(path);
}

void MainWindow::loadrecentfiles()
{
    recentfiles = project::recentprojects::loadrecentfiles();
    showrecentfiles();
}

void MainWindow::showrecentfiles()
{
    QMenu* fileMenu = menuItem(QStringLiteral("mnufile"))->menu();
    for (QAction* item : std::as_const(runfilename)) {
        fileMenu->removeAction(item);
        item->deleteLater();
    }
    runfilename.clear();

    bool anyShown = false;
    for (int i = 0; i < recentfiles.size(); ++i) {
        QString caption = recentfiles[i];
        // A path may hold "&", which a menu would take for a mnemonic.
        QAction* item = fileMenu->addAction(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setObjectName(QStringLiteral("runfilename"));
        item->setData(i);
        // Item 0 is always there; without a listed project it has no caption and is not shown.
        item->setVisible(!recentfiles[i].isEmpty());
        anyShown = anyShown || item->isVisible();
        connect(item, &QAction::triggered, this, [this, i] { runfilename_Click(i); });
        runfilename.append(item);
    }
    m_runsep->setVisible(anyShown);
}
