// The phrase panel without a window: the section shown for each field, the numbered phrase insertion with its two
// lithology stages, the lithology recorder's rewriting of the phrase text and its messages, the clearing commands,
// the phrase file's load and save, and the shipped phrase file.

#include "entry/phrasepanel.h"
#include "entry/fieldcontext.h"

#include "core/workspace.h"
#include "platform/crlf.h"
#include "platform/installroot.h"
#include "platform/richtextbox.h"
#include "testsupport/recordingsurface.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/scriptedservices.h"
#include "platform/textfile.h"
#include "testsupport/fulldisk.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace phrasepaneltest {

using namespace entry;

namespace {
// A small phrase text in the file's format: items one per line and several to a line, an item 13 without an
// item 3, a soil name and a description with a single blank inside, a soil without a section of its own.
const QString smallPhrases = QStringLiteral(
    "常用词条\r\n"
    "*****工程名称：\r\n  1、甲工程  \r\n  2、乙工程  \r\n"
    "*****委托单位：\r\n  1、甲公司 2、乙公司 \r\n"
    "*****状态密度：\r\n  1、坚硬 2、硬塑 \r\n  13、流塑 \r\n"
    "*****含水量：\r\n  1、稍湿  \r\n  2、湿  \r\n  12、饱和  \r\n"
    "*****成因符号：\r\n  1、Q4ml  \r\n  2、Q4al+pl  \r\n"
    "*****岩土名称：\r\n\r\n  1、粉质黏土  \r\n\r\n  2、细砂  \r\n\r\n  3、中风化 砂岩  \r\n\r\n"
    "*****粉质黏土：\r\n\r\n  1、灰褐色，可塑  \r\n\r\n  2、褐黄色，硬塑 含铁锰质  \r\n\r\n"
    "*****细砂：\r\n\r\n  1、灰色，稍密  \r\n\r\n");

// An overview document: 27 label lines, each followed by its value line, the first label at the first character.
QString overviewText(const QStringList& values = {})
{
    QString text;
    const QStringList& names = overviewfieldnames();
    for (int i = 0; i < names.size(); ++i)
        text += names[i] + QStringLiteral("：") + crlf + values.value(i) + crlf;
    return text;
}

class PhrasePanel : public ::testing::Test {
protected:
    PhrasePanel()
    {
        ws.state = &state;
        ws.dpt = &dpt;
        ws.surface = &surface;
        ws.services = &services;
        // No field yet: the first one set is a new one.
        state.currentfield.clear();
        panel.setText(smallPhrases);
        // The window shows a new field's section, as the main window's field display does.
        surface.fieldChanged = [this] { showauxinputsection(surface, state.currentfield, phrasestate); };
    }

    void setField(const QString& field) { showfield(ws, field); }
    // The editor holds `text` with the caret at the end of `before`; `typed` has just been typed there.
    void typed(const QString& before, const QString& typedText, const QString& after = {})
    {
        editor.setText(before + typedText + after);
        editor.setSelStart(int(before.size() + typedText.size()));
        phrasestate.RICHTEXTBOX5numstr = typedText;
    }
    int headPosition(const QString& name) const { return int(smallPhrases.indexOf(QStringLiteral("***") + name)) + 3; }

    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    AppState state;
    PhrasePanelState phrasestate;
    DptSeriesMemory dpt;
    RecordingSurface surface;
    ScriptedServices services;
    RichTextBox& editor = surface.RichTextBox1;
    RichTextBox& panel = surface.RichTextBox5;
    Workspace ws;
};

} // namespace

