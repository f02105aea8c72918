// Committing the part in the editor, on documents built from the shipped templates: the overview block, the
// sections block with its questions, and the dispatcher's settling of a borehole part (number, renaming, borehole
// index, slot).

#include "project/committing.h"
#include "entry/newborehole.h"
#include "project/boreholeindex.h"
#include "project/partmodel.h"
#include "entry/sectionscales.h"
#include "settings/settingsrecord.h"
#include "core/workspace.h"
#include "platform/installroot.h"
#include "testsupport/scripteddialogs.h"
#include "tables/rodcorrection.h"
#include "testsupport/editortemplatefiller.h"
#include "testsupport/recordingsurface.h"
#include "testsupport/scriptedservices.h"
#include "testsupport/testsupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace committingtest {

using namespace entry;
using namespace project;
using namespace record;

namespace {

using dialogs::Answer;

// Splits at CRLF and drops the one empty piece a closing CRLF leaves, so sizes and indices count
// only real lines. Text with no final CRLF keeps its last piece.
QStringList linesOf(const QString& text)
{
    QStringList lines = text.split(crlf);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Points one Workspace at fixture-owned state, part model, settings, correction tables, recording
// surface and scripted services. commitcurrentblock then sees a full editor setup, and the dialogs
// answer from a script.
class Committing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shipped data must be installed before templates and correction-table text copies can
        // be loaded; the test stops here if it is not.
        ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        tables.loadTextCopies();
        ws.state = &state;
        ws.parts = &parts;
        ws.settings = &settings;
        ws.correctionTables = &tables;
        ws.surface = &surface;
        ws.services = &services;
        // Both options are set to 1, so every test runs under the same legend and sheet-style
        // settings.
        settings.options.optsectionlegend = 1;
        settings.options.sectionsheetstyle = 1;
        // A name set in advance, so the overview cases show that a commit overwrites it, even with
        // an empty name.
        state.gcmc = QStringLiteral("某某工程");
    }

    // A project with boreholes in the part list and the borehole index.
    void addBorehole(const QString& number, const QString& elevation, const QString& depth)
    {
        // The borehole goes into both the part list and the index. A section borehole found only
        // in the index is asked about, and the elevation given here is the one the sections block
        // writes. X and Y are 0 and the scale is 100.
        parts.appendBorehole(number);
        BoreholeIndex(state).add({number, QStringLiteral("0"), QStringLiteral("0"), elevation, QStringLiteral("100"),
                                  depth});
    }
    // Opens the part in the model first, then shows it in the editor through the workspace.
    void open(int index)
    {
        parts.setOpenPart(index);
        showselectedpart(ws, index);
    }

    // The dispatcher as part switching and saving call it.
    void commit() { committed = commitcurrentblock(ws); }
    // The text the commits stored for a part.
    QString stored(int index) const { return parts.committedText(index).value_or(QString()); }

    // Declared first, so it is destroyed after every other member.
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    CommitResult committed = CommitResult::Committed; // what the last commit() came to
    AppState state;
    // Built from state, which is declared above it and so constructed first.
    PartModel parts{state};
    settings::SettingsRecord settings;
    tables::RodCorrectionTables tables;
    RecordingSurface surface;
    // A reference into surface, which is declared earlier and already built when this binds.
    RichTextBox& editor = surface.RichTextBox1;
    // Registration is borehole entry's: a test that reaches it says what it comes to.
    ScriptedServices services;
    // Holds only pointers, set in SetUp, to the members above.
    Workspace ws;
};

// --- Overview --------------------------------------------------------------------------------------------------

