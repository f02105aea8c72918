/*
 * Checks the RichTextEdit view against the RichTextBox it shows: one shared document, the box's
 * selection and visibility driving the view, and keys, focus and mouse input reaching the box's
 * keyDown, keyPress, keyUp, change, gotFocus, lostFocus, mouseDown and mouseUp signals. Key input
 * flows from Qt events through the view into the box's handlers, which may rewrite a key code or
 * character or cancel it before the editor acts on it. Most tests run in a shown, active window so
 * that shortcuts and focus behave as on screen. Further tests cover the static key-code mapping, a
 * locked box, a box and view that outlive each other, and lazy layout of long pages loaded or
 * selected while the editor is hidden.
 */
#include "platform/richtextedit.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace richtextedittest {

namespace {

// The label is written in red and the rest in black, so the coloured run marks where the protected
// label starts and ends.
const QColor red(255, 0, 0);
const QColor black(0, 0, 0);
// Positions in this text: CR 0, LF 1, the label from 2 to 6, CR 7, LF 8, two spaces at 9 and 10,
// the value X at 11, and the end at 12; the tests' carets and selections use these numbers.
const QString overviewText = QStringLiteral("\r\n工程名称：\r\n  X");

// Rebuilds overviewText from an empty box, run by run. Each setSelColor before a setSelText sets
// the colour of the text inserted next, and each insertion leaves the caret after itself, so the
// three runs follow one another.
void fillOverview(RichTextBox& box)
{
    box.setText(QString());
    box.setSelColor(black);
    box.setSelText(QStringLiteral("\r\n"));
    box.setSelColor(red);
    box.setSelText(QStringLiteral("工程名称："));
    box.setSelColor(black);
    box.setSelText(QStringLiteral("\r\n  X"));
}

// A window holding an editor view over the overview's first field, shown and active so that focus and the
// window's shortcuts work as on screen.
class RichTextEditWindow : public ::testing::Test {
protected:
    // The window must be shown and active before keys are sent; otherwise window shortcuts would
    // not fire and focus signals would not come.
    void SetUp() override
    {
        window.resize(400, 300);
        auto* layout = new QVBoxLayout(&window);
        view = new RichTextEdit(box, &window);
        layout->addWidget(view);
        fillOverview(box);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Focus is given through the box rather than the view, so the box's own focus path is
        // exercised from the start.
        box.setFocus();
    }

    // Members are destroyed in reverse order, so box goes before window; the view, which the
    // window owns, briefly outlives its box at teardown.
    QWidget window;
    RichTextBox box;
    // Owned by window through its parent, so it is never deleted here.
    RichTextEdit* view = nullptr;
};

// A key code with its shift mask, compared as a pair so a whole sequence of keys can be checked
// with one EXPECT_EQ.
struct SeenKey {
    int code;
    int shift;
    bool operator==(const SeenKey&) const = default;
};
// Lets gtest print a SeenKey as {code,shift} when an expectation fails.
void PrintTo(const SeenKey& k, std::ostream* os)
{
    *os << '{' << k.code << ',' << k.shift << '}';
}

// QTest presses the modifier keys too; they raise KeyDown of their own, as on screen.
bool isModifierKey(int code)
{
    return code == vbkey::Shift || code == vbkey::Control || code == vbkey::Menu;
}

} // namespace

TEST_F(RichTextEditWindow, TheViewShowsTheBoxAndItsSelection)
{
    EXPECT_EQ(view->document(), box.document());
    EXPECT_EQ(box.view(), view);
    // Box positions 2 to 6 are the label, so the view's cursor must show exactly the label as
    // selected.
    box.select(2, 5);
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("工程名称："));
    EXPECT_TRUE(box.hasFocus());
    // Hiding the box must hide its view too, and showing it again must show the view.
    box.setVisible(false);
    EXPECT_TRUE(view->isHidden());
    box.setVisible(true);
    EXPECT_FALSE(view->isHidden());
}

