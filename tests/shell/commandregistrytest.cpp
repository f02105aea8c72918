// The menus' commands by their items' names: what a command reports back, and that the names the menu bar and the
// toolbars use are the ones the command objects register.

#include "platform/heapreuse.h"
#include "shell/commandregistry.h"
#include "shell/menutable.h"
#include "shell/toolbartable.h"
#include "testsupport/commandprogram.h"
#include "testsupport/mainwindowaccess.h"

#include <QAction>
#include <QComboBox>
#include <QSet>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace commandregistrytest {

using namespace project;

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

// The resident memory of the test program, in MiB.
double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The heap is set up as the program's is: what a command frees stays for its later steps. A command that built and
// let go of a large document (here 128 MiB in the small blocks a document's tree is made of) must not leave the
// program holding it once it has ended, whichever way it ended.
TEST(CommandRegistry, GivesTheMemoryACommandFreedBackOnceItHasEnded)
{
    heapreuse::keepFreedMemory();
    const auto buildAndFree = [] {
        std::vector<std::unique_ptr<char[]>> blocks(128 * 1024 / 4);
        for (auto& block : blocks) {
            block.reset(new char[4000]);
            std::fill_n(block.get(), 4000, 'x'); // resident, as a typed tree is
        }
    };
    CommandRegistry commands;
    commands.add("built", buildAndFree);
    commands.add("failed", [&] {
        buildAndFree();
        throw std::runtime_error("stopped");
    });
    for (const char* id : {"built", "failed"}) {
        SCOPED_TRACE(id);
        const double before = residentMiB();
        try {
            commands.run(QString::fromLatin1(id));
        } catch (const std::runtime_error&) {
        }
        EXPECT_LT(residentMiB() - before, 32.0);
    }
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

    // An item with a command is offered once the window is built, unless its command does nothing on the overview
    // the window opens with; reloading the system's phrases waits for another phrase file.
    for (const QString& id : commands.ids())
        EXPECT_EQ(program.main().menuItem(id)->isEnabled(),
                  id != QLatin1String("mnudatasys") && commands.actsOn(id, PartKind::Overview))
            << id.toStdString();
}

TEST(CommandRegistry, ACommandBoundToPartsActsOnThoseOnly)
{
    CommandRegistry commands;
    commands.add("anywhere", [] {});
    commands.add("sections", [] {}, {PartKind::Sections});
    commands.add("fields", [] {}, {PartKind::NewBorehole, PartKind::Borehole});
    EXPECT_EQ(commands.partBoundIds().size(), 2);
    for (PartKind kind : {PartKind::Overview, PartKind::Sections, PartKind::NewBorehole, PartKind::Borehole}) {
        SCOPED_TRACE(int(kind));
        EXPECT_TRUE(commands.actsOn(QStringLiteral("anywhere"), kind));
        EXPECT_EQ(commands.actsOn(QStringLiteral("sections"), kind), kind == PartKind::Sections);
        EXPECT_EQ(commands.actsOn(QStringLiteral("fields"), kind),
                  kind == PartKind::NewBorehole || kind == PartKind::Borehole);
    }
}

