#include "platform/office/worddocument.h"

#include "platform/office/docxpackage.h"
#include "tests/office/docxbuilder.h"
#include "testsupport/officecheck.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QRegularExpression>
#include <set>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <pugixml.hpp>

using office::DocumentError;
using office::WordDocument;
using Rows = QList<QStringList>;

namespace {

QString blanks(int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QString();
    return l.join(QLatin1Char('|'));
}

QStringList row(const QString& joined)
{
    return joined.split(QLatin1Char('|'));
}

// A template written into a temporary folder.
struct Template {
    QTemporaryDir dir;
    QString path;
    explicit Template(const QString& body, const QString& name = QStringLiteral("t.docx"))
    {
        path = dir.filePath(name);
        docx::write(path, body);
    }
    QString out(const QString& name) const { return dir.filePath(name); }
};

// The XML of a part of a saved document.
std::string partOf(const QString& docxPath, const std::string& name)
{
    std::vector<office::PackagePart> parts;
    QString error;
    EXPECT_TRUE(office::readPackage(docxPath, &parts, &error)) << error.toStdString();
    for (const auto& p : parts)
        if (p.name == name)
            return p.data;
    return std::string();
}

// Documents the schema-sensitive checks look at: bookmark ids unique and paired, every w:tcPr child in schema
// order, every cell ending with a paragraph.
void expectWellFormed(const QString& docxPath)
{
    const std::string xml = partOf(docxPath, "word/document.xml");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str())) << "document.xml does not parse";
    std::set<std::string> starts, ends;
    for (auto x : doc.select_nodes("//w:bookmarkStart"))
        EXPECT_TRUE(starts.insert(x.node().attribute("w:id").value()).second) << "bookmark id used twice";
    for (auto x : doc.select_nodes("//w:bookmarkEnd"))
        EXPECT_TRUE(ends.insert(x.node().attribute("w:id").value()).second) << "bookmark end used twice";
    EXPECT_EQ(starts, ends) << "a bookmark lost one of its marks";
    const std::vector<std::string> order = {"w:cnfStyle", "w:tcW",  "w:gridSpan", "w:hMerge", "w:vMerge",
                                            "w:tcBorders", "w:shd", "w:noWrap",   "w:tcMar",  "w:textDirection",
                                            "w:tcFitText", "w:vAlign", "w:hideMark"};
    for (auto x : doc.select_nodes("//w:tcPr")) {
        int last = -1;
        for (pugi::xml_node c : x.node().children()) {
            const int at = static_cast<int>(std::find(order.begin(), order.end(), c.name()) - order.begin());
            EXPECT_GT(at, last) << "w:tcPr child out of order: " << c.name();
            last = at;
        }
        EXPECT_EQ(std::string(x.node().parent().first_child().name()), "w:tcPr");
    }
    for (auto x : doc.select_nodes("//w:tc"))
        EXPECT_EQ(std::string(x.node().last_child().name()), "w:p") << "a cell must end with a paragraph";
    EXPECT_EQ(std::string(doc.child("w:document").child("w:body").last_child().name()), "w:sectPr");
    for (auto x : doc.select_nodes("//w:tbl")) {
        int columns = 0;
        for (pugi::xml_node col : x.node().child("w:tblGrid").children("w:gridCol")) {
            (void)col;
            ++columns;
        }
        for (pugi::xml_node tr : x.node().children("w:tr")) {
            int spanned = 0;
            for (pugi::xml_node tc : tr.children("w:tc"))
                spanned += tc.child("w:tcPr").child("w:gridSpan").attribute("w:val").as_int(1);
            EXPECT_EQ(spanned, columns) << "a row does not fill the table's grid";
        }
    }
}

const QString kLabelBody = docx::para(docx::run(QStringLiteral("统计结果见")) + docx::start(7, QStringLiteral("标贯表号"))
                                      + docx::run(QStringLiteral("表4")) + docx::end(7)
                                      + docx::run(QStringLiteral("。")));

} // namespace

// --- opening and bookmarks ---------------------------------------------------------------------------------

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