TEST_F(PhrasePanel, EachEntryFieldShowsItsSectionHead)
{
    const struct {
        const char16_t* field;
        const char16_t* head; // nullptr: the panel keeps what it showed
    } cases[] = {
        {u"岩性描述", u"岩土名称："}, {u"状态密度", u"状态密度："}, {u"含水量", u"含水量："},
        {u"成因符号", u"成因符号："}, {u"分层号", nullptr},          {u"原状样", nullptr},
    };
    for (const auto& c : cases) {
        const QString field = QString::fromUtf16(c.field);
        setField(QStringLiteral("钻孔概况"));
        panel.setSelStart(7);
        phrasestate.RICHTEXTBOX5selstart = 7;
        phrasestate.RICHTEXTBOX5num = 9;
        setField(field);
        EXPECT_EQ(phrasestate.RICHTEXTBOX5num, 0) << field.toStdString();
        if (!c.head) {
            EXPECT_EQ(panel.selStart(), 7) << field.toStdString();
            EXPECT_EQ(phrasestate.RICHTEXTBOX5selstart, 7);
            continue;
        }
        const QString head = QString::fromUtf16(c.head);
        EXPECT_EQ(phrasestate.RICHTEXTBOX5selstart, headPosition(head)) << field.toStdString();
        EXPECT_EQ(panel.selStart(), headPosition(head));
        EXPECT_EQ(panel.selText(), head) << field.toStdString(); // the rest of the head line
    }

    // A section missing from the panel: the caret at 2, where no item can be picked.
    panel.setText(QStringLiteral("没有任何段落\r\n"));
    setField(QStringLiteral("钻孔概况"));
    setField(QStringLiteral("岩性描述"));
    EXPECT_EQ(phrasestate.RICHTEXTBOX5selstart, 2);
}

TEST_F(PhrasePanel, OverviewFieldAtTheCaretShowsItsSection)
{
    editor.setText(overviewText());
    const QString text = editor.text();
    const int field1Value = int(text.indexOf(crlf)) + 2;
    const int field2Label = int(text.indexOf(QStringLiteral("委托单位")));
    const int field2Value = int(text.indexOf(crlf, field2Label)) + 2;
    const struct {
        int caret;
        int mouseUp;
        const char16_t* section; // nullptr: nothing shown (caret 0)
    } cases[] = {
        {field1Value, 1, u"工程名称"}, // clicked into the first value
        {field1Value, 0, u"委托单位"}, // Enter there takes the caret to the next field
        {field2Value, 1, u"委托单位"},
        {field2Value, 0, nullptr},    // 勘察单位 has no section in the small file
        {int(text.size()), 0, nullptr}, // after the last line end: 基础型式, no section either
    };
    for (const auto& c : cases) {
        setField(QStringLiteral("钻孔概况"));
        editor.setSelStart(c.caret);
        phrasestate.gckcmouseup = c.mouseUp;
        setField(QStringLiteral("工程概况"));
        if (!c.section) {
            EXPECT_EQ(phrasestate.RICHTEXTBOX5selstart, 0) << c.caret;
            EXPECT_EQ(panel.selStart(), 0);
            continue;
        }
        const QString name = QString::fromUtf16(c.section);
        EXPECT_EQ(phrasestate.RICHTEXTBOX5selstart, headPosition(name)) << c.caret << " " << c.mouseUp;
        EXPECT_EQ(panel.selText(), name + QStringLiteral("：")) << c.caret;
    }
    // On the first label line no field is passed: the panel keeps what it showed.
    setField(QStringLiteral("钻孔概况"));
    panel.setSelStart(7);
    phrasestate.RICHTEXTBOX5selstart = 7;
    editor.setSelStart(2);
    phrasestate.gckcmouseup = 0;
    setField(QStringLiteral("工程概况"));
    EXPECT_EQ(panel.selStart(), 7);
    EXPECT_EQ(phrasestate.RICHTEXTBOX5selstart, 7);
}

