// The phrase panel in the started program, offscreen: numbered phrases typed into a new borehole's lithology, the
// panel's modes from the selector and the menu, saving and loading phrase files, and the panel's own keys and mouse.

#include "entry/phrasepanel.h"
#include "platform/richtextedit.h"
#include "testsupport/fulldisk.h"
#include "testsupport/keyboard.h"
#include "testsupport/startedprogram.h"
#include "testsupport/unprivileged.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

namespace phrasepaneltest {

using testsupport::asUnprivileged;

using namespace entry;

namespace {

const QString displayMode = QStringLiteral("辅助输入数据显示");
const QString editMode = QStringLiteral("辅助输入数据编辑");
const QString saveMode = QStringLiteral("辅助输入数据保存");

struct Program : StartedProgram {
    Program()
    {
        main().activateWindow();
        inside(main()).editorView->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(main()).Timer1.isActive(); }, 2000));
    }
    QWidget* view() { return inside(main()).editorView; }
    // F11 and the new borehole's number typed.
    void newBorehole()
    {
        key(Qt::Key_F11);
        ASSERT_EQ(inside(main()).state.savertfname, QStringLiteral("输入新孔"));
        typeValues(view(), {QStringLiteral("ZK9")});
    }
    RichTextBox& editor() { return inside(main()).RichTextBox1; }
    RichTextBox& panel() { return inside(main()).RichTextBox5; }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(view(), k, modifiers); }
    // The user's choice in the mode selector's list.
    void chooseMode(int index)
    {
        inside(main()).Combo4->setCurrentIndex(index);
        emit inside(main()).Combo4->activated(index);
    }
    // The panel filled from the phrase file, as the first field change does.
    void loadPanel()
    {
        inside(main()).editingCore.showfield(QStringLiteral("状态密度"));
        ASSERT_FALSE(inside(main()).phrasepanel.RICHTEXTBOX5load);
    }
    // The line of the editor text that holds the caret.
    QString caretLine()
    {
        const QString text = editor().text();
        const int caret = editor().selStart();
        const int start = int(text.lastIndexOf(QStringLiteral("\r\n"), std::max(caret - 1, 0))) + 2;
        const int end = int(text.indexOf(QStringLiteral("\r\n"), caret));
        return text.mid(start, (end < 0 ? text.size() : end) - start);
    }
    QString shownSection() { return panel().selText(); }
};


} // namespace

TEST(PhrasePanelWindow, NumbersTypedInANewBoreholesLithologyPutInSoilNameAndDescription)
{
    Program p;
    MainWindow& main = p.main();
    ASSERT_NO_FATAL_FAILURE(p.newBorehole());
    p.key(Qt::Key_F1);
    typeValues(p.view(), {QStringLiteral("0"), QStringLiteral("2.5"), QStringLiteral("6.0")});
    pressEnter(p.view());
    ASSERT_EQ(inside(main).Combo3->currentText(), QStringLiteral("岩性描述"));
    ASSERT_FALSE(inside(main).phrasepanel.RICHTEXTBOX5load);
    EXPECT_EQ(p.shownSection(), QStringLiteral("岩土名称："));

    // First layer: 3 is the third soil name of the list, 2 its second description.
    const int firstLayer = p.editor().selStart();
    typeInto(p.view(), QStringLiteral("3"));
    pressEnter(p.view());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(main).Timer8.isActive(); }, 1000));
    EXPECT_EQ(p.caretLine(), QStringLiteral("粉质黏土："));
    EXPECT_EQ(p.editor().selStart(), firstLayer + 5);
    EXPECT_EQ(p.shownSection(), QStringLiteral("粉质黏土："));
    typeInto(p.view(), QStringLiteral("2"));
    pressEnter(p.view());
    EXPECT_TRUE(p.editor().text().contains(
        QStringLiteral("\r\n粉质黏土：褐黄色，硬塑，稍湿，含少量钙质结核，切面稍有光泽，干强度及韧性中等。\r\n")));
    EXPECT_EQ(p.shownSection(), QStringLiteral("岩土名称："));
    EXPECT_EQ(inside(main).Combo3->currentText(), QStringLiteral("岩性描述")); // Enter went on to the second layer

    // The last layer: Enter after the soil name leaves the field, and the pick still goes on after it.
    typeInto(p.view(), QStringLiteral("7"));
    pressEnter(p.view());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(main).Timer8.isActive(); }, 1000));
    EXPECT_EQ(inside(main).Combo3->currentText(), QStringLiteral("岩性描述"));
    EXPECT_EQ(p.caretLine(), QStringLiteral("细砂："));
    typeInto(p.view(), QStringLiteral("1"));
    pressEnter(p.view());
    EXPECT_TRUE(p.editor().text().contains(
        QStringLiteral("\r\n细砂：灰黄色，稍密，饱和，颗粒成分以石英、长石为主，含少量黏粒，级配不良。\r\n")));
    EXPECT_TRUE(p.dialogs.asked().isEmpty());
}

