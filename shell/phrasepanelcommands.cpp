// The phrase panel's commands: its mode selector `Combo4` (display, edit, save), the phrase items of the menu
// "系统数据录入(&R)", the panel's own keys and mouse, and the wiring of the numbered phrase insertion and the
// lookups into the field selector and the editor's Enter key. The phrase logic itself is in entry/phrasepanel.h.

#include "shell/mainwindow.h"
#include "shell/systemdatamenu.h"

#include "core/editorsurface.h"
#include "entry/phrasepanel.h"
#include "project/editingcore.h"
#include "platform/dialogs.h"
#include "platform/installroot.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

namespace {

const QString displayMode = QStringLiteral("辅助输入数据显示");
const QString editMode = QStringLiteral("辅助输入数据编辑");
const QString saveMode = QStringLiteral("辅助输入数据保存");
const QString phraseFilter = QStringLiteral("辅助输入数据文件 (*.txt)");

QString phraseFolder()
{
    return QFileInfo(entry::systemphrasefile()).absolutePath();
}

} // namespace

void MainWindow::wirePhrasePanel()
{
    entryprocedures.showauxinputsection = [this] {
        entry::showauxinputsection(*editorSurface, editingCore.currentField(), phrasepanel);
    };
    entryprocedures.quickinsertauxitem = [this] {
        entry::quickinsertauxitem(*editorSurface, editingCore.currentField(), phrasepanel);
    };
    connect(&Timer8, &QTimer::timeout, this, &MainWindow::Timer8_Timer);
    connect(&Timer11, &QTimer::timeout, this, &MainWindow::Timer11_Timer);

    // The mode selector shows what code sets; only the user's choice from its list runs its handling.
    if (QLineEdit* edit = Combo4->lineEdit())
        edit->setReadOnly(true);
    connect(Combo4, &QComboBox::activated, this, [this] { Combo4_Click(); });

    connect(&RichTextBox5, &RichTextBox::keyDown, this, &MainWindow::RichTextBox5_KeyDown);
    connect(&RichTextBox5, &RichTextBox::keyPress, this, &MainWindow::RichTextBox5_KeyPress);
    connect(&RichTextBox5, &RichTextBox::keyUp, this, [this](RichTextBox::KeyEvent&) { RichTextBox5_MouseUp(); });
    connect(&RichTextBox5, &RichTextBox::mouseUp, this, [this](const RichTextBox::MouseEvent&) {
        RichTextBox5_MouseUp();
    });
    setpanelprotect(true);
}

void MainWindow::setpanelprotect(bool on)
{
    editorpanel.RICHTEXTBOX5protect = on;
    // The box itself refuses the user's edits while the panel is protected, drops and input methods included.
    RichTextBox5.setLocked(on);
}

void MainWindow::Combo4_Click()
{
    const QString mode = Combo4->currentText();
    if (mode == editMode) {
        if (phrasepanel.RICHTEXTBOX5load) {
            // No phrases to edit yet: the panel stays read-only and the selector returns to display.
            setpanelprotect(true);
            Timer11.start();
            RichTextBox1.setFocus();
            return;
        }
        setpanelprotect(false);
        RichTextBox5.setVisible(true);
        RichTextBox5.setFocus();
    }
    if (mode == displayMode) {
        setpanelprotect(true);
        RichTextBox1.setFocus();
    }
    if (mode == saveMode) {
        if (!phrasepanel.RICHTEXTBOX5load && !editorpanel.RICHTEXTBOX5protect && savephrasestosystemfile())
            setpanelprotect(true);
        Timer11.start();
        RichTextBox1.setFocus();
    }
}

void MainWindow::Timer11_Timer()
{
    Timer11.stop();
    Combo4->setEditText(displayMode);
}

void MainWindow::Timer8_Timer()
{
    editingCore.finishsoilpick(phrasepanel);
}

bool MainWindow::savephrasestosystemfile()
{
    QString why;
    if (entry::writephrasetext(entry::systemphrasefile(), RichTextBox5.text(), &why)) {
        entry::keepphrases(RichTextBox5, phrasepanel);
        return true;
    }
    // The old file is whole; the panel keeps its edits and stays editable.
    dialogs::message(why, dialogs::Buttons::Ok, QStringLiteral("保存出错"));
    return false;
}

bool MainWindow::savephraseeditsfirst()
{
    if (!entry::phrasesedited(RichTextBox5, phrasepanel))
        return true;
    const dialogs::Answer answer = dialogs::message(QStringLiteral("辅助输入数据已改变，是否保存？"),
                                                    dialogs::Buttons::YesNoCancel, QStringLiteral("退出工程提示"));
    if (answer == dialogs::Answer::No) {
        // Given up: the program may still stay (a later question is cancelled), and must not ask again.
        entry::keepphrases(RichTextBox5, phrasepanel);
        return true;
    }
    // A "Yes" whose save failed (reported) keeps the program with the edits, as a Cancel does.
    if (answer != dialogs::Answer::Yes || !savephrasestosystemfile()) {
        RichTextBox5.setFocus();
        return false;
    }
    setpanelprotect(true);
    Combo4->setEditText(displayMode);
    return true;
}