TEST_F(PhrasePanel, OverviewLookupLoadsThePhraseFileFromAnyField)
{
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    ASSERT_TRUE(textfile::write(systemphrasefile(), smallPhrases + QStringLiteral("*****勘察单位：\r\n  1、丙院  ")));
    const QString welcome = QStringLiteral("欢迎\r\n");
    editor.setText(overviewText());
    const QString text = editor.text();
    const int field2Value = int(text.indexOf(crlf, text.indexOf(QStringLiteral("委托单位")))) + 2;

    // Any field loads the file in place of the welcome text, the first one too, so that its numbers work.
    panel.setText(welcome);
    phrasestate.RICHTEXTBOX5load = true;
    editor.setSelStart(int(text.indexOf(crlf)) + 2);
    setField(QStringLiteral("工程概况"));
    EXPECT_NE(panel.text(), welcome);
    EXPECT_FALSE(phrasestate.RICHTEXTBOX5load);
    panel.setText(welcome);
    phrasestate.RICHTEXTBOX5load = true;

    // Field 3 loads the file, each line with its line end, and shows its section.
    setField(QStringLiteral("钻孔概况"));
    editor.setSelStart(field2Value);
    setField(QStringLiteral("工程概况"));
    EXPECT_FALSE(phrasestate.RICHTEXTBOX5load);
    EXPECT_EQ(panel.text(), smallPhrases + QStringLiteral("*****勘察单位：\r\n  1、丙院  \r\n"));
    EXPECT_EQ(panel.selText(), QStringLiteral("勘察单位："));
}

TEST_F(PhrasePanel, TypedNumberBecomesThePhraseOfTheShownSection)
{
    const struct {
        const char16_t* field;
        const char16_t* typed;
        const char16_t* result; // the editor's value afterwards
    } cases[] = {
        {u"状态密度", u"2", u"硬塑"},      {u"状态密度", u"13", u"流塑"},  {u"状态密度", u"1", u"坚硬"},
        {u"含水量", u"2", u"湿"},          {u"含水量", u"12", u"饱和"},    {u"含水量", u"3", u"3"},
        {u"成因符号", u"2", u"Q4al+pl"},   {u"成因符号", u"9", u"9"},      {u"含水量", u"ab", u"ab"},
        {u"含水量", u"123", u"123"},       {u"分层号", u"1", u"1"},
    };
    for (const auto& c : cases) {
        const QString field = QString::fromUtf16(c.field);
        setField(QStringLiteral("钻孔概况"));
        setField(field);
        typed(QStringLiteral("值："), QString::fromUtf16(c.typed), crlf + QStringLiteral("下一行"));
        quickinsertauxitem(surface, state.currentfield, phrasestate);
        EXPECT_EQ(editor.text(), QStringLiteral("值：") + QString::fromUtf16(c.result) + crlf + QStringLiteral("下一行"))
            << field.toStdString() << " " << QString::fromUtf16(c.typed).toStdString();
    }
    // An accepted pick leaves the phrase selected in the panel.
    setField(QStringLiteral("钻孔概况"));
    setField(QStringLiteral("状态密度"));
    typed({}, QStringLiteral("2"));
    quickinsertauxitem(surface, state.currentfield, phrasestate);
    EXPECT_EQ(panel.selText(), QStringLiteral("硬塑"));
    EXPECT_EQ(editor.selStart(), 2);
}

TEST_F(PhrasePanel, OverviewPickPutsInThePhraseAndShowsTheNextFieldsSection)
{
    editor.setText(overviewText({QStringLiteral("甲"), QString()}));
    const QString text = editor.text();
    const int field1Value = int(text.indexOf(crlf)) + 2;
    editor.setSelStart(field1Value);
    setField(QStringLiteral("工程概况")); // Enter in field 1: the panel shows the client's section
    ASSERT_EQ(panel.selText(), QStringLiteral("委托单位："));

    const int field2Value = int(text.indexOf(crlf, text.indexOf(QStringLiteral("委托单位")))) + 2;
    editor.setSelStart(field2Value);
    editor.setSelText(QStringLiteral("2"));
    phrasestate.RICHTEXTBOX5numstr = QStringLiteral("2");
    quickinsertauxitem(surface, state.currentfield, phrasestate);
    EXPECT_TRUE(editor.text().contains(QStringLiteral("委托单位：\r\n乙公司\r\n")));
    EXPECT_EQ(phrasestate.RICHTEXTBOX5selstart, 0); // field 3 has no section here
}