TEST_F(Committing, OverviewGivesTheProjectNameAndTwentyEightLines)
{
    struct Case {
        const char* name;
        QString kind;
        QString typed;
        QString gcmc;
        QString line2;
    };
    // A marked project kind puts the kind between +++ marks before the typed name, even when the
    // name is empty. gcmc is stored trimmed, while the block's second line keeps the blanks. The
    // full-width blank U+3000 is not trimmed.
    const std::vector<Case> cases = {
        {"blanks around the name", "", "  ABC  ", "ABC", "  ABC  "},
        {"continuous penetration project", "动探工程", "  ABC  ", "ABC", "+++动探工程+++  ABC  "},
        {"empty name", "", "", "", ""},
        {"empty name, marked", "动探工程", "", "", "+++动探工程+++"},
        {"a full-width blank stays", "", QStringLiteral("\u3000甲"), QStringLiteral("\u3000甲"),
         QStringLiteral("\u3000甲")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parts.setProjectkind(c.kind);
        // The template depends on the kind: the continuous-penetration kind has a template of its
        // own.
        ASSERT_TRUE(editor.loadFile(testdoc::templateFile(c.kind.isEmpty() ? QStringLiteral("新建工程概况.rtf")
                                                                            : QStringLiteral("动探新建工程概况.rtf"))));
        // The name is typed at character 11 of the loaded template.
        editor.setSelStart(11);
        editor.setSelText(c.typed);
        testdoc::setLineText(editor, 36, QStringLiteral("第一段//第二段"));
        testdoc::setLineText(editor, 10, QStringLiteral(" 12.5 "));
        open(PartModel::overviewIndex);
        commit();

        EXPECT_EQ(committed, CommitResult::Committed);
        EXPECT_EQ(state.gcmc, c.gcmc);
        const QStringList block = linesOf(stored(PartModel::overviewIndex));
        // The block always has twenty-eight lines, opens with **gcgk and ends in CRLF, whatever
        // was typed.
        ASSERT_EQ(block.size(), 28);
        EXPECT_EQ(block[0], QStringLiteral("**gcgk"));
        EXPECT_EQ(block[1], c.line2);
        EXPECT_EQ(block[5], QStringLiteral(" 12.5 "));
        EXPECT_EQ(block[18], QStringLiteral("第一段//第二段"));
        EXPECT_TRUE(stored(PartModel::overviewIndex).endsWith(crlf));
        // The progress value is expected back at 0 once the commit is over.
        EXPECT_EQ(surface.progressValue, 0);
    }
}

TEST_F(Committing, OverviewRefusesAValueThatWouldReadAsABlockHead)
{
    ASSERT_TRUE(editor.loadFile(testdoc::templateFile(QStringLiteral("新建工程概况.rtf"))));
    // A value starting with ** would read as a block head when the project is parsed, so it is
    // refused.
    testdoc::setLineText(editor, 10, QStringLiteral("**5"));
    open(PartModel::overviewIndex);
    commit();

    EXPECT_EQ(committed, CommitResult::Refused);
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("基点Y座标——不能以“**”开头，也不能与“---1”等记录标记相同，请予更改！")});
    // A refusal leaves the bad value selected and the editor visible, and stores nothing (slot 0).
    EXPECT_EQ(editor.selText(), QStringLiteral("**5"));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(parts.itemData(PartModel::overviewIndex), 0);
}

