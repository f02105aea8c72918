// The field selector following the caret through a borehole document made from the shipped loader template: which
// label governs each line, the continuous penetration series, labels typed into values, and when the selector is
// (not) written.

#include "entry/fieldcontext.h"
#include "core/fieldlabels.h"
#include "core/workspace.h"
#include "testsupport/editortemplatefiller.h"
#include "testsupport/recordingsurface.h"
#include "testsupport/scriptedservices.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace fieldcontexttest {

using namespace entry;
using namespace record;

namespace {


// Two layers, three undisturbed samples, one disturbed sample, one SPT and two penetration series.
BoreholeBlock boreholeWithTwoSeries()
{
    BoreholeBlock b;
    b.number = QStringLiteral("ZK7");
    b.depths = {QStringLiteral("0"), QStringLiteral("1.2"), QStringLiteral("3.4")};
    for (int f = 0; f < BoreholeBlock::LayerFieldCount; ++f)
        b.layers[f] = QStringList{QStringLiteral("a%1").arg(f), QStringLiteral("b%1").arg(f)};
    b.undisturbedSamples = {{"U1", "1.0", "1.2"}, {"U2", "2.0", "2.2"}, {"U3", "3.0", "3.2"}};
    b.disturbedSamples = {{"D1", "0.5", "0.7"}};
    b.sptTests = {{"12", "2.0", "2.3", "", ""}};
    // Both series carry the same type and blow-count labels, so the tests tell them apart by
    // occurrence: nth 0 is the series starting at 1.0 m with four counts, nth 1 the one at 2.0 m
    // with three.
    b.series = {{"重型", "10", "10", "1.0", {"3", "4", "5", "6"}},
                {"重型", "10", "10", "2.0", {"7", "8", "9"}}};
    return b;
}

class FieldContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from this filled document and then only moves the caret or edits text;
        // the state written by updatefieldcontext persists from one fieldAt call to the next
        // within a test.
        ASSERT_TRUE(testdoc::fillLoaderTemplate(editor, boreholeWithTwoSeries()));
        // The scripted part list gets the borehole number; the overview test later overwrites
        // entry 0 and sets selectedpart to 0 to try other part names.
        services.parts << QStringLiteral("ZK7");
        state.selectedpart = 3;
        ws.state = &state;
        ws.dpt = &dpt;
        ws.surface = &surface;
        ws.services = &services;
    }

    // The start of the line `offset` lines below the `nth` line beginning with `prefix`, plus `column`.
    int at(const QString& prefix, int nth, int offset, int column = 0) const
    {
        // EXPECT_GE reports a missing label without stopping the test. For example, at("分层孔深：", 0,
        // 3) is the start of the third line under the depth label, the last depth "3.4".
        const int line = testdoc::lineOf(editor, prefix, nth);
        EXPECT_GE(line, 0) << prefix.toStdString();
        return testdoc::TextLines(editor.text()).start(line + offset) + column;
    }

    QString fieldAt(int caret)
    {
        // Only the caret moves; nothing is selected, so the context is judged from that single
        // position.
        editor.setSelStart(caret);
        updatefieldcontext(ws);
        return state.currentfield;
    }

    AppState state;
    DptSeriesMemory dpt;
    RecordingSurface surface;
    ScriptedServices services;
    RichTextBox& editor = surface.RichTextBox1;
    Workspace ws;
};

} // namespace

