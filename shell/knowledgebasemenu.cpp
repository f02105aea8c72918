#include "shell/knowledgebasemenu.h"

#include "consult/pellideskwindow.h"
#include "shell/commandregistry.h"
#include "settings/settingsrecord.h"
#include "shell/wordprogram.h"

namespace {

void showknowledgebase(int frame)
{
    consult::Form3::state().mintCurFrame = frame;
    consult::Form3::showWindow(frame);
}

} // namespace

KnowledgeBaseMenu::KnowledgeBaseMenu(const CommandContext& context, CommandRegistry& commands)
    : c(context)
{
    commands.add("kcfaml", [this] { kcfaml_Click(); });
    commands.add("kcfasy", [this] { kcfasy_Click(); });
    for (const char* name : {"kcfaedit", "kcfapreview", "kcfaprint"})
        commands.add(name, [this] { return startwordprogram(c.settings.worddir); });
}

void KnowledgeBaseMenu::kcfaml_Click()
{
    showknowledgebase(1);
}

void KnowledgeBaseMenu::kcfasy_Click()
{
    showknowledgebase(2);
}
