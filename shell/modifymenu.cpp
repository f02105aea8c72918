#include "shell/modifymenu.h"

#include "core/partnames.h"
#include "platform/dialogs.h"
#include "shell/commandregistry.h"
#include "shell/mainwindow.h"

#include <QComboBox>
#include <QListWidget>

namespace {

const QString sectionsField = partnames::sections();

} // namespace

ModifyMenu::ModifyMenu(MainWindow& window, CommandRegistry& commands)
    : w(window)
{
    // The layer and borehole-list commands act on a registered borehole (the layer commands tell the user when the
    // caret is not in the depths); the penetration series are fields of a borehole document; the section commands
    // act on the sections.
    const PartKinds borehole{PartKind::Borehole};
    const PartKinds boreholeFields{PartKind::NewBorehole, PartKind::Borehole};
    const PartKinds sections{PartKind::Sections};
    commands.add("mnumodifyinsert", [this] { mnumodifyinsert_Click(); }, borehole);
    commands.add("mnumodifydelete", [this] { mnumodifydelete_Click(); }, borehole);
    commands.add("insertdt", [this] { insertdt_Click(); }, boreholeFields);
    commands.add("deldt", [this] { deldt_Click(); }, boreholeFields);
    commands.add("clearall", [this] { clearall_Click(); }, boreholeFields);
    commands.add("mnueditup", [this] { mnueditup_Click(); }, borehole);
    commands.add("mnueditdown", [this] { mnueditdown_Click(); }, borehole);
    commands.add("muneditdel", [this] { muneditdel_Click(); }, borehole);
    commands.add("mnuinsertpmt", [this] { mnuinsertpmt_Click(); }, sections);
    commands.add("delallpmt", [this] { delallpmt_Click(); }, sections);
}

void ModifyMenu::mnumodifydelete_Click()
{
    w.editingCore.deletesoillayer();
}

void ModifyMenu::mnumodifyinsert_Click()
{
    w.editingCore.insertsoillayer();
}

void ModifyMenu::insertdt_Click()
{
    w.editingCore.insertdptreading();
}

void ModifyMenu::deldt_Click()
{
    w.editingCore.deletedptreading();
}

void ModifyMenu::clearall_Click()
{
    w.editingCore.cleardptcolumn();
}

void ModifyMenu::mnueditup_Click()
{
    w.moveboreholeup(true);
}

void ModifyMenu::mnueditdown_Click()
{
    const std::optional<int> k = w.movableborehole();
    if (!k || *k >= w.parts.count() - 1)
        return;
    w.editingCore.moveborehole(*k, +1);
}

void ModifyMenu::muneditdel_Click()
{
    if (!w.boreholepartshown())
        return;
    const int j = w.List4->currentRow();
    const int doomed = j + PartModel::firstBoreholeIndex;
    if (w.List4->isHidden() || j < 0 || doomed != w.state.combo1listindex) {
        w.RichTextBox1.setFocus();
        return;
    }
    const QString question = QStringLiteral("即将进行钻孔删除操作！！\r\n按确定将删除选中的钻孔，该钻数据将全部删除！\r\n"
                                            "按取消，则取消钻孔删除操作。");
    if (dialogs::message(question, dialogs::Buttons::OkCancel) != dialogs::Answer::Ok)
        return;

    w.editingCore.deleteborehole(doomed);
}

void ModifyMenu::mnuinsertpmt_Click()
{
    w.editingCore.insertsection();
}

void ModifyMenu::delallpmt_Click()
{
    if (w.Combo3->currentText() != sectionsField)
        return;
    if (dialogs::message(QStringLiteral("确实删除全部剖面数据？删除后将无法恢复！"), dialogs::Buttons::OkCancel)
        != dialogs::Answer::Ok)
        return;
    w.editingCore.clearsections();
}
