// Long tables are written as tables of a few pages each: every row once and in order, each piece opening with a
// continuation caption row and the header rows, no layer block cut, the rows kept together as before; everything
// else byte for byte, however the text is handed over.
#include "platform/office/longtables.h"
#include "platform/office/rowblocks.h"
#include "platform/office/worddocument.h"
#include "platform/office/xmlnodes.h"
#include "tests/office/docxbuilder.h"
#include "tests/office/documenttesting.h"
#include "testsupport/officecheck.h"
#include "testsupport/pdfcheck.h"

#include <QString>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace longtablestest {

using namespace office;

namespace {

constexpr double kPage = 14004; // an A4 page's text height in twips, as the report templates set it
const std::string kRoot = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                          R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";
const std::string kEnd = R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:body></w:document>)";

std::string cell(const std::string& text, const char* merge = nullptr, bool keep = false)
{
    std::string tc = R"(<w:tc><w:tcPr><w:tcW w:w="1400" w:type="dxa"/>)";
    if (merge)
        tc += merge[0] ? std::string(R"(<w:vMerge w:val=")") + merge + R"("/>)" : std::string("<w:vMerge/>");
    tc += "</w:tcPr><w:p><w:pPr>" + std::string(keep ? "<w:keepNext/>" : "")
          + R"(<w:rPr><w:sz w:val="18"/></w:rPr></w:pPr><w:r><w:rPr><w:sz w:val="18"/></w:rPr><w:t>)" + text
          + "</w:t></w:r></w:p></w:tc>";
    return tc;
}

const std::string kHeader = R"(<w:tr><w:trPr><w:cantSplit/><w:tblHeader/></w:trPr>)" + cell("层号") + cell("孔号")
                            + R"(<w:tc><w:tcPr><w:tcW w:w="1400" w:type="dxa"/></w:tcPr><w:p><w:r><w:t>深度</w:t></w:r>)"
                            + R"(<w:bookmarkStart w:id="9" w:name="表头"/><w:bookmarkEnd w:id="9"/></w:p></w:tc></w:tr>)";

// A table of layers: `blocks[k]` rows under the merged label of layer k, each row kept with the next within its
// block, as the keeping leaves a report's table; a bookmark between two rows.
// `inCell`, a paragraph, stands in the first body row's last cell.
std::string layerTable(const std::vector<int>& blocks, bool withHeader = true, const std::string& inCell = {})
{
    std::string t = R"(<w:tbl><w:tblPr><w:tblW w:w="4200" w:type="dxa"/></w:tblPr><w:tblGrid><w:gridCol w:w="1400"/>)"
                    R"(<w:gridCol w:w="1400"/><w:gridCol w:w="1400"/></w:tblGrid>)";
    if (withHeader)
        t += kHeader;
    const std::size_t body = t.size();
    int n = 0;
    for (size_t b = 0; b < blocks.size(); ++b)
        for (int k = 0; k < blocks[b]; ++k, ++n) {
            const bool keep = k + 1 < blocks[b];
            if (n == 7)
                t += R"(<w:bookmarkStart w:id="5" w:name="行间"/><w:bookmarkEnd w:id="5"/>)";
            t += "<w:tr><w:trPr><w:cantSplit/></w:trPr>"
                 + cell("层" + std::to_string(b), k == 0 ? "restart" : "", keep)
                 + cell("ZK" + std::to_string(n), nullptr, keep) + cell(std::to_string(n) + ".00-" + std::to_string(n) + ".30", nullptr, keep)
                 + "</w:tr>";
        }
    if (!inCell.empty())
        t.insert(t.find("</w:tc></w:tr>", body), inCell);
    return t + "</w:tbl>";
}

const std::string kCaption = R"(<w:p><w:pPr><w:keepNext/><w:pageBreakBefore/></w:pPr>)"
                             R"(<w:bookmarkStart w:id="3" w:name="附表"/><w:r><w:rPr><w:b/></w:rPr><w:t>附表1  成果汇总表</w:t></w:r>)"
                             R"(<w:bookmarkEnd w:id="3"/></w:p>)";

// A paragraph of plain text.
std::string kPlain(const std::string& text)
{
    return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// An earlier table's caption numbered by a SEQ field, current.
const std::string kTableOne
    = R"(<w:p><w:r><w:t xml:space="preserve">表 </w:t></w:r><w:fldSimple w:instr=" SEQ 表 \* ARABIC "><w:r><w:t>1</w:t></w:r>)"
      R"(</w:fldSimple><w:r><w:t xml:space="preserve"> 完成工作量一览表</w:t></w:r></w:p>)";

// A caption as Word's caption command writes it: its number a SEQ field; with a comment and a picture.
const std::string kFieldCaption
    = R"(<w:p w14:paraId="1A2B3C4D"><w:pPr><w:keepNext/></w:pPr><w:bookmarkStart w:id="6" w:name="_Ref1"/>)"
      R"(<w:r><w:t xml:space="preserve">表 </w:t></w:r><w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
      R"(<w:r><w:instrText xml:space="preserve"> SEQ 表 \* ARABIC </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r>)"
      R"(<w:r><w:t>2</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r><w:bookmarkEnd w:id="6"/>)"
      R"(<w:commentRangeStart w:id="1"/><w:r><w:t xml:space="preserve"> 勘探点测量成果表</w:t></w:r><w:commentRangeEnd w:id="1"/>)"
      R"(<w:r><w:commentReference w:id="1"/></w:r><w:proofErr w:type="spellStart"/>)"
      R"(<w:r><w:drawing><wp:inline><wp:extent cx="10" cy="10"/><wp:docPr id="7" name="图片 7"/></wp:inline></w:drawing></w:r></w:p>)";

// The number a simple field inside a hyperlink, the title in a content control; a word deleted in a revision.
const std::string kSimpleFieldCaption
    = R"(<w:p><w:pPr><w:rPr><w:ins w:id="21" w:author="a"/></w:rPr></w:pPr><w:r><w:t xml:space="preserve">附表 </w:t></w:r>)"
      R"(<w:hyperlink w:anchor="x"><w:fldSimple w:instr=" SEQ 附表 \* ARABIC "><w:r><w:t>1</w:t></w:r></w:fldSimple></w:hyperlink>)"
      R"(<w:del w:id="22" w:author="a"><w:r><w:delText>旧</w:delText></w:r></w:del>)"
      R"(<w:sdt><w:sdtPr><w:id w:val="23"/></w:sdtPr><w:sdtContent><w:r><w:t xml:space="preserve"> 静力触探成果表</w:t></w:r></w:sdtContent></w:sdt></w:p>)";

// kFieldCaption with the instruction of its SEQ field and the result the file keeps of it put in.
std::string fieldCaption(const std::string& instruction, const std::string& kept)
{
    std::string caption = kFieldCaption;
    const std::string own = " SEQ 表 \\* ARABIC ";
    const std::string result = "<w:t>2</w:t>";
    caption.replace(caption.find(own), own.size(), " " + instruction + " ");
    caption.replace(caption.find(result), result.size(), "<w:t>" + kept + "</w:t>");
    return caption;
}

// A paragraph of body text holding a field of instruction `instruction` whose kept result reads 1.
std::string fieldParagraph(const std::string& text, const std::string& instruction)
{
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + R"( </w:t></w:r><w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
           + R"(<w:r><w:instrText xml:space="preserve"> )" + instruction + R"( </w:instrText></w:r>)"
           + R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>)";
}

std::string printed(pugi::xml_node node)
{
    StringWriter writer;
    node.print(writer, "", pugi::format_raw);
    return writer.out;
}

std::string cutInPieces(const std::string& xml, const std::vector<size_t>& sizes, double page = kPage)
{
    StringWriter out;
    LongTableWriter writer(out, page);
    size_t at = 0;
    for (size_t k = 0; at < xml.size(); ++k) {
        const size_t size = std::min(sizes[k % sizes.size()], xml.size() - at);
        writer.write(xml.data() + at, size);
        at += size;
    }
    writer.finish();
    return out.out;
}

std::vector<pugi::xml_node> childrenOf(pugi::xml_node n, const char* name)
{
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c = n.child(name); c; c = c.next_sibling(name))
        out.push_back(c);
    return out;
}

