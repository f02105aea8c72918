// The Edit menu and the program's own clipboard.

#include "shell/mainwindow.h"

#include "platform/crlf.h"
#include "platform/richtextedit.h"

#include <QAction>
#include <QListWidget>

void MainWindow::wireEditMenu()
{
    const struct {
        const char* item;
        void (MainWindow::*handler)();
    } commands[] = {
        {"mnueditcopy", &MainWindow::mnueditcopy_Click},     {"mnueditcut", &MainWindow::mnueditcut_Click},
        {"mnueditdelete", &MainWindow::mnueditdelete_Click}, {"mnueditpaste", &MainWindow::mnueditpaste_Click},
        {"mnueditlist", &MainWindow::mnueditlist_Click},
    };
    for (const auto& c : commands) {
        QAction* a = menuItem(QString::fromLatin1(c.item));
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, c.handler);
    }
    // Undo and redo are offered and do nothing, as users of the program know them.
    menuItem(QStringLiteral("mnueditundo"))->setEnabled(true);
    menuItem(QStringLiteral("mnueditredo"))->setEnabled(true);

    // The selection flags that route the commands; the editor's focus flag is kept by its key rules
    // (shell/editorkeyrules.cpp), which also keep Ctrl+V and the other clipboard keys away from the system clipboard.
    // A left-button release in the editor offers the commands through followEditorSelection, in the order of the
    // release's other steps (shell/editormouse.cpp).
    connect(&RichTextBox5, &RichTextBox::gotFocus, this, [this] { state.RICHTEXTBOX5gotfocus = true; });
    connect(&RichTextBox5, &RichTextBox::lostFocus, this, [this] {
        state.RICHTEXTBOX5gotfocus = false;
        state.RICHTEXTBOX5copy = false;
    });
    // The panel's key and mouse release offer its selection (shell/phrasepanelcommands.cpp).
}

void MainWindow::followEditorSelection()
{
    QAction* copy = menuItem(QStringLiteral("mnueditcopy"));
    const bool selected = RichTextBox1.selLength() > 0;
    if (!copy->isEnabled() && selected) {
        for (const char* name : {"mnueditcopy", "mnueditcut", "mnueditdelete"})
            menuItem(QString::fromLatin1(name))->setEnabled(true);
    } else if (copy->isEnabled() && !selected) {
        copy->setEnabled(false);
        menuItem(QStringLiteral("mnueditcut"))->setEnabled(false);
    }
}

void MainWindow::mnueditcopy_Click()
{
    if (state.richtextbox1gotfocus)
        state.clipboardstr = RichTextBox1.selText();
    if (state.RICHTEXTBOX5copy)
        state.clipboardstr = RichTextBox5.selText();
    menuItem(QStringLiteral("mnueditpaste"))->setEnabled(true);
}

// The editor's text is changed here as the user's own edit, so a selection that reaches into a field label is
// refused as typing over it would be: losing a label would leave the part impossible to commit.
void MainWindow::mnueditcut_Click()
{
    if (state.richtextbox1gotfocus) {
        const QString selected = RichTextBox1.selText();
        if (RichTextBox1.selLength() == 0 || RichTextBox1.userRemoveSelection())
            state.clipboardstr = selected;
    }
    // The panel's text is the user's edit too: refused while the panel is protected or over red text.
    if (!state.RICHTEXTBOX5protect && state.RICHTEXTBOX5copy) {
        const QString selected = RichTextBox5.selText();
        if (RichTextBox5.userRemoveSelection())
            state.clipboardstr = selected;
    }
    menuItem(QStringLiteral("mnueditpaste"))->setEnabled(true);
    menuItem(QStringLiteral("mnueditcopy"))->setEnabled(false);
    menuItem(QStringLiteral("mnueditcut"))->setEnabled(false);
}

void MainWindow::mnueditdelete_Click()
{
    if (state.richtextbox1gotfocus && RichTextBox1.selLength() > 0)
        RichTextBox1.userRemoveSelection();
    if (!state.RICHTEXTBOX5protect && state.RICHTEXTBOX5copy)
        RichTextBox5.userRemoveSelection();
    menuItem(QStringLiteral("mnueditcopy"))->setEnabled(false);
    menuItem(QStringLiteral("mnueditcut"))->setEnabled(false);
}

void MainWindow::mnueditpaste_Click()
{
    const int lineBreak = state.clipboardstr.indexOf(crlf);
    if (lineBreak >= 0)
        state.clipboardstr.truncate(lineBreak);
    if (state.richtextbox1gotfocus) {
        RichTextBox1.setSelFontName(QStringLiteral("宋体"));
        RichTextBox1.userInsert(state.clipboardstr);
    }
    if (!state.RICHTEXTBOX5protect && state.RICHTEXTBOX5gotfocus)
        RichTextBox5.userInsert(state.clipboardstr);
}

void MainWindow::mnueditlist_Click()
{
    // The item has already turned its mark over: the mark is on exactly while the list is hidden.
    List4->setVisible(!menuItem(QStringLiteral("mnueditlist"))->isChecked());
}