// The base point's coordinates follow a borehole's coordinate rule: a number, blanks around it allowed, or nothing.
// A refusal names the field, commits nothing and leaves the overview as typed with the value selected.
TEST_F(Committing, OverviewRefusesABasePointCoordinateThatIsNoNumber)
{
    const struct {
        const char* name;
        int line;
        const char* typed;
        const char* message; // empty: committed
    } cases[] = {
        {"X in words", 8, "abc", "基点X座标——“abc”不是数字，必须输有效的数字值，请予更改！"},
        {"Y with a letter", 10, "5120.3m", "基点Y座标——“5120.3m”不是数字，必须输有效的数字值，请予更改！"},
        {"X a number", 8, "3250.12", ""},
        {"X left empty", 8, "", ""},
        {"Y blanks only", 10, "   ", ""},
        {"Y with blanks around", 10, " 12.5 ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(editor.loadFile(testdoc::templateFile(QStringLiteral("新建工程概况.rtf"))));
        testdoc::setLineText(editor, c.line, QString::fromUtf8(c.typed));
        // Snapshot taken after typing, to show a refusal leaves the document exactly as typed.
        const QString typed = editor.text();
        open(PartModel::overviewIndex);
        // Clears messages from earlier cases, so each case checks only its own.
        dialogs.clear();
        commit();
        if (*c.message) {
            EXPECT_EQ(committed, CommitResult::Refused);
            EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(editor.selText(), QString::fromUtf8(c.typed));
            EXPECT_EQ(editor.text(), typed);
            EXPECT_TRUE(editor.isVisible());
            EXPECT_EQ(parts.itemData(PartModel::overviewIndex), 0); // nothing stored
        } else {
            EXPECT_EQ(committed, CommitResult::Committed);
            EXPECT_TRUE(dialogs.messages().isEmpty());
            const QStringList block = stored(PartModel::overviewIndex).split(crlf);
            EXPECT_EQ(block.value(c.line / 2), QString::fromUtf8(c.typed)); // committed as typed
        }
    }
}

// --- Sections --------------------------------------------------------------------------------------------------

class SectionsCommit : public Committing {
protected:
    // Adds three boreholes with elevations 101.5, 99 and 100 and depths 20, 25 and 30; the
    // expected blocks and fitted defaults below use these values. Then opens the sections part.
    void SetUp() override
    {
        Committing::SetUp();
        addBorehole(QStringLiteral("ZK1"), QStringLiteral("101.5"), QStringLiteral("20"));
        addBorehole(QStringLiteral("ZK2"), QStringLiteral("99"), QStringLiteral("25"));
        addBorehole(QStringLiteral("ZK3"), QStringLiteral("100"), QStringLiteral("30"));
        open(PartModel::sectionsIndex);
    }

    // Commits the sections document of `sections`, answering the questions with `answers`.
    QStringList commitSections(const QList<testdoc::SectionLayout>& sections, const QList<Answer>& answers = {})
    {
        // The layouts are laid into the sections template; a failed fill is reported, but the
        // commit still runs.
        EXPECT_TRUE(testdoc::fillSectionsTemplate(editor, sections));
        // Answers are queued before the commit, which consumes them in order as it asks.
        for (Answer a : answers)
            dialogs.answer(a);
        // Marks the document as typed. An untyped sections document is not committed again, as a
        // later test shows.
        state.pending.setTyped(true);
        commit();
        return linesOf(stored(PartModel::sectionsIndex));
    }
};

TEST_F(SectionsCommit, WritesTypedScalesAboveTenAndTheDefaultsOtherwise)
{
    // writtenHorizontal and writtenVertical are the scales expected on the block's fourth and
    // fifth lines.
    struct Case {
        const char* name;
        QString horizontal;
        QString vertical;
        QString writtenHorizontal;
        QString writtenVertical;
    };
    // ZK1 and ZK2, 40 m apart: 40 x 100 / 23 = 173.9, default 200; heights 101.5 and 99 over 20 and 25 m:
    // (101.5 - 74) x 100 / 18 = 152.8, default 200.
    const std::vector<Case> cases = {
        {"500 kept", "500", "300", "500", "300"},
        {"500m kept as typed", " 500m ", "300", "500m", "300"},
        {"1:500 reads as 1: the default", "1:500", "300", "200", "300"},
        {"empty: the default", "", "300", "200", "300"},
        {"9: the default", "9", "300", "200", "300"},
        {"10 takes the default, 10 itself when both typed scales are at least 10", "10", "300", "10", "300"},
        {"10 takes the default, 50 when the other scale is to be fitted", "10", "", "50", "200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is one section, 1-1, with ZK1 at spacing 0 and ZK2 at 40. In the block each
        // borehole gives three lines: number, spacing, and elevation from SetUp.
        const QStringList block =
            commitSections({{"1-1", c.horizontal, c.vertical, {{"ZK1", "0"}, {"ZK2", "40"}}}});
        // Scales are written trimmed but not checked as numbers: " 500m " is stored as 500m.
        EXPECT_EQ(block, (QStringList{"**pmt", "---pmt", "1-1", c.writtenHorizontal, c.writtenVertical, "ZK1", "0",
                                      "101.5", "ZK2", "40", "99", "---pmt"}));
        EXPECT_EQ(committed, CommitResult::Committed);
    }
}

// Cancel to the missing number of the middle section removes it; the third section keeps the default fitted for
// its own place in the document (1350), not the one of the removed section (450).
TEST_F(SectionsCommit, CancelRemovesASectionWithoutNumberAndLaterSectionsKeepTheirDefaults)
{
    // The middle section has no number. The queued Cancel drops it from the block and from the
    // editor, so only two section headings remain and its spacing 100 is gone.
    const QStringList block = commitSections({{"1-1", "", "300", {{"ZK1", "0"}, {"ZK2", "40"}}},
                                              {"", "", "300", {{"ZK3", "0"}, {"ZK2", "100"}}},
                                              {"3-3", "", "300", {{"ZK1", "0"}, {"ZK3", "300"}}}},
                                             {Answer::Cancel});
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("工程地质剖面编号未输，请更正！\r\n按确定，重新输入剖面编号！\r\n"
                                         "按取消，该剖面的数据将被取消！！")});
    // Each section closes with its own ---pmt, and the next section's name follows it directly.
    EXPECT_EQ(block, (QStringList{"**pmt", "---pmt", "1-1", "200", "300", "ZK1", "0", "101.5", "ZK2", "40", "99",
                                  "---pmt", "3-3", "1350", "300", "ZK1", "0", "101.5", "ZK3", "300", "100",
                                  "---pmt"}));
    EXPECT_EQ(committed, CommitResult::Committed);
    EXPECT_EQ(editor.text().count(QStringLiteral("工程地质剖面编号：")), 2);
    EXPECT_FALSE(editor.text().contains(QStringLiteral("\r\n100\r\n")));
}

