// The Edit menu and the program's own clipboard.

#include "shell/editmenu.h"

#include "shell/commandregistry.h"
#include "core/appstate.h"
#include "core/editorsurface.h"
#include "shell/mainwindow.h"

#include "platform/crlf.h"
#include "platform/richtextedit.h"

#include <QAction>
#include <QListWidget>

EditMenu::EditMenu(const CommandContext& context, Window window, CommandRegistry& commands)
    : c(context), w(window)
{
    commands.add("mnueditcopy", [this] { mnueditcopy_Click(); });
    commands.add("mnueditcut", [this] { mnueditcut_Click(); });
    commands.add("mnueditdelete", [this] { mnueditdelete_Click(); });
    commands.add("mnueditpaste", [this] { mnueditpaste_Click(); });
    commands.add("mnueditlist", [this] { mnueditlist_Click(); });
    commands.add("fhsl", [this] { fhsl_Click(); });
    // Undo and redo are offered and do nothing, as users of the program know them.
    c.menuItem(QStringLiteral("mnueditundo"))->setEnabled(true);
    c.menuItem(QStringLiteral("mnueditredo"))->setEnabled(true);
}

void MainWindow::wireSelectionFlags()
{
    // The selection flags that route the Edit menu's commands; the editor's focus flag is kept by its key rules
    // (shell/editorkeyrules.cpp), which also keep Ctrl+V and the other clipboard keys away from the system clipboard.
    // A left-button release in the editor offers the commands through followEditorSelection, in the order of the
    // release's other steps (shell/editormouse.cpp).
    connect(&RichTextBox5, &RichTextBox::gotFocus, this, [this] { editorpanel.RICHTEXTBOX5gotfocus = true; });
    connect(&RichTextBox5, &RichTextBox::lostFocus, this, [this] {
        editorpanel.RICHTEXTBOX5gotfocus = false;
        editorpanel.RICHTEXTBOX5copy = false;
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

void EditMenu::mnueditcopy_Click()
{
    if (w.editorpanel.richtextbox1gotfocus)
        w.editorpanel.clipboardstr = c.surface.editor().selText();
    if (w.editorpanel.RICHTEXTBOX5copy)
        w.editorpanel.clipboardstr = c.surface.sidePanel().selText();
    c.menuItem(QStringLiteral("mnueditpaste"))->setEnabled(true);
}

// The editor's text is changed here as the user's own edit, so a selection that reaches into a field label is
// refused as typing over it would be: losing a label would leave the part impossible to commit.
void EditMenu::mnueditcut_Click()
{
    if (w.editorpanel.richtextbox1gotfocus) {
        const QString selected = c.surface.editor().selText();
        if (c.surface.editor().selLength() == 0 || c.surface.editor().userRemoveSelection())
            w.editorpanel.clipboardstr = selected;
    }
    // The panel's text is the user's edit too: refused while the panel is protected or over red text.
    if (!w.editorpanel.RICHTEXTBOX5protect && w.editorpanel.RICHTEXTBOX5copy) {
        const QString selected = c.surface.sidePanel().selText();
        if (c.surface.sidePanel().userRemoveSelection())
            w.editorpanel.clipboardstr = selected;
    }
    c.menuItem(QStringLiteral("mnueditpaste"))->setEnabled(true);
    c.menuItem(QStringLiteral("mnueditcopy"))->setEnabled(false);
    c.menuItem(QStringLiteral("mnueditcut"))->setEnabled(false);
}

void EditMenu::mnueditdelete_Click()
{
    if (w.editorpanel.richtextbox1gotfocus && c.surface.editor().selLength() > 0)
        c.surface.editor().userRemoveSelection();
    if (!w.editorpanel.RICHTEXTBOX5protect && w.editorpanel.RICHTEXTBOX5copy)
        c.surface.sidePanel().userRemoveSelection();
    c.menuItem(QStringLiteral("mnueditcopy"))->setEnabled(false);
    c.menuItem(QStringLiteral("mnueditcut"))->setEnabled(false);
}

void EditMenu::mnueditpaste_Click()
{
    const int lineBreak = w.editorpanel.clipboardstr.indexOf(crlf);
    if (lineBreak >= 0)
        w.editorpanel.clipboardstr.truncate(lineBreak);
    if (w.editorpanel.richtextbox1gotfocus) {
        c.surface.editor().setSelFontName(QStringLiteral("宋体"));
        c.surface.editor().userInsert(w.editorpanel.clipboardstr);
    }
    if (!w.editorpanel.RICHTEXTBOX5protect && w.editorpanel.RICHTEXTBOX5gotfocus)
        c.surface.sidePanel().userInsert(w.editorpanel.clipboardstr);
}

void EditMenu::mnueditlist_Click()
{
    // The item has already turned its mark over: the mark is on exactly while the list is hidden.
    w.boreholeList.setVisible(!c.menuItem(QStringLiteral("mnueditlist"))->isChecked());
}

void EditMenu::fhsl_Click()
{
    w.switchsymbolpalette(c.menuItem(QStringLiteral("fhsl"))->isChecked());
}
