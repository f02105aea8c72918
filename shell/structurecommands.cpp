// The Modify menu's structure commands and the sections' borehole picker, and the entry procedures the Enter key
// and the field selector run. The editing itself is borehole entry's (entry/); here the menu items are wired and
// the part list is reordered or shortened.

#include "shell/mainwindow.h"

#include "core/partnames.h"
#include "entry/dptseries.h"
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

namespace {

const QString overviewField = partnames::overview();
const QString sectionsField = partnames::sections();

} // namespace

void MainWindow::wireStructureCommands()
{
    EntryProcedures& p = entryprocedures;
    Workspace& w = workspace;
    p.renumberdptdepths = [&w] { ::renumberdptdepths(w); };
    p.rememberdptparameters = [&w] { ::rememberdptparameters(w); };
    p.insertlayer = [&w] { ::insertlayer(w); };
    p.repeatundisturbedsampleline = [&w] { ::repeatundisturbedsampleline(w); };
    p.repeatdisturbedsampleline = [&w] { ::repeatdisturbedsampleline(w); };
    p.repeatrocksampleline = [&w] { ::repeatrocksampleline(w); };
    p.repeatsptline = [&w] { ::repeatsptline(w); };
    p.repeatdptblowline = [&w] { ::repeatdptblowline(w); };
    p.repeatheavydptline = [&w] { ::repeatheavydptline(w); };
    p.repeatsectionholeline = [&w] { ::repeatsectionholeline(w); };

    const struct {
        const char* item;
        void (MainWindow::*handler)();
    } commands[] = {
        {"mnumodifyinsert", &MainWindow::mnumodifyinsert_Click},
        {"mnumodifydelete", &MainWindow::mnumodifydelete_Click},
        {"insertdt", &MainWindow::insertdt_Click},
        {"deldt", &MainWindow::deldt_Click},
        {"clearall", &MainWindow::clearall_Click},
        {"mnueditup", &MainWindow::mnueditup_Click},
        {"mnueditdown", &MainWindow::mnueditdown_Click},
        {"muneditdel", &MainWindow::muneditdel_Click},
        {"mnuinsertpmt", &MainWindow::mnuinsertpmt_Click},
        {"delallpmt", &MainWindow::delallpmt_Click},
    };
    for (const auto& command : commands) {
        QAction* item = menuItem(QString::fromLatin1(command.item));
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, command.handler);
    }
    connect(list5, &QListWidget::itemClicked, this, [this] { list5_Click(); });
}

void MainWindow::mnumodifydelete_Click()
{
    deletesoillayer(workspace);
}

void MainWindow::mnumodifyinsert_Click()
{
    insertsoillayer(workspace);
}

void MainWindow::insertdt_Click()
{
    insertdptreading(workspace);
}

void MainWindow::deldt_Click()
{
    deletedptreading(workspace);
}

void MainWindow::clearall_Click()
{
    cleardptcolumn(workspace);
}

bool MainWindow::boreholepartshown() const
{
    const QString field = Combo3->currentText();
    return Combo1->currentText() != PartModel::newBoreholePartName() && field != overviewField
        && field != sectionsField;
}

std::optional<int> MainWindow::movableborehole(bool checkPart) const
{
    if (checkPart && !boreholepartshown())
        return std::nullopt;
    // The borehole list's selection names the borehole in the editor; a list out of step with it is not acted on.
    const int k = state.combo1listindex;
    if (k < PartModel::firstBoreholeIndex || k >= parts.count()
        || List4->currentRow() != k - PartModel::firstBoreholeIndex)
        return std::nullopt;
    return k;
}

void MainWindow::mnueditup_Click()
{
    moveboreholeup(true);
}

void MainWindow::moveboreholeup(bool checkPart)
{
    const std::optional<int> k = movableborehole(checkPart);
    if (!k || *k <= PartModel::firstBoreholeIndex)
        return;
    // The open part moves with its item; the lists follow the part model and keep it selected.
    state.combo1listindex = *k - 1;
    parts.swapBoreholes(*k, *k - 1);
    // The order is saved with the project: closing must ask.
    state.richtextbox1change = true;
}

void MainWindow::mnueditdown_Click()
{
    const std::optional<int> k = movableborehole();
    if (!k || *k >= parts.count() - 1)
        return;
    state.combo1listindex = *k + 1;
    parts.swapBoreholes(*k, *k + 1);
    state.richtextbox1change = true;
}

void MainWindow::muneditdel_Click()
{
    if (!boreholepartshown())
        return;
    const int j = List4->currentRow();
    const int doomed = j + PartModel::firstBoreholeIndex;
    if (List4->isHidden() || j < 0 || doomed != state.combo1listindex) {
        RichTextBox1.setFocus();
        return;
    }
    const QString question = QStringLiteral("即将进行钻孔删除操作！！\r\n按确定将删除选中的钻孔，该钻数据将全部删除！\r\n"
                                            "按取消，则取消钻孔删除操作。");
    if (dialogs::message(question, dialogs::Buttons::OkCancel) != dialogs::Answer::Ok)
        return;

    const int count = List4->count();
    const int target = j == count - 1 ? (j > 0 ? PartModel::firstBoreholeIndex : PartModel::newBoreholeIndex)
                                      : doomed + 1;
    const QString name = parts.itemText(doomed);
    // The borehole goes, so what was typed in it is not committed: committing it could fail, and nothing of it is
    // to be kept. When the switch does not happen the borehole stays.
    {
        const QSignalBlocker blocker(Combo1);
        Combo1->setCurrentIndex(target);
    }
    if (switchpart(target, false) != SwitchResult::Switched) {
        showOpenPartInSelectors();
        return;
    }
    QFile::remove(SectionCache::filePath(name));
    if (target > doomed)
        state.combo1listindex = target - 1;
    parts.removeBorehole(doomed);
    state.richtextbox1change = true;
}

void MainWindow::mnuinsertpmt_Click()
{
    insertsection(workspace);
}

void MainWindow::delallpmt_Click()
{
    if (Combo3->currentText() != sectionsField)
        return;
    if (dialogs::message(QStringLiteral("确实删除全部剖面数据？删除后将无法恢复！"), dialogs::Buttons::OkCancel)
        != dialogs::Answer::Ok)
        return;
    const QString file = loading::templatePath(parts.templateFileName(PartModel::EditorTemplate::EmptySections));
    QString why;
    if (!RichTextBox1.loadFile(file, &why)) {
        dialogs::message(QStringLiteral("无法读取文件：%1").arg(file));
        RichTextBox1.setFocus();
        return;
    }
    RichTextBox1.setSelStart(RichTextBox1.find(crlf, RichTextBox1.find(crlf) + 2) + 2);
    parts.setItemText(PartModel::sectionsIndex, PartModel::newSectionsCaption());
    RichTextBox1.setFocus();
}

void MainWindow::list5_Click()
{
    const QListWidgetItem* item = list5->currentItem();
    if (!item)
        return;
    pickboreholeintosection(workspace, item->text());
}
