// The editor's mouse and dragging in the main window, offscreen, on a borehole of the example project: clicks with
// the real mouse on labels and values, releases over selections that reach into labels or over line ends, the
// release that settles a pending new borehole, and text dragged onto values and labels.

#include "platform/installroot.h"
#include "platform/richtextedit.h"
#include "project/opening.h"
#include "testsupport/mainwindowaccess.h"
#include "testsupport/editortemplatefiller.h"
#include "testsupport/keyboard.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace editormousetest {

using namespace project;

namespace {

using dialogs::Answer;

// Label text is coloured red; redAt and firstValueLineFrom use this colour to tell labels from
// values.
const QColor red(255, 0, 0);

// Unlike the Enter-key fixture, this one shows, exposes and focuses the window so that real mouse
// clicks reach the editor view, and it clears the dialogs after choosing ZK1 so each test sees
// only its own questions.
class EditorMouse : public ::testing::Test {
protected:
    EditorMouse()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        main = std::make_unique<MainWindow>();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(*main).Timer1.isActive(); }, 2000));
        const QString target = root.file(QStringLiteral("example-project.txt"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(inside(*main).editingCore.openproject(target), OpenResult::Opened);
        main->show();
        // Without an exposed window, cursorRect and the click coordinates would not match anything
        // drawn.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        main->activateWindow();
        inside(*main).editorView->setFocus();
        choose(QStringLiteral("ZK1"));
        dialogs.clear();
    }

    void choose(const QString& part)
    {
        inside(*main).Combo1->setCurrentIndex(inside(*main).Combo1->findText(part));
        // ASSERT in a void helper only leaves the helper; the test goes on with the failure
        // recorded.
        ASSERT_EQ(inside(*main).Combo1->currentText(), part);
    }
    RichTextBox& editor() { return inside(*main).RichTextBox1; }
    // Rebuilt from the current text on every call, so offsets stay right after an edit.
    testdoc::TextLines lines() { return testdoc::TextLines(editor().text()); }
    // The first line beginning with `prefix`, `offset` lines further on.
    int lineOf(const QString& prefix, int offset = 0)
    {
        // find gives -1 for a missing prefix; the expectation reports it, but -1 + offset is still
        // returned.
        const int line = lines().find(prefix);
        EXPECT_GE(line, 0) << prefix.toStdString();
        return line + offset;
    }
    bool redAt(int position)
    {
        // A line break character never counts as label text, whatever colour it carries.
        return editor().text().at(position) != u'\r' && colourOf(position) == red;
    }
    // Reads one character's colour by selecting it, then restores the caller's selection; an empty
    // selColor becomes an invalid QColor, which never equals red.
    QColor colourOf(int position)
    {
        const int start = editor().selStart();
        const int length = editor().selLength();
        editor().select(position, 1);
        const QColor colour = editor().selColor().value_or(QColor());
        editor().select(start, length);
        return colour;
    }
    // The start of the first line at or below `line` that does not begin with label text.
    int firstValueLineFrom(int line)
    {
        const testdoc::TextLines all = lines();
        // Stops at the end of the text, at an empty line or at the first line whose first
        // character is not red.
        while (line < all.lines.size() && !all.lines[line].isEmpty() && redAt(all.start(line)))
            ++line;
        return all.start(line);
    }

    // A click with the real mouse on the character at `position`.
    void clickAt(int position, Qt::MouseButton button = Qt::LeftButton)
    {
        QTextCursor at(editor().document());
        // Editor positions are converted with toQtPosition before they are used on the
        // QTextDocument.
        at.setPosition(editor().toQtPosition(position));
        inside(*main).editorView->ensureCursorVisible();
        const QRect r = inside(*main).editorView->cursorRect(at);
        // Clicks 3 pixels right of the caret rectangle's left edge, at its vertical centre, so the
        // press falls inside the character at `position`.
        QTest::mouseClick(inside(*main).editorView->viewport(), button, Qt::NoModifier, QPoint(r.left() + 3, r.center().y()));
    }
    // Emits mouseUp directly with no shift state and no point, so the release handler runs without
    // any press or view involvement.
    void release(int button = vbkey::LeftButton) { emit editor().mouseUp(RichTextBox::MouseEvent{button, 0, {}}); }

    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> main;
};

} // namespace

