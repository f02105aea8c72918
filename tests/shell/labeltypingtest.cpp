// What is typed after a click on a label is what is saved: every label of a new project's overview and of a
// borehole clicked with the real mouse, a value typed with real keys or an input method, and the value read back.

#include "platform/installroot.h"
#include "platform/richtextedit.h"
#include "platform/textfile.h"
#include "project/opening.h"
#include "shell/mainwindow.h"
#include "testsupport/editorclick.h"
#include "testsupport/editortemplatefiller.h"
#include "testsupport/keyboard.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/shownmainwindow.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace labeltypingtest {

using namespace project;

namespace {

class LabelTyping : public ::testing::Test {
protected:
    LabelTyping() { main = shownMainWindow(); }
    RichTextBox& editor() { return inside(*main).RichTextBox1; }
    // The line holding `position`.
    int lineAt(int position)
    {
        const testdoc::TextLines all = lines();
        int line = 0;
        while (line + 1 < all.starts.size() && all.starts[line + 1] <= position)
            ++line;
        return line;
    }
    bool redAt(int position)
    {
        const int start = editor().selStart();
        const int length = editor().selLength();
        editor().select(position, 1);
        const bool red = editor().selColor() == QColor(255, 0, 0);
        editor().select(start, length);
        return red;
    }
    testdoc::TextLines lines() { return testdoc::TextLines(editor().text()); }
    void clickAt(int position) { clickAtPosition(*inside(*main).editorView, editor(), position, 3); }
    // As an input method types Chinese: the spelling shown as it grows, then the characters committed.
    void typeThroughInputMethod(const QString& spelling, const QString& characters)
    {
        for (int i = 1; i <= spelling.size(); ++i) {
            QInputMethodEvent preedit(spelling.left(i), {});
            QApplication::sendEvent(inside(*main).editorView, &preedit);
        }
        QInputMethodEvent commit;
        commit.setCommitString(characters);
        QApplication::sendEvent(inside(*main).editorView, &commit);
    }

    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> main;
};

} // namespace

