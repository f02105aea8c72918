// The passes over a written package: the table of contents takes the page numbers of the laid-out document, and the
// rows of a layer block keep together across page breaks.
#include "platform/office/contentspages.h"
#include "platform/office/documentimpl.h"
#include "platform/office/docxpackage.h"
#include "platform/office/helperthreads.h"
#include "platform/office/linebreaks.h"
#include "platform/office/rowblocks.h"
#include "platform/office/worddocument.h"
#include "platform/office/xmlnodes.h"
#include "tests/office/docxbuilder.h"
#include "testsupport/officecheck.h"
#include "testsupport/pdfcheck.h"

#include <QRegularExpression>
#include <functional>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>
#include <pugixml.hpp>

namespace documentfinishtest {

using namespace office;

namespace {

std::string documentPart(const std::vector<PackagePart>& parts)
{
    for (const PackagePart& part : parts)
        if (part.name == "word/document.xml") {
            if (part.pieces.empty())
                return part.data;
            std::string joined; // a part left in pieces holds its content in them
            for (const std::string& piece : part.pieces)
                joined += piece;
            return joined;
        }
    return {};
}

// `body` in a document whose row blocks are kept together, saved as `out`: the main part as it was saved.
// The document part of `document` with its rows kept together, saved at `out`.
std::string keptAndSavedPart(WordDocument& document, const QString& out)
{
    document.keepRowBlocksTogether();
    document.save(out);
    std::vector<PackagePart> parts;
    QString error;
    EXPECT_TRUE(readPackage(out, &parts, &error)) << error.toStdString();
    return documentPart(parts);
}

std::string savedKeptTogether(const QString& body, const QString& out)
{
    const QString in = out + QStringLiteral(".in.docx");
    docx::write(in, body);
    WordDocument document(in);
    return keptAndSavedPart(document, out);
}

// For each body row of the table: whether it may not break, and whether all its paragraphs keep with the next.
std::vector<std::pair<bool, bool>> rowKeeping(const std::string& xml, bool* headerTouched = nullptr)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size()));
    std::vector<std::pair<bool, bool>> rows;
    for (const pugi::xpath_node& tr : doc.select_nodes("//w:tr")) {
        const pugi::xml_node row = tr.node();
        if (row.child("w:trPr").child("w:tblHeader")) {
            if (headerTouched)
                *headerTouched = row.child("w:trPr").child("w:cantSplit") || row.select_node(".//w:keepNext");
            continue;
        }
        bool keep = true;
        for (const pugi::xpath_node& p : row.select_nodes(".//w:p"))
            keep = keep && p.node().child("w:pPr").child("w:keepNext");
        rows.emplace_back(bool(row.child("w:trPr").child("w:cantSplit")), keep);
    }
    return rows;
}

QString cell(const QString& text, const char* merge = nullptr)
{
    const QString tcpr = merge ? QStringLiteral("<w:tcPr><w:vMerge%1/></w:tcPr>")
                                     .arg(*merge ? QStringLiteral(" w:val=\"%1\"").arg(QLatin1String(merge)) : QString())
                               : QString();
    return QStringLiteral("<w:tc>%1<w:p><w:pPr><w:pStyle w:val=\"T\"/></w:pPr><w:r><w:t>%2</w:t></w:r></w:p></w:tc>")
        .arg(tcpr, text);
}

} // namespace

