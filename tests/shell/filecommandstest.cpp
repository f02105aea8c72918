// The File menu's project commands on the main window: open, save, the recent projects, the save question and the
// merge window.

#include "platform/installroot.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "shell/mergedialog.h"
#include "project/recentprojects.h"
#include "testsupport/mainwindowaccess.h"
#include "testsupport/fulldisk.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace filecommandstest {

using namespace project;

namespace {

using Kind = dialogs::ScriptedDialogs::Kind;

// Fresh temporary root, scripted dialogs, a folder for project copies, and a main window. The
// members are destroyed in reverse order, so the window goes first.
struct Program {
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    QTemporaryDir projects;
    std::unique_ptr<MainWindow> window;

    // Any recent-project lines are written as a CRLF-joined file with a final CRLF before the
    // window exists, so the window reads them when it starts.
    explicit Program(const QStringList& recentLines = {})
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        if (!recentLines.isEmpty()) {
            EXPECT_TRUE(textfile::write(recentprojects::listFilePath(), recentLines.join(QStringLiteral("\r\n"))
                                                                            + QStringLiteral("\r\n")));
        }
        window = std::make_unique<MainWindow>();
    }
    MainWindow& main() { return *window; }

    // Copies an example into the projects folder, under another name if one is given, and returns
    // its path. The copy fails if the target already exists.
    QString example(const QString& name, const QString& as = {})
    {
        const QString target = projects.filePath(as.isEmpty() ? name : as);
        EXPECT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/") + name, target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    // The File menu's actions, in menu order.
    QList<QAction*> fileMenuActions() { return main().menuItem(QStringLiteral("mnufile"))->menu()->actions(); }

    // Counts the dialog requests of one kind; each match adds the bool as 0 or 1.
    int asked(Kind kind) const
    {
        int n = 0;
        for (const auto& a : dialogs.asked())
            n += a.kind == kind;
        return n;
    }
};

} // namespace

TEST(RecentProjectMenu, ItemsFollowTheirSeparatorAtTheEndOfTheFileMenu)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("A&B.txt"));
    const QString c = dir.filePath(QStringLiteral("C.txt"));
    ASSERT_TRUE(textfile::write(a, QStringLiteral("x")));
    ASSERT_TRUE(textfile::write(c, QStringLiteral("x")));
    // The list holds an existing file, a missing one, another existing one, and an empty final
    // line.
    Program program({QStringLiteral("1、") + a, QStringLiteral("2、") + dir.filePath(QStringLiteral("gone.txt")),
                     QStringLiteral("3、") + c, QString()});
    MainWindow& main = program.main();
    // The missing entry and the empty line are dropped. The kept entries keep their original
    // numbers, 1 and 3, with no renumbering.
    EXPECT_EQ(inside(main).recentfiles, QStringList({QStringLiteral("1、") + a, QStringLiteral("3、") + c}));

    const QList<QAction*> actions = program.fileMenuActions();
    ASSERT_GE(actions.size(), 3);
    // From the end, the menu reads: exit item, separator, and one item for each kept project.
    const QAction* separator = actions[actions.size() - 3];
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_TRUE(separator->isVisible());
    EXPECT_EQ(actions[actions.size() - 4]->objectName(), QStringLiteral("mnufileexit"));
    // The ampersand in the path is doubled in the item's text so the menu does not take it as a
    // shortcut marker.
    EXPECT_EQ(actions[actions.size() - 2]->text(), QStringLiteral("1、") + dir.filePath(QStringLiteral("A&&B.txt")));
    EXPECT_EQ(actions.last()->text(), QStringLiteral("3、") + c);
    EXPECT_EQ(inside(main).runfilename.size(), 2);
}

TEST(RecentProjectMenu, WithoutAListNothingIsShown)
{
    Program program;
    // With no list file, the list is a single empty string, and every recent item and the last
    // menu action are hidden.
    EXPECT_EQ(inside(program.main()).recentfiles, QStringList{QString()});
    for (QAction* item : inside(program.main()).runfilename)
        EXPECT_FALSE(item->isVisible());
    EXPECT_FALSE(program.fileMenuActions().last()->isVisible());
}

