/*
 * Drives the main window offscreen through StartedProgram, which starts the program on a temporary
 * root and answers its questions with scripted dialogs. The tests cover what start-up shows and
 * leaves on disk, the menus, closing with and without changes, double-click copying, resizing and
 * the wait cursor. Each test builds its own StartedProgram. It reaches the window's inner members
 * through inside(main) and MainWindowTestAccess, and it reads the questions asked from
 * program.dialogs. The snapshot helper maps every file under a root to its size and time, so two
 * snapshots compare equal only if no file was added, removed, resized or touched.
 */
#include "platform/installroot.h"
#include "project/companionfiles.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "shell/mainwindow.h"
#include "shell/menutable.h"
#include "shell/splashwindow.h"
#include "shell/windowplacement.h"
#include "testsupport/startedprogram.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace mainwindowtest {

namespace {

// Every file below the root with its size and modification time, to tell whether anything was written.
std::map<QString, std::pair<qint64, QDateTime>> snapshot(const QString& root)
{
    std::map<QString, std::pair<qint64, QDateTime>> files;
    // Hidden files are included and subdirectories are followed, so a write to a dot-file or a
    // nested folder also shows up in the comparison.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Keyed by full path, so the same file seen in two snapshots lines up entry by entry; a
        // rewrite that kept both size and timestamp would go unseen.
        files[info.filePath()] = {info.size(), info.lastModified()};
    }
    return files;
}

} // namespace

TEST(StartUp, ShowsTheEmptyOverviewAndWritesNothing)
{
    std::map<QString, std::pair<qint64, QDateTime>> before;
    // The callback is handed the root, and its snapshot is the baseline that the final check
    // expects start-up to leave unchanged.
    StartedProgram program({}, [&](const QString& root) { before = snapshot(root); });
    MainWindow& main = program.main();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("MIRT Ramblet—新工程（未命名）"));
    // Asserted rather than expected, so the item reads below never go past the end of the combo's
    // list.
    ASSERT_EQ(inside(main).Combo1->count(), 3);
    EXPECT_EQ(inside(main).Combo1->itemText(0), QStringLiteral("新建工程概况"));
    EXPECT_EQ(inside(main).Combo1->itemText(1), QStringLiteral("新建工程地质剖面"));
    EXPECT_EQ(inside(main).Combo1->itemText(2), QStringLiteral("输入新孔"));
    EXPECT_EQ(inside(main).Combo1->currentIndex(), 0);
    EXPECT_TRUE(inside(main).RichTextBox1.text().startsWith(QStringLiteral("\r\n工程名称：")));
    // The caret must sit at a fixed offset inside the overview template, after the prefilled text,
    // not at its start.
    EXPECT_EQ(inside(main).RichTextBox1.selStart(), 11);
    // Filling in the template must not count as a user change, or closing the window would ask to
    // save.
    EXPECT_FALSE(inside(main).state.richtextbox1change);
    EXPECT_EQ(inside(main).state.savertfname, QStringLiteral("工程概况"));
    EXPECT_TRUE(inside(main).editorpanel.RICHTEXTBOX5protect);
    EXPECT_TRUE(inside(main).phrasepanel.RICHTEXTBOX5load);
    EXPECT_TRUE(inside(main).RichTextBox5.isLocked());
    EXPECT_TRUE(inside(main).RichTextBox5.text().contains(QStringLiteral("欢 迎 使 用")));
    EXPECT_TRUE(inside(main).RichTextBox5.text().contains(QStringLiteral(" MIRTRamblet")));
    EXPECT_FALSE(inside(main).RichTextBox4.text().isEmpty());
    EXPECT_EQ(inside(main).editingCore.currentField(), QStringLiteral("工程概况"));
    EXPECT_EQ(inside(main).Combo3->currentText(), QStringLiteral("工程概况"));
    EXPECT_TRUE(inside(main).List4->isVisible());
    EXPECT_FALSE(main.menuItem(QStringLiteral("mnueditlist"))->isChecked());
    // Equal maps prove start-up created, removed and modified no file under the root.
    EXPECT_EQ(snapshot(program.root.path()), before);
    EXPECT_TRUE(program.dialogs.asked().isEmpty());
}