TEST(RowBlocks, EveryRowButTheLastOfAMergedBlockKeepsWithTheNext)
{
    const QString header = QStringLiteral("<w:tr><w:trPr><w:tblHeader/></w:trPr>") + cell("层号") + cell("项目") + "</w:tr>";
    auto row = [](const QString& a, const char* merge, const QString& b) {
        return QStringLiteral("<w:tr>") + cell(a, merge) + cell(b) + "</w:tr>";
    };
    // Two layer blocks of three rows and two single rows; the table's last row keeps its row before it.
    const QString table = "<w:tbl>" + header + row("①", "restart", "个数") + row("", "", "平均") + row("", "continue", "标准值")
                          + row("②", "restart", "个数") + row("", "", "平均") + row("", "", "标准值") + row("③", nullptr, "个数")
                          + row("④", nullptr, "个数") + row("⑤", nullptr, "个数") + "</w:tbl>";
    const std::string xml = ("<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                             "<w:body>" + table + "<w:p/></w:body></w:document>").toStdString();
    bool headerTouched = true;
    const auto rows = rowKeeping(keepRowBlocksTogether(xml), &headerTouched);
    const std::vector<std::pair<bool, bool>> expected = {{true, true},  {true, true},  {true, false},
                                                         {true, true},  {true, true},  {true, false},
                                                         {true, false}, {true, true},  {true, false}};
    EXPECT_EQ(rows, expected);
    EXPECT_FALSE(headerTouched);
    // The keeping goes after the paragraph's style, where the schema puts it, and a second pass adds nothing.
    const std::string once = keepRowBlocksTogether(xml);
    EXPECT_NE(once.find("<w:pStyle w:val=\"T\"/><w:keepNext/>"), std::string::npos);
    EXPECT_EQ(keepRowBlocksTogether(once), once);
    // A part without a table comes back as it was.
    const std::string plain = "<w:document><w:body><w:p/></w:body></w:document>";
    EXPECT_EQ(keepRowBlocksTogether(plain), plain);
}

// A table's head (its caption and header rows) keeps with its first three body rows, as its continuations' heads do:
// rows of one-row blocks, the first two kept with the next. A table without header rows has no head to keep.
TEST(RowBlocks, AHeadKeepsWithThreeRows)
{
    const QString header = QStringLiteral("<w:tr><w:trPr><w:tblHeader/></w:trPr>") + cell("孔号") + cell("高程") + "</w:tr>";
    QString rows;
    for (int k = 1; k <= 6; ++k)
        rows += QStringLiteral("<w:tr>") + cell(QStringLiteral("ZK%1").arg(k)) + cell("1.00") + "</w:tr>";
    const auto kept = [](const QString& table) {
        const std::string xml = ("<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                                 "<w:p><w:r><w:t>表2  勘探点测量成果表</w:t></w:r></w:p>" + table
                                 + "<w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>")
                                    .toStdString();
        std::vector<bool> keeps;
        for (const auto& [cantSplit, keep] : rowKeeping(keepRowBlocksTogether(xml)))
            keeps.push_back(keep);
        return keeps;
    };
    EXPECT_EQ(kept("<w:tbl>" + header + rows + "</w:tbl>"), (std::vector<bool>{true, true, false, false, true, false}));
    EXPECT_EQ(kept("<w:tbl>" + rows + "</w:tbl>"), (std::vector<bool>{false, false, false, false, true, false}));
}

// The caption keeps with the head through what stands between it and the table (a unit line, an empty paragraph), so
// that a heading and a caption are never left at a page's foot without the table.
TEST(RowBlocks, TheCaptionKeepsWithTheHeadThroughWhatStandsBetween)
{
    const QString header = QStringLiteral("<w:tr><w:trPr><w:tblHeader/></w:trPr>") + cell("孔号") + cell("高程") + "</w:tr>";
    QString rows;
    for (int k = 1; k <= 6; ++k)
        rows += QStringLiteral("<w:tr>") + cell(QStringLiteral("ZK%1").arg(k)) + cell("1.00") + "</w:tr>";
    for (const QString& between : {QStringLiteral("<w:p><w:r><w:t>单位：m</w:t></w:r></w:p>"), QStringLiteral("<w:p/>"),
                                  QStringLiteral("<w:p/><w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr><w:r><w:t>单位：m</w:t></w:r></w:p>")}) {
        SCOPED_TRACE(between.toStdString());
        const std::string xml = ("<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                                 "<w:p><w:r><w:t>四、原位测试</w:t></w:r></w:p><w:p><w:r><w:t>表2  勘探点测量成果表</w:t></w:r></w:p>"
                                 + between + "<w:tbl>" + header + rows + "</w:tbl>"
                                 + "<w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>")
                                    .toStdString();
        pugi::xml_document doc;
        const std::string kept = keepRowBlocksTogether(xml);
        ASSERT_TRUE(doc.load_string(kept.c_str()));
        const pugi::xml_node body = doc.child("w:document").child("w:body");
        const pugi::xml_node tbl = body.child("w:tbl");
        int paragraphs = 0;
        for (pugi::xml_node p = body.child("w:p").next_sibling("w:p"); p && p != tbl; p = p.next_sibling()) {
            EXPECT_TRUE(p.child("w:pPr").child("w:keepNext")) << "paragraph " << paragraphs + 1 << " after the heading";
            ++paragraphs;
        }
        EXPECT_GE(paragraphs, 2);
    }
}

// The paragraph a body ending in a table must have after it, holding nothing but bookmarks, takes no room: a point
// high with no room above or below, so that it goes on the page the table ends on rather than alone to a sheet of its
// own. Its properties keep the schema's order; a closing paragraph with text, a section break of its own, or none
// after the table are left as they are. Kept as the document is kept.
TEST(RowBlocks, TheClosingParagraphTakesNoRoom)
{
    const QString table = QStringLiteral("<w:tbl><w:tr>") + cell("ZK1") + "</w:tr></w:tbl>";
    const QString section = QStringLiteral("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>");
    const QString none = QStringLiteral("<w:spacing w:before=\"0\" w:beforeLines=\"0\" w:after=\"0\" w:afterLines=\"0\" "
                                        "w:line=\"20\" w:lineRule=\"exact\"/>");
    const QString point = QStringLiteral("<w:sz w:val=\"2\"/><w:szCs w:val=\"2\"/>");
    const struct {
        const char* what;
        QString closing;
        QString expected; // the closing paragraph as kept; the same when empty
    } cases[] = {
        {"bookmarks only", "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"末\"/><w:bookmarkEnd w:id=\"1\"/></w:p>",
         "<w:p><w:pPr>" + none + "<w:rPr>" + point + "</w:rPr></w:pPr><w:bookmarkStart w:id=\"1\" w:name=\"末\"/>"
             "<w:bookmarkEnd w:id=\"1\"/></w:p>"},
        {"a style, a spacing, an alignment and a font of its own",
         "<w:p><w:pPr><w:pStyle w:val=\"T\"/><w:spacing w:line=\"360\"/><w:jc w:val=\"center\"/><w:rPr><w:rFonts w:ascii=\"宋体\"/>"
         "<w:sz w:val=\"24\"/><w:lang w:val=\"zh-CN\"/></w:rPr></w:pPr></w:p>",
         "<w:p><w:pPr><w:pStyle w:val=\"T\"/>" + none + "<w:jc w:val=\"center\"/><w:rPr><w:rFonts w:ascii=\"宋体\"/>" + point
             + "<w:lang w:val=\"zh-CN\"/></w:rPr></w:pPr></w:p>"},
        {"text", "<w:p><w:r><w:t>完</w:t></w:r></w:p>", {}},
        {"a section break of its own", "<w:p><w:pPr>" + section + "</w:pPr></w:p>", {}},
        {"none after the table", QString(), {}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string part = savedKeptTogether(table + c.closing + section, dir.filePath(QStringLiteral("out.docx")));
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(part.data(), part.size()));
        pugi::xml_node last;
        for (pugi::xml_node n : doc.child("w:document").child("w:body").children())
            if (n.type() == pugi::node_element && !is(n, "w:sectPr"))
                last = n;
        if (c.closing.isEmpty()) {
            EXPECT_TRUE(is(last, "w:tbl")) << "no paragraph is added";
            continue;
        }
        StringWriter out;
        last.print(out, "", pugi::format_raw);
        EXPECT_EQ(QString::fromStdString(out.out), c.expected.isEmpty() ? c.closing : c.expected);
    }
}

// A table stands among the blocks, in a cell of another table, or in a text box inside a paragraph; each is kept,
// whether the part is kept as XML or as a document typed into (which passes paragraphs over when no text box is
// there to hold a table).
TEST(RowBlocks, TablesInCellsAndTextBoxesAreKeptToo)
{
    auto table = [](const QString& inner) {
        return QStringLiteral("<w:tbl><w:tr>") + cell("①", "restart") + "</w:tr><w:tr>" + cell("", "continue")
               + "</w:tr><w:tr><w:tc>" + inner + "<w:p/></w:tc></w:tr></w:tbl>";
    };
    const QString textBox = QStringLiteral("<w:p><w:r><w:pict><v:shape><v:textbox><w:txbxContent>") + table(QString())
                            + "</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>";
    struct Case {
        const char* what;
        QString body;
        size_t tables;
    };
    const Case cases[] = {
        {"nested in a cell", table(table(QString())), 2},
        {"in a text box", textBox + "<w:p/>", 1},
        {"in a text box in a cell", table(textBox), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string xml = ("<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                                 "xmlns:v=\"urn:schemas-microsoft-com:vml\"><w:body>"
                                 + c.body + "</w:body></w:document>")
                                    .toStdString();
        const auto rows = rowKeeping(keepRowBlocksTogether(xml));
        EXPECT_EQ(rows.size(), 3 * c.tables);
        for (const auto& [cantSplit, keepNext] : rows)
            EXPECT_TRUE(cantSplit);

        QTemporaryDir dir;
        EXPECT_EQ(rowKeeping(savedKeptTogether(c.body, dir.filePath("out.docx"))), rows);
    }
}

namespace {

const char* const wordNamespace = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// A body of A4 portrait pages (247 mm of text, some 14,000 twips) holding `table`.
std::string onA4(const QString& table)
{
    return (QStringLiteral("<w:document %1><w:body>").arg(QLatin1String(wordNamespace)) + table
            + "<w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1417\" w:bottom=\"1417\" "
              "w:left=\"1701\" w:right=\"1417\"/></w:sectPr></w:body></w:document>")
        .toStdString();
}

// A cell of a row the template marked unbreakable, 2,000 twips wide, holding one paragraph per line.
QString linesCell(const QStringList& lines, const char* merge = nullptr)
{
    QString tcpr = QStringLiteral("<w:tcW w:w=\"2000\" w:type=\"dxa\"/>");
    if (merge)
        tcpr += *merge ? QStringLiteral("<w:vMerge w:val=\"%1\"/>").arg(QLatin1String(merge)) : QStringLiteral("<w:vMerge/>");
    QString ps;
    for (const QString& line : lines)
        ps += QStringLiteral("<w:p><w:r><w:rPr><w:sz w:val=\"18\"/></w:rPr><w:t>%1</w:t></w:r></w:p>").arg(line);
    return QStringLiteral("<w:tc><w:tcPr>%1</w:tcPr>%2</w:tc>").arg(tcpr, ps);
}

QString unbreakableRow(const QString& cells)
{
    return QStringLiteral("<w:tr><w:trPr><w:cantSplit/></w:trPr>") + cells + "</w:tr>";
}

QStringList numbered(const QString& prefix, int n)
{
    QStringList out;
    for (int k = 1; k <= n; ++k)
        out << prefix + QString::number(k);
    return out;
}

struct TableRows {
    std::vector<bool> cantSplit;
    QStringList firstCells; // the text of each row's first cell; "^" for a cell continuing a merge
    QList<int> lines;       // paragraphs of each row's third cell
};

TableRows tableRows(const std::string& xml)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size()));
    TableRows out;
    for (const pugi::xpath_node& tr : doc.select_nodes("//w:tr")) {
        const pugi::xml_node row = tr.node();
        out.cantSplit.push_back(bool(row.child("w:trPr").child("w:cantSplit")));
        const pugi::xml_node first = row.child("w:tc");
        const pugi::xml_node merge = first.child("w:tcPr").child("w:vMerge");
        QString text;
        for (const pugi::xpath_node& t : first.select_nodes(".//w:t"))
            text += QString::fromUtf8(t.node().child_value());
        out.firstCells << (merge && QLatin1String(merge.attribute("w:val").as_string("continue")) != QLatin1String("restart")
                               ? QStringLiteral("^")
                               : text);
        int lines = 0;
        for (pugi::xml_node p : first.next_sibling("w:tc").next_sibling("w:tc").children("w:p"))
            lines += p ? 1 : 0;
        out.lines << lines;
    }
    return out;
}

} // namespace

