// New boreholes, their registration and the whole-borehole copy in the main window, offscreen: numbers and depths
// are typed into the editor and Enter is pressed there; the documents, the part list, the borehole lists, the
// messages and the entry flags are checked after each key.

#include "record/boreholedocument.h"
#include "record/documentlines.h"
#include "entry/registration.h"
#include "platform/installroot.h"
#include "platform/richtextedit.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "project/opening.h"
#include "project/projectdocument.h"
#include "project/saving.h"
#include "project/sectioncache.h"
#include "testsupport/mainwindowaccess.h"
#include "testsupport/editortemplatefiller.h"
#include "testsupport/keyboard.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace newboreholetest {

using namespace entry;
using namespace project;
using namespace record;

namespace {

using dialogs::Answer;

const QString newBoreholePart = QStringLiteral("输入新孔");

class BoreholeEntry : public ::testing::Test {
protected:
    BoreholeEntry()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        main = std::make_unique<MainWindow>();
        // The start-up's caret placement is over before a test types anything.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(*main).Timer1.isActive(); }, 2000));
    }

    void openExample()
    {
        const QString target = root.file(QStringLiteral("example-project.txt"));
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_EQ(inside(*main).editingCore.openproject(target), OpenResult::Opened);
        dialogs.clear();
    }

    void choose(const QString& part)
    {
        const int index = inside(*main).Combo1->findText(part);
        ASSERT_GE(index, 0) << part.toStdString();
        inside(*main).Combo1->setCurrentIndex(index);
        ASSERT_EQ(inside(*main).state.savertfname, part == QStringLiteral("新建工程概况") ? QStringLiteral("工程概况") : part);
    }

    void type(const QString& text) { typeInto(inside(*main).editorView, text); }
    void enter() { QTest::keyClick(inside(*main).editorView, Qt::Key_Return); }

    // The number typed on the number line and the depths one per line, each followed by Enter; the caret is left
    // on the empty line that ends the list.
    void typeBorehole(const QString& number, const QStringList& depths)
    {
        main->runCommand(QStringLiteral("mnuoptionzkgk"));
        type(number);
        main->runCommand(QStringLiteral("mnuoptionks"));
        for (const QString& depth : depths) {
            type(depth);
            enter();
        }
    }

    // The layers of a borehole just laid out, described and numbered as the user types them: 岩性描述 and 分层号
    // each from its first layer, Enter after each value. A borehole commits only so.
    void describeLayers(const QStringList& descriptions, const QStringList& numbers)
    {
        main->runCommand(QStringLiteral("mnuoptionyxms"));
        for (const QString& description : descriptions) {
            type(description);
            enter();
        }
        main->runCommand(QStringLiteral("mnuoptionfch"));
        for (const QString& number : numbers) {
            type(number);
            enter();
        }
    }

    QString text() const { return inside(*main).RichTextBox1.text(); }
    QString numberLine() const
    {
        const DocumentLines document(inside(*main).RichTextBox1);
        return document.text(document.findLabel(BoreholeDocument::numberLabel()) + 1);
    }
    // The start of the line `offset` lines below the first line beginning with `prefix`.
    int lineStart(const QString& prefix, int offset = 0) const
    {
        const int line = testdoc::lineOf(inside(*main).RichTextBox1, prefix);
        EXPECT_GE(line, 0) << prefix.toStdString();
        return testdoc::TextLines(text()).start(line + offset);
    }
    QString templateText(const QString& name) const
    {
        RichTextBox box;
        EXPECT_TRUE(box.loadFile(testdoc::templateFile(name)));
        return box.text();
    }
    QStringList boreholes() const { return inside(*main).parts.boreholeNumbers(); }
    QStringList listed(const QListWidget* list) const
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }

    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> main;
};

} // namespace

