// What the editing core hands the commands above it and runs for them: the saved project the report and the tables
// read, the list lines Enter grows in the open part, and the waiting number a caret key settles. Each case runs the
// core's operation on the example project and reads the document, the core's field and what the core announced.

#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "platform/textfile.h"
#include "tests/project/pendingrun.h"

#include <QFile>

namespace coreentrytest {

using namespace entry;
using namespace project;
using namespace record;

namespace {

// The label lines `label` of the document in the editor.
int labelLines(const RichTextBox& editor, const QString& label)
{
    const DocumentLines d(editor);
    int count = 0;
    for (int i = 0; i < d.count(); ++i)
        if (d.isLabelLine(i, label))
            ++count;
    return count;
}

// The last label line `label` of the document in the editor; -1 when there is none.
int lastLabelLine(const RichTextBox& editor, const QString& label)
{
    const DocumentLines d(editor);
    int last = -1;
    for (int i = 0; i < d.count(); ++i)
        if (d.isLabelLine(i, label))
            last = i;
    return last;
}

} // namespace

TEST(CoreEntry, EnterOnAListsClosingEntryGrowsThatListAlone)
{
    const QList<BoreholeDocument::EntryArea>& areas = BoreholeDocument::entryAreas();
    const struct {
        RepeatedLine line;
        int area; // of BoreholeDocument::entryAreas()
    } cases[] = {
        {RepeatedLine::UndisturbedSample, 0},
        {RepeatedLine::DisturbedSample, 1},
        {RepeatedLine::RockSample, 2},
        {RepeatedLine::Spt, 3},
    };
    for (const auto& c : cases) {
        const QString own = areas.at(c.area).label;
        SCOPED_TRACE(own.toStdString());
        PendingRun run;
        ASSERT_EQ(run.show(QStringLiteral("ZK2")), SwitchResult::Switched);
        RichTextBox& editor = run.RichTextBox1;
        // The list's closing entry: its last label line, its value line, then the next list's label.
        const int label = lastLabelLine(editor, own);
        ASSERT_GE(label, 0);
        ASSERT_TRUE(DocumentLines(editor).isLabelLine(label + 2, areas.at(c.area + 1).label));
        editor.setSelStart(DocumentLines(editor).start(label + 1));
        editor.setSelText(QStringLiteral("ZK2-0009"));
        QList<int> before;
        for (const BoreholeDocument::EntryArea& area : areas)
            before << labelLines(editor, area.label);

        run.core.repeatentryline(c.line);

        for (int i = 0; i < areas.size(); ++i)
            EXPECT_EQ(labelLines(editor, areas.at(i).label), before.at(i) + (i == c.area ? 1 : 0))
                << areas.at(i).label.toStdString();
        EXPECT_EQ(DocumentLines(editor).text(label + 1), QStringLiteral("ZK2-0009"));
    }
}

TEST(CoreEntry, EnterOnTheLastEmptyReadingAddsASeriesWhoseHeadIsTheField)
{
    PendingRun run;
    ASSERT_NO_FATAL_FAILURE(run.showFirstDptBorehole());
    RichTextBox& editor = run.RichTextBox1;
    const QString seriesLabel = BoreholeDocument::seriesLabel();
    const int series = labelLines(editor, seriesLabel);
    ASSERT_GT(series, 0);
    // The caret on the empty blow count that closes the document's last series, the document's end two lines below.
    editor.setSelStart(editor.textLength());
    editor.setSelText(crlf + crlf);
    const DocumentLines d(editor);
    const int lastBlows = d.count() - 3;
    ASSERT_TRUE(d.text(lastBlows).isEmpty());
    editor.setSelStart(d.start(lastBlows));
    run.core.showfield(fieldlabels::category(fieldlabels::Blows));

    run.core.repeatentryline(RepeatedLine::DptBlows);

    EXPECT_EQ(labelLines(editor, seriesLabel), series + 1);
    EXPECT_EQ(run.core.currentField(), fieldlabels::category(fieldlabels::Series));
    EXPECT_EQ(run.surface.field, fieldlabels::category(fieldlabels::Series)) << "the window shows the core's field";
}

TEST(CoreEntry, TheFieldFollowsTheCaretToTheLabelAboveIt)
{
    PendingRun run;
    // In the overview the caret has no field of its own.
    run.RichTextBox1.setSelStart(DocumentLines(run.RichTextBox1).start(3));
    run.core.updatefieldcontext();
    EXPECT_EQ(run.core.currentField(), partnames::overview());

    ASSERT_EQ(run.show(QStringLiteral("ZK2")), SwitchResult::Switched);
    for (const fieldlabels::Field field : {fieldlabels::Lithology, fieldlabels::WaterContent, fieldlabels::Rock,
                                           fieldlabels::Depth}) {
        const QString category = fieldlabels::category(field);
        SCOPED_TRACE(category.toStdString());
        const int line = run.lineUnder(fieldlabels::label(field));
        ASSERT_GE(line, 0);
        run.RichTextBox1.setSelStart(DocumentLines(run.RichTextBox1).start(line));
        run.core.updatefieldcontext();
        EXPECT_EQ(run.core.currentField(), category);
        EXPECT_EQ(run.surface.field, category) << "the window shows the core's field";
    }
}

TEST(CoreEntry, ACaretKeySettlesAWaitingNumberThroughTheServicesAndAnnouncesIt)
{
    PendingRun run;
    ASSERT_EQ(run.show(QStringLiteral("ZK2")), SwitchResult::Switched);
    run.startCopy();
    run.typeNumber(QStringLiteral("ZK21"));
    int asked = 0;
    run.services.register_ = [&] {
        ++asked;
        return run.core.commitnewborehole();
    };
    int pendingAnnounced = 0;
    QObject::connect(&run.core, &EditingCore::pendingChanged, [&] { ++pendingAnnounced; });
    QList<int> opened;
    QObject::connect(&run.core, &EditingCore::openPartChanged, [&](int index, PartKind) { opened << index; });

    EXPECT_EQ(run.core.settlenumberonmove(), RegistrationResult::Registered);

    EXPECT_EQ(asked, 1) << "a test's or the window's services answer for the core";
    EXPECT_FALSE(run.state.pending.isCopy());
    EXPECT_EQ(run.parts.openPartName(), QStringLiteral("ZK21"));
    EXPECT_EQ(pendingAnnounced, 1);
    EXPECT_EQ(opened, QList<int>{run.index(QStringLiteral("ZK21"))});
}

TEST(CoreProjectSource, AnUnnamedProjectIsRefusedBeforeAnythingIsSaved)
{
    PendingRun run;
    ASSERT_EQ(run.core.newproject(QString()), OpenResult::Opened);
    run.dialogs.clear();
    const ProjectSource source = run.core.projectsource();
    EXPECT_FALSE(source.hasname());
    EXPECT_EQ(run.dialogs.messages(), QStringList{QStringLiteral("工程未取名保存！请先保存工程！")});
}

TEST(CoreProjectSource, TheSaveIsTheCoresAndTheSourceReadsTheProjectAsItLeftIt)
{
    PendingRun run;
    const ProjectSource source = run.core.projectsource();
    ASSERT_TRUE(source.hasname());
    EXPECT_EQ(source.projectFile, run.path);
    // A new project name typed into the overview, the part in the editor.
    run.typeUnder(QStringLiteral("工程名称："), QStringLiteral("某新工程"));
    run.core.editorchanged();
    QList<bool> modified;
    QObject::connect(&run.core, &EditingCore::modifiedChanged, [&](bool changed) { modified << changed; });
    QStringList captions;
    QObject::connect(&run.core, &EditingCore::captionChanged, [&](const QString& caption) { captions << caption; });

    const SaveOutcome saved = source.save();

    ASSERT_EQ(saved.result, SaveResult::Saved) << run.dialogs.messages().join(u'\n').toStdString();
    EXPECT_EQ(source.projectName, QStringLiteral("某新工程")) << "the name the save's commit gave the project";
    EXPECT_EQ(source.projectFile, run.path);
    EXPECT_EQ(saved.projectText + QStringLiteral("\r\n"), textfile::read(run.path).value_or(QString()));
    EXPECT_EQ(modified, QList<bool>{false});
    EXPECT_EQ(captions, QStringList{QStringLiteral("MIRT Ramblet——") + run.path});
}

} // namespace coreentrytest