TEST(StartUp, MirrorsTheSettingsInTheMenus)
{
    {
        // Without a settings file, the defaults decide which drawing switches start checked.
        StartedProgram program; // no settings file
        MainWindow& main = program.main();
        EXPECT_TRUE(main.menuItem(QStringLiteral("mnuzztyzy"))->isChecked());
        EXPECT_TRUE(main.menuItem(QStringLiteral("pmlx"))->isChecked());
        EXPECT_TRUE(main.menuItem(QStringLiteral("fhsl"))->isChecked());
        EXPECT_FALSE(main.menuItem(QStringLiteral("mnuzztsingle"))->isChecked());
        EXPECT_TRUE(main.menuItem(QStringLiteral("mnuzztsingle"))->isEnabled());
    }
    {
        // A single-hole log sheet style with single-hole output stored off; only 1 shows a mark.
        StartedProgram program(StartedProgram::settingsWith({{1, "/home/user/a.txt"}, {8, "4"}, {25, "0"}, {2, "2"}}));
        MainWindow& main = program.main();
        EXPECT_TRUE(main.menuItem(QStringLiteral("mnuzztsingle"))->isChecked());
        EXPECT_FALSE(main.menuItem(QStringLiteral("mnuzztsingle"))->isEnabled());
        EXPECT_FALSE(main.menuItem(QStringLiteral("mnuzztyzy"))->isChecked());
        EXPECT_EQ(inside(main).settings.options.optlogsinglehole, 1);
    }
}

TEST(MainWindow, MenusCarryTheirShortcutsAndNamesOnce)
{
    StartedProgram program;
    MainWindow& main = program.main();
    // Pairs an item's object name with its expected key sequence; an empty string builds an empty
    // QKeySequence, so those items must have no shortcut at all.
    const struct {
        const char* item;
        const char* shortcut;
    } shortcuts[] = {
        {"mnueditcut", "Ctrl+X"},     {"mnueditcopy", "Ctrl+C"},    {"mnueditpaste", "Ctrl+Y"},
        {"mnueditlist", "Ctrl+L"},    {"mnuoptionnewzk", "F11"},    {"mnuoptiongk", "Ctrl+G"},
        {"mnuoptionppt", "Ctrl+P"},   {"mnuoptioncopy", "F12"},     {"mnuoptionzkgk", "Ctrl+R"},
        {"mnuoptionks", "F1"},        {"mnuoptionyxms", "F2"},      {"mnuoptionfch", "Ctrl+H"},
        {"mnuoptioncyfh", "Ctrl+Z"},  {"mnuoptionztmd", "F3"},      {"mnuoptionhsl", "F4"},
        {"mnuoptionczl", "F5"},       {"mnuoptionmzl", "F6"},       {"mnuoptionyzy", "F7"},
        {"mnuoptionldy", "F8"},       {"mnuoptionbg", "Ctrl+B"},    {"lsdt", "F9"},
        {"mnumodifyinsert", "Ctrl+I"}, {"mnumodifydelete", "Ctrl+D"}, {"rock", ""},
        {"mnuoptionze", ""},
    };
    for (const auto& s : shortcuts) {
        QAction* a = main.menuItem(QString::fromLatin1(s.item));
        // Stops this test before the null action would be dereferenced on the next line.
        ASSERT_NE(a, nullptr) << s.item;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(s.shortcut))) << s.item;
    }
    QSet<QString> names;
    // Walks the static menu table: "-" entries are separators and may repeat, but every other name
    // must appear once and resolve to a live action.
    for (const MenuEntry& e : mainMenuTable()) {
        if (QLatin1String(e.name) == QLatin1String("-"))
            continue;
        EXPECT_FALSE(names.contains(QString::fromLatin1(e.name))) << e.name;
        names.insert(QString::fromLatin1(e.name));
        EXPECT_NE(main.menuItem(QString::fromLatin1(e.name)), nullptr) << e.name;
    }
    // The ampersand marks the mnemonic letter, so it is part of the stored text.
    EXPECT_EQ(main.menuItem(QStringLiteral("mnuoptionks"))->text(), QStringLiteral("分层孔深(&k)"));
    EXPECT_EQ(main.menuItem(QStringLiteral("A4REPORT"))->text(), QStringLiteral("A4格式"));
}