// The header as a whole has no phrases, its borehole type has: "1" for a technical hole, "2" for a probing hole.
TEST(PhrasePanelWindow, TheBoreholeTypeLineShowsItsValuesAndANumberPutsOneIn)
{
    Program p;
    MainWindow& main = p.main();
    ASSERT_NO_FATAL_FAILURE(p.newBorehole());
    p.loadPanel();
    inside(main).editingCore.showfield(QStringLiteral("钻孔概况"));
    const QString label = QStringLiteral("钻孔类别：");
    const int labelLine = int(p.editor().text().indexOf(QStringLiteral("\r\n") + label)) + 2;
    ASSERT_GT(labelLine, 2);
    const int valueLine = int(p.editor().text().indexOf(QStringLiteral("\r\n"), labelLine)) + 2;
    auto valueEnd = [&] { return int(p.editor().text().indexOf(QStringLiteral("\r\n"), valueLine)); };

    // A click on another header value leaves the panel as it was; a click on the type's value shows its values.
    const QString before = p.shownSection();
    p.editor().setSelStart(labelLine - 2);
    MainWindowTestAccess::RichTextBox1_MouseUp(main, {});
    EXPECT_EQ(p.shownSection(), before);
    p.editor().setSelStart(valueEnd());
    MainWindowTestAccess::RichTextBox1_MouseUp(main, {});
    EXPECT_EQ(p.shownSection(), label);
    const QString panel = p.panel().text();
    const int section = int(panel.indexOf(QStringLiteral("***") + label));
    const QString values = panel.mid(section, panel.indexOf(QStringLiteral("***"), section + 3) - section);
    EXPECT_TRUE(values.contains(QStringLiteral("  1、1  ")) && values.contains(QStringLiteral("  2、2  ")))
        << values.toStdString();

    // A number typed there and Enter take the item from the panel.
    p.editor().setSelStart(valueEnd());
    typeInto(p.view(), QStringLiteral("2"));
    pressEnter(p.view());
    EXPECT_EQ(p.panel().selText(), QStringLiteral("2"));
    const QString text = p.editor().text();
    EXPECT_EQ(text.mid(valueLine, valueEnd() - valueLine).trimmed(), QStringLiteral("2"));
    EXPECT_TRUE(p.dialogs.asked().isEmpty());
}

TEST(PhrasePanelWindow, RecordedDescriptionGoesToTheTopOfItsLists)
{
    Program p;
    MainWindow& main = p.main();
    p.key(Qt::Key_F11);
    typeValues(p.view(), {QStringLiteral("ZK9")});
    p.key(Qt::Key_F1);
    typeValues(p.view(), {QStringLiteral("0"), QStringLiteral("3.0")});
    pressEnter(p.view());
    ASSERT_EQ(inside(main).Combo3->currentText(), QStringLiteral("岩性描述"));
    typeInto(p.view(), QStringLiteral("粉土：灰色，稍密，很湿"));
    p.item("record")->trigger();
    EXPECT_TRUE(p.dialogs.asked().isEmpty());
    const QString text = p.panel().text();
    EXPECT_TRUE(text.contains(QStringLiteral("*****岩土名称：\r\n\r\n  1、粉土  \r\n\r\n  2、素填土  ")));
    EXPECT_TRUE(text.contains(QStringLiteral("*****粉土：\r\n\r\n  1、灰色，稍密，很湿  \r\n\r\n  2、灰黄色，稍密，")));
    EXPECT_EQ(p.shownSection(), QStringLiteral("岩土名称："));
}