// 文件 > 保存工程 when the project's file could not be kept as it was: a disk that ran full at the save (and is freed
// afterwards), or another program that emptied the file while it was open. The save never reports a success it
// did not have, and the file ends with the open project whole, every borehole the window lists in it.
TEST(FileCommands, ASaveNeverLosesTheBoreholesTheWindowLists)
{
    for (const bool fullDisk : {true, false}) {
        SCOPED_TRACE(fullDisk ? "full disk" : "file emptied");
        Program program;
        MainWindow& main = program.main();
        const QString path = program.example(QStringLiteral("example-project.txt"));
        const QByteArray original = fileBytes(path);
        program.dialogs.answerFile(path);
        main.menuItem(QStringLiteral("mnufileopen"))->trigger();
        ASSERT_EQ(inside(main).List4->count(), 10);
        // Marks the editor as changed, so the save has something to write.
        stateOf(main).richtextbox1change = true;

        if (fullDisk) {
            {
                // The disk is full only while `full` is in scope and is freed when the block ends.
                FullDisk full;
                ASSERT_TRUE(full.active());
                main.menuItem(QStringLiteral("mnufilesave"))->trigger();
            }
            ASSERT_FALSE(program.dialogs.messages().isEmpty());
            EXPECT_TRUE(program.dialogs.messages().last().startsWith(QStringLiteral("工程保存失败！原文件未改变。")))
                << program.dialogs.messages().join(u'\n').toStdString();
            EXPECT_EQ(fileBytes(path), original);
            // The change flag stays set, so the edits still count as unsaved after the failure.
            EXPECT_TRUE(inside(main).state.richtextbox1change);
        } else {
            // Empties the file behind the window's back.
            ASSERT_TRUE(textfile::writeBytes(path, QByteArray()));
        }
        program.dialogs.clear();
        // Only the emptied-file case answers Yes, and it expects one message. The retry after the
        // full disk expects none.
        if (!fullDisk)
            program.dialogs.answer(dialogs::Answer::Yes);
        main.menuItem(QStringLiteral("mnufilesave"))->trigger();
        EXPECT_EQ(program.dialogs.messages().size(), fullDisk ? 0 : 1)
            << program.dialogs.messages().join(u'\n').toStdString();
        // Either way, the file ends up byte for byte the example that was opened.
        EXPECT_EQ(fileBytes(path), original);
        EXPECT_FALSE(inside(main).state.richtextbox1change);
        // The doubled dash in the title follows a completed save; a single dash follows an open.
        EXPECT_EQ(main.windowTitle(), QStringLiteral("MIRT Ramblet——") + path);
    }
}

