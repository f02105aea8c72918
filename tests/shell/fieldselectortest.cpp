// The field selector on the main window: a new field of the editing core brings the prompt, the sections' borehole
// picker and the phrase panel's first fill; a pick from its list gives the core the field and jumps instead.

#include "platform/installroot.h"
#include "platform/richtextedit.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "testsupport/mainwindowaccess.h"
#include "shell/splashwindow.h"
#include "testsupport/testsupport.h"
#include "testsupport/startedprogram.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace fieldselectortest {


namespace {

// Started window whose auxiliary-panel hook is replaced by a counter, so tests can see how many
// times the phrase panel was positioned.
struct Program : StartedProgram {
    int panelPositioned = 0;

    Program()
    {
        // Focus goes to the editor before the hook is replaced.
        focusEditor();
        inside(main()).entryprocedures.showauxinputsection = [this] { ++panelPositioned; };
    }
    void setField(const QString& text) { inside(main()).editingCore.showfield(text); }
    // The phrase file's path inside the data root, as installroot::path resolves it.
    QString phraseFile() const { return installroot::path(u"c:\\MIRT\\Quorvane\\directprompt.txt"); }
    // The user picks item `row` of the field selector's list with the keyboard.
    void pick(int row)
    {
        QComboBox* selector = inside(main()).Combo3;
        // The popup is opened and Return is pressed on its view, so the combo box gets a real
        // activation from the list and not a programmatic index change.
        selector->showPopup();
        QAbstractItemView* list = selector->view();
        list->setCurrentIndex(selector->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Return);
    }
};

// The eight leading spaces are part of the prompt text.
const QString prompt = QStringLiteral("        请输入");

} // namespace

TEST(FieldSelector, ChangeWritesThePromptAndShowsThePickerOnlyOnTheSections)
{
    Program p;
    MainWindow& main = p.main();
    const struct {
        int part;
        const char16_t* field;
        bool pickerShown;
    } cases[] = {
        {0, u"工程地质剖面", false}, {0, u"岩样", false}, {1, u"岩样", false},
        {1, u"工程地质剖面", true},   {1, u"钻孔概况", false},
    };
    for (const auto& c : cases) {
        // The index is set only when it differs, because setting the same index raises no change.
        if (inside(main).Combo1->currentIndex() != c.part)
            inside(main).Combo1->setCurrentIndex(c.part);
        ASSERT_EQ(inside(main).state.combo1listindex, c.part);
        const QString field = QString::fromUtf16(c.field);
        p.setField(field);
        EXPECT_EQ(inside(main).Text1->toPlainText(), prompt + field);
        // isHidden is checked rather than isVisible because the window itself is never shown here.
        EXPECT_EQ(!inside(main).list5->isHidden(), c.pickerShown) << c.part << " " << field.toStdString();
    }
}

TEST(FieldSelector, OnlyANewTextRunsTheChangeHandling)
{
    Program p;
    MainWindow& main = p.main();
    p.setField(QStringLiteral("岩样"));
    // A marker that only the change handling would overwrite.
    inside(main).Text1->setPlainText(QStringLiteral("x"));
    // Setting the same text a second time leaves the marker, so equal text is not treated as a
    // change.
    p.setField(QStringLiteral("岩样"));
    EXPECT_EQ(inside(main).Text1->toPlainText(), QStringLiteral("x"));
    p.setField(QStringLiteral("扰动样"));
    EXPECT_EQ(inside(main).Text1->toPlainText(), prompt + QStringLiteral("扰动样"));
}

TEST(FieldSelector, FirstChangeFillsThePanelFromThePhraseFileOnce)
{
    Program p;
    MainWindow& main = p.main();
    // The file is written with CRLF line ends and no final line break.
    ASSERT_TRUE(textfile::write(p.phraseFile(),
                                QStringLiteral("***岩土名称：\r\n1 粉质黏土\r\n2 细砂\r\n***状态密度：\r\n1 可塑")));
    p.setField(QStringLiteral("连续动探阵击击数"));
    EXPECT_FALSE(p.dialogs.waitCursorOn());

    RichTextBox& panel = inside(main).RichTextBox5;
    // The panel text ends with an added CRLF after the last line.
    EXPECT_EQ(panel.text(), QStringLiteral("***岩土名称：\r\n1 粉质黏土\r\n2 细砂\r\n***状态密度：\r\n1 可塑\r\n"));
    // The load flag is cleared after the fill, so later changes do not refill the panel.
    EXPECT_FALSE(inside(main).phrasepanel.RICHTEXTBOX5load);
    EXPECT_EQ(p.panelPositioned, 1);
    EXPECT_EQ(panel.selStart(), 0);
    EXPECT_EQ(panel.selLength(), 0);
    // Everything is selected so the format checks below cover the whole text.
    panel.select(0, panel.textLength());
    EXPECT_EQ(panel.selFontName(), QStringLiteral("宋体"));
    EXPECT_EQ(panel.selFontSize(), 11.0);
    EXPECT_EQ(panel.selColor(), QColor(0, 0, 0));
    EXPECT_EQ(panel.selAlignment(), Qt::AlignLeft);
    EXPECT_TRUE(panel.isEnabled());

    // Later changes only position the panel.
    ASSERT_TRUE(textfile::write(p.phraseFile(), QStringLiteral("***岩土名称：\r\n")));
    const QString filled = panel.text();
    p.setField(QStringLiteral("岩性描述"));
    EXPECT_EQ(panel.text(), filled);
    EXPECT_EQ(p.panelPositioned, 2);
    EXPECT_TRUE(p.dialogs.asked().isEmpty());
}