TEST(PhrasePanelWindow, ModesFromTheSelectorAndTheMenu)
{
    Program p;
    MainWindow& main = p.main();
    const QString file = systemphrasefile();
    const QByteArray shipped = fileBytes(file);

    // Right after the start there is nothing to edit: the panel stays read-only and the selector returns.
    p.chooseMode(1);
    EXPECT_TRUE(inside(main).editorpanel.RICHTEXTBOX5protect);
    EXPECT_TRUE(inside(main).RichTextBox5.isLocked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return inside(main).Combo4->currentText() == displayMode; }, 1000));

    p.loadPanel();
    // Keys typed into the protected panel change nothing.
    const QString loaded = p.panel().text();
    QTest::keyClicks(inside(main).panelView, QStringLiteral("xy"));
    QTest::keyClick(inside(main).panelView, Qt::Key_Delete);
    EXPECT_EQ(p.panel().text(), loaded);
    // Saving while protected writes nothing.
    p.item("mnudatasave")->trigger();
    p.chooseMode(2);
    EXPECT_EQ(fileBytes(file), shipped);
    EXPECT_TRUE(QTest::qWaitFor([&] { return inside(main).Combo4->currentText() == displayMode; }, 1000));

    // Edit from the menu, type, save from the selector.
    p.item("mnudataedit")->trigger();
    EXPECT_FALSE(inside(main).editorpanel.RICHTEXTBOX5protect);
    EXPECT_FALSE(inside(main).RichTextBox5.isLocked());
    EXPECT_EQ(inside(main).Combo4->currentText(), editMode);
    inside(main).panelView->setFocus();
    p.panel().setSelStart(0);
    QTest::keyClicks(inside(main).panelView, QStringLiteral("ab"));
    EXPECT_TRUE(p.panel().text().startsWith(QStringLiteral("ab")));
    p.chooseMode(2);
    EXPECT_TRUE(inside(main).editorpanel.RICHTEXTBOX5protect);
    EXPECT_EQ(fileBytes(file), QByteArray("ab") + shipped);
    EXPECT_TRUE(QTest::qWaitFor([&] { return inside(main).Combo4->currentText() == displayMode; }, 1000));

    // Edit from the selector, protect from the menu.
    p.chooseMode(1);
    EXPECT_FALSE(inside(main).editorpanel.RICHTEXTBOX5protect);
    p.item("mnudataprotect")->trigger();
    EXPECT_TRUE(inside(main).editorpanel.RICHTEXTBOX5protect);
    EXPECT_TRUE(inside(main).RichTextBox5.isLocked());
    EXPECT_EQ(inside(main).Combo4->currentText(), displayMode);
    EXPECT_TRUE(p.dialogs.asked().isEmpty());
}

TEST(PhrasePanelWindow, SaveAsWritesThePanelAndReportsWhatFails)
{
    Program p;
    p.loadPanel();
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                          | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);

    // The unedited panel saved elsewhere is the phrase file byte for byte.
    const QString copy = dir.filePath(QStringLiteral("词条.txt"));
    p.dialogs.answerFile(copy);
    p.item("mnudatasaveas")->trigger();
    EXPECT_EQ(fileBytes(copy), fileBytes(systemphrasefile()));
    ASSERT_EQ(p.dialogs.asked().size(), 1);
    EXPECT_EQ(p.dialogs.asked().first().filter, QStringLiteral("辅助输入数据文件 (*.txt)"));

    // No name given.
    p.dialogs.clear();
    p.dialogs.answerFile(std::nullopt);
    p.item("mnudatasaveas")->trigger();
    EXPECT_EQ(p.dialogs.messages(), QStringList{QStringLiteral("未指定要保存的文件，\r\n请指定文件名后重新保存。")});
    EXPECT_EQ(p.dialogs.asked().last().title, QStringLiteral("保存出错"));

    // A folder that cannot be written: reported, the old file whole.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString target = locked + QStringLiteral("/old.txt");
    ASSERT_TRUE(textfile::write(target, QStringLiteral("原来的\r\n")));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                                      | QFile::ReadGroup | QFile::ExeGroup);
    p.dialogs.clear();
    p.dialogs.answerFile(target);
    asUnprivileged([&] { p.item("mnudatasaveas")->trigger(); });
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(p.dialogs.messages().size(), 1);
    EXPECT_TRUE(p.dialogs.messages().first().contains(target)) << p.dialogs.messages().first().toStdString();
    EXPECT_TRUE(p.dialogs.messages().first().contains(QStringLiteral("（文件夹不可写入）")))
        << p.dialogs.messages().first().toStdString();
    EXPECT_EQ(p.dialogs.asked().last().title, QStringLiteral("保存出错"));
    EXPECT_EQ(fileBytes(target), QByteArray("\xd4\xad\xc0\xb4\xb5\xc4\r\n"));
}

