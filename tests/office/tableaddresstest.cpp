// Table addressing: cell order and appended rows, cells of a row, deleting rows, splitting and merging cells,
// and the writers' keystrokes over split blocks; copies of whole tables.
#include "platform/office/worddocument.h"

#include "tests/office/documenttesting.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace tableaddresstest {

using office::DocumentError;
using office::WordDocument;

TEST(WordDocument, NextCellGoesRowByRowAndAppendsARowShapedLikeTheLast)
{
    Template t(docx::para(docx::start(1, "表头后") + docx::end(1)) + docx::table({{"甲", "乙", "丙"}, {"", "", ""}})
               + docx::para(""));
    WordDocument doc(t.path);
    doc.goToStart();
    EXPECT_THROW(doc.nextCell(), DocumentError);
    doc.goToEnd();
    doc.moveUp(1); // into the first cell of the last row
    const QStringList typed = {"1", "2", "3", "4", "5", "6", "7"};
    for (int i = 0; i < typed.size(); ++i) {
        if (i > 0)
            doc.nextCell();
        doc.typeText(typed[i]);
    }
    EXPECT_EQ(doc.tableTexts(0), Rows({{"甲", "乙", "丙"}, {"1", "2", "3"}, {"4", "5", "6"}, {"7", "", ""}}));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(doc.verticalMerge(0, r, c), "");
    // Entering a cell that holds text selects it: typing replaces it.
    doc.goToStart();
    doc.moveDown(1);
    EXPECT_EQ(doc.caretCellText(), "甲");
    doc.nextCell();
    EXPECT_EQ(doc.selectedText(), "乙");
    doc.typeText("替");
    EXPECT_EQ(doc.tableTexts(0)[0], QStringList({"甲", "替", "丙"}));
    const QString saved = t.out("cells.docx");
    doc.save(saved);
    expectWellFormed(saved);
}