std::string rowText(pugi::xml_node tr)
{
    std::string text;
    for (pugi::xml_node tc : tr.children("w:tc"))
        text += paragraphText(tc.child("w:p")).toStdString() + "|";
    return text;
}

} // namespace

// `table` under kCaption in a document cut on A4 pages, read into `doc`: the tables of its body (none when the cut
// is no XML).
std::vector<pugi::xml_node> cutUnderCaption(const std::string& table, pugi::xml_document* doc)
{
    const std::string cut = cutLongTables(kRoot + kCaption + table + kEnd, kPage);
    if (!doc->load_buffer(cut.data(), cut.size()))
        return {};
    return childrenOf(doc->child("w:document").child("w:body"), "w:tbl");
}

// The rows of a table that are not header rows (a continuation's caption row is one).
std::vector<pugi::xml_node> bodyRows(pugi::xml_node tbl)
{
    std::vector<pugi::xml_node> body;
    for (pugi::xml_node tr : tbl.children("w:tr"))
        if (!tr.child("w:trPr").child("w:tblHeader"))
            body.push_back(tr);
    return body;
}

// Blocks of one to forty rows in no order, `times` over.
std::vector<int> everySize(int times)
{
    static const int sizes[] = {1, 9, 3, 14, 2, 2, 7, 30, 1, 1, 5, 12, 8, 20, 4, 6, 11, 3, 25, 9, 2, 16, 7, 1, 40, 5,
                                3, 17, 2, 8, 1, 1, 33, 6, 4, 12, 2, 9, 21, 3, 5, 7, 2, 11, 1, 26, 4, 3, 9, 14, 2, 6};
    std::vector<int> blocks;
    for (int k = 0; k < times; ++k)
        blocks.insert(blocks.end(), std::begin(sizes), std::end(sizes));
    return blocks;
}

