// The editor's key rules through real key events on the main window's editor: lines are never joined, labels never
// change, the caret passes over labels, the keypad's decimal key types a full stop, and no key moves text through
// the system clipboard.

#include "platform/installroot.h"
#include "platform/crlf.h"
#include "platform/richtextedit.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/mainwindowaccess.h"
#include "shell/splashwindow.h"
#include "testsupport/testsupport.h"
#include "testsupport/startedprogram.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace editorkeyrulestest {

namespace {
// The overview template: "工程名称：" at 2, the first value area at 11 (behind two layout blanks at 9 and 10),
// "委托单位：" at 13 with its value line at 20, "勘察单位：" at 22.
struct Program : StartedProgram {
    Program() { focusEditor(); }
    RichTextBox& editor() { return inside(main()).RichTextBox1; }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(inside(main()).editorView, key, modifiers);
    }
    // Typing as a keyboard does; a character without a key of its own comes as an input method's key would.
    void type(const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(inside(main()).editorView, char(c.unicode()));
            } else {
                QTest::sendKeyEvent(QTest::Press, inside(main()).editorView, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, inside(main()).editorView, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    // The new-borehole entry, a document with every borehole field.
    void openNewBorehole()
    {
        inside(main()).Combo1->setCurrentIndex(2);
        ASSERT_EQ(inside(main()).state.savertfname, QStringLiteral("输入新孔"));
        inside(main()).editorView->setFocus();
    }
};

} // namespace

TEST(EditorKeys, DeleteAndBackspaceNeverJoinLines)
{
    Program p;
    RichTextBox& editor = p.editor();
    editor.setSelStart(11);
    p.type(QStringLiteral("ab"));
    const QString typed = editor.text();
    ASSERT_EQ(typed.mid(9, 4), QStringLiteral("  ab"));

    const struct {
        const char* what;
        int start;
        int length;
        Qt::Key key;
        int caretAfter;
    } cases[] = {
        {"Delete at a line end", 13, 0, Qt::Key_Delete, 13},
        {"Backspace at a line start", 22, 0, Qt::Key_Backspace, 22},
        {"Delete over a line break collapses to the end", 12, 3, Qt::Key_Delete, 15},
        {"Backspace over a line break collapses to the start", 12, 3, Qt::Key_Backspace, 12},
        {"Delete inside a label goes to the line end", 3, 0, Qt::Key_Delete, 7},
    };
    for (const auto& c : cases) {
        editor.select(c.start, c.length);
        p.press(c.key);
        EXPECT_EQ(editor.text(), typed) << c.what;
        EXPECT_EQ(editor.selStart(), c.caretAfter) << c.what;
        EXPECT_EQ(editor.selLength(), 0) << c.what;
    }
    // A caret set between the CR and the LF of a line break stands at the end of its line.
    editor.setSelStart(14);
    p.press(Qt::Key_Delete);
    EXPECT_EQ(editor.text(), typed);

    // Within a value both keys edit as usual; Backspace inside a label is refused by the label protection.
    editor.setSelStart(12);
    p.press(Qt::Key_Delete);
    EXPECT_EQ(editor.text().mid(9, 4), QStringLiteral("  a\r"));
    p.press(Qt::Key_Backspace);
    EXPECT_EQ(editor.text().mid(9, 4), QStringLiteral("  \r\n"));
    const QString before = editor.text();
    editor.setSelStart(5);
    p.press(Qt::Key_Backspace);
    EXPECT_EQ(editor.text(), before);
}

TEST(EditorKeys, TypingInsideALabelChangesNothing)
{
    Program p;
    RichTextBox& editor = p.editor();
    const QString before = editor.text();
    for (int caret : {3, 4, 7, 15}) {
        editor.setSelStart(caret);
        p.type(QStringLiteral("x"));
        EXPECT_EQ(editor.text(), before) << caret;
    }
    // A selection reaching into a label is not typed over either.
    editor.select(9, 6);
    p.type(QStringLiteral("x"));
    EXPECT_EQ(editor.text(), before);
}

TEST(EditorKeys, TypedTextIsSongtiAndCountedForThePhraseLookup)
{
    Program p;
    MainWindow& main = p.main();
    RichTextBox& editor = p.editor();
    editor.setSelStart(11);
    inside(main).phrasepanel.RICHTEXTBOX5numstr.clear();
    p.type(QStringLiteral("1"));
    p.press(Qt::Key_Backspace);
    p.type(QStringLiteral("2@"));
    EXPECT_EQ(editor.text().mid(11, 2), QStringLiteral("2@"));
    EXPECT_EQ(inside(main).phrasepanel.RICHTEXTBOX5numstr, QStringLiteral("1\b2"));
    editor.select(11, 1);
    EXPECT_EQ(editor.selFontName(), QStringLiteral("宋体"));
    // Typing marks the project changed, and the new-borehole and sections parts as edited.
    EXPECT_TRUE(inside(main).state.richtextbox1change);
    EXPECT_FALSE(stateOf(main).pending.typed());
}

TEST(EditorKeys, KeypadDecimalTypesAFullStop)
{
    Program p;
    RichTextBox& editor = p.editor();
    editor.setSelStart(11);
    p.press(Qt::Key_3, Qt::KeypadModifier);
    p.press(Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_EQ(editor.text().mid(11, 3), QStringLiteral("3.\r"));
    // A keypad that types a comma (by its layout) types a full stop all the same.
    p.press(Qt::Key_Comma, Qt::KeypadModifier);
    EXPECT_EQ(editor.text().mid(11, 4), QStringLiteral("3..\r"));
    EXPECT_EQ(editor.selStart(), 14);

    // In a label the key types nothing, and the label's last character stays.
    const QString before = editor.text();
    editor.setSelStart(7);
    p.press(Qt::Key_Comma, Qt::KeypadModifier);
    EXPECT_EQ(editor.text(), before);
}

TEST(EditorKeys, ClipboardKeysNeverUseTheSystemClipboard)
{
    Program p;
    MainWindow& main = p.main();
    RichTextBox& editor = p.editor();
    editor.setSelStart(11);
    p.type(QStringLiteral("北区"));
    const QString typed = editor.text();
    QClipboard* system = QGuiApplication::clipboard();

    // Pasting keys paste nothing from the system clipboard.
    system->setText(QStringLiteral("系统"));
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_V, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                         std::pair{Qt::Key_Insert, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        editor.setSelStart(13);
        p.press(key, modifiers);
        EXPECT_EQ(editor.text(), typed) << key;
    }

    // Copying keys leave the system clipboard alone, also while the Edit menu's copy and cut are disabled.
    main.menuItem(QStringLiteral("mnueditcopy"))->setEnabled(false);
    main.menuItem(QStringLiteral("mnueditcut"))->setEnabled(false);
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_C, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                         std::pair{Qt::Key_Insert, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                         std::pair{Qt::Key_X, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        system->setText(QStringLiteral("系统"));
        editor.select(11, 2);
        p.press(key, modifiers);
        EXPECT_EQ(system->text(), QStringLiteral("系统")) << key;
        EXPECT_EQ(editor.text(), typed) << key;
    }

    // Shift+Delete deletes the selection as Delete does, without cutting.
    editor.select(11, 1);
    p.press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(editor.text().mid(11, 2), QStringLiteral("区\r"));
    EXPECT_EQ(system->text(), QStringLiteral("系统"));

    // Nor in the side panel, where the user may edit the phrases.
    RichTextBox& panel = inside(main).RichTextBox5;
    panel.setLocked(false);
    const QString phrases = panel.text();
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_V, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                         std::pair{Qt::Key_Insert, Qt::KeyboardModifiers(Qt::ShiftModifier)},
                                         std::pair{Qt::Key_C, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        panel.select(4, 2);
        QTest::keyClick(inside(main).panelView, key, modifiers);
        EXPECT_EQ(panel.text(), phrases) << key;
        EXPECT_EQ(system->text(), QStringLiteral("系统")) << key;
    }

    // Ctrl+Y is the Edit menu's paste: the first line of the program's own clipboard, in 宋体.
    inside(main).editorpanel.richtextbox1gotfocus = true;
    inside(main).editorpanel.clipboardstr = QStringLiteral("自有\r\n第二行");
    editor.setSelStart(11);
    p.press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor.text().mid(11, 4), QStringLiteral("自有区\r"));
    editor.select(11, 2);
    EXPECT_EQ(editor.selFontName(), QStringLiteral("宋体"));
}

TEST(EditorKeys, ArrowsPassOverLabels)
{
    Program p;
    RichTextBox& editor = p.editor();
    // Right from the end of the first value line: onto the label line "委托单位：", and on to its value line.
    editor.setSelStart(11);
    p.press(Qt::Key_Right);
    EXPECT_EQ(editor.selStart(), 20);
    p.type(QStringLiteral("甲"));
    // Down onto "勘察单位：" and on to its value line.
    const int label = editor.find(QStringLiteral("勘察单位："));
    p.press(Qt::Key_Down);
    EXPECT_EQ(editor.selStart(), editor.find(crlf, label) + 2);
    // Left from a value line start: the editor's own step puts the caret at the label line's end (28, before its
    // CR), then the rule steps back two characters at a time while red text stands there: 26, 24 and 22, which is
    // between the value line's CR and LF, its end.
    p.press(Qt::Key_Left);
    EXPECT_EQ(editor.selStart(), 22);
    EXPECT_EQ(editor.selColor(), QColor(0, 0, 0));
}

TEST(EditorKeys, WalksOverADocumentOfLabelsEnd)
{
    Program p;
    RichTextBox& editor = p.editor();
    editor.setText(QStringLiteral("标签一：\r\n标签二：\r\n标签三："));
    editor.select(0, editor.textLength());
    editor.setSelColor(QColor(255, 0, 0));
    // Forward keys look for a line that does not begin red, past the end once more from the top, and give up at
    // the start of the last line; backward keys go back to the start of the text.
    const struct {
        Qt::Key key;
        int stop;
    } cases[] = {
        {Qt::Key_Down, 12}, {Qt::Key_Right, 12}, {Qt::Key_PageDown, 12},
        {Qt::Key_Up, 0},    {Qt::Key_Left, 0},   {Qt::Key_PageUp, 0},
    };
    for (const auto& c : cases) {
        editor.setSelStart(8);
        p.press(c.key);
        EXPECT_EQ(editor.selStart(), c.stop) << c.key;
    }
}

TEST(EditorKeys, KeyReleaseFollowsTheFieldAtTheCaret)
{
    Program p;
    MainWindow& main = p.main();
    p.openNewBorehole();
    RichTextBox& editor = p.editor();
    // The line under "分层孔深：" (at 156), then up into the header's last value line.
    editor.setSelStart(165);
    p.press(Qt::Key_Down);
    EXPECT_EQ(inside(main).Combo3->currentText(), QStringLiteral("岩性描述"));
    p.press(Qt::Key_Up);
    EXPECT_EQ(inside(main).Combo3->currentText(), QStringLiteral("分层孔深"));
    EXPECT_EQ(inside(main).Text1->toPlainText(), QStringLiteral("        请输入分层孔深"));
    // Typing in the new-borehole part marks it edited.
    stateOf(main).pending.setTyped(false);
    p.type(QStringLiteral("1"));
    EXPECT_TRUE(stateOf(main).pending.typed());
}

TEST(EditorKeys, F1JumpsToTheLayerDepths)
{
    Program p;
    p.openNewBorehole();
    p.press(Qt::Key_F1);
    EXPECT_EQ(p.editor().selStart(), 165);
    EXPECT_EQ(inside(p.main()).Combo3->currentText(), QStringLiteral("分层孔深"));
}

TEST(EditorKeys, FocusFlagsSurviveAMenuOpenedOverTheEditor)
{
    Program p;
    MainWindow& main = p.main();
    EXPECT_TRUE(inside(main).editorpanel.richtextbox1gotfocus);
    inside(main).editorpanel.RICHTEXTBOX5copy = true;
    inside(main).panelView->setFocus();
    inside(main).editorView->setFocus();
    EXPECT_TRUE(inside(main).editorpanel.richtextbox1gotfocus);
    EXPECT_FALSE(inside(main).editorpanel.RICHTEXTBOX5copy);

    QMenu* edit = main.menuItem(QStringLiteral("mnuedit"))->menu();
    edit->popup(main.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    EXPECT_TRUE(inside(main).editorpanel.richtextbox1gotfocus);
    edit->close();

    inside(main).panelView->setFocus();
    EXPECT_FALSE(inside(main).editorpanel.richtextbox1gotfocus);
}

TEST(EditorKeys, ShiftArrowSelectionOffersCopyAndCut)
{
    Program p;
    MainWindow& main = p.main();
    RichTextBox& editor = p.editor();
    editor.setSelStart(11);
    p.type(QStringLiteral("北区"));
    main.menuItem(QStringLiteral("mnueditcopy"))->setEnabled(false);
    main.menuItem(QStringLiteral("mnueditcut"))->setEnabled(false);
    p.press(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(editor.selText(), QStringLiteral("区"));
    EXPECT_TRUE(main.menuItem(QStringLiteral("mnueditcopy"))->isEnabled());
    EXPECT_TRUE(main.menuItem(QStringLiteral("mnueditcut"))->isEnabled());
    // Space drops the selection it typed over.
    p.press(Qt::Key_Space);
    EXPECT_EQ(editor.selLength(), 0);
}

} // namespace editorkeyrulestest