// The rows above the row a writer types (a header, a units row under it) are made header rows, repeated at the top of
// every page and continuation, whether the bookmark stands at the end of the last of them (the writer goes on to the
// next row) or in the typed row; a row marked already is marked once, and a row's properties follow its exceptions.
// The typed row is no header row, and a table the writer cannot type into is left as it stands.
TEST(WordDocument, TheRowsAboveTheTypedRowRepeatAsItsHead)
{
    const QString marked = docx::para(docx::run(QStringLiteral("深度")) + docx::start(1, QStringLiteral("行")) + docx::end(1));
    const QString units = docx::para(docx::run(QStringLiteral("m")) + docx::start(1, QStringLiteral("行")) + docx::end(1));
    const QString inTyped = docx::para(docx::start(1, QStringLiteral("行")) + docx::end(1));
    const auto asWritten = [](const QString& table) { return table; };
    const auto headerAndExceptions = [](QString table) {
        const qsizetype first = table.indexOf(QStringLiteral("<w:tr>"));
        table.replace(first, 6, QStringLiteral("<w:tr><w:trPr><w:tblHeader/></w:trPr>"));
        const qsizetype second = table.indexOf(QStringLiteral("<w:tr>"), first + 1);
        table.replace(second, 6, QStringLiteral("<w:tr><w:tblPrEx><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPrEx>"));
        return table;
    };
    const struct {
        const char* what;
        Rows rows;
        bool nextRow;
        std::function<QString(QString)> edit;
        std::vector<bool> repeated; // per row
    } cases[] = {
        {"the bookmark at the end of the header", {{"孔号", marked}, {"", ""}}, true, asWritten, {true, false}},
        {"a units row under the header, the bookmark at its end", {{"孔号", "深度"}, {"", units}, {"", ""}}, true, asWritten,
         {true, true, false}},
        {"the bookmark in the typed row", {{"孔号", "深度"}, {"", "m"}, {inTyped, ""}}, false, asWritten, {true, true, false}},
        {"the header marked already, the units row with exceptions of its own", {{"孔号", "深度"}, {"", units}, {"", ""}},
         true, headerAndExceptions, {true, true, false}},
        {"a units row after the bookmark's row: the writer would type over it", {{"孔号", marked}, {"", "m"}}, true,
         asWritten, {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Template t(c.edit(docx::table(c.rows)) + docx::para(QString()));
        WordDocument doc(t.path);
        doc.repeatRowsAboveTyped(QStringLiteral("行"), c.nextRow);
        const QString saved = t.out(QStringLiteral("repeated.docx"));
        doc.save(saved);
        expectWellFormed(saved);
        const std::string part = partOf(saved, "word/document.xml");
        pugi::xml_document xml;
        ASSERT_TRUE(xml.load_buffer(part.data(), part.size()));
        std::vector<bool> repeated;
        for (const pugi::xpath_node& tr : xml.select_nodes("//w:tr")) {
            const pugi::xml_node trPr = tr.node().child("w:trPr");
            repeated.push_back(bool(trPr.child("w:tblHeader")));
            EXPECT_LE(std::distance(trPr.children("w:tblHeader").begin(), trPr.children("w:tblHeader").end()), 1);
            if (const pugi::xml_node exceptions = tr.node().child("w:tblPrEx")) {
                EXPECT_EQ(exceptions.next_sibling(), trPr) << "a row's properties follow its exceptions";
            }
        }
        EXPECT_EQ(repeated, c.repeated);
    }
}

// A row of fixed height (Writer's "Fit to size" off, Word's 固定值) cuts what its cells hold below that height: a row
// typed into, as each writer types (key by key, or a whole row of texts at once) takes its height as a minimum; a row
// nothing is typed into, the header, keeps its height.
TEST(WordDocument, ARowOfFixedHeightTypedIntoGrowsWithWhatItHolds)
{
    QString body = docx::para(docx::start(1, "表头后") + docx::end(1)) + docx::table({{"甲", "乙"}, {"", ""}}) + docx::para("");
    const QString fixed = QStringLiteral(R"(<w:tr><w:trPr><w:trHeight w:val="255" w:hRule="exact"/></w:trPr>)");
    body.replace(QStringLiteral("<w:tr>"), fixed);
    Template t(body);
    WordDocument doc(t.path);
    doc.goToEnd();
    doc.moveUp(1); // into the first cell of the last row
    doc.typeText(QStringLiteral("1.50-1.80\r\n2.46-2.76"));
    doc.nextCell();
    doc.typeText(QStringLiteral("12"));
    doc.typeCells({QStringLiteral("1.87-2.17"), QStringLiteral("13"), QStringLiteral("3.05\n4.16"), QStringLiteral("14"),
                   QStringLiteral("1.70-2.00"), QStringLiteral("15")});
    const QString saved = t.out("fixed.docx");
    doc.save(saved);
    pugi::xml_document part;
    ASSERT_TRUE(part.load_string(partOf(saved, "word/document.xml").c_str()));
    std::vector<std::string> rules;
    for (const pugi::xpath_node& tr : part.select_nodes("//w:tr"))
        rules.push_back(tr.node().child("w:trPr").child("w:trHeight").attribute("w:hRule").value());
    EXPECT_EQ(rules, (std::vector<std::string>{"exact", "atLeast", "atLeast", "atLeast", "atLeast"}));
}

TEST(WordDocument, ExtendRightSelectsCellsOfTheRow)
{
    Template t(docx::table({row("a|b|c|d|e")}));
    struct Case {
        int from, n;
        QString selected;
    } cases[] = {{1, 3, "b\nc\nd"}, {0, 1, "a"}, {2, 11, "c\nd\ne"}};
    for (const Case& c : cases) {
        WordDocument doc(t.path);
        doc.goToStart();
        for (int i = 0; i < c.from; ++i)
            doc.nextCell();
        doc.extendRightCells(c.n);
        EXPECT_EQ(doc.selectedText(), c.selected);
    }
}

TEST(WordDocument, DeletingTheLastRowLeavesTheTableAbove)
{
    Template t(docx::table({{"h1", "h2"}, {"1", "2"}, {"", ""}}) + docx::para(""));
    WordDocument doc(t.path);
    doc.goToEnd();
    doc.moveUp(1);
    doc.deleteCurrentRow();
    EXPECT_EQ(doc.tableTexts(0), Rows({{"h1", "h2"}, {"1", "2"}}));
    doc.goToStart();
    doc.deleteCurrentRow(); // a merge starting in a deleted row goes on from the row below
    EXPECT_EQ(doc.tableTexts(0), Rows({{"1", "2"}}));
    doc.goToStart();
    doc.deleteCurrentRow();
    EXPECT_EQ(doc.tableCount(), 0);
    doc.save(t.out("rows.docx"));
    expectWellFormed(t.out("rows.docx"));
}

TEST(WordDocument, SplittingSelectedCellsLeavesTheOthersSpanningTheNewRows)
{
    // 13 cells, cells 3 to 8 selected (six), split into three rows.
    Template t(docx::table({row(blanks(13))}) + docx::para(""));
    WordDocument doc(t.path);
    doc.goToStart();
    doc.nextCell();
    doc.nextCell();
    doc.extendRightCells(6);
    doc.splitSelectedCells(3);
    const Rows rows = doc.tableTexts(0);
    ASSERT_EQ(rows.size(), 3);
    for (int r = 0; r < 3; ++r) {
        ASSERT_EQ(rows[r].size(), 13);
        for (int c = 0; c < 13; ++c) {
            const bool selected = c >= 2 && c <= 7;
            const QString expected = selected ? QString() : r == 0 ? QStringLiteral("restart") : QStringLiteral("continue");
            EXPECT_EQ(doc.verticalMerge(0, r, c), expected) << "row " << r << " cell " << c;
        }
    }
    // The caret stands in the row's first cell; next-cell then goes along the first line and on through the
    // places of the spanned cells in the next lines, which the writers pass without typing.
    for (int i = 0; i < 39; ++i) {
        const int r = i / 13, c = i % 13;
        if (r == 0 || (c >= 2 && c <= 7))
            doc.typeText(QString::number(i));
        if (i < 38)
            doc.nextCell();
    }
    const Rows typed = doc.tableTexts(0);
    EXPECT_EQ(typed[0], row("0|1|2|3|4|5|6|7|8|9|10|11|12"));
    EXPECT_EQ(typed[1], row("||15|16|17|18|19|20|||||"));
    EXPECT_EQ(typed[2], row("||28|29|30|31|32|33|||||"));
    EXPECT_EQ(typed.size(), 3) << "no row appended before the last cell";
    doc.save(t.out("split.docx"));
    expectWellFormed(t.out("split.docx"));
}

TEST(WordDocument, AppendixWriterKeystrokesFillTheSplitBlock)
{
    Template t(docx::table({row("层号|名称|孔号|深度|实测|杆长|修正|承载力"),
                            {"", "", "", "", "", "", "", docx::para(docx::start(3, "附表分层号") + docx::end(3))},
                            row(blanks(8))})
               + docx::para(""));
    WordDocument doc(t.path);
    const Rows rows = typeAppendixLayer(doc);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[2], row("②|粉质黏土|ZK1-1|1.20-1.50\n3.20-3.50|ZK1-3|ZK1-4|ZK1-5|ZK1-6"));
    EXPECT_EQ(rows[3], row("||ZK2-1|1.20-1.50\n3.20-3.50|ZK2-3|ZK2-4|ZK2-5|ZK2-6"));
    EXPECT_EQ(rows[4], row("||ZK3-1|1.20-1.50\n3.20-3.50|ZK3-3|ZK3-4|ZK3-5|ZK3-6"));
    EXPECT_EQ(rows[5], row("③|||||||"));
    EXPECT_EQ(doc.verticalMerge(0, 2, 0), "restart");
    EXPECT_EQ(doc.verticalMerge(0, 4, 1), "continue");
    EXPECT_EQ(doc.verticalMerge(0, 5, 0), "");
    doc.save(t.out("appendix.docx"));
    expectWellFormed(t.out("appendix.docx"));
}

TEST(WordDocument, LabWriterKeystrokesFillTheSplitBlock)
{
    Template t(docx::table({row("层|指标|w|ρ|Gs|e|Sr|wL|wP|IP|IL|a|承载力"),
                            row(blanks(12) + "|" + docx::para(docx::start(1, "土工分层号") + docx::end(1))),
                            row(blanks(13))})
               + docx::para(""));
    WordDocument doc(t.path);
    const Rows rows = typeLabLayer(doc);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[2], row("粉土③|样本数(n)|1|2|3|4|5|6|7|8|9|10|180"));
    EXPECT_EQ(rows[3], row("|范围值|11|12|13|14|15|16|17|18|19|20|"));
    EXPECT_EQ(rows[4], row("|平均值|21|22|23|24|25|26|27|28|29|30|"));
    EXPECT_EQ(doc.verticalMerge(0, 2, 12), "restart");
    EXPECT_EQ(doc.verticalMerge(0, 4, 12), "continue");
    EXPECT_EQ(doc.verticalMerge(0, 4, 0), "continue");
}