TEST(FileCommands, OpenSaveAndTheRecentList)
{
    Program program;
    MainWindow& main = program.main();
    const QString path = program.example(QStringLiteral("example-project.txt"));
    ASSERT_TRUE(main.menuItem(QStringLiteral("mnufileopen"))->isEnabled());
    ASSERT_TRUE(main.menuItem(QStringLiteral("mnufilesave"))->isEnabled());
    ASSERT_TRUE(main.menuItem(QStringLiteral("mnufilesaveas"))->isEnabled());

    program.dialogs.answerFile(path);
    main.menuItem(QStringLiteral("mnufileopen"))->trigger();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("MIRT Ramblet—") + path);
    EXPECT_EQ(inside(main).projectPath, path);
    // The example gives 13 parts with ZK1 at index 3, and 10 boreholes in List4.
    EXPECT_EQ(inside(main).Combo1->count(), 13);
    EXPECT_EQ(inside(main).Combo1->itemText(3), QStringLiteral("ZK1"));
    EXPECT_EQ(inside(main).List4->count(), 10);
    EXPECT_FALSE(inside(main).state.richtextbox1change);
    const QString text = inside(main).RichTextBox1.text();
    // After opening, the caret sits at the start of the line after the first line break found from
    // offset 6. For example, a break at offset 20 puts the caret at 22.
    EXPECT_EQ(inside(main).RichTextBox1.selStart(), text.indexOf(QStringLiteral("\r\n"), 6) + 2);

    main.menuItem(QStringLiteral("mnufilesave"))->trigger();
    EXPECT_TRUE(program.dialogs.messages().isEmpty()) << program.dialogs.messages().join(u'\n').toStdString();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("MIRT Ramblet——") + path);
    // The save puts the project into the recent list as entry 1, both in memory and in the list
    // file.
    EXPECT_EQ(inside(main).recentfiles, QStringList{QStringLiteral("1、") + path});
    ASSERT_EQ(inside(main).runfilename.size(), 1);
    EXPECT_EQ(inside(main).runfilename.first()->text(), QStringLiteral("1、") + path);
    EXPECT_TRUE(inside(main).runfilename.first()->isVisible());
    EXPECT_EQ(recentprojects::loadrecentfiles(), inside(main).recentfiles);

    // Save as: the new file becomes the project's and comes first in the list.
    const QString copy = program.projects.filePath(QStringLiteral("copy.txt"));
    program.dialogs.answerFile(copy);
    main.menuItem(QStringLiteral("mnufilesaveas"))->trigger();
    EXPECT_EQ(inside(main).projectPath, copy);
    // Save as puts the copy first and moves the earlier path to entry 2.
    EXPECT_EQ(inside(main).recentfiles, QStringList({QStringLiteral("1、") + copy, QStringLiteral("2、") + path}));

    // The second item reopens the first project; choosing the open one again does nothing.
    inside(main).runfilename[1]->trigger();
    EXPECT_EQ(inside(main).projectPath, path);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("MIRT Ramblet—") + path);
    program.dialogs.clear();
    inside(main).runfilename[1]->trigger();
    // Triggering the item a second time raises no dialog at all.
    EXPECT_TRUE(program.dialogs.asked().isEmpty());
}

TEST(FileCommands, MissingRecentProjectIsReported)
{
    QTemporaryDir dir;
    const QString gone = dir.filePath(QStringLiteral("gone.txt"));
    // The file exists when the window starts, so it is listed; it is deleted afterwards.
    ASSERT_TRUE(textfile::write(gone, QStringLiteral("x")));
    Program program({QStringLiteral("1、") + gone, QString()});
    ASSERT_TRUE(QFile::remove(gone));
    inside(program.main()).runfilename.first()->trigger();
    EXPECT_EQ(program.dialogs.messages(), QStringList{QStringLiteral("工程不存在！")});
    // The entry stays in the menu, and no project is opened.
    EXPECT_EQ(inside(program.main()).runfilename.size(), 1);
    EXPECT_TRUE(inside(program.main()).projectPath.isEmpty());
}