TEST(RowBlocks, ARowIsKeptWholeOnlyWhereItFitsOnAPage)
{
    // A layer's row of a penetration table: its label and name, one line per test in the test cells, and a count.
    auto layerRow = [](int tests) {
        return unbreakableRow(linesCell({"③"}) + linesCell({"粉土"}) + linesCell(numbered("ZK", tests))
                              + linesCell(numbered("", tests)) + linesCell({QString::number(tests)}));
    };
    const struct {
        const char* what;
        int tests;
        std::vector<bool> cantSplit;
        QStringList firstCells;
        QList<int> lines;
    } cases[] = {
        {"a few tests: whole", 5, {true}, {"③"}, {5}},
        {"forty tests: whole", 40, {true}, {"③"}, {40}},
        // Too tall for a page: cut into rows of a third of a page, each kept whole, each opening with the layer.
        {"two hundred tests: cut", 200, std::vector<bool>(13, true), QStringList(13, "③"),
         {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TableRows rows = tableRows(keepRowBlocksTogether(onA4("<w:tbl>" + layerRow(c.tests) + "</w:tbl>")));
        EXPECT_EQ(rows.cantSplit, c.cantSplit);
        EXPECT_EQ(rows.firstCells, c.firstCells);
        EXPECT_EQ(rows.lines, c.lines);
    }
}

TEST(RowBlocks, ABlockLongerThanAPageGoesOnInPiecesThatSayTheirLayer)
{
    // A layer of n boreholes, one row each, its label merged down the rows; then a short layer.
    auto table = [](int n) {
        QString rows = unbreakableRow(linesCell({"③"}, "restart") + linesCell({"ZK1"}) + linesCell({"1"}));
        for (int k = 2; k <= n; ++k)
            rows += unbreakableRow(linesCell({""}, "") + linesCell({QStringLiteral("ZK%1").arg(k)}) + linesCell({"1"}));
        rows += unbreakableRow(linesCell({"④"}) + linesCell({"ZK1"}) + linesCell({"1"}));
        return "<w:tbl>" + rows + "</w:tbl>";
    };
    const struct {
        const char* what;
        int boreholes;
        QStringList labelsShown; // the first cells that are no continuation
        int piece;               // the rows of each piece of ③ but the last
    } cases[] = {
        {"fits on a page: one block", 20, {"③", "④"}, 20},
        // About 34 rows of 397 twips to a page: pieces of 11 rows, each after the first opening with the label.
        {"longer than a page: pieces", 60, {"③", "③", "③", "③", "③", "③", "④"}, 11},
        // Long enough for its rows to be read on several threads: the same pieces, every row's height read.
        {"a thousand boreholes: pieces", 1000, QStringList(91, "③") << "④", 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string xml = onA4(table(c.boreholes));
        const std::string kept = keepRowBlocksTogether(
            QString::fromStdString(xml).replace("<w:trPr><w:cantSplit/></w:trPr>", "<w:trPr><w:cantSplit/><w:trHeight w:val=\"397\"/></w:trPr>").toStdString());
        const TableRows rows = tableRows(kept);
        ASSERT_EQ(rows.firstCells.size(), c.boreholes + 1);
        EXPECT_EQ(rows.firstCells.filter(QRegularExpression("^[^^]")), c.labelsShown);
        for (int k = 0; k < c.boreholes; ++k)
            EXPECT_EQ(rows.firstCells[k] == "③", k % c.piece == 0) << k;
        // Rows of a piece keep together; the last row of a piece does not keep with the next piece.
        const auto keeping = rowKeeping(kept);
        for (qsizetype k = 0; k + 1 < rows.firstCells.size(); ++k)
            EXPECT_EQ(keeping[k].second, rows.firstCells[k + 1] == "^" || k + 2 == rows.firstCells.size()) << k;
    }
}

TEST(RowBlocks, ARowOpeningAPieceKeepsWithTheNextOnlyWhenItsPieceGoesOn)
{
    // A layer of boreholes with two or twenty tests each, its label merged down the rows, longer than a page: a
    // borehole of twenty tests is more than a third of a page, a piece of its own opening with the label copied from
    // the piece before. A word processor reads from a row's first cell whether the row keeps with the next, so the
    // copied label must keep exactly as the rest of its row does, or the pieces chain into a run longer than a page
    // that breaks where it falls.
    const QList<int> tests = {2, 2, 20, 20, 20, 2, 2};
    QString rows;
    for (qsizetype k = 0; k < tests.size(); ++k)
        rows += unbreakableRow(linesCell({k == 0 ? "③" : ""}, k == 0 ? "restart" : "")
                               + linesCell({QStringLiteral("ZK%1").arg(k + 1)}) + linesCell(numbered("", tests[k])));
    rows += unbreakableRow(linesCell({"④"}) + linesCell({"ZK1"}) + linesCell({"1"}));
    const std::string kept = keepRowBlocksTogether(onA4("<w:tbl>" + rows + "</w:tbl>"));
    const TableRows table = tableRows(kept);
    EXPECT_EQ(table.firstCells, QStringList({"③", "^", "③", "③", "③", "③", "^", "④"}));
    const auto keeping = rowKeeping(kept);
    ASSERT_EQ(keeping.size(), size_t(8));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(kept.data(), kept.size()));
    qsizetype k = 0;
    for (const pugi::xpath_node& tr : doc.select_nodes("//w:tr")) {
        const bool firstCellKeeps = bool(tr.node().child("w:tc").child("w:p").child("w:pPr").child("w:keepNext"));
        // The pieces: ZK1-ZK2, ZK3, ZK4, ZK5, ZK6-ZK7; ZK7 keeps with ④, the table's last row.
        const bool goesOn = k == 0 || k == 5 || k == 6;
        EXPECT_EQ(keeping[size_t(k)].second, goesOn) << k;
        EXPECT_EQ(firstCellKeeps, goesOn) << k;
        ++k;
    }
}

// The same as the word processor lays it out: a layer of sixty boreholes with one to thirty tests each, as the 重Ⅱ
// appendix of a site with continuous tests, runs over pages in pieces, and every page opens with a row that shows
// its layer.
TEST(RowBlocks, EveryPageOfALongLayerOpensWithItsLabel)
{
    QString rows;
    const int boreholes = 60;
    for (int k = 1; k <= boreholes; ++k) {
        const int tests = k % 5 == 0 ? 30 : k % 3 == 0 ? 14 : 1 + k % 4;
        rows += unbreakableRow(linesCell({k == 1 ? "③" : ""}, k == 1 ? "restart" : "")
                               + linesCell({QStringLiteral("ZK%1").arg(k)}) + linesCell(numbered("", tests)));
    }
    QTemporaryDir dir;
    const QString out = dir.filePath("kept.docx");
    const QStringList firstCells = tableRows(savedKeptTogether("<w:tbl>" + rows + "</w:tbl>", out)).firstCells;
    ASSERT_EQ(firstCells.size(), boreholes);
    const OfficeConversion pdf = convertWithOffice({out}, QStringLiteral("pdf"));
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    const QStringList pages = pdfPageTexts(pdf.outputs.value(0));
    ASSERT_GT(pages.size(), 3);
    const QRegularExpression borehole(QStringLiteral("ZK(\\d+)"));
    for (qsizetype p = 0; p < pages.size(); ++p) {
        // The rows run in the order of their boreholes: the lowest number on a page is its first row.
        int first = boreholes + 1;
        for (const QRegularExpressionMatch& m : borehole.globalMatch(pages[p]))
            first = std::min(first, m.captured(1).toInt());
        ASSERT_LE(first, boreholes) << "page " << p + 1 << " holds no row";
        EXPECT_EQ(firstCells[first - 1], "③") << "page " << p + 1 << " opens with ZK" << first << ", no label";
    }
}

// The rows of a long table are read on as many helper threads as start, down to none: the caller reads what no
// thread took, and the document comes out the same.
TEST(RowBlocks, ALongTableIsKeptTheSameWhateverThreadsStart)
{
    QString rows = unbreakableRow(linesCell({"③"}, "restart") + linesCell({"ZK1"}) + linesCell({"1"}));
    for (int k = 2; k <= 1500; ++k)
        rows += unbreakableRow(linesCell({""}, "") + linesCell({QStringLiteral("ZK%1").arg(k)}) + linesCell({"1"}));
    const std::string xml = onA4("<w:tbl>" + rows + "</w:tbl>");
    const std::string kept = keepRowBlocksTogether(xml);
    ASSERT_NE(kept, xml);
    for (const int starts : {0, 1, 2}) {
        SCOPED_TRACE(starts);
        setHelperTrial({starts, -1});
        const std::string again = keepRowBlocksTogether(xml);
        setHelperTrial({});
        EXPECT_TRUE(again == kept);
    }
}

// A crafted template's row taller than a page whose lines have no height (type size 0): its height is its own
// w:trHeight, cutting it into rows of lines would not shorten it, so it is left whole and may break.
TEST(RowBlocks, ATallRowOfLinesWithoutHeightIsLeftWhole)
{
    QString cells;
    for (int c = 0; c < 2; ++c) {
        QString ps;
        for (int k = 0; k < 5; ++k)
            ps += QStringLiteral("<w:p><w:r><w:rPr><w:sz w:val=\"0\"/></w:rPr><w:t></w:t></w:r></w:p>");
        cells += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>%1</w:tc>").arg(ps);
    }
    const QString row = QStringLiteral("<w:tr><w:trPr><w:cantSplit/><w:trHeight w:val=\"40000\"/></w:trPr>") + cells
                        + "</w:tr>";
    const TableRows rows = tableRows(keepRowBlocksTogether(onA4("<w:tbl>" + row + "</w:tbl>")));
    EXPECT_EQ(rows.cantSplit, std::vector<bool>{false});
    EXPECT_EQ(rows.firstCells, QStringList{""});
}

// Rows set aside go in where their placeholders stand, however the written XML comes cut into writes: a placeholder
// cut anywhere, even in its opening, is held back until it is whole. A processing instruction that is no placeholder
// of this document passes as it is.
TEST(RowsSetAside, EachPlaceholderIsReplacedByItsRowsWhereverTheWritesAreCut)
{
    std::vector<RowsSetAside> rows(2);
    for (const std::string_view row : {"<w:tr>a</w:tr>", "<w:tr>b</w:tr>"})
        rows[0].append(row.data(), row.size());
    rows[1].append("<w:tr>c</w:tr>", 14);
    const std::string written = "<?xml?><w:tbl><?mirt-rows 0?><w:tr>d</w:tr></w:tbl><?mirt-rows 7?><?mirt-rowsX?>"
                                "<w:tbl><?mirt-rows 1?></w:tbl><?mirt-rows ";
    const std::string expected = "<?xml?><w:tbl><w:tr>a</w:tr><w:tr>b</w:tr><w:tr>d</w:tr></w:tbl><?mirt-rows 7?>"
                                 "<?mirt-rowsX?><w:tbl><w:tr>c</w:tr></w:tbl><?mirt-rows ";
    for (size_t piece = 1; piece <= written.size(); ++piece) {
        StringWriter out;
        SplicingWriter splicing(out, rows);
        for (size_t at = 0; at < written.size(); at += piece)
            splicing.write(written.data() + at, std::min(piece, written.size() - at));
        splicing.finish();
        EXPECT_EQ(out.out, expected) << "writes of " << piece;
    }
}

// Rows set aside are held deflated a piece at a time: what comes out is every byte appended, in order, however long
// (pieces and their edges, text that deflates well and text that does not) and however the appending was cut.
TEST(RowsSetAside, GiveBackEveryByteAppended)
{
    std::mt19937 random(11);
    for (const size_t size : {size_t(0), size_t(1), size_t(1024 * 1024 - 1), size_t(1024 * 1024), size_t(1024 * 1024 + 1),
                              size_t(5 * 1024 * 1024 + 333)}) {
        SCOPED_TRACE(size);
        std::string text;
        text.reserve(size);
        while (text.size() < size) {
            // Runs of row markup, as rows are, between runs of bytes that hardly deflate.
            if (random() % 2)
                text += "<w:tr><w:tc><w:p><w:r><w:t>ZK" + std::to_string(random() % 1000) + "</w:t></w:r></w:p></w:tc></w:tr>";
            else
                for (int k = 0; k < 200; ++k)
                    text += char(random() % 256);
        }
        text.resize(size);
        RowsSetAside rows;
        for (size_t at = 0; at < text.size();) {
            const size_t n = std::min(text.size() - at, size_t(1 + random() % 300000));
            rows.append(text.data() + at, n);
            at += n;
            if (random() % 3 == 0)
                rows.settle(); // a later table's rows set aside between two of this one's
        }
        rows.settle();
        StringWriter out;
        rows.writeTo(out);
        EXPECT_TRUE(out.out == text);
    }
}

namespace {

// A cell holding `text` between the marks of bookmark `mark`.
QString markedCell(const QString& text, const QString& mark, int id, const char* merge = nullptr)
{
    return cell(QStringLiteral("</w:t></w:r><w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/><w:r><w:t>%3</w:t></w:r>"
                               "<w:bookmarkEnd w:id=\"%1\"/><w:r><w:t>")
                    .arg(id)
                    .arg(mark, text),
                merge);
}

QString tableRow(const QString& cells, bool header = false)
{
    return (header ? QStringLiteral("<w:tr><w:trPr><w:tblHeader/></w:trPr>") : QStringLiteral("<w:tr>")) + cells
           + "</w:tr>";
}

// A table of a header row whose second cell holds bookmark "表头", then rows "r1" … "r<n>" of two cells.
QString headedTable(int n, const QString& between = QString())
{
    QString rows = tableRow(cell("层号") + markedCell("项目", "表头", 90), true);
    for (int k = 1; k <= n; ++k)
        rows += tableRow(cell(QStringLiteral("r%1").arg(k)) + cell("值")) + (k == 2 ? between : QString());
    return "<w:tbl>" + rows + "</w:tbl>";
}

// The main part of the document of `body`, with `steps` done in it, its rows kept together and saved into `dir`:
// with its rows finished early when `early`.
std::string keptAndSaved(const QTemporaryDir& dir, const QString& body, bool early,
                         const std::function<void(WordDocument&)>& steps)
{
    const QString in = dir.filePath(QStringLiteral("in.docx"));
    docx::write(in, body);
    WordDocument document(in);
    if (early)
        document.finishRowsEarly(false);
    steps(document);
    document.keepRowBlocksTogether();
    const QString out = dir.filePath(QStringLiteral("%1.docx").arg(early));
    document.save(out);
    std::vector<PackagePart> parts;
    QString error;
    EXPECT_TRUE(readPackage(out, &parts, &error)) << error.toStdString();
    return documentPart(parts);
}

} // namespace

// A table nothing is typed into any more has all its body rows set aside at once, written as the document kept
// whole writes them; where some cannot go (a bookmark in a body row, which must still be found; no paragraph after
// the table for the caret to go to) or the document is not typed to be finished, the table is left as it is.
TEST(RowsSetAside, ATableIsSetAsideWholeOrLeftAsItIs)
{
    const QString before = QStringLiteral("<w:p><w:r><w:t>前</w:t></w:r></w:p>");
    const QString after = QStringLiteral("<w:p><w:r><w:t>后</w:t></w:r></w:p>");
    const QString rows = tableRow(cell("1", "restart") + cell("a")) + tableRow(cell("", "") + cell("b"))
                         + tableRow(cell("2") + cell("c"));
    const QString marked = tableRow(cell("1", "restart") + cell("a")) + tableRow(cell("", "") + markedCell("b", "m", 9))
                           + tableRow(cell("2") + cell("c"));
    const QString page = QStringLiteral("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>");
    const struct {
        const char* name;
        QString body;
        bool early;
        int rowsLeft;
    } cases[] = {
        {"set aside", before + "<w:tbl>" + rows + "</w:tbl>" + after + page, true, 0},
        {"not typed to be finished", before + "<w:tbl>" + rows + "</w:tbl>" + after + page, false, 3},
        {"a bookmark in a body row", before + "<w:tbl>" + marked + "</w:tbl>" + after + page, true, 3},
        {"no paragraph after the table", before + "<w:tbl>" + rows + "</w:tbl>" + page, true, 3},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = dir.filePath(QStringLiteral("in.docx"));
        docx::write(in, c.body);
        const std::string whole = savedKeptTogether(c.body, dir.filePath(QStringLiteral("whole.docx")));
        WordDocument document(in);
        if (c.early)
            document.finishRowsEarly(false);
        document.goToStart();
        document.moveDown(3); // the last row's first cell
        ASSERT_EQ(document.caretCellText(), QStringLiteral("2"));
        document.setAsideTableRows();
        if (c.rowsLeft == 0)
            EXPECT_THROW(document.tableTexts(0), DocumentError); // rows set aside are read back by nothing
        else
            EXPECT_EQ(document.tableTexts(0).size(), c.rowsLeft);
        // The caret stays in its row, or leaves the table with it.
        EXPECT_EQ(document.caretCellText(), c.rowsLeft == 0 ? QString() : QStringLiteral("2"));
        EXPECT_TRUE(keptAndSavedPart(document, dir.filePath(QStringLiteral("out.docx"))) == whole);
    }
}

// In a document of one table per layer, a finished table is set aside whole: kept as one block and continued under
// its caption headed "续表" where it is longer than a page, written as the keeping of the whole document writes it,
// its list commas allowed to break when the document asks for it. A table holding a bookmark stays in the tree.
TEST(RowsSetAside, ATableOfOneBlockIsSetAsideWithItsContinuations)
{
    const QString caption = QStringLiteral("<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>②粉质黏土—岩土特征一览表</w:t></w:r></w:p>");
    const QString after = QStringLiteral("<w:p><w:r><w:t>后</w:t></w:r></w:p>");
    const QString page = QStringLiteral("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>");
    // Three pages of rows under a header row; a list of numbers in each row.
    const auto table = [](bool marked) {
        QString rows = tableRow(cell("钻孔") + cell("描述"), true);
        for (int k = 1; k <= 120; ++k)
            rows += tableRow(cell(QStringLiteral("ZK%1").arg(k))
                             + (marked && k == 60 ? markedCell("12、13、14", "标", 7) : cell("12、13、14")));
        return "<w:tbl><w:tblPr><w:tblW w:w=\"5000\" w:type=\"pct\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/>"
               "<w:gridCol w:w=\"7000\"/></w:tblGrid>"
               + rows + "</w:tbl>";
    };
    const QString seq = QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">"
                                       " SEQ 表 \\* ARABIC </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
                                       "<w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>");
    const struct {
        const char* name;
        bool marked;
        bool listCommas;
        bool setAside;
        // What stands before the table, after the caption unless `ownCaption` is false, and the continuations' caption
        // it gives: none when empty.
        QString before = {};
        QString continued = QStringLiteral("续表  ②粉质黏土—岩土特征一览表");
        bool ownCaption = true;
        QString below = {}; // what stands right after the table
    } cases[] = {
        {"set aside", false, false, true},
        {"its list commas broken", false, true, true},
        {"a bookmark in it", true, false, false},
        {"a unit line, a note and an empty paragraph between caption and table", false, false, true,
         QStringLiteral("<w:p><w:r><w:t>单位：m</w:t></w:r></w:p><w:p><w:r><w:t>表中“—”表示未测。</w:t></w:r></w:p><w:p/>")},
        {"body text and no caption", false, false, true, QStringLiteral("<w:p><w:r><w:t>表层为素填土，其下为粉质黏土。</w:t></w:r></w:p>"), {},
         false},
        {"a caption whose field keeps the result of another's", false, false, true,
         QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">表 </w:t></w:r>") + seq + QStringLiteral("<w:r><w:t> 钻孔一览表</w:t></w:r></w:p>")
             + QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">表 </w:t></w:r>") + seq + QStringLiteral("<w:r><w:t> 岩土特征表</w:t></w:r></w:p>"),
         QStringLiteral("续表  表 2 岩土特征表"), false},
        {"a caption below the table", false, false, true, {}, QStringLiteral("续表  表2  钻孔岩土特征表（按孔号排列）"), false,
         QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">表2  钻孔岩土特征表（按孔号排列）</w:t></w:r></w:p>")},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString body = (c.ownCaption ? caption : QString()) + c.before + table(c.marked) + c.below + after + page;
        const QString in = dir.filePath(QStringLiteral("in.docx"));
        docx::write(in, body);
        const auto finished = [&](bool early, const QString& out) {
            WordDocument document(in);
            document.keepTablesWhole();
            if (early)
                document.finishRowsEarly(c.listCommas);
            document.goToEnd();
            document.moveUp(c.below.isEmpty() ? 1 : 2); // the last row's first cell
            EXPECT_EQ(document.caretCellText(), QStringLiteral("ZK120"));
            document.setAsideTableRows();
            if (early && c.setAside) {
                EXPECT_THROW(document.tableCount(), DocumentError);
                EXPECT_EQ(document.caretCellText(), QString()) << "the caret leaves the table with it";
            } else {
                EXPECT_EQ(document.tableCount(), 1);
            }
            if (c.listCommas)
                document.allowBreaksAfterListCommas();
            return keptAndSavedPart(document, out);
        };
        const std::string whole = finished(false, dir.filePath(QStringLiteral("whole.docx")));
        // Each continuation fills a page of its own: after a paragraph of no height, it opens a page with its
        // caption as a first row across the table, repeated with the header row after it.
        pugi::xml_document part;
        ASSERT_TRUE(part.load_buffer(whole.data(), whole.size()));
        const pugi::xpath_node_set tables = part.select_nodes("/w:document/w:body/w:tbl");
        ASSERT_GT(tables.size(), 1u) << "the table goes on over pages";
        for (size_t t = 1; t < tables.size(); ++t) {
            const pugi::xml_node tbl = tables[t].node();
            if (c.continued.isEmpty()) {
                // Without a caption the continuation opens with the header rows.
                EXPECT_EQ(paragraphText(tbl.previous_sibling()), QString());
                EXPECT_EQ(paragraphText(tbl.child("w:tr").child("w:tc").child("w:p")), QStringLiteral("钻孔"));
                continue;
            }
            EXPECT_STREQ(tbl.previous_sibling().child("w:pPr").child("w:spacing").attribute("w:lineRule").value(), "exact");
            const pugi::xml_node first = tbl.child("w:tr");
            EXPECT_TRUE(first.child("w:trPr").child("w:tblHeader"));
            EXPECT_STREQ(first.child("w:tc").child("w:tcPr").child("w:gridSpan").attribute("w:val").value(), "2");
            const pugi::xml_node title = first.child("w:tc").child("w:p");
            EXPECT_EQ(paragraphText(title), c.continued);
            EXPECT_TRUE(title.child("w:pPr").child("w:pageBreakBefore"));
            const pugi::xml_node header = first.next_sibling("w:tr");
            EXPECT_TRUE(header.child("w:trPr").child("w:tblHeader"));
            EXPECT_EQ(paragraphText(header.child("w:tc").child("w:p")), QStringLiteral("钻孔"));
        }
        EXPECT_TRUE(finished(true, dir.filePath(QStringLiteral("early.docx"))) == whole);
    }
}