TEST(WordDocument, MergingACellColumnKeepsTheFirstTextAndSpansTheRows)
{
    // The lab statistics tables: after a layer's rows, columns 1, 2 and the last are merged down its rows.
    Template t(docx::table({row("h|h|h|h"), row("L|N|1|"), row("||2|"), row("||3|"), row(blanks(4))}) + docx::para(""));
    WordDocument doc(t.path);
    doc.goToEnd();
    doc.moveUp(4);
    doc.moveDown(2, true);
    doc.mergeSelectedCells();
    doc.moveRightChar();
    doc.moveDown(2, true);
    doc.mergeSelectedCells();
    doc.nextCell();
    doc.nextCell();
    doc.moveDown(2, true);
    doc.mergeSelectedCells();
    EXPECT_EQ(doc.verticalMerge(0, 1, 0), "restart");
    EXPECT_EQ(doc.verticalMerge(0, 3, 1), "continue");
    EXPECT_EQ(doc.verticalMerge(0, 2, 3), "continue");
    EXPECT_EQ(doc.verticalMerge(0, 2, 2), "");
    EXPECT_EQ(doc.verticalMerge(0, 4, 0), "");
    EXPECT_EQ(doc.tableTexts(0)[1], row("L|N|1|"));
    // The empty row the writer appended last is removed at the end.
    doc.goToEnd();
    doc.moveUp(1);
    doc.deleteCurrentRow();
    EXPECT_EQ(doc.tableTexts(0).size(), 4);
    doc.save(t.out("merged.docx"));
    expectWellFormed(t.out("merged.docx"));
}

