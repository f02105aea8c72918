// The field the user works in, as the editing core keeps it: each part opens in its own field, a refused switch
// gives back the field and the selectors of the part that stays open, opening or starting a project puts the user
// in the overview, and only a new field is shown and has its bookkeeping run. The window only shows the core's
// field: the recording surface must show what the core holds after every operation.

#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "platform/runtimerules.h"
#include "record/dptdepths.h"
#include "tests/project/pendingrun.h"

namespace currentfieldtest {

using namespace record;

namespace {

const QString overviewField = partnames::overview();
const QString sectionsField = partnames::sections();
const QString numberField = fieldlabels::category(fieldlabels::Number);
const QString waterField = fieldlabels::category(fieldlabels::WaterContent);
const QString seriesHeadField = fieldlabels::category(fieldlabels::Series);
const QString readingsField = fieldlabels::category(fieldlabels::Blows);

// The core's field, and the window showing it.
void expectField(const PendingRun& run, const QString& field)
{
    EXPECT_EQ(run.core.currentField(), field);
    EXPECT_EQ(run.surface.field, field) << "the window shows the core's field";
}

// The open part, and the selectors showing it.
void expectSelectorsOnOpenPart(const PendingRun& run, const QString& part)
{
    const int open = run.core.openPart();
    EXPECT_EQ(run.parts.partName(open), part);
    EXPECT_EQ(run.state.selectedpart, open) << "the part the selectors show";
    EXPECT_EQ(run.surface.selected, open) << "the window shows the selected part";
}

} // namespace

TEST(CurrentField, EachPartOpensInItsOwnField)
{
    PendingRun run;
    EXPECT_EQ(run.core.currentField(), overviewField);
    const struct {
        const char* part;
        const QString& field;
    } cases[] = {
        {"ZK2", numberField},         {"工程地质剖面", sectionsField}, {"输入新孔", numberField},
        {"ZK3", numberField},         {"工程概况", overviewField},     {"ZK1", numberField},
    };
    for (const auto& c : cases) {
        const QString part = QString::fromUtf8(c.part);
        SCOPED_TRACE(c.part);
        // Wherever the caret was in the part left.
        run.core.showfield(waterField);
        ASSERT_EQ(run.show(part), SwitchResult::Switched) << run.dialogs.messages().join(u'\n').toStdString();
        expectField(run, c.field);
        expectSelectorsOnOpenPart(run, part);
    }
}

TEST(CurrentField, ARefusedSwitchGivesBackTheFieldAndTheSelectors)
{
    const char* targets[] = {"ZK3", "工程概况", "工程地质剖面", "输入新孔"};
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        PendingRun run;
        ASSERT_EQ(run.show(QStringLiteral("ZK2")), SwitchResult::Switched);
        run.typeUnder(QStringLiteral("分层孔深："), QStringLiteral("abc"));
        run.core.showfield(waterField);
        run.dialogs.clear();

        EXPECT_EQ(run.show(QString::fromUtf8(target)), SwitchResult::RefusedByCommit);
        EXPECT_EQ(run.dialogs.messages().size(), 1);
        expectField(run, waterField);
        expectSelectorsOnOpenPart(run, QStringLiteral("ZK2"));
    }
}

TEST(CurrentField, OpeningOrStartingAProjectPutsTheUserInTheOverview)
{
    PendingRun run;
    ASSERT_EQ(run.show(QStringLiteral("ZK2")), SwitchResult::Switched);
    run.core.showfield(waterField);
    ASSERT_EQ(run.core.openproject(run.path), OpenResult::Opened);
    expectField(run, overviewField);
    expectSelectorsOnOpenPart(run, overviewField);

    ASSERT_EQ(run.show(QStringLiteral("ZK2")), SwitchResult::Switched);
    run.core.showfield(waterField);
    ASSERT_EQ(run.core.newproject(QString()), OpenResult::Opened);
    expectField(run, overviewField);
    expectSelectorsOnOpenPart(run, overviewField);
}

TEST(CurrentField, TheNewBoreholeEntryReopenedStartsAtItsNumber)
{
    PendingRun run;
    ASSERT_EQ(run.core.newboreholeentry(), SwitchResult::Switched);
    run.core.showfield(waterField);
    // Reopened afresh; the part was open already, so no switch follows.
    ASSERT_EQ(run.core.newboreholeentry(), SwitchResult::AlreadyOpen);
    expectField(run, numberField);
    expectSelectorsOnOpenPart(run, QStringLiteral("输入新孔"));
}

