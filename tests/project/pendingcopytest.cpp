// A borehole copy waiting for its number, on the editing core: a layer edit in it, the deletion of its source and
// the refusal of its unchanged number each leave the source as it was and the copy, when its number is typed, a
// borehole of its own with the source's data.

#include "tests/project/pendingrun.h"

#include <gtest/gtest.h>

namespace pendingcopytest {

namespace {

using dialogs::Answer;

const QString sameNumberRefused =
    QStringLiteral("请输入新孔号！\r\n按确定，重新输入\r\n按取消，则取消该孔数据！");

// The source's committed record under another number: its head and number line changed, nothing else.
QStringList renumbered(QStringList record, const QString& number)
{
    record[0] = QStringLiteral("**") + number;
    record[3] = number;
    return record;
}

TEST(PendingCopy, ALayerEditBeforeTheNumberIsTheCopysAndTheSourceStays)
{
    const struct Case {
        const char* what;
        bool insertion; // else a deletion
    } cases[] = {{"a layer inserted", true}, {"a layer deleted", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PendingRun run;
        ASSERT_EQ(run.show(QStringLiteral("ZK1")), SwitchResult::Switched);
        run.startCopy();
        const QStringList source = committedLines(run.committed(QStringLiteral("ZK1")));
        ASSERT_FALSE(source.isEmpty());
        run.typeNumber(QStringLiteral("ZK11"));

        if (c.insertion) {
            run.insertLayerBelow(1, QStringLiteral("1.00"));
        } else {
            run.caretOnDepthLine(3); // the bottom of the second layer, 4.50
            run.dialogs.answer(Answer::Ok);
            entry::deletesoillayer(run.ws);
        }
        EXPECT_TRUE(run.state.pending.isCopy()) << "the copy still waits for its number";
        run.enterSettles();
        ASSERT_EQ(run.show(QStringLiteral("ZK2")), SwitchResult::Switched)
            << run.dialogs.messages().join(u'\n').toStdString();

        // The source as it was committed when the copy started, under its own number, in its place.
        EXPECT_EQ(run.index(QStringLiteral("ZK1")), project::PartModel::firstBoreholeIndex);
        EXPECT_EQ(committedLines(run.committed(QStringLiteral("ZK1"))), source);
        // The copy: a borehole of its own carrying the layer edit.
        const QStringList copy = committedLines(run.committed(QStringLiteral("ZK11")));
        ASSERT_FALSE(copy.isEmpty());
        EXPECT_EQ(copy.contains(QStringLiteral("1.00")), c.insertion);
        EXPECT_EQ(copy.contains(QStringLiteral("4.50")), c.insertion);
        EXPECT_EQ(copy.size(), source.size() + (c.insertion ? 8 : -8)) << "a depth and one line in each block";

        ASSERT_EQ(run.core.saveproject(), SaveResult::Saved);
        EXPECT_EQ(run.savedRecord(QStringLiteral("ZK1")), source);
        EXPECT_EQ(run.savedRecord(QStringLiteral("ZK11")), copy);
    }
}

TEST(PendingCopy, DeletingTheSourceRegistersAndCommitsTheCopyFirst)
{
    PendingRun run;
    ASSERT_EQ(run.show(QStringLiteral("ZK1")), SwitchResult::Switched);
    run.startCopy();
    const QStringList source = committedLines(run.committed(QStringLiteral("ZK1")));
    run.typeNumber(QStringLiteral("ZK11"));
    run.dialogs.clear();

    // The deletion leaves the borehole for the next one without committing the borehole that goes.
    run.surface.showSelectedPart(run.index(QStringLiteral("ZK2")));
    ASSERT_EQ(run.core.switchpart(run.index(QStringLiteral("ZK2")), false), SwitchResult::Switched);
    EXPECT_EQ(committedLines(run.committed(QStringLiteral("ZK11"))), renumbered(source, QStringLiteral("ZK11")))
        << "the copy is committed with the source's data";
    run.parts.removeBorehole(run.index(QStringLiteral("ZK1")));
    run.state.combo1listindex = run.index(QStringLiteral("ZK2"));

    ASSERT_EQ(run.core.saveproject(), SaveResult::Saved);
    EXPECT_TRUE(run.savedRecord(QStringLiteral("ZK1")).isEmpty());
    EXPECT_EQ(run.savedRecord(QStringLiteral("ZK11")), renumbered(source, QStringLiteral("ZK11")));
    EXPECT_TRUE(run.dialogs.messages().isEmpty()) << run.dialogs.messages().join(u'\n').toStdString();
}

TEST(PendingCopy, CancelOnTheUnchangedNumberEndsTheCopyAndLeavesTheNumberAlone)
{
    PendingRun run;
    ASSERT_EQ(run.show(QStringLiteral("ZK2")), SwitchResult::Switched);
    run.startCopy();
    const QStringList source = committedLines(run.committed(QStringLiteral("ZK2")));
    run.dialogs.clear();

    // The number left as it is: each Down settles whatever number is pending, and the user cancels each time.
    for (int down = 0; down < 2; ++down) {
        if (!run.state.pending.numberPending())
            continue;
        run.dialogs.answer(Answer::Cancel);
        run.core.commitnewborehole();
    }
    EXPECT_EQ(run.dialogs.messages(), QStringList{sameNumberRefused});
    EXPECT_EQ(run.number(), QStringLiteral("ZK2"));
    EXPECT_TRUE(run.state.pending.isNone());

    // ZK2 is the open borehole again, committed as itself on the way out.
    ASSERT_EQ(run.show(QStringLiteral("ZK3")), SwitchResult::Switched);
    EXPECT_EQ(run.dialogs.messages().size(), 1) << run.dialogs.messages().join(u'\n').toStdString();
    EXPECT_EQ(committedLines(run.committed(QStringLiteral("ZK2"))), source);
    EXPECT_EQ(run.partTexts().size(), 13);
}

} // namespace

} // namespace pendingcopytest