TEST(WordDocument, ATableInsideCustomMarkupIsCountedLikeAnyOther)
{
    const struct {
        const char* what;
        QString body;
    } cases[] = {
        {"in the body", docx::table({{"a", "b"}})},
        {"in custom markup", "<w:customXml w:element=\"x\">" + docx::table({{"a", "b"}}) + "</w:customXml>"},
        {"in custom markup in a content control",
         "<w:sdt><w:sdtContent><w:customXml w:element=\"x\">" + docx::table({{"a", "b"}})
             + "</w:customXml></w:sdtContent></w:sdt>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Template t(docx::para(docx::run("标题")) + c.body + docx::para(""));
        WordDocument doc(t.path);
        ASSERT_EQ(doc.tableCount(), 1);
        doc.goToStart();
        doc.moveDown(1);
        doc.typeText("甲");
        EXPECT_EQ(doc.tableTexts(0), Rows({{"甲a", "b"}}));
    }
}

TEST(WordDocument, APastedTableIsAnIndependentCopy)
{
    Template t(docx::para(docx::run("标题")) + docx::table({{"h1", docx::para(docx::start(2, "表内") + docx::run("h2") + docx::end(2))},
                                                          {"", ""}})
               + docx::para(""));
    WordDocument doc(t.path);
    doc.goToEnd();
    doc.moveUp(1);
    const office::TableCopy copy = doc.copyTable();
    doc.typeText("源");
    doc.goToEnd();
    doc.typeText("\r\n");
    doc.pasteTable(copy);
    doc.goToEnd();
    doc.moveUp(1);
    doc.typeText("副本");
    doc.goToEnd();
    doc.typeText("\r\n");
    doc.pasteTable(copy);
    ASSERT_EQ(doc.tableCount(), 3);
    EXPECT_EQ(doc.tableTexts(0), Rows({{"h1", "h2"}, {"源", ""}}));
    EXPECT_EQ(doc.tableTexts(1), Rows({{"h1", "h2"}, {"副本", ""}}));
    EXPECT_EQ(doc.tableTexts(2), Rows({{"h1", "h2"}, {"", ""}}));
    EXPECT_EQ(doc.bookmarks(), QStringList({"表内"})) << "a copy carries no second bookmark of the same name";
    // The paragraph typed before each paste stays between the tables, where the next title goes.
    doc.goToEnd();
    doc.moveUp(3);
    doc.typeText("第三层");
    EXPECT_EQ(doc.paragraphTexts(), QStringList({"标题", "h1", "h2", "源", "", "", "h1", "h2", "副本", "", "第三层", "h1",
                                                 "h2", "", "", ""}));
    doc.save(t.out("paste.docx"));
    expectWellFormed(t.out("paste.docx"));
}

namespace {

// The XML of `n` as written, without the children named `without` (at any depth).
std::string xmlWithout(pugi::xml_node n, const char* without)
{
    pugi::xml_document copy;
    pugi::xml_node c = copy.append_copy(n);
    for (pugi::xpath_node x : c.select_nodes((std::string(".//") + without).c_str()))
        x.node().parent().remove_child(x.node());
    std::ostringstream out;
    c.print(out, "", pugi::format_raw);
    return out.str();
}

// The last row of the first table is shaped like the row above it: the same row properties, the same cell
// properties but merges, the same first paragraph properties but section settings, and nothing typed.
void expectLastRowShapedLikeTheOneAbove(const QString& docxPath, const std::string& what)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(partOf(docxPath, "word/document.xml").c_str())) << what;
    std::vector<pugi::xml_node> rows;
    for (pugi::xml_node tr : doc.select_nodes("//w:tbl[1]/w:tr").begin()->node().parent().children("w:tr"))
        rows.push_back(tr);
    ASSERT_GE(rows.size(), 2u) << what;
    const pugi::xml_node above = rows[rows.size() - 2], last = rows.back();
    EXPECT_EQ(xmlWithout(last.child("w:trPr"), "w:none"), xmlWithout(above.child("w:trPr"), "w:none")) << what;
    std::vector<pugi::xml_node> cellsAbove, cells;
    for (pugi::xml_node tc : above.children("w:tc"))
        cellsAbove.push_back(tc);
    for (pugi::xml_node tc : last.children("w:tc"))
        cells.push_back(tc);
    ASSERT_EQ(cells.size(), cellsAbove.size()) << what;
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(xmlWithout(cells[i].child("w:tcPr"), "w:vMerge"), xmlWithout(cellsAbove[i].child("w:tcPr"), "w:vMerge"))
            << what << ", cell " << i;
        EXPECT_EQ(xmlWithout(cells[i].child("w:p").child("w:pPr"), "w:sectPr"),
                  xmlWithout(cellsAbove[i].child("w:p").child("w:pPr"), "w:sectPr"))
            << what << ", cell " << i;
        EXPECT_EQ(std::distance(cells[i].children().begin(), cells[i].children().end()), 2) << what << ", cell " << i;
        EXPECT_FALSE(cells[i].child("w:p").child("w:r")) << what << ", cell " << i;
    }
}

} // namespace

