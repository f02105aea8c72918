// Field navigation in the main window, offscreen: the Input-option menu's field items and a pick in the field
// selector move the caret to the field's first value line of the open borehole; on the overview and the sections
// nothing moves and the selector goes back to the part's name.

#include "record/boreholedocument.h"
#include "platform/installroot.h"
#include "platform/richtextedit.h"
#include "testsupport/scripteddialogs.h"
#include "project/opening.h"
#include "testsupport/mainwindowaccess.h"
#include "testsupport/editortemplatefiller.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace fieldnavigationtest {

using namespace project;
using namespace record;

namespace {

class FieldNavigation : public ::testing::Test {
protected:
    FieldNavigation()
    {
        // The data root has to be in place before the window is built on the next line, so this
        // check comes first.
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        main = std::make_unique<MainWindow>();
        // The start-up's caret placement is over before the test places the caret.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(*main).Timer1.isActive(); }, 2000));
    }

    // Copies an example project into the temporary root and opens it through the editing core
    // rather than the File menu, so no file dialog is involved. The earlier copy is removed first
    // because QFile::copy does not overwrite an existing file. The write permission lets the
    // opened project be written.
    void open(const QString& example)
    {
        const QString target = root.file(example);
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/") + example, target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_EQ(inside(*main).editingCore.openproject(target), OpenResult::Opened);
    }
    // findText needs an exact match and returns -1 when the part is not listed. The last check
    // shows that the window's own change handling ran and recorded the index.
    void choose(const QString& part)
    {
        const int index = inside(*main).Combo1->findText(part);
        ASSERT_GE(index, 0);
        inside(*main).Combo1->setCurrentIndex(index);
        ASSERT_EQ(inside(*main).state.combo1listindex, index);
    }
    int lineStart(const QString& prefix, int offset) const
    {
        const int line = testdoc::lineOf(inside(*main).RichTextBox1, prefix);
        EXPECT_GE(line, 0) << prefix.toStdString();
        return testdoc::TextLines(inside(*main).RichTextBox1.text()).start(line + offset);
    }
    // Both delayed timers must stop within 2 s. Tests call this after a pick so that the
    // selector's delayed reset has run before they read the selector.
    void waitForTimers()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(*main).Timer7.isActive() && !inside(*main).Timer12.isActive(); }, 2000));
    }

    // Declared before the window, so the window is destroyed first and the root and dialogs
    // outlive it.
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> main;
};

} // namespace

TEST_F(FieldNavigation, EachFieldItemLandsOnTheFieldsFirstValueLine)
{
    open(QStringLiteral("example-project.txt"));
    choose(QStringLiteral("ZK1"));
    // Each case gives the menu item's object name, the name the selector must show, the label text
    // to look for, and how many lines below that label the caret must land.
    const struct {
        const char* item;
        const char16_t* field;
        const char16_t* label;
        int lines; // below the label line
    } cases[] = {
        {"mnuoptionzkgk", u"钻孔概况", u"钻孔编号：", 1},
        {"mnuoptionks", u"分层孔深", u"分层孔深：", 1},
        // Per-layer fields: past the red separator of the first layer.
        {"mnuoptionyxms", u"岩性描述", u"岩性描述：", 2},
        {"mnuoptionfch", u"分层号", u"分层号：", 2},
        {"mnuoptioncyfh", u"成因符号", u"成因符号：", 2},
        {"mnuoptionztmd", u"状态密度", u"状态密度：", 2},
        {"mnuoptionhsl", u"含水量", u"含水量：", 2},
        {"mnuoptionczl", u"容许承载力", u"容许承载力：", 2},
        {"mnuoptionmzl", u"极限摩阻力", u"极限摩阻力：", 2},
        // Lists: the first entry's sample number or blow count.
        {"mnuoptionyzy", u"原状样", u"原状样样品编号及取样深度：", 1},
        {"mnuoptionldy", u"扰动样", u"扰动样样品编号及取样深度：", 1},
        {"rock", u"岩样", u"岩样样品编号及取样深度：", 1},
        {"mnuoptionbg", u"标贯测试", u"标贯击数、测试深度及杆长：", 1},
        {"mnuoptionze", u"重Ⅱ测试", u"重Ⅱ击数、测试深度及杆长：", 1},
    };
    // The cases run in order on the same open borehole.
    for (const auto& c : cases) {
        const QString field = QString::fromUtf16(c.field);
        SCOPED_TRACE(field.toStdString());
        // The caret goes back to 0 before each command, so where it lands comes from this command
        // and not from the previous case.
        inside(*main).RichTextBox1.setSelStart(0);
        main->runCommand(QString::fromLatin1(c.item));
        EXPECT_EQ(inside(*main).Combo3->currentText(), field);
        EXPECT_EQ(inside(*main).RichTextBox1.selStart(), lineStart(QString::fromUtf16(c.label), c.lines));
        // The prompt is eight spaces, then "请输入", then the field's name; only the change handling
        // writes it.
        EXPECT_EQ(inside(*main).Text1->toPlainText(), QStringLiteral("        请输入") + field);
    }
    // The field items stay enabled after the jumps.
    EXPECT_TRUE(main->menuItem(QStringLiteral("mnuoptionhsl"))->isEnabled());
    EXPECT_TRUE(main->menuItem(QStringLiteral("lsdt"))->isEnabled());
}

