// File > 新建工程, 新建动探工程 and 退出: a new project of either kind in place of the open one, and the end of the
// program. Both ask first when the project has changed; a "Yes" whose save did not complete keeps the project.

#include "shell/mainwindow.h"
#include "shell/filemenu.h"

#include "core/partnames.h"
#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "project/partmodel.h"
#include "project/saving.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>

namespace {

const QString dptProjectKind = QStringLiteral("动探工程");

} // namespace

void FileMenu::mnufilenew_Click()
{
    w.newproject(QString());
}

void FileMenu::mnufiledtgc_Click()
{
    w.newproject(dptProjectKind);
}

bool MainWindow::newproject(const QString& kind)
{
    if (!savechangesfirst(windowTitle() + QStringLiteral("文件已改变,是否保存")))
        return false;

    const bool dpt = kind == dptProjectKind;
    namespace t = partnames::templates;
    const QString overviewTemplate = installroot::path(t::location((dpt ? t::dptVariant() : QString()) + t::newOverview()));
    const QString holderTemplate = installroot::path(t::location(t::lineTemplates()));
    // A template that cannot be read keeps the open project: a new project without its overview could not be
    // entered, and the open one would be gone.
    for (const QString& path : {overviewTemplate, holderTemplate}) {
        RichTextBox probe;
        if (!probe.loadFile(path)) {
            dialogs::message(QStringLiteral("无法读取文件：%1").arg(path));
            RichTextBox1.setFocus();
            return false;
        }
    }

    const QString unnamedCaption = QStringLiteral("MIRT Ramblet—新工程(未命名)");
    RichTextBox1.setText(QString());
    setWindowTitle(unnamedCaption);
    projectPath.clear();
    state.saveprompt = 0;

    // A borehole entry, copy or layer edit left pending belongs to the project being given up.
    state.pending.reset();

    // The part list of a new project; the selector and the borehole lists follow it.
    parts.resetForNewProject(kind);
    Combo2->clear();

    RichTextBox1.loadFile(overviewTemplate);
    RichTextBox4.loadFile(holderTemplate);

    setWindowTitle(dpt ? QStringLiteral("MIRT Ramblet—新工程（未命名）") : unnamedCaption);
    state.savertfname = PartModel::overviewPartName();
    state.combo1listindex = PartModel::overviewIndex;

    RichTextBox1.setFocus();
    state.richtextbox1change = false;
    // The first value area: behind the two layout blanks of the line under "工程名称：".
    RichTextBox1.setSelStart(11);

    list5->hide();
    Combo3->setEditText(PartModel::overviewPartName());
    // The overview is the open part already, so selecting it switches nothing.
    Combo1->setCurrentIndex(PartModel::overviewIndex);
    return true;
}

void FileMenu::mnufileexit_Click()
{
    w.exitproject();
}

void MainWindow::exitproject()
{
    // The correction workbooks need no conversion here: a workbook saved while the program ran is converted the
    // next time its table is used, or at the next start (tables/rodcorrection.h).
    if (state.richtextbox1change) {
        const dialogs::Answer answer =
            dialogs::message(windowTitle() + QStringLiteral("文件已改变，是否保存？"), dialogs::Buttons::YesNoCancel,
                             QStringLiteral("退出工程提示"));
        // A "Yes" whose save did not complete is a Cancel: ending now would lose what the user wanted kept.
        if (answer == dialogs::Answer::Cancel || (answer == dialogs::Answer::Yes && !::saveproject(workspace))) {
            RichTextBox1.setFocus();
            return;
        }
    }
    // The project is saved or given up: the window's close handling has nothing to ask, empties the section cache
    // and ends the program.
    state.richtextbox1change = false;
    close();
}