// Rows held back from a table's end name its rows: taking those rows out of the document before the table is
// finished forgets them, and the document is written whole with the rows that stay, as one typed without
// finishing early holds them. (Rows finished before such a deleting cannot take the keeping a new end of the table
// would give them: only the rows and their order are the same, not the keeping.)
TEST(RowsSetAside, RowsTakenOutWhileHeldAreForgotten)
{
    const QString body = QStringLiteral("<w:p><w:r><w:t>前</w:t></w:r></w:p><w:tbl>")
                         + tableRow(cell("层号") + cell("值"), true) + tableRow(cell("1") + cell("a"))
                         + QStringLiteral("</w:tbl><w:p><w:r><w:t>后</w:t></w:r></w:p>"
                                          "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>");
    const struct {
        const char* what;
        int rowsDeleted;  // from the last row up, once the layers are typed
        bool typedAfter;  // a further layer typed and finished after the last row's deleting
    } cases[] = {
        {"the last row", 1, false},
        {"both rows held", 2, false},
        {"the last row, then a layer more", 1, true},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString in = dir.filePath(QStringLiteral("in.docx"));
        docx::write(in, body);
        QStringList rows[2];
        for (const bool early : {false, true}) {
            WordDocument document(in);
            if (early)
                document.finishRowsEarly(false);
            document.goToStart();
            document.moveDown(2); // the body row's first cell
            document.nextCell();
            for (int layer = 2; layer <= 8; ++layer) {
                document.typeCells({QString::number(layer), QStringLiteral("v%1").arg(layer)});
                document.setAsideTypedBlocks();
            }
            for (int k = 0; k < c.rowsDeleted; ++k) {
                if (k > 0)
                    document.moveUp(1); // the caret left the table with its last row
                document.deleteCurrentRow();
            }
            if (c.typedAfter) {
                document.moveUp(1);
                document.nextCell();
                document.typeCells({QStringLiteral("9"), QStringLiteral("v9")});
                document.setAsideTypedBlocks();
                document.setAsideTableRows();
            }
            rows[early] = tableRows(keptAndSavedPart(document, dir.filePath(QStringLiteral("out.docx")))).firstCells;
        }
        EXPECT_EQ(rows[1], rows[0]);
        // The header row and the rows 1 to 8 typed, less those deleted, and the layer typed after.
        EXPECT_EQ(rows[0].size(), 9 - c.rowsDeleted + (c.typedAfter ? 1 : 0)) << rows[0].join(u' ').toStdString();
    }
}