// A table longer than six pages goes on in tables of about five: every body row once, in order, each piece
// opening with the header rows (their bookmarks only in the first), a continuation's under a first row that copies
// the caption headed "续表" across the table without the borders above and beside it, repeated with them, neither
// starting a page nor holding the caption's bookmarks; the pieces apart by a paragraph of no height; no piece opens
// with a row that continues a merge; each row keeps with the next as before but a piece's last; every bookmark name
// stays unique.
TEST(LongTables, GoOnInTablesOfAFewPagesUnderTheirCaption)
{
    const struct Case {
        const char* what;
        std::vector<int> blocks;
        bool caption;
        bool captionEndsSection = false;
        std::string captionXml = kCaption;
        std::string continued = "续表  附表1  成果汇总表";
        std::string amongRows = {}; // before the 500th body row
        std::string earlier = {}; // what stands before the text before the caption
    } cases[] = {
        {"blocks of two rows", std::vector<int>(450, 2), true},
        {"blocks of every size", everySize(3), true},
        {"one-row blocks, no caption", std::vector<int>(900, 1), false, false, "<w:p/>"},
        {"a paragraph of blanks before the table: no caption", std::vector<int>(900, 1), false, false,
         R"(<w:p><w:pPr><w:keepNext/></w:pPr><w:r><w:t xml:space="preserve">  </w:t></w:r></w:p>)"},
        {"what a reader skips among the rows, naming table tags; blanks in a caption's end tag", everySize(3), true, false,
         std::string(kCaption).replace(kCaption.rfind("</w:p>"), 6, "</w:p >"), "续表  附表1  成果汇总表",
         "<!-- </w:tr></w:tbl> --><?mirt </w:tbl>?>"},
        {"a paragraph of text parted from the table by a content control: no caption", std::vector<int>(900, 1), false,
         false, kCaption + R"(<w:sdt><w:sdtPr><w:id w:val="8"/></w:sdtPr><w:sdtContent/></w:sdt>)"},
        {"a caption that ends a section", std::vector<int>(450, 2), true, true},
        {"a caption numbered by a field, with a comment and a picture, a bookmark after it", std::vector<int>(450, 2),
         true, false, kFieldCaption + R"(<w:bookmarkStart w:id="30" w:name="_Toc1"/><w:bookmarkEnd w:id="30"/>)",
         "续表  表 2 勘探点测量成果表", {}, kTableOne},
        // A word processor computes a caption's SEQ field as it lays the document out, whatever result the file keeps
        // (a caption copied from another keeps the other's): per sequence name, in document order, cells too.
        {"a caption whose field keeps the result 1 of the caption it was copied from", std::vector<int>(450, 2), true,
         false, fieldCaption("SEQ 表 \\* ARABIC", "1"), "续表  表 3 勘探点测量成果表", {},
         kTableOne + fieldParagraph("图", "SEQ 图 \\* ARABIC") + layerTable({2}, false, fieldParagraph("表", "SEQ 表 \\* ARABIC"))},
        {"a field that sets the number, one in roman capitals after it", std::vector<int>(450, 2), true, false,
         fieldCaption("SEQ 表 \\* ROMAN \\* MERGEFORMAT", "1"), "续表  表 VI 勘探点测量成果表", {},
         fieldParagraph("表", "SEQ 表 \\r 5")},
        {"a field that repeats the number, in lower letters", std::vector<int>(450, 2), true, false,
         fieldCaption("SEQ 表 \\c \\* alphabetic", "1"), "续表  表 b 勘探点测量成果表", {},
         kTableOne + fieldParagraph("表", "SEQ 表 \\* ARABIC")},
        {"a simple field keeping the result 1 after another", std::vector<int>(450, 2), true, false, kSimpleFieldCaption,
         "续表  附表 2 静力触探成果表", {}, fieldParagraph("附表", "SEQ 附表 \\* ARABIC")},
        {"a caption numbered by a simple field in a hyperlink and a content control, a revision", std::vector<int>(450, 2),
         true, false, kSimpleFieldCaption, "续表  附表 1 静力触探成果表"},
        {"a note and a unit line between the caption and the table", std::vector<int>(450, 2), true, false,
         kFieldCaption + R"(<w:p><w:r><w:t>注：高程为1985国家高程基准。</w:t></w:r></w:p>)"
                         R"(<w:p><w:pPr><w:jc w:val="right"/></w:pPr><w:r><w:t>单位：m</w:t></w:r></w:p>)",
         "续表  表 2 勘探点测量成果表", {}, kTableOne},
        // One rule for a caption: "表" or "附表" and its number; notes, unit lines, empty paragraphs and pictures between
        // it and the table passed over, body text never taken.
        {"a note that begins with 表 between the caption and the table", std::vector<int>(450, 2), true, false,
         kCaption + kPlain("表中“—”表示未测。"), "续表  附表1  成果汇总表"},
        {"empty paragraphs, a picture and a unit line between the caption and the table", std::vector<int>(450, 2), true,
         false,
         kCaption + "<w:p/>" + R"(<w:p><w:r><w:drawing><wp:inline><wp:docPr id="8" name="图片 8"/></wp:inline></w:drawing></w:r></w:p>)"
             + kPlain("单位：m") + R"(<w:p><w:pPr><w:jc w:val="right"/></w:pPr></w:p>)",
         "续表  附表1  成果汇总表"},
        // A title says more in brackets, stops among it, or ends in a stop; a note written on from the number as a
        // sentence, without a stop, is no caption; a caption that says its table goes on is not headed twice.
        {"a caption with a comma in brackets, a note going on from the number under it", std::vector<int>(450, 2), true,
         false,
         kPlain("表2  勘探点测量成果表（1980西安坐标系，1985国家高程基准）") + kPlain("表2为各勘探点坐标及孔口高程"),
         "续表  表2  勘探点测量成果表（1980西安坐标系，1985国家高程基准）"},
        {"a caption ending in a full stop", std::vector<int>(450, 2), true, false, kPlain("附表1  各土层标贯测试成果汇总表。"),
         "续表  附表1  各土层标贯测试成果汇总表。"},
        {"a caption typed as a continued table's", std::vector<int>(450, 2), true, false, kPlain("续表2  勘探点测量成果表"),
         "续表2  勘探点测量成果表"},
        {"body text that begins with 表 right before a table without a caption", std::vector<int>(450, 2), false, false,
         kPlain("表层为素填土，其下为粉质黏土。")},
        {"body text before a unit line before a table without a caption", std::vector<int>(450, 2), false, false,
         kPlain("场地内各层土分布如下。") + kPlain("单位：m")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = R"(<w:p><w:r><w:t>前文</w:t></w:r></w:p>)";
        // A bookmark before the first row too.
        std::string table = layerTable(c.blocks);
        if (!c.amongRows.empty()) {
            size_t at = 0;
            for (int k = 0; k <= 500; ++k)
                at = table.find("<w:tr><w:trPr><w:cantSplit/></w:trPr>", at + 1);
            table.insert(at, c.amongRows);
        }
        table.insert(table.find("</w:tblGrid>") + 12, R"(<w:bookmarkStart w:id="31" w:name="表首"/><w:bookmarkEnd w:id="31"/>)");
        // Without a caption, what stands right before the table holds no text.
        std::string caption = c.captionXml;
        if (c.captionEndsSection)
            caption.insert(caption.find("</w:pPr>"), R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>)");
        const std::string xml = kRoot + c.earlier + before + caption + table + before + kEnd;
        const std::string cut = cutLongTables(xml, kPage);

        pugi::xml_document original;
        ASSERT_TRUE(original.load_buffer(xml.data(), xml.size()));
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(cut.data(), cut.size())) << "the part is no XML any more";
        const pugi::xml_node body = doc.child("w:document").child("w:body");
        // The table and its pieces: the tables with header rows (a table before it has none).
        const auto headed = [](pugi::xml_node tbl) { return bool(tbl.child("w:tr").child("w:trPr").child("w:tblHeader")); };
        std::vector<pugi::xml_node> pieces = childrenOf(body, "w:tbl");
        pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [&](pugi::xml_node t) { return !headed(t); }), pieces.end());
        ASSERT_GT(pieces.size(), 2u);

        std::vector<std::string> expected;
        pugi::xml_node table0 = original.child("w:document").child("w:body").child("w:tbl");
        while (!headed(table0))
            table0 = table0.next_sibling("w:tbl");
        for (pugi::xml_node tr : table0.children("w:tr"))
            if (!tr.child("w:trPr").child("w:tblHeader"))
                expected.push_back(rowText(tr));
        std::vector<std::string> rows;
        const double header = readBodyRowFacts(table0.child("w:tr")).height;
        const double room = roomForBodyRows(kPage, header);
        const double continuationRoom
            = c.caption ? roomForBodyRows(kPage, header + readBodyRowFacts(pieces[1].child("w:tr")).height) : room;
        // The height of the block a piece opens with.
        const auto firstBlock = [](pugi::xml_node piece) {
            double height = 0;
            for (pugi::xml_node tr : piece.children("w:tr")) {
                const BodyRowFacts facts = readBodyRowFacts(tr);
                if (facts.header)
                    continue;
                if (height > 0 && !facts.continuesMerge)
                    break;
                height += facts.height;
            }
            return height;
        };
        for (size_t p = 0; p < pieces.size(); ++p) {
            SCOPED_TRACE("piece " + std::to_string(p));
            std::vector<pugi::xml_node> trs = childrenOf(pieces[p], "w:tr");
            if (p > 0 && c.caption) {
                const pugi::xml_node first = trs.front();
                EXPECT_TRUE(first.child("w:trPr").child("w:tblHeader"));
                EXPECT_TRUE(first.child("w:trPr").child("w:cantSplit"));
                ASSERT_EQ(childrenOf(first, "w:tc").size(), 1u);
                const pugi::xml_node tcPr = first.child("w:tc").child("w:tcPr");
                EXPECT_STREQ(tcPr.child("w:gridSpan").attribute("w:val").value(), "3");
                EXPECT_STREQ(tcPr.child("w:tcW").attribute("w:w").value(), "4200");
                for (const char* side : {"w:top", "w:left", "w:right"})
                    EXPECT_STREQ(tcPr.child("w:tcBorders").child(side).attribute("w:val").value(), "nil") << side;
                EXPECT_FALSE(tcPr.child("w:tcBorders").child("w:bottom"));
                const pugi::xml_node caption = first.child("w:tc").child("w:p");
                EXPECT_EQ(paragraphText(caption).toStdString(), c.continued);
                EXPECT_FALSE(caption.child("w:pPr").child("w:pageBreakBefore"));
                EXPECT_FALSE(caption.child("w:pPr").child("w:sectPr"));
                // Plain runs of the text as printed: nothing a document counts or holds once.
                EXPECT_FALSE(caption.find_node([](pugi::xml_node n) {
                    return isMarker(n) || n.attribute("w:id") || n.attribute("id") || n.attribute("w14:paraId")
                           || is(n, "w:fldChar") || is(n, "w:instrText") || is(n, "w:fldSimple") || is(n, "w:drawing")
                           || is(n, "w:commentReference") || is(n, "w:hyperlink") || is(n, "w:sdt") || is(n, "w:del");
                })) << printed(caption);
                trs.erase(trs.begin());
            }
            ASSERT_TRUE(trs.front().child("w:trPr").child("w:tblHeader"));
            if (p > 0) {
                for (pugi::xml_node tc : trs.front().children("w:tc"))
                    EXPECT_TRUE(tc.child("w:p").child("w:pPr").child("w:keepNext")) << "the header keeps with its rows";
                if (c.caption) {
                    EXPECT_TRUE(childrenOf(pieces[p], "w:tr").front().child("w:tc").child("w:p").child("w:pPr").child("w:keepNext"))
                        << "the caption keeps with its rows";
                }
            }
            EXPECT_EQ(rowText(trs.front()), "层号|孔号|深度|");
            EXPECT_EQ(bool(trs.front().find_node([](pugi::xml_node n) { return isMarker(n); })), p == 0);
            ASSERT_GT(trs.size(), 1u);
            EXPECT_FALSE(readBodyRowFacts(trs[1]).continuesMerge);
            double height = 0;
            for (size_t k = 1; k < trs.size(); ++k) {
                rows.push_back(rowText(trs[k]));
                height += readBodyRowFacts(trs[k]).height;
                // Within its block a row keeps with the next, as the table was written; a piece's last row with none;
                // a piece's first three rows stand together under its caption and header rows, the first piece's too.
                const bool blockGoesOn = k + 1 < trs.size() && readBodyRowFacts(trs[k + 1]).continuesMerge;
                const bool underHead = k < 3 && k + 1 < trs.size();
                for (pugi::xml_node tc : trs[k].children("w:tc"))
                    EXPECT_EQ(bool(tc.child("w:p").child("w:pPr").child("w:keepNext")), blockGoesOn || underHead)
                        << rowText(trs[k]);
            }
            // Filled up to about five pages: the block after it would not fit.
            const double limit = 5 * (p == 0 ? room : continuationRoom);
            EXPECT_LE(height, limit);
            if (p + 1 < pieces.size()) {
                EXPECT_GT(height, room);
                EXPECT_GT(height + firstBlock(pieces[p + 1]), limit);
            }
            const pugi::xml_node before = pieces[p].previous_sibling();
            if (p == 0)
                continue;
            ASSERT_TRUE(is(before, "w:p"));
            EXPECT_EQ(paragraphText(before).toStdString(), "");
            EXPECT_STREQ(before.child("w:pPr").child("w:spacing").attribute("w:lineRule").value(), "exact");
            EXPECT_FALSE(before.child("w:pPr").child("w:keepNext"));
            EXPECT_TRUE(is(before.previous_sibling(), "w:tbl"));
        }
        EXPECT_EQ(rows, expected);
        // No section begins or ends inside the table.
        EXPECT_EQ(doc.select_nodes("//w:sectPr").size(), original.select_nodes("//w:sectPr").size());
        std::multiset<std::string> names;
        for (const pugi::xpath_node& mark : doc.select_nodes("//w:bookmarkStart"))
            names.insert(mark.node().attribute("w:name").value());
        for (const pugi::xpath_node& n : doc.select_nodes("//wp:docPr | //w:commentReference | //w:p[@w14:paraId]"))
            names.insert(std::string(n.node().name()) + n.node().attribute("id").value()
                         + n.node().attribute("w:id").value() + n.node().attribute("w14:paraId").value());
        for (const std::string& name : names)
            EXPECT_EQ(names.count(name), 1u) << name;
        // Every field of the caption is the caption's own: a continuation counts none.
        EXPECT_EQ(doc.select_nodes("//w:fldSimple | //w:instrText").size(),
                  original.select_nodes("//w:fldSimple | //w:instrText").size());
        EXPECT_EQ(paragraphText(body.last_child().previous_sibling()).toStdString(), "前文");
    }
}

