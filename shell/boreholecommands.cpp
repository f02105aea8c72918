// Borehole entry in the main window: the part list, cache and loader services borehole entry reaches through the
// workspace, and the Input-option commands that start a new borehole or copy the open one.

#include "shell/mainwindow.h"
#include "shell/inputmenu.h"

#include "entry/registration.h"
#include "platform/dialogs.h"
#include "platform/textfile.h"
#include "project/committing.h"
#include "project/loading.h"
#include "project/sectioncache.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>

void MainWindow::wireBoreholeEntry()
{
    // Borehole entry still calls the editing services through these; through the workspace's services, so that
    // what a test put in front of the editing core answers them too.
    Workspace& w = workspace;
    w.appendborehole = [&w](const QString& number) { return w.services->appendborehole(number); };
    w.isdptproject = [&w] { return w.services->isdptproject(); };
    w.savecachepage = [&w] { return w.services->savecachepage(); };
    w.loadpart = [&w](int index) { return w.services->loadpart(index); };

    // After the key rules' own handling of the key (the typed font), so that Enter is handled last.
    connect(&RichTextBox1, &RichTextBox::keyPress, this, &MainWindow::RichTextBox1_EnterKey);
}

void InputMenu::mnuoptionnewzk_Click()
{
    // A refused entry stays open, its message shown: choosing the part again would only repeat the refusal.
    if (w.Combo1->currentText() == PartModel::newBoreholePartName()
        && newprojectpart(w.workspace) != SwitchResult::Switched)
        return;
    // Opens the new-borehole part through part switching; nothing happens when it is open already.
    w.Combo1->setCurrentIndex(PartModel::newBoreholeIndex);
}

void InputMenu::mnuoptioncopy_Click()
{
    AppState& s = w.state;
    if (s.pending.isCopy())
        copyborehole(w.workspace);
    if (s.combo1listindex < PartModel::firstBoreholeIndex)
        return;

    if (commitEditorPart(w.workspace) == CommitResult::Refused) {
        w.RichTextBox1.setVisible(true);
        dialogs::message(QStringLiteral("原孔编号出错，取消复制！"));
        w.RichTextBox1.setFocus();
        s.pending.dropCopy();
        return;
    }
    // The source as committed is on its cache page; the editor keeps its text as the copy's.
    if (!w.workspace.services->savecachepage()) {
        w.RichTextBox1.setVisible(true);
        w.RichTextBox1.setFocus();
        return;
    }
    copyborehole(w.workspace);
}