TEST_F(BoreholeEntry, EnterAfterTheDepthsRegistersTheBoreholeAndLaysOutEveryBlock)
{
    openExample();
    choose(newBoreholePart);
    typeBorehole(QStringLiteral("ZK11"), {QStringLiteral("0"), QStringLiteral("2.5"), QStringLiteral("6")});
    EXPECT_EQ(boreholes().size(), 10); // nothing registered while the depths are typed
    enter();

    EXPECT_TRUE(dialogs.asked().isEmpty());
    RichTextBox expected;
    ASSERT_TRUE(testdoc::layOutNewBorehole(expected, QStringLiteral("ZK11"),
                                           {QStringLiteral("0"), QStringLiteral("2.5"), QStringLiteral("6")}));
    EXPECT_EQ(text(), expected.text());

    const DocumentLines document(inside(*main).RichTextBox1);
    for (const BoreholeDocument::LayerArea& area : BoreholeDocument::layerAreas()) {
        const int label = document.findLabel(area.label);
        ASSERT_GE(label, 0);
        const QStringList depths = {QStringLiteral("0"), QStringLiteral("2.5"), QStringLiteral("6")};
        for (int j = 0; j < 3; ++j) {
            const int separator = label + 1 + 2 * j;
            EXPECT_TRUE(document.isSeparator(separator)) << area.label.toStdString() << j;
            EXPECT_EQ(document.length(separator), 79);
            EXPECT_EQ(trimBlanks(document.text(separator).mid(36)), depths[j]);
            if (j < 2) {
                EXPECT_EQ(document.text(separator + 1), QString()) << area.label.toStdString() << j;
            }
        }
    }

    AppState& s = stateOf(*main);
    EXPECT_EQ(s.savertfname, QStringLiteral("ZK11"));
    EXPECT_EQ(s.combo1listindex, 13);
    EXPECT_EQ(inside(*main).Combo1->currentText(), QStringLiteral("ZK11"));
    EXPECT_EQ(boreholes().last(), QStringLiteral("ZK11"));
    EXPECT_EQ(listed(inside(*main).List4), boreholes());
    EXPECT_EQ(listed(inside(*main).list5), boreholes());
    EXPECT_EQ(inside(*main).List4->currentRow(), 10);
    EXPECT_EQ(inside(*main).RichTextBox1.selStart(), lineStart(QStringLiteral("岩性描述："), 2));
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("岩性描述")); // once the key was released
    EXPECT_TRUE(s.pending.isNone());
    EXPECT_TRUE(inside(*main).RichTextBox1.isVisible());

    // The layers described and numbered, the part left (committed) and the project saved as a new file: the record
    // reopens as it was committed, and the borehole's document commits to the same record again.
    describeLayers({QStringLiteral("粉质黏土：可塑"), QStringLiteral("中砂：稍密")}, {QStringLiteral("1"), QStringLiteral("2")});
    choose(QStringLiteral("工程概况"));
    const std::optional<QString> record = inside(*main).parts.committedText(13);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->startsWith(QStringLiteral("**ZK11\r\n")));
    const QString saved = root.file(QStringLiteral("saved.txt"));
    dialogs.answerFile(saved);
    ASSERT_EQ(inside(*main).editingCore.saveprojectas(), SaveResult::Saved);
    ASSERT_EQ(inside(*main).editingCore.openproject(saved), OpenResult::Opened);
    const std::optional<ProjectDocument> reopened = ProjectDocument::read(saved);
    ASSERT_TRUE(reopened);
    ASSERT_NE(reopened->findRecord(QStringLiteral("ZK11")), nullptr);
    EXPECT_EQ(reopened->findRecord(QStringLiteral("ZK11"))->lines(), textfile::splitLines(*record));
    choose(QStringLiteral("ZK11"));
    choose(QStringLiteral("工程概况"));
    EXPECT_EQ(inside(*main).parts.committedText(13), record);
}

TEST_F(BoreholeEntry, EnterOnADepthLineOpensTheNextAndOnAnotherEmptyLineDoesNothing)
{
    choose(newBoreholePart);
    main->runCommand(QStringLiteral("mnuoptionks"));
    type(QStringLiteral("12"));
    inside(*main).RichTextBox1.setSelStart(inside(*main).RichTextBox1.selStart() - 1); // between the two digits
    enter();
    const int depths = lineStart(QStringLiteral("分层孔深："), 1);
    EXPECT_EQ(text().mid(depths, 7), QStringLiteral("1\r\n2\r\n岩"));
    EXPECT_EQ(inside(*main).RichTextBox1.selStart(), depths + 3);

    // An empty line between two depths: no completion, the line stays.
    inside(*main).RichTextBox1.setSelStart(depths + 1);
    enter();
    inside(*main).RichTextBox1.setSelStart(depths + 3);
    const QString before = text();
    enter();
    EXPECT_EQ(text(), before);
    EXPECT_EQ(boreholes().size(), 0);
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

TEST_F(BoreholeEntry, RefusalsShowTheirMessagesAndLeaveTheFlagsTheAnswerGives)
{
    const QString missing =
        QStringLiteral("钻孔编号未输入，请重新输入新的编号！按确定，重新输入，按取消，取消该孔！");
    const QString used =
        QStringLiteral("输入新孔编号与已有钻孔编号重复，请重新输入新的编号！按确定，重新输入，按取消，取消该孔！");
    const QString layers = QStringLiteral("岩土层未划分！");
    const struct {
        const char* name;
        const char16_t* number;
        int depths;
        Answer answer;
        QString message;
    } cases[] = {
        {"empty number, correct it", u"", 2, Answer::Ok, missing},
        {"empty number, discard", u"", 2, Answer::Cancel, missing},
        {"another letter case of ZK1", u"zk1", 2, Answer::Ok, used},
        {"ZK1 with blanks around it, discard", u" ZK1 ", 2, Answer::Cancel, used},
        // Numbers compare as they read: full-width letters and digits, typed with a Chinese input method, are ZK1.
        {"ZK1 in full-width letters and digits", u"ＺＫ１", 2, Answer::Ok, used},
        {"ZK1 in full-width small letters, discard", u"ｚｋ1", 2, Answer::Cancel, used},
        {"a block name", u"end", 2, Answer::Ok, used},
        {"a path", u"..\\x", 2, Answer::Ok, used},
        {"the new-borehole part's name", u"输入新孔", 2, Answer::Ok, used},
        {"a fixed part's name", u"工程地质剖面", 2, Answer::Ok, used},
        {"a marker line", u"---5", 2, Answer::Ok, used},
        {"one depth line", u"ZK11", 1, Answer::Ok, layers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main = std::make_unique<MainWindow>();
        openExample();
        choose(newBoreholePart);
        QStringList depths;
        for (int k = 0; k < c.depths; ++k)
            depths << QString::number(k * 2);
        typeBorehole(QString::fromUtf16(c.number), depths);
        const QString typed = text();
        const int caret = inside(*main).RichTextBox1.selStart();
        stateOf(*main).richtextbox1change = false;
        dialogs.answer(c.answer);
        enter();

        ASSERT_EQ(dialogs.messages(), QStringList{c.message});
        EXPECT_EQ(dialogs.asked().first().buttons,
                  c.message == layers ? dialogs::Buttons::Ok : dialogs::Buttons::OkCancel);
        AppState& s = stateOf(*main);
        EXPECT_EQ(boreholes().size(), 10);
        EXPECT_EQ(s.savertfname, newBoreholePart);
        EXPECT_FALSE(s.pending.discarded()); // the answer gave a fresh entry or kept this one
        EXPECT_TRUE(inside(*main).RichTextBox1.isVisible());
        if (c.message == layers) {
            EXPECT_EQ(text(), typed);
            EXPECT_EQ(inside(*main).RichTextBox1.selStart(), caret);
            EXPECT_FALSE(s.pending.numberPending());
            EXPECT_TRUE(s.pending.layersUndivided());
            EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("分层孔深"));
        } else if (c.answer == Answer::Ok) {
            EXPECT_EQ(text(), typed);
            EXPECT_TRUE(s.pending.numberPending());
            EXPECT_EQ(inside(*main).RichTextBox1.selStart(), lineStart(QStringLiteral("钻孔编号："), 1));
            EXPECT_EQ(inside(*main).RichTextBox1.selText(), QString::fromUtf16(c.number));
            EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("钻孔概况"));
            EXPECT_TRUE(inside(*main).Timer4.isActive());
        } else {
            EXPECT_EQ(text(), templateText(QStringLiteral("输入新孔.rtf")));
            EXPECT_EQ(inside(*main).RichTextBox1.selStart(), 11);
            EXPECT_FALSE(s.pending.numberPending());
            EXPECT_FALSE(s.pending.typed());
            EXPECT_FALSE(s.richtextbox1change);
            EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("钻孔概况"));
        }
    }
}