TEST_F(SectionsCommit, OkToAMissingNumberKeepsThePartWithTheNumberLineSelected)
{
    // A number of two blanks counts as missing; the queued OK answers the question.
    const QStringList block = commitSections(
        {{"1-1", "500", "300", {{"ZK1", "0"}}}, {"  ", "500", "300", {{"ZK2", "0"}}}}, {Answer::Ok});
    EXPECT_EQ(committed, CommitResult::Refused);
    // The blanks themselves are selected for retyping.
    EXPECT_EQ(editor.selText(), QStringLiteral("  "));
    EXPECT_TRUE(editor.isVisible());
    // What is stored is a closed block.
    EXPECT_EQ(block, (QStringList{"**pmt", "---pmt", "1-1", "500", "300", "ZK1", "0", "101.5", "---pmt"}));
}

// Only an untouched copy of the template is removed without asking: a section loaded with one borehole, or one
// with a number and no borehole, has as few lines but stays.
TEST_F(SectionsCommit, RemovesOnlyUntouchedSections)
{
    struct Case {
        const char* name;
        QList<testdoc::SectionLayout> sections;
        QStringList block;
    };
    // The last case stops reading at the first empty borehole number, so ZK2 after it is silently
    // dropped.
    const std::vector<Case> cases = {
        {"one borehole loaded from the file", {{"1-1", "500", "300", {{"ZK1", "0"}}}},
         {"**pmt", "---pmt", "1-1", "500", "300", "ZK1", "0", "101.5", "---pmt"}},
        {"one empty group, nothing typed", {{"", "", "", {}, 1}, {"2-2", "500", "300", {{"ZK2", "0"}}}},
         {"**pmt", "---pmt", "2-2", "500", "300", "ZK2", "0", "99", "---pmt"}},
        {"a number and no borehole", {{"1-1", "500", "300", {}, 1}},
         {"**pmt", "---pmt", "1-1", "500", "300", "---pmt"}},
        {"boreholes after an empty number are not read", {{"1-1", "500", "300", {{"ZK1", "0"}, {"", ""}, {"ZK2", "9"}}}},
         {"**pmt", "---pmt", "1-1", "500", "300", "ZK1", "0", "101.5", "---pmt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        EXPECT_EQ(commitSections(c.sections), c.block);
        // Keeping or removing any of these sections never asks a question.
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }
}

TEST_F(SectionsCommit, TheEmptySectionsDocumentGivesAnEmptyBlock)
{
    ASSERT_TRUE(editor.loadFile(testdoc::templateFile(QStringLiteral("NEW新建工程地质剖面.rtf"))));
    state.pending.setTyped(true);
    commit();
    // Only the head and one closing mark are stored, and no section heading is left in the editor.
    EXPECT_EQ(linesOf(stored(PartModel::sectionsIndex)), (QStringList{"**pmt", "---pmt"}));
    EXPECT_FALSE(editor.text().contains(QStringLiteral("工程地质剖面编号：")));
}

// A borehole typed in another letter case is written as the part list spells it, so the save keeps it.
TEST_F(SectionsCommit, WritesABoreholeInThePartListsSpelling)
{
    // Blanks around a number or a spacing are trimmed: " zk2 " becomes ZK2 and " 12.5 " becomes
    // 12.5.
    const QStringList block = commitSections({{"1-1", "500", "300", {{" zk2 ", "0"}, {"Zk3", " 12.5 "}}}});
    EXPECT_EQ(block, (QStringList{"**pmt", "---pmt", "1-1", "500", "300", "ZK2", "0", "99", "ZK3", "12.5", "100",
                                  "---pmt"}));
}

// A borehole the project does not have: Cancel keeps it without an elevation and commits the rest, OK stays.
// Either way the stored block is closed.
TEST_F(SectionsCommit, AsksForABoreholeTheProjectDoesNotHave)
{
    const QString message = QStringLiteral(
        "钻孔数据未输入，请更正！\r\n如未输入，请按取消，在退出前输入钻孔数据，否则，剖面数据将丢失！！\r\n"
        "如编号输错，请按确定，重新更正！");
    const QList<testdoc::SectionLayout> sections = {{"1-1", "500", "300", {{"ZK1", "0"}, {"ZK9", "20"}, {"ZK2", "30"}}},
                                                  {"2-2", "500", "300", {{"ZK3", "0"}}}};

    // With Cancel, ZK9 stays with an empty elevation line and both sections are committed.
    QStringList block = commitSections(sections, {Answer::Cancel});
    EXPECT_EQ(dialogs.messages(), QStringList{message});
    EXPECT_EQ(committed, CommitResult::Committed);
    EXPECT_EQ(block, (QStringList{"**pmt", "---pmt", "1-1", "500", "300", "ZK1", "0", "101.5", "ZK9", "20", "",
                                  "ZK2", "30", "99", "---pmt", "2-2", "500", "300", "ZK3", "0", "100", "---pmt"}));

    dialogs.clear();
    // With OK, the commit stops at ZK9 and selects it. The stored block keeps only ZK1 and a
    // closing mark; section 2-2 is not reached.
    block = commitSections(sections, {Answer::Ok});
    EXPECT_EQ(committed, CommitResult::Refused);
    EXPECT_EQ(editor.selText(), QStringLiteral("ZK9"));
    EXPECT_EQ(block, (QStringList{"**pmt", "---pmt", "1-1", "500", "300", "ZK1", "0", "101.5", "---pmt"}));

    // A number the index still holds under a borehole's old name is no borehole of the project either.
    BoreholeIndex(state).add({QStringLiteral("ZK8"), "0", "0", "98", "100", "10"});
    dialogs.clear();
    // ZK8 is in the index but not in the part list, so it gets the same question.
    commitSections({{"1-1", "500", "300", {{"ZK8", "0"}}}}, {Answer::Cancel});
    EXPECT_EQ(dialogs.messages(), QStringList{message});
}

TEST_F(SectionsCommit, RefusesASpacingThatWouldCloseTheSection)
{
    // A spacing equal to the section's closing mark is refused. The stored block ends at the last
    // accepted borehole with its own closing mark, and ZK2 is not written.
    commitSections({{"1-1", "500", "300", {{"ZK1", "0"}, {"ZK2", "---pmt"}}}});
    EXPECT_EQ(committed, CommitResult::Refused);
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("钻孔间距——不能以“**”开头，也不能与“---1”等记录标记相同，请予更改！")});
    EXPECT_EQ(editor.selText(), QStringLiteral("---pmt"));
    EXPECT_EQ(linesOf(stored(PartModel::sectionsIndex)).last(), QStringLiteral("---pmt"));
    EXPECT_FALSE(linesOf(stored(PartModel::sectionsIndex)).contains(QStringLiteral("ZK2")));
}