// A caret one character into a label still belongs to the field before it; from the second
// character on, the label's own field applies. Series head lines report "连续动力触探" and blow lines
// "连续动探阵击击数".
TEST_F(FieldContext, TheLabelNearestBeforeTheCaretGovernsFromItsSecondCharacter)
{
    const QString series = QStringLiteral("连续动力触探类型：");
    const QString blows = QStringLiteral("连续动探阵击击数：");
    const struct {
        const char* where;
        int caret;
        const char16_t* field;
    } cases[] = {
        {"number line", at(QStringLiteral("钻孔编号："), 0, 1), u"钻孔概况"},
        {"header value", at(QStringLiteral("水位埋深："), 0, 1), u"钻孔概况"},
        {"one character into the depth label", at(QStringLiteral("分层孔深："), 0, 0, 1), u"钻孔概况"},
        {"two characters into the depth label", at(QStringLiteral("分层孔深："), 0, 0, 2), u"分层孔深"},
        {"last depth", at(QStringLiteral("分层孔深："), 0, 3), u"分层孔深"},
        {"first description", at(QStringLiteral("岩性描述："), 0, 2), u"岩性描述"},
        {"second layer number", at(QStringLiteral("分层号："), 0, 4), u"分层号"},
        {"water content", at(QStringLiteral("含水量："), 0, 2, 1), u"含水量"},
        {"side friction", at(QStringLiteral("极限摩阻力："), 0, 4), u"极限摩阻力"},
        {"third undisturbed sample", at(QStringLiteral("原状样样品编号及取样深度："), 2, 1), u"原状样"},
        {"first disturbed label, two characters in", at(QStringLiteral("扰动样样品编号及取样深度："), 0, 0, 2),
         u"扰动样"},
        {"SPT depth", at(QStringLiteral("标贯击数、测试深度及杆长："), 0, 2), u"标贯测试"},
        {"first series type", at(series, 0, 1), u"连续动力触探"},
        {"first series start depth", at(series, 0, 7), u"连续动力触探"},
        {"first series, middle blow line", at(blows, 0, 4), u"连续动探阵击击数"},
        {"first series, last blow line", at(blows, 0, 8, 1), u"连续动探阵击击数"},
        {"second series type label, two characters in", at(series, 1, 0, 2), u"连续动力触探"},
        {"second series penetration", at(series, 1, 5), u"连续动力触探"},
        {"second series, last blow line", at(blows, 1, 6, 1), u"连续动探阵击击数"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fieldAt(c.caret), QString::fromUtf16(c.field)) << c.where;
}

// On the first call with the caret at 0, the header field is given and fcfhprompt stays empty.
// After that, caret 0 keeps whatever currentfield already holds, even a value assigned directly as
// at 745.
TEST_F(FieldContext, AboveEveryLabelTheFirstRunGivesTheHeaderAndLaterRunsKeepTheirLabel)
{
    // The document's first line is empty: no label stands before the caret.
    EXPECT_EQ(fieldAt(0), QStringLiteral("钻孔概况"));
    EXPECT_TRUE(state.fcfhprompt.isEmpty());

    EXPECT_EQ(fieldAt(at(QStringLiteral("含水量："), 0, 2)), QStringLiteral("含水量"));
    EXPECT_EQ(fieldAt(0), QStringLiteral("含水量"));

    // The blow label carried over to the very beginning: nothing to search from, the selector keeps its text.
    EXPECT_EQ(fieldAt(at(QStringLiteral("连续动探阵击击数："), 1, 2)), QStringLiteral("连续动探阵击击数"));
    state.currentfield = QStringLiteral("分层孔深");
    EXPECT_EQ(fieldAt(0), QStringLiteral("分层孔深"));
}

// The typed "含水量：" sits inside a description value rather than at the start of a label line, so
// six characters in, the caret still reports the description field.
TEST_F(FieldContext, ALabelTypedIntoAValueDoesNotGovern)
{
    const int description = at(QStringLiteral("岩性描述："), 0, 2);
    editor.select(description, 2);
    editor.setSelText(QStringLiteral("含水量：很湿"));
    EXPECT_EQ(fieldAt(description + 6), QStringLiteral("岩性描述"));
}

// fieldShows counts writes to the selector. Three carets in the depth list add nothing after the
// first call, and moving to a description adds exactly one.
TEST_F(FieldContext, TheSelectorIsWrittenOnlyForANewField)
{
    fieldAt(at(QStringLiteral("分层孔深："), 0, 1));
    const int afterFirst = surface.fieldShows;
    fieldAt(at(QStringLiteral("分层孔深："), 0, 2));
    fieldAt(at(QStringLiteral("分层孔深："), 0, 3));
    EXPECT_EQ(surface.fieldShows, afterFirst);
    fieldAt(at(QStringLiteral("岩性描述："), 0, 2));
    EXPECT_EQ(surface.fieldShows, afterFirst + 1);
}

// For each of the four overview or section part names, the field is "工程概况" wherever the caret is,
// no prompt is set, and the selector is never written.
TEST_F(FieldContext, NothingChangesOnTheOverviewOrTheSections)
{
    for (const QString& part : {QStringLiteral("工程概况"), QStringLiteral("新建工程概况"),
                                QStringLiteral("工程地质剖面"), QStringLiteral("新建工程地质剖面")}) {
        services.parts[0] = part;
        state.selectedpart = 0;
        EXPECT_EQ(fieldAt(at(QStringLiteral("含水量："), 0, 2)), QStringLiteral("工程概况")) << part.toStdString();
        EXPECT_TRUE(state.fcfhprompt.isEmpty());
    }
    EXPECT_EQ(surface.fieldShows, 0);
}

// The red colour (255, 0, 0) makes "工程名称：" a label. The value after it is typed in black, so the
// caret at the end of the text falls under that label.
TEST_F(FieldContext, TheProjectNameLabelGivesTheOverviewField)
{
    editor.setSelStart(editor.textLength());
    editor.setSelText(crlf);
    editor.setSelColor(QColor(255, 0, 0));
    editor.setSelText(QStringLiteral("工程名称："));
    editor.setSelColor(QColor(0, 0, 0));
    editor.setSelText(crlf + QStringLiteral("某工程"));
    EXPECT_EQ(fieldAt(editor.textLength()), QStringLiteral("工程概况"));
}

TEST_F(FieldContext, LabelsFarIntoALongDocumentStillGovern)
{
    // A description long enough to put every later label beyond 16-bit positions.
    const int description = at(QStringLiteral("岩性描述："), 0, 2);
    editor.select(description, 2);
    editor.setSelText(QString(40000, u'x'));
    const int water = at(QStringLiteral("含水量："), 0, 2);
    ASSERT_GT(water, 32767);
    EXPECT_EQ(fieldAt(water), QStringLiteral("含水量"));
    EXPECT_EQ(fieldAt(at(QStringLiteral("连续动力触探类型："), 1, 3)), QStringLiteral("连续动力触探"));
}

} // namespace fieldcontexttest