TEST_F(BoreholeEntry, ACorrectedNumberIsSettledByTheNextKeyAndADiscardIsNotCommitted)
{
    openExample();
    choose(newBoreholePart);
    typeBorehole(QStringLiteral("zk2"), {QStringLiteral("0"), QStringLiteral("3")});
    dialogs.answer(Answer::Ok);
    enter();
    ASSERT_TRUE(stateOf(*main).pending.numberPending());

    // Still used: the arrow key asks again, with the three-line message, and OK keeps the borehole pending.
    dialogs.clear();
    dialogs.answer(Answer::Ok);
    QTest::keyClick(inside(*main).editorView, Qt::Key_Down);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral(
                                      "输入新孔编号与已有钻孔编号重复！！\r\n按确定，重新输入\r\n按取消，则取消该孔数据！")});
    EXPECT_TRUE(stateOf(*main).pending.numberPending());
    EXPECT_EQ(boreholes().size(), 10);

    // Corrected: the next Enter registers it, lays out its blocks and goes on to the line after the caret's.
    dialogs.clear();
    main->runCommand(QStringLiteral("mnuoptionzkgk"));
    inside(*main).RichTextBox1.select(inside(*main).RichTextBox1.selStart(), 3);
    type(QStringLiteral("ZK12"));
    enter();
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_EQ(boreholes().last(), QStringLiteral("ZK12"));
    EXPECT_EQ(inside(*main).Combo1->currentText(), QStringLiteral("ZK12"));
    EXPECT_EQ(inside(*main).state.combo1listindex, 13);
    EXPECT_FALSE(stateOf(*main).pending.numberPending());
    const DocumentLines document(inside(*main).RichTextBox1);
    EXPECT_TRUE(document.isSeparator(document.findLabel(QStringLiteral("含水量：")) + 3));
    EXPECT_EQ(document.text(document.findLabel(BoreholeDocument::depthLabel()) + 3), QStringLiteral("岩性描述：  "));
    describeLayers({QStringLiteral("粉质黏土：可塑")}, {QStringLiteral("1")});

    // A discarded number: the number line emptied, nothing registered, and the switch away commits nothing.
    choose(newBoreholePart);
    typeBorehole(QString(), {QStringLiteral("0"), QStringLiteral("3")});
    dialogs.answer(Answer::Ok);
    enter();
    ASSERT_TRUE(stateOf(*main).pending.numberPending());
    main->runCommand(QStringLiteral("mnuoptionzkgk"));
    type(QStringLiteral("ZK3"));
    dialogs.clear();
    dialogs.answer(Answer::Cancel);
    enter();
    EXPECT_EQ(numberLine(), QString());
    EXPECT_FALSE(stateOf(*main).pending.numberPending());
    EXPECT_TRUE(stateOf(*main).pending.discarded());
    const int slotsBefore = inside(*main).parts.blockslotcount();
    choose(QStringLiteral("ZK1"));
    EXPECT_EQ(inside(*main).parts.blockslotcount(), slotsBefore);
    EXPECT_FALSE(stateOf(*main).pending.discarded());
    EXPECT_EQ(boreholes().size(), 11);
}

TEST_F(BoreholeEntry, EnterInTheDepthsOfARegisteredBoreholeMovesOnToTheFirstDescription)
{
    openExample();
    choose(QStringLiteral("ZK1"));
    main->runCommand(QStringLiteral("mnuoptionks"));
    const int first = inside(*main).RichTextBox1.selStart();
    EXPECT_EQ(first, lineStart(QStringLiteral("分层孔深："), 1));
    const int depthLines = testdoc::lineOf(inside(*main).RichTextBox1, QStringLiteral("岩性描述："))
                           - testdoc::lineOf(inside(*main).RichTextBox1, QStringLiteral("分层孔深：")) - 1;
    for (int k = 1; k < depthLines; ++k) {
        enter();
        EXPECT_EQ(inside(*main).RichTextBox1.selStart(), lineStart(QStringLiteral("分层孔深："), 1 + k));
        EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("分层孔深"));
    }
    enter();
    EXPECT_EQ(inside(*main).RichTextBox1.selStart(), lineStart(QStringLiteral("岩性描述："), 2));
    EXPECT_EQ(inside(*main).Combo3->currentText(), QStringLiteral("岩性描述"));
    EXPECT_EQ(boreholes().size(), 10);
}

