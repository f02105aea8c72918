// File > 新建工程, 新建动探工程 and 退出: a new project of either kind in place of the open one, and the end of the
// program. Both ask first when the project has changed, and the end also when the phrase panel's phrases were edited;
// a "Yes" whose save did not complete keeps the project.

#include "shell/mainwindow.h"
#include "shell/filemenu.h"

#include "platform/dialogs.h"
#include "project/projectdocument.h"
#include "project/saving.h"

void FileMenu::mnufilenew_Click()
{
    w.newproject(QString());
}

void FileMenu::mnufiledtgc_Click()
{
    w.newproject(project::ProjectDocument::dptProjectKind());
}

bool MainWindow::newproject(const QString& kind, project::EditingCore::UnnamedCaption caption)
{
    if (!savechangesfirst(editingCore.caption() + QStringLiteral("文件已改变,是否保存")))
        return false;
    return editingCore.newproject(kind, caption) == OpenResult::Opened;
}

void FileMenu::mnufileexit_Click()
{
    w.exitproject();
}

void MainWindow::exitproject()
{
    // The correction workbooks need no conversion here: a workbook saved while the program ran is converted the
    // next time its table is used, or at the next start (tables/rodcorrection.h).
    if (editingCore.modified()) {
        const dialogs::Answer answer =
            dialogs::message(editingCore.caption() + QStringLiteral("文件已改变，是否保存？"),
                             dialogs::Buttons::YesNoCancel, QStringLiteral("退出工程提示"));
        // A "Yes" whose save did not complete is a Cancel: ending now would lose what the user wanted kept.
        if (answer == dialogs::Answer::Cancel
            || (answer == dialogs::Answer::Yes && editingCore.saveproject() != SaveResult::Saved)) {
            RichTextBox1.setFocus();
            return;
        }
    }
    // The phrase panel's edits are asked about before the project's are given up, so that a Cancel there keeps both.
    if (!savephraseeditsfirst())
        return;
    // The project is saved or given up: the window's close handling has nothing to ask, empties the section cache
    // and ends the program.
    editingCore.discardchanges();
    close();
}