TEST_F(SectionsCommit, SectionsNotEditedSinceShownAreNotCommittedAgain)
{
    commitSections({{"1-1", "500", "300", {{"ZK1", "0"}}}});
    // The slot and its text are saved, to show a commit of an untyped document changes neither.
    const int slot = parts.itemData(PartModel::sectionsIndex);
    const QString stored = parts.blockText(slot);
    ASSERT_TRUE(testdoc::fillSectionsTemplate(editor, {{"2-2", "500", "300", {{"ZK2", "0"}}}}));
    // The document now differs from what is stored, but it is marked as not typed.
    state.pending.setTyped(false);
    commit();
    EXPECT_EQ(parts.itemData(PartModel::sectionsIndex), slot);
    EXPECT_EQ(parts.blockText(slot), stored);
}

// --- Borehole parts --------------------------------------------------------------------------------------------

class BoreholePartCommit : public Committing {
protected:
    // Adds two borehole parts and opens part 4, ZK2; the tests change that part's number and
    // record.
    void SetUp() override
    {
        Committing::SetUp();
        addBorehole(QStringLiteral("ZK1"), QStringLiteral("101.5"), QStringLiteral("20"));
        addBorehole(QStringLiteral("ZK2"), QStringLiteral("99"), QStringLiteral("25"));
        open(4); // ZK2
    }

    // A complete record: X 1000, Y 0, elevation 98.5, scale 200, three depths, and every layer
    // list holding the two values 1 and 2. Tests change it and lay it into the loader template
    // through show.
    BoreholeBlock document(const QString& number)
    {
        BoreholeBlock b;
        b.number = number;
        b.header[BoreholeBlock::CollarX] = QStringLiteral("1000");
        b.header[BoreholeBlock::CollarY] = QStringLiteral("0");
        b.header[BoreholeBlock::CollarElevation] = QStringLiteral("98.5");
        b.header[BoreholeBlock::LogScale] = QStringLiteral("200");
        b.depths = {QStringLiteral("0"), QStringLiteral("1.2"), QStringLiteral("3.4")};
        for (auto& values : b.layers)
            values = {QStringLiteral("1"), QStringLiteral("2")};
        return b;
    }
    void show(const BoreholeBlock& b) { ASSERT_TRUE(testdoc::fillLoaderTemplate(editor, b)); }
};

