#include "shell/filemenu.h"

#include "shell/commandregistry.h"

#include <utility>

FileMenu::FileMenu(const CommandContext& context, Window window, CommandRegistry& commands)
    : c(context), w(std::move(window))
{
    commands.add("mnufilenew", [this] { mnufilenew_Click(); });
    commands.add("mnufiledtgc", [this] { mnufiledtgc_Click(); });
    commands.add("mnufileopen", [this] { mnufileopen_Click(); });
    commands.add("mnufilesave", [this] { mnufilesave_Click(); });
    commands.add("mnufilesaveas", [this] { mnufilesaveas_Click(); });
    commands.add("gcmerge", [this] { gcmerge_Click(); });
    commands.add("munfilepreview", [this] { munfilepreview_Click(); });
    commands.add("nmufileprint", [this] { nmufileprint_Click(); });
    commands.add("mnufilepz", [this] { mnufilepz_Click(); });
    commands.add("mnufileexit", [this] { mnufileexit_Click(); });
}