// A heading set out as a small table in a header cell (a two-line heading made in a word processor) is cut as any
// header: the table goes on in pieces of a few pages, each under its caption headed "续表" and repeating the header
// with its small table; every body row once, in order. A table in a body row still leaves its table as it stands.
TEST(LongTables, AHeaderHoldingATableIsRepeatedWithItOnEveryPiece)
{
    const std::string nested = R"(<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol w:w="1200"/></w:tblGrid>)"
                               R"(<w:tr><w:tc><w:p><w:r><w:t>承载力</w:t></w:r></w:p></w:tc></w:tr>)"
                               R"(<w:tr><w:tc><w:p><w:r><w:t>（kPa）</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)";
    const std::vector<int> blocks(450, 2);
    std::string table = layerTable(blocks);
    table.insert(table.find("<w:p><w:r><w:t>深度"), nested);
    pugi::xml_document doc;
    const std::vector<pugi::xml_node> pieces = cutUnderCaption(table, &doc);
    ASSERT_GE(pieces.size(), 3u);
    // The header's room on every page takes in the small table's two lines.
    pugi::xml_document plain;
    const std::string header = kHeader;
    ASSERT_TRUE(plain.load_string(header.c_str()));
    EXPECT_GT(readBodyRowFacts(pieces[0].child("w:tr")).height, readBodyRowFacts(plain.first_child()).height * 1.5);
    int rows = 0;
    for (const pugi::xml_node piece : pieces) {
        // A continuation's caption stands above it as a paragraph kept with it: LibreOffice repeats on the pages of a
        // table no header row holding a table below a caption row.
        if (piece != pieces.front()) {
            const pugi::xml_node caption = piece.previous_sibling();
            EXPECT_EQ(paragraphText(caption).toStdString(), "续表  附表1  成果汇总表");
            EXPECT_TRUE(caption.child("w:pPr").child("w:keepNext"));
            EXPECT_TRUE(piece.child("w:tr").select_node(".//w:tbl"));
        }
        int headed = 0;
        for (pugi::xml_node tr : piece.children("w:tr"))
            if (tr.child("w:trPr").child("w:tblHeader") && tr.select_node(".//w:tbl"))
                ++headed;
        EXPECT_EQ(headed, 1);
        for (const pugi::xml_node tr : bodyRows(piece))
            EXPECT_EQ(paragraphText(tr.child("w:tc").next_sibling("w:tc").child("w:p")).toStdString(),
                      "ZK" + std::to_string(rows++));
    }
    EXPECT_EQ(rows, 900);

    std::string inBody = layerTable(blocks, true, nested + "<w:p/>");
    EXPECT_EQ(cutUnderCaption(inBody, &doc).size(), 1u);
}