TEST(MainWindow, FileAndReportMenusSeparateTheirGroups)
{
    StartedProgram program;
    const struct {
        const char* menu;
        QStringList captions; // "-" a separator; the File menu's recent projects follow at run time
    } menus[] = {
        {"mnufile",
         {"新建工程(&N)", "新建动探工程", "打开工程(&O)", "-", "保存工程(&S)", "工程另存为", "工程合并…", "-",
          "图件预览(&W)", "打印输出(&P)", "-", "系统配置…", "退出(&X)"}},
        {"mnureport",
         {"土工试验成果调入", "土工试验成果输入", "-", "水质分析成果输入", "标贯成果统计表", "重(Ⅱ)成果统计表",
          "物理力学指标统计表", "承载力经验值统计表", "岩土层统计成果表", "工作量统计表", "-", "勘察报告编辑修改",
          "勘察报告重新生成", "勘察报告打印"}},
    };
    for (const auto& m : menus) {
        SCOPED_TRACE(m.menu);
        QStringList captions;
        // Reads the submenu's actions in display order, which is the order the captions are
        // compared in.
        for (QAction* action : program.main().menuItem(QString::fromLatin1(m.menu))->menu()->actions()) {
            // The runsep marker divides the fixed items from the recent-project list, which varies
            // by run, so reading stops there.
            if (action->objectName() == QLatin1String("runsep"))
                break;
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        EXPECT_EQ(captions, m.captions);
    }
}

// A missing companion workbook's message tells the user which command puts it in place: every command it names as
// "勘察报告 > …" is an item of that menu as the window shows it.
TEST(MainWindow, AMissingWorkbooksMessageNamesCommandsOfTheReportMenu)
{
    StartedProgram program;
    QStringList items;
    for (QAction* action : program.main().menuItem(QStringLiteral("mnureport"))->menu()->actions())
        items << action->text();
    EXPECT_EQ(program.main().menuItem(QStringLiteral("mnureport"))->text(), QStringLiteral("勘察报告(&T)"));
    // Captures the command name between "勘察报告 > " and the closing quote; globalMatch finds every
    // such mention in one note.
    const QRegularExpression named(QStringLiteral("“勘察报告 > ([^”]+)”"));
    for (const QString& suffix : {project::labResultsSuffix(), project::waterAnalysisSuffix()}) {
        SCOPED_TRACE(suffix.toStdString());
        // The path is invented; only the note's wording is checked, not the file.
        const QString note = project::missingcompanionnote(suffix, QStringLiteral("/tmp/p") + suffix);
        int commands = 0;
        for (const QRegularExpressionMatch& match : named.globalMatch(note)) {
            EXPECT_TRUE(items.contains(match.captured(1))) << match.captured(1).toStdString();
            ++commands;
        }
        // A note that names no command would pass the loop trivially, so at least one match is
        // required.
        EXPECT_GE(commands, 1) << note.toStdString();
    }
}

TEST(MainWindow, DrawingSwitchesTurnTheirFlagsOverAndBack)
{
    StartedProgram program;
    MainWindow& main = program.main();
    QAction* item = main.menuItem(QStringLiteral("mnupmtbg"));
    // The switch starts checked with the option at 1; the first trigger clears both, and the
    // second sets both back.
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(inside(main).settings.options.optsectionspt, 0);
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(inside(main).settings.options.optsectionspt, 1);
}

TEST(MainWindow, ClosingAnUnchangedProjectEmptiesOnlyTheSectionCache)
{
    StartedProgram program;
    MainWindow& main = program.main();
    // The section cache folder under the temporary root; the file written there must be gone after
    // closing.
    const QString cache = program.root.file(QStringLiteral("Quorvane/gcrtf/"));
    ASSERT_TRUE(textfile::write(cache + QStringLiteral("ZK1.rtf"), QStringLiteral("{\\rtf1}")));
    // Taken after the cache file is written, so the baseline includes it and the expected map
    // below removes it again.
    const auto others = snapshot(program.root.path());
    EXPECT_TRUE(main.close());
    EXPECT_FALSE(QFileInfo::exists(cache + QStringLiteral("ZK1.rtf")));
    auto after = snapshot(program.root.path());
    // Besides the cache, only the window's place is written: it is kept apart from every other file.
    EXPECT_EQ(after.erase(windowplacement::filePath()), 1u);
    auto expected = others;
    expected.erase(cache + QStringLiteral("ZK1.rtf"));
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(program.dialogs.asked().isEmpty());
}

TEST(MainWindow, ClosingAChangedProjectAsksAndKeepsItUnlessSavedOrDiscarded)
{
    // Each case pairs the user's answer with whether the scripted save succeeds and whether the
    // window should close.
    const struct {
        dialogs::Answer answer;
        bool saveSucceeds;
        bool closes;
    } cases[] = {
        {dialogs::Answer::Cancel, false, false},
        {dialogs::Answer::No, false, true},
        {dialogs::Answer::Yes, true, true},
        // A save that did not complete keeps the window, so the changes are not lost.
        {dialogs::Answer::Yes, false, false},
    };
    for (const auto& c : cases) {
        StartedProgram program;
        MainWindow& main = program.main();
        int saves = 0;
        // Replaces the save with a counter that returns the scripted result, so no project file is
        // written.
        inside(main).saveproject = [&] { ++saves; return c.saveSucceeds; };
        // Typing into the overview sets the change flag, which is what makes closing ask.
        inside(main).RichTextBox1.setSelText(QStringLiteral("X"));
        ASSERT_TRUE(inside(main).state.richtextbox1change);
        program.dialogs.answer(c.answer);
        EXPECT_EQ(main.close(), c.closes);
        // Exactly one question per close, whatever the answer, so a failed save does not ask
        // again.
        ASSERT_EQ(program.dialogs.asked().size(), 1);
        EXPECT_EQ(program.dialogs.asked()[0].text,
                  QStringLiteral("MIRT Ramblet—新工程（未命名）文件已改变，是否保存？"));
        EXPECT_EQ(program.dialogs.asked()[0].title, QStringLiteral("退出工程提示"));
        // Only Yes saves; Cancel and No never call the save.
        EXPECT_EQ(saves, c.answer == dialogs::Answer::Yes ? 1 : 0);
    }
}

TEST(MainWindow, DoubleClickCopiesTheFirstLineOfThePanelSelection)
{
    StartedProgram program;
    MainWindow& main = program.main();
    // Two lines joined by CRLF, all selected, with the panel in copy mode, so the double-click
    // takes its text from this selection.
    inside(main).RichTextBox5.setText(QStringLiteral("粉质黏土\r\n可塑"));
    inside(main).RichTextBox5.select(0, inside(main).RichTextBox5.textLength());
    inside(main).editorpanel.RICHTEXTBOX5copy = true;
    inside(main).RichTextBox1.setSelStart(11);
    MainWindowTestAccess::Form_DblClick(main);
    // Only the first line, four characters, lands at the caret offset 11; the text after the CRLF
    // is left out.
    EXPECT_EQ(inside(main).RichTextBox1.text().mid(11, 4), QStringLiteral("粉质黏土"));
    EXPECT_EQ(inside(main).RichTextBox1.selFontName(), QStringLiteral("宋体"));
}

TEST(MainWindow, ResizingLeavesTheClipboardAlone)
{
    StartedProgram program;
    MainWindow& main = program.main();
    // Seeds the clipboard so any write by the resize handler would replace this text.
    QGuiApplication::clipboard()->setText(QStringLiteral("copied elsewhere"));
    main.resize(900, 700);
    // The window system applies a resize asynchronously, so this waits up to five seconds for the
    // new size.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.size() == QSize(900, 700); }, 5000));
    // Calls the resize handler directly, so the test does not depend on whether the window system
    // delivered a resize event.
    MainWindowTestAccess::Form_Resize(main);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copied elsewhere"));
    // The layout rule has run for the new size.
    const QSize twips = main.outerSizeInTwips();
    // Combo3's left edge follows 38% of the outer width in twips; an outer width of 12000 twips,
    // for example, puts it at 4560.
    EXPECT_EQ(main.placesInTwips()[QStringLiteral("Combo3")].left(), qRound(twips.width() * 0.38));
}

TEST(MainWindow, StartUpEndsWithTheNormalPointer)
{
    {
        StartedProgram program;
        // After a normal start-up, whatever turned the wait cursor on has turned it off.
        EXPECT_FALSE(program.dialogs.waitCursorOn());
    }
    // A splash closed before its start-up work ran gives the pointer back as well.
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    {
        // Constructing the splash turns the wait cursor on, and destroying it before its work runs
        // must turn it off again.
        SplashWindow splash;
        EXPECT_TRUE(dialogs.waitCursorOn());
    }
    EXPECT_FALSE(dialogs.waitCursorOn());
}

} // namespace mainwindowtest