// A block whose first row holds a bookmark stays in the document with the rows that continue it: with the caret in
// its last row, nothing after the bookmark begins a block that could be set aside, however the rows are finished.
TEST(RowsSetAside, ABlockOpenedInABookmarkedRowStaysWithItsRows)
{
    const QString body = "<w:tbl>" + tableRow(cell("层号") + cell("项目"), true)
                         + tableRow(markedCell("①", "起", 91, "restart") + cell("个数"))
                         + tableRow(cell("", "continue") + cell("平均")) + tableRow(cell("", "continue") + cell("标准值"))
                         + "</w:tbl><w:p/>";
    const struct {
        const char* what;
        void (WordDocument::*finish)();
    } ways[] = {
        {"the finished blocks", &WordDocument::setAsideFinishedRows},
        {"the blocks typed", &WordDocument::setAsideTypedBlocks},
        {"the whole table", &WordDocument::setAsideTableRows},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        QTemporaryDir dir;
        std::string saved[2];
        for (const bool early : {false, true})
            saved[early] = keptAndSaved(dir, body, early, [&way](WordDocument& document) {
                document.goToBookmark(QStringLiteral("起"));
                document.nextCell();
                document.moveDown(2);
                EXPECT_EQ(document.caretCellText(), QStringLiteral("标准值"));
                (document.*way.finish)();
                EXPECT_EQ(document.tableTexts(0).size(), 4);
            });
        EXPECT_FALSE(saved[0].empty());
        EXPECT_TRUE(saved[0] == saved[1]);
    }
}

