// The Tab key in the editor: a value holds one line of plain text, so a tab character is refused with its reason,
// as a line break is, and never reaches the saved file.

#include "testsupport/keyboard.h"
#include "testsupport/startedprogram.h"

#include <QLabel>

namespace tabkeytest {

TEST(TabKey, IsRefusedWithItsReasonAndNeverSaved)
{
    StartedProgram program;
    program.focusEditor();
    MainWindowContext& w = inside(program.main());
    w.RichTextBox1.setSelStart(11);
    QTest::keyClicks(w.editorView, QStringLiteral("ab"));
    QTest::keyClick(w.editorView, Qt::Key_Tab);
    const QString said = program.main().findChild<QLabel*>(QStringLiteral("statusLine"))->text();
    EXPECT_TRUE(said.contains(QStringLiteral("制表符"))) << said.toStdString();
    QTest::keyClicks(w.editorView, QStringLiteral("cd"));
    EXPECT_FALSE(w.RichTextBox1.text().contains(u'\t'));

    const QString path = program.root.file(QStringLiteral("tab.txt"));
    program.dialogs.answerFile(path);
    program.main().runCommand(QStringLiteral("mnufilesave"));
    const QString saved = textfile::read(path).value_or(QString());
    EXPECT_TRUE(saved.contains(QStringLiteral("abcd"))) << saved.left(200).toStdString();
    EXPECT_FALSE(saved.contains(u'\t'));
}

} // namespace tabkeytest