TEST_F(BoreholeEntry, SeparatorsAreFreshCopiesWhateverTheHolderHeldBefore)
{
    choose(newBoreholePart);
    // An earlier, longer depth left in the holder's first entry.
    inside(*main).RichTextBox4.select(36, 8);
    inside(*main).RichTextBox4.setSelText(QStringLiteral("12345.67"));
    const QString longDepth(50, u'9');
    typeBorehole(QStringLiteral("ZK1"), {QStringLiteral("1"), longDepth});
    enter();
    const DocumentLines document(inside(*main).RichTextBox1);
    const int label = document.findLabel(QStringLiteral("分层号："));
    EXPECT_EQ(document.text(label + 1), QString(34, u'-') + QStringLiteral("  1") + QString(42, u' '));
    // Too long for the field: the separator line grows, the line after it is untouched.
    EXPECT_EQ(document.text(label + 3), QString(34, u'-') + QStringLiteral("  ") + longDepth);
    EXPECT_EQ(document.text(label + 4), QString());
    EXPECT_TRUE(document.isLabelLine(label + 5, QStringLiteral("成因符号：")));
    EXPECT_EQ(inside(*main).RichTextBox4.text().mid(36, 8), QStringLiteral("12345.67")); // the holder is never written
}

TEST_F(BoreholeEntry, CopyAsksForANewNumberAndRegistersTheFullCopyUnderIt)
{
    openExample();
    choose(QStringLiteral("ZK1"));
    main->runCommand(QStringLiteral("mnuoptioncopy"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("请输入复制后的新孔号！")});
    AppState& s = stateOf(*main);
    ASSERT_TRUE(s.pending.isCopy());
    EXPECT_EQ(s.pending.copy()->sourceNumber, QStringLiteral("ZK1"));
    EXPECT_TRUE(s.pending.numberPending());
    EXPECT_TRUE(inside(*main).Timer4.isActive());
    const std::optional<QString> source = inside(*main).parts.committedText(3);
    ASSERT_TRUE(source);

    // The number typed over the source's and Enter: the copy is a borehole of its own, the selectors on it.
    dialogs.clear();
    main->runCommand(QStringLiteral("mnuoptionzkgk"));
    inside(*main).RichTextBox1.select(inside(*main).RichTextBox1.selStart(), 3);
    type(QStringLiteral("ZK11"));
    enter();
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_TRUE(s.pending.isNone());
    EXPECT_EQ(s.savertfname, QStringLiteral("ZK11"));
    EXPECT_EQ(inside(*main).Combo1->currentText(), QStringLiteral("ZK11"));
    EXPECT_EQ(inside(*main).List4->currentItem()->text(), QStringLiteral("ZK11"));

    choose(QStringLiteral("ZK2"));
    const std::optional<QString> copy = inside(*main).parts.committedText(13);
    ASSERT_TRUE(copy);
    QStringList expected = textfile::splitLines(*source);
    expected[0] = QStringLiteral("**ZK11");
    expected[3] = QStringLiteral("ZK11");
    EXPECT_EQ(textfile::splitLines(*copy), expected);
    EXPECT_EQ(inside(*main).parts.committedText(3), source);
}

TEST_F(BoreholeEntry, CopyCommandAgainRegistersTheTypedNumberAndCancelOnADuplicateGivesTheSourceBack)
{
    openExample();
    choose(QStringLiteral("ZK2"));
    main->runCommand(QStringLiteral("mnuoptioncopy"));
    const int numberStart = lineStart(QStringLiteral("钻孔编号："), 1);

    // Another borehole's number: the copy command refuses it and the copy stays pending.
    inside(*main).RichTextBox1.select(numberStart, 3);
    type(QStringLiteral("ZK5"));
    dialogs.clear();
    main->runCommand(QStringLiteral("mnuoptioncopy"));
    EXPECT_EQ(dialogs.messages().first(),
              QStringLiteral("输入复制后的新孔编号与已有钻孔编号重复，请重新输入新的编号！"));

    // The switch to another part settles it: Cancel gives the source's number back and ends the copy.
    dialogs.clear();
    stateOf(*main).pending.startCopy(QStringLiteral("ZK2"));
    inside(*main).RichTextBox1.select(numberStart, 3);
    type(QStringLiteral("ZK5"));
    dialogs.answer(Answer::Cancel);
    enter();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral(
                                      "输入新孔编号与已有钻孔编号重复！！\r\n按确定，重新输入\r\n按取消，则取消复制！")});
    EXPECT_EQ(numberLine(), QStringLiteral("ZK2"));
    EXPECT_FALSE(stateOf(*main).pending.isCopy());
    EXPECT_FALSE(stateOf(*main).pending.numberPending());
    EXPECT_EQ(boreholes().size(), 10);

    // A free number: the copy command registers it, commits it and starts a copy of the copy.
    stateOf(*main).pending.startCopy(QStringLiteral("ZK2"));
    inside(*main).RichTextBox1.select(numberStart, 3);
    type(QStringLiteral("ZK12"));
    dialogs.clear();
    main->runCommand(QStringLiteral("mnuoptioncopy"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("请输入复制后的新孔号！")});
    EXPECT_EQ(boreholes().last(), QStringLiteral("ZK12"));
    EXPECT_EQ(inside(*main).state.savertfname, QStringLiteral("ZK12"));
    EXPECT_EQ(inside(*main).Combo1->currentText(), QStringLiteral("ZK12"));
    EXPECT_TRUE(inside(*main).parts.committedText(13));
    EXPECT_TRUE(stateOf(*main).pending.isCopy());
}