// A table whose caption stands below it, as a writer moves a caption under its table, goes on over pages under that
// caption when the document is written: every continuation opens with it headed "续表", and the caption stays once
// below the last piece, the program's note of it gone from the file. A caption below that is the next table's, or a
// note below, heads no continuation.
TEST(LongTables, ATableGoesOnUnderTheCaptionBelowIt)
{
    const std::string below = "表2  勘探点测量成果表（1980西安坐标系，1985国家高程基准）";
    const struct {
        const char* what;
        std::string after;
        std::string continued; // the first row of every continuation
    } cases[] = {
        {"the caption right below", kPlain(below), "续表  " + below},
        {"the caption below an empty paragraph", "<w:p/>" + kPlain(below), "续表  " + below},
        {"the caption of the table after it", kPlain(below) + layerTable({2}, false), "层号|孔号|深度|"},
        {"a note below", kPlain("表2为各勘探点坐标及孔口高程"), "层号|孔号|深度|"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString in = dir.filePath(QStringLiteral("in.docx"));
        const QString out = dir.filePath(QStringLiteral("out.docx"));
        docx::write(in, QString::fromStdString(kPlain("前文") + layerTable(std::vector<int>(450, 2)) + c.after + kPlain("后文")));
        WordDocument(in).save(out);
        const std::string part = partOf(out, "word/document.xml");
        EXPECT_EQ(part.find(kCaptionBelow), std::string::npos);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(part.data(), part.size()));
        const pugi::xml_node body = doc.child("w:document").child("w:body");
        std::vector<pugi::xml_node> pieces = childrenOf(body, "w:tbl");
        pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                    [](pugi::xml_node t) { return !t.child("w:tr").child("w:trPr").child("w:tblHeader"); }),
                     pieces.end());
        ASSERT_GT(pieces.size(), 2u);
        EXPECT_EQ(rowText(pieces[0].child("w:tr")), "层号|孔号|深度|");
        for (size_t p = 1; p < pieces.size(); ++p) {
            const pugi::xml_node first = pieces[p].child("w:tr");
            EXPECT_EQ(childrenOf(first, "w:tc").size() == 1 ? paragraphText(first.child("w:tc").child("w:p")).toStdString()
                                                            : rowText(first),
                      c.continued)
                << "piece " << p;
        }
        std::size_t captions = 0;
        for (pugi::xml_node p : body.children("w:p"))
            captions += paragraphText(p).toStdString() == below;
        EXPECT_EQ(captions, c.after.find(below) == std::string::npos ? 0u : 1u);
    }
}

// A layer whose label is merged down more rows than a piece holds is cut between its rows: every piece after the
// first opens with the label's cell begun again, holding the label (not its bookmark); a merge that begins inside
// the layer (a borehole's cell over its tests) goes on in the next piece the same way; every row once, in order.
TEST(LongTables, CutALayerLongerThanAPieceWithItsLabelOnEveryPiece)
{
    const std::string empty = R"(<w:p><w:pPr><w:rPr><w:sz w:val="18"/></w:rPr></w:pPr></w:p>)";
    std::string table = R"(<w:tbl><w:tblPr><w:tblW w:w="4200" w:type="dxa"/></w:tblPr><w:tblGrid><w:gridCol w:w="1400"/>)"
                        R"(<w:gridCol w:w="1400"/><w:gridCol w:w="1400"/></w:tblGrid>)"
                        + kHeader;
    const auto mergedCell = [&](bool begins, const std::string& content) {
        return std::string(R"(<w:tc><w:tcPr><w:tcW w:w="1400" w:type="dxa"/>)") + (begins ? R"(<w:vMerge w:val="restart"/>)" : "<w:vMerge/>")
               + "</w:tcPr>" + (begins ? content : empty) + "</w:tc>";
    };
    const std::string label = R"(<w:p><w:bookmarkStart w:id="4" w:name="层标"/><w:r><w:t>③粉土</w:t></w:r><w:bookmarkEnd w:id="4"/></w:p>)";
    const int rows = 1200;
    for (int n = 0; n < rows; ++n) {
        // Each borehole's cell is merged over its four tests.
        const std::string hole = R"(<w:p><w:r><w:t>ZK)" + std::to_string(n / 4) + "</w:t></w:r></w:p>";
        // Every row but the layer's last keeps with the next, as the keeping leaves a layer's rows, but its first:
        // the label begun again in each piece comes from a row that keeps with nothing.
        std::string tr = "<w:tr><w:trPr><w:cantSplit/></w:trPr>" + mergedCell(n == 0, label) + mergedCell(n % 4 == 0, hole)
                         + cell(std::to_string(n) + ".00") + "</w:tr>";
        pugi::xml_document row;
        ASSERT_TRUE(row.load_buffer(tr.data(), tr.size()));
        setKeptWithNext(row.first_child(), n > 0 && n + 1 < rows);
        table += printed(row.first_child());
    }
    table += "</w:tbl>";
    pugi::xml_document doc;
    const std::vector<pugi::xml_node> pieces = cutUnderCaption(table, &doc);
    ASSERT_GT(pieces.size(), 2u);
    std::vector<std::string> depths;
    for (size_t p = 0; p < pieces.size(); ++p) {
        SCOPED_TRACE("piece " + std::to_string(p));
        const std::vector<pugi::xml_node> body = bodyRows(pieces[p]);
        ASSERT_FALSE(body.empty());
        const std::vector<pugi::xml_node> first = childrenOf(body.front(), "w:tc");
        ASSERT_EQ(first.size(), 3u);
        for (int c = 0; c < 2; ++c)
            EXPECT_STREQ(first[c].child("w:tcPr").child("w:vMerge").attribute("w:val").value(), "restart") << c;
        EXPECT_EQ(paragraphText(first[0].child("w:p")).toStdString(), "③粉土");
        const int depth = std::stoi(paragraphText(first[2].child("w:p")).toStdString());
        EXPECT_EQ(paragraphText(first[1].child("w:p")).toStdString(), "ZK" + std::to_string(depth / 4));
        EXPECT_EQ(bool(first[0].find_node([](pugi::xml_node n) { return isMarker(n); })), p == 0);
        for (pugi::xml_node tr : body)
            depths.push_back(paragraphText(childrenOf(tr, "w:tc")[2].child("w:p")).toStdString());
        // Every paragraph of a row keeps with the next as the row did, the label begun again too; what follows a
        // piece's last row is the next piece, or what follows the table; a piece's first rows keep with its head.
        for (size_t k = 0; k < body.size(); ++k) {
            const int n = std::stoi(paragraphText(childrenOf(body[k], "w:tc")[2].child("w:p")).toStdString());
            const bool keep = k + 1 == body.size() ? false : k < 2 || (n > 0 && n + 1 < rows);
            for (const pugi::xpath_node& para : body[k].select_nodes("w:tc/w:p"))
                EXPECT_EQ(bool(para.node().child("w:pPr").child("w:keepNext")), keep) << n;
        }
    }
    std::vector<std::string> expected;
    for (int n = 0; n < rows; ++n)
        expected.push_back(std::to_string(n) + ".00");
    EXPECT_EQ(depths, expected);
    std::multiset<std::string> names;
    for (const pugi::xpath_node& mark : doc.select_nodes("//w:bookmarkStart"))
        names.insert(mark.node().attribute("w:name").value());
    for (const std::string& name : names)
        EXPECT_EQ(names.count(name), 1u) << name;
}