TEST_F(RichTextEditWindow, ProgramKeysReachKeyDownAndQtNeitherPastesNorUndoes)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("剪贴板"));
    std::vector<SeenKey> seen;
    // Each key is recorded before the handler rewrites it, so Ctrl+V is seen as V even though the
    // editor then goes on with Y.
    QObject::connect(&box, &RichTextBox::keyDown, [&](RichTextBox::KeyEvent& e) {
        if (!isModifierKey(e.keyCode))
            seen.push_back({e.keyCode, e.shift});
        if (e.keyCode == 'V' && e.shift == vbkey::CtrlMask)
            e.keyCode = 'Y'; // the editor's rule: Ctrl+V never pastes
    });
    // Position 12 is the end of the value, where typing is allowed, so the 7 is appended.
    box.setSelStart(12);
    QTest::keyClicks(view, QStringLiteral("7"));
    ASSERT_EQ(box.text(), overviewText + QStringLiteral("7"));
    // Clears the 7 typed above, so only the keys below are compared.
    seen.clear();

    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_F1);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // All five keys reach keyDown, with Ctrl given as CtrlMask and Ctrl+Shift as both masks OR-ed
    // together.
    const std::vector<SeenKey> expected = {{'V', vbkey::CtrlMask},
                                           {'Z', vbkey::CtrlMask},
                                           {'Y', vbkey::CtrlMask},
                                           {vbkey::F1, 0},
                                           {'Z', vbkey::CtrlMask | vbkey::ShiftMask}};
    EXPECT_EQ(seen, expected);
    // The clipboard holds text, so an unchanged box shows that Qt's own paste, undo and redo
    // bindings did not run.
    EXPECT_EQ(box.text(), overviewText + QStringLiteral("7")) << "nothing pasted, undone or redone";
}

TEST_F(RichTextEditWindow, TheWindowsShortcutsWinOverTheEditor)
{
    // The actions are parented to the window, so their shortcuts apply while the view has focus.
    QAction paste(&window);
    paste.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    QAction layerDepths(&window);
    layerDepths.setShortcut(QKeySequence(Qt::Key_F1));
    QAction undo(&window);
    undo.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    window.addActions({&paste, &layerDepths, &undo});
    QSignalSpy pasted(&paste, &QAction::triggered);
    QSignalSpy jumped(&layerDepths, &QAction::triggered);
    QSignalSpy undone(&undo, &QAction::triggered);
    int keyDowns = 0;
    QObject::connect(&box, &RichTextBox::keyDown, [&](RichTextBox::KeyEvent& e) {
        if (!isModifierKey(e.keyCode))
            ++keyDowns;
    });

    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_F1);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pasted.count(), 1);
    EXPECT_EQ(jumped.count(), 1);
    EXPECT_EQ(undone.count(), 1);
    // A key claimed by a window shortcut must not also reach keyDown, so the editor never acts
    // twice on one key.
    EXPECT_EQ(keyDowns, 0) << "a key the menu takes is not also a key of the editor";
    EXPECT_EQ(box.text(), overviewText);
}

TEST_F(RichTextEditWindow, UserKeysNeverChangeALabel)
{
    // Each case places the caret, presses one key and gives the whole text expected afterwards.
    struct Case {
        const char* what;
        int caret;
        Qt::Key key;
        QString expected;
    };
    // Caret 7 is just after the label's last character, so Backspace would remove it; caret 4 is
    // inside the label; caret 2 is the label's first character; caret 12 is the end of the value,
    // where typing appends and Backspace removes the X at 11.
    const std::vector<Case> cases = {
        {"Backspace right after the label", 7, Qt::Key_Backspace, overviewText},
        {"typing inside the label", 4, Qt::Key_A, overviewText},
        {"typing at the end of the label line", 7, Qt::Key_A, overviewText},
        {"Delete on the label", 2, Qt::Key_Delete, overviewText},
        {"typing at the end of the value", 12, Qt::Key_A, overviewText + QStringLiteral("a")},
        {"Backspace in the value", 12, Qt::Key_Backspace, QStringLiteral("\r\n工程名称：\r\n  ")},
    };
    // The box is refilled for each case, so an edit made by one case never affects the next.
    for (const Case& c : cases) {
        fillOverview(box);
        box.setSelStart(c.caret);
        QTest::keyClick(view, c.key);
        EXPECT_EQ(box.text(), c.expected) << c.what;
    }
}