// A new project's overview: each label clicked with the mouse and a value typed as a user types it (the name with
// an input method, the way the characters were lost), then saved: the file holds every value whole.
TEST_F(LabelTyping, EveryOverviewLabelClickedAndTypedOverIsSavedWhole)
{
    const testdoc::TextLines before = lines();
    QList<int> labels; // the lines of the labels, top down
    for (int i = 0; i < before.lines.size(); ++i)
        if (before.lines[i].endsWith(u'：') && redAt(before.start(i)))
            labels << i;
    ASSERT_EQ(labels.size(), 27);

    QStringList typed;
    for (int k = 0; k < labels.size(); ++k) {
        const QString label = lines().lines[labels[k]];
        SCOPED_TRACE(label.toStdString());
        clickAt(lines().start(labels[k]) + 1);
        // The value line under the label is selected for typing over.
        EXPECT_EQ(lineAt(editor().selStart()), labels[k] + 1);
        if (k == 0) {
            typed << QStringLiteral("测试楼岩土工程勘察");
            typeThroughInputMethod(QStringLiteral("ceshi"), QStringLiteral("测试"));
            typeThroughInputMethod(QStringLiteral("lou"), QStringLiteral("楼"));
            typeThroughInputMethod(QStringLiteral("yantugongchengkancha"), QStringLiteral("岩土工程勘察"));
        } else if (label.startsWith(QStringLiteral("基点X座标")) || label.startsWith(QStringLiteral("基点Y座标"))) {
            // The base point's coordinates take a number, as a borehole's do.
            typed << QStringLiteral("%1.5").arg(k);
            QTest::keyClicks(inside(*main).editorView, typed.last());
        } else if (k % 2 == 1) {
            typed << QStringLiteral("%1号值").arg(k);
            QTest::keyClicks(inside(*main).editorView, QString::number(k));
            typeThroughInputMethod(QStringLiteral("haozhi"), QStringLiteral("号值"));
        } else {
            typed << QStringLiteral("v%1").arg(k);
            QTest::keyClicks(inside(*main).editorView, typed.last());
        }
        EXPECT_EQ(lines().lines[labels[k] + 1].trimmed(), typed.last());
    }

    const QString path = root.file(QStringLiteral("测试楼.txt"));
    dialogs.answerFile(path);
    main->runCommand(QStringLiteral("mnufilesaveas"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(inside(*main).state.gcmc, typed.first());
    const QStringList saved = textfile::read(path).value_or(QString()).split(QStringLiteral("\r\n"));
    const qsizetype head = saved.indexOf(QStringLiteral("**gcgk"));
    ASSERT_GE(head, 0);
    for (int k = 0; k < typed.size(); ++k)
        EXPECT_EQ(saved.value(head + 1 + k).trimmed(), typed[k]) << k;
}

// The example's borehole: every label clicked with the mouse and text typed where the click left the caret. Nothing
// of the line is lost: it reads as before with the selection replaced by what was typed. The header values typed
// over are in the saved record as typed.
TEST_F(LabelTyping, EveryBoreholeLabelClickedAndTypedIsKeptAndTheHeaderSaved)
{
    const QString path = root.file(QStringLiteral("example-project.txt"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(inside(*main).editingCore.openproject(path), OpenResult::Opened);
    inside(*main).Combo1->setCurrentIndex(inside(*main).Combo1->findText(QStringLiteral("ZK1")));
    ASSERT_EQ(inside(*main).state.savertfname, QStringLiteral("ZK1"));

    // The header values, typed over after a click on their labels; saved as typed.
    const struct {
        const char* label;
        const char* value;
    } header[] = {
        {"孔口X座标：", "3251.50"}, {"孔口Y座标：", "5126.75"}, {"孔口高程：", "35.90"}, {"开孔年份：", "2025"},
        {"开孔月份：", "4"},        {"开孔日期：", "2"},        {"终孔年份：", "2025"},  {"终孔月份：", "4"},
        {"终孔日期：", "3"},        {"柱状图比例：", "100"},    {"水位埋深：", "1.75"},  {"钻孔类别：", "1"},
        {"钻机型号：", "测试钻机"},
    };
    for (const auto& h : header) {
        SCOPED_TRACE(h.label);
        const int label = lines().find(QString::fromUtf8(h.label));
        ASSERT_GE(label, 0);
        clickAt(lines().start(label) + 1);
        ASSERT_EQ(lineAt(editor().selStart()), label + 1);
        const QString value = QString::fromUtf8(h.value);
        if (value.at(0).unicode() < 128)
            QTest::keyClicks(inside(*main).editorView, value);
        else
            typeThroughInputMethod(QStringLiteral("ceshizuanji"), value);
        EXPECT_EQ(lines().lines[label + 1], value);
    }

    // Every other label: what the click selected is replaced by what is typed, and nothing else of the line goes.
    const testdoc::TextLines all = lines();
    QStringList others;
    for (int i = 0; i < all.lines.size(); ++i)
        if (all.lines[i].trimmed().endsWith(u'：') && redAt(all.start(i)))
            others << all.lines[i];
    EXPECT_GT(others.size(), 15);
    for (const QString& label : std::as_const(others)) {
        SCOPED_TRACE(label.toStdString());
        const int line = lines().find(label);
        clickAt(lines().start(line) + 1);
        const int caret = editor().selStart();
        const int length = editor().selLength();
        const int at = lineAt(caret);
        const QString old = lines().lines[at];
        const int column = caret - lines().start(at);
        if (lines().find(label) + 1 == at && length == old.size() && !label.startsWith(QStringLiteral("钻孔编号")))
            continue; // a header value, typed over above
        QTest::keyClicks(inside(*main).editorView, QStringLiteral("7"));
        EXPECT_EQ(lines().lines[at], old.left(column) + QStringLiteral("7") + old.mid(column + length));
        // Back as it was: the typed character removed and what it replaced typed again.
        QTest::keyClick(inside(*main).editorView, Qt::Key_Backspace);
        if (length > 0)
            typeInto(inside(*main).editorView, old.mid(column, length));
        EXPECT_EQ(lines().lines[at], old);
    }

    dialogs.clear();
    main->runCommand(QStringLiteral("mnufilesave"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    const QStringList saved = textfile::read(path).value_or(QString()).split(QStringLiteral("\r\n"));
    const qsizetype record = saved.indexOf(QStringLiteral("**ZK1"));
    ASSERT_GE(record, 0);
    for (int k = 0; k < int(std::size(header)); ++k)
        EXPECT_EQ(saved.value(record + 4 + k), QString::fromUtf8(header[k].value)) << header[k].label;
}

} // namespace labeltypingtest