TEST(FieldSelector, WithoutAPhraseFileThePanelKeepsItsWelcomeAndNothingIsAsked)
{
    Program p;
    MainWindow& main = p.main();
    QFile::remove(p.phraseFile()); // a data root whose phrase file was deleted
    ASSERT_FALSE(QFileInfo::exists(p.phraseFile()));
    // The welcome text is captured before any field change.
    const QString welcome = inside(main).RichTextBox5.text();
    for (const char16_t* field : {u"岩性描述", u"状态密度"})
        p.setField(QString::fromUtf16(field));
    EXPECT_EQ(inside(main).RichTextBox5.text(), welcome);
    // The load flag stays set and the panel is never positioned, because no fill took place.
    EXPECT_TRUE(inside(main).phrasepanel.RICHTEXTBOX5load);
    EXPECT_EQ(p.panelPositioned, 0);
    EXPECT_TRUE(p.dialogs.asked().isEmpty());
}

TEST(FieldSelector, PickFromTheListJumpsWithoutTheChangeHandling)
{
    Program p;
    MainWindow& main = p.main();
    // On the overview the jump has no field to go to: all it does is ask for the selector to go back to the part's
    // name a moment later, which tells that it ran.
    QTimer& selectorBack = inside(main).Timer7;
    // The marker shows that the pick skips the change handling: the prompt is not rewritten.
    inside(main).Text1->setPlainText(QStringLiteral("x"));
    // Row 11 of the selector's list is the rock-sample field, as the next checks show.
    p.pick(11);
    EXPECT_TRUE(selectorBack.isActive());
    EXPECT_EQ(inside(main).Combo3->currentText(), QStringLiteral("岩样"));
    EXPECT_EQ(inside(main).editingCore.currentField(), QStringLiteral("岩样")) << "the pick went to the core";
    EXPECT_EQ(inside(main).Text1->toPlainText(), QStringLiteral("x"));

    // Once the pick's event is over, code's assignments run the change handling again, and no jump.
    selectorBack.stop();
    QCoreApplication::processEvents();
    p.setField(QStringLiteral("原状样"));
    EXPECT_EQ(inside(main).Text1->toPlainText(), prompt + QStringLiteral("原状样"));
    // Setting the field from code does not start the reset.
    EXPECT_FALSE(selectorBack.isActive());
}

TEST(FieldSelector, PickOnTheOverviewGoesBackToItAfterItsTimer)
{
    Program p;
    MainWindow& main = p.main();
    inside(main).RichTextBox1.setSelStart(11);
    p.pick(11);
    // On the overview the pick moves nothing. The caret is checked again after the reset, which
    // also leaves it in place.
    EXPECT_EQ(inside(main).RichTextBox1.selStart(), 11);
    // The reset can take up to 5 s. The prompt then names the overview, so the reset went through
    // the change handling.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inside(main).Combo3->currentText() == QStringLiteral("工程概况"); }, 5000));
    EXPECT_EQ(inside(main).Text1->toPlainText(), prompt + QStringLiteral("工程概况"));
    EXPECT_EQ(inside(main).RichTextBox1.selStart(), 11);
}

TEST(FieldSelector, SelectorTakesNoTypedOrPastedText)
{
    Program p;
    MainWindow& main = p.main();
    const QString shown = inside(main).Combo3->currentText();
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    // Ctrl+V on the selector's line edit pastes nothing into it.
    QTest::keyClick(inside(main).Combo3->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(inside(main).Combo3->currentText(), shown);
}

TEST(FieldSelector, PartItemsOpenTheOverviewAndTheSections)
{
    Program p;
    MainWindow& main = p.main();
    // Ctrl+P and Ctrl+G switch the open part. savertfname names the part that is open, and the
    // sections' picker is shown only for the sections.
    QTest::keyClick(inside(main).editorView, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(inside(main).state.savertfname, QStringLiteral("工程地质剖面"));
    EXPECT_EQ(inside(main).Combo3->currentText(), QStringLiteral("工程地质剖面"));
    EXPECT_FALSE(inside(main).list5->isHidden());
    QTest::keyClick(inside(main).editorView, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(inside(main).state.savertfname, QStringLiteral("工程概况"));
    EXPECT_EQ(inside(main).Combo3->currentText(), QStringLiteral("工程概况"));
    EXPECT_TRUE(inside(main).list5->isHidden());

    // A refused switch keeps the open part and the field it showed.
    inside(main).Combo1->setCurrentIndex(2);
    ASSERT_EQ(inside(main).Combo3->currentText(), QStringLiteral("钻孔概况"));
    ScriptedWindowServices services(main);
    // The commit before the switch is refused, so the switch does not happen.
    services.commit = [] { return CommitResult::Refused; };
    QTest::keyClick(inside(main).editorView, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(inside(main).state.savertfname, QStringLiteral("输入新孔"));
    EXPECT_EQ(inside(main).Combo3->currentText(), QStringLiteral("钻孔概况"));
}

TEST(FieldSelector, MenuShortcutPressedOnTheSelectorIsNoPick)
{
    Program p;
    MainWindow& main = p.main();
    inside(main).Combo1->setCurrentIndex(2);
    // The line edit has focus when F9 is pressed.
    inside(main).Combo3->lineEdit()->setFocus();
    QTest::keyClick(inside(main).Combo3->lineEdit(), Qt::Key_F9);
    // The core gets the series head, and the prompt is rewritten for it. This is the change
    // handling that runs on code's assignments, not the pick path, which leaves the prompt alone.
    EXPECT_EQ(inside(main).editingCore.currentField(), QStringLiteral("连续动力触探"));
    EXPECT_EQ(inside(main).Combo3->currentText(), QStringLiteral("连续动力触探"));
    EXPECT_EQ(inside(main).Text1->toPlainText(), prompt + QStringLiteral("连续动力触探"));
}

} // namespace fieldselectortest