TEST_F(RichTextEditWindow, KeyPressMayReplaceOrCancelTheCharacter)
{
    std::vector<int> pressed;
    // Every character is recorded before it is changed, so the list shows what was typed and not
    // what was inserted.
    QObject::connect(&box, &RichTextBox::keyPress, [&](RichTextBox::KeyPressEvent& e) {
        pressed.push_back(e.key.unicode());
        if (e.key == u'a')
            e.key = u'b';
        else if (e.key == u'c' || e.key.unicode() == 13)
            e.cancel(); // Enter never types a line break in the editor
    });
    box.setSelStart(12);
    // From caret 12, a is rewritten to b and inserted, c is cancelled and d is inserted, giving
    // "bd" at the end.
    QTest::keyClicks(view, QStringLiteral("acd"));
    QTest::keyClick(view, Qt::Key_Return);
    // Backspace reaches keyPress as character 8 and is not cancelled, so it removes the d, leaving
    // only b.
    QTest::keyClick(view, Qt::Key_Backspace);
    // Arrow keys have no character, so keyPress must not fire for them.
    QTest::keyClick(view, Qt::Key_Left); // no character: no KeyPress
    EXPECT_EQ(box.text(), overviewText + QStringLiteral("b"));
    // Backspace appears as 8 and Return as 13, the same values KeyCodesAreTheProgramsCodes expects
    // from keyCharacter.
    EXPECT_EQ(pressed, (std::vector<int>{'a', 'c', 'd', 13, 8}));
}

TEST_F(RichTextEditWindow, RewrittenKeysDoWhatTheNewKeyDoes)
{
    struct Case {
        const char* what;
        int start;
        int length;
        Qt::Key key;
        // Zero also counts as a rewrite, and the cases expect a key rewritten to zero to do
        // nothing.
        int rewriteTo; // -1 leaves the key alone
        QString expectedText;
        int expectedStart;
        int expectedLength;
    };
    // Positions: a 0, b 1, CR 2, LF 3, c 4, d 5; a selection from 1 with length 3 covers b and the
    // line break.
    const QString text = QStringLiteral("ab\r\ncd");
    // Rewritten to Right, the selection b-CR-LF collapses at its end, 4; rewritten to Left, it
    // collapses at its start, 1. Backspace at 4 removes CR and LF together, so the caret lands at
    // 2 and the text becomes abcd.
    const std::vector<Case> cases = {
        {"Delete over a line break becomes Right", 1, 3, Qt::Key_Delete, vbkey::Right, text, 4, 0},
        {"Backspace over a line break becomes Left", 1, 3, Qt::Key_Backspace, vbkey::Left, text, 1, 0},
        {"Delete at a line end is swallowed", 2, 0, Qt::Key_Delete, 0, text, 2, 0},
        {"Backspace at a line start is swallowed", 4, 0, Qt::Key_Backspace, 0, text, 4, 0},
        {"Delete left alone deletes", 4, 0, Qt::Key_Delete, -1, QStringLiteral("ab\r\nd"), 4, 0},
        {"Backspace left alone joins the lines", 4, 0, Qt::Key_Backspace, -1, QStringLiteral("abcd"), 2, 0},
        {"a letter swallowed in KeyDown types nothing", 0, 0, Qt::Key_Q, 0, text, 0, 0},
    };
    for (const Case& c : cases) {
        box.setText(text);
        box.select(c.start, c.length);
        // The handler captures the current case by reference and is disconnected after its key, so
        // handlers never pile up over the loop.
        const auto connection = QObject::connect(&box, &RichTextBox::keyDown, [&](RichTextBox::KeyEvent& e) {
            if (c.rewriteTo >= 0)
                e.keyCode = c.rewriteTo;
        });
        QTest::keyClick(view, c.key);
        QObject::disconnect(connection);
        EXPECT_EQ(box.text(), c.expectedText) << c.what;
        EXPECT_EQ(box.selStart(), c.expectedStart) << c.what;
        EXPECT_EQ(box.selLength(), c.expectedLength) << c.what;
    }
}