// A table typed row after row grows by copies of the row made last; whatever else is done to the table in between,
// the next row appended is still shaped like the row above it at that moment.
TEST(WordDocument, ARowAppendedAfterAnyOperationIsShapedLikeTheRowAboveIt)
{
    const QString cell = QStringLiteral(
        "<w:tc><w:tcPr><w:tcW w:w=\"1200\" w:type=\"dxa\"/><w:vAlign w:val=\"center\"/></w:tcPr>"
        "<w:p><w:pPr><w:jc w:val=\"center\"/><w:rPr><w:sz w:val=\"18\"/></w:rPr></w:pPr></w:p></w:tc>");
    const QString body = QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr>"
                                        "<w:tblGrid><w:gridCol w:w=\"1200\"/><w:gridCol w:w=\"1200\"/></w:tblGrid>"
                                        "<w:tr><w:trPr><w:trHeight w:val=\"397\"/></w:trPr>%1%1</w:tr></w:tbl>")
                             .arg(cell)
                         + docx::para("");
    struct Case {
        const char* what;
        std::function<void(WordDocument&)> between;
    };
    const std::vector<Case> cases = {
        {"nothing", [](WordDocument&) {}},
        {"lines typed", [](WordDocument& d) { d.typeText("一\r\n二\n三"); }},
        {"rows kept together", [](WordDocument& d) { d.keepRowBlocksTogether(); }},
        {"cells split", [](WordDocument& d) { d.extendRightCells(1); d.splitSelectedCells(2); }},
        {"cells merged",
         [](WordDocument& d) {
             d.moveUp(1, false);
             d.moveDown(1, true);
             d.mergeSelectedCells();
         }},
        {"last row deleted", [](WordDocument& d) { d.deleteCurrentRow(); }},
        {"bookmark added", [](WordDocument& d) { d.addBookmark("标记"); }},
        {"cell retyped",
         [](WordDocument& d) {
             d.typeText("甲");
             d.goToEnd();
             d.moveUp(1);
             d.typeText("乙");
         }},
    };
    for (const Case& c : cases) {
        Template t(body);
        WordDocument doc(t.path);
        doc.goToEnd();
        doc.moveUp(1); // the first cell of the table's only row
        // Rows made by the table's own writing: the second and third rows are made alike.
        for (int i = 0; i < 5; ++i) {
            doc.nextCell();
            doc.typeText(QString::number(i));
        }
        doc.goToEnd();
        doc.moveUp(1); // the first cell of the last row
        c.between(doc);
        doc.goToEnd();
        doc.moveUp(1);
        doc.nextCell();
        doc.nextCell(); // out of the last cell: a row is appended
        const QString saved = t.out("rows.docx");
        doc.save(saved);
        expectWellFormed(saved);
        expectLastRowShapedLikeTheOneAbove(saved, c.what);
    }
}

