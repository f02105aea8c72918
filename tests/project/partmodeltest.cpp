/*
 * Checks PartModel, the program's list of project parts: three fixed items, the third being the
 * new-borehole item, then one item per borehole. A part's committed editor text lives in a
 * numbered slot whose number is the item's data, with 0 meaning no slot. storeCommittedText draws
 * slot numbers from a counter that resetForOpening sets back to zero while resetForNewProject does
 * not. The model also writes the open part's name and index into the AppState it is built on, and
 * opening rebuilds that state's borehole indexes. The helpers build small project texts and read
 * the items' texts and slots back.
 */
#include "record/boreholeblock.h"
#include "project/partmodel.h"
#include "project/projectdocument.h"
#include "core/appstate.h"
#include "testsupport/testsupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace partmodeltest {

using namespace project;
using namespace record;

namespace {

QStringList record(const QString& number, const QString& depth = QStringLiteral("10"))
{
    // A minimal record: number, collar X, log scale, and a top and a bottom depth, turned into its
    // text lines.
    BoreholeBlock b;
    b.number = number;
    b.header[BoreholeBlock::CollarX] = QStringLiteral("100");
    b.header[BoreholeBlock::LogScale] = QStringLiteral("100");
    b.depths = {QStringLiteral("0"), depth};
    return b.lines();
}

// A project with the given boreholes, all on log sheets of their own.
ProjectDocument projectOf(const QStringList& boreholes, const QString& firstOverviewLine = QStringLiteral("某工程"))
{
    // Overview, a log-sheet group per borehole, an empty section block, the records and the end
    // marker, joined with CR LF.
    QStringList lines = {"**gcgk", firstOverviewLine, "**zzt", "---zzt"};
    for (const QString& b : boreholes)
        lines << b << QStringLiteral("---zzt");
    lines << QStringLiteral("**pmt") << QStringLiteral("---pmt");
    for (const QString& b : boreholes)
        lines += record(b);
    lines << QStringLiteral("**end");
    return ProjectDocument::fromText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QStringList itemTexts(const PartModel& model)
{
    QStringList texts;
    for (const PartModel::Item& item : model.items())
        texts << item.text;
    return texts;
}

QList<int> itemData(const PartModel& model)
{
    QList<int> data;
    for (const PartModel::Item& item : model.items())
        data << item.slot;
    return data;
}

// What the save does with the slots, through the model: temporary slots for the parts without one, filled from
// the old file, then everything put back.
void saveLikeTheSave(PartModel& model, const ProjectDocument& oldFile)
{
    // Taken before any temporary slot is handed out, so restoreSlots can drop them all.
    const PartModel::SlotSnapshot before = model.slotSnapshot();
    for (int i = 0; i < model.count(); ++i) {
        // The new-borehole item is skipped, as are parts that already hold a slot.
        if (i == PartModel::newBoreholeIndex || model.itemData(i) != 0)
            continue;
        const int slot = model.giveNewSlot(i);
        // Borehole parts get the old file's record; fixed parts keep an empty slot.
        if (i >= PartModel::firstBoreholeIndex)
            model.setBlockText(slot, oldFile.findRecord(model.itemText(i))->text());
    }
    // Slot 0 holds the composed project while the save runs.
    model.setBlockText(0, QStringLiteral("the composed project"));
    model.restoreSlots(before);
}

} // namespace

TEST(PartModel, StartsAsANewProject)
{
    AppState state;
    // Stale values, which the constructor must reset.
    state.savertfname = QStringLiteral("ZK1");
    state.combo1listindex = 5;
    const PartModel model(state);
    EXPECT_EQ(itemTexts(model), (QStringList{"新建工程概况", "新建工程地质剖面", "输入新孔"}));
    EXPECT_EQ(itemData(model), (QList<int>{0, 0, 0}));
    EXPECT_EQ(model.blockslotcount(), 0);
    EXPECT_EQ(state.savertfname, QStringLiteral("工程概况"));
    EXPECT_EQ(state.combo1listindex, 0);
    EXPECT_TRUE(model.projectkind().isEmpty());
}

TEST(PartModel, OpeningListsTheBoreholesAndIndexesThem)
{
    AppState state;
    PartModel model(state);
    // A borehole left open and indexed from before, which the opening must clear.
    model.appendBorehole(QStringLiteral("OLD1"));
    model.setOpenPart(3);
    state.xcollection.add(QStringLiteral("OLD1"), QStringLiteral("1"));

    const BoreholeIndex::Report report = model.resetForOpening(projectOf({"ZK1", "ZK2", "ZK3"}));
    // An empty report means the file raised no index problem.
    EXPECT_EQ(report, BoreholeIndex::Report{});
    EXPECT_EQ(itemTexts(model), (QStringList{"工程概况", "工程地质剖面", "输入新孔", "ZK1", "ZK2", "ZK3"}));
    EXPECT_EQ(model.boreholeNumbers(), (QStringList{"ZK1", "ZK2", "ZK3"}));
    EXPECT_EQ(itemData(model), (QList<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(state.savertfname, QStringLiteral("工程概况"));
    EXPECT_EQ(state.combo1listindex, 0);
    EXPECT_FALSE(state.xcollection.contains(QStringLiteral("OLD1")));
    // Indexed under zk3 although the file spells ZK3, so the index ignores letter case.
    EXPECT_TRUE(state.scollection.contains(QStringLiteral("zk3")));
    EXPECT_TRUE(model.projectkind().isEmpty());

    // The +++ marker on the first overview line sets the kind, and the kind picks the template.
    model.resetForOpening(projectOf({"DT1"}, QStringLiteral("+++动探工程+++某动探工程")));
    EXPECT_EQ(model.projectkind(), QStringLiteral("动探工程"));
    EXPECT_EQ(model.templateFileName(PartModel::EditorTemplate::NewBorehole), QStringLiteral("动探输入新孔.rtf"));
}

TEST(PartModel, PartNamesOfTheFixedItemsDoNotFollowTheirCaptions)
{
    AppState state;
    PartModel model(state);
    EXPECT_EQ(model.partName(0), QStringLiteral("工程概况"));
    EXPECT_EQ(model.partName(1), QStringLiteral("工程地质剖面"));
    // The caption changes, but the fixed item's partName stays.
    model.setItemText(1, QStringLiteral("工程地质剖面"));
    model.setItemText(1, QStringLiteral("新建工程地质剖面"));
    EXPECT_EQ(model.partName(1), QStringLiteral("工程地质剖面"));
    const int zk = model.appendBorehole(QStringLiteral("ZK7"));
    model.setOpenPart(zk);
    EXPECT_EQ(state.savertfname, QStringLiteral("ZK7"));
    // 3 is the first borehole's index, after the three fixed items.
    EXPECT_EQ(state.combo1listindex, 3);
    model.setOpenPart(PartModel::newBoreholeIndex);
    EXPECT_EQ(state.savertfname, QStringLiteral("输入新孔"));
}

TEST(PartModelSlots, TheFirstCommitAfterOpeningTakesSlotOne)
{
    AppState state;
    PartModel model(state);
    // Slots handed out before the opening do not count.
    model.storeCommittedText(0, QStringLiteral("**gcgk\r\nold\r\n"));
    model.storeCommittedText(1, QStringLiteral("**pmt\r\n---pmt\r\n"));

    model.resetForOpening(projectOf({"ZK1", "ZK2"}));
    EXPECT_EQ(model.blockslotcount(), 0);
    model.setOpenPart(4);
    // The one-argument form commits for the open part, ZK2 at index 4.
    EXPECT_EQ(model.storeCommittedText(QStringLiteral("ZK2 text")), 1);
    EXPECT_EQ(model.storeCommittedText(0, QStringLiteral("overview text")), 2);
    // Committing again reuses the part's slot.
    EXPECT_EQ(model.storeCommittedText(QStringLiteral("ZK2 again")), 1);
    EXPECT_EQ(model.blockslotcount(), 2);
    // The overview holds slot 2, ZK2 holds slot 1, and the rest hold none.
    EXPECT_EQ(itemData(model), (QList<int>{2, 0, 0, 0, 1}));
    EXPECT_EQ(model.committedText(4), QStringLiteral("ZK2 again"));
    EXPECT_EQ(model.committedText(3), std::nullopt);
}

TEST(PartModelSlots, NewProjectKeepsCountingSlots)
{
    AppState state;
    PartModel model(state);
    model.resetForOpening(projectOf({"ZK1"}));
    // These commits take slots 1 and 2 after the opening.
    model.storeCommittedText(0, QStringLiteral("a"));
    model.storeCommittedText(3, QStringLiteral("b"));
    model.resetForNewProject(QStringLiteral("动探工程"));
    EXPECT_EQ(itemTexts(model), (QStringList{"新建工程概况", "新建工程地质剖面", "输入新孔"}));
    EXPECT_EQ(model.projectkind(), QStringLiteral("动探工程"));
    // The counter carries on from 2 across resetForNewProject.
    EXPECT_EQ(model.storeCommittedText(0, QStringLiteral("c")), 3);
    // The index stays as it was.
    EXPECT_TRUE(state.xcollection.contains(QStringLiteral("ZK1")));
}

TEST(PartModelSlots, HasNoCeilingOnSlotsOrParts)
{
    AppState state;
    PartModel model(state);
    for (int n = 1; n <= 1200; ++n) {
        model.resetForNewProject();
        // Each reset keeps the counter, so the n-th commit receives slot n.
        ASSERT_EQ(model.storeCommittedText(0, QStringLiteral("overview %1").arg(n)), n);
    }
    EXPECT_EQ(model.blockText(1200), QStringLiteral("overview 1200"));

    QStringList many;
    for (int k = 1; k <= 250; ++k)
        many << QStringLiteral("ZK%1").arg(k);
    model.resetForOpening(projectOf(many));
    // 253 items: three fixed parts and 250 boreholes.
    EXPECT_EQ(model.count(), 253);
    for (int i = PartModel::firstBoreholeIndex; i < model.count(); ++i)
        model.storeCommittedText(i, model.itemText(i));
    // The opening set the counter back to zero, so the boreholes at indexes 3 to 252 got slots 1
    // to 250 in order.
    EXPECT_EQ(model.itemData(252), 250);
    EXPECT_EQ(model.committedText(252), QStringLiteral("ZK250"));
}

TEST(PartModelSlots, ASaveLeavesEveryItemDataAndTheCounterAsTheyWere)
{
    AppState state;
    PartModel model(state);
    const ProjectDocument file = projectOf({"ZK1", "ZK2", "ZK3"});
    model.resetForOpening(file);
    model.storeCommittedText(4, QStringLiteral("ZK2 edited"));
    model.storeCommittedText(0, QStringLiteral("overview edited"));
    const QList<int> before = itemData(model);
    // Two here, from the commits to parts 4 and 0.
    const int counter = model.blockslotcount();

    saveLikeTheSave(model, file);
    EXPECT_EQ(itemData(model), before);
    EXPECT_EQ(model.blockslotcount(), counter);
    EXPECT_EQ(model.committedText(4), QStringLiteral("ZK2 edited"));
    EXPECT_EQ(model.blockText(0), QStringLiteral("the composed project"));

    // A part never committed still has no slot, and its first commit reuses the first temporary slot.
    EXPECT_EQ(model.committedText(3), std::nullopt);
    EXPECT_EQ(model.storeCommittedText(3, QStringLiteral("ZK1 edited")), counter + 1);
    EXPECT_EQ(model.committedText(3), QStringLiteral("ZK1 edited"));
}

TEST(PartModelBoreholes, MovingAndRemovingKeepTextsWithTheirParts)
{
    AppState state;
    PartModel model(state);
    model.resetForOpening(projectOf({"ZK1", "ZK2", "ZK3"}));
    model.storeCommittedText(3, QStringLiteral("ZK1 text"));
    QSignalSpy swapped(&model, &PartModel::itemsSwapped);
    // The slot moves with the item, so ZK1's text is now found at index 4.
    model.swapBoreholes(3, 4);
    EXPECT_EQ(swapped.count(), 1);
    EXPECT_EQ(model.boreholeNumbers(), (QStringList{"ZK2", "ZK1", "ZK3"}));
    EXPECT_EQ(model.committedText(4), QStringLiteral("ZK1 text"));
    EXPECT_EQ(model.committedText(3), std::nullopt);

    // The fixed items are never swapped or removed.
    model.swapBoreholes(2, 3);
    model.removeBorehole(1);
    EXPECT_EQ(model.count(), 6);

    // Index 4 is ZK1, the only part with a slot, so after its removal no item holds one.
    model.removeBorehole(4);
    EXPECT_EQ(model.boreholeNumbers(), (QStringList{"ZK2", "ZK3"}));
    EXPECT_EQ(itemData(model), (QList<int>{0, 0, 0, 0, 0}));
}

TEST(PartModelBoreholes, FindsNumbersExactlyOrIgnoringCase)
{
    AppState state;
    PartModel model(state);
    model.resetForOpening(projectOf({"ZK1", "zk-2"}));
    struct Case {
        QString number;
        int exact;
        int ignoringCase;
    };
    // The exact search compares numbers as written; the other also ignores letter case and blanks
    // around the number. -1 means not found.
    const std::vector<Case> cases = {
        {"ZK1", 3, 3},
        {"zk1", -1, 3},
        {" ZK1 ", -1, 3},
        {"ZK-2", -1, 4},
        {"ZK3", -1, -1},
        // A borehole named like a fixed part is looked for among the boreholes only.
        {"工程概况", -1, -1},
        {"输入新孔", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model.findBorehole(c.number), c.exact) << c.number.toStdString();
        EXPECT_EQ(model.findBoreholeIgnoringCase(c.number), c.ignoringCase) << c.number.toStdString();
    }
}

TEST(PartModel, TemplateNamesFollowTheProjectKind)
{
    AppState state;
    PartModel model(state);
    using T = PartModel::EditorTemplate;
    // Each row gives a template name for a plain project and one for a 动探工程 project; several names
    // are the same for both kinds.
    const std::vector<std::tuple<T, QString, QString>> cases = {
        {T::NewOverview, "新建工程概况.rtf", "动探新建工程概况.rtf"},
        {T::Sections, "新建工程地质剖面.rtf", "新建工程地质剖面.rtf"},
        {T::EmptySections, "NEW新建工程地质剖面.rtf", "NEW新建工程地质剖面.rtf"},
        {T::BoreholeLoader, "OPENZKTORTF输入新孔.rtf", "动探OPENZKTORTF输入新孔.rtf"},
        {T::NewBorehole, "输入新孔.rtf", "动探输入新孔.rtf"},
        {T::LineTemplates, "NEW输入新孔.rtf", "NEW输入新孔.rtf"},
    };
    for (const auto& [which, plain, dpt] : cases) {
        model.setProjectkind(QString());
        EXPECT_EQ(model.templateFileName(which), plain);
        model.setProjectkind(QStringLiteral("动探工程"));
        EXPECT_EQ(model.templateFileName(which), dpt);
    }
}

} // namespace partmodeltest