TEST_F(RichTextEditWindow, ChangeFiresForCodeAndForTyping)
{
    // change must fire once for each text change, whether the text was set by code or typed.
    QSignalSpy changes(&box, &RichTextBox::change);
    box.setText(QStringLiteral("新"));
    EXPECT_EQ(changes.count(), 1);
    box.setSelStart(1);
    QTest::keyClicks(view, QStringLiteral("ab"));
    // Setting the text counts one and each typed character one more: 1 + 2 = 3.
    EXPECT_EQ(changes.count(), 3);
    // Moving the caret does not change the text, so the count stays at 3.
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(RichTextEditWindow, KeyUpReportsTheReleasedKey)
{
    std::vector<SeenKey> released;
    QObject::connect(&box, &RichTextBox::keyUp,
                     [&](RichTextBox::KeyEvent& e) { released.push_back({e.keyCode, e.shift}); });
    QTest::keyClick(view, Qt::Key_Down);
    // The keypad period is reported as Decimal, not as the main keyboard's period.
    QTest::keyClick(view, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(released, (std::vector<SeenKey>{{vbkey::Down, 0}, {vbkey::Decimal, 0}, {vbkey::Space, 0}}));
}

TEST(RichTextEditKeys, KeyCodesAreTheProgramsCodes)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int code;
        int shift;
        int character; // 0: none
    };
    // Shift, Ctrl and Alt give masks 1, 2 and 4. Shift+@ gives 50, the code of the key that
    // carries it; the keypad keys give their own codes (101 for 5, 110 for both the period and the
    // comma), and Ctrl+V gives character 22.
    const std::vector<Case> cases = {
        {Qt::Key_A, Qt::NoModifier, 65, 0, 'a'},
        {Qt::Key_V, Qt::ControlModifier, 86, 2, 22},
        {Qt::Key_At, Qt::ShiftModifier, 50, 1, '@'},
        {Qt::Key_Backspace, Qt::NoModifier, 8, 0, 8},
        {Qt::Key_Return, Qt::NoModifier, 13, 0, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 13, 0, 13},
        {Qt::Key_Delete, Qt::NoModifier, 46, 0, 0},
        {Qt::Key_Left, Qt::ShiftModifier, 37, 1, 0},
        {Qt::Key_PageDown, Qt::NoModifier, 34, 0, 0},
        {Qt::Key_F1, Qt::NoModifier, 112, 0, 0},
        {Qt::Key_F12, Qt::NoModifier, 123, 0, 0},
        {Qt::Key_5, Qt::KeypadModifier, 101, 0, '5'},
        {Qt::Key_5, Qt::NoModifier, 53, 0, '5'},
        {Qt::Key_Period, Qt::KeypadModifier, 110, 0, '.'},
        {Qt::Key_Comma, Qt::KeypadModifier, 110, 0, ','},
        {Qt::Key_Period, Qt::NoModifier, 190, 0, '.'},
        {Qt::Key_L, Qt::AltModifier, 76, 4, 0},
    };
    for (const Case& c : cases) {
        // Only printable characters are put in the event's text; below 32 the expected character
        // comes from the key and modifiers alone.
        const QString text = c.character >= 32 ? QString(QChar(c.character)) : QString();
        const QKeyEvent e(QEvent::KeyPress, c.key, c.modifiers, text);
        EXPECT_EQ(RichTextEdit::keyCode(e), c.code) << c.key;
        EXPECT_EQ(RichTextEdit::shiftState(c.modifiers), c.shift) << c.key;
        EXPECT_EQ(RichTextEdit::keyCharacter(e).unicode(), c.character) << c.key;
    }
}

