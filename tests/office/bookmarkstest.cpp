// Bookmarks: listed in document order, typed over and kept, deleted with what they span, and found again after
// every change of their marks.
#include "platform/office/worddocument.h"

#include "tests/office/documenttesting.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace bookmarkstest {

using office::DocumentError;
using office::WordDocument;

TEST(WordDocument, ListsBookmarksInDocumentOrderWithoutHiddenOnes)
{
    Template t(docx::para(docx::start(3, "乙") + docx::run("b") + docx::end(3))
               + docx::para(docx::start(1, "_GoBack") + docx::end(1))
               + docx::table({{docx::para(docx::start(2, "甲") + docx::end(2)), "x"}})
               + docx::para(docx::start(9, "丙") + docx::run("c") + docx::end(9)));
    WordDocument doc(t.path);
    EXPECT_EQ(doc.bookmarks(), QStringList({"乙", "甲", "丙"}));
    EXPECT_TRUE(doc.hasBookmark("甲"));
    EXPECT_FALSE(doc.hasBookmark("丁"));
}

TEST(WordDocument, TypingOverABookmarkReplacesItsTextAndKeepsIt)
{
    struct Case {
        const char* what;
        QString body;
        QString typed;
        QStringList paragraphs;
    } cases[] = {
        {"number bookmark", labelBody(), "表3", {"统计结果见表3。"}},
        {"empty bookmark", docx::para(docx::run("前") + docx::start(1, "标贯表号") + docx::end(1) + docx::run("后")), "表3",
         {"前表3后"}},
        {"several paragraphs typed", labelBody(), "表3\r\n续", {"统计结果见表3", "续。"}},
        {"bookmark over two paragraphs",
         docx::para(docx::start(1, "标贯表号") + docx::run("一")) + docx::para(docx::run("二") + docx::end(1)),
         "三", {"三"}},
        {"bookmark in a cell", docx::table({{docx::para(docx::start(4, "标贯表号") + docx::run("旧") + docx::end(4)), "右"}}),
         "新", {"新", "右"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Template t(c.body);
        WordDocument doc(t.path);
        doc.goToBookmark("标贯表号");
        doc.typeText(c.typed);
        QStringList paragraphs = doc.paragraphTexts();
        EXPECT_EQ(paragraphs, c.paragraphs);
        EXPECT_TRUE(doc.hasBookmark("标贯表号"));
        EXPECT_EQ(doc.bookmarkText("标贯表号"), QString(c.typed).replace("\r\n", "\n"));
        // Found again after saving and opening the saved file.
        const QString saved = t.out("saved.docx");
        doc.save(saved);
        expectWellFormed(saved);
        WordDocument again(saved);
        EXPECT_EQ(again.bookmarkText("标贯表号"), doc.bookmarkText("标贯表号"));
    }
}

TEST(WordDocument, DeletingABookmarkRemovesEverythingItSpans)
{
    const QString table = docx::table({{"a", "b"}, {"c", "d"}});
    struct Case {
        const char* what;
        QString body;
        QStringList paragraphs;
        int tables;
    } cases[] = {
        {"paragraph and table, end in the next paragraph",
         docx::para(docx::run("前")) + docx::para(docx::start(5, "段") + docx::run("说明")) + table
             + docx::para(docx::end(5) + docx::run("后")),
         {"前", "后"}, 0},
        {"paragraph and table, end between blocks",
         docx::para(docx::run("前")) + docx::para(docx::start(5, "段") + docx::run("说明")) + table + docx::end(5)
             + docx::para(docx::run("后")),
         {"前", "", "后"}, 0},
        {"marks between blocks", docx::para(docx::run("前")) + docx::start(5, "段") + docx::para(docx::run("说明")) + table
                                     + docx::end(5) + docx::para(docx::run("后")),
         {"前", "后"}, 0},
        {"at the body's end", docx::para(docx::run("前")) + docx::start(5, "段") + docx::para(docx::run("说明")) + table
                                  + docx::end(5),
         {"前"}, 0},
        {"a whole table from its first cell",
         docx::para(docx::run("前")) + docx::table({{docx::para(docx::start(5, "段") + docx::run("a")), "b"}})
             + docx::para(docx::end(5) + docx::run("后")),
         {"前", "后"}, 0},
        {"text inside one paragraph", QString(labelBody()).replace("标贯表号", "段"), {"统计结果见。"}, 0},
        {"other bookmarks inside go, those reaching out stay",
         docx::para(docx::start(5, "段") + docx::run("一") + docx::start(6, "内") + docx::run("二") + docx::end(6)
                    + docx::start(8, "外") + docx::run("三") + docx::end(5))
             + docx::para(docx::run("四") + docx::end(8)),
         {"", "四"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Template t(c.body);
        WordDocument doc(t.path);
        doc.goToBookmark("段");
        doc.deleteSelection();
        EXPECT_EQ(doc.paragraphTexts(), c.paragraphs);
        EXPECT_EQ(doc.tableCount(), c.tables);
        EXPECT_FALSE(doc.hasBookmark("段"));
        EXPECT_FALSE(doc.hasBookmark("内"));
        if (QString(c.what).startsWith("other")) {
            EXPECT_EQ(doc.bookmarkText("外"), "\n四");
        }
        const QString saved = t.out("deleted.docx");
        doc.save(saved);
        expectWellFormed(saved);
    }
}

namespace {

// A change made to an open document, named for the failure message.
struct Step {
    const char* what;
    std::function<void(WordDocument&)> act;
};

// Runs each step on `doc` and checks after it that the document agrees with the same document saved and opened
// afresh: the same bookmarks in the same order, each found or not found alike (also the `names` gone by then), and
// the same text under each.
void expectEachStepAsReadAfresh(const Template& t, WordDocument& doc, const std::vector<Step>& steps,
                                const QStringList& names = {})
{
    int k = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(doc);
        const QString saved = t.out(QStringLiteral("step%1.docx").arg(++k));
        doc.save(saved);
        expectWellFormed(saved);
        const WordDocument fresh(saved);
        ASSERT_EQ(doc.bookmarks(), fresh.bookmarks());
        for (const QString& name : names + fresh.bookmarks()) {
            ASSERT_EQ(doc.hasBookmark(name), fresh.hasBookmark(name)) << name.toStdString();
            if (fresh.hasBookmark(name)) {
                EXPECT_EQ(doc.bookmarkText(name), fresh.bookmarkText(name)) << name.toStdString();
            }
        }
    }
}

} // namespace

// A document keeps finding its bookmarks after every change that cuts, puts back, adds or removes marks: after
// each step it agrees with the same document saved and opened afresh.
TEST(WordDocument, BookmarksStayFoundAfterEveryChangeOfTheirMarks)
{
    Template t(docx::para(docx::run("前") + docx::start(5, "段") + docx::run("一") + docx::start(6, "内") + docx::run("二")
                          + docx::end(6) + docx::start(8, "外") + docx::run("三") + docx::end(5))
               + docx::para(docx::run("四") + docx::end(8))
               + docx::table({{"a", "b"}, {docx::para(docx::start(9, "格") + docx::run("c") + docx::end(9)), "d"}, {"e", "f"}})
               + docx::para(docx::start(10, "尾") + docx::run("末") + docx::end(10))
               + docx::para(docx::start(11, "空") + docx::end(11) + docx::run("后")));
    WordDocument doc(t.path);
    const QStringList names = {"段", "内", "外", "格", "尾", "空", "新标"};
    expectEachStepAsReadAfresh(t, doc, {
        {"lookups only", [](WordDocument& d) { d.goToBookmark("外"); }},
        {"a bookmark deleted with one inside and one reaching out",
         [](WordDocument& d) {
             d.goToBookmark("段");
             d.deleteSelection();
         }},
        {"typed over", [](WordDocument& d) {
             d.goToBookmark("外");
             d.typeText("新\n行");
         }},
        {"a bookmark added", [](WordDocument& d) {
             d.goToBookmark("空");
             d.typeText("标");
             d.goToBookmark("尾");
             d.addBookmark("新标");
         }},
        {"a row deleted with its bookmark", [](WordDocument& d) {
             d.goToBookmark("格");
             d.deleteCurrentRow();
         }},
        {"a bookmark removed", [](WordDocument& d) { d.deleteBookmark("新标"); }},
        {"a table pasted", [](WordDocument& d) {
             d.goToStart();
             d.moveDown(2);
             const office::TableCopy copy = d.copyTable();
             d.goToBookmark("尾");
             d.pasteTable(copy);
         }},
        {"a paragraph ended inside a bookmark", [](WordDocument& d) {
             d.goToBookmark("尾");
             d.typeText("x\ny");
         }},
    }, names);
    EXPECT_EQ(doc.bookmarks(), QStringList({"外", "尾", "空"}));
    EXPECT_EQ(doc.bookmarkText("外"), "新\n行");
    EXPECT_EQ(doc.bookmarkText("尾"), "x\ny");
}

// Adding a bookmark and merging cells keep the index the document was walked for: each new mark takes its place
// in document order among the others (before them all, between blocks, inside a long table, after them all), and a
// merge that hands a mark to the first cell is seen. After each step the document agrees with the same document
// saved and opened afresh.
TEST(WordDocument, AddedBookmarksAndMergedCellsKeepTheMarksInDocumentOrder)
{
    using namespace docx;
    Rows rows;
    for (int r = 0; r < 12; ++r)
        rows << QStringList{QStringLiteral("层%1").arg(r), QStringLiteral("孔%1").arg(r)};
    rows[5][1] = para(start(7, "中") + run("孔5") + end(7));
    rows[9][0] = para(start(8, "并") + end(8)); // no text: the merge moves the mark, copying nothing
    Template t(para(run("前") + start(1, "头") + run("一") + end(1)) + table(rows)
               + para(start(2, "尾") + run("末") + end(2)));
    WordDocument doc(t.path);
    expectEachStepAsReadAfresh(t, doc, {
        {"lookups only", [](WordDocument& d) { d.goToBookmark("尾"); }},
        {"before every other", [](WordDocument& d) {
             d.goToStart();
             d.addBookmark("始");
         }},
        {"after every other", [](WordDocument& d) {
             d.goToBookmark("尾");
             d.addBookmark("终");
         }},
        {"over cells in the table's middle, before a mark of a later row", [](WordDocument& d) {
             d.selectColumnCells(0, 0, 2, 4);
             d.addBookmark("块");
         }},
        {"in a cell after a mark of an earlier row", [](WordDocument& d) {
             d.selectColumnCells(0, 1, 7, 7);
             d.addBookmark("七");
         }},
        {"cells merged without a mark", [](WordDocument& d) {
             d.selectColumnCells(0, 1, 0, 3);
             d.mergeSelectedCells();
             d.addBookmark("合");
         }},
        {"cells merged that hand a mark to the first", [](WordDocument& d) {
             d.selectColumnCells(0, 0, 8, 10);
             d.mergeSelectedCells();
             d.addBookmark("接");
         }},
        {"an existing name moved before its old place", [](WordDocument& d) {
             d.selectColumnCells(0, 1, 6, 6);
             d.addBookmark("七");
         }},
    });
    EXPECT_EQ(doc.bookmarks(), QStringList({"始", "头", "合", "块", "中", "七", "接", "并", "尾", "终"}));
}

TEST(WordDocument, ATemporaryBookmarkMarksAPlaceAndLeavesNothingBehind)
{
    Template t(labelBody() + docx::table({row(blanks(8)), row(blanks(8))}) + docx::para(""));
    WordDocument doc(t.path);
    const QStringList before = doc.bookmarks();
    doc.goToStart();
    doc.moveDown(1);
    doc.addBookmark("拆分表格");
    EXPECT_TRUE(doc.hasBookmark("拆分表格"));
    doc.nextCell();
    doc.nextCell();
    doc.extendRightCells(6);
    doc.splitSelectedCells(8);
    doc.nextCell();
    doc.typeText("别处");
    doc.goToBookmark("拆分表格");
    doc.typeText("回来");
    doc.deleteBookmark("拆分表格");
    EXPECT_EQ(doc.bookmarks(), before);
    EXPECT_EQ(doc.tableTexts(0)[0][0], "回来");
    // Adding a bookmark of a name already used moves it.
    doc.goToEnd();
    doc.addBookmark("标贯表号");
    EXPECT_EQ(doc.bookmarks(), before);
    EXPECT_EQ(doc.bookmarkText("标贯表号"), "");
    doc.save(t.out("temp.docx"));
    expectWellFormed(t.out("temp.docx"));
}

// A cut over whole paragraphs and the tail of the paragraph it starts in puts the marks reaching out of it back at
// the cut in their document order, and the bookmark index agrees with a fresh reading of the document.
TEST(WordDocument, TheBookmarkIndexFollowsTheDocumentAfterACutAcrossParagraphs)
{
    using namespace docx;
    const QString body = para(run("前") + start(1, "选") + run("甲") + start(2, "乙") + run("乙"))
                         + para(start(3, "丙") + run("丙")) + para(run("丁") + end(1) + run("戊"))
                         + para(run("后") + end(2) + end(3), "Heading1");
    for (const char* operation : {"type", "table of contents"}) {
        SCOPED_TRACE(operation);
        QTemporaryDir dir;
        docx::write(dir.filePath("t.docx"), body);
        WordDocument doc(dir.filePath("t.docx"));
        doc.goToBookmark("选");
        if (std::string(operation) == "type")
            doc.typeText("新");
        else
            doc.insertTableOfContents();
        const QStringList live = doc.bookmarks();
        doc.save(dir.filePath("out.docx"));
        EXPECT_EQ(live, WordDocument(dir.filePath("out.docx")).bookmarks());
        EXPECT_EQ(live, QStringList({"选", "乙", "丙"}));
        // The bookmarks still end where they ended.
        EXPECT_EQ(doc.bookmarkText("丙"), doc.bookmarkText("乙"));
    }
}

} // namespace bookmarkstest