// Rows are set aside only where keeping them now gives what keeping the whole table at the end would: not when the
// pages differ in height (which of them the table falls on is not known yet), when a table stands in a cell of the
// rows, or when a header row stands below a body row. Each keeps the whole table in the document.
TEST(RowsSetAside, TablesThatCannotBeKeptInPartsStayWhole)
{
    const QString otherPage = QStringLiteral("<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"8000\"/>"
                                             "<w:pgMar w:top=\"1440\" w:bottom=\"1440\"/></w:sectPr></w:pPr></w:p>");
    const QString nested = "<w:tbl>" + tableRow(cell("内") + cell("表")) + "</w:tbl>";
    const struct {
        const char* what;
        QString body;
        int rows; // the table's rows, header included
    } cases[] = {
        {"the same pages: rows set aside", headedTable(6) + "<w:p/>", -1},
        {"pages of different heights", headedTable(6) + otherPage + "<w:p/>", 7},
        {"a table in a cell", headedTable(6, tableRow(cell("r2.5") + "<w:tc>" + nested + "<w:p/></w:tc>")) + "<w:p/>", 8},
        {"a header row below a body row", headedTable(6, tableRow(cell("层号") + cell("项目"), true)) + "<w:p/>", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        std::string saved[2];
        for (const bool early : {false, true})
            saved[early] = keptAndSaved(dir, c.body, early, [&c, early](WordDocument& document) {
                document.goToBookmark(QStringLiteral("表头"));
                document.moveDown(c.rows < 0 ? 6 : c.rows - 1);
                EXPECT_EQ(document.caretCellText(), QStringLiteral("值"));
                document.setAsideFinishedRows();
                if (c.rows > 0) {
                    EXPECT_EQ(document.tableTexts(0).size(), c.rows);
                } else if (early) {
                    EXPECT_THROW(document.tableTexts(0), DocumentError);
                }
            });
        EXPECT_FALSE(saved[0].empty());
        EXPECT_TRUE(saved[0] == saved[1]);
    }
}

// Once rows are set aside, what would read them or step over them fails instead of seeing only the rows still held;
// what stays among the rows held works as before, and the document is written whole.
TEST(RowsSetAside, NothingReadsOrStepsOverRowsSetAside)
{
    const QString body = docx::para(docx::start(80, "全") + docx::run("前")) + headedTable(6)
                         + docx::para(docx::run("后") + docx::end(80));
    // Into the last row from the paragraph below the table.
    const auto toLastRow = [](WordDocument& document) {
        document.goToEnd();
        document.moveUp(1);
    };
    const struct {
        const char* what;
        std::function<void(WordDocument&)> step;
    } refused[] = {
        {"the table's texts", [](WordDocument& d) { d.tableTexts(0); }},
        {"a cell's merge", [](WordDocument& d) { d.verticalMerge(0, 1, 0); }},
        {"cells by their address", [](WordDocument& d) { d.selectColumnCells(0, 0, 0, 2); }},
        {"the body's paragraphs", [](WordDocument& d) { d.paragraphTexts(); }},
        {"a bookmark's text over the table", [](WordDocument& d) { d.bookmarkText(QStringLiteral("全")); }},
        {"a copy of the table", [toLastRow](WordDocument& d) { toLastRow(d); d.copyTable(); }},
        {"the next cell from the header", [](WordDocument& d) { d.goToBookmark(QStringLiteral("表头")); d.nextCell(); }},
        {"a line down from the header", [](WordDocument& d) { d.goToBookmark(QStringLiteral("表头")); d.moveDown(1); }},
        {"cells down from the header",
         [](WordDocument& d) { d.goToBookmark(QStringLiteral("表头")); d.moveDown(1, true); }},
        {"a character right from the header",
         [](WordDocument& d) { d.goToBookmark(QStringLiteral("表头")); d.moveRightChar(); d.moveRightChar(); }},
        {"lines up from the last row", [toLastRow](WordDocument& d) { toLastRow(d); d.moveUp(2); }},
        {"cells up from the last row", [toLastRow](WordDocument& d) { toLastRow(d); d.moveUp(2, true); }},
    };
    QTemporaryDir dir;
    std::string saved[2];
    for (const bool early : {false, true})
        saved[early] = keptAndSaved(dir, body, early, [&](WordDocument& document) {
            toLastRow(document);
            document.setAsideFinishedRows();
            for (const auto& r : refused) {
                SCOPED_TRACE(r.what);
                if (early)
                    EXPECT_THROW(r.step(document), DocumentError);
                else
                    EXPECT_NO_THROW(r.step(document));
            }
            // The rows held: the last, and the one before it, which the last keeps with.
            toLastRow(document);
            EXPECT_EQ(document.caretCellText(), QStringLiteral("r6"));
            document.moveUp(1);
            EXPECT_EQ(document.caretCellText(), QStringLiteral("r5"));
            document.moveDown(1, true);
            document.mergeSelectedCells();
            toLastRow(document);
            document.typeText(QStringLiteral("末"));
        });
    EXPECT_FALSE(saved[0].empty());
    EXPECT_TRUE(saved[0] == saved[1]);
}

// A template's CDATA sections are its text, never markup: one that spells the placeholder of rows set aside, in a
// paragraph or in the rows themselves, stays the text it was, and the written part is well-formed.
TEST(RowsSetAside, ATemplatesCdataStandsForNothing)
{
    const QString forged = QStringLiteral("<![CDATA[<?mirt-rows 0?>]]>");
    QString rows = tableRow(cell("层号") + markedCell("项目", "表头", 90), true);
    for (int k = 1; k <= 6; ++k)
        rows += tableRow(cell(QStringLiteral("r%1").arg(k)) + cell(forged) + "<w:tc><w:p>" + forged + "</w:p></w:tc>");
    const QString body = docx::para(QStringLiteral("<w:r><w:t>前") + forged + "后</w:t></w:r>") + "<w:tbl>" + rows
                         + "</w:tbl><w:p/>";
    QTemporaryDir dir;
    std::string saved[2];
    for (const bool early : {false, true})
        saved[early] = keptAndSaved(dir, body, early, [](WordDocument& document) {
            EXPECT_EQ(document.paragraphTexts().value(0), QStringLiteral("前<?mirt-rows 0?>后"));
            document.goToBookmark(QStringLiteral("表头"));
            document.moveDown(6);
            document.setAsideFinishedRows();
        });
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(saved[early].data(), saved[early].size()));
        EXPECT_EQ(doc.select_nodes("//w:tr").size(), size_t(7));
        QStringList texts;
        for (const pugi::xpath_node& t : doc.select_nodes("//w:t"))
            texts << QString::fromUtf8(t.node().child_value());
        EXPECT_EQ(texts.first(), QStringLiteral("前<?mirt-rows 0?>后"));
        EXPECT_EQ(texts.filter(QStringLiteral("<?mirt-rows 0?>")).size(), 7);
        EXPECT_TRUE(texts.filter(QStringLiteral("<w:")).isEmpty());
    }
    EXPECT_TRUE(saved[0] == saved[1]);
}

