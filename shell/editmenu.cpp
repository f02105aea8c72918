// The Edit menu and the program's own clipboard.

#include "shell/editmenu.h"

#include "shell/commandregistry.h"
#include "shell/mainwindow.h"
#include "shell/symbolpalette.h"

#include "platform/crlf.h"
#include "platform/richtextedit.h"

#include <QAction>
#include <QListWidget>

EditMenu::EditMenu(MainWindow& window, CommandRegistry& commands)
    : w(window)
{
    commands.add("mnueditcopy", [this] { mnueditcopy_Click(); });
    commands.add("mnueditcut", [this] { mnueditcut_Click(); });
    commands.add("mnueditdelete", [this] { mnueditdelete_Click(); });
    commands.add("mnueditpaste", [this] { mnueditpaste_Click(); });
    commands.add("mnueditlist", [this] { mnueditlist_Click(); });
    commands.add("fhsl", [this] { fhsl_Click(); });
    // Undo and redo are offered and do nothing, as users of the program know them.
    w.menuItem(QStringLiteral("mnueditundo"))->setEnabled(true);
    w.menuItem(QStringLiteral("mnueditredo"))->setEnabled(true);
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
        w.editorpanel.clipboardstr = w.RichTextBox1.selText();
    if (w.editorpanel.RICHTEXTBOX5copy)
        w.editorpanel.clipboardstr = w.RichTextBox5.selText();
    w.menuItem(QStringLiteral("mnueditpaste"))->setEnabled(true);
}

// The editor's text is changed here as the user's own edit, so a selection that reaches into a field label is
// refused as typing over it would be: losing a label would leave the part impossible to commit.
void EditMenu::mnueditcut_Click()
{
    if (w.editorpanel.richtextbox1gotfocus) {
        const QString selected = w.RichTextBox1.selText();
        if (w.RichTextBox1.selLength() == 0 || w.RichTextBox1.userRemoveSelection())
            w.editorpanel.clipboardstr = selected;
    }
    // The panel's text is the user's edit too: refused while the panel is protected or over red text.
    if (!w.editorpanel.RICHTEXTBOX5protect && w.editorpanel.RICHTEXTBOX5copy) {
        const QString selected = w.RichTextBox5.selText();
        if (w.RichTextBox5.userRemoveSelection())
            w.editorpanel.clipboardstr = selected;
    }
    w.menuItem(QStringLiteral("mnueditpaste"))->setEnabled(true);
    w.menuItem(QStringLiteral("mnueditcopy"))->setEnabled(false);
    w.menuItem(QStringLiteral("mnueditcut"))->setEnabled(false);
}

void EditMenu::mnueditdelete_Click()
{
    if (w.editorpanel.richtextbox1gotfocus && w.RichTextBox1.selLength() > 0)
        w.RichTextBox1.userRemoveSelection();
    if (!w.editorpanel.RICHTEXTBOX5protect && w.editorpanel.RICHTEXTBOX5copy)
        w.RichTextBox5.userRemoveSelection();
    w.menuItem(QStringLiteral("mnueditcopy"))->setEnabled(false);
    w.menuItem(QStringLiteral("mnueditcut"))->setEnabled(false);
}

void EditMenu::mnueditpaste_Click()
{
    const int lineBreak = w.editorpanel.clipboardstr.indexOf(crlf);
    if (lineBreak >= 0)
        w.editorpanel.clipboardstr.truncate(lineBreak);
    if (w.editorpanel.richtextbox1gotfocus) {
        w.RichTextBox1.setSelFontName(QStringLiteral("宋体"));
        w.RichTextBox1.userInsert(w.editorpanel.clipboardstr);
    }
    if (!w.editorpanel.RICHTEXTBOX5protect && w.editorpanel.RICHTEXTBOX5gotfocus)
        w.RichTextBox5.userInsert(w.editorpanel.clipboardstr);
}

void EditMenu::mnueditlist_Click()
{
    // The item has already turned its mark over: the mark is on exactly while the list is hidden.
    w.List4->setVisible(!w.menuItem(QStringLiteral("mnueditlist"))->isChecked());
}

void EditMenu::fhsl_Click()
{
    QAction* item = w.menuItem(QStringLiteral("fhsl"));
    if (item->isChecked()) {
        w.showsymbolpalette();
        w.settings.options.optsymbolpalette = 1;
    } else {
        w.Form13->hide();
        w.settings.options.optsymbolpalette = 0;
    }
    w.setpalettebuttonpicture(settings::symbolPaletteButtonImage(w.settings.options));
    w.activateWindow();
}
