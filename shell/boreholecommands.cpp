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
    Workspace& w = workspace;
    // The part selector and the borehole lists follow the part model by themselves.
    w.appendborehole = [this](const QString& number) { return parts.appendBorehole(number); };
    w.isdptproject = [this] { return parts.isDptProject(); };
    w.savecachepage = [this] {
        QString why;
        const QString page = SectionCache::filePath(state.savertfname);
        if (SectionCache::ensureFolder(&why) && RichTextBox1.saveScratchFile(page, &why))
            return true;
        dialogs::message(QStringLiteral("无法保存文件：%1").arg(page));
        return false;
    };
    w.loadpart = [this](int index) {
        const QString name = parts.itemText(index);
        QString error;
        bool loaded = false;
        if (index == PartModel::newBoreholeIndex) {
            const QString file = loading::templatePath(parts.templateFileName(PartModel::EditorTemplate::NewBorehole));
            loaded = RichTextBox1.loadFile(file, &error);
            if (!loaded)
                error = QStringLiteral("无法读取文件：%1").arg(file);
        } else if (index >= PartModel::firstBoreholeIndex && index < parts.count()) {
            const int slot = parts.itemData(index);
            const QString page = SectionCache::filePath(name);
            if (slot == 0)
                loaded = loading::loadboreholeblock(workspace, name, &error);
            else if (QFileInfo(page).isFile())
                loaded = RichTextBox1.loadFile(page, &error);
            else // the page is gone: the committed text rebuilds the document
                loaded = loading::loadboreholeblock(workspace, name, textfile::splitLines(parts.blockText(slot)),
                                                    &error);
        } else {
            error = QStringLiteral("无法打开“%1”！").arg(name);
        }
        if (!loaded) {
            dialogs::message(error);
            return false;
        }
        parts.setOpenPart(index);
        state.pending.dropLayerEdit();
        return true;
    };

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
    if (!w.workspace.savecachepage()) {
        w.RichTextBox1.setVisible(true);
        w.RichTextBox1.setFocus();
        return;
    }
    copyborehole(w.workspace);
}