TEST_F(RichTextEditWindow, FocusAndMouseEvents)
{
    RichTextBox panelBox;
    // A second view over its own box, so focus has somewhere to move away from the editor.
    auto* panel = new RichTextEdit(panelBox, &window);
    window.layout()->addWidget(panel);
    panel->show();
    QSignalSpy editorLost(&box, &RichTextBox::lostFocus);
    QSignalSpy panelGot(&panelBox, &RichTextBox::gotFocus);
    // Moving focus to the other box must raise lostFocus on the editor and gotFocus on the other,
    // once each.
    panelBox.setFocus();
    EXPECT_EQ(editorLost.count(), 1);
    EXPECT_EQ(panelGot.count(), 1);
    QSignalSpy editorGot(&box, &RichTextBox::gotFocus);
    box.setFocus();
    EXPECT_EQ(editorGot.count(), 1);

    // The caret is moved away from 0 first, so a 0 recorded in mouseDown shows that the click
    // itself moved it.
    box.setSelStart(12);
    std::vector<int> downCarets;
    std::vector<int> buttons;
    QObject::connect(&box, &RichTextBox::mouseDown, [&](const RichTextBox::MouseEvent& e) {
        downCarets.push_back(box.selStart());
        buttons.push_back(e.button);
    });
    QObject::connect(&box, &RichTextBox::mouseUp,
                     [&](const RichTextBox::MouseEvent& e) { buttons.push_back(e.button); });
    // Point (1, 1) lies on the first line, which is empty because the text starts with CR LF, so
    // the click puts the caret at position 0.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, QPoint(1, 1));
    EXPECT_EQ(downCarets, (std::vector<int>{0, 0})) << "the click has placed the caret when MouseDown comes";
    // Each click gives a down and then an up with the same button, in the order the clicks were
    // made.
    EXPECT_EQ(buttons, (std::vector<int>{vbkey::LeftButton, vbkey::LeftButton, vbkey::RightButton,
                                         vbkey::RightButton}));
}

TEST_F(RichTextEditWindow, LockedPanelShowsButRefusesTyping)
{
    box.setLocked(true);
    box.setSelStart(12);
    // In a locked box neither typing nor Backspace changes the text, as the check below shows.
    QTest::keyClicks(view, QStringLiteral("ab"));
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), overviewText);
    QTest::keyClick(view, Qt::Key_Home);
    // Home from the end of the value, 12, goes to the start of its line, 9, just past CR LF at 7
    // and 8.
    EXPECT_EQ(box.selStart(), 9) << "the caret still moves";
}

TEST(RichTextEditLifetime, SelectionSurvivesTheView)
{
    RichTextBox box;
    // Positions: a 0, b 1, c 2, CR 3, LF 4, d 5, e 6, f 7; select(1, 5) covers bc, the line break
    // and d.
    box.setText(QStringLiteral("abc\r\ndef"));
    box.select(1, 5);
    {
        // Creating a view must keep the box's selection as it was, not reset it.
        RichTextEdit view(box);
        EXPECT_EQ(box.selStart(), 1);
        EXPECT_EQ(box.selLength(), 5);
        // A selection set while the view exists must still be read from the box after the view is
        // destroyed.
        box.select(6, 1);
    }
    // Destroying the view clears the box's pointer to it.
    EXPECT_EQ(box.view(), nullptr);
    EXPECT_EQ(box.selStart(), 6);
    EXPECT_EQ(box.selText(), QStringLiteral("e"));

    // The box is created with new and deleted through the view, so the view sees the box disappear
    // while it still exists itself.
    auto* orphan = new RichTextEdit(*new RichTextBox);
    delete orphan->box();
    EXPECT_EQ(orphan->box(), nullptr);
    // A key sent after the box is deleted must be ignored and must not reach the deleted box.
    QTest::keyClick(orphan, Qt::Key_A); // a view whose box is gone ignores input
    delete orphan;
}

