// Edits of a catalogue by titles made again on another window's catalogue: each made where its titles stand, or
// refused with what the other window did, the catalogue then left as it was.

#include "consult/catalogueedits.h"

#include <gtest/gtest.h>

namespace catalogueeditstest {

using namespace consult;
using Kind = CatalogueEdit::Kind;
using Reason = EditRefusal::Reason;

namespace {

// 总则 ─┬─ 地基 ── 承载力
//       └─ 勘探
Catalogue base()
{
    return Catalogue::fromLines(
        {"", "1", "总则", "1", "总则", "地基", "0", "地基", "承载力", "0", "总则", "勘探", "**end"});
}

// Every title after its parent's, in pre-order.
QString shape(const Catalogue& catalogue)
{
    QStringList out;
    for (const CatalogueNode* node : catalogue.preorder())
        out << (node->parent ? node->parent->title + u'>' : QString()) + node->title;
    return out.join(u' ');
}

} // namespace

TEST(CatalogueEdits, EachEditIsMadeWhereItsTitlesStandOrRefusedWithWhatStandsInItsWay)
{
    struct Case {
        const char* name;
        CatalogueEdit edit;
        QString shape;                    // the catalogue after the edit
        std::optional<EditRefusal> refusal; // nothing changed then
    };
    const QString unchanged = shape(base());
    const std::vector<Case> cases = {
        {"add after 地基", {Kind::Add, "甲", "地基", Placement::After}, "总则 总则>地基 地基>承载力 总则>甲 总则>勘探", {}},
        {"add under 勘探", {Kind::Add, "甲", "勘探", Placement::Child}, "总则 总则>地基 地基>承载力 总则>勘探 勘探>甲", {}},
        {"add next to the first title goes under it",
         {Kind::Add, "甲", "总则", Placement::Before},
         "总则 总则>地基 地基>承载力 总则>勘探 总则>甲",
         {}},
        {"add of a title the catalogue has", {Kind::Add, "勘探", "地基", Placement::After}, unchanged,
         EditRefusal{Reason::TitleTaken, "勘探", {}}},
        {"add at a title gone", {Kind::Add, "甲", "乙", Placement::After}, unchanged,
         EditRefusal{Reason::TitleGone, "乙", {}}},
        {"delete", {Kind::Delete, "地基", {}}, "总则 总则>勘探", {}},
        {"delete of a title gone", {Kind::Delete, "乙", {}}, unchanged, EditRefusal{Reason::TitleGone, "乙", {}}},
        {"move", {Kind::Move, "勘探", "承载力", Placement::Before}, "总则 总则>地基 地基>勘探 地基>承载力", {}},
        {"move of a title gone", {Kind::Move, "乙", "地基", Placement::Child}, unchanged,
         EditRefusal{Reason::TitleGone, "乙", {}}},
        {"move to a title gone", {Kind::Move, "勘探", "乙", Placement::Child}, unchanged,
         EditRefusal{Reason::TitleGone, "乙", {}}},
        {"move into its own branch", {Kind::Move, "地基", "承载力", Placement::Child}, unchanged,
         EditRefusal{Reason::IntoOwnBranch, "承载力", "地基"}},
        {"move to the first title", {Kind::Move, "勘探", "总则", Placement::Child}, unchanged,
         EditRefusal{Reason::AtFirstTitle, "总则", "勘探"}},
        {"rename", {Kind::Rename, "地基", "地基基础"}, "总则 总则>地基基础 地基基础>承载力 总则>勘探", {}},
        {"rename of a title gone", {Kind::Rename, "乙", "甲"}, unchanged, EditRefusal{Reason::TitleGone, "乙", {}}},
        {"rename to a title the catalogue has", {Kind::Rename, "地基", "勘探"}, unchanged,
         EditRefusal{Reason::TitleTaken, "勘探", {}}},
        {"a first title where there is one", {Kind::Root, "甲", {}}, unchanged,
         EditRefusal{Reason::RootTaken, "总则", {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Catalogue catalogue = base();
        EXPECT_EQ(applyEdit(catalogue, c.edit), c.refusal);
        EXPECT_EQ(shape(catalogue), c.shape);
    }

    Catalogue empty;
    EXPECT_EQ(applyEdit(empty, {Kind::Root, "甲", {}}), std::nullopt);
    EXPECT_EQ(shape(empty), QStringLiteral("甲"));
}

// The edits in order on the other window's catalogue: a later edit finds the titles an earlier one made, and every
// refusal is named in the notice by what the other window did, not as a rename or a deletion where the title stands.
TEST(CatalogueEdits, TheCatchUpMakesTheEditsInOrderAndNamesEachRefusal)
{
    const std::vector<CatalogueEdit> unwritten = {
        {Kind::Add, "乙", "勘探", Placement::Child},
        {Kind::Add, "丙", "乙", Placement::After},
        {Kind::Rename, "承载力", "勘探"},
        {Kind::Delete, "乙", {}},
        {Kind::Move, "地基", "承载力", Placement::Child},
    };
    const CaughtUp caught = catchUpWith(base(), CatalogueDamage(), unwritten);
    EXPECT_EQ(shape(caught.catalogue), QStringLiteral("总则 总则>地基 地基>承载力 总则>勘探 勘探>丙"));
    ASSERT_EQ(caught.kept.size(), 3u);
    EXPECT_EQ(caught.kept[1].title, QStringLiteral("丙"));
    EXPECT_EQ(caught.kept[2].kind, Kind::Delete);
    const std::vector<EditRefusal> refused = {{Reason::TitleTaken, "勘探", {}}, {Reason::IntoOwnBranch, "承载力", "地基"}};
    EXPECT_EQ(caught.refused, refused);
    EXPECT_EQ(caught.notice("规范", "/k/规范/treedir.txt"),
              QStringLiteral("类别“规范”的目录已被另一个知识库窗口修改，窗口中已换成修改后的目录。\n"
                             "下列尚未保存的修改未能保留：\n"
                             "另一个窗口已在目录中写入同名标题“勘探”。\n"
                             "另一个窗口已把标题“承载力”移到“地基”之下，“地基”不能移到它那里。"));
    EXPECT_FALSE(caught.notice("规范", "/k/规范/treedir.txt").contains(QStringLiteral("改名或删除")));

    // Nothing refused: the notice says only that the catalogue was taken.
    EXPECT_EQ(catchUpWith(base(), CatalogueDamage(), {}).notice("规范", "x"),
              QStringLiteral("类别“规范”的目录已被另一个知识库窗口修改，窗口中已换成修改后的目录。"));
}

} // namespace catalogueeditstest
