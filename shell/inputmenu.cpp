#include "shell/inputmenu.h"

#include "shell/commandregistry.h"

InputMenu::InputMenu(MainWindow& window, CommandRegistry& commands)
    : w(window)
{
    commands.add("mnuoptionnewzk", [this] { mnuoptionnewzk_Click(); });
    commands.add("mnuoptiongk", [this] { mnuoptiongk_Click(); });
    commands.add("mnuoptionppt", [this] { mnuoptionppt_Click(); });
    commands.add("mnuoptioncopy", [this] { mnuoptioncopy_Click(); });
    commands.add("mnuoptionzkgk", [this] { mnuoptionzkgk_Click(); });
    commands.add("mnuoptionks", [this] { mnuoptionks_Click(); });
    commands.add("mnuoptionyxms", [this] { mnuoptionyxms_Click(); });
    commands.add("mnuoptionfch", [this] { mnuoptionfch_Click(); });
    commands.add("mnuoptioncyfh", [this] { mnuoptioncyfh_Click(); });
    commands.add("mnuoptionztmd", [this] { mnuoptionztmd_Click(); });
    commands.add("mnuoptionhsl", [this] { mnuoptionhsl_Click(); });
    commands.add("mnuoptionczl", [this] { mnuoptionczl_Click(); });
    commands.add("mnuoptionmzl", [this] { mnuoptionmzl_Click(); });
    commands.add("mnuoptionyzy", [this] { mnuoptionyzy_Click(); });
    commands.add("mnuoptionldy", [this] { mnuoptionldy_Click(); });
    commands.add("rock", [this] { rock_Click(); });
    commands.add("mnuoptionbg", [this] { mnuoptionbg_Click(); });
    commands.add("mnuoptionze", [this] { mnuoptionze_Click(); });
    commands.add("lsdt", [this] { lsdt_Click(); });
}