TEST(FileCommands, YesWhoseSaveDidNotCompleteCountsAsCancel)
{
    using A = dialogs::Answer;
    // Each case gives the answer to the save question, whether the save dialog that follows is
    // cancelled, and whether the other project ends up open.
    const struct Case {
        const char* what;
        A answer;
        bool saveDialogCancelled; // the project has no file yet: Yes shows the save dialog
        bool opens;
    } cases[] = {
        {"Cancel", A::Cancel, false, false},
        {"Yes and the save dialog cancelled", A::Yes, true, false},
        {"No", A::No, false, true},
    };
    for (const Case& c : cases) {
        for (const bool fromRecentList : {false, true}) {
            QTemporaryDir dir;
            const QString other = dir.filePath(QStringLiteral("other.txt"));
            ASSERT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-dpt-project.txt"),
                                    other));
            Program program({QStringLiteral("1、") + other, QString()});
            MainWindow& main = program.main();
            // Without this flag, no save question would be asked.
            stateOf(main).richtextbox1change = true;
            const QString caption = main.windowTitle();

            program.dialogs.answer(c.answer);
            if (c.saveDialogCancelled)
                program.dialogs.answerFile(std::nullopt);
            if (fromRecentList) {
                inside(main).runfilename.first()->trigger();
            } else {
                // Only File > Open asks for a file. A recent item names its file, so an OpenFile
                // request is counted only when the project opens from the menu.
                program.dialogs.answerFile(other);
                main.menuItem(QStringLiteral("mnufileopen"))->trigger();
            }

            const QString where = QString::fromUtf8(c.what) + (fromRecentList ? " (recent item)" : " (File > Open)");
            ASSERT_FALSE(program.dialogs.messages().isEmpty()) << where.toStdString();
            EXPECT_EQ(program.dialogs.messages().first(), QStringLiteral("文件已改变,是否保存")) << where.toStdString();
            EXPECT_EQ(program.asked(Kind::OpenFile), c.opens && !fromRecentList ? 1 : 0) << where.toStdString();
            EXPECT_EQ(inside(main).projectPath, c.opens ? other : QString()) << where.toStdString();
            EXPECT_EQ(main.windowTitle(), c.opens ? QStringLiteral("MIRT Ramblet—") + other : caption)
                << where.toStdString();
            // The change flag stays set whenever the other project did not open.
            EXPECT_EQ(inside(main).state.richtextbox1change, !c.opens) << where.toStdString();
        }
    }
}

TEST(FileCommands, ClosingWithAYesWhoseSaveDidNotCompleteKeepsTheWindow)
{
    Program program;
    MainWindow& main = program.main();
    stateOf(main).richtextbox1change = true;
    program.dialogs.answer(dialogs::Answer::Yes);
    program.dialogs.answerFile(std::nullopt);
    // Form_Unload returns false to keep the window. The project has no file, so Yes leads to
    // exactly one save dialog.
    EXPECT_FALSE(MainWindowTestAccess::Form_Unload(main));
    EXPECT_EQ(program.asked(Kind::SaveFile), 1);

    // A save that completes lets it close.
    program.dialogs.answer(dialogs::Answer::Yes);
    program.dialogs.answerFile(program.projects.filePath(QStringLiteral("new.txt")));
    // Once the save dialog gets a path, the save completes, the window may close, and the file
    // exists.
    EXPECT_TRUE(MainWindowTestAccess::Form_Unload(main));
    EXPECT_TRUE(QFile::exists(program.projects.filePath(QStringLiteral("new.txt"))));
}

TEST(FileCommands, OpenedExampleSavedFromTheEditorIsUnchanged)
{
    for (const char* name : {"example-project.txt", "example-dpt-project.txt"}) {
        Program program;
        MainWindow& main = program.main();
        const QString path = program.example(QString::fromUtf8(name));
        QFile original(path);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();
        program.dialogs.answerFile(path);
        main.menuItem(QStringLiteral("mnufileopen"))->trigger();
        // The save commits the overview the editor shows.
        main.menuItem(QStringLiteral("mnufilesave"))->trigger();
        ASSERT_TRUE(program.dialogs.messages().isEmpty()) << program.dialogs.messages().join(u'\n').toStdString();
        // After the save, the overview's entry in parts holds nonzero data.
        EXPECT_NE(inside(main).parts.itemData(0), 0) << name;
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        // Opening and then saving leaves each example unchanged byte for byte.
        EXPECT_EQ(saved.readAll(), before) << name;
    }
}

