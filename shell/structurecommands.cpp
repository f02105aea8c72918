// The sections' borehole picker, the entry procedures the Enter key and the field selector run, and the borehole
// moves' guards the Modify menu (shell/modifymenu.cpp) and the entry toolbar share.

#include "shell/mainwindow.h"

#include "core/partnames.h"
#include "entry/entryrepetition.h"
#include "entry/layerstructure.h"
#include "entry/sectionstructure.h"
#include "platform/crlf.h"
#include "platform/dialogs.h"
#include "project/loading.h"
#include "project/sectioncache.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QSignalBlocker>
#include <QListWidget>

void MainWindow::wireStructureCommands()
{
    EntryProcedures& p = entryprocedures;
    p.insertlayer = [this] { editingCore.insertlayer(); };
    p.repeatundisturbedsampleline = [this] { editingCore.runprocedure(entry::repeatundisturbedsampleline); };
    p.repeatdisturbedsampleline = [this] { editingCore.runprocedure(entry::repeatdisturbedsampleline); };
    p.repeatrocksampleline = [this] { editingCore.runprocedure(entry::repeatrocksampleline); };
    p.repeatsptline = [this] { editingCore.runprocedure(entry::repeatsptline); };
    p.repeatdptblowline = [this] { editingCore.runprocedure(entry::repeatdptblowline); };
    p.repeatheavydptline = [this] { editingCore.runprocedure(entry::repeatheavydptline); };
    p.repeatsectionholeline = [this] { editingCore.runprocedure(entry::repeatsectionholeline); };

    connect(list5, &QListWidget::itemClicked, this, [this] { list5_Click(); });
}

bool MainWindow::boreholepartshown() const
{
    return editingCore.openPartKind() == project::PartKind::Borehole;
}

std::optional<int> MainWindow::movableborehole(bool checkPart) const
{
    if (checkPart && !boreholepartshown())
        return std::nullopt;
    // The borehole list's selection names the borehole in the editor; a list out of step with it is not acted on.
    const int k = state.combo1listindex;
    if (k < project::PartModel::firstBoreholeIndex || k >= parts.count()
        || List4->currentRow() != k - project::PartModel::firstBoreholeIndex)
        return std::nullopt;
    return k;
}

void MainWindow::moveboreholeup(bool checkPart)
{
    const std::optional<int> k = movableborehole(checkPart);
    if (!k || *k <= project::PartModel::firstBoreholeIndex)
        return;
    editingCore.moveborehole(*k, -1);
}

void MainWindow::list5_Click()
{
    const QListWidgetItem* item = list5->currentItem();
    if (!item)
        return;
    editingCore.pickboreholeintosection(item->text());
}