TEST_F(BoreholePartCommit, RefusesANumberAnotherBoreholeHasInAnyLetterCase)
{
    struct Case {
        const char* name;
        QString number;
        QString message;
        bool refocus;
    };
    // Numbers are compared ignoring letter case and full-width forms, so even ZK2's own number
    // retyped in lower case is refused. Reserved part and block names are refused too. A blank
    // number is the only case not expected to schedule focus back.
    const std::vector<Case> cases = {
        {"another borehole's number in lower case", "zk1", "输入新孔编号与已有钻孔编号重复，请重新输入新的编号！", true},
        {"the own number in another letter case", "zk2", "输入新孔编号与已有钻孔编号重复，请重新输入新的编号！", true},
        // Full-width letters and digits read as the half-width ones.
        {"another borehole's number in full-width letters and digits", "ＺＫ１",
         "输入新孔编号与已有钻孔编号重复，请重新输入新的编号！", true},
        {"another borehole's number in full-width small letters", "ｚｋ1",
         "输入新孔编号与已有钻孔编号重复，请重新输入新的编号！", true},
        {"a fixed part's name", "工程概况", "钻孔编号——“工程概况”为工程保留的名称，不能用作钻孔编号，请重新输入！", true},
        {"a block name", "END", "钻孔编号——“END”为工程保留的名称，不能用作钻孔编号，请重新输入！", true},
        {"no number", " ", "钻孔编号未输入！！\r\n请重新输入", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(document(c.number));
        dialogs.clear();
        // Cancels any pending focus-back, so the check below sees only what this commit schedules.
        surface.cancel(FollowUp::FocusBack);
        // Showing part 0 moves the selection away; the refusal must bring both the surface and the
        // state back to part 4.
        showselectedpart(ws, 0); // as a part switch would have left it

        commit();
        EXPECT_EQ(dialogs.messages(), QStringList{c.message});
        EXPECT_EQ(committed, CommitResult::Refused);
        EXPECT_EQ(editor.selText(), c.number);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(surface.isScheduled(FollowUp::FocusBack), c.refocus);
        EXPECT_EQ(surface.selected, 4);
        EXPECT_EQ(state.selectedpart, 4);
        // After the refusal the part keeps its old name and source, and has no slot.
        EXPECT_EQ(state.savertfname, QStringLiteral("ZK2"));
        EXPECT_EQ(parts.itemText(4), QStringLiteral("ZK2"));
        EXPECT_EQ(parts.itemData(4), 0);
    }
}

TEST_F(BoreholePartCommit, StoresTheRecordAndUpdatesTheIndex)
{
    // The number has blanks around it, the elevation is 0 and the log scale is empty.
    BoreholeBlock b = document(QStringLiteral(" ZK2 "));
    b.header[BoreholeBlock::CollarElevation] = QStringLiteral("0");
    b.header[BoreholeBlock::LogScale] = QString();
    show(b);
    const int slotsBefore = parts.blockslotcount();

    commit();
    EXPECT_EQ(committed, CommitResult::Committed);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(state.savertfname, QStringLiteral("ZK2")); // the source a copy started now would carry
    // The elevation 0 reads "0.00" in the document and "0" in the index and the record.
    EXPECT_EQ(editor.text().mid(editor.text().indexOf(QStringLiteral("孔口高程：")) + 9, 6),
              QStringLiteral("0.00\r\n"));
    // The index takes the committed values: the number trimmed, the empty scale stored as 100, the
    // depth the last of the three.
    const std::optional<BoreholeIndex::Entry> entry = BoreholeIndex(state).entry(QStringLiteral("ZK2"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->x, QStringLiteral("1000"));
    EXPECT_EQ(entry->y, QStringLiteral("0"));
    EXPECT_EQ(entry->elevation, QStringLiteral("0"));
    EXPECT_EQ(entry->scale, QStringLiteral("100"));
    EXPECT_EQ(entry->depth, QStringLiteral("3.4"));

    const int slot = parts.itemData(4);
    // The first commit takes a new slot, one past the count before.
    EXPECT_EQ(slot, slotsBefore + 1);
    const QStringList record = linesOf(parts.blockText(slot));
    EXPECT_EQ(record[0], QStringLiteral("**ZK2"));
    EXPECT_EQ(record[6], QStringLiteral("0"));
    EXPECT_EQ(record[13], QStringLiteral("100"));
    EXPECT_FALSE(editor.isVisible()); // the caller shows it

    // The second commit of the part reuses its slot.
    commit();
    // A second commit reuses the slot and the slot count does not grow.
    EXPECT_EQ(parts.itemData(4), slot);
    EXPECT_EQ(parts.blockslotcount(), slotsBefore + 1);
}

// A new number renames the part everywhere and gets index entries of its own; the old ones stay. The rename
// stands even when the record is then refused.
TEST_F(BoreholePartCommit, RenamesThePartBeforeTheRecordIsValidated)
{
    // ZK5 is a new number and the third depth is not a number, so the rename happens and the
    // record is refused afterwards.
    BoreholeBlock b = document(QStringLiteral("ZK5"));
    b.depths[2] = QStringLiteral("abc");
    show(b);
    commit();

    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("分层孔深——“abc”不是数字，必须输有效的数字值，请予更改！")});
    EXPECT_EQ(committed, CommitResult::Refused);
    EXPECT_EQ(editor.selText(), QStringLiteral("abc"));
    EXPECT_TRUE(editor.isVisible());
    // The source name follows the new number at once.
    EXPECT_EQ(state.savertfname, QStringLiteral("ZK5"));
    EXPECT_EQ(parts.itemText(4), QStringLiteral("ZK5"));
    // The borehole lists show the part model's boreholes.
    EXPECT_EQ(parts.boreholeNumbers().value(1), QStringLiteral("ZK5"));
    EXPECT_TRUE(BoreholeIndex(state).contains(QStringLiteral("ZK5")));
    EXPECT_EQ(BoreholeIndex(state).entry(QStringLiteral("ZK2"))->elevation, QStringLiteral("99"));
    EXPECT_EQ(parts.itemData(4), 0); // nothing stored
}