TEST(FileCommands, MergeWindowIsModelessOneAtATimeAndRefusesTheOpenProject)
{
    Program program;
    MainWindow& main = program.main();
    const QString path = program.example(QStringLiteral("example-project.txt"));
    program.dialogs.answerFile(path);
    main.menuItem(QStringLiteral("mnufileopen"))->trigger();
    ASSERT_EQ(inside(main).projectPath, path);
    const QByteArray before = fileBytes(path);

    QAction* item = main.menuItem(QStringLiteral("gcmerge"));
    ASSERT_TRUE(item->isEnabled());
    // A second trigger brings back the same window instead of creating another.
    item->trigger();
    item->trigger();
    const QList<MergeDialog*> windows = main.findChildren<MergeDialog*>();
    ASSERT_EQ(windows.size(), 1);
    MergeDialog* window = windows.first();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());

    // The open project, spelled through a folder and back.
    const QString spelled = program.projects.filePath(QStringLiteral("sub/../example-project.txt"));
    QDir(program.projects.path()).mkdir(QStringLiteral("sub"));
    // Each answerFile feeds the file dialog that the next Command call shows: first the open
    // project, then the other example.
    program.dialogs.answerFile(spelled);
    window->Command3_Click();
    program.dialogs.answerFile(program.example(QStringLiteral("example-dpt-project.txt")));
    window->Command4_Click();
    program.dialogs.clear();
    window->Command1_Click();
    EXPECT_EQ(program.dialogs.messages(), QStringList{QStringLiteral("工程正在运行，请先关闭该工程！")});
    // The refused merge closes the window and leaves the open project's file untouched.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(fileBytes(path), before);
}

// The title is the caption the editing core announces, whichever road changed it: the core's operations run here
// without the window's commands, and the window's question before a project is given up names that caption.
TEST(WindowTitle, FollowsTheCaptionTheEditingCoreAnnounces)
{
    Program p;
    MainWindow& main = p.main();
    EditingCore& core = inside(main).editingCore;
    const QString path = p.example(QStringLiteral("example-project.txt"));
    const QString other = p.example(QStringLiteral("example-dpt-project.txt"));
    const QString unreadable = p.projects.filePath(QStringLiteral("unreadable.txt"));
    ASSERT_TRUE(textfile::write(unreadable, QStringLiteral("not a project\r\n")));
    // A single dash follows an open, and a doubled dash follows a save.
    const QString opened = QStringLiteral("MIRT Ramblet—");
    const QString saved = QStringLiteral("MIRT Ramblet——");
    const struct {
        const char* what;
        std::function<void()> run;
        QString title;
    } steps[] = {
        {"the start", [] {}, QStringLiteral("MIRT Ramblet—新工程（未命名）")},
        {"open", [&] { core.openproject(path); }, opened + path},
        {"an open refused", [&] { core.openproject(unreadable); }, opened + path},
        {"save", [&] { core.saveproject(); }, saved + path},
        {"a new project", [&] { core.newproject(QString()); }, QStringLiteral("MIRT Ramblet—新工程(未命名)")},
        {"open another", [&] { core.openproject(other); }, opened + other},
        {"a new dynamic penetration project", [&] { core.newproject(QStringLiteral("动探工程")); },
         QStringLiteral("MIRT Ramblet—新工程（未命名）")},
        {"the main toolbar's new project",
         [&] {
             core.openproject(path);
             // Button 1 of the main toolbar starts a new project while a project is open.
             clickToolbarButton(main, Toolbar::Main, 1);
         },
         QStringLiteral("MIRT Ramblet—新工程（未命名）")},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // Clears the scripted dialogs before each step, so answers left over from an earlier step
        // do not carry over.
        p.dialogs.clear();
        s.run();
        EXPECT_EQ(core.caption(), s.title);
        EXPECT_EQ(main.windowTitle(), s.title);
    }

    // The question before the end of a changed project names the caption shown.
    core.openproject(path);
    // Marks the project changed, so exiting asks first. Cancel keeps the window open.
    core.editorchanged();
    p.dialogs.answer(dialogs::Answer::Cancel);
    main.runCommand(QStringLiteral("mnufileexit"));
    ASSERT_EQ(p.dialogs.messages().size(), 1);
    // The question text starts with the title shown.
    EXPECT_EQ(p.dialogs.messages().first(), opened + path + QStringLiteral("文件已改变，是否保存？"));
}

} // namespace filecommandstest