// A copy's number is checked as it reads: another borehole's number in full-width letters or digits is that number.
// A number no borehole may carry is refused with its own reason, by the copy command and by Enter alike.
TEST_F(BoreholeEntry, ACopysNumberIsCheckedAsItReadsAndAReservedOneSaysWhy)
{
    const QString used = QStringLiteral("输入复制后的新孔编号与已有钻孔编号重复，请重新输入新的编号！");
    const QString usedOnEnter =
        QStringLiteral("输入新孔编号与已有钻孔编号重复！！\r\n按确定，重新输入\r\n按取消，则取消复制！");
    auto reserved = [](const QString& number) {
        return QStringLiteral("钻孔编号——“%1”为工程保留的名称，不能用作钻孔编号，请重新输入！").arg(number);
    };
    const struct {
        const char16_t* number;
        QString byCommand; // the copy command's message
        QString byEnter;   // Enter's
    } cases[] = {
        {u"ＺＫ５", used, usedOnEnter},
        {u"ｚｋ５", used, usedOnEnter},
        {u"ZK５", used, usedOnEnter},
        {u"gcgk", reserved("gcgk"), reserved("gcgk") + QStringLiteral("\r\n按确定，重新输入\r\n按取消，则取消复制！")},
        {u"END", reserved("END"), reserved("END") + QStringLiteral("\r\n按确定，重新输入\r\n按取消，则取消复制！")},
        {u"输入新孔", reserved("输入新孔"),
         reserved("输入新孔") + QStringLiteral("\r\n按确定，重新输入\r\n按取消，则取消复制！")},
        {u"---5", QStringLiteral("钻孔编号——不能以“**”开头，也不能与“---1”等记录标记相同，请予更改！"),
         QStringLiteral("钻孔编号——不能以“**”开头，也不能与“---1”等记录标记相同，请予更改！\r\n按确定，重新输入\r\n"
                        "按取消，则取消复制！")},
    };
    openExample();
    choose(QStringLiteral("ZK2"));
    main->runCommand(QStringLiteral("mnuoptioncopy"));
    const int numberStart = lineStart(QStringLiteral("钻孔编号："), 1);
    for (const auto& c : cases) {
        const QString number = QString::fromUtf16(c.number);
        SCOPED_TRACE(number.toStdString());
        for (const bool byEnter : {false, true}) {
            inside(*main).RichTextBox1.select(numberStart, numberLine().size());
            type(number);
            ASSERT_EQ(numberLine(), number);
            dialogs.clear();
            dialogs.answer(Answer::Ok);
            if (byEnter)
                enter();
            else
                main->runCommand(QStringLiteral("mnuoptioncopy"));
            ASSERT_FALSE(dialogs.messages().isEmpty());
            EXPECT_EQ(dialogs.messages().first(), byEnter ? c.byEnter : c.byCommand);
            EXPECT_TRUE(stateOf(*main).pending.isCopy()) << "the copy waits for a number it may take";
            EXPECT_EQ(boreholes().size(), 10);
        }
    }
}

TEST_F(BoreholeEntry, NewBoreholeCommandReopensTheEntryAndRegistersATypedBorehole)
{
    openExample();
    choose(newBoreholePart);

    // Untouched: nothing committed, the fresh template, the caret on the number line, the change flag kept.
    stateOf(*main).richtextbox1change = true;
    const int slotsBefore = inside(*main).parts.blockslotcount();
    main->runCommand(QStringLiteral("mnuoptionnewzk"));
    EXPECT_EQ(inside(*main).parts.blockslotcount(), slotsBefore);
    EXPECT_EQ(text(), templateText(QStringLiteral("输入新孔.rtf")));
    EXPECT_EQ(inside(*main).RichTextBox1.selStart(), 11);
    EXPECT_TRUE(inside(*main).state.richtextbox1change);
    EXPECT_TRUE(QFileInfo::exists(SectionCache::filePath(newBoreholePart)));
    EXPECT_EQ(inside(*main).state.savertfname, newBoreholePart);

    // Number and two depths typed, without Enter on the last empty line: the command registers the borehole and
    // lays out its layer; the layer not described yet, the commit refuses it and the borehole stays open for it.
    main->runCommand(QStringLiteral("mnuoptionzkgk"));
    type(QStringLiteral("ZK11"));
    main->runCommand(QStringLiteral("mnuoptionks"));
    type(QStringLiteral("0"));
    enter();
    type(QStringLiteral("4.5"));
    main->runCommand(QStringLiteral("mnuoptionnewzk"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral(
                                      "岩性分层未完整输入！\n岩性描述：分层孔深共2个深度，应分1层，本栏没有填写。")});
    EXPECT_EQ(boreholes().last(), QStringLiteral("ZK11"));
    EXPECT_EQ(inside(*main).state.savertfname, QStringLiteral("ZK11"));
    EXPECT_FALSE(inside(*main).parts.committedText(13));
    EXPECT_EQ(inside(*main).RichTextBox1.selStart(), lineStart(QStringLiteral("岩性描述："), 2));

    // Described and numbered where the refusal left the caret: the command commits it and opens a new entry.
    dialogs.clear();
    describeLayers({QStringLiteral("粉质黏土：可塑")}, {QStringLiteral("1")});
    main->runCommand(QStringLiteral("mnuoptionnewzk"));
    EXPECT_TRUE(dialogs.asked().isEmpty());
    const std::optional<QString> record = inside(*main).parts.committedText(13);
    ASSERT_TRUE(record);
    const QStringList lines = textfile::splitLines(*record);
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("---1")), 3),
              (QStringList{QStringLiteral("---1"), QStringLiteral("0"), QStringLiteral("4.5")}));
    EXPECT_EQ(inside(*main).state.savertfname, newBoreholePart);
    EXPECT_EQ(inside(*main).Combo1->currentIndex(), 2);
    EXPECT_EQ(text(), templateText(QStringLiteral("输入新孔.rtf")));
    EXPECT_TRUE(stateOf(*main).pending.isNone());
}

