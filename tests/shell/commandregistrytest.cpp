// The menus' commands by their items' names: what a command reports back, and that the names the menu bar and the
// toolbars use are the ones the command objects register.

#include "shell/commandregistry.h"
#include "shell/menutable.h"
#include "shell/toolbartable.h"
#include "testsupport/commandprogram.h"
#include "testsupport/mainwindowaccess.h"

#include <QAction>
#include <QSet>
#include <gtest/gtest.h>

TEST(CommandRegistry, ReportsWhatEachKindOfCommandLeaves)
{
    CommandRegistry commands;
    int runs = 0;
    commands.add("plain", [&] { ++runs; });
    commands.add("written", [] { return QStringLiteral("/p/table.docx"); });
    commands.add("notwritten", [] { return QString(); });
    commands.add("shown", [] { return true; });
    commands.add("refused", [] { return false; });
    const struct {
        const char* id;
        bool done;
        const char* document;
    } cases[] = {
        {"plain", true, ""},          {"written", true, "/p/table.docx"}, {"notwritten", false, ""},
        {"shown", true, ""},          {"refused", false, ""},             {"unknown", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const CommandOutcome outcome = commands.run(QString::fromLatin1(c.id));
        EXPECT_EQ(outcome.done, c.done);
        EXPECT_EQ(outcome.document, QString::fromLatin1(c.document));
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(commands.ids(), QStringList({"plain", "written", "notwritten", "shown", "refused"}));
}

TEST(CommandRegistry, EveryMenuAndToolbarNameIsOneTheMenusRegister)
{
    CommandProgram program;
    const CommandRegistry& commands = MainWindowTestAccess::commands(program.main());

    QSet<QString> items;
    for (const MenuEntry& entry : mainMenuTable())
        items.insert(QString::fromLatin1(entry.name));
    // A registered name that no item has would be a command nobody can choose.
    for (const QString& id : commands.ids())
        EXPECT_TRUE(items.contains(id)) << id.toStdString();
    EXPECT_EQ(QSet<QString>(commands.ids().begin(), commands.ids().end()).size(), commands.ids().size());

    // Each offered button runs a registered command.
    for (Toolbar which : {Toolbar::Main, Toolbar::Entry}) {
        for (const ToolbarButton& button : toolbarTable(which)) {
            if (button.enabled && button.command) {
                EXPECT_TRUE(commands.contains(QString::fromLatin1(button.command))) << button.command;
            }
        }
    }

    // An item with a command is offered once the window is built; reloading the system's phrases waits for
    // another phrase file.
    for (const QString& id : commands.ids())
        EXPECT_EQ(program.main().menuItem(id)->isEnabled(), id != QLatin1String("mnudatasys")) << id.toStdString();
}
