/*
 * Registers the Modify menu's commands under their menu names, each with the part kinds it is
 * registered for, and turns each into one call on the editing core. Moving and deleting a borehole
 * first check that the borehole list's selection is the borehole open in the editor. Deleting a
 * borehole or all sections asks for confirmation first.
 */
#include "shell/modifymenu.h"

#include "core/editorsurface.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"
#include "project/editingcore.h"
#include "shell/commandregistry.h"

ModifyMenu::ModifyMenu(const CommandContext& context, CommandRegistry& commands)
    : c(context)
{
    // The layer and borehole-list commands act on a registered borehole (the layer commands tell the user when the
    // caret is not in the depths); the penetration series are fields of a borehole document; the section commands
    // act on the sections.
    const PartKinds borehole{project::PartKind::Borehole};
    const PartKinds boreholeFields{project::PartKind::NewBorehole, project::PartKind::Borehole};
    const PartKinds sections{project::PartKind::Sections};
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
    c.core.deletesoillayer();
}

void ModifyMenu::mnumodifyinsert_Click()
{
    c.core.insertsoillayer();
}

void ModifyMenu::insertdt_Click()
{
    c.core.insertdptreading();
}

void ModifyMenu::deldt_Click()
{
    c.core.deletedptreading();
}

void ModifyMenu::clearall_Click()
{
    c.core.cleardptcolumn();
}

std::optional<int> ModifyMenu::listedOpenBorehole() const
{
    // The borehole list's selection names the borehole in the editor; a list out of step with it is not acted on.
    if (c.core.openPartKind() != project::PartKind::Borehole || c.listedBorehole() != c.core.openPart())
        return std::nullopt;
    return c.core.openPart();
}

void ModifyMenu::mnueditup_Click()
{
    const std::optional<int> k = listedOpenBorehole();
    // The first borehole cannot go up, because the part above it lies before firstBoreholeIndex
    // and is not in the borehole list.
    if (!k || *k <= project::PartModel::firstBoreholeIndex)
        return;
    c.core.moveborehole(*k, -1);
}

void ModifyMenu::mnueditdown_Click()
{
    const std::optional<int> k = listedOpenBorehole();
    // The last part cannot go down: with 10 parts, k = 9 stops here.
    if (!k || *k >= c.core.parts().count() - 1)
        return;
    c.core.moveborehole(*k, +1);
}

void ModifyMenu::muneditdel_Click()
{
    if (c.core.openPartKind() != project::PartKind::Borehole)
        return;
    const int doomed = c.listedBorehole();
    // A hidden list, no selection (-1) or a selection other than the open borehole deletes
    // nothing, and focus goes back to the editor.
    if (!c.boreholeListShown() || doomed < 0 || doomed != c.core.openPart()) {
        c.surface.editor().setFocus();
        return;
    }
    const QString question = QStringLiteral("即将进行钻孔删除操作！！\r\n按确定将删除选中的钻孔，该钻数据将全部删除！\r\n"
                                            "按取消，则取消钻孔删除操作。");
    // Any answer other than Ok leaves the borehole in place.
    if (dialogs::message(question, dialogs::Buttons::OkCancel) != dialogs::Answer::Ok)
        return;
    c.core.deleteborehole(doomed);
}

void ModifyMenu::mnuinsertpmt_Click()
{
    c.core.insertsection();
}

void ModifyMenu::delallpmt_Click()
{
    // The part kind is checked before asking, so the question never appears outside the sections
    // part.
    if (c.core.openPartKind() != project::PartKind::Sections)
        return;
    if (dialogs::message(QStringLiteral("确实删除全部剖面数据？删除后将无法恢复！"), dialogs::Buttons::OkCancel)
        != dialogs::Answer::Ok)
        return;
    c.core.clearsections();
}