TEST_F(PhrasePanel, NumberTypedBeforeACaretMoveInsertsNothing)
{
    for (const char16_t* field : {u"状态密度", u"岩性描述"}) {
        setField(QStringLiteral("钻孔概况"));
        setField(QString::fromUtf16(field));
        // "2" was typed, then the caret moved on over other text: the characters before it are not the number.
        editor.setText(QStringLiteral("2可塑"));
        editor.setSelStart(3);
        phrasestate.RICHTEXTBOX5numstr = QStringLiteral("2");
        quickinsertauxitem(surface, state.currentfield, phrasestate);
        EXPECT_EQ(editor.text(), QStringLiteral("2可塑")) << QString::fromUtf16(field).toStdString();
        EXPECT_EQ(phrasestate.RICHTEXTBOX5num, 0);
        EXPECT_FALSE(surface.isScheduled(FollowUp::SoilDetails));
    }
}

TEST_F(PhrasePanel, LithologyPickTakesASoilNameThenOneOfItsDescriptions)
{
    const struct {
        const char16_t* soil;
        const char16_t* description;
        const char16_t* result;
    } cases[] = {
        {u"1", u"2", u"粉质黏土：褐黄色，硬塑 含铁锰质"}, // single blanks stay in the text
        {u"2", u"1", u"细砂：灰色，稍密"},
        {u"3", u"1", u"中风化 砂岩：1"},                  // no section of its own: the second number stays
        {u"2", u"5", u"细砂：5"},                          // no such description
    };
    for (const auto& c : cases) {
        setField(QStringLiteral("钻孔概况"));
        setField(QStringLiteral("岩性描述"));
        typed({}, QString::fromUtf16(c.soil), crlf);
        quickinsertauxitem(surface, state.currentfield, phrasestate);
        ASSERT_TRUE(surface.isScheduled(FollowUp::SoilDetails));
        const int afterSoil = editor.selStart();
        EXPECT_EQ(phrasestate.RICHTEXTBOX5num, afterSoil);
        // Enter moves the caret on; the timer brings it back and shows the soil's section.
        editor.setSelStart(editor.textLength());
        finishsoilpick(ws, phrasestate);
        EXPECT_FALSE(surface.isScheduled(FollowUp::SoilDetails));
        EXPECT_EQ(editor.selStart(), afterSoil);

        const QString second = QString::fromUtf16(c.description);
        editor.setSelText(second);
        phrasestate.RICHTEXTBOX5numstr = second;
        quickinsertauxitem(surface, state.currentfield, phrasestate);
        EXPECT_EQ(editor.text(), QString::fromUtf16(c.result) + crlf) << QString::fromUtf16(c.result).toStdString();
        EXPECT_EQ(phrasestate.RICHTEXTBOX5num, 0);
        EXPECT_EQ(phrasestate.RICHTEXTBOX5selstart, headPosition(QStringLiteral("岩土名称："))); // back to the soil names
    }
}

TEST_F(PhrasePanel, SoilPickedOnTheLastLayerKeepsItsSecondStage)
{
    setField(QStringLiteral("岩性描述"));
    typed(QStringLiteral("粉质黏土：灰褐色\r\n"), QStringLiteral("1"), crlf + QStringLiteral("分层号："));
    quickinsertauxitem(surface, state.currentfield, phrasestate);
    const int afterSoil = editor.selStart();
    // Enter takes the caret into the next field, whose lookup ends the pick.
    editor.setSelStart(editor.textLength());
    setField(QStringLiteral("分层号"));
    ASSERT_EQ(phrasestate.RICHTEXTBOX5num, 0);

    finishsoilpick(ws, phrasestate);
    EXPECT_EQ(editor.selStart(), afterSoil);
    EXPECT_EQ(state.currentfield, QStringLiteral("岩性描述"));
    EXPECT_EQ(phrasestate.RICHTEXTBOX5num, afterSoil);
    EXPECT_EQ(phrasestate.RICHTEXTBOX5selstart, headPosition(QStringLiteral("粉质黏土：")));
    editor.setSelText(QStringLiteral("1"));
    phrasestate.RICHTEXTBOX5numstr = QStringLiteral("1");
    quickinsertauxitem(surface, state.currentfield, phrasestate);
    EXPECT_TRUE(editor.text().contains(QStringLiteral("\r\n粉质黏土：灰褐色，可塑\r\n")));
}

