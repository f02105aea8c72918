// A new user's first hour, offscreen with real keys and mouse clicks: the operation guide's worked borehole typed as
// the guide says, a depth put in front of the first one, a coordinate that is no number, a project saved under a
// name without suffix, and the phrase panel following the caret's field.

#include "platform/crlf.h"
#include "platform/installroot.h"
#include "platform/richtextedit.h"
#include "platform/textfile.h"
#include "project/opening.h"
#include "project/projectdocument.h"
#include "shell/mainwindow.h"
#include "testsupport/editorclick.h"
#include "testsupport/editortemplatefiller.h"
#include "testsupport/keyboard.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/shownmainwindow.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>
#include <gtest/gtest.h>

namespace firsthourtest {

using namespace project;

namespace {

class FirstHour : public ::testing::Test {
protected:
    FirstHour() { main = shownMainWindow(); }
    RichTextBox& editor() { return inside(*main).RichTextBox1; }
    RichTextBox& panel() { return inside(*main).RichTextBox5; }
    testdoc::TextLines lines() { return testdoc::TextLines(editor().text()); }
    void openExample(const QString& part)
    {
        const QString path = root.file(QStringLiteral("example-project.txt"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_EQ(inside(*main).editingCore.openproject(path), OpenResult::Opened);
        inside(*main).Combo1->setCurrentIndex(inside(*main).Combo1->findText(part));
        ASSERT_EQ(inside(*main).state.savertfname, part);
    }
    void clickAt(int position) { clickAtPosition(*inside(*main).editorView, editor(), position, 1); }
    void type(const QString& text) { typeInto(inside(*main).editorView, text); }
    void enter()
    {
        QTest::keyClick(inside(*main).editorView, Qt::Key_Return);
        QTest::qWait(50);
    }
    // The section of the phrase panel the panel shows: the head line at its remembered position.
    QString shownSection()
    {
        const QString text = panel().text();
        const int at = inside(*main).phrasepanel.RICHTEXTBOX5selstart;
        if (at <= 0 || at > text.size())
            return {};
        const qsizetype end = text.indexOf(u'\r', at);
        return text.mid(at, end < 0 ? -1 : end - at);
    }
    int lineAt(int position)
    {
        const testdoc::TextLines all = lines();
        int line = 0;
        while (line + 1 < all.starts.size() && all.starts[line + 1] <= position)
            ++line;
        return line;
    }
    // The first line the panel's view shows.
    QString topOfPanel()
    {
        const QTextCursor top = inside(*main).panelView->cursorForPosition(QPoint(2, 2));
        return top.block().text();
    }

    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> main;
};

} // namespace

// The phrase panel shows the section of the field the caret is in, its head at the top of the panel, whenever a
// number can put in one of its phrases; a number works from the start.
TEST_F(FirstHour, ThePhrasePanelShowsTheCaretsFieldAndNumbersWorkFromTheStart)
{
    // At start-up the caret stands in the project name: 1 Enter puts in the first name phrase.
    ASSERT_EQ(editor().selStart(), 11);
    type(QStringLiteral("1"));
    enter();
    EXPECT_EQ(lines().lines[lines().find(QStringLiteral("工程名称：")) + 1].trimmed(),
              QStringLiteral("××住宅小区岩土工程勘察"));

    // The same in a new dynamic penetration project.
    stateOf(*main).richtextbox1change = false;
    dialogs.answer(dialogs::Answer::No);
    main->menuItem(QStringLiteral("mnufiledtgc"))->trigger();
    QTest::qWait(100);
    const int name = lines().find(QStringLiteral("工程名称："));
    clickAt(lines().start(name) + 1);
    type(QStringLiteral("2"));
    enter();
    EXPECT_EQ(lines().lines[name + 1].trimmed(), QStringLiteral("××综合楼岩土工程详细勘察"));

    // The overview: Enter from one value to the next shows the next field's phrases at the top.
    stateOf(*main).richtextbox1change = false;
    openExample(QStringLiteral("工程概况"));
    const int y = lines().find(QStringLiteral("基点Y座标："));
    clickAt(lines().start(y + 1));
    type(QStringLiteral("100"));
    enter();
    const int basis = lines().find(QStringLiteral("基点文字描述："));
    EXPECT_EQ(lineAt(editor().selStart()), basis + 1);
    EXPECT_EQ(shownSection(), QStringLiteral("基点文字描述："));
    EXPECT_EQ(topOfPanel(), QStringLiteral("*****基点文字描述："));
    type(QStringLiteral("1"));
    enter();
    EXPECT_TRUE(lines().lines[basis + 1].startsWith(QStringLiteral("以场地西南角测量控制点为基点。")))
        << lines().lines[basis + 1].toStdString();

    // A soil name picked by its number: the panel goes on to that soil's descriptions, at its top.
    inside(*main).Combo1->setCurrentIndex(inside(*main).Combo1->findText(QStringLiteral("ZK1")));
    const int first = lines().find(QStringLiteral("岩性描述：")) + 2;
    clickAt(lines().start(first));
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("岩性描述"));
    EXPECT_EQ(topOfPanel(), QStringLiteral("*****岩土名称："));
    const QString soils = panel().text();
    type(QStringLiteral("2"));
    enter();
    QTest::qWait(600); // the soil's descriptions follow once Enter is done
    ASSERT_TRUE(lines().lines[first].startsWith(QStringLiteral("杂填土："))) << lines().lines[first].toStdString();
    EXPECT_EQ(shownSection(), QStringLiteral("杂填土："));
    EXPECT_EQ(topOfPanel(), QStringLiteral("*****杂填土："));
    type(QStringLiteral("1"));
    enter();
    EXPECT_TRUE(lines().lines[first].startsWith(
        QStringLiteral("杂填土：杂色，松散，稍湿，由建筑垃圾、碎砖、混凝土块及黏性土组成，硬杂质含量约30%。")))
        << lines().lines[first].toStdString();
    EXPECT_EQ(panel().text(), soils);
}

// A phrase put in by its number takes the number's place whole and leaves the caret after itself, so the next number
// typed goes in after it: in the last overview field (基础型式), where Enter has no next field to go on to, as in
// the others. The phrases stay on the field's one value line, and the saved file holds them all.
TEST_F(FirstHour, APhraseInsertedByNumberLandsWholeInTheLastOverviewFieldToo)
{
    openExample(QStringLiteral("工程概况"));
    const int label = lines().find(QStringLiteral("基础型式："));
    ASSERT_GE(label, 0);
    // Enter in the field before it selects the value, which the number typed then replaces.
    clickAt(lines().start(label - 1));
    enter();
    ASSERT_EQ(lineAt(editor().selStart()), label + 1);
    const QString first = QStringLiteral("建议采用天然地基上的独立基础。");
    const QString second = QStringLiteral("建议采用钻孔灌注桩基础。");
    const struct {
        const char* number;
        QString value; // the field's value after the step
    } steps[] = {
        {"2", second},
        {"1", second + first},
        {"1", second + first + first},
        {"2", second + first + first + second},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.number);
        type(QString::fromLatin1(step.number));
        enter();
        const testdoc::TextLines after = lines();
        // The value on its line; after it only the empty line that ends the text.
        EXPECT_EQ(after.lines.mid(label + 1), (QStringList{step.value, QString()}));
        // The caret after the phrase, where the next number goes.
        EXPECT_EQ(editor().selStart(), after.start(label + 1) + after.length(label + 1));
        EXPECT_EQ(editor().selLength(), 0);
    }

