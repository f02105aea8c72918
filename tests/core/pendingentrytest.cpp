// The pending entry: each step of borehole entry, copying and layer editing leaves the state the next step reads,
// and a step meant for one kind of entry leaves another kind alone.

#include "core/pendingentry.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace pendingentrytest {

namespace {

// Snapshot of the seven PendingEntry queries these tests check, so one case's outcome can be
// compared as a whole.
struct Seen {
    bool none;
    bool numberPending;
    bool copy;
    bool layersUndivided;
    // Row given to insertLayer; the cases expect 0 whenever no insertion is pending, and a later
    // deleteLayer also brings it back to 0.
    int layerInsert;
    int layerDelete;
    bool discarded;
};

// Reads each query once, so expectSeen compares values from a single moment.
Seen seen(const PendingEntry& p)
{
    return {p.isNone(), p.numberPending(), p.isCopy(), p.layersUndivided(), p.layerInsert(), p.layerDelete(),
            p.discarded()};
}

// Compares field by field rather than whole structs, so gtest names the query that differed, and
// the case text tells which case failed.
void expectSeen(const PendingEntry& p, const Seen& want, const char* what)
{
    const Seen got = seen(p);
    EXPECT_EQ(got.none, want.none) << what;
    EXPECT_EQ(got.numberPending, want.numberPending) << what;
    EXPECT_EQ(got.copy, want.copy) << what;
    EXPECT_EQ(got.layersUndivided, want.layersUndivided) << what;
    EXPECT_EQ(got.layerInsert, want.layerInsert) << what;
    EXPECT_EQ(got.layerDelete, want.layerDelete) << what;
    EXPECT_EQ(got.discarded, want.discarded) << what;
}

// Each case replays its steps on a fresh entry, then checks all seven queries, so a step that
// disturbs a state it should leave alone shows up as a changed field. For example, insertLayer(3)
// then deleteLayer(4) must read layerInsert 0 and layerDelete 4.
TEST(PendingEntry, EachStepLeavesWhatTheNextReads)
{
    using Step = std::function<void(PendingEntry&)>;
    // Steps run in list order; the empty list checks what a default-constructed entry reports.
    const struct Case {
        const char* what;
        std::vector<Step> steps;
        Seen want;
    } cases[] = {
        {"nothing", {}, {true, false, false, false, 0, 0, false}},
        {"a refused new number", {[](PendingEntry& p) { p.refuseNumber(); }}, {false, true, false, false, 0, 0, false}},
        {"a copy waits for its number and stays a copy when it is refused again",
         {[](PendingEntry& p) { p.startCopy(QStringLiteral("ZK1")); }, [](PendingEntry& p) { p.refuseNumber(); },
          [](PendingEntry& p) { p.dropNumber(); }},
         {false, true, true, false, 0, 0, false}},
        {"undivided layers outlast the end of a number refusal",
         {[](PendingEntry& p) { p.divideLayers(); }, [](PendingEntry& p) { p.dropNumber(); }},
         {false, false, false, true, 0, 0, false}},
        {"a refusal answered leaves nothing",
         {[](PendingEntry& p) { p.refuseNumber(); }, [](PendingEntry& p) { p.dropNumber(); }},
         {true, false, false, false, 0, 0, false}},
        {"a layer edit ends without touching a copy",
         {[](PendingEntry& p) { p.startCopy(QStringLiteral("ZK1")); }, [](PendingEntry& p) { p.dropLayerEdit(); }},
         {false, true, true, false, 0, 0, false}},
        {"an insertion", {[](PendingEntry& p) { p.insertLayer(3); }}, {false, false, false, false, 3, 0, false}},
        {"a deletion takes the insertion's place",
         {[](PendingEntry& p) { p.insertLayer(3); }, [](PendingEntry& p) { p.deleteLayer(4); }},
         {false, false, false, false, 0, 4, false}},
        {"a discarded entry is nothing to settle",
         {[](PendingEntry& p) { p.refuseNumber(); }, [](PendingEntry& p) { p.discard(); }},
         {false, false, false, false, 0, 0, true}},
        {"a copy keeps waiting through a layer insertion",
         {[](PendingEntry& p) { p.startCopy(QStringLiteral("ZK1")); }, [](PendingEntry& p) { p.insertLayer(2); }},
         {false, true, true, false, 2, 0, false}},
        {"a copy keeps waiting through a layer deletion",
         {[](PendingEntry& p) { p.startCopy(QStringLiteral("ZK1")); }, [](PendingEntry& p) { p.deleteLayer(3); },
          [](PendingEntry& p) { p.dropLayerEdit(); }},
         {false, true, true, false, 0, 0, false}},
        {"the copy registered, its insertion is still to complete",
         {[](PendingEntry& p) { p.startCopy(QStringLiteral("ZK1")); }, [](PendingEntry& p) { p.insertLayer(2); },
          [](PendingEntry& p) { p.dropEntry(); }},
         {false, false, false, false, 2, 0, false}},
        {"a copy given up keeps the insertion of its document",
         {[](PendingEntry& p) { p.startCopy(QStringLiteral("ZK1")); }, [](PendingEntry& p) { p.insertLayer(2); },
          [](PendingEntry& p) { p.discard(); }},
         {false, false, false, false, 2, 0, true}},
        {"clearing drops both sides",
         {[](PendingEntry& p) { p.startCopy(QStringLiteral("ZK1")); }, [](PendingEntry& p) { p.insertLayer(2); },
          [](PendingEntry& p) { p.clear(); }},
         {true, false, false, false, 0, 0, false}},
        {"a registration after a discard commits again",
         {[](PendingEntry& p) { p.discard(); }, [](PendingEntry& p) { p.dropDiscarded(); }},
         {true, false, false, false, 0, 0, false}},
    };
    for (const Case& c : cases) {
        // A new entry for each case keeps one case's leftover state out of the next.
        PendingEntry p;
        for (const Step& step : c.steps)
            step(p);
        expectSeen(p, c.want, c.what);
    }
}

// Covers what the snapshot test cannot: the copy's source number and text, and the typed mark,
// which clear() keeps and reset() drops.
TEST(PendingEntry, TheCopyKeepsItsSourceAndTheTypingMarkGoesOnlyWithAReset)
{
    PendingEntry p;
    p.startCopy(QStringLiteral("ZK7"));
    ASSERT_TRUE(p.copy());
    // With no text given, only the source number is checked here.
    EXPECT_EQ(p.copy()->sourceNumber, QStringLiteral("ZK7"));
    // Refused again, the copy keeps the text it started from: what differs from it was typed for the copy.
    p = PendingEntry();
    p.startCopy(QStringLiteral("ZK7"), QStringLiteral("as committed"));
    // A second startCopy for the same number ZK7 keeps the first text, "as committed", so the
    // later text does not replace it.
    p.startCopy(QStringLiteral("ZK7"), QStringLiteral("as typed since"));
    EXPECT_EQ(p.copy()->sourceText, QStringLiteral("as committed"));
    // A different source number, ZK8, does replace the text, giving "another source".
    p.startCopy(QStringLiteral("ZK8"), QStringLiteral("another source"));
    EXPECT_EQ(p.copy()->sourceText, QStringLiteral("another source"));

    p.setTyped(true);
    // clear() leaves the entry reading as none while typed() stays true.
    p.clear();
    EXPECT_TRUE(p.isNone());
    EXPECT_TRUE(p.typed()) << "clearing the entry is no new document";
    // A pending insertion is set before reset(), so the isNone check also shows reset() clears
    // layer edits, as well as the typed mark.
    p.insertLayer(2);
    p.reset();
    EXPECT_TRUE(p.isNone());
    EXPECT_FALSE(p.typed());
}

} // namespace

} // namespace pendingentrytest