TEST(PhrasePanelWindow, AnotherPhraseFileAndBackToTheSystems)
{
    Program p;
    MainWindow& main = p.main();
    QAction* reload = p.item("mnudatasys");
    EXPECT_FALSE(reload->isEnabled());

    inside(main).editingCore.showfield(QStringLiteral("含水量"));
    ASSERT_FALSE(inside(main).phrasepanel.RICHTEXTBOX5load);
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("其他.txt"));
    ASSERT_TRUE(textfile::write(other, QStringLiteral("说明\r\n*****状态密度：\r\n  1、硬可塑 ")));
    p.dialogs.answerFile(other);
    p.item("mnudatainput")->trigger();
    EXPECT_EQ(p.panel().text(), QStringLiteral("说明\r\n*****状态密度：\r\n  1、硬可塑 \r\n"));
    EXPECT_TRUE(reload->isEnabled());
    // The other file's phrases are looked up and picked as the system's.
    inside(main).editingCore.showfield(QStringLiteral("状态密度"));
    EXPECT_EQ(p.shownSection(), QStringLiteral("状态密度："));

    // A file that cannot be read.
    p.dialogs.answerFile(dir.filePath(QStringLiteral("没有.txt")));
    p.item("mnudatainput")->trigger();
    EXPECT_EQ(p.dialogs.messages(),
              QStringList{QStringLiteral("文件") + dir.filePath(QStringLiteral("没有.txt"))
                          + QStringLiteral("太长，请用其他文本编辑器打开并修改！")});

    inside(main).editingCore.showfield(QStringLiteral("含水量"));
    reload->trigger();
    EXPECT_FALSE(inside(main).phrasepanel.RICHTEXTBOX5load);
    EXPECT_EQ(p.panel().text(), *readphrasetext(systemphrasefile()));
    EXPECT_EQ(p.shownSection(), QStringLiteral("含水量："));
}

// Phrases read from another file are what that file holds: left unedited, the end of the program asks nothing about
// them and leaves the system phrase file alone; edited, it asks.
TEST(PhrasePanelWindow, PhrasesReadFromAnotherFileAreAskedAboutOnlyOnceEdited)
{
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited" : "unedited");
        Program p;
        MainWindow& main = p.main();
        QSignalSpy ending(&main, &MainWindow::programEnding);
        p.loadPanel();
        const QByteArray shipped = fileBytes(systemphrasefile());
        QTemporaryDir dir;
        const QString other = dir.filePath(QStringLiteral("其他.txt"));
        ASSERT_TRUE(textfile::write(other, QStringLiteral("说明\r\n*****状态密度：\r\n  1、硬可塑 ")));
        p.dialogs.answerFile(other);
        p.item("mnudatainput")->trigger();
        ASSERT_TRUE(p.panel().text().startsWith(QStringLiteral("说明")));
        if (edited) {
            p.item("mnudataedit")->trigger();
            p.panel().setSelStart(0);
            p.panel().userInsert(QStringLiteral("新词条"));
            p.dialogs.answer(dialogs::Answer::No);
        }

        p.item("mnufileexit")->trigger();
        QStringList questions;
        for (const auto& asked : p.dialogs.asked())
            if (asked.buttons == dialogs::Buttons::YesNoCancel)
                questions << asked.text;
        EXPECT_EQ(questions, edited ? QStringList{QStringLiteral("辅助输入数据已改变，是否保存？")} : QStringList{});
        EXPECT_EQ(ending.count(), 1);
        EXPECT_EQ(fileBytes(systemphrasefile()), shipped);
    }
}