TEST_F(EditorMouse, AClickOnALabelEndsOnTheValueBelowItAndAClickOnAValueStaysWhereItIs)
{
    const struct {
        const char* label;
    } labels[] = {{"含水量："}, {"分层孔深："}, {"钻孔编号："}, {"岩性描述："}};
    for (const auto& c : labels) {
        SCOPED_TRACE(c.label);
        const int line = lineOf(QString::fromUtf8(c.label));
        clickAt(lines().start(line) + 1);
        // Which branch applies depends on whether the line right under the label is red.
        if (redAt(lines().start(line + 1))) {
            // Under the label a red line (a layer's separator): on to the start of the value line below it.
            EXPECT_EQ(editor().selLength(), 0);
            EXPECT_EQ(editor().selStart(), firstValueLineFrom(line + 1));
            // Proves that at least one red separator line was skipped.
            EXPECT_GT(editor().selStart(), lines().start(line + 1));
        } else {
            // Under the label its value: the whole line is selected for typing over.
            EXPECT_EQ(editor().selStart(), lines().start(line + 1));
            EXPECT_EQ(editor().selLength(), lines().length(line + 1));
        }
        // In either branch, the caret never ends on label text.
        EXPECT_FALSE(colourOf(editor().selStart()) == red);
    }

    // The press alone: the whole line under the label is selected, without its line break.
    const int label = lineOf(QStringLiteral("含水量："));
    editor().setSelStart(lines().start(label) + 2);
    // The press is emitted on its own with the caret two characters into the label.
    emit editor().mouseDown(RichTextBox::MouseEvent{vbkey::LeftButton, 0, {}});
    EXPECT_EQ(editor().selStart(), lines().start(label + 1));
    EXPECT_EQ(editor().selLength(), lines().length(label + 1));

    // A value: the caret stays at the click.
    const int value = lines().start(lineOf(QStringLiteral("钻孔编号："), 1)) + 1;
    clickAt(value);
    EXPECT_EQ(editor().selStart(), value);
    EXPECT_EQ(editor().selLength(), 0);
    // A click on a value leaves gckcmouseup at 1.
    EXPECT_EQ(inside(*main).phrasepanel.gckcmouseup, 1);
}

TEST_F(EditorMouse, AReleaseKeepsTheSelectionInOneValueLineAndOffTheLabels)
{
    const int number = lineOf(QStringLiteral("钻孔编号："));
    const int numberValue = lines().start(number + 1);
    const int depths = lineOf(QStringLiteral("分层孔深："));
    const int firstDepth = lines().start(depths + 1);
    const struct {
        const char* what;
        int start;
        int length;
        int expectedStart;
        int expectedLength;
    } cases[] = {
        {"from a value into the next label", numberValue + 1, lines().length(number + 1) + 4, numberValue + 1, 0},
        {"from a label into its value", lines().start(depths) + 1, lines().length(depths) + 3, firstDepth, 0},
        {"from the middle of a value line into the next", firstDepth + 1, lines().length(depths + 1) + 2,
         firstDepth + 1, lines().length(depths + 1) - 1},
        {"within a value", firstDepth, 2, firstDepth, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor().select(c.start, c.length);
        release();
        EXPECT_EQ(editor().selStart(), c.expectedStart);
        EXPECT_EQ(editor().selLength(), c.expectedLength);
    }
}

TEST_F(EditorMouse, TheReleaseOffersTheEditItemsForTheLeftButtonOnlyAndEndsATypedNumber)
{
    QAction* copy = main->menuItem(QStringLiteral("mnueditcopy"));
    QAction* cut = main->menuItem(QStringLiteral("mnueditcut"));
    QAction* del = main->menuItem(QStringLiteral("mnueditdelete"));
    const int value = lines().start(lineOf(QStringLiteral("分层孔深："), 1));

    editor().select(value, 2);
    copy->setEnabled(false);
    cut->setEnabled(false);
    del->setEnabled(false);
    // A right-button release leaves the edit items as they were, even with a 2-character
    // selection.
    release(vbkey::RightButton);
    EXPECT_FALSE(copy->isEnabled());
    release(vbkey::LeftButton);
    EXPECT_TRUE(copy->isEnabled() && cut->isEnabled() && del->isEnabled());

    // With only a caret, a left release turns copy and cut off but keeps delete on.
    editor().setSelStart(value);
    release(vbkey::LeftButton);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(cut->isEnabled());
    EXPECT_TRUE(del->isEnabled());

    inside(*main).phrasepanel.RICHTEXTBOX5numstr = QStringLiteral("12");
    inside(*main).phrasepanel.gckcmouseup = 0;
    // A right release still discards a typed number and sets gckcmouseup to 1.
    release(vbkey::RightButton);
    EXPECT_TRUE(inside(*main).phrasepanel.RICHTEXTBOX5numstr.isEmpty());
    EXPECT_EQ(inside(*main).phrasepanel.gckcmouseup, 1);
}

TEST_F(EditorMouse, TheReleaseTellsTheFieldTrackingAndThePhrasePanel)
{
    int lookups = 0;
    inside(*main).entryprocedures.showauxinputsection = [&] { ++lookups; };
    const int description = lines().start(lineOf(QStringLiteral("岩性描述："), 2));
    clickAt(description);
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("岩性描述"));
    // The real click may already have called showauxinputsection, so the counter is reset to count
    // only the emitted release.
    lookups = 0;
    release();
    EXPECT_EQ(lookups, 1);
    clickAt(lines().start(lineOf(QStringLiteral("钻孔编号："), 1)));
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("钻孔概况"));
}