TEST(CurrentField, OnlyANewFieldIsShownAndAPickIsTheUsersOwn)
{
    PendingRun run;
    ASSERT_EQ(run.show(QStringLiteral("ZK2")), SwitchResult::Switched);
    const int shown = run.surface.fieldShows;
    run.core.showfield(waterField);
    EXPECT_EQ(run.surface.fieldShows, shown + 1);
    run.core.showfield(waterField);
    EXPECT_EQ(run.surface.fieldShows, shown + 1) << "the field it is already is nothing new";
    expectField(run, waterField);

    // A pick in the selector: the selector shows it already, and the core takes it as the field.
    run.core.choosefield(QStringLiteral("岩样"));
    EXPECT_EQ(run.core.currentField(), QStringLiteral("岩样"));
    EXPECT_EQ(run.surface.fieldShows, shown + 1);
    // Back to the field shown before is a new field again.
    run.core.showfield(waterField);
    EXPECT_EQ(run.surface.fieldShows, shown + 2);
    expectField(run, waterField);
}

TEST(CurrentField, TheSeriesFieldsKeepTheSeriesInStep)
{
    PendingRun run;
    ASSERT_NO_FATAL_FAILURE(run.showFirstDptBorehole());
    RichTextBox& editor = run.RichTextBox1;
    const int series = DocumentLines(editor).findLabel(BoreholeDocument::seriesLabel());
    ASSERT_GE(series, 0);
    const int penetrationLine = series + 5;
    const int startLine = series + 7;
    const int firstDepthLine = series + 9;

    // Entering a series' head remembers its penetration and start depth.
    DptSeriesMemory& memory = *run.ws.dpt;
    memory.dptlastpenetration = -1;
    memory.dptlaststartdepth = -1;
    editor.setSelStart(DocumentLines(editor).start(startLine));
    run.core.showfield(seriesHeadField);
    expectField(run, seriesHeadField);
    const float penetration = float(runtime::val(DocumentLines(editor).text(penetrationLine)));
    EXPECT_FLOAT_EQ(memory.dptlastpenetration, penetration);
    EXPECT_FLOAT_EQ(memory.dptlaststartdepth, float(runtime::val(DocumentLines(editor).text(startLine))));

    // A new start depth typed into the head: entering the readings renumbers their depths from it.
    {
        const DocumentLines d(editor);
        editor.select(d.start(startLine), d.length(startLine));
        editor.setSelText(QStringLiteral("7.5"));
    }
    editor.setSelStart(DocumentLines(editor).start(firstDepthLine + 1));
    run.core.showfield(readingsField);
    expectField(run, readingsField);
    const DocumentLines after(editor);
    const float step = penetration == 0 ? 10.0f : penetration;
    EXPECT_EQ(after.text(firstDepthLine), dptdepthtext(7.5f, step, 0));
    EXPECT_EQ(after.text(firstDepthLine + 2), dptdepthtext(7.5f, step, 1));
}

TEST(CurrentField, WhileASwitchIsDecidedTheSelectorsShowThePartAskedFor)
{
    // A copy waiting for its number is settled first. Its number is checked against the part the selectors show,
    // the part asked for: a copy carrying that part's number is asked for a new one, any other number in use is a
    // clash.
    const QString askedForNew = QStringLiteral("请输入新孔号！\r\n按确定，重新输入\r\n按取消，则取消该孔数据！");
    const QString clash = QStringLiteral("输入新孔编号与已有钻孔编号重复！！\r\n按确定，重新输入\r\n按取消，则取消复制！");
    const struct {
        const char* number;
        const char* target;
        const QString& message;
    } cases[] = {{"ZK3", "ZK3", askedForNew}, {"ZK3", "ZK4", clash}, {"ZK4", "工程概况", clash}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " to " + c.target);
        PendingRun run;
        ASSERT_EQ(run.show(QStringLiteral("ZK2")), SwitchResult::Switched);
        run.startCopy();
        run.typeNumber(QString::fromUtf8(c.number));
        run.dialogs.clear();
        run.dialogs.answer(dialogs::Answer::Ok); // the number is corrected
        EXPECT_EQ(run.show(QString::fromUtf8(c.target)), SwitchResult::CopyPending);
        EXPECT_EQ(run.dialogs.messages(), QStringList{c.message});
        expectSelectorsOnOpenPart(run, QStringLiteral("ZK2"));
    }
}

} // namespace currentfieldtest