    // Saved, the field holds what the editor shows, and 退出 has nothing left to ask.
    main->runCommand(QStringLiteral("mnufilesave"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    const std::optional<ProjectDocument> saved =
        ProjectDocument::read(root.file(QStringLiteral("example-project.txt")));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->overviewValues().value(26), second + first + first + second);
    main->runCommand(QStringLiteral("mnufileexit"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
}

// The operation guide's worked borehole, typed as the guide says it, commits; a depth put in front of the first one
// with Enter splits the line.
TEST_F(FirstHour, TheGuidesWorkedBoreholeTypedAsTheGuideSaysCommits)
{
    const QString guide = textfile::read(QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/helptxt.txt")).value_or(QString());
    ASSERT_TRUE(guide.contains(QStringLiteral("0.00【回车】 1.20【回车】 4.50【回车】 8.30【回车】，再在空行上按【回车】")));
    ASSERT_TRUE(guide.contains(QStringLiteral("按 Ctrl+H 转到分层号的第一层：1【回车】 2【回车】 3【回车】")));
    const QStringList descriptions = {QStringLiteral("素填土：杂色，含植物根系"),
                                      QStringLiteral("粉质黏土：褐黄色，含铁锰质结核"), QStringLiteral("中砂：灰色，颗粒均匀")};
    const QStringList states = {QStringLiteral("松散"), QStringLiteral("可塑"), QStringLiteral("稍密")};
    const QStringList moistures = {QStringLiteral("稍湿"), QStringLiteral("湿"), QStringLiteral("饱和")};
    const auto typedAsTheGuide = [](const QStringList& values) {
        return values.join(QStringLiteral("【回车】 ")) + QStringLiteral("【回车】");
    };
    ASSERT_TRUE(guide.contains(QStringLiteral("岩性描述（光标已在第一层）：") + typedAsTheGuide(descriptions)));
    ASSERT_TRUE(guide.contains(QStringLiteral("按 F3 转到状态密度的第一层：") + typedAsTheGuide(states)));
    ASSERT_TRUE(guide.contains(QStringLiteral("按 F4 转到含水量的第一层：") + typedAsTheGuide(moistures)));

    main->runCommand(QStringLiteral("mnuoptionnewzk"));
    ASSERT_EQ(editor().selStart(), 11); // the number line
    for (const char* value : {"ZK1", "3250.12", "5125.40", "35.86"}) {
        type(QString::fromUtf8(value));
        enter();
    }
    QTest::keyClick(main.get(), Qt::Key_F1);
    if (inside(*main).Combo3->currentText() != QStringLiteral("分层孔深"))
        main->runCommand(QStringLiteral("mnuoptionks"));
    ASSERT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("分层孔深"));
    for (const char* depth : {"0.00", "1.20", "4.50", "8.30"}) {
        type(QString::fromUtf8(depth));
        enter();
    }
    enter(); // on the empty line
    ASSERT_EQ(inside(*main).state.savertfname, QStringLiteral("ZK1"));
    ASSERT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("岩性描述"));
    for (const QString& description : descriptions) {
        type(description);
        enter();
    }
    // The state and the moisture in their own fields, where the report takes them from.
    const std::pair<Qt::Key, const char*> fields[] = {{Qt::Key_F3, "mnuoptionztmd"}, {Qt::Key_F4, "mnuoptionhsl"}};
    for (const auto& [key, item] : fields) {
        QTest::keyClick(main.get(), key);
        if (inside(*main).Combo3->currentText() != (key == Qt::Key_F3 ? QStringLiteral("状态密度") : QStringLiteral("含水量")))
            main->runCommand(QString::fromLatin1(item));
        ASSERT_EQ(inside(*main).Combo3->currentText(),
                  key == Qt::Key_F3 ? QStringLiteral("状态密度") : QStringLiteral("含水量"));
        for (const QString& value : key == Qt::Key_F3 ? states : moistures) {
            type(value);
            enter();
        }
    }
    QTest::keyClick(main.get(), Qt::Key_H, Qt::ControlModifier);
    if (inside(*main).Combo3->currentText() != QStringLiteral("分层号"))
        main->runCommand(QStringLiteral("mnuoptionfch"));
    ASSERT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("分层号"));
    for (const char* number : {"1", "2", "3"}) {
        type(QString::fromUtf8(number));
        enter();
    }
    const QString path = root.file(QStringLiteral("指南.txt"));
    dialogs.answerFile(path);
    main->runCommand(QStringLiteral("mnufilesaveas"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    const QString saved = textfile::read(path).value_or(QString());
    EXPECT_TRUE(saved.contains(QStringLiteral("---1\r\n0.00\r\n1.20\r\n4.50\r\n8.30\r\n---2\r\n") + descriptions.join(crlf)
                               + QStringLiteral("\r\n---3\r\n1\r\n2\r\n3\r\n---4")))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains(crlf + states.join(crlf) + crlf)) << saved.toStdString();
    EXPECT_TRUE(saved.contains(crlf + moistures.join(crlf) + crlf)) << saved.toStdString();
}

TEST_F(FirstHour, ADepthTypedInFrontOfTheFirstOneAndEnterSplitsTheLine)
{
    main->runCommand(QStringLiteral("mnuoptionnewzk"));
    for (const char* value : {"ZK1", "100", "200", "35.50"}) {
        type(QString::fromUtf8(value));
        enter();
    }
    main->runCommand(QStringLiteral("mnuoptionks"));
    for (const char* depth : {"2.50", "6.00"}) {
        type(QString::fromUtf8(depth));
        enter();
    }
    // The top of the hole forgotten: typed at the start of the first depth line, then Enter.
    const int depths = lines().find(QStringLiteral("分层孔深："));
    clickAt(lines().start(depths + 1));
    ASSERT_EQ(editor().selStart(), lines().start(depths + 1));
    type(QStringLiteral("0.00"));
    enter();
    EXPECT_EQ(lines().lines.mid(depths + 1, 3), (QStringList{"0.00", "2.50", "6.00"}));
    // Enter on the empty line after the depths completes the entry.
    ASSERT_TRUE(lines().lines[depths + 4].isEmpty());
    clickAt(lines().start(depths + 4));
    enter();
    EXPECT_EQ(inside(*main).state.savertfname, QStringLiteral("ZK1"));
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("岩性描述"));
}

// The guide's repair of a borehole typed without its top, 0.00 typed at the start of the first depth and Enter,
// works whether or not the layers were laid out yet; the Enters after it walk on and never delete a depth.
TEST_F(FirstHour, TheGuidesRepairOfAMissingTopWorksBeforeAndAfterTheLayersAreLaidOut)
{
    const QString guide = textfile::read(QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/helptxt.txt")).value_or(QString());
    ASSERT_TRUE(guide.contains(QStringLiteral("分层孔深键入的是 1.20【回车】 4.50【回车】 8.30【回车】：在“1.20”的行首键入 0.00【回车】")));
    const QStringList descriptions{QStringLiteral("素填土：杂色，松散"), QStringLiteral("粉质黏土：褐黄色，可塑"),
                                   QStringLiteral("中砂：灰色，稍密")};
    const QStringList repaired{"0.00", "1.20", "4.50", "8.30"};

    for (const bool laidOut : {false, true}) {
        SCOPED_TRACE(laidOut ? "after the layers were laid out" : "before the layers were laid out");
        stateOf(*main).richtextbox1change = false;
        main->runCommand(QStringLiteral("mnufilenew"));
        main->runCommand(QStringLiteral("mnuoptionnewzk"));
        for (const char* value : {"ZK1", "3250.12", "5125.40", "35.86"}) {
            type(QString::fromUtf8(value));
            enter();
        }
        main->runCommand(QStringLiteral("mnuoptionks"));
        for (const char* depth : {"1.20", "4.50", "8.30"}) {
            type(QString::fromUtf8(depth));
            enter();
        }
        const int depths = lines().find(QStringLiteral("分层孔深："));
        if (laidOut) {
            enter(); // on the empty line: two layers laid out, the descriptions typed for three
            ASSERT_EQ(inside(*main).state.savertfname, QStringLiteral("ZK1"));
            for (const QString& description : descriptions) {
                type(description);
                enter();
            }
        }
        clickAt(lines().start(depths + 1));
        type(QStringLiteral("0.00"));
        enter();
        EXPECT_EQ(lines().lines.mid(depths + 1, 4), repaired);
        // The next depth is selected; Enter after Enter walks on, every depth kept.
        for (int k = 0; k < 3; ++k) {
            enter();
            EXPECT_EQ(lines().lines.mid(depths + 1, 4), repaired) << k;
        }
        if (!laidOut) {
            // The walk ended on the empty line after the depths: this Enter completes the entry.
            enter();
            ASSERT_EQ(inside(*main).state.savertfname, QStringLiteral("ZK1"));
            EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("岩性描述"));
            for (const QString& description : descriptions) {
                type(description);
                enter();
            }
        }
        main->runCommand(QStringLiteral("mnuoptionfch"));
        for (const char* number : {"1", "2", "3"}) {
            type(QString::fromUtf8(number));
            enter();
        }
        const QString path = root.file(laidOut ? QStringLiteral("补输后.txt") : QStringLiteral("补输前.txt"));
        dialogs.clear();
        dialogs.answerFile(path);
        main->runCommand(QStringLiteral("mnufilesaveas"));
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        const QString saved = textfile::read(path).value_or(QString());
        EXPECT_TRUE(saved.contains(QStringLiteral("---1\r\n0.00\r\n1.20\r\n4.50\r\n8.30\r\n---2\r\n")
                                   + descriptions.join(QStringLiteral("\r\n"))
                                   + QStringLiteral("\r\n---3\r\n1\r\n2\r\n3\r\n---4")))
            << saved.toStdString();
        // Every block shows the depths it stands for.
        EXPECT_EQ(testdoc::separatorDepths(editor()), QList<QStringList>(7, repaired));
    }
}

// A coordinate, elevation, date or scale that is no number is refused at the borehole's commit, the
// caret on it; an empty one is allowed.
TEST_F(FirstHour, ANumericHeaderValueThatIsNoNumberIsRefusedAtTheCommit)
{
    openExample(QStringLiteral("ZK1"));
    const struct {
        const char* label;
        const char* typed;
        const char* message; // empty: accepted
    } cases[] = {
        {"孔口X座标：", "abc", "孔口X座标——“abc”不是数字，必须输有效的数字值，请予更改！"},
        {"孔口高程：", "三十五", "孔口高程——“三十五”不是数字，必须输有效的数字值，请予更改！"},
        {"开孔月份：", "三月", "开孔月份——“三月”不是数字，必须输有效的数字值，请予更改！"},
        {"柱状图比例：", "一百", "柱状图比例——“一百”不是数字，必须输有效的数字值，请予更改！"},
        {"水位埋深：", "未见", ""}, // no water met: words are the water depth's own
        {"孔口Y座标：", "", ""},
        {"钻机型号：", "XY-1型", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const int label = lines().find(QString::fromUtf8(c.label));
        clickAt(lines().start(label) + 1);
        const QString before = lines().lines[label + 1];
        if (*c.typed)
            type(QString::fromUtf8(c.typed));
        else
            QTest::keyClick(inside(*main).editorView, Qt::Key_Delete);
        dialogs.clear();
        inside(*main).Combo1->setCurrentIndex(0); // leaving the borehole commits it
        QTest::qWait(300);                 // the refusal places the caret once the switch is over
        if (*c.message) {
            EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(inside(*main).state.savertfname, QStringLiteral("ZK1"));
            EXPECT_EQ(lineAt(editor().selStart()), label + 1);
            // Put back for the next case.
            clickAt(lines().start(label) + 1);
            type(before);
        } else {
            EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
            EXPECT_EQ(inside(*main).state.savertfname, QStringLiteral("工程概况"));
            inside(*main).Combo1->setCurrentIndex(inside(*main).Combo1->findText(QStringLiteral("ZK1")));
        }
    }
}

// A project saved under a name typed without a suffix gets ".txt"; the save dialog proposes the project's name and
// starts in the last project folder, the home folder on a first run.
TEST_F(FirstHour, SavedWithoutSuffixTheProjectGetsTxtAndTheDialogProposesItsName)
{
    ASSERT_EQ(editor().selStart(), 11);
    type(QStringLiteral("测试楼岩土工程勘察"));
    const QString folder = root.file(QStringLiteral("工程"));
    ASSERT_TRUE(QDir().mkpath(folder));
    dialogs.answerFile(folder + QStringLiteral("/测试楼"));
    main->runCommand(QStringLiteral("mnufilesave"));
    ASSERT_FALSE(dialogs.asked().isEmpty());
    const auto& asked = dialogs.asked().first();
    EXPECT_EQ(asked.initialName, QStringLiteral("测试楼岩土工程勘察.txt"));
    EXPECT_EQ(QDir(asked.folder).canonicalPath(), QDir(installroot::userHome()).canonicalPath());
    EXPECT_EQ(asked.filter, QStringLiteral("文本文件(*.txt)"));
    EXPECT_EQ(inside(*main).projectPath, folder + QStringLiteral("/测试楼.txt"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/测试楼.txt")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/测试楼")));

    // The next project starts in that folder.
    stateOf(*main).richtextbox1change = false;
    main->runCommand(QStringLiteral("mnufilenew"));
    dialogs.clear();
    dialogs.answerFile(std::nullopt);
    main->runCommand(QStringLiteral("mnufilesave"));
    ASSERT_FALSE(dialogs.asked().isEmpty());
    EXPECT_EQ(QDir(dialogs.asked().first().folder).canonicalPath(), QDir(folder).canonicalPath());
}

// At start-up the editor has the focus: the first key typed lands in the project name, where the caret stands.
TEST(FirstMinute, TheFirstCharacterTypedAfterStartUpLandsInTheProjectName)
{
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    auto main = std::make_unique<MainWindow>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !inside(*main).Timer1.isActive(); }, 2000));
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    main->activateWindow();
    QTest::qWait(50);
    ASSERT_EQ(QApplication::focusWidget(), inside(*main).editorView);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xyz"));
    const testdoc::TextLines lines(inside(*main).RichTextBox1.text());
    EXPECT_EQ(lines.lines[lines.find(QStringLiteral("工程名称：")) + 1].trimmed(), QStringLiteral("xyz"));
}