TEST_F(FieldNavigation, APickOnTheOverviewOrTheSectionsMovesNothingAndTheSelectorGoesBack)
{
    const struct {
        const char16_t* part;
        const char16_t* selectorAfter;
    } cases[] = {
        {u"新建工程概况", u"工程概况"},
        {u"新建工程地质剖面", u"工程地质剖面"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.part).toStdString());
        choose(QString::fromUtf16(c.part));
        // Offset 5 is just a marker position. The check below shows that the pick left it where it
        // was.
        inside(*main).RichTextBox1.setSelStart(5);
        inside(*main).Combo3->setEditText(QStringLiteral("岩样"));
        // Setting the edit text and then calling the click handler directly stands in for a pick
        // from the list.
        MainWindowTestAccess::Combo3_Click(*main);
        EXPECT_EQ(inside(*main).RichTextBox1.selStart(), 5);
        // The pick starts Timer7; once it fires, the selector is put back to the part's name.
        EXPECT_TRUE(inside(*main).Timer7.isActive());
        waitForTimers();
        EXPECT_EQ(inside(*main).Combo3->currentText(), QString::fromUtf16(c.selectorAfter));

        // The menu item does nothing at all while the selector names the part.
        main->runCommand(QStringLiteral("rock"));
        EXPECT_EQ(inside(*main).RichTextBox1.selStart(), 5);
        // The command does not start the reset timer, because the selector already shows the
        // part's name.
        EXPECT_FALSE(inside(*main).Timer7.isActive());
        EXPECT_EQ(inside(*main).Combo3->currentText(), QString::fromUtf16(c.selectorAfter));
    }
}

TEST_F(FieldNavigation, ALabelTypedIntoAValueOrAMissingLabelLeavesTheCaretOnItsValue)
{
    open(QStringLiteral("example-project.txt"));
    choose(QStringLiteral("ZK1"));
    RichTextBox& editor = inside(*main).RichTextBox1;
    // "含水量：" typed into the first description.
    const int description = lineStart(QStringLiteral("岩性描述："), 2);
    editor.setSelStart(description);
    // Puts a copy of the water-content label text inside the description's value.
    editor.setSelText(QStringLiteral("很湿，含水量：高；"));
    main->runCommand(QStringLiteral("mnuoptionhsl"));
    // The caret must end on the value of the real label. Landing after the start of the
    // description line shows that the typed copy was not taken for the field.
    EXPECT_EQ(editor.selStart(), lineStart(QStringLiteral("含水量："), 2));
    EXPECT_GT(editor.selStart(), description);

    // Without a rock-sample label the caret stays where it was.
    const testdoc::TextLines lines(editor.text());
    // lines.find returns -1 once no line with the rock-sample label is left, which ends the loop.
    // Each line found keeps its text, but its first four characters are recoloured black.
    for (int line = 0; (line = lines.find(QStringLiteral("岩样样品编号及取样深度："), line)) >= 0; ++line) {
        editor.select(lines.start(line), 4);
        editor.setSelColor(QColor(0, 0, 0));
    }
    // An arbitrary spot inside the description value, used to check that the caret does not move.
    editor.setSelStart(description + 2);
    main->runCommand(QStringLiteral("rock"));
    EXPECT_EQ(editor.selStart(), description + 2);
    // The selector still shows the field even though there was nowhere to jump.
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("岩样"));
}

TEST_F(FieldNavigation, TheSeriesItemAsksForAnEmptyStartDepthFirst)
{
    // No project is opened, so this is the default new-borehole part.
    choose(QStringLiteral("输入新孔"));
    RichTextBox& editor = inside(*main).RichTextBox1;
    // The start-depth value is the line directly below its label, and at this point it is empty.
    const int startDepth = lineStart(BoreholeDocument::startDepthLabel(), 1);

    main->runCommand(QStringLiteral("lsdt"));
    EXPECT_EQ(editor.selStart(), startDepth);
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("连续动力触探"));

    // Through the field selector: the same line, and the selector shows the series head once the event is over.
    editor.setSelStart(0);
    // Setting the field through the core and then calling the click handler stands in for a pick
    // of the blow-count field.
    inside(*main).editingCore.showfield(QStringLiteral("连续动探阵击击数"));
    MainWindowTestAccess::combo3click(*main);
    EXPECT_EQ(editor.selStart(), startDepth);
    // Timer12 puts the selector back to the series head once the event is over.
    EXPECT_TRUE(inside(*main).Timer12.isActive());
    waitForTimers();
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("连续动力触探"));

    // With a start depth the readings: the first line under the blow-count label.
    editor.setSelStart(startDepth);
    // Once a start depth is filled in, the same item goes on to the blow counts instead.
    editor.setSelText(QStringLiteral("1.5"));
    main->runCommand(QStringLiteral("lsdt"));
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("连续动探阵击击数"));
    EXPECT_EQ(editor.selStart(), lineStart(BoreholeDocument::blowsLabel(), 1));
    // No reset is pending, because the selector already shows the field that was jumped to.
    EXPECT_FALSE(inside(*main).Timer12.isActive());
}

TEST_F(FieldNavigation, TheFieldKeysReachTheMenuFromTheEditor)
{
    open(QStringLiteral("example-project.txt"));
    choose(QStringLiteral("ZK1"));
    // The window has to be shown and active before the key press can reach the editor and trigger
    // the menu shortcut.
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    inside(*main).editorView->setFocus();
    inside(*main).RichTextBox1.setSelStart(0);
    QTest::keyClick(inside(*main).editorView, Qt::Key_F4);
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("含水量"));
    // F4 lands exactly where the water-content menu item does: two lines below its label.
    EXPECT_EQ(inside(*main).RichTextBox1.selStart(), lineStart(QStringLiteral("含水量："), 2));
}

} // namespace fieldnavigationtest