TEST(PhrasePanelWindow, PanelSelectionServesTheEditMenuAndEditsAreRefusedWhereProtected)
{
    Program p;
    MainWindow& main = p.main();
    p.loadPanel();
    RichTextBox& panel = p.panel();

    // A selection over several lines is cut back to its first line and offered for copying only.
    const int head = int(panel.text().indexOf(QStringLiteral("*****状态密度：")));
    panel.select(head, 30);
    emit panel.mouseUp(RichTextBox::MouseEvent{vbkey::LeftButton, 0, {}});
    EXPECT_EQ(panel.selText(), QStringLiteral("*****状态密度："));
    EXPECT_TRUE(inside(main).editorpanel.RICHTEXTBOX5copy);
    EXPECT_TRUE(p.item("mnueditcopy")->isEnabled());
    p.item("mnueditcopy")->trigger();
    EXPECT_EQ(inside(main).editorpanel.clipboardstr, QStringLiteral("*****状态密度："));

    // In edit mode the panel's text goes through the user's edits: a red line is not changed.
    p.item("mnudataedit")->trigger();
    const QString before = panel.text();
    panel.select(head, 10);
    panel.setSelColor(QColor(255, 0, 0));
    panel.select(head, 5);
    emit panel.mouseUp(RichTextBox::MouseEvent{vbkey::LeftButton, 0, {}});
    ASSERT_TRUE(p.item("mnueditdelete")->isEnabled());
    p.item("mnueditdelete")->trigger();
    EXPECT_EQ(panel.text(), before);
    // Black phrase text is edited.
    const int item = int(panel.text().indexOf(QStringLiteral("坚硬")));
    const qsizetype hard = panel.text().count(QStringLiteral("坚硬"));
    panel.select(item, 2);
    emit panel.mouseUp(RichTextBox::MouseEvent{vbkey::LeftButton, 0, {}});
    ASSERT_TRUE(p.item("mnueditcut")->isEnabled());
    p.item("mnueditcut")->trigger();
    EXPECT_EQ(inside(main).editorpanel.clipboardstr, QStringLiteral("坚硬"));
    EXPECT_EQ(panel.text().count(QStringLiteral("坚硬")), hard - 1);

    // An empty selection offers nothing.
    panel.setSelStart(3);
    emit panel.mouseUp(RichTextBox::MouseEvent{vbkey::LeftButton, 0, {}});
    EXPECT_FALSE(inside(main).editorpanel.RICHTEXTBOX5copy);
}

TEST(PhrasePanelWindow, SaveThatFailsIsReportedAndKeepsTheFileAndTheEdits)
{
    Program p;
    MainWindow& main = p.main();
    p.loadPanel();
    const QString file = systemphrasefile();
    const QByteArray shipped = fileBytes(file);
    p.item("mnudataedit")->trigger();
    inside(main).RichTextBox5.setSelStart(0);
    inside(main).RichTextBox5.userInsert(QStringLiteral("新"));
    // The data root cannot be written by the user the program runs as.
    asUnprivileged([&] { p.item("mnudatasave")->trigger(); });
    ASSERT_EQ(p.dialogs.messages().size(), 1);
    EXPECT_EQ(p.dialogs.asked().last().title, QStringLiteral("保存出错"));
    EXPECT_EQ(fileBytes(file), shipped);
    EXPECT_FALSE(inside(main).editorpanel.RICHTEXTBOX5protect); // still editable: the edits are not lost
    EXPECT_TRUE(inside(main).RichTextBox5.text().startsWith(QStringLiteral("新")));

    // Saved when it can be: the file is the panel text, and protected again.
    p.item("mnudatasave")->trigger();
    EXPECT_TRUE(inside(main).editorpanel.RICHTEXTBOX5protect);
    EXPECT_EQ(*readphrasetext(file), inside(main).RichTextBox5.text());
}