// Above the overview's first label nothing can be typed, dropped or pasted: the commit would never keep it.
TEST_F(FirstHour, NothingCanBeTypedAboveTheFirstLabel)
{
    type(QStringLiteral("测试楼"));
    enter();
    QTest::keyClick(inside(*main).editorView, Qt::Key_Home, Qt::ControlModifier);
    const QString before = editor().text();
    QTest::keyClicks(inside(*main).editorView, QStringLiteral("abc"));
    type(QStringLiteral("上面"));
    EXPECT_EQ(editor().text(), before);
    // Below the label typing goes on as before.
    clickAt(lines().start(lines().find(QStringLiteral("委托单位：")) + 1));
    type(QStringLiteral("某公司"));
    EXPECT_TRUE(lines().lines[lines().find(QStringLiteral("委托单位：")) + 1].contains(QStringLiteral("某公司")));
}

// A project name of a hundred Chinese characters: the save dialog proposes a name the file system takes, with room
// beside it for the longest document written under the project's name ("—勘察报告A4《岩土工程勘察规范》(2).docx"),
// and the file is saved under it, and saved over at the next save. A name too long typed in the dialog is refused with the reason in Chinese.
TEST_F(FirstHour, AVeryLongProjectNameIsProposedAsANameThatFitsAndFailuresSpeakChinese)
{
    const QString name(100, u'岩');
    type(name);
    dialogs.answerFile(std::nullopt);
    main->runCommand(QStringLiteral("mnufilesave"));
    ASSERT_FALSE(dialogs.asked().isEmpty());
    const QString proposed = dialogs.asked().first().initialName;
    EXPECT_EQ(proposed, QString(64, u'岩') + QStringLiteral(".txt"));

    dialogs.clear();
    dialogs.answerFile(root.file(proposed));
    main->runCommand(QStringLiteral("mnufilesave"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(root.file(proposed)));

    // Saved again under that name, over the file the first save wrote.
    main->runCommand(QStringLiteral("mnufilesave"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();

    dialogs.clear();
    dialogs.answerFile(root.file(name + QStringLiteral(".txt")));
    main->runCommand(QStringLiteral("mnufilesaveas"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains(QStringLiteral("文件名太长"))) << dialogs.messages().first().toStdString();
    EXPECT_FALSE(dialogs.messages().first().contains(QStringLiteral("too long")));
}

} // namespace firsthourtest