TEST(WordDocument, FailuresAreErrorsThatNameWhatIsMissing)
{
    QTemporaryDir dir;
    const QString notZip = dir.filePath("plain.docx");
    QFile f(notZip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no package");
    f.close();
    const QString noBody = dir.filePath("nobody.docx");
    QString error;
    ASSERT_TRUE(office::writePackage(noBody, {{"word/styles.xml", "<w:styles/>"}}, &error));

    struct Case {
        QString path;
        QString inMessage;
    } cases[] = {
        {dir.filePath("missing.docx"), "missing.docx"},
        {notZip, "plain.docx"},
        {noBody, "nobody.docx"},
    };
    for (const Case& c : cases) {
        try {
            WordDocument doc(c.path);
            ADD_FAILURE() << "opened " << c.path.toStdString();
        } catch (const DocumentError& e) {
            EXPECT_TRUE(e.message().contains(c.inMessage)) << e.message().toStdString();
        }
    }

    Template t(kLabelBody + docx::para(docx::run("正文")));
    WordDocument doc(t.path);
    try {
        doc.goToBookmark("不存在的书签");
        ADD_FAILURE() << "went to a missing bookmark";
    } catch (const DocumentError& e) {
        EXPECT_TRUE(e.message().contains("不存在的书签"));
    }
    // A cell move outside a table fails and changes nothing.
    EXPECT_THROW(doc.nextCell(), DocumentError);
    EXPECT_THROW(doc.deleteBookmark("不存在的书签"), DocumentError);
    EXPECT_THROW(doc.copyTable(), DocumentError);
    EXPECT_EQ(doc.paragraphTexts(), QStringList({"统计结果见表4。", "正文"}));
    EXPECT_THROW(doc.save(dir.filePath("no/such/folder/x.docx")), DocumentError);
}

TEST(WordDocument, TypingOverABookmarkReplacesItsTextAndKeepsIt)
{
    struct Case {
        const char* what;
        QString body;
        QString typed;
        QStringList paragraphs;
    } cases[] = {
        {"number bookmark", kLabelBody, "表3", {"统计结果见表3。"}},
        {"empty bookmark", docx::para(docx::run("前") + docx::start(1, "标贯表号") + docx::end(1) + docx::run("后")), "表3",
         {"前表3后"}},
        {"several paragraphs typed", kLabelBody, "表3\r\n续", {"统计结果见表3", "续。"}},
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

TEST(WordDocument, TypedTextIsCharacterDataAndLineBreaksEndParagraphs)
{
    struct Case {
        const char* what;
        QString typed;
        QString cell; // the cell's paragraphs joined with "\n"
    } cases[] = {
        {"CR LF in a cell", "a\r\nb", "a\nb"},
        {"lone CR and LF", "a\rb\nc", "a\nb\nc"},
        {"empty line", "a\r\n\r\nb", "a\n\nb"},
        {"markup stays text", "<w:p>&amp;</w:p>", "<w:p>&amp;</w:p>"},
        {"control characters dropped", QString("x") + QChar(0x01) + QChar(0x0B) + QChar(0xFFFE) + "y", "xy"},
        {"lone surrogate dropped", QString("x") + QChar(0xD800) + "y", "xy"},
        {"characters beyond the BMP kept", QString::fromUtf8("𠀋"), QString::fromUtf8("𠀋")},
        {"tab", "a\tb", "a\tb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Template t(docx::para(docx::start(1, "格") + docx::end(1))
                   + docx::table({{"左", docx::para(docx::start(2, "格内") + docx::end(2)), "右"}}));
        WordDocument doc(t.path);
        doc.goToBookmark("格内");
        doc.typeText(c.typed);
        EXPECT_EQ(doc.tableTexts(0), Rows({{"左", c.cell, "右"}}));
        EXPECT_EQ(doc.caretCellText(), c.cell);
        doc.save(t.out("x.docx"));
        expectWellFormed(t.out("x.docx"));
        EXPECT_EQ(WordDocument(t.out("x.docx")).tableTexts(0), Rows({{"左", c.cell, "右"}}));
    }
}

TEST(WordDocument, TypeParagraphSplitsTheParagraphAndKeepsItsFormat)
{
    Template t(docx::para(docx::run("标题文字"), "Heading2") + docx::table({{"", "x"}}));
    WordDocument doc(t.path);
    doc.goToStart();
    doc.moveRightChar();
    doc.moveRightChar();
    doc.typeParagraph();
    doc.typeText("新");
    EXPECT_EQ(doc.paragraphTexts().mid(0, 2), QStringList({"标题", "新文字"}));
    // A range cell: min "-" paragraph max; an empty range cell is one paragraph mark.
    doc.goToStart();
    doc.moveDown(2);
    doc.typeText("1.5-");
    doc.typeParagraph();
    doc.typeText("2.5");
    doc.nextCell();
    doc.typeParagraph();
    EXPECT_EQ(doc.tableTexts(0), Rows({{"1.5-\n2.5", "\n"}}));
}

// --- moving from cell to cell ------------------------------------------------------------------------------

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

TEST(WordDocument, MovesByLinesCharactersAndToTheDocumentEnds)
{
    // The layer-characteristics template: a title line four lines above the end, the empty row one line above.
    Template t(docx::para(docx::run("标题")) + docx::table({{"h1", "h2"}, {"h3", "h4"}, {"", ""}}) + docx::para(""));
    struct Case {
        const char* what;
        std::function<void(WordDocument&)> keys;
        QString typed;
        QStringList paragraphs;
    } cases[] = {
        {"end, up 1: first cell of the last row", [](WordDocument& d) { d.goToEnd(); d.moveUp(1); }, "x",
         {"标题", "h1", "h2", "h3", "h4", "x", "", ""}},
        {"end, up 4: the title line", [](WordDocument& d) { d.goToEnd(); d.moveUp(4); }, "x",
         {"x标题", "h1", "h2", "h3", "h4", "", "", ""}},
        {"start, down 2", [](WordDocument& d) { d.goToStart(); d.moveDown(2); }, "x",
         {"标题", "h1", "h2", "xh3", "h4", "", "", ""}},
        {"start, down past the table", [](WordDocument& d) { d.goToStart(); d.moveDown(9); }, "x",
         {"标题", "h1", "h2", "h3", "h4", "", "", "x"}},
        {"up from the start stays", [](WordDocument& d) { d.goToStart(); d.moveUp(3); }, "x",
         {"x标题", "h1", "h2", "h3", "h4", "", "", ""}},
        {"right from a cell's end into the next cell",
         [](WordDocument& d) { d.goToEnd(); d.moveUp(1); d.typeText("ab"); d.moveRightChar(); }, "x",
         {"标题", "h1", "h2", "h3", "h4", "ab", "x", ""}},
        {"right by one character", [](WordDocument& d) { d.goToStart(); d.moveRightChar(); }, "x",
         {"标x题", "h1", "h2", "h3", "h4", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WordDocument doc(t.path);
        c.keys(doc);
        doc.typeText(c.typed);
        EXPECT_EQ(doc.paragraphTexts(), c.paragraphs);
    }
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

// --- deleting ----------------------------------------------------------------------------------------------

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
        {"text inside one paragraph", QString(kLabelBody).replace("标贯表号", "段"), {"统计结果见。"}, 0},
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
    const struct Step {
        const char* what;
        std::function<void(WordDocument&)> act;
    } steps[] = {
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
    };
    int k = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(doc);
        const QString saved = t.out(QStringLiteral("step%1.docx").arg(++k));
        doc.save(saved);
        const WordDocument fresh(saved);
        EXPECT_EQ(doc.bookmarks(), fresh.bookmarks());
        for (const QString& name : names) {
            ASSERT_EQ(doc.hasBookmark(name), fresh.hasBookmark(name)) << name.toStdString();
            if (fresh.hasBookmark(name)) {
                EXPECT_EQ(doc.bookmarkText(name), fresh.bookmarkText(name)) << name.toStdString();
            }
        }
    }
    EXPECT_EQ(doc.bookmarks(), QStringList({"外", "尾", "空"}));
    EXPECT_EQ(doc.bookmarkText("外"), "新\n行");
    EXPECT_EQ(doc.bookmarkText("尾"), "x\ny");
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

// --- splitting and merging ---------------------------------------------------------------------------------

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

// The keystrokes of the appendix writer for a layer tested in three boreholes: split cells 3 to 8 into three
// rows, type label and names at the caret the split leaves, then three rows of six fields, two next-cell steps
// passing the spanned label and names cells between them.
Rows typeAppendixLayer(WordDocument& doc)
{
    doc.goToBookmark("附表分层号");
    doc.nextCell();
    doc.nextCell();
    doc.nextCell();
    doc.extendRightCells(6);
    doc.splitSelectedCells(3);
    doc.typeText("②");
    doc.nextCell();
    doc.typeText("粉质黏土");
    for (int b = 1; b <= 3; ++b) {
        if (b > 1) {
            doc.nextCell();
            doc.nextCell();
        }
        for (int d = 1; d <= 6; ++d) {
            doc.nextCell();
            doc.typeText(d == 2 ? QStringLiteral("1.20-1.50\r\n3.20-3.50") : QStringLiteral("ZK%1-%2").arg(b).arg(d));
        }
    }
    doc.nextCell(); // the next layer's row
    doc.typeText("③");
    return doc.tableTexts(0);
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

// The lab statistics writer: layer cell, then label and ten values split into three lines, the capacity cell
// spanning them; three next-cell steps from the last value reach the next line's label.
Rows typeLabLayer(WordDocument& doc)
{
    doc.goToBookmark("土工分层号");
    doc.nextCell();
    doc.nextCell();
    doc.extendRightCells(11);
    doc.splitSelectedCells(3);
    doc.typeText("粉土③");
    const QStringList labels = {"样本数(n)", "范围值", "平均值"};
    for (int line = 0; line < 3; ++line) {
        if (line == 0)
            doc.nextCell();
        else
            for (int k = 0; k < 3; ++k)
                doc.nextCell();
        doc.typeText(labels[line]);
        for (int v = 1; v <= 10; ++v) {
            doc.nextCell();
            doc.typeText(QString::number(line * 10 + v));
        }
    }
    doc.nextCell();
    doc.typeText("180");
    return doc.tableTexts(0);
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

// --- temporary bookmarks, copies, table of contents ----------------------------------------------------------

TEST(WordDocument, ATemporaryBookmarkMarksAPlaceAndLeavesNothingBehind)
{
    Template t(kLabelBody + docx::table({row(blanks(8)), row(blanks(8))}) + docx::para(""));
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

TEST(WordDocument, TableOfContentsListsLevelOneAndTwoHeadings)
{
    Template t(docx::para(docx::start(1, "目录") + docx::end(1)) + docx::para(docx::run("一、工程概况"), "Heading1")
               + docx::para(docx::run("1 工程概况"), "Heading2") + docx::para(docx::run("细目"), "Heading3")
               + docx::para(docx::run("正文")) + docx::para(docx::run("二、结论"), "Heading1"));
    WordDocument doc(t.path);
    doc.goToBookmark("目录");
    doc.insertTableOfContents();
    const QStringList paragraphs = doc.paragraphTexts();
    ASSERT_GE(paragraphs.size(), 3);
    EXPECT_EQ(paragraphs.mid(0, 3), QStringList({"一、工程概况\t", "1 工程概况\t", "二、结论\t"}));
    const QString saved = t.out("toc.docx");
    doc.save(saved);
    expectWellFormed(saved);
    const std::string body = partOf(saved, "word/document.xml");
    EXPECT_NE(body.find("TOC \\o \"1-2\""), std::string::npos);
    EXPECT_NE(body.find("w:leader=\"dot\""), std::string::npos);
    EXPECT_NE(body.find("w:val=\"right\""), std::string::npos);
    const std::string settings = partOf(saved, "word/settings.xml");
    const size_t update = settings.find("<w:updateFields w:val=\"true\"/>");
    ASSERT_NE(update, std::string::npos);
    EXPECT_LT(update, settings.find("<w:compat>")) << "w:settings children keep their schema order";
}

// --- the shipped report template ---------------------------------------------------------------------------

namespace {

const QString kSection = QStringLiteral("四、场地工程地质条件评价（一）场地岩土体工程地质性能评价");
const QString kWater = QStringLiteral("四、场地工程地质条件评价（三）场地水文地质条件及评价");

QString reportTemplate()
{
    return QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/勘察报告A4《岩土工程勘察规范》.docx");
}

// The paragraph style of the first paragraph holding `text` in a saved document.
std::string styleOfParagraphWith(const QString& docxPath, const QString& text)
{
    pugi::xml_document doc;
    const std::string xml = partOf(docxPath, "word/document.xml");
    doc.load_string(xml.c_str());
    for (pugi::xpath_node x : doc.select_nodes("//w:p")) {
        std::string all;
        for (pugi::xpath_node t : x.node().select_nodes(".//w:t"))
            all += t.node().child_value();
        if (QString::fromStdString(all).contains(text))
            return x.node().child("w:pPr").child("w:pStyle").attribute("w:val").value();
    }
    return "(none)";
}

// A report typed the way the report writers type it, into the shipped A4 template: text at the paragraph
// bookmarks, a number over "表4", rows into the statistics, appendix and corrosivity tables, the lab section
// deleted, a table of contents. Returns the lines LibreOffice must show, in order.
QStringList typeReport(const QString& outPath)
{
    WordDocument doc(reportTemplate());
    doc.goToBookmark("封面工程名称");
    doc.typeText("青石岭物流园一期");
    doc.goToBookmark("一、工程概况、1工程概况");
    doc.typeText("拟建场地位于青石岭。\r\n场地平坦。");
    doc.goToBookmark(kSection + "1土工");
    doc.deleteSelection();
    doc.goToBookmark(kSection + "2标贯表号");
    doc.typeText("表3");
    doc.goToBookmark(kSection + "2标贯分层号");
    const QStringList spt = {"粉土②", "6", "8-12", "10.2", "1.5", "0.15", "0.90", "9.2", "140"};
    for (const QString& cell : spt) {
        doc.nextCell();
        doc.typeText(cell);
    }
    doc.goToBookmark(kWater + "3、SO4等含量");
    for (const char* value : {"120", "130", "140", "150", "160"}) {
        if (QString(value) != "120")
            doc.nextCell();
        doc.typeText(value);
    }
    doc.goToBookmark("附表2各土层标贯测试成果汇总表分层号");
    doc.nextCell();
    doc.nextCell();
    doc.nextCell();
    doc.extendRightCells(6);
    doc.splitSelectedCells(2);
    doc.typeText("②");
    doc.nextCell();
    doc.typeText("粉土");
    for (int b = 1; b <= 2; ++b) {
        if (b > 1) {
            doc.nextCell();
            doc.nextCell();
        }
        for (int d = 1; d <= 6; ++d) {
            doc.nextCell();
            doc.typeText(QStringLiteral("Z%1.%2").arg(b).arg(d));
        }
    }
    doc.goToBookmark("目录");
    doc.insertTableOfContents();
    doc.goToStart();
    doc.save(outPath);
    return {"青石岭物流园一期", "一、工程概况", "拟建场地位于青石岭。", "场地平坦。", "表3", "粉土②", "8-12", "140",
            "120", "160", "②", "粉土", "Z1.1", "Z1.6", "Z2.1", "Z2.6"};
}

} // namespace

TEST(WordDocument, TheShippedReportTemplateTakesTheReportWritersKeystrokes)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("report.docx");
    typeReport(out);
    expectWellFormed(out);
    WordDocument doc(out);
    EXPECT_FALSE(doc.hasBookmark(kSection + "1土工"));
    EXPECT_TRUE(doc.hasBookmark(kSection + "2标贯"));
    EXPECT_EQ(doc.bookmarkText(kSection + "2标贯表号"), "表3");
    // The caption after the deleted section keeps its own paragraph format.
    EXPECT_EQ(styleOfParagraphWith(out, "标准贯入试验成果统计表"), "TableCaption");
    EXPECT_EQ(styleOfParagraphWith(reportTemplate(), "标准贯入试验成果统计表"), "TableCaption");
    const std::string settings = partOf(out, "word/settings.xml");
    EXPECT_NE(settings.find("w:updateFields"), std::string::npos);
}

// --- the real reader ---------------------------------------------------------------------------------------

TEST(WordDocument, TypedDocumentsReadBackInLibreOffice)
{
    // One LibreOffice start for every document: the typed scenarios above, saved, read as text and as PDF.
    QTemporaryDir dir;
    QStringList files;
    QList<QStringList> expected; // lines that must appear, in this order

    {
        Template t(kLabelBody + docx::para(docx::run("尾")));
        WordDocument doc(t.path);
        doc.goToBookmark("标贯表号");
        doc.typeText("表3");
        files << dir.filePath("label.docx");
        doc.save(files.back());
        expected << QStringList({"统计结果见表3。", "尾"});
    }
    {
        Template t(docx::table({row("层号|名称|孔号|深度|实测|杆长|修正|承载力"),
                                {"", "", "", "", "", "", "", docx::para(docx::start(3, "附表分层号") + docx::end(3))},
                                row(blanks(8))})
                   + docx::para(""));
        WordDocument doc(t.path);
        typeAppendixLayer(doc);
        files << dir.filePath("appendix.docx");
        doc.save(files.back());
        expected << QStringList({"承载力", "②", "粉质黏土", "ZK1-1", "1.20-1.50", "3.20-3.50", "ZK1-6", "ZK2-1", "ZK3-6", "③"});
    }
    {
        Template t(docx::table({row("层|指标|w|ρ|Gs|e|Sr|wL|wP|IP|IL|a|承载力"),
                                row(blanks(12) + "|" + docx::para(docx::start(1, "土工分层号") + docx::end(1))),
                                row(blanks(13))})
                   + docx::para(""));
        WordDocument doc(t.path);
        typeLabLayer(doc);
        files << dir.filePath("lab.docx");
        doc.save(files.back());
        expected << QStringList({"粉土③", "样本数(n)", "10", "180", "范围值", "20", "平均值", "30"});
    }
    {
        Template t(docx::para(docx::start(1, "目录") + docx::end(1)) + docx::para(docx::run("一、工程概况"), "Heading1")
                   + docx::para(docx::run("1 工程概况"), "Heading2") + docx::para(docx::run("正文")));
        WordDocument doc(t.path);
        doc.goToBookmark("目录");
        doc.insertTableOfContents();
        files << dir.filePath("toc.docx");
        doc.save(files.back());
        expected << QStringList({"一、工程概况", "1 工程概况", "一、工程概况", "1 工程概况", "正文"});
    }
    {
        Template t(docx::para(docx::run("标题")) + docx::table({{"h1", "h2"}, {"", ""}}) + docx::para(""));
        WordDocument doc(t.path);
        doc.goToEnd();
        doc.moveUp(1);
        const office::TableCopy copy = doc.copyTable();
        doc.typeText("a\r\nb");
        doc.nextCell();
        doc.typeText("<&>");
        doc.goToEnd();
        doc.typeText("\r\n");
        doc.pasteTable(copy);
        doc.goToEnd();
        doc.moveUp(1);
        doc.typeText("副本");
        files << dir.filePath("paste.docx");
        doc.save(files.back());
        expected << QStringList({"标题", "h1", "a", "b", "<&>", "h1", "副本"});
    }

    files << dir.filePath("report.docx");
    expected << typeReport(files.back());

    const QStringList texts = officeTexts(files);
    ASSERT_EQ(texts.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        QStringList lines;
        for (const QString& l : texts[i].split(QRegularExpression("[\r\n]+")))
            if (!l.trimmed().isEmpty())
                lines << l.trimmed();
        int at = 0;
        for (const QString& want : expected[i]) {
            while (at < lines.size() && !lines[at].contains(want))
                ++at;
            EXPECT_LT(at, lines.size()) << "missing or out of order: " << want.toStdString() << "\nin:\n"
                                        << lines.join("\n").toStdString();
            ++at;
        }
    }
    EXPECT_TRUE(officeMakesPdfs(files));
}