// A table of `merged` rows under a label merged down its second column, a bookmark in every cell that continues the
// merge, then `after` rows of one-row blocks; each row's third cell holds "<n>.00", its first "ZK<n>".
std::string mergedDownTheSecondColumn(int merged, int after)
{
    std::string table = R"(<w:tbl><w:tblPr><w:tblW w:w="4200" w:type="dxa"/></w:tblPr><w:tblGrid><w:gridCol w:w="1400"/>)"
                        R"(<w:gridCol w:w="1400"/><w:gridCol w:w="1400"/></w:tblGrid>)"
                        + kHeader;
    for (int n = 0; n < merged + after; ++n) {
        std::string second;
        if (n < merged) {
            second = R"(<w:tc><w:tcPr><w:tcW w:w="1400" w:type="dxa"/>)"
                     + std::string(n == 0 ? R"(<w:vMerge w:val="restart"/>)" : "<w:vMerge/>") + "</w:tcPr><w:p>";
            if (n == 0)
                second += "<w:r><w:t>②粉质黏土</w:t></w:r>";
            else
                second += R"(<w:bookmarkStart w:id=")" + std::to_string(100 + n) + R"(" w:name="并)" + std::to_string(n)
                          + R"("/><w:bookmarkEnd w:id=")" + std::to_string(100 + n) + R"("/>)";
            second += "</w:p></w:tc>";
        } else {
            second = cell("③粉土");
        }
        std::string tr = "<w:tr><w:trPr><w:cantSplit/></w:trPr>" + cell("ZK" + std::to_string(n)) + second
                         + cell(std::to_string(n) + ".00") + "</w:tr>";
        pugi::xml_document row;
        row.load_buffer(tr.data(), tr.size());
        // Kept in parts of a dozen rows, as the keeping keeps a block longer than a page.
        setKeptWithNext(row.first_child(), n + 1 < merged && n % 12 != 11);
        table += printed(row.first_child());
    }
    table += "</w:tbl>";
    return table;
}

// A template's table merged down a column that is not its first, its block longer than a piece, rows of one-row
// blocks after it, a bookmark in every cell that continues the merge: the block is cut and every later row goes
// into pieces of many rows; every row once, in order, every bookmark once; no piece without a body row, none of one
// row but the table's last; a last piece of a row or two joins the piece before it.
TEST(LongTables, CutABlockMergedDownALaterColumnAndGoOnInWholePieces)
{
    for (const int after : {200, 201, 202, 260}) {
        SCOPED_TRACE(after);
        const int merged = 420;
        pugi::xml_document doc;
        const std::vector<pugi::xml_node> pieces = cutUnderCaption(mergedDownTheSecondColumn(merged, after), &doc);
        ASSERT_GT(pieces.size(), 2u);
        std::vector<std::string> depths;
        std::vector<size_t> sizes;
        for (size_t p = 0; p < pieces.size(); ++p) {
            SCOPED_TRACE("piece " + std::to_string(p));
            const std::vector<pugi::xml_node> body = bodyRows(pieces[p]);
            sizes.push_back(body.size());
            ASSERT_FALSE(body.empty());
            EXPECT_FALSE(readBodyRowFacts(body.front()).continuesMerge);
            if (p + 1 < pieces.size()) {
                EXPECT_GE(body.size(), 3u);
            }
            for (pugi::xml_node tr : body)
                depths.push_back(paragraphText(childrenOf(tr, "w:tc")[2].child("w:p")).toStdString());
        }
        EXPECT_GE(sizes.back(), 3u) << "a last piece of a row or two joins the one before";
        std::vector<std::string> expected;
        for (int n = 0; n < merged + after; ++n)
            expected.push_back(std::to_string(n) + ".00");
        EXPECT_EQ(depths, expected);
        std::multiset<std::string> names;
        for (const pugi::xpath_node& mark : doc.select_nodes("//w:bookmarkStart"))
            names.insert(mark.node().attribute("w:name").value());
        for (int n = 1; n < merged; ++n)
            EXPECT_EQ(names.count("并" + std::to_string(n)), 1u) << n;
        EXPECT_EQ(doc.select_nodes("//w:bookmarkEnd").size(), doc.select_nodes("//w:bookmarkStart").size());
    }
}