TEST_F(BoreholeEntry, ABoreholeRegisteredAfterADiscardIsCommittedByTheNextSwitch)
{
    openExample();
    choose(newBoreholePart);
    typeBorehole(QString(), {QStringLiteral("0"), QStringLiteral("3")});
    dialogs.answer(Answer::Ok);
    enter();
    ASSERT_TRUE(stateOf(*main).pending.numberPending());
    // Still empty at the next Enter: discarded this time.
    dialogs.answer(Answer::Cancel);
    enter();
    ASSERT_TRUE(stateOf(*main).pending.discarded());

    // The user types the number after all and completes the entry.
    main->runCommand(QStringLiteral("mnuoptionzkgk"));
    type(QStringLiteral("ZK11"));
    main->runCommand(QStringLiteral("mnuoptionks"));
    inside(*main).RichTextBox1.setSelStart(lineStart(QStringLiteral("岩性描述：")) - 2);
    enter();
    ASSERT_EQ(inside(*main).state.savertfname, QStringLiteral("ZK11"));
    EXPECT_FALSE(stateOf(*main).pending.discarded());
    describeLayers({QStringLiteral("粉质黏土：可塑")}, {QStringLiteral("1")});
    choose(QStringLiteral("ZK1"));
    ASSERT_TRUE(inside(*main).parts.committedText(13)); // not lost to the discard before it
    EXPECT_TRUE(inside(*main).parts.committedText(13)->startsWith(QStringLiteral("**ZK11\r\n")));
}