// Where a command would do nothing at all in the open part, its item and its toolbar button are disabled; they are
// offered again as soon as a part they act on is open. Commands that tell the user why they cannot act stay offered.
TEST(CommandRegistry, TheWindowOffersTheCommandsThatActOnTheOpenPart)
{
    CommandProgram program;
    program.openExample();
    MainWindow& main = program.main();
    const struct {
        const char* part;
        QStringList offered;
        QStringList withheld;
    } cases[] = {
        {"工程概况",
         {"mnuoptionppt", "mnuoptionnewzk", "mnufilesave"},
         {"mnuoptiongk", "mnuoptioncopy", "mnuoptionks", "lsdt", "mnumodifyinsert", "insertdt", "mnueditup",
          "muneditdel", "mnuinsertpmt", "delallpmt"}},
        {"工程地质剖面",
         {"mnuoptiongk", "mnuinsertpmt", "delallpmt", "mnuoptionnewzk"},
         {"mnuoptionppt", "mnuoptioncopy", "mnuoptionhsl", "mnumodifydelete", "clearall", "mnueditdown"}},
        {"输入新孔",
         {"mnuoptiongk", "mnuoptionppt", "mnuoptionks", "rock", "lsdt", "insertdt", "deldt"},
         {"mnuoptioncopy", "mnumodifyinsert", "mnumodifydelete", "mnueditup", "muneditdel", "mnuinsertpmt"}},
        {"ZK2",
         {"mnuoptiongk", "mnuoptionppt", "mnuoptioncopy", "mnuoptionks", "mnumodifyinsert", "mnumodifydelete",
          "mnueditup", "mnueditdown", "muneditdel", "insertdt"},
         {"mnuinsertpmt", "delallpmt"}},
    };
    for (const auto& c : cases) {
        const QString part = QString::fromUtf8(c.part);
        SCOPED_TRACE(c.part);
        int index = -1;
        for (int i = 0; i < inside(main).parts.count(); ++i)
            if (inside(main).parts.partName(i) == part)
                index = i;
        ASSERT_GE(index, 0);
        inside(main).Combo1->setCurrentIndex(index);
        ASSERT_EQ(inside(main).parts.openPartName(), part);
        for (const QString& id : c.offered)
            EXPECT_TRUE(main.menuItem(id)->isEnabled()) << id.toStdString();
        for (const QString& id : c.withheld)
            EXPECT_FALSE(main.menuItem(id)->isEnabled()) << id.toStdString();
        // The buttons of the copy, of moving and deleting a borehole and of the sections follow their items.
        const struct {
            Toolbar toolbar;
            int index;
            const char* item;
        } buttons[] = {{Toolbar::Main, 16, "mnuoptioncopy"}, {Toolbar::Entry, 10, "mnueditup"},
                       {Toolbar::Entry, 12, "muneditdel"},   {Toolbar::Entry, 14, "mnuinsertpmt"},
                       {Toolbar::Main, 14, "mnuoptiongk"},   {Toolbar::Entry, 3, "mnumodifyinsert"}};
        for (const auto& b : buttons)
            EXPECT_EQ(main.toolbarAction(b.toolbar, b.index)->isEnabled(),
                      main.menuItem(QString::fromLatin1(b.item))->isEnabled())
                << b.item;
    }
}

namespace {

// The kinds of part in the order the tables below give them: overview, sections, new-borehole entry, borehole.
const PartKind partKinds[] = {PartKind::Overview, PartKind::Sections, PartKind::NewBorehole, PartKind::Borehole};
const char* const partOfKind[] = {"工程概况", "工程地质剖面", "输入新孔", "ZK2"};

// Opens the part of that name by choosing it in the part selector, as the user does.
void choosePart(MainWindow& main, const QString& part)
{
    for (int i = 0; i < inside(main).parts.count(); ++i)
        if (inside(main).parts.partName(i) == part) {
            inside(main).Combo1->setCurrentIndex(i);
            return;
        }
    ADD_FAILURE() << "no part " << part.toStdString();
}

// Every command bound to parts, with the kinds it acts on ('x'), in the order of partKinds.
const struct {
    const char* id;
    const char* acts;
} commandsByPart[] = {
    {"mnuoptiongk", ".xxx"},     {"mnuoptionppt", "x.xx"},    {"mnuoptioncopy", "...x"},
    {"mnuoptionzkgk", "..xx"},   {"mnuoptionks", "..xx"},     {"mnuoptionyxms", "..xx"},
    {"mnuoptionztmd", "..xx"},   {"mnuoptionhsl", "..xx"},    {"mnuoptionczl", "..xx"},
    {"mnuoptionmzl", "..xx"},    {"mnuoptionfch", "..xx"},    {"mnuoptioncyfh", "..xx"},
    {"mnuoptionyzy", "..xx"},    {"mnuoptionldy", "..xx"},    {"rock", "..xx"},
    {"mnuoptionbg", "..xx"},     {"mnuoptionze", "..xx"},     {"lsdt", "..xx"},
    {"mnumodifyinsert", "...x"}, {"mnumodifydelete", "...x"}, {"insertdt", "..xx"},
    {"deldt", "..xx"},           {"clearall", "..xx"},        {"mnueditup", "...x"},
    {"mnueditdown", "...x"},     {"muneditdel", "...x"},      {"mnuinsertpmt", ".x.."},
    {"delallpmt", ".x.."},
};

// What a command could change of the project and of what the window shows of it.
struct Snapshot {
    QString editor;
    int caret = 0;
    int openPart = 0;
    bool modified = false;
    QStringList parts;
    QString field;
    QString title;