TEST_F(RichTextEditWindow, ACaretTheUserPlacesIsReadFromTheDocument)
{
    box.setText(QStringLiteral("ab\r\ncd"));
    // Position 3 is between CR and LF; the box still reports 3 because the view has not moved the
    // caret yet.
    box.setSelStart(3); // between CR and LF: the end of the first line
    EXPECT_EQ(box.selStart(), 3);
    QTest::keyClick(view, Qt::Key_Home);
    QTest::keyClick(view, Qt::Key_End);
    // After Home and End in the view, the box reads the caret from the document: the first line
    // ends at 2, before the CR.
    EXPECT_EQ(box.selStart(), 2);

    // Blue is set with no selection, so it waits for the next insertion at the caret.
    box.setSelColor(QColor(0, 0, 255)); // waits at the caret for the next insertion
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Right);
    // Left and Right bring the caret back to 2, so z goes in at 2 and the select(2, 1) below reads
    // it.
    QTest::keyClicks(view, QStringLiteral("z"));
    box.select(2, 1);
    EXPECT_EQ(box.selText(), QStringLiteral("z"));
    EXPECT_EQ(box.selColor(), black) << "moving the caret dropped the waiting colour";
}

namespace {

// Blocks of the document that hold laid-out lines.
int laidOutBlocks(const QTextDocument& document)
{
    // A block counts only if it has a layout with at least one line.
    int n = 0;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        n += b.layout() && b.layout()->lineCount() > 0;
    return n;
}

// A page of 600 lines written by a box of its own, as the part cache holds one.
QString writeLongPage(const QTemporaryDir& dir)
{
    RichTextBox source;
    QString text;
    // Every line is the same text with its number, so different lines can be found by number and
    // all lines of equal length have the same offsets.
    for (int i = 0; i < 600; ++i)
        text += QStringLiteral("粉质黏土：褐黄色，可塑，含铁锰质结核，第%1层\r\n").arg(i);
    source.setText(text);
    const QString path = dir.filePath(QStringLiteral("page.rtf"));
    // Saved by a separate box, so the page is loaded from a file and does not share a document
    // with the box under test.
    EXPECT_TRUE(source.saveFile(path));
    return path;
}

} // namespace

// A page loaded while the editor is hidden (as a part switch loads the incoming part) is laid out when the editor
// is shown, and only as far as the view shows and the caret stands, whether the window is on screen or not; input
// to a view that is not shown finds the lines laid out, so the caret moves by lines as always.
TEST_F(RichTextEditWindow, APageLoadedWhileHiddenIsLaidOutWhenShownAndOnlyAsFarAsTheViewNeeds)
{
    QTemporaryDir dir;
    const QString page = writeLongPage(dir);
    box.setVisible(false);
    ASSERT_TRUE(box.loadFile(page));
    // Caret 6 is inside the first line, near the top, so the view needs only the first screen of
    // lines.
    box.setSelStart(6);
    const int blocks = box.document()->blockCount();
    EXPECT_EQ(laidOutBlocks(*box.document()), 0) << "nothing is laid out while the editor is hidden";
    box.setVisible(true);
    const int shown = laidOutBlocks(*box.document());
    EXPECT_GT(shown, 0);
    // Fewer than half of the blocks may be laid out, so a full layout of all 600 lines fails the
    // test.
    EXPECT_LT(shown, blocks / 2) << "the page is laid out as far as the view needs, not whole";
    EXPECT_EQ(box.selStart(), 6);

    // Far down the page, the caret's line is laid out when shown.
    box.setVisible(false);
    ASSERT_TRUE(box.loadFile(page));
    // The caret is placed near the end while hidden, so showing the editor must lay out that line
    // and scroll the view to it.
    const int farLine = box.find(QStringLiteral("第500层"));
    box.setSelStart(farLine);
    box.setVisible(true);
    EXPECT_TRUE(box.document()->findBlock(box.toQtPosition(farLine)).layout()->lineCount() > 0);
    // The caret's rectangle must overlap the viewport, so the view has scrolled to show it.
    EXPECT_GT(view->cursorRect().bottom(), 0);
    EXPECT_LT(view->cursorRect().top(), view->viewport()->height());

    // A window that is not shown: a Down key still moves to the next line.
    QWidget hiddenWindow;
    RichTextBox other;
    auto* otherView = new RichTextEdit(other, &hiddenWindow);
    // The hidden window is never shown, so this view gets input without ever having been laid out
    // on screen.
    otherView->resize(800, 300); // wide enough to hold a line
    ASSERT_TRUE(other.loadFile(page));
    EXPECT_EQ(laidOutBlocks(*other.document()), 0);
    other.setSelStart(2);
    QTest::keyClick(otherView, Qt::Key_Down);
    // Each line has 22 characters before CR LF when the number is one digit, so lineLength is 24,
    // and Down from caret 2 must land at 26, the same column on the next line.
    const int lineLength = int(other.text().indexOf(QStringLiteral("\r\n"))) + 2;
    EXPECT_EQ(other.selStart(), lineLength + 2);
}