TEST_F(EditorMouse, WhileARefusedNumberIsCorrectedAClickSelectsTheNumberLine)
{
    // Builds a new borehole whose number, ZK1, the project already has; the empty depth that
    // follows 0 and 3 raises a question, answered Ok in advance, and leaves the number pending.
    choose(QStringLiteral("输入新孔"));
    main->runCommand(QStringLiteral("mnuoptionzkgk"));
    typeInto(inside(*main).editorView, QStringLiteral("ZK1"));
    main->runCommand(QStringLiteral("mnuoptionks"));
    for (const char* depth : {"0", "3", ""}) {
        typeInto(inside(*main).editorView, QString::fromLatin1(depth));
        if (*depth == 0)
            dialogs.answer(Answer::Ok);
        QTest::keyClick(inside(*main).editorView, Qt::Key_Return);
    }
    ASSERT_TRUE(stateOf(*main).pending.numberPending());
    // The current field is captured to show that the click below does not change Combo3.
    const QString field = inside(*main).Combo3->currentText();

    dialogs.clear();
    dialogs.answer(Answer::Ok);
    const int number = lineOf(QStringLiteral("钻孔编号："), 1);
    // A click on the depth value asks one question (answered Ok), keeps the number pending and
    // selects the number line's "ZK1" instead.
    clickAt(lines().start(lineOf(QStringLiteral("分层孔深："), 1)));
    EXPECT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(stateOf(*main).pending.numberPending());
    EXPECT_EQ(number, 2) << "the number is the third line";
    EXPECT_EQ(editor().selStart(), lines().start(number));
    EXPECT_EQ(editor().selText(), QStringLiteral("ZK1"));
    EXPECT_EQ(inside(*main).Combo3->currentText(), field) << "the field tracking did not run";

    // Corrected and clicked again: the borehole is registered and the click goes on as any other.
    editor().select(lines().start(number), 3);
    typeInto(inside(*main).editorView, QStringLiteral("ZK21"));
    dialogs.clear();
    clickAt(lines().start(lineOf(QStringLiteral("分层孔深："), 1)));
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_FALSE(stateOf(*main).pending.numberPending());
    EXPECT_EQ(inside(*main).parts.boreholeNumbers().last(), QStringLiteral("ZK21"));
}

TEST_F(EditorMouse, DraggedTextGoesToTheProgramsClipboardAndNeverOntoALabel)
{
    // The system clipboard is preset and checked after every case to show that dragging only fills
    // the editor panel's clipboardstr.
    QGuiApplication::clipboard()->setText(QStringLiteral("system"));
    const int numberLine = lineOf(QStringLiteral("钻孔编号："), 1);
    const int depthLabel = lineOf(QStringLiteral("分层孔深："));
    const int depthLine = depthLabel + 1;
    const QString numberText = lines().lines[numberLine];
    const QString depthText = lines().lines[depthLine];
    ASSERT_GE(depthText.size(), 2);

    // The RTF snapshot is restored before each case, so every drag starts from the same document.
    const QByteArray original = editor().textRtf();
    const struct {
        const char* what;
        int start;
        int length;
        int target;
        bool moved;
    } cases[] = {
        {"a value onto a value", lines().start(depthLine), 2, lines().start(numberLine) + int(numberText.size()), true},
        {"a value onto a label", lines().start(depthLine), 2, lines().start(depthLabel) + 2, false},
        {"a label onto a value", lines().start(depthLabel), 2, lines().start(numberLine), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor().setTextRtf(original);
        // Paste is disabled first, so its being enabled afterwards shows that oleStartDrag turned
        // it on.
        main->menuItem(QStringLiteral("mnueditpaste"))->setEnabled(false);
        const QString before = editor().text();
        const QString dragged = before.mid(c.start, c.length);
        // What the view does: the drag starts over the selection, and the drop moves it.
        editor().select(c.start, c.length);
        emit editor().oleStartDrag();
        EXPECT_EQ(inside(*main).editorpanel.clipboardstr, dragged);
        EXPECT_TRUE(main->menuItem(QStringLiteral("mnueditpaste"))->isEnabled());
        EXPECT_EQ(editor().userMoveSelection(c.target), c.moved);
        if (c.moved) {
            EXPECT_EQ(editor().selText(), dragged);
            EXPECT_NE(editor().text(), before);
            // A move keeps the length unchanged and leaves the dragged text selected at its new
            // place.
            EXPECT_EQ(editor().text().size(), before.size());
        } else {
            EXPECT_EQ(editor().text(), before) << "nothing changes";
        }
        // Timer2 must not be running after a drag.
        EXPECT_FALSE(inside(*main).Timer2.isActive());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("system"));
    }
}

TEST_F(EditorMouse, AReleaseOverTheFieldPromptGivesTheEditorTheFocus)
{
    // Text1 is given ClickFocus so the click would focus it; the release handler must then pass
    // focus to the editor view within 1000 ms.
    inside(*main).Text1->setFocusPolicy(Qt::ClickFocus);
    QTest::mouseClick(inside(*main).Text1->viewport(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return inside(*main).editorView->hasFocus(); }, 1000));
}

} // namespace editormousetest
