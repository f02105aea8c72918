// The editing core on its own, on a recording surface: every result of the part switch with what it leaves open and
// selected, loading a part, and what opening, saving, merging and a new project return. Each case reads the core's
// typed result and the part model's open part, never a window.

#include "core/partnames.h"
#include "project/loading.h"
#include "project/merging.h"
#include "tests/project/pendingrun.h"

#include <functional>

namespace coreoperationstest {

using namespace project;
using namespace record;

namespace {

using dialogs::Answer;

// Each switch case shows this groundwater field before the switch. A case can then tell whether
// the core moved to the new part's field (only on Switched) or kept this one.
const QString waterField = QStringLiteral("水位埋深");

// The part selector shows part `k` before the switch is asked for, as it does when the user chooses it.
SwitchResult chooseAndSwitch(PendingRun& run, int k)
{
    // The selector is put on the target first, as a user's choice does. A refused or pending
    // switch must then put it back, and the test reads surface.selected against the open part to
    // see that it did.
    run.surface.showSelectedPart(k);
    return run.core.switchpart(k);
}

// One row of the switch table. Each row starts from an open ZK2 with the water field shown.
// `prepare` changes that state, `target` gives the index to switch to, and `openAfter` names the
// part expected to be open afterwards.
struct SwitchCase {
    const char* name;
    std::function<void(PendingRun&)> prepare; // from the open ZK2, with the field selector on the groundwater field
    std::function<int(PendingRun&)> target;
    SwitchResult expected;
    QString openAfter;
    // When set, an Ok answer is queued before the switch so the question about the refused number
    // gets its answer.
    bool correctsNumber = false; // the question about a refused number is answered 确定
};

// Indices come from the run at the time of the call, so a case that appends a part still finds it.
int partNamed(PendingRun& run, const QString& name)
{
    return run.index(name);
}

// The loop runs every row on a fresh run and checks the open part four ways: its name, its index,
// the surface's selection and the state's selected part.
TEST(CoreSwitch, EveryResultLeavesTheOpenPartSelectedAndItsFieldShown)
{
    const QString zk2 = QStringLiteral("ZK2");
    const QString zk3 = QStringLiteral("ZK3");
    // A prepare step that leaves the shown ZK2 and its water field as they are.
    const auto nothing = [](PendingRun&) {};
    // "abc" under the layer depths is the value the commit refuses. ZK99 is added to the part list
    // only, not to the project file, which makes it unavailable. An index three past the end of
    // the list is expected to land on the new-borehole entry just like that entry's own index.
    const SwitchCase cases[] = {
        {"the open part again", nothing, [&](PendingRun& r) { return partNamed(r, zk2); }, SwitchResult::AlreadyOpen,
         zk2},
        {"another borehole", nothing, [&](PendingRun& r) { return partNamed(r, zk3); }, SwitchResult::Switched, zk3},
        {"the sections", nothing, [](PendingRun&) { return int(PartModel::sectionsIndex); }, SwitchResult::Switched,
         PartModel::sectionsPartName()},
        {"the new-borehole entry", nothing, [](PendingRun&) { return int(PartModel::newBoreholeIndex); },
         SwitchResult::Switched, PartModel::newBoreholePartName()},
        {"beyond the part list: the new-borehole entry", nothing, [](PendingRun& r) { return r.parts.count() + 3; },
         SwitchResult::Switched, PartModel::newBoreholePartName()},
        {"a value the commit refuses",
         [](PendingRun& r) { r.typeUnder(QStringLiteral("分层孔深："), QStringLiteral("abc")); },
         [&](PendingRun& r) { return partNamed(r, zk3); }, SwitchResult::RefusedByCommit, zk2},
        {"a borehole the project file does not hold",
         [](PendingRun& r) { r.parts.appendBorehole(QStringLiteral("ZK99")); },
         [](PendingRun& r) { return partNamed(r, QStringLiteral("ZK99")); }, SwitchResult::Unavailable, zk2},
        {"a copy whose number is refused and being corrected",
         [](PendingRun& r) {
             // A copy of ZK2 is started and given the number ZK3, one the project already has, so
             // the copy's number is refused and the copy stays pending.
             r.startCopy();
             r.typeNumber(QStringLiteral("ZK3"));
             // The water field is shown again after the copy so that the CopyPending result can be
             // checked against it like the other results that keep the part open.
             r.core.showfield(waterField);
         },
         [&](PendingRun& r) { return partNamed(r, zk3); }, SwitchResult::CopyPending, zk2, true},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh run per row keeps one case's typing, copies and dialogs from reaching the next.
        PendingRun run;
        ASSERT_EQ(run.show(zk2), SwitchResult::Switched);
        run.core.showfield(waterField);
        // A failed ASSERT inside a prepare lambda only returns from the lambda. HasFatalFailure
        // stops the test there instead of switching from a half-prepared state.
        c.prepare(run);
        if (::testing::Test::HasFatalFailure())
            return;
        // Messages from showing ZK2 and from prepare are dropped, so the check at the end counts
        // only what the switch itself said.
        run.dialogs.clear();
        // The answer has to be queued before the switch, because the question is asked during
        // switchpart.
        if (c.correctsNumber)
            run.dialogs.answer(Answer::Ok);

        // On a failure the joined dialog messages are printed, so the printout shows why the
        // switch did not give the expected result.
        EXPECT_EQ(chooseAndSwitch(run, c.target(run)), c.expected) << run.dialogs.messages().join(u'\n').toStdString();

        EXPECT_EQ(run.parts.openPartName(), c.openAfter);
        // The open index is read back and its name compared too, so the part model's name and
        // index cannot disagree.
        const int open = run.parts.openIndex();
        EXPECT_EQ(run.parts.partName(open), c.openAfter);
        EXPECT_EQ(run.surface.selected, open) << "the selectors show the open part";
        EXPECT_EQ(run.state.selectedpart, open) << "the part the selectors show is the open part";
        // Only a real switch changes the field. AlreadyOpen, RefusedByCommit, Unavailable and
        // CopyPending all leave the water field shown.
        if (c.expected == SwitchResult::Switched) {
            EXPECT_NE(run.core.currentField(), waterField) << "the field of the part switched to";
        } else {
            EXPECT_EQ(run.core.currentField(), waterField) << "the field of the part that stays open";
        }
        EXPECT_EQ(run.surface.field, run.core.currentField()) << "the window shows the core's field";
        // A refusal or a part that cannot be shown is said; the other results ask nothing.
        const bool said = c.expected == SwitchResult::RefusedByCommit || c.expected == SwitchResult::Unavailable
                          || c.expected == SwitchResult::CopyPending;
        // RefusedByCommit, Unavailable and CopyPending must each put up a message. Switched and
        // AlreadyOpen must stay silent.
        EXPECT_EQ(!run.dialogs.messages().isEmpty(), said) << run.dialogs.messages().join(u'\n').toStdString();
    }
}

TEST(CoreSwitch, ARefusedSwitchKeepsTheRefusedTextInTheEditorAndTheChangeFlagRaised)
{
    PendingRun run;
    ASSERT_EQ(run.show(QStringLiteral("ZK2")), SwitchResult::Switched);
    // The flag is lowered first, so that the true value after the refusal can only come from the
    // line that raises it below.
    run.state.richtextbox1change = false;
    run.typeUnder(QStringLiteral("分层孔深："), QStringLiteral("abc"));
    // The flag is raised here as the editor's change would raise it. The refused switch must
    // neither clear it nor drop the typed "abc".
    run.state.richtextbox1change = true; // what the editor's change raises
    ASSERT_EQ(chooseAndSwitch(run, run.index(QStringLiteral("ZK3"))), SwitchResult::RefusedByCommit);
    EXPECT_EQ(run.textUnder(QStringLiteral("分层孔深：")).trimmed(), QStringLiteral("abc"));
    EXPECT_TRUE(run.state.richtextbox1change);
    // After the refusal the core schedules focus back to the editor, so the user is returned to
    // the refused text.
    EXPECT_TRUE(run.surface.isScheduled(FollowUp::FocusBack));
}

// A borehole whose layer numbers stop above its bottom layer is refused by the part switch and by the save with the
// field and the counts: nothing of it is committed or written, the document stays open as typed, and once the
// number is typed in it commits.
TEST(CoreSwitch, ABoreholeWhoseLayerNumbersStopShortStaysOpenAsTypedUntilTheyAreTypedIn)
{
    PendingRun run;
    ASSERT_EQ(run.show(QStringLiteral("ZK2")), SwitchResult::Switched);
    // Snapshots of the committed page and the saved record are taken before the edit. Both must
    // still equal these snapshots after each refusal.
    const QString committedBefore = run.committed(QStringLiteral("ZK2"));
    const QStringList savedBefore = run.savedRecord(QStringLiteral("ZK2"));
    ASSERT_FALSE(savedBefore.isEmpty());

    // The bottom layer's number: the value line above the block's last separator.
    const DocumentLines d(run.RichTextBox1);
    // The walk below starts from the layer-number label. It steps over value lines and separators
    // and stops at the first line that starts red and is not a separator, which is the next label.
    // `lastSeparator` remembers the last separator seen on the way.
    const int label = d.findLabel(QStringLiteral("分层号："));
    int line = label + 1;
    int lastSeparator = -1;
    for (; d.isLine(line) && (d.isSeparator(line) || !d.startsRed(line)); ++line)
        if (d.isSeparator(line))
            lastSeparator = line;
    // The block must hold more than one value line, or there would be no layer number above its
    // last separator to delete.
    ASSERT_GT(lastSeparator, label + 2);
    const int bottom = lastSeparator - 1;
    const QString number = d.text(bottom);
    // Each layer takes two lines below the label. For example, with the last separator seven lines
    // below the label, layers is (7 - 1) / 2 = 3. The message then expects 4 depths, 3 layers, and
    // numbers filled up to layer 2.
    const int layers = (lastSeparator - label - 1) / 2;
    // Only the bottom number's characters are selected and removed. Its line stays in the
    // document, empty.
    run.RichTextBox1.select(d.start(bottom), int(number.size()));
    run.RichTextBox1.setSelText(QString());
    run.state.richtextbox1change = true;
    // The text as typed. Both the refused switch and the refused save must leave the editor
    // holding exactly this.
    const QString typed = run.RichTextBox1.text();

    run.dialogs.clear();
    EXPECT_EQ(chooseAndSwitch(run, run.index(QStringLiteral("ZK3"))), SwitchResult::RefusedByCommit);
    const QString message = QStringLiteral("岩性分层未完整输入！\n分层号：分层孔深共%1个深度，应分%2层，本栏只填到第%3层。")
                                .arg(layers + 1)
                                .arg(layers)
                                .arg(layers - 1);
    EXPECT_EQ(run.dialogs.messages(), QStringList{message});
    EXPECT_EQ(run.parts.openPartName(), QStringLiteral("ZK2"));
    EXPECT_EQ(run.RichTextBox1.text(), typed);
    // The refused switch commits nothing: the ZK2 page is the same as before the edit.
    EXPECT_EQ(run.committed(QStringLiteral("ZK2")), committedBefore);

    run.dialogs.clear();
    // The save runs the same commit, so it is refused with the same message and the project file's
    // ZK2 record is left as it was.
    EXPECT_EQ(run.core.saveproject(), SaveResult::RefusedByCommit);
    EXPECT_EQ(run.dialogs.messages(), QStringList{message});
    EXPECT_EQ(run.RichTextBox1.text(), typed);
    EXPECT_EQ(run.savedRecord(QStringLiteral("ZK2")), savedBefore);

    // Typed in where the refusal left the caret: the switch commits it.
    const DocumentLines now(run.RichTextBox1);
    // The refusal leaves the caret at the start of the emptied line, so typing goes straight into
    // the missing number.
    EXPECT_EQ(run.RichTextBox1.selStart(), now.start(bottom));
    run.RichTextBox1.setSelText(number);
    EXPECT_EQ(chooseAndSwitch(run, run.index(QStringLiteral("ZK3"))), SwitchResult::Switched);
    // With the number typed back, the switch commits, and the committed lines match what the file
    // held, so the refused attempts left no trace.
    EXPECT_EQ(committedLines(run.committed(QStringLiteral("ZK2"))), savedBefore);
}

// One row of the load table. Each row starts from an open ZK2. `loaded` is loadpart's expected
// return, and `openAfter` names the part expected to be open afterwards.
struct LoadCase {
    const char* name;
    std::function<void(PendingRun&)> prepare; // from the open ZK2
    std::function<int(PendingRun&)> index;
    bool loaded;
    QString openAfter;
    // For a loaded borehole this number is compared with the number line of the document now in
    // the editor.
    QString numberShown; // the number line of the document loaded; empty for none to check
};

TEST(CoreLoad, LoadingAPartMakesItTheOpenPart)
{
    const QString zk2 = QStringLiteral("ZK2");
    const auto nothing = [](PendingRun&) {};
    // For the ZK1 row, ZK1 is shown and ZK2 shown again first, so ZK1 has been committed and is
    // loaded from its cache page rather than from the file.
    const LoadCase cases[] = {
        {"a borehole never opened: from the project file", nothing,
         [](PendingRun& r) { return r.index(QStringLiteral("ZK3")); }, true, QStringLiteral("ZK3"),
         QStringLiteral("ZK3")},
        {"a borehole committed before: from its cache page",
         [](PendingRun& r) { ASSERT_EQ(r.show(QStringLiteral("ZK1")), SwitchResult::Switched);
                             ASSERT_EQ(r.show(QStringLiteral("ZK2")), SwitchResult::Switched); },
         [](PendingRun& r) { return r.index(QStringLiteral("ZK1")); }, true, QStringLiteral("ZK1"),
         QStringLiteral("ZK1")},
        {"the new-borehole entry", nothing, [](PendingRun&) { return int(PartModel::newBoreholeIndex); }, true,
         PartModel::newBoreholePartName(), QString()},
        {"the overview is no borehole part", nothing, [](PendingRun&) { return int(PartModel::overviewIndex); },
         false, zk2, QString()},
        {"beyond the part list", nothing, [](PendingRun& r) { return r.parts.count(); }, false, zk2, QString()},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        PendingRun run;
        ASSERT_EQ(run.show(zk2), SwitchResult::Switched);
        c.prepare(run);
        // The ZK1 row's prepare lambda asserts, and a fatal failure there only leaves the lambda,
        // so the test is stopped here.
        if (::testing::Test::HasFatalFailure())
            return;
        // Dialogs are cleared before the load, so that a message after it can only be loadpart's
        // own.
        run.dialogs.clear();
        const int index = c.index(run);

        EXPECT_EQ(run.core.loadpart(index), c.loaded);

        EXPECT_EQ(run.parts.openPartName(), c.openAfter);
        // A load that fails keeps ZK2 open at its own index.
        EXPECT_EQ(run.parts.openIndex(), c.loaded ? index : run.index(zk2));
        // A successful load says nothing. Every refused load says something.
        EXPECT_EQ(run.dialogs.messages().isEmpty(), c.loaded);
        if (!c.numberShown.isEmpty()) {
            EXPECT_EQ(run.number().trimmed(), c.numberShown);
        }
    }
}

TEST(CoreLoad, ARegisteredBoreholeIsAppendedAsTheOpenPart)
{
    PendingRun run;
    ASSERT_EQ(run.show(PartModel::newBoreholePartName()), SwitchResult::Switched);
    // The part count is taken while the new-borehole entry is open, before the borehole is
    // appended.
    const int before = run.parts.count();

    const int index = run.core.appendborehole(QStringLiteral("ZK11"));

    // The borehole is appended at the old count, the end of the list, and becomes the open part
    // there.
    EXPECT_EQ(index, before);
    EXPECT_EQ(run.parts.itemText(index), QStringLiteral("ZK11"));
    EXPECT_EQ(run.parts.openIndex(), index);
    EXPECT_EQ(run.parts.openPartName(), QStringLiteral("ZK11"));
}

TEST(CoreLoad, LoadingAPartGivesUpTheLayerEditOfTheDocumentBefore)
{
    PendingRun run;
    ASSERT_EQ(run.show(QStringLiteral("ZK2")), SwitchResult::Switched);
    run.insertLayerBelow(1, QStringLiteral("1.00"));
    ASSERT_GT(run.state.pending.layerInsert(), 0);
    // A count above zero before this call and zero after it shows the load reset the pending
    // insert.
    ASSERT_TRUE(run.core.loadpart(run.index(QStringLiteral("ZK3"))));
    EXPECT_EQ(run.state.pending.layerInsert(), 0);
}

// What a project operation returns and what the core holds afterwards.
struct ProjectCase {
    const char* name;
    // The result is cast to int so that OpenResult and SaveResult rows can share one table.
    std::function<int(PendingRun&)> run; // the operation; its result as an int of its enum
    int expected;
    bool pathKept;    // the project's file is the example still
    bool changedAfter; // the change flag afterwards
};

TEST(CoreProject, OpenSaveAndNewProjectSayWhatBecameOfTheProject)
{
    const ProjectCase cases[] = {
        {"open a file that is not there",
         [](PendingRun& r) { return int(r.core.openproject(r.file(QStringLiteral("nowhere.txt")))); },
         int(OpenResult::NotOpened), true, true},
        {"open the project again", [](PendingRun& r) { return int(r.core.openproject(r.path)); },
         int(OpenResult::Opened), true, false},
        {"save", [](PendingRun& r) { return int(r.core.saveproject()); }, int(SaveResult::Saved), true, false},
        {"save with a value the commit refuses",
         [](PendingRun& r) {
             // EXPECT is used here, not ASSERT, because a fatal gtest assertion returns void and
             // cannot stand in a lambda that returns int.
             EXPECT_EQ(r.show(QStringLiteral("ZK2")), SwitchResult::Switched);
             r.typeUnder(QStringLiteral("分层孔深："), QStringLiteral("abc"));
             // The flag is raised as typing would raise it. The refused save must leave it up.
             r.state.richtextbox1change = true;
             return int(r.core.saveproject());
         },
         int(SaveResult::RefusedByCommit), true, true},
        {"save as, no file chosen",
         [](PendingRun& r) {
             // No file chosen in the save-as dialog: the save is cancelled and the project keeps
             // its path and its change flag.
             r.dialogs.answerFile(std::nullopt);
             return int(r.core.saveprojectas());
         },
         int(SaveResult::Cancelled), true, true},
        {"save as a new file",
         [](PendingRun& r) {
             // Choosing a file moves the project to it, so pathKept is false and the flag is
             // lowered by the save.
             r.dialogs.answerFile(r.file(QStringLiteral("saved-as.txt")));
             return int(r.core.saveprojectas());
         },
         int(SaveResult::Saved), false, false},
        {"a new project", [](PendingRun& r) { return int(r.core.newproject(QString())); }, int(OpenResult::Opened),
         false, false},
        {"a new dynamic penetration project",
         [](PendingRun& r) { return int(r.core.newproject(ProjectDocument::dptProjectKind())); },
         int(OpenResult::Opened), false, false},
    };
    for (const ProjectCase& c : cases) {
        SCOPED_TRACE(c.name);
        PendingRun run;
        // Every row starts with the change flag up, so `changedAfter` shows whether the operation
        // lowered it.
        run.state.richtextbox1change = true;
        // Bytes of the example project file before the operation, compared afterwards.
        const QByteArray before = fileBytes(run.path);

        EXPECT_EQ(c.run(run), c.expected) << run.dialogs.messages().join(u'\n').toStdString();

        EXPECT_EQ(run.projectPath == run.path, c.pathKept) << run.projectPath.toStdString();
        EXPECT_EQ(run.state.richtextbox1change, c.changedAfter);
        // Only a save that succeeded and kept the path may rewrite the example file. Every other
        // row must leave its bytes as they were.
        if (c.expected != int(SaveResult::Saved) || !c.pathKept) {
            EXPECT_EQ(fileBytes(run.path), before) << "the example's file is written only by its own save";
        }
    }
}

// The window's caption is the core's: each operation that changes it announces the new one once, and one that leaves
// it as it was announces nothing.
TEST(CoreProject, TheCaptionIsAnnouncedOnceWhenAnOperationChangesIt)
{
    // The two unnamed captions differ only in their parentheses, ASCII here and full-width in the
    // next line. Which one appears depends on the project kind or on the caption option passed to
    // newproject.
    const QString unnamed = QStringLiteral("MIRT Ramblet—新工程(未命名)");
    const QString unnamedFullWidth = QStringLiteral("MIRT Ramblet—新工程（未命名）");
    const struct {
        const char* name;
        std::function<void(PendingRun&)> run;
        std::function<QString(PendingRun&)> caption; // the caption afterwards
        bool announced;
    } cases[] = {
        {"open a file that is not there",
         [](PendingRun& r) { r.core.openproject(r.file(QStringLiteral("nowhere.txt"))); },
         [](PendingRun& r) { return QStringLiteral("MIRT Ramblet—") + r.path; }, false},
        {"open the project again", [](PendingRun& r) { r.core.openproject(r.path); },
         [](PendingRun& r) { return QStringLiteral("MIRT Ramblet—") + r.path; }, false},
        {"save", [](PendingRun& r) { r.core.saveproject(); },
         [](PendingRun& r) { return QStringLiteral("MIRT Ramblet——") + r.path; }, true},
        {"save twice",
         [](PendingRun& r) {
             // The first save changes the caption to the double-dash form. The second leaves it as
             // it was, so this row still expects exactly one announcement.
             r.core.saveproject();
             r.core.saveproject();
         },
         [](PendingRun& r) { return QStringLiteral("MIRT Ramblet——") + r.path; }, true},
        {"save with a value the commit refuses",
         [](PendingRun& r) {
             // The refused save leaves the single-dash caption, so no change is announced.
             EXPECT_EQ(r.show(QStringLiteral("ZK2")), SwitchResult::Switched);
             r.typeUnder(QStringLiteral("分层孔深："), QStringLiteral("abc"));
             r.state.richtextbox1change = true;
             r.core.saveproject();
         },
         [](PendingRun& r) { return QStringLiteral("MIRT Ramblet—") + r.path; }, false},
        {"save as a new file",
         [](PendingRun& r) {
             r.dialogs.answerFile(r.file(QStringLiteral("saved-as.txt")));
             r.core.saveprojectas();
         },
         [](PendingRun& r) { return QStringLiteral("MIRT Ramblet——") + r.file(QStringLiteral("saved-as.txt")); },
         true},
        {"a new project", [](PendingRun& r) { r.core.newproject(QString()); },
         [&](PendingRun&) { return unnamed; }, true},
        {"a new dynamic penetration project",
         [](PendingRun& r) { r.core.newproject(ProjectDocument::dptProjectKind()); },
         [&](PendingRun&) { return unnamedFullWidth; }, true},
        {"a new project with full-width parentheses",
         [](PendingRun& r) { r.core.newproject(QString(), EditingCore::UnnamedCaption::FullWidth); },
         [&](PendingRun&) { return unnamedFullWidth; }, true},
        {"the empty project of the start", [](PendingRun& r) { r.core.startempty(); },
         [&](PendingRun&) { return unnamedFullWidth; }, true},
    };
    // Each row starts from a fresh run, whose caption is the single-dash form with the example's
    // path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PendingRun run;
        ASSERT_EQ(run.core.caption(), QStringLiteral("MIRT Ramblet—") + run.path);
        QStringList announced;
        // Every caption the core announces during the operation is recorded, so duplicates and
        // missing announcements both show up.
        QObject::connect(&run.core, &EditingCore::captionChanged,
                         [&](const QString& caption) { announced << caption; });

        c.run(run);

        const QString expected = c.caption(run);
        EXPECT_EQ(run.core.caption(), expected);
        // A row that changes the caption expects exactly one announcement, carrying the new
        // caption. A row that does not expects none.
        EXPECT_EQ(announced, c.announced ? QStringList{expected} : QStringList{});
    }
}

TEST(CoreProject, ANewProjectIsOpenOnItsOverviewWithNothingPending)
{
    const struct {
        QString kind;
        QString caption;
    } cases[] = {
        {QString(), QStringLiteral("MIRT Ramblet—新工程(未命名)")},
        {ProjectDocument::dptProjectKind(), QStringLiteral("MIRT Ramblet—新工程（未命名）")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        PendingRun run;
        // A pending copy and a pending layer insert are set up on ZK1, so the new project has
        // something to clear.
        ASSERT_EQ(run.show(QStringLiteral("ZK1")), SwitchResult::Switched);
        run.startCopy();
        run.insertLayerBelow(1, QStringLiteral("1.00"));
        ASSERT_TRUE(run.state.pending.isCopy());

        ASSERT_EQ(run.core.newproject(c.kind), OpenResult::Opened);

        // A new project holds only the three new-project entries: the overview, the sections and
        // the new-borehole entry.
        EXPECT_EQ(run.partTexts(), (QStringList{PartModel::newOverviewCaption(), PartModel::newSectionsCaption(),
                                               PartModel::newBoreholePartName()}));
        EXPECT_EQ(run.parts.openIndex(), int(PartModel::overviewIndex));
        EXPECT_EQ(run.parts.openPartName(), PartModel::overviewPartName());
        // A project counts as dynamic penetration exactly when a kind was passed to newproject.
        EXPECT_EQ(run.core.isdptproject(), !c.kind.isEmpty());
        EXPECT_FALSE(run.state.pending.isCopy());
        EXPECT_EQ(run.state.pending.layerInsert(), 0);
        EXPECT_EQ(run.core.caption(), c.caption);
        EXPECT_EQ(run.surface.selected, int(PartModel::overviewIndex));
        EXPECT_EQ(run.surface.field, PartModel::overviewPartName());
        EXPECT_FALSE(run.surface.boreholePickerShown);
        // The caret is expected at offset 11 of the new overview, and the text must run past it.
        EXPECT_EQ(run.RichTextBox1.selStart(), 11);
        EXPECT_GT(run.RichTextBox1.textLength(), 11);
    }
}

TEST(CoreProject, ANewProjectWithoutItsOverviewTemplateKeepsTheOpenProject)
{
    PendingRun run;
    ASSERT_EQ(run.show(QStringLiteral("ZK2")), SwitchResult::Switched);
    const QStringList before = run.partTexts();
    // The new-overview template is deleted from the run's copy, so newproject cannot build the
    // overview document.
    ASSERT_TRUE(QFile::remove(loading::templatePath(partnames::templates::newOverview())));

    // Without its template, newproject returns NotOpened. The open project's parts, path and open
    // ZK2 all stay, and one message is shown.
    EXPECT_EQ(run.core.newproject(QString()), OpenResult::NotOpened);

    EXPECT_EQ(run.partTexts(), before);
    EXPECT_EQ(run.projectPath, run.path);
    EXPECT_EQ(run.parts.openPartName(), QStringLiteral("ZK2"));
    EXPECT_EQ(run.dialogs.messages().size(), 1);
}

TEST(CoreProject, AMergeSaysWhatBecameOfIt)
{
    const struct {
        const char* name;
        bool intoOpenProject;
        MergeResult::Outcome expected;
    } cases[] = {
        {"into another file", false, MergeResult::Merged},
        {"into the project open here", true, MergeResult::Project1Open},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PendingRun run;
        // A byte copy of the open project serves as the merge target that is not open here.
        const QString other = run.file(QStringLiteral("other.txt"));
        ASSERT_TRUE(QFile::copy(run.path, other));
        // The dynamic penetration example is the source merged from in both rows.
        const QString from = run.example(QStringLiteral("example-dpt-project.txt"));
        const QString into = c.intoOpenProject ? run.path : other;
        const QByteArray openBefore = fileBytes(run.path);

        // Merging into the open project's own path is expected to return Project1Open.
        EXPECT_EQ(run.core.mergeprojects(into, from).outcome, c.expected);
        EXPECT_EQ(fileBytes(run.path), openBefore) << "the open project's file is never merged into";
        // Only a merge that returned Merged may change the other file's bytes.
        EXPECT_EQ(fileBytes(other) != openBefore, c.expected == MergeResult::Merged);
    }
}

} // namespace

namespace {

TEST(CoreMove, TheOpenBoreholeMovesWithItsItemAndStaysSelected)
{
    const struct {
        const char* name;
        QString moved;
        int by;
        bool moves;
    } cases[] = {
        {"down", QStringLiteral("ZK2"), +1, true},
        {"up", QStringLiteral("ZK2"), -1, true},
        {"the first up: no neighbour", QStringLiteral("ZK1"), -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PendingRun run;
        ASSERT_EQ(run.show(c.moved), SwitchResult::Switched);
        // The flag is lowered first, so a move's raising of it can be seen.
        run.state.richtextbox1change = false;
        const int from = run.index(c.moved);

        // Moving ZK1 up has no neighbour above, so moveborehole returns false and nothing moves.
        EXPECT_EQ(run.core.moveborehole(from, c.by), c.moves);

        // Where the moved borehole should be: for "down", ZK2 at index i ends at i + 1; when
        // nothing moves it stays at i.
        const int at = c.moves ? from + c.by : from;
        EXPECT_EQ(run.index(c.moved), at);
        EXPECT_EQ(run.parts.openIndex(), at);
        EXPECT_EQ(run.parts.openPartName(), c.moved);
        EXPECT_EQ(run.surface.selected, at);
        // Only a move that happened changes the project, so only then is the change flag raised.
        EXPECT_EQ(run.state.richtextbox1change, c.moves);
    }
}

} // namespace

namespace {

TEST(CoreChange, AnEditRaisesTheChangeFlagAndMarksTypingWhereACommitLooksAtIt)
{
    const struct {
        QString part;
        bool typed;
    } cases[] = {
        {PartModel::overviewPartName(), false},
        {PartModel::sectionsPartName(), true},
        {PartModel::newBoreholePartName(), true},
        {QStringLiteral("ZK2"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part.toStdString());
        PendingRun run;
        // A fresh run already has the overview open, so the overview row needs no switch.
        if (c.part != PartModel::overviewPartName()) {
            ASSERT_EQ(run.show(c.part), SwitchResult::Switched);
        }
        run.state.richtextbox1change = false;
        // Both flags are lowered, so that after editorchanged each one shows what that call alone
        // set.
        run.state.pending.setTyped(false);

        run.core.editorchanged();

        EXPECT_TRUE(run.state.richtextbox1change);
        // Typing is marked only in the sections and the new-borehole entry. The overview and an
        // existing borehole leave it unmarked.
        EXPECT_EQ(run.state.pending.typed(), c.typed);
    }
}

} // namespace

namespace {

// What the core announced while an operation ran.
struct Announced {
    // The core is given as the context of each connection, so the lambdas are disconnected when
    // the core is destroyed.
    explicit Announced(EditingCore& core)
    {
        // Each open-part announcement adds one index and one kind, so `openParts` and `kinds`
        // always have the same length.
        QObject::connect(&core, &EditingCore::openPartChanged, &core, [this](int index, PartKind kind) {
            openParts << index;
            kinds << kind;
        });
        QObject::connect(&core, &EditingCore::modifiedChanged, &core, [this](bool modified) { this->modified << modified; });
        QObject::connect(&core, &EditingCore::pendingChanged, &core, [this] { ++pending; });
    }
    // Open-part indices in the order they were announced.
    QList<int> openParts;
    QList<PartKind> kinds;
    // Each value the change flag was announced with, in order.
    QList<bool> modified;
    // The number of pending-state announcements.
    int pending = 0;
};

TEST(CoreAnnounce, EachOperationAnnouncesOnceWhatItChanged)
{
    const QString zk2 = QStringLiteral("ZK2");
    const QString zk3 = QStringLiteral("ZK3");
    const struct {
        const char* name;
        // Each row's prepare runs on ZK2 after the change flag has been lowered.
        std::function<void(PendingRun&)> prepare; // from the open ZK2, nothing changed
        std::function<void(PendingRun&)> operation;
        // An empty name means the operation must announce no open part, and ZK2 stays open as a
        // borehole.
        QString openAfter; // empty: no open part announced
        PartKind kind;
        QList<bool> modified;
        bool pending;
    } cases[] = {
        {"a switch to another borehole", [](PendingRun&) {},
         [&](PendingRun& r) { chooseAndSwitch(r, r.index(zk3)); }, zk3, PartKind::Borehole, {}, false},
        {"a switch to the sections", [](PendingRun&) {},
         [](PendingRun& r) { chooseAndSwitch(r, PartModel::sectionsIndex); }, PartModel::sectionsPartName(),
         PartKind::Sections, {}, false},
        {"the new-borehole command: one switch, announced once", [](PendingRun&) {},
         [](PendingRun& r) { r.core.newboreholeentry(); }, PartModel::newBoreholePartName(), PartKind::NewBorehole,
         {}, false},
        {"a switch the commit refuses: nothing moves",
         [](PendingRun& r) { r.typeUnder(QStringLiteral("分层孔深："), QStringLiteral("abc")); },
         [&](PendingRun& r) { chooseAndSwitch(r, r.index(zk3)); }, QString(), PartKind::Borehole, {}, false},
        {"typing", [](PendingRun&) {}, [](PendingRun& r) { r.core.editorchanged(); }, QString(), PartKind::Borehole,
         {true}, false},
        {"a move of the open borehole", [](PendingRun&) {},
         [&](PendingRun& r) { r.core.moveborehole(r.index(zk2), +1); }, zk2, PartKind::Borehole, {true}, false},
        {"a save of a changed project", [](PendingRun& r) { r.core.editorchanged(); },
         [](PendingRun& r) { r.core.saveproject(); }, QString(), PartKind::Borehole, {false}, false},
        {"a copy started", [](PendingRun&) {}, [](PendingRun& r) { r.startCopy(); }, QString(), PartKind::Borehole,
         {}, true},
        {"a new project", [](PendingRun&) {}, [](PendingRun& r) { r.core.newproject(QString()); },
         PartModel::overviewPartName(), PartKind::Overview, {}, false},
    };
    // Each row runs on a fresh run, with ZK2 shown and the change flag lowered before prepare.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PendingRun run;
        ASSERT_EQ(run.show(zk2), SwitchResult::Switched);
        run.state.richtextbox1change = false;
        c.prepare(run);
        run.dialogs.clear();
        // The recorder is built after prepare and the dialog clear, so only the operation's own
        // announcements are counted.
        const Announced announced(run.core);

        c.operation(run);

        if (c.openAfter.isEmpty()) {
            EXPECT_TRUE(announced.openParts.isEmpty());
        } else {
            // An announced open part must be announced exactly once, with the index the part model
            // now reports as open.
            EXPECT_EQ(announced.openParts, QList<int>{run.parts.openIndex()});
            EXPECT_EQ(run.parts.openPartName(), c.openAfter);
            EXPECT_EQ(announced.kinds, QList<PartKind>{c.kind});
        }
        // When nothing is announced ZK2 stays open, so the open part's kind is still Borehole.
        EXPECT_EQ(run.core.openPartKind(), c.openAfter.isEmpty() ? PartKind::Borehole : c.kind);
        // Operations that leave the flag unchanged announce nothing. Typing and a move announce
        // true once, and a save of a changed project announces false once.
        EXPECT_EQ(announced.modified, c.modified);
        // Of all the rows, only starting a copy announces the pending state, and it does so once.
        EXPECT_EQ(announced.pending, c.pending ? 1 : 0);
    }
}

} // namespace

namespace {

TEST(CoreAnnounce, ANewBoreholeEnteredIsAnnouncedOnceAsTheOpenBorehole)
{
    PendingRun run;
    ASSERT_EQ(run.show(PartModel::newBoreholePartName()), SwitchResult::Switched);
    // ZK11 is typed as the new borehole's number in the new-borehole entry.
    run.typeNumber(QStringLiteral("ZK11"));
    // The depth values start on the line just below the depth label.
    const int depthLine = testdoc::lineOf(run.RichTextBox1, BoreholeDocument::depthLabel()) + 1;
    // Three depths, 0, 2.5 and 6, are written with a trailing line break, which leaves an empty
    // line after the last one.
    testdoc::setLineText(run.RichTextBox1, depthLine, QStringLiteral("0\r\n2.5\r\n6\r\n"));
    // The caret goes to the start of the line three below the first depth, the empty line after
    // the value 6.
    run.RichTextBox1.setSelStart(testdoc::TextLines(run.RichTextBox1.text()).start(depthLine + 3));
    run.dialogs.clear();
    // The recorder is built after the dialogs are cleared and just before registration, so only
    // what registering announces is recorded.
    const Announced announced(run.core);

    EXPECT_EQ(run.core.enternewborehole(), RegistrationResult::Registered);

    EXPECT_EQ(run.parts.openPartName(), QStringLiteral("ZK11"));
    // The registered borehole is announced once, at ZK11's index, as a borehole, and without any
    // message.
    EXPECT_EQ(announced.openParts, QList<int>{run.index(QStringLiteral("ZK11"))});
    EXPECT_EQ(announced.kinds, QList<PartKind>{PartKind::Borehole});
    EXPECT_TRUE(run.dialogs.messages().isEmpty());
}

} // namespace

} // namespace coreoperationstest