// The Latin text of a list is marked with the language LibreOffice breaks after "、" in, in runs of its own: the
// rest of a paragraph keeps its language, and the text itself stays as typed, without a hidden character.
TEST(LineBreaks, AListOfNumbersIsMarkedToBreakAfterItsCommasWithItsTextAsTyped)
{
    const QString bo = QStringLiteral("bo-CN");
    const struct {
        const char* why;
        const char* paragraphs; // the body's paragraphs, runs written "<r>text</r>"
        QStringList runs;       // each run's text and w:lang/@w:val, "text|language", in order
    } cases[] = {
        {"a list in one run", "<p><r>揭示于ZK2、ZK3、ZK5孔</r></p>", {"揭示于|", "ZK2、ZK3、ZK5|" + bo, "孔|"}},
        {"before Chinese a word processor breaks anyway", "<p><r>3、粉土、粉砂</r></p>", {"3、粉土、粉砂|"}},
        {"letters and digits", "<p><r>Q4al、Q3al</r></p>", {"Q4al、Q3al|" + bo}},
        {"a comma at the end", "<p><r>ZK1、</r></p>", {"ZK1、|"}},
        {"digits alone", "<p><r>1、2</r></p>", {"1、2|" + bo}},
        {"split after a comma", "<p><r>揭示于ZK2、</r><r>ZK3孔</r></p>", {"揭示于|", "ZK2、|" + bo, "ZK3|" + bo, "孔|"}},
        {"split inside a number", "<p><r>Z</r><r>K2、ZK3</r></p>", {"Z|" + bo, "K2、ZK3|" + bo}},
        {"split before a comma", "<p><r>ZK2</r><r>、ZK3</r></p>", {"ZK2|" + bo, "、ZK3|" + bo}},
        {"runs beside a list keep their language", "<p><r>钻孔</r><r>ZK2、ZK3</r><r>孔，Q4al</r></p>",
         {"钻孔|", "ZK2、ZK3|" + bo, "孔，Q4al|"}},
        {"a paragraph's end is no list comma's neighbour", "<p><r>见ZK2、</r></p><p><r>ZK3孔</r></p>", {"见ZK2、|", "ZK3孔|"}},
        // What the engineer typed in the list's run is not the list's.
        {"Latin text after a list in its run", "<p><r>揭示于ZK2、ZK3孔，Q4al层厚2.5m</r></p>",
         {"揭示于|", "ZK2、ZK3|" + bo, "孔，Q4al层厚2.5m|"}},
        {"two lists in one run", "<p><r>ZK1、ZK2孔及ZK5、ZK6孔</r></p>",
         {"ZK1、ZK2|" + bo, "孔及|", "ZK5、ZK6|" + bo, "孔|"}},
        {"a comma before Chinese ends the list", "<p><r>ZK1、ZK2、粉土</r></p>", {"ZK1、ZK2|" + bo, "、粉土|"}},
        {"a tab and a break around a list", "<p><w:r><w:t>见</w:t><w:tab/><w:t>ZK1、ZK2</w:t><w:br/><w:t>孔</w:t></w:r></p>",
         {"见\t|", "ZK1、ZK2|" + bo, "\n孔|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QString body = QString::fromUtf8(c.paragraphs);
        body.replace("<p>", "<w:p>").replace("</p>", "</w:p>");
        body.replace("<r>", "<w:r><w:t>").replace("</r>", "</w:t></w:r>");
        const std::string xml = QStringLiteral("<w:document %1><w:body>%2</w:body></w:document>")
                                    .arg(QLatin1String(wordNamespace), body)
                                    .toStdString();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
        const auto paragraphs = [&doc] {
            QStringList out;
            for (const pugi::xpath_node& p : doc.select_nodes("//w:p"))
                out << paragraphText(p.node());
            return out;
        };
        const QStringList typed = paragraphs();
        allowBreaksAfterListCommas(doc);
        EXPECT_EQ(paragraphs(), typed);
        QStringList runs;
        for (const pugi::xpath_node& r : doc.select_nodes("//w:r")) {
            QString text;
            appendText(r.node(), &text);
            runs << text + u'|'
                        + QString::fromUtf8(r.node().child("w:rPr").child("w:lang").attribute("w:val").value());
        }
        EXPECT_EQ(runs, c.runs);
        // A second pass changes nothing.
        const std::string once = serialise(doc);
        allowBreaksAfterListCommas(doc);
        EXPECT_EQ(serialise(doc), once);
    }
}

// The marking joins a run's own properties: its East Asian language and other settings stay, and w:lang takes its
// place among them (before w:eastAsianLayout), as Word reads them.
TEST(LineBreaks, TheMarkingKeepsARunsOwnProperties)
{
    const std::string xml =
        std::string("<w:document ") + wordNamespace
        + "><w:body><w:p>"
          "<w:r><w:rPr><w:b/><w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\"/></w:rPr><w:t>ZK2、ZK3</w:t></w:r>"
          "<w:r><w:rPr><w:sz w:val=\"21\"/><w:eastAsianLayout w:id=\"1\"/></w:rPr><w:t>ZK4、ZK5</w:t></w:r>"
          "</w:p></w:body></w:document>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
    allowBreaksAfterListCommas(doc);
    const std::string out = serialise(doc);
    EXPECT_NE(out.find("<w:rPr><w:b/><w:lang w:val=\"bo-CN\" w:eastAsia=\"zh-CN\"/></w:rPr>"), std::string::npos)
        << out;
    EXPECT_NE(out.find("<w:rPr><w:sz w:val=\"21\"/><w:lang w:val=\"bo-CN\"/><w:eastAsianLayout w:id=\"1\"/></w:rPr>"),
              std::string::npos)
        << out;
}

TEST(ContentsPages, TheFooterNumberOfAPage)
{
    const struct {
        const char* text;
        const char* number;
    } cases[] = {
        {"一、工程概况\n正文……\n— 3 —", "3"},
        {"表1 完成工作量一览表\n12 3.50\n—12—\n", "12"},
        {"封面，没有页码", ""},
        {"3.50～4.20m", ""},
        {"标准差\n—\n3\n—\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(footerPageNumber(QString::fromUtf8(c.text)), QString::fromUtf8(c.number)) << c.text;
}

TEST(ContentsPages, APageWhoseFooterCannotBeReadIsCountedFromItsNeighbours)
{
    // The footers read from a cover, a contents page and five numbered pages; "" where none could be read.
    const std::vector<QString> footers = {"", "", "1", "", "3", "", ""};
    const struct {
        int page;
        const char* number;
    } cases[] = {
        {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, ""}, // two unread pages in a row: the second stays unnumbered
        {1, ""},                                          // before page 1 nothing is counted back
        {0, ""}, {7, ""}, {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pageNumberAt(footers, c.page), QString::fromUtf8(c.number)) << c.page;
}

TEST(ContentsPages, EachEntryTakesTheNumberOfItsHeadingInOrder)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("t.docx");
    docx::write(source, docx::para(docx::start(1, "目录") + docx::end(1))
                            + docx::para(docx::run("一、工程概况"), "Heading1")
                            + docx::para(docx::run("1、概况"), "Heading2")
                            + docx::para(docx::run("二、评价"), "Heading1")
                            + docx::para(docx::run("1、概况"), "Heading2")
                            + docx::para(docx::run("三、结论"), "Heading1"));
    WordDocument doc(source);
    doc.goToBookmark("目录");
    doc.insertTableOfContents();
    const QString saved = dir.filePath("toc.docx");
    doc.save(saved);

    std::vector<PackagePart> parts;
    QString error;
    ASSERT_TRUE(readPackage(saved, &parts, &error));
    // The second "1、概况" is found after "二、评价", not at the first one; a heading printed on a page without a
    // footer number, and an entry the outline lacks, stay without a number.
    const std::vector<HeadingPage> headings = {{"一、工程概况", "1"}, {"1、 概况", "1"}, {"多出的标题", "2"},
                                               {"二、评价", "2"},     {"1、概况", "4"},  {"三、结论", ""}};
    EXPECT_EQ(fillContentsPageNumbers(parts, headings), 4);
    ASSERT_TRUE(writePackage(saved, parts, &error));
    EXPECT_EQ(WordDocument(saved).paragraphTexts().mid(0, 5),
              QStringList({"一、工程概况\t1", "1、概况\t1", "二、评价\t2", "1、概况\t4", "三、结论\t"}));
    // The field stays one field: its end comes after the last number.
    const std::string xml = documentPart(parts);
    EXPECT_LT(xml.find("<w:t>4</w:t>"), xml.find("w:fldCharType=\"end\""));
}

} // namespace documentfinishtest
