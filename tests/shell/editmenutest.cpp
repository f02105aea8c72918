/*
 * Edit menu commands run on a started main window. Copy and paste go through the program's own
 * `editorpanel.clipboardstr`, never the system clipboard, and a paste types only the first line,
 * in 宋体. Cut and delete leave field labels and the read-only panel unchanged. The borehole-list
 * item toggles `List4`. Each test's `Program` sets the editor's focus flag first, because which
 * box a command works on follows the flags `richtextbox1gotfocus` and `RICHTEXTBOX5copy`.
 */
#include "platform/installroot.h"
#include "testsupport/scripteddialogs.h"
#include "shell/mainwindow.h"
#include "shell/splashwindow.h"
#include "testsupport/startedprogram.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include "platform/richtextedit.h"
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace editmenutest {

namespace {

// The program started with the editor holding the focus, as when the user works in it.
struct Program : StartedProgram {
    // Setting the flag directly makes the menu commands work on `RichTextBox1` without a real
    // focus event reaching the editor.
    Program() { inside(main()).editorpanel.richtextbox1gotfocus = true; }
};

} // namespace

TEST(EditMenu, CopyThenPasteInTheEditorTypesInSongti)
{
    Program p;
    RichTextBox& editor = inside(p.main()).RichTextBox1;
    // Types 北区 into the first value area at 11 and selects those two characters, 11 and 12, for
    // the copy.
    editor.setSelStart(11);
    editor.setSelText(QStringLiteral("北区"));
    editor.select(11, 2);
    p.item("mnueditcopy")->trigger();
    EXPECT_EQ(inside(p.main()).editorpanel.clipboardstr, QStringLiteral("北区"));
    EXPECT_TRUE(p.item("mnueditpaste")->isEnabled());
    // With the caret at 13, just after the copied text, the paste makes 11..14 read 北区北区.
    editor.setSelStart(13);
    p.item("mnueditpaste")->trigger();
    EXPECT_EQ(editor.text().mid(11, 4), QStringLiteral("北区北区"));
    // Selects the pasted run, 13 and 14, to check the font that the paste applied.
    editor.select(13, 2);
    EXPECT_EQ(editor.selFontName(), QStringLiteral("宋体"));
}

TEST(EditMenu, PasteKeepsOnlyTheFirstLine)
{
    Program p;
    RichTextBox& editor = inside(p.main()).RichTextBox1;
    // A three-line clipboard string with CRLF breaks. Each paste inserts only 第一行, and the stored
    // string is cut down to that line.
    inside(p.main()).editorpanel.clipboardstr = QStringLiteral("第一行\r\n第二行\r\n第三行");
    editor.setSelStart(11);
    p.item("mnueditpaste")->trigger();
    p.item("mnueditpaste")->trigger();
    EXPECT_EQ(editor.text().mid(11, 6), QStringLiteral("第一行第一行"));
    EXPECT_EQ(inside(p.main()).editorpanel.clipboardstr, QStringLiteral("第一行"));
}

TEST(EditMenu, CutInTheReadOnlyPanelChangesNothingButTheMenu)
{
    Program p;
    MainWindow& main = p.main();
    // With the editor's flag off and `RICHTEXTBOX5copy` on, the commands work on the read-only
    // `RichTextBox5`.
    inside(main).editorpanel.richtextbox1gotfocus = false;
    inside(main).editorpanel.clipboardstr = QStringLiteral("kept");
    inside(main).RichTextBox5.select(0, 8);
    inside(main).editorpanel.RICHTEXTBOX5copy = true;
    const QString panel = inside(main).RichTextBox5.text();
    p.item("mnueditcut")->trigger();
    EXPECT_EQ(inside(main).RichTextBox5.text(), panel);
    EXPECT_EQ(inside(main).editorpanel.clipboardstr, QStringLiteral("kept"));
    // After the refused cut, copy and cut are disabled and paste stays enabled.
    EXPECT_FALSE(p.item("mnueditcopy")->isEnabled());
    EXPECT_FALSE(p.item("mnueditcut")->isEnabled());
    EXPECT_TRUE(p.item("mnueditpaste")->isEnabled());
    // Copying from the read-only panel is allowed.
    p.item("mnueditcopy")->setEnabled(true);
    p.item("mnueditcopy")->trigger();
    EXPECT_EQ(inside(main).editorpanel.clipboardstr, inside(main).RichTextBox5.selText());
}

TEST(EditMenu, CutAndDeleteNeverTakeAFieldLabel)
{
    Program p;
    RichTextBox& editor = inside(p.main()).RichTextBox1;
    const QString before = editor.text();
    editor.select(2, 9); // "工程名称：" and what follows
    p.item("mnueditcut")->trigger();
    EXPECT_EQ(editor.text(), before);
    // The cut is refused as a whole: nothing of the selected value reaches the clipboard string
    // either.
    EXPECT_TRUE(inside(p.main()).editorpanel.clipboardstr.isEmpty());
    p.item("mnueditdelete")->trigger();
    EXPECT_EQ(editor.text(), before);
}

TEST(EditMenu, BoreholeListItemShowsAndHidesTheList)
{
    Program p;
    QAction* item = p.item("mnueditlist");
    EXPECT_TRUE(inside(p.main()).List4->isVisible());
    // The item's check mark is the opposite of the list's visibility: checked means hidden.
    item->trigger();
    EXPECT_FALSE(inside(p.main()).List4->isVisible());
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(inside(p.main()).List4->isVisible());
    EXPECT_FALSE(item->isChecked());
}

TEST(EditMenu, CtrlVPastesNothingAndCtrlYPastesTheOwnClipboard)
{
    Program p;
    MainWindow& main = p.main();
    p.focusEditor();
    QGuiApplication::clipboard()->setText(QStringLiteral("系统"));
    inside(main).editorpanel.clipboardstr = QStringLiteral("自有");
    inside(main).RichTextBox1.setSelStart(11);
    const QString before = inside(main).RichTextBox1.text();
    // Ctrl+V leaves the text unchanged even though the system clipboard holds text.
    QTest::keyClick(inside(main).editorView, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(inside(main).RichTextBox1.text(), before);
    // The flag is set again before Ctrl+Y so that this paste goes into `RichTextBox1` at 11.
    inside(main).editorpanel.richtextbox1gotfocus = true;
    QTest::keyClick(inside(main).editorView, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(inside(main).RichTextBox1.text().mid(11, 2), QStringLiteral("自有"));
}

} // namespace editmenutest