// Typing a table's cells in one call leaves the document the keystrokes leave, byte for byte: rows typed alike are
// made in one step each, and rows that differ (another count of lines in a cell, an empty line, a tab, a character
// XML cannot hold, a cell left as it is) are typed as they come; so is a call that starts inside a row, one that
// follows a merge, and the caret is left where the keystrokes leave it.
TEST(WordDocument, TypingCellsInOneCallLeavesTheDocumentTheKeystrokesLeave)
{
    const QString cell = QStringLiteral(
        "<w:tc><w:tcPr><w:tcW w:w=\"1200\" w:type=\"dxa\"/><w:vAlign w:val=\"center\"/></w:tcPr>"
        "<w:p><w:pPr><w:jc w:val=\"center\"/><w:rPr><w:sz w:val=\"18\"/><w:rPrChange w:id=\"9\" w:author=\"甲\"/>"
        "</w:rPr></w:pPr></w:p></w:tc>");
    const QString body = QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr>"
                                        "<w:tblGrid><w:gridCol w:w=\"1200\"/><w:gridCol w:w=\"1200\"/>"
                                        "<w:gridCol w:w=\"1200\"/></w:tblGrid>"
                                        "<w:tr><w:trPr><w:trHeight w:val=\"397\"/></w:trPr>%1%1%1</w:tr></w:tbl>")
                             .arg(cell)
                         + docx::para("");
    const QString many = QStringList(40, QStringLiteral("ZK1|1.0\r\n2.0|甲")).join(u'|');
    const struct Case {
        const char* what;
        QString cells; // "|" between cells
        bool mergeBetween; // the first column of the rows typed so far merged before a second call
    } cases[] = {
        {"one line each, alike", QStringLiteral("a|b|c|d|e|f|g|h|i|j|k|l"), false},
        {"from inside a row", QStringLiteral("a|b|c|d|e|f|g|h"), false},
        {"lines in step, alike", many, false},
        {"cells left as they are", QStringLiteral("|x|y||x|y||x|y|||y|z||"), false},
        {"empty lines and line ends of every kind",
         QStringLiteral("a\r\n\r\nb|c\rd\ne|f\r\n|a\r\n\r\nb|c\rd\ne|f\r\n|a\r\n\r\nb|c\rd\ne|f\r\n"), false},
        {"tabs", QStringLiteral("a\tb|c|d|a\tb|c|d|a\tb|c|d"), false},
        {"characters XML cannot hold", QStringLiteral("\u0001|a\u0002b|c|\u0001|a\u0002b|c|\u0001|a\u0002b|c"), false},
        {"shapes taking turns", QStringLiteral("1|2|3|1\n2|3|4|5|6|7|1\n2|3|4|5|6|7|1\n2|3|4"), false},
        {"after a merge", QStringLiteral("a|b|c|d|e|f|g|h|i"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList texts = c.cells.split(u'|');
        const bool inside = std::string(c.what) == "from inside a row";
        const auto begin = [&](WordDocument& doc) {
            doc.goToEnd();
            doc.moveUp(1); // the first cell of the table's only row
            doc.typeText("首");
            if (inside)
                doc.nextCell();
        };
        const auto merge = [](WordDocument& doc) {
            doc.addBookmark("末");
            doc.selectColumnCells(0, 0, 0, doc.tableTexts(0).size() - 1);
            doc.mergeSelectedCells();
            doc.goToBookmark("末");
            doc.deleteBookmark("末");
        };
        const auto finish = [](WordDocument& doc, const QString& out) {
            // Where the caret was left: the next cell is the one after the last typed.
            doc.nextCell();
            doc.typeText("尾");
            doc.save(out);
        };
        Template t(body);

        WordDocument keys(t.path);
        begin(keys);
        for (int round = 0; round < (c.mergeBetween ? 2 : 1); ++round) {
            if (round > 0)
                merge(keys);
            for (const QString& text : texts) {
                keys.nextCell();
                if (!text.isEmpty())
                    keys.typeText(text);
            }
        }
        finish(keys, t.out("keys.docx"));

        WordDocument once(t.path);
        begin(once);
        for (int round = 0; round < (c.mergeBetween ? 2 : 1); ++round) {
            if (round > 0)
                merge(once);
            once.typeCells(texts);
        }
        finish(once, t.out("once.docx"));

        const std::string typedOnce = partOf(t.out("once.docx"), "word/document.xml");
        const std::string typedByKeys = partOf(t.out("keys.docx"), "word/document.xml");
        const auto differ = std::mismatch(typedOnce.begin(), typedOnce.end(), typedByKeys.begin(), typedByKeys.end());
        EXPECT_TRUE(differ.first == typedOnce.end() && differ.second == typedByKeys.end())
            << "from byte " << (differ.first - typedOnce.begin()) << ": "
            << std::string(differ.first, typedOnce.end()).substr(0, 300) << "\ninstead of: "
            << std::string(differ.second, typedByKeys.end()).substr(0, 300);
        expectWellFormed(t.out("once.docx"));
    }
}

} // namespace tableaddresstest
