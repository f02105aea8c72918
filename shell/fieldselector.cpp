// The field selector `Combo3` shows the field the user works in, which the editing core keeps: every new field the
// core shows brings the prompt, the sections' borehole picker and the phrase panel into step. A pick from its list
// makes the picked field the core's and is the field jump, which moves the caret to the field.

#include "shell/mainwindow.h"
#include "shell/inputmenu.h"

#include "core/editorsurface.h"
#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "entry/phrasepanel.h"
#include "platform/commandlog.h"
#include "platform/dialogs.h"
#include "project/editingcore.h"
#include "project/partmodel.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <exception>

namespace {

const QString promptPrefix = QStringLiteral("        请输入");

} // namespace

void MainWindow::setupFieldSelector()
{
    // The selector shows the editing core's field; the user only picks from its list. Nothing can be typed, pasted
    // or dropped into it.
    if (QLineEdit* edit = Combo3->lineEdit())
        edit->setReadOnly(true);
    // A pick (from the list, or the arrow keys and the wheel on the closed selector) puts the item's text into the
    // selector; the core takes it as the current field and the field jump follows.
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
}

// Opens part `index` for a part item of the Input-option menu unless it is open already, by choosing it in the part
// selector: the switch makes the part's name the field while the part selector already shows the part, so the
// sections' borehole picker comes up with it. A refused switch leaves the open part as it was, and the field goes
// back to what it was there: a borehole left in the overview's field would take no field item any more.
void InputMenu::openpart(int index)
{
    if (c.core.openPart() == index)
        return;
    const QString field = c.core.currentField();
    w.choosepart(index);
    if (c.core.openPart() != index)
        c.core.showfield(field);
}

void InputMenu::mnuoptiongk_Click()
{
    openpart(project::PartModel::overviewIndex);
}

void InputMenu::mnuoptionppt_Click()
{
    openpart(project::PartModel::sectionsIndex);
}

void MainWindow::fieldshown(const QString& field)
{
    Combo3->setEditText(field);
    Text1->setPlainText(promptPrefix + field);

    const QString part = parts.itemText(state.selectedpart);
    list5->setVisible(partnames::isSections(part) && field == partnames::sections());

    // The phrase panel is filled at the first field change after the window's load; until it has been filled it
    // keeps the welcome text and has no sections to show.
    if (!phrasepanel.RICHTEXTBOX5load || fillsidepanel())
        commandlog::runStep("Showing the field's phrases", entryprocedures.showauxinputsection);

    RichTextBox1.setFocus();
}

bool MainWindow::fillsidepanel()
{
    // Without a phrase file there is nothing to fill the panel with; the welcome text stays and no message is
    // shown at every field change.
    if (!QFileInfo(entry::systemphrasefile()).isFile())
        return false;
    if (!entry::loadsystemphrases(editorSurface->sidePanel(), phrasepanel)) {
        // Reported once: the panel keeps its text until the phrase file is loaded again from its own commands.
        phrasepanel.RICHTEXTBOX5load = false;
        dialogs::message(QStringLiteral("辅助输入数据文件丢失，或文件太长！"));
        return false;
    }
    return true;
}

void MainWindow::Combo3_Click()
{
    editingCore.choosefield(Combo3->currentText());
    combo3click();
}
