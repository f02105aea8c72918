#include "shell/modifymenu.h"

#include "core/partnames.h"
#include "entry/dptseries.h"
#include "entry/layerstructure.h"
#include "entry/sectionstructure.h"
#include "platform/crlf.h"
#include "platform/dialogs.h"
#include "project/loading.h"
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
    commands.add("mnumodifyinsert", [this] { mnumodifyinsert_Click(); });
    commands.add("mnumodifydelete", [this] { mnumodifydelete_Click(); });
    commands.add("insertdt", [this] { insertdt_Click(); });
    commands.add("deldt", [this] { deldt_Click(); });
    commands.add("clearall", [this] { clearall_Click(); });
    commands.add("mnueditup", [this] { mnueditup_Click(); });
    commands.add("mnueditdown", [this] { mnueditdown_Click(); });
    commands.add("muneditdel", [this] { muneditdel_Click(); });
    commands.add("mnuinsertpmt", [this] { mnuinsertpmt_Click(); });
    commands.add("delallpmt", [this] { delallpmt_Click(); });
}

void ModifyMenu::mnumodifydelete_Click()
{
    deletesoillayer(w.workspace);
}

void ModifyMenu::mnumodifyinsert_Click()
{
    insertsoillayer(w.workspace);
}

void ModifyMenu::insertdt_Click()
{
    insertdptreading(w.workspace);
}

void ModifyMenu::deldt_Click()
{
    deletedptreading(w.workspace);
}

void ModifyMenu::clearall_Click()
{
    cleardptcolumn(w.workspace);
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

    if (w.editingCore.deleteborehole(doomed) != SwitchResult::Switched)
        w.showOpenPartInSelectors();
}

void ModifyMenu::mnuinsertpmt_Click()
{
    insertsection(w.workspace);
}

void ModifyMenu::delallpmt_Click()
{
    if (w.Combo3->currentText() != sectionsField)
        return;
    if (dialogs::message(QStringLiteral("确实删除全部剖面数据？删除后将无法恢复！"), dialogs::Buttons::OkCancel)
        != dialogs::Answer::Ok)
        return;
    const QString file = loading::templatePath(w.parts.templateFileName(PartModel::EditorTemplate::EmptySections));
    QString why;
    if (!w.RichTextBox1.loadFile(file, &why)) {
        dialogs::message(QStringLiteral("无法读取文件：%1").arg(file));
        w.RichTextBox1.setFocus();
        return;
    }
    w.RichTextBox1.setSelStart(w.RichTextBox1.find(crlf, w.RichTextBox1.find(crlf) + 2) + 2);
    w.parts.setItemText(PartModel::sectionsIndex, PartModel::newSectionsCaption());
    w.RichTextBox1.setFocus();
}
