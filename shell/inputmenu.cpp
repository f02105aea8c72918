#include "shell/inputmenu.h"

#include "shell/commandregistry.h"

#include "project/editingcore.h"

#include <utility>

InputMenu::InputMenu(const CommandContext& context, Window window, CommandRegistry& commands)
    : c(context), w(std::move(window))
{
    // The overview and the sections are not opened again while open; the field items and the copy have no field
    // or borehole to act on in the overview and the sections.
    const PartKinds besideOverview{project::PartKind::Sections, project::PartKind::NewBorehole,
                                   project::PartKind::Borehole};
    const PartKinds besideSections{project::PartKind::Overview, project::PartKind::NewBorehole,
                                   project::PartKind::Borehole};
    const PartKinds boreholeFields{project::PartKind::NewBorehole, project::PartKind::Borehole};
    commands.add("mnuoptionnewzk", [this] { mnuoptionnewzk_Click(); });
    commands.add("mnuoptiongk", [this] { mnuoptiongk_Click(); }, besideOverview);
    commands.add("mnuoptionppt", [this] { mnuoptionppt_Click(); }, besideSections);
    commands.add("mnuoptioncopy", [this] { mnuoptioncopy_Click(); }, {project::PartKind::Borehole});
    commands.add("mnuoptionzkgk", [this] { mnuoptionzkgk_Click(); }, boreholeFields);
    commands.add("mnuoptionks", [this] { mnuoptionks_Click(); }, boreholeFields);
    commands.add("mnuoptionyxms", [this] { mnuoptionyxms_Click(); }, boreholeFields);
    commands.add("mnuoptionfch", [this] { mnuoptionfch_Click(); }, boreholeFields);
    commands.add("mnuoptioncyfh", [this] { mnuoptioncyfh_Click(); }, boreholeFields);
    commands.add("mnuoptionztmd", [this] { mnuoptionztmd_Click(); }, boreholeFields);
    commands.add("mnuoptionhsl", [this] { mnuoptionhsl_Click(); }, boreholeFields);
    commands.add("mnuoptionczl", [this] { mnuoptionczl_Click(); }, boreholeFields);
    commands.add("mnuoptionmzl", [this] { mnuoptionmzl_Click(); }, boreholeFields);
    commands.add("mnuoptionyzy", [this] { mnuoptionyzy_Click(); }, boreholeFields);
    commands.add("mnuoptionldy", [this] { mnuoptionldy_Click(); }, boreholeFields);
    commands.add("rock", [this] { rock_Click(); }, boreholeFields);
    commands.add("mnuoptionbg", [this] { mnuoptionbg_Click(); }, boreholeFields);
    commands.add("mnuoptionze", [this] { mnuoptionze_Click(); }, boreholeFields);
    commands.add("lsdt", [this] { lsdt_Click(); }, boreholeFields);
}

bool InputMenu::boreholefieldsopen() const
{
    const project::PartKind kind = c.core.openPartKind();
    return kind == project::PartKind::NewBorehole || kind == project::PartKind::Borehole;
}