TEST_F(BoreholeEntry, AContinuousPenetrationProjectStartsItsBoreholesFromItsOwnTemplate)
{
    const QString target = root.file(QStringLiteral("example-dpt-project.txt"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-dpt-project.txt"), target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(inside(*main).editingCore.openproject(target), OpenResult::Opened);
    dialogs.clear();
    choose(newBoreholePart);
    const QString dptTemplate = templateText(QStringLiteral("动探输入新孔.rtf"));
    ASSERT_EQ(text(), dptTemplate);

    typeBorehole(QString(), {QStringLiteral("0"), QStringLiteral("3")});
    dialogs.answer(Answer::Cancel);
    enter();
    EXPECT_EQ(text(), dptTemplate);

    main->runCommand(QStringLiteral("mnuoptionnewzk"));
    EXPECT_EQ(text(), dptTemplate);
}

TEST_F(BoreholeEntry, ARefusedNewBoreholeCommandLeavesNothingToSwallowTheNextChoice)
{
    openExample();
    choose(newBoreholePart);
    main->runCommand(QStringLiteral("mnuoptionzkgk"));
    type(QStringLiteral("ZK1"));
    main->runCommand(QStringLiteral("mnuoptionks"));
    type(QStringLiteral("0"));
    enter();
    type(QStringLiteral("4.5"));

    // The typed number is used: the user chooses to correct it, and the entry stays open.
    dialogs.answer(Answer::Ok);
    main->runCommand(QStringLiteral("mnuoptionnewzk"));
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(inside(*main).RichTextBox1.text().contains(QStringLiteral("\r\nZK1\r\n"))) << "the typed entry stays";
    EXPECT_FALSE(stateOf(*main).pending.discarded());
    EXPECT_EQ(inside(*main).state.savertfname, newBoreholePart);
    EXPECT_EQ(inside(*main).Combo1->currentIndex(), 2);
    EXPECT_TRUE(inside(*main).Timer4.isActive());
    EXPECT_EQ(numberLine(), QStringLiteral("ZK1"));

    // The user's next choice is a part switch: asked again, discarded, and the chosen borehole opens.
    dialogs.clear();
    dialogs.answer(Answer::Cancel);
    choose(QStringLiteral("ZK2"));
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(inside(*main).state.savertfname, QStringLiteral("ZK2"));
    EXPECT_EQ(boreholes().size(), 10);
}

namespace {

// A record of a project file; empty when the file has none.
QStringList recordIn(const QString& path, const QString& number)
{
    const std::optional<ProjectDocument> project = ProjectDocument::read(path);
    const ProjectDocument::Block* record = project ? project->findRecord(number) : nullptr;
    return record ? record->lines() : QStringList();
}

} // namespace

TEST_F(BoreholeEntry, ALayerEditWhileTheCopyWaitsForItsNumberEditsTheCopyAndLeavesTheSource)
{
    const struct Case {
        const char* what;
        bool insertion; // 插入新岩土层 and a depth typed, else 删除岩土层 on the second layer's bottom
    } cases[] = {{"a layer inserted", true}, {"a layer deleted", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openExample();
        const QString path = root.file(QStringLiteral("example-project.txt"));
        const QStringList source = recordIn(path, QStringLiteral("ZK1"));
        ASSERT_FALSE(source.isEmpty());
        choose(QStringLiteral("ZK1"));

        // F12, 确定, and the new number typed over the selected one.
        main->runCommand(QStringLiteral("mnuoptioncopy"));
        main->runCommand(QStringLiteral("mnuoptionzkgk"));
        inside(*main).RichTextBox1.select(inside(*main).RichTextBox1.selStart(), 3);
        type(QStringLiteral("ZK11"));

        main->runCommand(QStringLiteral("mnuoptionks"));
        if (c.insertion) {
            inside(*main).RichTextBox1.setSelStart(lineStart(QStringLiteral("分层孔深："), 1));
            main->runCommand(QStringLiteral("mnumodifyinsert"));
            type(QStringLiteral("1.00"));
            enter();
        } else {
            inside(*main).RichTextBox1.setSelStart(lineStart(QStringLiteral("分层孔深："), 3));
            dialogs.answer(Answer::Ok);
            main->runCommand(QStringLiteral("mnumodifydelete"));
        }
        choose(QStringLiteral("ZK2"));
        ASSERT_EQ(inside(*main).editingCore.saveproject(), SaveResult::Saved) << dialogs.messages().join(u'\n').toStdString();

        EXPECT_EQ(recordIn(path, QStringLiteral("ZK1")), source) << "the source is saved as it was";
        const QStringList copy = recordIn(path, QStringLiteral("ZK11"));
        ASSERT_FALSE(copy.isEmpty());
        EXPECT_EQ(copy.contains(QStringLiteral("1.00")), c.insertion);
        EXPECT_EQ(copy.contains(QStringLiteral("4.50")), c.insertion);
        EXPECT_EQ(copy.size(), source.size() + (c.insertion ? 8 : -8));
        EXPECT_EQ(boreholes().first(), QStringLiteral("ZK1"));
        EXPECT_EQ(boreholes().last(), QStringLiteral("ZK11"));
    }
}

TEST_F(BoreholeEntry, DeletingTheSourceOfACopyWaitingForItsNumberSavesTheCopyWithTheSourcesData)
{
    openExample();
    const QString path = root.file(QStringLiteral("example-project.txt"));
    QStringList expected = recordIn(path, QStringLiteral("ZK1"));
    ASSERT_FALSE(expected.isEmpty());
    expected[0] = QStringLiteral("**ZK11");
    expected[3] = QStringLiteral("ZK11");
    choose(QStringLiteral("ZK1"));
    main->runCommand(QStringLiteral("mnuoptioncopy"));
    main->runCommand(QStringLiteral("mnuoptionzkgk"));
    inside(*main).RichTextBox1.select(inside(*main).RichTextBox1.selStart(), 3);
    type(QStringLiteral("ZK11"));

    // 修改 > 钻孔列表中删除钻孔 > 确定.
    dialogs.clear();
    dialogs.answer(Answer::Ok);
    main->runCommand(QStringLiteral("muneditdel"));
    EXPECT_EQ(dialogs.messages().size(), 1) << dialogs.messages().join(u'\n').toStdString();
    EXPECT_FALSE(boreholes().contains(QStringLiteral("ZK1")));
    EXPECT_EQ(boreholes().last(), QStringLiteral("ZK11"));
    EXPECT_EQ(listed(inside(*main).List4), boreholes());
    EXPECT_EQ(inside(*main).state.savertfname, QStringLiteral("ZK2"));

    ASSERT_EQ(inside(*main).editingCore.saveproject(), SaveResult::Saved) << dialogs.messages().join(u'\n').toStdString();
    EXPECT_TRUE(recordIn(path, QStringLiteral("ZK1")).isEmpty());
    EXPECT_EQ(recordIn(path, QStringLiteral("ZK11")), expected);
    // Picking the copy opens it.
    dialogs.clear();
    choose(QStringLiteral("ZK11"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'\n').toStdString();
    EXPECT_EQ(numberLine(), QStringLiteral("ZK11"));
}

TEST_F(BoreholeEntry, CancelTwiceOnTheUnchangedNumberOfACopyLeavesTheBoreholesNumberAlone)
{
    openExample();
    choose(QStringLiteral("ZK2"));
    main->runCommand(QStringLiteral("mnuoptioncopy"));
    dialogs.clear();

    // The number left as it is; Down, 取消; Down again, 取消 if asked.
    dialogs.answer(Answer::Cancel);
    QTest::keyClick(inside(*main).editorView, Qt::Key_Down);
    dialogs.answer(Answer::Cancel);
    QTest::keyClick(inside(*main).editorView, Qt::Key_Down);
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("请输入新孔号！\r\n按确定，重新输入\r\n按取消，则取消该孔数据！")});
    EXPECT_EQ(numberLine(), QStringLiteral("ZK2"));
    EXPECT_TRUE(stateOf(*main).pending.isNone());

    // Leaving ZK2 commits it under its own number, without a word.
    dialogs.clear();
    const std::optional<QString> before = inside(*main).parts.committedText(4);
    choose(QStringLiteral("ZK3"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'\n').toStdString();
    EXPECT_EQ(inside(*main).parts.committedText(4), before);
    EXPECT_EQ(boreholes().size(), 10);
}

// 取消 of an unfinished copy gives up what was typed for it, after a question when anything was, and the source
// stays as it was committed: in the editor, in the project and in the saved file. 取消 of that question goes on
// with the copy. The keys and commands are the window's: 整孔复制, the number typed, 插入新岩土层 with a depth and
// no Enter, 保存工程; and Enter on a used number.
TEST_F(BoreholeEntry, GivingUpACopyGivesUpWhatWasTypedForItAndLeavesTheSourceAsCommitted)
{
    const QString copyPending = QStringLiteral("钻孔复制未完成，按确定继续复制，按取消则取消复制！");
    const QString giveUpTyped =
        QStringLiteral("取消复制将放弃为复制输入的全部内容，原孔数据保持不变！\r\n按确定，取消复制\r\n按取消，继续复制");
    openExample();
    const QString path = root.file(QStringLiteral("example-project.txt"));
    const QStringList source = recordIn(path, QStringLiteral("ZK1"));
    ASSERT_FALSE(source.isEmpty());
    choose(QStringLiteral("ZK1"));
    const QString sourceText = text();
    const QStringList numbers = boreholes();

    // 整孔复制, ZK17 typed over the number, a layer inserted below the first depth and 1.00 typed, no Enter.
    main->runCommand(QStringLiteral("mnuoptioncopy"));
    main->runCommand(QStringLiteral("mnuoptionzkgk"));
    inside(*main).RichTextBox1.select(inside(*main).RichTextBox1.selStart(), 3);
    type(QStringLiteral("ZK17"));
    main->runCommand(QStringLiteral("mnuoptionks"));
    inside(*main).RichTextBox1.setSelStart(lineStart(QStringLiteral("分层孔深："), 1));
    main->runCommand(QStringLiteral("mnumodifyinsert"));
    type(QStringLiteral("1.00"));
    ASSERT_GT(stateOf(*main).pending.layerInsert(), 0);
    const QString typedForTheCopy = text();

    // 保存工程, 取消 the copy, and 取消 at the question: the copy goes on, nothing saved.
    dialogs.clear();
    dialogs.answer(Answer::Cancel);
    dialogs.answer(Answer::Cancel);
    main->runCommand(QStringLiteral("mnufilesave"));
    EXPECT_EQ(dialogs.messages(), (QStringList{copyPending, giveUpTyped}));
    EXPECT_TRUE(stateOf(*main).pending.isCopy());
    EXPECT_GT(stateOf(*main).pending.layerInsert(), 0);
    EXPECT_EQ(text(), typedForTheCopy);
    EXPECT_EQ(recordIn(path, QStringLiteral("ZK1")), source);

    // Again, 确定 at the question: the copy and its layer go, the save goes on with the source as committed.
    dialogs.clear();
    dialogs.answer(Answer::Cancel);
    dialogs.answer(Answer::Ok);
    main->runCommand(QStringLiteral("mnufilesave"));
    EXPECT_EQ(dialogs.messages(), (QStringList{copyPending, giveUpTyped}));
    EXPECT_TRUE(stateOf(*main).pending.isNone());
    EXPECT_EQ(text(), sourceText);
    EXPECT_EQ(inside(*main).state.savertfname, QStringLiteral("ZK1"));
    EXPECT_EQ(recordIn(path, QStringLiteral("ZK1")), source) << "the source saved as it was committed";
    EXPECT_EQ(boreholes(), numbers);

    // A copy whose number is refused at Enter, a header value typed for it: 取消, 确定, and the source is back.
    // What is typed after that is the source's own, committed by the next switch.
    auto typeWaterDepth = [&](const QString& depth) {
        const DocumentLines lines(inside(*main).RichTextBox1);
        const int line = lines.findLabel(QStringLiteral("水位埋深：")) + 1;
        inside(*main).RichTextBox1.select(lines.start(line), lines.length(line));
        type(depth);
    };
    main->runCommand(QStringLiteral("mnuoptioncopy"));
    typeWaterDepth(QStringLiteral("9.87"));
    inside(*main).RichTextBox1.select(lineStart(QStringLiteral("钻孔编号："), 1), 3);
    type(QStringLiteral("ZK2"));
    dialogs.clear();
    dialogs.answer(Answer::Cancel);
    dialogs.answer(Answer::Ok);
    enter();
    EXPECT_EQ(dialogs.messages(),
              (QStringList{QStringLiteral("输入新孔编号与已有钻孔编号重复！！\r\n按确定，重新输入\r\n按取消，则取消复制！"),
                           giveUpTyped}));
    EXPECT_TRUE(stateOf(*main).pending.isNone());
    EXPECT_EQ(text(), sourceText);
    typeWaterDepth(QStringLiteral("8.88"));
    dialogs.clear();
    choose(QStringLiteral("ZK3"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'\n').toStdString();
    const QStringList committed = textfile::splitLines(inside(*main).parts.committedText(3).value_or(QString()));
    EXPECT_TRUE(committed.contains(QStringLiteral("8.88")));
    EXPECT_FALSE(committed.contains(QStringLiteral("9.87")));

    // Nothing typed for the copy but its number: given up without the question.
    choose(QStringLiteral("ZK1"));
    const QString committedSource = text();
    main->runCommand(QStringLiteral("mnuoptioncopy"));
    inside(*main).RichTextBox1.select(lineStart(QStringLiteral("钻孔编号："), 1), 3);
    type(QStringLiteral("ZK2"));
    dialogs.clear();
    dialogs.answer(Answer::Cancel);
    enter();
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(stateOf(*main).pending.isNone());
    EXPECT_EQ(text(), committedSource);
}

// Enter after the depth typed on the line 插入新岩土层 opened completes the insertion: its blocks laid out once, and
// nothing left pending for a later Enter or commit to complete again.
TEST_F(BoreholeEntry, EnterCompletesALayerInsertionAndLeavesNothingPending)
{
    openExample();
    choose(QStringLiteral("ZK1"));
    const DocumentLines before(inside(*main).RichTextBox1);
    const int separatorsBefore = before.findLabel(QStringLiteral("分层号：")) - before.findLabel(QStringLiteral("岩性描述："));
    main->runCommand(QStringLiteral("mnuoptionks"));
    inside(*main).RichTextBox1.setSelStart(lineStart(QStringLiteral("分层孔深："), 1));
    main->runCommand(QStringLiteral("mnumodifyinsert"));
    type(QStringLiteral("1.00"));
    ASSERT_GT(stateOf(*main).pending.layerInsert(), 0);
    enter();
    EXPECT_TRUE(stateOf(*main).pending.isNone());
    const DocumentLines after(inside(*main).RichTextBox1);
    EXPECT_EQ(after.findLabel(QStringLiteral("分层号：")) - after.findLabel(QStringLiteral("岩性描述：")),
              separatorsBefore + 2);
}

} // namespace newboreholetest