TEST(LithologyRecorder, RewritesThePhraseTextAsTheUserExpects)
{
    const QString list = QStringLiteral("*****岩土名称：\r\n\r\n");
    auto item = [](int n, const QString& text) { return QStringLiteral("  %1、%2  \r\n\r\n").arg(n).arg(text); };
    const QString before = QStringLiteral("词条\r\n*****成因符号：\r\n  1、Q4ml  \r\n");
    const struct {
        const char* name;
        QString text, soil, description, expected;
    } cases[] = {
        {"new soil and section",
         before + list + item(1, "黏土") + item(2, "粉土") + "*****黏土：\r\n\r\n" + item(1, "褐红色"),
         "粉质黏土", "灰黄色，可塑",
         before + list + item(1, "粉质黏土") + item(2, "黏土") + "  3、粉土   \r\n\r\n" + "*****黏土：\r\n\r\n"
             + item(1, "褐红色") + "*****粉质黏土：\r\n\r\n  1、灰黄色，可塑  \r\n\r\n"},
        {"no soil-name list yet", before, "粉质黏土", "灰褐色，可塑",
         "\r\n*****岩土名称：       \r\n  1、粉质黏土   \r\n" + before
             + "*****粉质黏土：\r\n\r\n  1、灰褐色，可塑  \r\n\r\n"},
        {"soil already item 3 of five",
         before + list + item(1, "A") + item(2, "B") + item(3, "C") + item(4, "D") + item(5, "E")
             + "*****X：\r\n",
         "C", "",
         before + list + item(1, "C") + item(2, "A") + item(3, "B") + item(4, "D") + "  5、E   \r\n\r\n"
             + "*****X：\r\n"},
        {"soil already the last item",
         before + list + item(1, "A") + item(2, "B") + "*****X：\r\n", "B", "",
         before + list + item(1, "B") + "  2、A  \r\n\r\n*****X：\r\n"},
        {"soil name with a blank inside",
         before + list + item(1, "中风化 砂岩") + "*****X：\r\n", "粉土", "",
         before + list + item(1, "粉土") + "  2、中风化 砂岩   \r\n\r\n*****X：\r\n"},
        {"same description twice",
         before + list + item(1, "粉土") + "*****粉土：\r\n\r\n" + item(1, "稍密") + item(2, "中密"), "粉土", "中密",
         before + list + item(1, "粉土") + "*****粉土：\r\n\r\n" + item(1, "中密") + item(2, "稍密")},
        {"list as the last section",
         before + list + item(1, "A") + item(2, "B"), "B", "",
         before + list + item(1, "B") + "  2、A  \r\n\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withrecordedlithology(c.text, c.soil, c.description), c.expected) << c.name;

    // Recording the same soil and description again changes no item: only the last renumbered soil name gains a
    // blank at its end.
    auto items = [](const QString& text) {
        QStringList lines = text.split(QStringLiteral("\r\n"));
        for (QString& line : lines)
            while (line.endsWith(u' '))
                line.chop(1);
        return lines;
    };
    const QString once = withrecordedlithology(cases[0].text, "粉质黏土", "灰黄色，可塑");
    EXPECT_EQ(items(withrecordedlithology(once, "粉质黏土", "灰黄色，可塑")), items(once));
}

TEST_F(PhrasePanel, RecorderReadsTheLayerAtTheCaretAndSaysWhatIsMissing)
{
    const QColor red(255, 0, 0);
    // A lithology field: its red label, a red separator, the value line, the next red separator.
    auto document = [&](const QString& value) {
        editor.setText(QStringLiteral("岩性描述：\r\n------0.00------\r\n") + value
                       + QStringLiteral("\r\n------2.50------\r\n"));
        editor.select(0, editor.textLength());
        editor.setSelColor(QColor(0, 0, 0));
        editor.select(0, 5);
        editor.setSelColor(red);
        editor.select(7, 16);
        editor.setSelColor(red);
        editor.select(int(editor.text().indexOf(QStringLiteral("------2.50"))), 16);
        editor.setSelColor(red);
        editor.setSelStart(int(editor.text().indexOf(value)) + 3);
    };
    const struct {
        const char16_t* field;
        bool loaded;
        const char16_t* value;
        const char16_t* message; // nullptr: recorded
    } cases[] = {
        {u"分层号", true, u"粉土；稍密", u"岩性描述录制：请将光标移至欲录制的岩性描述层处！"},
        {u"岩性描述", false, u"粉土；稍密", u"辅助输入数据未打开，请打开后再录制！"},
        {u"岩性描述", true, u"粉土稍密", u"岩性名称与岩性描述之间必须有分号分隔！"},
        {u"岩性描述", true, u"粉土；灰色:湿", nullptr},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        panel.setText(smallPhrases);
        document(QString::fromUtf16(c.value));
        const int caret = editor.selStart();
        setField(QString::fromUtf16(c.field));
        phrasestate.RICHTEXTBOX5load = !c.loaded;
        recordlithologydescription(surface, state.currentfield, phrasestate);
        EXPECT_EQ(editor.selStart(), caret);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_TRUE(panel.isVisible());
        if (c.message) {
            EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf16(c.message)});
            EXPECT_EQ(panel.text(), smallPhrases);
            continue;
        }
        EXPECT_TRUE(dialogs.messages().isEmpty());
        EXPECT_EQ(panel.text(), withrecordedlithology(smallPhrases, QStringLiteral("粉土"),
                                                                QStringLiteral("灰色:湿")));
        EXPECT_EQ(panel.selText(), QStringLiteral("岩土名称："));
        EXPECT_EQ(phrasestate.RICHTEXTBOX5selstart, int(panel.text().indexOf(QStringLiteral("***岩土名称："))) + 3);
    }

    // A caret with nothing but value text before it ends the walk at the start of the text.
    dialogs.clear();
    panel.setText(smallPhrases);
    editor.setText(QStringLiteral("粉土；稍密"));
    editor.select(0, editor.textLength());
    editor.setSelColor(QColor(0, 0, 0));
    editor.setSelStart(4);
    phrasestate.RICHTEXTBOX5load = false;
    setField(QStringLiteral("岩性描述"));
    recordlithologydescription(surface, state.currentfield, phrasestate);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("岩性描述录制：请将光标移至欲录制的岩性描述层处！")});
    EXPECT_EQ(panel.text(), smallPhrases);
}