TEST_F(BoreholePartCommit, ADocumentTheCommitCannotReadIsRefusedAndNothingStored)
{
    show(document(QStringLiteral("ZK2")));
    const int depthLabel = testdoc::lineOf(editor, QStringLiteral("分层孔深："));
    // Recolouring the start of the label line to plain black means the commit no longer finds the
    // depth field; it refuses with a message naming the field.
    editor.select(testdoc::TextLines(editor.text()).start(depthLabel), 7);
    editor.setSelColor(QColor(0, 0, 0)); // no label any more
    commit();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("钻孔数据缺少“分层孔深：”栏，无法提交，请检查！")});
    EXPECT_EQ(committed, CommitResult::Refused);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(parts.itemData(4), 0);
}

TEST_F(BoreholePartCommit, APendingCopyOrAnUnfinishedLayerDivisionKeepsThePart)
{
    show(document(QStringLiteral("ZK2")));

    // With a copy of ZK2 under way, OK to the question keeps copying, so the part is refused and
    // nothing is stored.
    state.pending.startCopy(QStringLiteral("ZK2"));
    dialogs.answer(Answer::Ok);
    commit();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("钻孔复制未完成，按确定继续复制，按取消则取消复制！")});
    EXPECT_EQ(committed, CommitResult::Refused);
    EXPECT_TRUE(state.pending.isCopy());
    EXPECT_EQ(parts.itemData(4), 0);

    // 取消 gives the copy up. Typed for it since it started: the user is asked first, and 取消 there goes on with
    // the copy. Given up, the source is brought back as committed and nothing of the copy is committed.
    QList<int> loaded;
    // Records which part is reloaded when a copy is given up, and reports the load as successful.
    services.load = [&](int index) {
        loaded << index;
        return true;
    };
    state.pending.clear();
    // The text given differs from what is now beside the number, so the copy counts as typed for.
    state.pending.startCopy(QStringLiteral("ZK2"), entry::textbesidenumber(editor) + QStringLiteral("typed"));
    dialogs.clear();
    dialogs.answer(Answer::Cancel);
    // The first Cancel gives the copy up; the second Cancel, at the follow-up question, goes on
    // with it. Nothing is reloaded.
    dialogs.answer(Answer::Cancel);
    commit();
    EXPECT_EQ(dialogs.messages().value(1), QStringLiteral(
        "取消复制将放弃为复制输入的全部内容，原孔数据保持不变！\r\n按确定，取消复制\r\n按取消，继续复制"));
    EXPECT_EQ(committed, CommitResult::Refused);
    EXPECT_TRUE(state.pending.isCopy());
    EXPECT_TRUE(loaded.isEmpty());

    dialogs.clear();
    dialogs.answer(Answer::Cancel);
    // Cancel then OK gives the copy up. Part 4 is reloaded and the commit counts as done, with
    // nothing stored.
    dialogs.answer(Answer::Ok);
    commit();
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_FALSE(state.pending.isCopy());
    EXPECT_EQ(committed, CommitResult::Committed);
    EXPECT_EQ(loaded, QList<int>{4});
    EXPECT_EQ(parts.itemData(4), 0);

    // Nothing typed for the copy: given up without a further question.
    state.pending.startCopy(QStringLiteral("ZK2"), entry::textbesidenumber(editor));
    dialogs.clear();
    dialogs.answer(Answer::Cancel);
    commit();
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_FALSE(state.pending.isCopy());
    EXPECT_EQ(committed, CommitResult::Committed);
    EXPECT_EQ(loaded, (QList<int>{4, 4}));
    EXPECT_EQ(parts.itemData(4), 0);

    dialogs.clear();
    // With the layer division unfinished, the commit is refused, a move to the depth field is
    // scheduled, and the cursor lands two characters before the lithology label.
    state.pending.divideLayers();
    commit();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("岩性分层未完整输入！")});
    EXPECT_EQ(committed, CommitResult::Refused);
    EXPECT_TRUE(surface.isScheduled(FollowUp::DepthField));
    const int lithology = editor.text().indexOf(QStringLiteral("岩性描述："));
    EXPECT_EQ(editor.selStart(), lithology - 2);
}

