// The table of what every command does with the entry pending in the editor (core/pendingcontract.h), run on the
// editing core: each pending state is brought about as the user brings it about, a value is typed into the
// document, the command runs, and what was registered, committed and left pending is read back.

#include "core/pendingcontract.h"
#include "entry/registration.h"
#include "tests/project/pendingrun.h"

#include <QFile>

#include <gtest/gtest.h>

namespace pendingcontracttest {

using namespace entry;

namespace {

using namespace pendingcontract;
using dialogs::Answer;

const QString copyNumber = QStringLiteral("ZK11");
const QString marker = QStringLiteral("9.87"); // typed as the groundwater depth before the command

const char* name(Pending p)
{
    switch (p) {
    case Pending::Nothing: return "nothing";
    case Pending::RefusedNumber: return "a refused number";
    case Pending::UndividedLayers: return "undivided layers";
    case Pending::Copy: return "a copy";
    case Pending::Insertion: return "an insertion";
    case Pending::CopyAndInsertion: return "a copy and an insertion";
    case Pending::Discarded: return "a discarded new borehole";
    }
    return "?";
}
const char* name(Command c)
{
    switch (c) {
    case Command::PartSwitch: return "part switch";
    case Command::Save: return "save";
    case Command::SaveAs: return "save as";
    case Command::Open: return "open";
    case Command::NewProject: return "new project";
    case Command::Exit: return "exit";
    case Command::DeleteBorehole: return "delete borehole";
    case Command::MoveBorehole: return "move borehole";
    case Command::InsertLayer: return "insert layer";
    case Command::DeleteLayer: return "delete layer";
    case Command::NewBorehole: return "new borehole";
    case Command::Copy: return "copy";
    case Command::Merge: return "merge";
    }
    return "?";
}

// The command the window runs without the core's help, and so not run here: it only gives the project up after
// its save question, whose "Yes" is the save's row, and ends the program.
bool windowOnly(Command c)
{
    return c == Command::Exit;
}


void bringAbout(PendingRun& run, Pending p)
{
    if (inNewBoreholePart(p)) {
        ASSERT_EQ(run.core.switchpart(project::PartModel::newBoreholeIndex), SwitchResult::Switched);
        if (p == Pending::Discarded) {
            // Another borehole's number, and 取消 at its refusal: the entry is given up.
            run.typeNewBorehole(QStringLiteral("ZK2"), {QStringLiteral("0.00"), QStringLiteral("2.50")});
            run.dialogs.answer(Answer::Cancel);
            ASSERT_EQ(run.core.commitnewborehole(), RegistrationResult::Discarded);
            ASSERT_EQ(run.number(), QString());
        } else if (p == Pending::RefusedNumber) {
            run.typeNewBorehole(QStringLiteral("ZK2"), {QStringLiteral("0.00"), QStringLiteral("2.50")});
            run.dialogs.answer(Answer::Ok);
            ASSERT_EQ(run.core.commitnewborehole(), RegistrationResult::Correcting);
            run.typeNumber(copyNumber); // corrected
        } else {
            run.typeNewBorehole(copyNumber, {QStringLiteral("0.00")});
            ASSERT_EQ(run.core.commitnewborehole(), RegistrationResult::LayersUndivided);
        }
    } else {
        ASSERT_EQ(run.show(QStringLiteral("ZK1")), SwitchResult::Switched);
        if (hasCopy(p)) {
            run.startCopy();
            run.typeNumber(copyNumber);
        }
        if (hasInsertion(p))
            run.insertLayerBelow(1, QStringLiteral("1.00"));
    }
    run.typeUnder(QStringLiteral("水位埋深："), marker);
    ASSERT_EQ(pendingof(run.state.pending), p);
    run.dialogs.clear();
}

void runCommand(PendingRun& run, Command c, Pending p)
{
    const bool boreholeOpen = run.state.combo1listindex >= project::PartModel::firstBoreholeIndex;
    switch (c) {
    case Command::PartSwitch:
        run.core.switchpart(run.index(QStringLiteral("ZK3")));
        break;
    case Command::Save:
    case Command::SaveAs:
        if (hasCopy(p)) {
            run.dialogs.answer(Answer::Cancel); // 取消复制: the save goes on
            run.dialogs.answer(Answer::Ok);     // what was typed for the copy given up with it
        }
        if (p == Pending::Discarded)
            run.dialogs.answer(Answer::Cancel); // the number asked for again: left given up
        if (c == Command::SaveAs) {
            run.dialogs.answerFile(run.file(QStringLiteral("saved-as.txt")));
            run.core.saveprojectas();
        } else {
            run.core.saveproject();
        }
        break;
    case Command::Open:
        run.core.openproject(run.path);
        break;
    case Command::NewProject:
        run.core.newproject(QString());
        break;
    case Command::Exit:
        break;
    case Command::DeleteBorehole:
        if (boreholeOpen)
            run.core.deleteborehole(run.state.combo1listindex);
        break;
    case Command::MoveBorehole:
        if (boreholeOpen)
            run.core.moveborehole(run.state.combo1listindex, +1);
        break;
    case Command::InsertLayer:
        run.caretOnDepthLine(4);
        insertsoillayer(run.ws);
        if (run.state.pending.layerInsert() > 0)
            run.RichTextBox1.setSelText(QStringLiteral("3.00"));
        break;
    case Command::DeleteLayer:
        run.caretOnDepthLine(6);
        run.dialogs.answer(Answer::Ok);
        deletesoillayer(run.ws);
        break;
    case Command::NewBorehole:
        if (p == Pending::Discarded)
            run.dialogs.answer(Answer::Cancel); // the number asked for again: left given up
        run.core.newboreholeentry();
        break;
    case Command::Copy:
        run.core.copywholeborehole(QStringLiteral("原孔编号出错，取消复制！"));
        break;
    case Command::Merge: {
        const QString into = run.file(QStringLiteral("merged.txt"));
        const QString from = run.file(QStringLiteral("example-dpt-project.txt"));
        QFile::copy(run.path, into);
        QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-dpt-project.txt"), from);
        run.core.mergeprojects(into, from);
        break;
    }
    }
}

// The committed texts of the parts, in part order.
QList<std::optional<QString>> committedTexts(const PendingRun& run)
{
    QList<std::optional<QString>> texts;
    for (int i = 0; i < run.parts.count(); ++i)
        texts << run.parts.committedText(i);
    return texts;
}
// The same whatever the parts' order.
QStringList committedSet(const PendingRun& run)
{
    QStringList texts;
    for (const std::optional<QString>& text : committedTexts(run))
        texts << text.value_or(QStringLiteral("(none)"));
    texts.sort();
    return texts;
}
bool anyCommittedWith(const PendingRun& run, const QString& line)
{
    for (const std::optional<QString>& text : committedTexts(run))
        if (text && committedLines(*text).contains(line))
            return true;
    return false;
}

TEST(PendingContract, EveryPendingStateHasOneRowForEveryCommand)
{
    for (Pending p : allPending)
        for (Command c : allCommands) {
            int rows = 0;
            for (const Rule& r : rules)
                rows += r.pending == p && r.command == c;
            EXPECT_EQ(rows, 1) << name(p) << " × " << name(c);
        }
}

TEST(PendingContract, EachCommandDoesWithThePendingEntryWhatItsRowSays)
{
    for (const Rule& rule : rules) {
        if (windowOnly(rule.command))
            continue;
        SCOPED_TRACE(std::string(name(rule.pending)) + " × " + name(rule.command));
        PendingRun run;
        bringAbout(run, rule.pending);
        if (::testing::Test::HasFatalFailure())
            return;
        const QString open = run.state.savertfname;
        const QStringList before = committedSet(run);
        const QString sourceBefore = run.committed(QStringLiteral("ZK1"));

        runCommand(run, rule.command, rule.pending);
        const std::string log = run.dialogs.messages().join(u'\n').toStdString();

        // The borehole the entry is about.
        const bool registered = run.index(copyNumber) >= 0 && rule.command != Command::Open;
        EXPECT_EQ(registered, rule.number == Number::Registered) << log;

        // The document in the editor: the value typed into it before the command.
        switch (rule.document) {
        case Document::Untouched:
            EXPECT_EQ(committedSet(run), before) << log;
            break;
        case Document::Committed: {
            const QString as = rule.number == Number::Registered ? copyNumber : open;
            const QStringList text = committedLines(run.committed(as));
            EXPECT_TRUE(text.contains(marker)) << as.toStdString() << '\n' << log;
            if (hasInsertion(rule.pending)) {
                EXPECT_TRUE(text.contains(QStringLiteral("1.00"))) << "the insertion completed";
            }
            if (rule.command == Command::DeleteBorehole) {
                EXPECT_LT(run.index(QStringLiteral("ZK1")), 0) << "the source is gone";
            } else if (rule.number != Number::Kept && !inNewBoreholePart(rule.pending)) {
                // The copy's source under its own number, with the text it had when the copy started.
                const QStringList source = committedLines(run.committed(QStringLiteral("ZK1")));
                EXPECT_EQ(source.value(3), QStringLiteral("ZK1"));
                EXPECT_FALSE(source.contains(marker));
            }
            break;
        }
        case Document::NotCommitted:
            EXPECT_FALSE(anyCommittedWith(run, marker)) << log;
            if (rule.number == Number::GivenBack) {
                // The copy given up with what was typed for it: the source as committed, in the project and in
                // the editor.
                EXPECT_EQ(run.committed(QStringLiteral("ZK1")), sourceBefore);
                EXPECT_EQ(run.state.savertfname, QStringLiteral("ZK1"));
                EXPECT_EQ(run.number(), QStringLiteral("ZK1"));
                EXPECT_NE(run.textUnder(QStringLiteral("水位埋深：")), marker);
                EXPECT_FALSE(run.RichTextBox1.text().contains(QStringLiteral("\r\n1.00\r\n"))) << "the insertion gone";
                EXPECT_EQ(run.dialogs.messages().value(1).left(4), QStringLiteral("取消复制")) << log;
            }
            break;
        case Document::Refused:
            EXPECT_FALSE(anyCommittedWith(run, marker)) << log;
            EXPECT_EQ(run.state.savertfname, rule.number == Number::Registered ? copyNumber : open);
            EXPECT_FALSE(run.dialogs.messages().isEmpty());
            break;
        }

        EXPECT_EQ(pendingof(run.state.pending), rule.after) << name(pendingof(run.state.pending)) << '\n' << log;
        EXPECT_EQ(run.state.pending.layerDelete(), 0) << "a deletion never outlives its command";
    }
}

} // namespace

} // namespace pendingcontracttest