TEST_F(PhrasePanel, ClearingCommandsAskAndEmptyTheirPart)
{
    // Soil names: the lines between the head and the next soil's head become three line breaks.
    phrasestate.RICHTEXTBOX5load = false;
    dialogs.answer(dialogs::Answer::Cancel);
    clearyxm(panel, phrasestate);
    EXPECT_EQ(panel.text(), smallPhrases);
    dialogs.answer(dialogs::Answer::Ok);
    clearyxm(panel, phrasestate);
    EXPECT_TRUE(panel.text().contains(QStringLiteral("*****岩土名称：\r\n\r\n\r\n\r\n\r\n*****粉质黏土：")));
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("将清除辅助数据窗口中的岩土名称！是否继续？"),
                                                QStringLiteral("将清除辅助数据窗口中的岩土名称！是否继续？")}));

    // Lithology area: from the head after the genesis symbols to the last three characters, 40 blanks.
    dialogs.clear();
    dialogs.answer(dialogs::Answer::Ok);
    panel.setText(smallPhrases);
    clearms(panel, phrasestate);
    const int area = int(smallPhrases.indexOf(QStringLiteral("*****岩土名称：")));
    // The three characters kept at the end begin inside a line break, which stays whole.
    EXPECT_EQ(panel.text(), smallPhrases.left(area) + QString(40, u' ') + smallPhrases.right(4));

    const struct {
        QString text;
        const char16_t* message;
    } refusals[] = {
        {QStringLiteral("没有成因符号\r\n*****岩土名称：\r\n"), u"在岩性描述前必须有“*****成因符号：”段！"},
        {QStringLiteral("短\r\n*****成因符号：\r\n*****岩土名称："), nullptr}, // the next head within 51 characters
    };
    for (const auto& r : refusals) {
        dialogs.clear();
        dialogs.answer(dialogs::Answer::Ok);
        panel.setText(r.text);
        clearms(panel, phrasestate);
        EXPECT_EQ(panel.text(), r.text);
        const QStringList expected = r.message ? QStringList{QStringLiteral("将清除辅助数据窗口中的岩土描述！是否继续？"),
                                                             QString::fromUtf16(r.message)}
                                               : QStringList{QStringLiteral("将清除辅助数据窗口中的岩土描述！是否继续？")};
        EXPECT_EQ(dialogs.messages(), expected);
    }

    // Nothing loaded yet: nothing is asked.
    dialogs.clear();
    phrasestate.RICHTEXTBOX5load = true;
    clearyxm(panel, phrasestate);
    clearms(panel, phrasestate);
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("未装入辅助数据！"), QStringLiteral("未装入辅助数据！")}));
}