TEST_F(Committing, TheNewBoreholePartCommitsTheBoreholeItRegisters)
{
    ASSERT_TRUE(editor.loadFile(testdoc::templateFile(QStringLiteral("输入新孔.rtf"))));
    open(PartModel::newBoreholeIndex);

    // Nothing typed: nothing to commit, nothing refused.
    commit();
    EXPECT_EQ(committed, CommitResult::Committed);
    EXPECT_EQ(parts.blockslotcount(), 0);

    // Registered by borehole entry: committed as that borehole.
    ASSERT_TRUE(testdoc::layOutNewBorehole(editor, QStringLiteral("ZK9"), {"0", "2.5"}));
    testdoc::setLineText(editor, testdoc::lineOf(editor, QStringLiteral("岩性描述：")) + 2, QStringLiteral("粉质黏土"));
    testdoc::setLineText(editor, testdoc::lineOf(editor, QStringLiteral("分层号：")) + 2, QStringLiteral("1"));
    state.pending.setTyped(true);
    // The number is refused as typed, so the commit goes through registration. The scripted
    // registration appends ZK9, opens it and clears the pending state, and the commit then stores
    // ZK9's record.
    state.pending.refuseNumber();
    services.register_ = [this] {
        const int index = parts.appendBorehole(QStringLiteral("ZK9"));
        parts.setOpenPart(index);
        state.pending.clear();
        return RegistrationResult::Registered;
    };
    commit();
    EXPECT_EQ(committed, CommitResult::Committed);
    EXPECT_EQ(state.savertfname, QStringLiteral("ZK9"));
    // The record at part index 3 starts with ZK9's head line.
    EXPECT_EQ(linesOf(*parts.committedText(3))[0], QStringLiteral("**ZK9"));
    EXPECT_TRUE(BoreholeIndex(state).contains(QStringLiteral("ZK9")));
}

TEST_F(Committing, ANewBoreholeWithoutLayersIsAskedAbout)
{
    ASSERT_TRUE(editor.loadFile(testdoc::templateFile(QStringLiteral("输入新孔.rtf"))));
    open(PartModel::newBoreholeIndex);
    // The registration reports undivided layers and starts a layer division.
    services.register_ = [this] {
        state.pending.divideLayers();
        return RegistrationResult::LayersUndivided;
    };
    const QString message = QStringLiteral("岩土层未划分！！\r\n按确定，重新输入\r\n按取消，则取消该孔数据！");

    state.pending.setTyped(true);
    dialogs.answer(Answer::Ok);
    commit();
    EXPECT_EQ(dialogs.messages(), QStringList{message});
    EXPECT_EQ(committed, CommitResult::Refused);
    // OK sends the user back to the depth field, both in state and on the surface.
    EXPECT_EQ(state.currentfield, QStringLiteral("分层孔深"));
    EXPECT_EQ(surface.field, QStringLiteral("分层孔深"));

    dialogs.clear();
    // Drops the division left by the previous attempt before the registration starts it again.
    state.pending.dropLayers(); // the next attempt
    dialogs.answer(Answer::Cancel);
    commit();
    EXPECT_EQ(dialogs.messages(), QStringList{message});
    // Cancel gives up the new borehole: the commit counts as done, nothing is pending and no slot
    // is stored.
    EXPECT_EQ(committed, CommitResult::Committed);
    EXPECT_TRUE(state.pending.isNone());
    EXPECT_EQ(parts.blockslotcount(), 0);
}

} // namespace

} // namespace committingtest