// A selection the program places while the editor is hidden (a commit reading the page a part switch is about to
// leave) moves neither the view's caret nor its scroll bar and lays out no line of the page: the caret would stand
// where nobody sees it. Read back through the box it is the selection placed, and the view shows it once shown.
TEST_F(RichTextEditWindow, ASelectionPlacedWhileHiddenWaitsForTheViewAndLaysNothingOut)
{
    QTemporaryDir dir;
    const QString page = writeLongPage(dir);
    box.setVisible(false);
    ASSERT_TRUE(box.loadFile(page));
    box.setVisible(true);
    box.setSelStart(6);
    // The view's caret and scroll bar are noted here, so it can be checked below that nothing
    // placed while hidden moved them.
    const int caret = view->textCursor().position();
    const int scrolled = view->verticalScrollBar()->value();
    const int laidOut = laidOutBlocks(*box.document());
    ASSERT_LT(laidOut, box.document()->blockCount() / 2);

    box.setVisible(false);
    const int farLine = box.find(QStringLiteral("第590层"));
    const QString farText = QStringLiteral("粉质黏土：褐黄色，可塑，含铁锰质结核，第590层");
    // Two selections in a row while hidden; only the last one may reach the view.
    box.select(box.find(QStringLiteral("第10层")), 4);
    box.select(farLine - 19, int(farText.size()));
    EXPECT_EQ(view->textCursor().position(), caret);
    EXPECT_FALSE(view->textCursor().hasSelection());
    EXPECT_EQ(view->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(laidOutBlocks(*box.document()), laidOut) << "placing a caret nobody sees laid the page out";
    EXPECT_EQ(box.selStart(), farLine - 19);
    EXPECT_EQ(box.selLength(), farText.size());
    EXPECT_EQ(box.selText(), farText);
    // Reading the selection back through the box must not lay lines out either; the box answers
    // from what was placed.
    EXPECT_EQ(laidOutBlocks(*box.document()), laidOut) << "reading the selection laid the page out";

    box.setVisible(true);
    // Events are processed because the view only takes the waiting selection when it handles
    // events after being shown.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->textCursor().selectedText(), farText);
    EXPECT_GT(view->verticalScrollBar()->value(), scrolled);
    EXPECT_GT(view->cursorRect().bottom(), 0);
    EXPECT_LT(view->cursorRect().top(), view->viewport()->height());
    EXPECT_EQ(box.selStart(), farLine - 19);

    // Edits made while hidden start from the selection placed, and the view shows where they left the caret.
    box.setVisible(false);
    // Selecting positions 2 to 4 and inserting X replaces those three characters, so the caret
    // after the insertion stands at 3.
    box.select(2, 3);
    box.setSelText(QStringLiteral("X"));
    EXPECT_EQ(box.selStart(), 3);
    EXPECT_EQ(box.text().left(4), QStringLiteral("粉质X褐"));
    box.setVisible(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->textCursor().position(), 3);

    // Shown for a moment in the middle of a command, hidden again before any event is handled: nobody saw a caret,
    // and the view keeps its own.
    box.setVisible(false);
    box.select(box.find(QStringLiteral("第300层")), 4);
    // Shown and hidden again with no events handled in between, so the view never took this
    // selection and still has caret 3.
    box.setVisible(true);
    box.setVisible(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->textCursor().position(), 3);
    EXPECT_EQ(box.selText(), QStringLiteral("第300层").left(4));
    box.setVisible(true);
    QCoreApplication::processEvents();
    // Once shown and events are handled, the view takes the selection placed while hidden.
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("第300层").left(4));
}

} // namespace richtextedittest