TEST(PhraseFile, SaveReloadSaveIsByteIdentical)
{
    QTemporaryDir dir;
    const QString source = QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/directprompt.txt");
    const QString unterminated = dir.filePath(QStringLiteral("unterminated.txt"));
    ASSERT_TRUE(textfile::write(unterminated, QStringLiteral("词条\r\n*****含水量：\r\n  1、湿  ")));
    for (const QString& original : {source, unterminated}) {
        const QString first = dir.filePath(QStringLiteral("first.txt"));
        const QString second = dir.filePath(QStringLiteral("second.txt"));
        const std::optional<QString> loaded = readphrasetext(original);
        ASSERT_TRUE(loaded);
        ASSERT_TRUE(writephrasetext(first, *loaded));
        const std::optional<QString> reloaded = readphrasetext(first);
        ASSERT_TRUE(reloaded);
        EXPECT_EQ(*reloaded, *loaded);
        ASSERT_TRUE(writephrasetext(second, *reloaded));
        EXPECT_EQ(fileBytes(second), fileBytes(first));
    }
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("first.txt"))), fileBytes(unterminated) + "\r\n");
}

TEST(PhraseFile, WhatIsShownIsWhatIsSavedWhateverTheFileBeginsWith)
{
    const QByteArray mark = QByteArray::fromHex("EFBBBF");
    const QByteArray body = textfile::encode(QStringLiteral("*****含水量：\r\n  1、湿\r\n")).value();
    const QList<QByteArray> files = {
        body,
        mark + body,
        mark + mark + "A" + body, // the mark twice: the second is "锘" and a character of the code page
    };
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("directprompt.txt"));
    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.left(8).toHex().toStdString());
        QFile f(original);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const std::optional<QString> shown = readphrasetext(original);
        ASSERT_TRUE(shown);
        ASSERT_TRUE(writephrasetext(saved, *shown));
        EXPECT_EQ(readphrasetext(saved), *shown);
        // Only a mark at the very start goes; every byte after it is saved as it was.
        EXPECT_EQ(fileBytes(saved), bytes.startsWith(mark) && !bytes.startsWith(mark + mark) ? bytes.mid(3) : bytes);
    }
}

// A phrase file short enough to wait in the write buffer, saved onto a full disk: the save says why, naming the file,
// and the file keeps its bytes.
TEST(PhraseFile, ASaveOntoAFullDiskKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("directprompt.txt"));
    ASSERT_TRUE(writephrasetext(path, QStringLiteral("**岩性\r\n1、黏土\r\n")));
    const QByteArray before = fileBytes(path);
    QString error;
    bool written = true;
    {
        FullDisk full;
        ASSERT_TRUE(full.active());
        written = writephrasetext(path, QStringLiteral("**岩性\r\n1、粉土\r\n"), &error);
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法写入文件：") + path)) << error.toStdString();
    EXPECT_EQ(fileBytes(path), before);
}