// A last piece of a row or two would stand under a head of its own: it joins the piece before it, which the six pages a
// table may run to before it is cut allow; a last piece of three rows stays. No piece is of one row.
TEST(LongTables, ALastPieceOfARowOrTwoJoinsThePieceBefore)
{
    const auto bodySizes = [](const std::vector<int>& blocks) {
        pugi::xml_document doc;
        std::vector<size_t> sizes;
        for (pugi::xml_node piece : cutUnderCaption(layerTable(blocks), &doc))
            sizes.push_back(bodyRows(piece).size());
        return sizes;
    };
    const std::vector<size_t> full = bodySizes(std::vector<int>(2000, 1));
    ASSERT_GT(full.size(), 3u);
    const int first = int(full[0]);
    const int next = int(full[1]);
    for (int last : {1, 2, 3}) {
        SCOPED_TRACE(last);
        const std::vector<size_t> sizes = bodySizes(std::vector<int>(first + next + last, 1));
        const std::vector<size_t> expected = last < 3 ? std::vector<size_t>{size_t(first), size_t(next + last)}
                                                      : std::vector<size_t>{size_t(first), size_t(next), size_t(last)};
        EXPECT_EQ(sizes, expected);
    }
    // A row that opens a piece, then a block as long as a piece: the row goes on with the block, no piece of one row.
    std::vector<int> blocks(first + 1, 1);
    blocks.push_back(next);
    blocks.insert(blocks.end(), 2 * next, 1);
    const std::vector<size_t> sizes = bodySizes(blocks);
    ASSERT_GT(sizes.size(), 2u);
    EXPECT_EQ(sizes[1], size_t(next + 1));
    for (size_t size : sizes)
        EXPECT_GE(size, 3u);
}

// The same table in a document as LibreOffice prints it, saved (the long tables are cut as a document is written):
// every row once, in order, and no page holding more continuations' captions than a seam gives.
TEST(LongTables, ABlockMergedDownALaterColumnPrintsEveryRowOnceInPiecesOfPages)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.docx"));
    const QString out = dir.filePath(QStringLiteral("out.docx"));
    const int merged = 420;
    const int after = 200;
    docx::write(in, QString::fromStdString(kCaption + mergedDownTheSecondColumn(merged, after)
                                           + R"(<w:p/><w:sectPr><w:pgSz w:w="11906" w:h="16838"/>)"
                                             R"(<w:pgMar w:top="1417" w:right="1417" w:bottom="1417" w:left="1701"/></w:sectPr>)"));
    office::WordDocument(in).save(out);
    const OfficeConversion pdf = convertWithOffice({out}, QStringLiteral("pdf"));
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    const QStringList pages = pdfPageTexts(pdf.outputs.front());
    ASSERT_GT(pages.size(), 10);
    QString all;
    int continued = 0;
    for (int p = 0; p < int(pages.size()); ++p) {
        all += pages[p] + QLatin1Char('\n');
        // A continuation's caption repeats at the top of each page it runs over, and a page a seam falls on holds the
        // next one's too: never pieces of a row or two under captions of their own.
        const qsizetype captions = withoutSpaces(pages[p]).count(QStringLiteral("续表附表1"));
        EXPECT_LE(captions, 2) << "page " << p + 1;
        continued += int(captions);
    }
    qsizetype at = 0;
    for (int n = 0; n < merged + after; ++n) {
        const QRegularExpression depth(QStringLiteral("\\s%1\\.00\\s").arg(n));
        const qsizetype found = all.indexOf(depth, at);
        ASSERT_GE(found, at) << "row " << n << " missing or out of order";
        EXPECT_EQ(all.indexOf(depth, found + 1), -1) << "row " << n << " twice";
        at = found;
    }
    EXPECT_GE(continued, 1);
}

// A row the pieces cannot take (one holding a table, a header row below the body rows) or something else than rows
// among the rows (a content control): every row stands once, in its order, in a part that is still XML, in pieces
// up to there and the rest as it stands, wherever in the table it comes.
TEST(LongTables, KeepEveryRowInItsOrderWhateverItHolds)
{
    const std::string inner = R"(<w:tbl><w:tblGrid><w:gridCol w:w="600"/></w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>内</w:t>)"
                              R"(</w:r></w:p></w:tc></w:tr></w:tbl>)";
    const std::string holdsTable = "<w:tr>" + cell("表中表") + cell("ZK") + R"(<w:tc><w:tcPr><w:tcW w:w="1400" w:type="dxa"/>)"
                                   R"(</w:tcPr><w:p><w:r><w:t>有表</w:t></w:r></w:p>)" + inner + "<w:p/></w:tc></w:tr>";
    const std::string total = R"(<w:tr><w:trPr><w:tblHeader/></w:trPr>)" + cell("合计") + cell("") + cell("9.00") + "</w:tr>";
    std::string control = R"(<w:sdt><w:sdtPr><w:id w:val="1"/></w:sdtPr><w:sdtContent>)";
    for (int k = 0; k < 300; ++k)
        control += "<w:tr>" + cell("控件") + cell("ZK" + std::to_string(k)) + cell("1.00") + "</w:tr>";
    control += "</w:sdtContent></w:sdt>";
    const std::string plain = layerTable(std::vector<int>(900, 1));
    // Before row `at` of the body (counted from 0), or at the end when negative.
    const auto with = [&](const std::string& what, int at) {
        std::string t = plain;
        size_t place = t.rfind("</w:tbl>");
        if (at >= 0) {
            place = 0;
            for (int k = 0; k <= at; ++k)
                place = t.find("<w:tr><w:trPr><w:cantSplit/></w:trPr>", place + 1);
        }
        return t.insert(place, what);
    };
    const struct Case {
        const char* what;
        std::string table;
    } cases[] = {
        {"a last row that holds a table", with(holdsTable, -1)},
        {"a row holding a table among the first pages' rows", with(holdsTable, 100)},
        {"a last row marked to repeat (a total)", with(total, -1)},
        {"a content control over rows of the later pages", with(control, 500)},
        // Two rows holding a table, the second read while the table passes on; the first table's text ends in a cell:
        // the second table has no caption.
        {"rows holding a table early, a long table right after", with(holdsTable + holdsTable, 100) + layerTable(std::vector<int>(900, 1))},
        {"a content control over rows of the first pages", with(control, 100)},
    };
    const auto rowsOf = [](const pugi::xml_document& doc) {
        std::vector<std::string> rows;
        for (const pugi::xpath_node& n :
             doc.select_nodes("/w:document/w:body/w:tbl/w:tr | /w:document/w:body/w:tbl/w:sdt/w:sdtContent/w:tr")) {
            const std::string text = rowText(n.node());
            if (text != "层号|孔号|深度|" && text.rfind("续表", 0) != 0)
                rows.push_back(text);
        }
        return rows;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string xml = kRoot + kCaption + c.table + kEnd;
        const std::string cut = cutLongTables(xml, kPage);
        pugi::xml_document original;
        ASSERT_TRUE(original.load_buffer(xml.data(), xml.size()));
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(cut.data(), cut.size())) << "the part is no XML any more";
        EXPECT_EQ(rowsOf(doc), rowsOf(original));
        EXPECT_EQ(doc.select_nodes("//w:sdt").size(), original.select_nodes("//w:sdt").size());
        if (std::string(c.what).find("right after") != std::string::npos) {
            EXPECT_EQ(cut.find("续表"), std::string::npos);
        }
        // Up to six pages of rows are read before anything is cut: a table that shows early it cannot be cut stands
        // whole.
        if (std::string(c.what).find("first pages") != std::string::npos) {
            EXPECT_TRUE(cut == xml);
        }
    }
}