// Phrases edited in the panel and saved to no file are asked about at the end of the program, from 退出 and from
// the window's close alike, after the project's own question: Yes writes them to the system phrase file (read back
// here, it holds what the panel shows), No gives them up, and Cancel, or a Yes whose save fails, keeps the program
// with the edits.
TEST(PhrasePanelWindow, TheEndOfTheProgramAsksWhetherToSaveEditedPhrases)
{
    using dialogs::Answer;
    const QString question = QStringLiteral("辅助输入数据已改变，是否保存？");
    const struct {
        const char* what;
        bool edited;
        bool projectEdited;      // the project changed too, and given up at its own question
        bool byWindowClose;      // the window's close instead of 退出
        std::optional<Answer> answer;
        bool diskFull;
        bool ends;
        bool saved;
    } cases[] = {
        {"unedited", false, false, false, std::nullopt, false, true, false},
        {"Yes", true, false, false, Answer::Yes, false, true, true},
        {"No", true, false, false, Answer::No, false, true, false},
        {"Cancel", true, false, false, Answer::Cancel, false, false, false},
        {"Yes, the save fails", true, false, false, Answer::Yes, true, false, false},
        {"window closed, Yes", true, false, true, Answer::Yes, false, true, true},
        {"project given up, then Cancel", true, true, false, Answer::Cancel, false, false, false},
        {"window closed, project given up, then No", true, true, true, Answer::No, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Program p;
        MainWindow& main = p.main();
        QSignalSpy ending(&main, &MainWindow::programEnding);
        p.loadPanel();
        const QString file = systemphrasefile();
        const QByteArray shipped = fileBytes(file);
        if (c.edited) {
            p.item("mnudataedit")->trigger();
            p.panel().setSelStart(0);
            p.panel().userInsert(QStringLiteral("新词条"));
            ASSERT_TRUE(p.panel().text().startsWith(QStringLiteral("新词条")));
        }
        if (c.projectEdited) {
            inside(main).RichTextBox1.setSelStart(11);
            inside(main).RichTextBox1.setSelText(QStringLiteral("新名称"));
            ASSERT_TRUE(inside(main).state.richtextbox1change);
            p.dialogs.answer(Answer::No);
        }
        if (c.answer)
            p.dialogs.answer(*c.answer);
        const QString shown = p.panel().text();
        {
            FullDisk full;
            if (c.diskFull)
                ASSERT_TRUE(full.active());
            else
                full.free();
            if (c.byWindowClose)
                main.close();
            else
                p.item("mnufileexit")->trigger();
        }

        QStringList questions;
        for (const auto& asked : p.dialogs.asked())
            if (asked.buttons == dialogs::Buttons::YesNoCancel)
                questions << asked.text;
        if (c.edited) {
            ASSERT_FALSE(questions.isEmpty());
            EXPECT_EQ(questions.last(), question);
            EXPECT_EQ(questions.size(), c.projectEdited ? 2 : 1) << questions.join(u'|').toStdString();
            EXPECT_EQ(p.dialogs.asked().last().title, c.diskFull ? QStringLiteral("保存出错")
                                                                 : QStringLiteral("退出工程提示"));
        } else {
            EXPECT_TRUE(p.dialogs.asked().isEmpty());
        }
        EXPECT_EQ(ending.count(), c.ends ? 1 : 0);
        if (c.saved)
            EXPECT_EQ(*readphrasetext(file), shown);
        else
            EXPECT_EQ(fileBytes(file), shipped);
        if (!c.ends) {
            // The program stays with every edit: the panel's, still to be asked about, and the project's.
            EXPECT_EQ(p.panel().text(), shown);
            EXPECT_TRUE(phrasesedited(p.panel(), inside(main).phrasepanel));
            EXPECT_EQ(inside(main).state.richtextbox1change, c.projectEdited);
            EXPECT_FALSE(inside(main).editorpanel.RICHTEXTBOX5protect);
        }
    }
}

} // namespace phrasepaneltest