// The phrase file shipped in the data root: every section the lookups use is there, is found as its own head
// (not inside a longer name), and its item 1 can be picked.
TEST_F(PhrasePanel, ShippedPhraseFileHoldsEverySectionTheLookupsUse)
{
    const std::optional<QString> text =
        readphrasetext(QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/directprompt.txt"));
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->startsWith(QStringLiteral("***")));
    panel.setText(*text);

    auto pickFirst = [&](const QString& field, const QString& section) {
        setField(QStringLiteral("钻孔概况"));
        setField(field);
        if (field == QStringLiteral("工程概况"))
            return;
        typed({}, QStringLiteral("1"));
        quickinsertauxitem(surface, state.currentfield, phrasestate);
        EXPECT_NE(editor.text(), QStringLiteral("1")) << section.toStdString();
    };

    QStringList sections;
    for (const char16_t* name : {u"状态密度", u"含水量", u"成因符号", u"岩土名称"})
        sections << QString::fromUtf16(name);
    sections << overviewfieldnames();
    // The soil names listed, each with a section of its own.
    const int listHead = int(text->indexOf(QStringLiteral("*****岩土名称：")));
    ASSERT_GE(listHead, 0);
    const int listEnd = int(text->indexOf(QStringLiteral("****"), listHead + 5));
    QStringList soils;
    for (const QString& line : text->mid(listHead, listEnd - listHead).split(crlf)) {
        const int mark = int(line.indexOf(QStringLiteral("、")));
        if (mark > 0)
            soils << line.mid(mark + 1).trimmed();
    }
    EXPECT_GE(soils.size(), 20);
    for (const char16_t* name : {u"素填土", u"杂填土", u"粉质黏土", u"黏土", u"粉土", u"粉砂", u"细砂", u"中砂",
                                 u"粗砂", u"砾砂", u"圆砾", u"卵石"})
        EXPECT_TRUE(soils.contains(QString::fromUtf16(name))) << QString::fromUtf16(name).toStdString();
    sections << soils;

    for (const QString& name : sections) {
        const int found = int(text->indexOf(QStringLiteral("***") + name));
        ASSERT_GE(found, 0) << name.toStdString();
        EXPECT_EQ(text->mid(found - 2, name.size() + 6), QStringLiteral("*****") + name + QStringLiteral("："))
            << name.toStdString();
        EXPECT_TRUE(found == 2 || text->mid(found - 4, 2) == crlf) << name.toStdString();
        EXPECT_TRUE(text->mid(found).contains(QStringLiteral("  1、"))) << name.toStdString();
    }
    // The lithology area follows the genesis symbols.
    EXPECT_LT(text->indexOf(QStringLiteral("***成因符号：")), listHead);
    for (const char16_t* field : {u"状态密度", u"含水量", u"成因符号", u"岩性描述"})
        pickFirst(QString::fromUtf16(field), QString::fromUtf16(field));

    // Every overview field's section yields its item 1 through the overview lookup.
    editor.setText(overviewText());
    const QStringList& names = overviewfieldnames();
    for (int n = 1; n <= names.size(); ++n) {
        setField(QStringLiteral("钻孔概况"));
        // Clicked into field n's value line.
        int caret = int(editor.text().indexOf(crlf)) + 2;
        for (int k = 1; k < n; ++k)
            caret = int(editor.text().indexOf(crlf, int(editor.text().indexOf(crlf, caret)) + 2)) + 2;
        editor.setSelStart(caret);
        phrasestate.gckcmouseup = 1;
        setField(QStringLiteral("工程概况"));
        EXPECT_EQ(panel.selText(), names[n - 1] + QStringLiteral("：")) << n;
    }
}

TEST(PhraseFile, CommittedFileMatchesItsDescription)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QProcess generator;
    generator.start(python, {QStringLiteral(MIRT_DATA_SOURCE_DIR "/../tools/make_phrase_file.py"),
                             QStringLiteral("--check")});
    ASSERT_TRUE(generator.waitForFinished(60000));
    EXPECT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
}

} // namespace phrasepaneltest
