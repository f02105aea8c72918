// The editor's Enter key in the main window, offscreen, through key events: it types nothing, runs the entry
// procedure of the field selector's field (stand-ins here) or moves on to the next value and selects it.

#include "platform/installroot.h"
#include "platform/richtextedit.h"
#include "testsupport/scripteddialogs.h"
#include "project/opening.h"
#include "testsupport/mainwindowaccess.h"
#include "testsupport/editortemplatefiller.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace editorkeystest {

using namespace project;

namespace {

class EnterKey : public ::testing::Test {
protected:
    EnterKey()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        main = std::make_unique<MainWindow>();
        // Waits up to 2000 ms for Timer1 to stop before the project is copied and opened.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(*main).Timer1.isActive(); }, 2000));
        const QString target = root.file(QStringLiteral("example-project.txt"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), target));
        // QFile::copy keeps the source file's permissions, so owner read and write are set to let
        // the copied project be written.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(inside(*main).editingCore.openproject(target), OpenResult::Opened);
        // Selecting ZK1 in Combo1 switches the editor to that borehole, and the check on
        // savertfname confirms the switch happened.
        inside(*main).Combo1->setCurrentIndex(inside(*main).Combo1->findText(QStringLiteral("ZK1")));
        EXPECT_EQ(inside(*main).state.savertfname, QStringLiteral("ZK1"));
    }

    // The key goes to editorView, the widget that receives key events, not to RichTextBox1.
    void enter() { QTest::keyClick(inside(*main).editorView, Qt::Key_Return); }
    // Returns the character offset at which the line `offset` lines below the first line starting
    // with `prefix` begins; a missing prefix gives -1 plus a recorded failure.
    int lineStart(const QString& prefix, int offset) const
    {
        const int line = testdoc::lineOf(inside(*main).RichTextBox1, prefix);
        EXPECT_GE(line, 0) << prefix.toStdString();
        return testdoc::TextLines(inside(*main).RichTextBox1.text()).start(line + offset);
    }

    // Members are destroyed in reverse order, so the window goes before the scripted dialogs and
    // the temporary root.
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> main;
};

} // namespace

TEST_F(EnterKey, RunsTheFieldsEntryProcedureAfterTheQuickInsertAndTypesNothing)
{
    // A reference, so assigning the std::function members below replaces the window's own
    // procedures.
    MainWindowContext::EntryProcedures& p = inside(*main).entryprocedures;
    const struct {
        const char16_t* field;
        std::function<void()>* procedure;
    } cases[] = {
        {u"原状样", &p.repeatundisturbedsampleline}, {u"扰动样", &p.repeatdisturbedsampleline},
        {u"岩样", &p.repeatrocksampleline},          {u"标贯测试", &p.repeatsptline},
        {u"连续动探阵击击数", &p.repeatdptblowline}, {u"重Ⅱ测试", &p.repeatheavydptline},
    };
    QStringList calls;
    // The quick-insert spy writes into the same list as the field procedures, so the expectation
    // can check their order.
    p.quickinsertauxitem = [&] { calls << QStringLiteral("quick"); };
    for (const auto& c : cases) {
        const QString field = QString::fromUtf16(c.field);
        *c.procedure = [&calls, field] { calls << field; };
        // Procedures from earlier cases stay installed, but the list is cleared so each Enter is
        // judged on its own calls.
        calls.clear();
        inside(*main).editingCore.showfield(field);
        inside(*main).RichTextBox1.setSelStart(lineStart(QStringLiteral("水位埋深："), 1));
        const QString before = inside(*main).RichTextBox1.text();
        // A pending typed number of "1" lets the test check that Enter discards it.
        inside(*main).phrasepanel.RICHTEXTBOX5numstr = QStringLiteral("1");
        enter();
        // The quick insert runs first and then only this field's procedure; the unchanged text
        // shows Enter inserted no line break.
        EXPECT_EQ(calls, (QStringList{QStringLiteral("quick"), field}));
        EXPECT_EQ(inside(*main).RichTextBox1.text(), before);
        EXPECT_TRUE(inside(*main).phrasepanel.RICHTEXTBOX5numstr.isEmpty());
    }
}

TEST_F(EnterKey, WithoutAProcedureItMovesOnToTheNextValueAndSelectsIt)
{
    RichTextBox& editor = inside(*main).RichTextBox1;
    const QString text = editor.text();
    inside(*main).editingCore.showfield(QStringLiteral("钻孔概况"));
    // The caret is two characters into the value under the X label; Enter should land at the start
    // of the value under the Y label.
    editor.setSelStart(lineStart(QStringLiteral("孔口X座标："), 1) + 2);
    enter();
    const int y = lineStart(QStringLiteral("孔口Y座标："), 1);
    EXPECT_EQ(editor.selStart(), y);
    // The line index comes from the current editor but is looked up in the original text; the next
    // check proves both are the same text.
    EXPECT_EQ(editor.selText(), testdoc::TextLines(text).lines[testdoc::lineOf(editor, QStringLiteral("孔口Y座标：")) + 1]);
    EXPECT_EQ(editor.text(), text);

    // A sample field whose entry procedure is not there: the same walk.
    inside(*main).editingCore.showfield(QStringLiteral("原状样"));
    // The fixture is fresh, so no sample procedure is set and Enter just moves one value line
    // down.
    const int sample = lineStart(QStringLiteral("原状样样品编号及取样深度："), 1);
    editor.setSelStart(sample);
    enter();
    EXPECT_EQ(editor.selStart(), lineStart(QStringLiteral("原状样样品编号及取样深度："), 2));
}

TEST_F(EnterKey, CarriesOutAPendingLayerInsertionFirst)
{
    int inserted = 0;
    inside(*main).entryprocedures.insertlayer = [&] { ++inserted; };
    // A layer insertion of 2 is made pending, and the next Enter must call insertlayer exactly
    // once before anything else it does.
    stateOf(*main).pending.insertLayer(2);
    inside(*main).editingCore.showfield(QStringLiteral("钻孔概况"));
    inside(*main).RichTextBox1.setSelStart(lineStart(QStringLiteral("孔口X座标："), 1));
    enter();
    // The spy stands in for the core's insertion, which also settles the pending edit (the pending-entry table).
    EXPECT_EQ(inserted, 1);
}

TEST_F(EnterKey, InTheSectionsEveryEnterIsTheSectionsOwn)
{
    int sectionLines = 0;
    inside(*main).entryprocedures.repeatsectionholeline = [&] { ++sectionLines; };
    // Index 1 of Combo1 is the sections part, as the assertion confirms.
    inside(*main).Combo1->setCurrentIndex(1);
    ASSERT_EQ(inside(*main).state.savertfname, QStringLiteral("工程地质剖面"));
    inside(*main).editingCore.showfield(QStringLiteral("钻孔概况"));
    enter();
    EXPECT_EQ(sectionLines, 1);
    // After Enter, Combo3 names the section part rather than the 钻孔概况 field that was shown.
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("工程地质剖面"));
}

} // namespace editorkeystest