// `table` with `what` put into its `n`th cell.
std::string inCell(std::string table, int n, const std::string& what)
{
    size_t at = 0;
    for (int k = 0; k < n; ++k)
        at = table.find("<w:tc>", at + 1);
    return table.insert(at + 6, what);
}

// What is not cut passes on byte for byte: tables of up to six pages, a long table in a text box, a long table of
// a document without a page size, and text this writer cannot follow.
TEST(LongTables, LeaveEverythingElseByteForByte)
{
    const std::string textBox = R"(<w:p><w:r><w:pict><v:shape xmlns:v="urn:v"><v:textbox><w:txbxContent>)"
                                + layerTable(std::vector<int>(450, 2)) + R"(<w:p/></w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>)";
    std::string headerAmongRows = layerTable(std::vector<int>(600, 1));
    size_t at = 0;
    for (int k = 0; k < 12; ++k)
        at = headerAmongRows.find("<w:tr><w:trPr><w:cantSplit/></w:trPr>", at + 1);
    headerAmongRows.insert(at, kHeader);
    const struct Case {
        const char* what;
        std::string xml;
        double page;
    } cases[] = {
        {"short tables, comments, a processing instruction, CDATA and a '>' in a value",
         kRoot + kCaption + layerTable({3, 4, 5}) + R"(<!-- <w:tbl> --><?pi <w:tr>?><w:p w:rsidR="a>b"><w:r><w:t><![CDATA[<w:tbl>]]></w:t></w:r></w:p>)"
             + layerTable(std::vector<int>(40, 2)) + kEnd,
         kPage},
        {"a long table in a text box", kRoot + textBox + kEnd, kPage},
        {"a long table without a page size", kRoot + kCaption + layerTable(std::vector<int>(900, 1)) + kEnd, 0},
        {"a long table with a header row among its body rows", kRoot + headerAmongRows + kEnd, kPage},
        {"a table cut off", kRoot + kCaption + layerTable(std::vector<int>(900, 1)).substr(0, 40000), kPage},
        {"markup broken inside a long table", kRoot + layerTable(std::vector<int>(900, 1)).insert(30000, "<<") + kEnd, kPage},
        {"a row of a long table that is no XML", kRoot + inCell(layerTable(std::vector<int>(900, 1)), 300, "<w:p></w:r>") + kEnd,
         kPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(cutLongTables(c.xml, c.page) == c.xml);
    }
    // A table is cut only when its body rows fill more than six pages.
    const std::string one = layerTable({1});
    pugi::xml_document oneRow;
    ASSERT_TRUE(oneRow.load_buffer(one.data(), one.size()));
    const pugi::xml_node header = oneRow.child("w:tbl").child("w:tr");
    const double room = roomForBodyRows(kPage, readBodyRowFacts(header).height);
    const int sixPages = int(6 * room / readBodyRowFacts(header.next_sibling("w:tr")).height);
    const std::string under = kRoot + kCaption + layerTable(std::vector<int>(sixPages - 1, 1)) + kEnd;
    EXPECT_TRUE(cutLongTables(under, kPage) == under);
    const std::string over = kRoot + kCaption + layerTable(std::vector<int>(sixPages + 2, 1)) + kEnd;
    EXPECT_FALSE(cutLongTables(over, kPage) == over);
    // Text it cannot follow goes on as it comes, not at the end.
    const std::string broken = kRoot + inCell(layerTable(std::vector<int>(900, 1)), 300, "<<") + kEnd;
    StringWriter out;
    LongTableWriter writer(out, kPage);
    writer.write(broken.data(), broken.size());
    EXPECT_TRUE(out.out == broken);
    writer.finish();
}

// The text comes as the tree's writer hands it over, in pieces cut anywhere (inside a tag, a value, a comment, between
// '<' and '/', inside a character of a field's instruction): the result is the same as from the whole text at once,
// the continuations of a caption numbered by a field counting as the whole instruction reads.
TEST(LongTables, CutTheSameHoweverTheTextIsHandedOver)
{
    const std::string xml = kRoot + R"(<w:p w:a="x>y"/>)" + kCaption + R"(<!-- c -->)" + layerTable(everySize(2))
                            + R"(<w:p><w:r><w:t>中</w:t></w:r></w:p>)" + layerTable(std::vector<int>(700, 1), false)
                            + fieldParagraph("表", "SEQ 表 \\* ARABIC") + fieldCaption("SEQ 表 \\* ARABIC", "1")
                            + layerTable(everySize(2)) + kEnd;
    const std::string whole = cutLongTables(xml, kPage);
    ASSERT_NE(whole, xml);
    // The field caption's continuations print its number as the word processor counts it: 表 2.
    const std::string numbered = R"(<w:t>2</w:t>)";
    EXPECT_NE(whole.find(numbered, whole.rfind("续表  ")), std::string::npos);
    std::mt19937 random(7);
    std::vector<std::vector<size_t>> handings = {{1}, {2}, {3}, {7}, {64}, {1000}, {4096, 1, 13}};
    for (int k = 0; k < 20; ++k) {
        std::vector<size_t> sizes;
        for (int n = 0; n < 50; ++n)
            sizes.push_back(1 + random() % 300);
        handings.push_back(sizes);
    }
    for (const std::vector<size_t>& sizes : handings) {
        SCOPED_TRACE(sizes.front());
        EXPECT_TRUE(cutInPieces(xml, sizes) == whole);
    }
}

} // namespace longtablestest