void SystemDataMenu::mnudataedit_Click()
{
    if (w.phrasepanel.RICHTEXTBOX5load) {
        w.setpanelprotect(true);
        return;
    }
    w.setpanelprotect(false);
    c.surface.sidePanel().setVisible(true);
    c.surface.sidePanel().setFocus();
    w.panelMode.setEditText(editMode);
}

void SystemDataMenu::mnudataprotect_Click()
{
    w.setpanelprotect(true);
    w.panelMode.setEditText(displayMode);
}

void SystemDataMenu::mnudatasave_Click()
{
    if (!w.phrasepanel.RICHTEXTBOX5load && !w.editorpanel.RICHTEXTBOX5protect && w.savephrasestosystemfile()) {
        w.setpanelprotect(true);
        w.panelMode.setEditText(displayMode);
    }
    c.surface.editor().setFocus();
}

void SystemDataMenu::mnudatasaveas_Click()
{
    const std::optional<QString> path =
        dialogs::service().saveFile(QStringLiteral("辅助输入数据另存"), phraseFilter, phraseFolder(), QString());
    if (!path || path->isEmpty()) {
        dialogs::message(QStringLiteral("未指定要保存的文件，\r\n请指定文件名后重新保存。"), dialogs::Buttons::Ok,
                         QStringLiteral("保存出错"));
        return;
    }
    QString why;
    if (entry::writephrasetext(*path, c.surface.sidePanel().text(), &why))
        entry::keepphrases(c.surface.sidePanel(), w.phrasepanel);
    else
        dialogs::message(why, dialogs::Buttons::Ok, QStringLiteral("保存出错"));
}

void SystemDataMenu::mnudatainput_Click()
{
    QAction* reload = c.menuItem(QStringLiteral("mnudatasys"));
    const std::optional<QString> path =
        dialogs::service().openFile(QStringLiteral("辅助输入数据调入"), phraseFilter, phraseFolder());
    if (!path || path->isEmpty()) {
        reload->setEnabled(true);
        return;
    }
    {
        const dialogs::WaitCursor busy;
        const std::optional<QString> text = entry::readphrasetext(*path);
        if (text)
            entry::showphrasetext(c.surface.sidePanel(), w.phrasepanel, *text);
        else
            dialogs::message(QStringLiteral("文件") + *path + QStringLiteral("太长，请用其他文本编辑器打开并修改！"));
    }
    reload->setEnabled(true);
}

void SystemDataMenu::mnudatasys_Click()
{
    const std::optional<QString> text = entry::readphrasetext(entry::systemphrasefile());
    if (!text) {
        dialogs::message(QStringLiteral("辅助输入数据文件丢失，或文件太长！"));
        return;
    }
    c.surface.sidePanel().setEnabled(false);
    c.surface.sidePanel().setText(QString());
    c.surface.sidePanel().setText(*text);
    c.surface.sidePanel().setEnabled(true);
    w.phrasepanel.RICHTEXTBOX5load = false;
    entry::keepphrases(c.surface.sidePanel(), w.phrasepanel);
    entry::showauxinputsection(c.surface, c.core.currentField(), w.phrasepanel);
}

void SystemDataMenu::clearyxm_Click()
{
    entry::clearyxm(c.surface.sidePanel(), w.phrasepanel);
}

void SystemDataMenu::clearms_Click()
{
    entry::clearms(c.surface.sidePanel(), w.phrasepanel);
}

void SystemDataMenu::record_Click()
{
    entry::recordlithologydescription(c.surface, c.core.currentField(), w.phrasepanel);
}

void MainWindow::RichTextBox5_KeyDown(RichTextBox::KeyEvent& e)
{
    if (editorpanel.RICHTEXTBOX5protect)
        e.cancel();
}

void MainWindow::RichTextBox5_KeyPress(RichTextBox::KeyPressEvent& e)
{
    if (editorpanel.RICHTEXTBOX5protect)
        e.cancel();
}

void MainWindow::RichTextBox5_MouseUp()
{
    RichTextBox& panel = RichTextBox5;
    if (panel.selLength() == 0) {
        editorpanel.RICHTEXTBOX5copy = false;
        return;
    }
    // A selection over several lines is cut back to its first line: the clipboard holds one line.
    const int lineEnd = panel.selText().indexOf(u'\r');
    if (lineEnd >= 0)
        panel.setSelLength(lineEnd);
    editorpanel.RICHTEXTBOX5copy = true;
    menuItem(QStringLiteral("mnueditcopy"))->setEnabled(true);
    if (!editorpanel.RICHTEXTBOX5protect) {
        menuItem(QStringLiteral("mnueditcut"))->setEnabled(true);
        menuItem(QStringLiteral("mnueditdelete"))->setEnabled(true);
    }
}