    static Snapshot of(MainWindow& main)
    {
        Snapshot s;
        const MainWindowContext& w = inside(main);
        s.editor = w.RichTextBox1.text();
        s.caret = w.RichTextBox1.selStart();
        s.openPart = w.editingCore.openPart();
        s.modified = w.editingCore.modified();
        for (int i = 0; i < w.parts.count(); ++i)
            s.parts << w.parts.itemText(i);
        s.field = w.Combo3->currentText();
        s.title = main.windowTitle();
        return s;
    }
    bool operator==(const Snapshot&) const = default;
};

} // namespace

// The whole table of the commands bound to parts: each item is offered exactly while a part it acts on is open, as
// the editing core's open part says, whatever was open before.
TEST(CommandRegistry, EachPartBoundCommandIsOfferedExactlyWhereItActs)
{
    CommandProgram program;
    program.openExample();
    MainWindow& main = program.main();
    const CommandRegistry& commands = MainWindowTestAccess::commands(main);

    QStringList tabled;
    for (const auto& c : commandsByPart)
        tabled << QString::fromLatin1(c.id);
    QStringList bound = commands.partBoundIds();
    bound.sort();
    tabled.sort();
    EXPECT_EQ(bound, tabled) << "a command bound to parts is missing from the table, or one is no longer bound";

    // From each part to each other, so that no item keeps the state of the part before.
    for (int from = 0; from < 4; ++from) {
        for (int to = 0; to < 4; ++to) {
            SCOPED_TRACE(std::string(partOfKind[from]) + " > " + partOfKind[to]);
            choosePart(main, QString::fromUtf8(partOfKind[from]));
            choosePart(main, QString::fromUtf8(partOfKind[to]));
            ASSERT_EQ(inside(main).editingCore.openPartKind(), partKinds[to]);
            for (const auto& c : commandsByPart) {
                const bool acts = c.acts[to] == 'x';
                EXPECT_EQ(commands.actsOn(QString::fromLatin1(c.id), partKinds[to]), acts) << c.id;
                EXPECT_EQ(main.menuItem(QString::fromLatin1(c.id))->isEnabled(), acts) << c.id;
            }
        }
    }
}

// A command run where it does not apply, as a shortcut or a script may still run it, changes nothing: neither the
// project nor what the window shows of it. Its own check asks the editing core, not what a selector shows.
TEST(CommandRegistry, ACommandRunWhereItDoesNotApplyChangesNothing)
{
    CommandProgram program;
    program.openExample();
    MainWindow& main = program.main();
    for (int kind = 0; kind < 4; ++kind) {
        for (const auto& c : commandsByPart) {
            if (c.acts[kind] == 'x')
                continue;
            SCOPED_TRACE(std::string(c.id) + " in " + partOfKind[kind]);
            choosePart(main, QString::fromUtf8(partOfKind[kind]));
            ASSERT_EQ(inside(main).editingCore.openPartKind(), partKinds[kind]);
            const Snapshot before = Snapshot::of(main);
            program.dialogs.clear();
            main.runCommand(QString::fromLatin1(c.id));
            EXPECT_TRUE(Snapshot::of(main) == before);
            EXPECT_TRUE(program.dialogs.messages().isEmpty()) << program.dialogs.messages().join(u'\n').toStdString();
        }
    }
}

} // namespace commandregistrytest
