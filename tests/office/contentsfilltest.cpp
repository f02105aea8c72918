// The contents' numbers written into the document part's text, against the step that read the whole part into a
// tree (testsupport/contentsreference.h): the same part byte for byte on cases made to tell them apart, the rest of
// the part left as it stands, and no memory of the part's size taken.

#include "platform/office/contentspages.h"
#include "platform/office/docxpackage.h"
#include "platform/office/xmlnodes.h"
#include "testsupport/contentsreference.h"
#include "testsupport/processtable.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace contentsfilltest {

using office::HeadingPage;
using office::PackagePart;

namespace {

const std::string kDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
const std::string kRoot =
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";
const std::string kEnd = R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:body></w:document>)";

std::string part(const std::string& body)
{
    return kDeclaration + kRoot + body + kEnd;
}

std::string p(const std::string& inner, const char* style = "TOC1")
{
    return R"(<w:p><w:pPr><w:pStyle w:val=")" + std::string(style) + R"("/></w:pPr>)" + inner + "</w:p>";
}
std::string t(const std::string& text)
{
    return R"(<w:r><w:t xml:space="preserve">)" + text + "</w:t></w:r>";
}
const std::string tab = "<w:r><w:tab/></w:r>";
std::string field(const char* type)
{
    return R"(<w:r><w:fldChar w:fldCharType=")" + std::string(type) + R"("/></w:r>)";
}
std::string instruction(const std::string& text)
{
    return R"(<w:r><w:instrText xml:space="preserve">)" + text + "</w:instrText></w:r>";
}
const std::string tocStart = field("begin") + instruction(R"( TOC \o "1-2" \h \z \u )") + field("separate");
const std::string tocEnd = field("end");

// The part as pugixml writes it, as every part this program writes is.
std::string canonical(const std::string& xml)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size(),
                                pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single));
    return office::serialise(doc);
}

std::vector<PackagePart> package(const std::string& xml, size_t pieceBytes = 0)
{
    std::vector<PackagePart> parts;
    parts.push_back({"[Content_Types].xml", "<Types/>"});
    PackagePart document{office::kDocumentPart, pieceBytes == 0 ? xml : std::string()};
    for (size_t at = 0; pieceBytes != 0 && at < xml.size(); at += pieceBytes)
        document.pieces.push_back(xml.substr(at, pieceBytes));
    parts.push_back(document);
    return parts;
}

std::vector<HeadingPage> headingPages(std::initializer_list<std::pair<const char*, const char*>> list)
{
    std::vector<HeadingPage> headings;
    for (const auto& [title, page] : list)
        headings.push_back({QString::fromUtf8(title), QString::fromUtf8(page)});
    return headings;
}

} // namespace

TEST(ContentsFill, WritesTheNumbersTheWholePartsTreeWrote)
{
    const std::vector<HeadingPage> three = headingPages({{"一、工程概况", "1"}, {"1、概况", "2"}, {"二、评价", "3"}});
    const std::string nested = field("begin") + instruction(" PAGEREF _Toc1 \\h ") + field("separate") + t("7")
                               + field("end");
    const std::string table =
        R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>格</w:t></w:r><w:r><w:tab/></w:r></w:p></w:tc></w:tr></w:tbl>)";
    const struct Case {
        const char* what;
        std::string body;
        std::vector<HeadingPage> headings;
    } cases[] = {
        {"entries as this program writes them",
         p(tocStart + t("一、工程概况") + tab) + p(t("1、概况") + tab) + p(t("二、评价") + tab + tocEnd)
             + p(t("一、工程概况"), "Heading1"),
         three},
        {"an entry's text in several runs, spaces in it",
         p(tocStart + t("一、") + t("工程") + t(" 概 况") + tab) + p(t("1、概况") + tab + tocEnd), three},
        {"entities, in the entry and the number",
         p(tocStart + t("A&amp;B &lt;1&gt; &quot;q&quot; &apos;s&apos;") + tab + tocEnd),
         headingPages({{"A&B <1> \"q\" 's'", "3&<4>"}})},
        {"an entry in CDATA", p(tocStart + R"(<w:r><w:t><![CDATA[二、<评价> </w:t>]]></w:t></w:r>)" + tab + tocEnd),
         headingPages({{"二、<评价></w:t>", "12"}})},
        {"a heading's text repeated under another chapter",
         p(tocStart + t("一、概况") + tab) + p(t("1、说明") + tab) + p(t("二、评价") + tab) + p(t("1、说明") + tab + tocEnd),
         headingPages({{"一、概况", "1"}, {"1、说明", "2"}, {"二、评价", "5"}, {"1、说明", "6"}})},
        {"entries without a heading, without a number, without a tab",
         p(tocStart + t("附录") + tab) + p(t("一、工程概况") + tab) + p(t("1、概况")) + p(t("二、评价") + tab + tocEnd),
         headingPages({{"一、工程概况", "1"}, {"1、概况", "2"}, {"二、评价", ""}})},
        {"two tables of contents: the first one is numbered",
         p(tocStart + t("一、工程概况") + tab + tocEnd) + p(t("正文"), "Normal") + p(tocStart + t("二、评价") + tab + tocEnd),
         three},
        {"the field begins a paragraph before its entries and ends after them",
         p(field("begin") + instruction(" TOC \\o \"1-2\" ")) + p(field("separate") + t("一、工程概况") + tab)
             + p(t("1、概况") + tab) + p(tocEnd),
         three},
        {"nested fields, several tabs, runs after the tab",
         p(tocStart + t("一、工程概况") + tab + nested + tab + t("尾")) + p(t("1、概况") + tab + tocEnd),
         headingPages({{"一、工程概况7尾", "1"}, {"1、概况", "2"}})},
        {"tables, empty paragraphs, marks and sections between the entries",
         p(tocStart + t("一、工程概况") + tab) + table + "<w:p/>" + R"(<w:bookmarkStart w:id="0" w:name="x"/>)"
             + p(t("1、概况") + tab + R"(<w:pPr><w:sectPr/></w:pPr>)") + R"(<w:bookmarkEnd w:id="0"/>)"
             + p(t("二、评价") + tab + tocEnd),
         three},
        {"an entry's runs in a hyperlink", p(tocStart + R"(<w:hyperlink w:anchor="a">)" + t("一、工程概况") + tab
                                             + "</w:hyperlink>" + tab + tocEnd),
         headingPages({{"", "4"}})},
        {"no table of contents", p(t("一、工程概况") + tab), three},
        {"a table of contents never ended", p(tocStart + t("一、工程概况") + tab) + p(t("1、概况") + tab), three},
    };
    for (const Case& c : cases) {
        for (const size_t pieceBytes : {size_t(0), size_t(7)}) {
            SCOPED_TRACE(std::string(c.what) + (pieceBytes != 0 ? ", written in pieces" : ""));
            const std::string xml = canonical(part(c.body));
            std::vector<PackagePart> reference = package(xml, pieceBytes);
            std::vector<PackagePart> filled = package(xml, pieceBytes);
            const int expected = contentsreference::fillContentsPageNumbers(reference, c.headings);
            EXPECT_EQ(office::fillContentsPageNumbers(filled, c.headings), expected);
            EXPECT_EQ(contentsreference::content(filled[1]), contentsreference::content(reference[1]));
            EXPECT_EQ(filled[0].data, reference[0].data);
        }
    }
}

// A part as another program may write it (a comment, blanks between elements, a processing instruction, a '>' in a
// value, entities pugixml would write otherwise) keeps every byte but the numbers.
TEST(ContentsFill, LeavesTheRestOfThePartAsItStands)
{
    const std::string body =
        "\r\n  <!-- </w:p> --><?mark x?>"
        + p(tocStart + t("一、工程概况") + R"(<w:r w:rsidR="a>b"><w:tab/></w:r>)" + "{1}" + t("&#x4E00;"))
        + "\r\n" + p(t("二、&apos;评价&apos;") + tab + "{2}" + "<!-- <w:r> -->" + tocEnd)
        + p("<w:r><w:t><![CDATA[<w:p>]]></w:t></w:r>", "Normal") + "<?x </w:body>?>";
    std::string expected = part(body);
    std::string xml = expected;
    for (const char* mark : {"{1}", "{2}"})
        xml.erase(xml.find(mark), 3);
    expected.replace(expected.find("{1}"), 3, "<w:r><w:t>1</w:t></w:r>");
    expected.replace(expected.find("{2}"), 3, "<w:r><w:t>2</w:t></w:r>");
    std::vector<PackagePart> parts = package(xml);
    EXPECT_EQ(office::fillContentsPageNumbers(parts, headingPages({{"一、工程概况一", "1"}, {"二、'评价'", "2"}})), 2);
    EXPECT_EQ(contentsreference::content(parts[1]), expected);
}

// A part whose elements do not nest, or whose contents pugixml cannot read, is left as it was, unnumbered.
TEST(ContentsFill, LeavesAnUnreadablePartAsItWas)
{
    const std::string whole = canonical(part(p(tocStart + t("一、工程概况") + tab + tocEnd) + p(t("正文"), "Normal")));
    const std::string cases[] = {
        whole.substr(0, whole.size() - 20),                                 // cut off
        whole.substr(0, whole.find("正文")) + "</w:p></w:p>" + kEnd,       // an end tag too many
        part(p(tocStart + R"(<w:r w:x=1><w:tab/></w:r>)" + tocEnd)),        // a value pugixml cannot read
        part(p(tocStart + R"(<w:r w:x="1><w:tab/></w:r>)" + tocEnd)),       // a value never closed
        kDeclaration + "<w:body>" + p(tocStart + t("一、工程概况") + tab + tocEnd) + "</w:body>", // no document
    };
    for (const std::string& xml : cases) {
        SCOPED_TRACE(xml);
        std::vector<PackagePart> parts = package(xml);
        std::vector<PackagePart> reference = package(xml);
        EXPECT_EQ(contentsreference::fillContentsPageNumbers(reference, headingPages({{"一、工程概况", "1"}})), 0);
        EXPECT_EQ(office::fillContentsPageNumbers(parts, headingPages({{"一、工程概况", "1"}})), 0);
        EXPECT_EQ(contentsreference::content(parts[1]), xml);
    }
}

namespace {

// The copy's document part, whole, as contentsLayout describes it; "none" when there is no copy.
std::string layoutText(std::vector<PackagePart>& parts)
{
    const std::optional<office::ContentsLayout> layout = office::contentsLayout(parts);
    if (!layout)
        return "none";
    return layout->documentPart(contentsreference::content(parts[1]));
}

// The same of the tree of the whole part.
std::string referenceText(std::vector<PackagePart>& parts)
{
    const std::optional<contentsreference::Layout> layout = contentsreference::contentsLayout(parts);
    if (!layout)
        return "none";
    return layout->documentPart;
}

std::string heading(const std::string& text, bool keep = false)
{
    return R"(<w:p><w:pPr>)" + std::string(keep ? "<w:keepNext/>" : "") + R"(<w:outlineLvl w:val="0"/></w:pPr>)" + t(text)
           + "</w:p>";
}
std::string paragraph(const std::string& text, bool keep = false)
{
    return std::string("<w:p>") + (keep ? "<w:pPr><w:keepNext/></w:pPr>" : "") + t(text) + "</w:p>";
}
std::string lastRowTable(bool keep)
{
    return "<w:tbl><w:tr><w:tc>" + paragraph("甲", true) + "</w:tc></w:tr><w:tr><w:tc>" + paragraph("乙", keep)
           + "</w:tc></w:tr></w:tbl>";
}
const std::string sectionBreak = R"(<w:p><w:pPr><w:sectPr><w:pgSz w:w="16838" w:h="11906"/><w:cols w:num="2"/>)"
                                 R"(</w:sectPr></w:pPr></w:p>)";

} // namespace

// The copy laid out for the numbers is the whole document, marked as the step marked it when it read the part into a
// tree, byte for byte, whatever stands after the last heading (page breaks, sections, chains kept with the next).
TEST(ContentsFill, MarksTheLayoutCopyAsTheWholePartsTreeDid)
{
    const std::string contents = p(tocStart + t("一、概况") + tab) + p(t("二、评价") + tab + tocEnd);
    const std::string pageBreakBefore = R"(<w:p><w:pPr><w:pageBreakBefore/></w:pPr>)" + t("附表") + "</w:p>";
    const std::string pageBreakRun = R"(<w:p><w:r><w:br w:type="page"/></w:r>)" + t("附图") + "</w:p>";
    const std::string numberedSection =
        R"(<w:p><w:pPr><w:sectPr><w:pgNumType w:start="1"/></w:sectPr></w:pPr></w:p>)";
    const struct Case {
        const char* what;
        std::string body;
        bool layout = true; // whether there is a copy at all
    } cases[] = {
        {"headings and paragraphs only",
         contents + heading("一、概况") + paragraph("正文") + heading("二、评价") + paragraph("正文") + paragraph("附录")
             + heading("三、未列入")},
        {"at a paragraph set to start a page", contents + heading("一、概况") + heading("二、评价") + paragraph("正文")
                                                    + pageBreakBefore + paragraph("尾")},
        {"at a paragraph opening with a page break",
         contents + heading("一、概况") + heading("二、评价") + paragraph("正文") + pageBreakRun + paragraph("尾")},
        {"a chain kept with the next is not cut at its page break",
         contents + heading("一、概况") + heading("二、评价", true) + paragraph("说明", true) + lastRowTable(true)
             + lastRowTable(false) + pageBreakBefore + paragraph("附录")},
        {"after the section the last heading ends, kept with its break",
         contents + heading("一、概况") + heading("二、评价") + paragraph("正文") + paragraph("附录") + sectionBreak
             + paragraph("附图") + sectionBreak + paragraph("附表")},
        {"a section break right after the kept blocks",
         contents + heading("一、概况") + heading("二、评价") + paragraph("正文") + sectionBreak + paragraph("附表")},
        {"a section break before only the body's own section",
         contents + heading("一、概况") + heading("二、评价") + paragraph("正文") + sectionBreak},
        {"a section that numbers its pages from a number of its own",
         contents + numberedSection + heading("一、概况") + heading("二、评价") + paragraph("正文") + pageBreakBefore},
        {"marks and empty paragraphs between", contents + R"(<w:bookmarkStart w:id="7" w:name="b"/>)"
                                                   + heading("二、评价") + R"(<w:bookmarkEnd w:id="7"/>)" + "<w:p/>"
                                                   + paragraph("附录")},
        {"the chain runs to the end", contents + heading("一、概况") + heading("二、评价", true) + paragraph("说明", true)
                                          + paragraph("尾")},
        {"the last heading is the last block", contents + heading("一、概况") + paragraph("正文") + heading("二、评价")},
        {"no heading named", contents + heading("三、其他") + paragraph("正文") + paragraph("附录"), false},
        {"no contents", heading("一、概况") + paragraph("正文") + paragraph("附录"), false},
    };
    for (const Case& c : cases) {
        for (const size_t pieceBytes : {size_t(0), size_t(11)}) {
            SCOPED_TRACE(std::string(c.what) + (pieceBytes != 0 ? ", written in pieces" : ""));
            const std::string xml = canonical(part(c.body));
            std::vector<PackagePart> reference = package(xml, pieceBytes);
            std::vector<PackagePart> parts = package(xml, pieceBytes);
            const std::string expected = referenceText(reference);
            EXPECT_EQ(expected != "none", c.layout);
            EXPECT_EQ(layoutText(parts), expected);
        }
    }
    // A part without a section of its own at its end keeps none.
    std::vector<PackagePart> parts = package(kDeclaration + kRoot + contents + heading("一、概况") + heading("二、评价")
                                             + paragraph("正文") + pageBreakBefore + paragraph("附录")
                                             + "</w:body></w:document>");
    std::vector<PackagePart> reference = parts;
    EXPECT_EQ(layoutText(parts), referenceText(reference));
}

// A report's part of tens of megabytes, its contents at its start: the copy to lay out described and the numbers
// written without a tree of it, a copy of it, or a block of its size, so that the step takes a small part of the
// memory the report took.
TEST(ContentsFill, TakesNoMemoryOfThePartsSize)
{
    const std::string narrative = paragraph("第一层为素填土，灰黄色，松散，稍湿，主要由黏性土组成，含少量碎石。");
    std::string xml = kDeclaration + kRoot + p(tocStart + t("一、工程概况") + tab) + p(t("二、评价") + tab + tocEnd)
                      + heading("一、工程概况");
    while (xml.size() < 16u * 1024 * 1024)
        xml += narrative;
    xml += heading("二、评价") + paragraph("正文") + R"(<w:p><w:pPr><w:pageBreakBefore/></w:pPr>)" + t("附表") + "</w:p>";
    while (xml.size() < 24u * 1024 * 1024)
        xml += narrative;
    xml += kEnd;
    const size_t size = xml.size();
    std::vector<PackagePart> parts = package(xml);
    xml = std::string();
    const auto peakAbove = [&](const auto& step) {
        if (!resetOwnPeakMemory())
            return qint64(-1);
        const qint64 before = ownStatusBytes("VmRSS");
        step();
        return ownStatusBytes("VmHWM") - before;
    };
    std::optional<office::ContentsLayout> layout;
    const qint64 layoutPeak = peakAbove([&] { layout = office::contentsLayout(parts); });
    if (layoutPeak < 0)
        GTEST_SKIP() << "the peak of resident memory cannot be reset here";
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->marks.size(), 2u);
    EXPECT_LT(layoutPeak, qint64(6) << 20) << "a part of " << size << " bytes";
    int numbered = 0;
    const qint64 fillPeak = peakAbove([&] {
        numbered = office::fillContentsPageNumbers(parts, headingPages({{"一、工程概况", "1"}, {"二、评价", "2"}}));
    });
    EXPECT_EQ(numbered, 2);
    EXPECT_LT(fillPeak, qint64(2) << 20) << "a part of " << size << " bytes";
}

namespace {

// The names and ids of the bookmarks of a copy's part, in document order.
std::vector<std::pair<std::string, long long>> bookmarksOf(const std::string& xml)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size()));
    std::vector<std::pair<std::string, long long>> marks;
    for (const pugi::xpath_node mark : doc.select_nodes("//w:bookmarkStart"))
        marks.emplace_back(mark.node().attribute("w:name").value(), mark.node().attribute("w:id").as_llong());
    return marks;
}

// What the converter answers for the copy `xml` of `layout`: every bookmark whose name begins with the layout's
// prefix, as the helper lists them; the layout's own marks on pages 1, 2, ..., every other one on page 99.
QString converterAnswer(const office::ContentsLayout& layout, const std::string& xml)
{
    QStringList lines;
    int page = 0;
    for (const auto& [name, id] : bookmarksOf(xml)) {
        const QString text = QString::fromStdString(name);
        if (!text.startsWith(layout.markPrefix))
            continue;
        const bool own = text.mid(layout.markPrefix.size()) == QString::number(page);
        lines << text + u'\t' + QString::number(own ? ++page : 99);
    }
    return lines.join(u'\n');
}

} // namespace

// A template's bookmark named as the layout's marks are, or as a reading that takes "00" for 0 would take them, is
// never read as one of them: the marks' names begin with a prefix no bookmark of the part's begins with, and only a
// name as the layout wrote it is read. The headings get the pages of the marks set at them, whatever page the
// template's bookmarks fall on.
TEST(ContentsFill, ATemplatesMarksAreNeverTakenForTheLayouts)
{
    const std::string contents = p(tocStart + t("一、概况") + tab) + p(t("二、评价") + tab + tocEnd);
    const auto mark = [](const char* name, int id) {
        return R"(<w:bookmarkStart w:id=")" + std::to_string(id) + R"(" w:name=")" + name + R"("/><w:bookmarkEnd w:id=")"
               + std::to_string(id) + R"("/>)";
    };
    const char* const names[] = {"ContentsPageMark0", "ContentsPageMark00", "ContentsPageMark3", "ContentsPageMark",
                                 "ContentsPageMark_", "ContentsPageMark__1", "ContentsPageMark+1"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string xml = canonical(part(contents + mark(name, 1) + heading("一、概况") + paragraph("正文")
                                               + "<w:p>" + mark(name, 2) + t("说明") + "</w:p>" + heading("二、评价")));
        std::vector<PackagePart> parts = package(xml);
        const std::optional<office::ContentsLayout> layout = office::contentsLayout(parts);
        ASSERT_TRUE(layout.has_value());
        ASSERT_EQ(layout->marks.size(), 2u);
        const std::string copy = layout->documentPart(xml);
        for (const auto& [bookmark, id] : bookmarksOf(xml))
            EXPECT_FALSE(QString::fromStdString(bookmark).startsWith(layout->markPrefix)) << bookmark;
        const std::vector<HeadingPage> pages = office::markedHeadingPages(*layout, converterAnswer(*layout, copy));
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0].pageNumber, QStringLiteral("1"));
        EXPECT_EQ(pages[1].pageNumber, QStringLiteral("2"));
    }
}

// Only the names the layout gave are read from the converter's answer: its prefix and a mark's number as written.
TEST(ContentsFill, OnlyTheMarksNamesAsWrittenAreRead)
{
    const std::string xml = canonical(part(p(tocStart + t("一、概况") + tab + tocEnd) + heading("一、概况")));
    std::vector<PackagePart> parts = package(xml);
    const std::optional<office::ContentsLayout> layout = office::contentsLayout(parts);
    ASSERT_TRUE(layout.has_value());
    ASSERT_EQ(layout->marks.size(), 1u);
    const QString prefix = layout->markPrefix;
    const struct Case {
        const char* what;
        QString answer;
        QString page; // of the heading; empty when it has none
    } cases[] = {
        {"the mark's name", prefix + QStringLiteral("0\t4"), QStringLiteral("4")},
        {"a leading zero", prefix + QStringLiteral("00\t4"), QString()},
        {"a sign", prefix + QStringLiteral("+0\t4"), QString()},
        {"a blank", prefix + QStringLiteral(" 0\t4"), QString()},
        {"something after the number", prefix + QStringLiteral("0a\t4"), QString()},
        {"no number", prefix + QStringLiteral("\t4"), QString()},
        {"another prefix", QStringLiteral("ContentsPageMarx0\t4"), QString()},
        {"a number past the marks", prefix + QStringLiteral("1\t4"), QString()},
        {"a number past an int", prefix + QStringLiteral("4294967296\t4"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<HeadingPage> pages = office::markedHeadingPages(*layout, c.answer);
        if (c.page.isEmpty()) {
            EXPECT_TRUE(pages.empty());
        } else {
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_EQ(pages[0].pageNumber, c.page);
        }
    }
}

// The marks take ids no bookmark of the part takes, however the part writes its own: a '>' or "/>" inside a value,
// single quotes, an entity, the highest id an int holds, ids past it.
TEST(ContentsFill, TheMarksTakeIdsNoBookmarkOfThePartTakes)
{
    const std::string contents = p(tocStart + t("一、概况") + tab) + p(t("二、评价") + tab + tocEnd);
    const struct Case {
        const char* what;
        std::string mark; // a bookmark start of the part's own, written as it stands in the part
        long long id;
    } cases[] = {
        {"a '>' in its name", R"(<w:bookmarkStart w:id="52" w:name="甲>乙"/>)", 52},
        {"a \"/>\" in its name", R"(<w:bookmarkStart w:name="甲/>乙" w:id="53"/>)", 53},
        {"a '>' in another value, single quotes", R"(<w:bookmarkStart w:x='>' w:id='54' w:name='丙'/>)", 54},
        {"an id written with an entity", R"(<w:bookmarkStart w:id="&#x35;5" w:name="丁"/>)", 55},
        {"the highest id an int holds", R"(<w:bookmarkStart w:id="2147483647" w:name="戊"/>)", 2147483647},
        {"an id one below it", R"(<w:bookmarkStart w:id="2147483646" w:name="戊"/>)", 2147483646},
        {"an id past an int", R"(<w:bookmarkStart w:id="4294967296" w:name="己"/>)", 4294967296},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Beside it a mark one id below: a walk that missed its id would take it for the marks' first.
        const std::string below = std::to_string(c.id - 1);
        const std::string xml = kDeclaration + kRoot + contents + c.mark + R"(<w:bookmarkStart w:id=")" + below
                                + R"(" w:name="庚"/>)" + heading("一、概况") + R"(<w:bookmarkEnd w:id=")" + below + R"("/>)"
                                + heading("二、评价") + kEnd;
        std::vector<PackagePart> parts = package(xml);
        const std::optional<office::ContentsLayout> layout = office::contentsLayout(parts);
        ASSERT_TRUE(layout.has_value());
        ASSERT_EQ(layout->marks.size(), 2u);
        std::set<long long> ids;
        for (const auto& [name, id] : bookmarksOf(layout->documentPart(xml))) {
            EXPECT_TRUE(ids.insert(id).second) << "id " << id << " taken twice, by " << name;
            if (QString::fromStdString(name).startsWith(layout->markPrefix)) {
                EXPECT_GE(id, 0) << name;
                EXPECT_LE(id, std::numeric_limits<int>::max()) << name;
            }
        }
        EXPECT_TRUE(ids.count(c.id)) << "the part's own id was lost";
        EXPECT_EQ(ids.size(), 4u);
    }
}

// Contents that Word wraps in a content control, or that stand in a table's cell, are numbered, and the headings
// their entries name are marked for the layout.
TEST(ContentsFill, NumbersContentsInAContentControlOrATableCell)
{
    const std::string entries = p(tocStart + t("一、概况") + tab) + p(t("二、评价") + tab + tocEnd);
    const struct Case {
        const char* what;
        std::string contents;
    } cases[] = {
        {"in a content control", R"(<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val="Table of Contents"/>)"
                                 R"(</w:docPartObj></w:sdtPr><w:sdtContent>)"
                                     + entries + "</w:sdtContent></w:sdt>"},
        {"in a table's cell", "<w:tbl><w:tr><w:tc>" + entries + "</w:tc></w:tr></w:tbl>"},
        {"in a content control in a table's cell",
         "<w:tbl><w:tr><w:tc><w:p/></w:tc><w:tc><w:sdt><w:sdtContent>" + entries
             + "</w:sdtContent></w:sdt></w:tc></w:tr></w:tbl>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string xml =
            canonical(part(c.contents + heading("一、概况") + paragraph("正文") + heading("二、评价")));
        std::vector<PackagePart> parts = package(xml);
        const std::optional<office::ContentsLayout> layout = office::contentsLayout(parts);
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->marks.size(), 2u);
        EXPECT_EQ(office::fillContentsPageNumbers(parts, headingPages({{"一、概况", "3"}, {"二、评价", "4"}})), 2);
        const std::string filled = contentsreference::content(parts[1]);
        EXPECT_NE(filled.find("<w:tab/></w:r><w:r><w:t>3</w:t></w:r>"), std::string::npos);
        EXPECT_NE(filled.find("<w:tab/></w:r><w:r><w:t>4</w:t></w:r>"), std::string::npos);
    }
}

namespace {

// Parts made at random from the pieces a template or a report holds, written as another program may write them:
// contents in the body, a content control or a cell; headings, kept with the next or not; bookmarks named as the
// layout's marks, with '>' and "/>" in their values, single quotes, entities, ids up to past an int; sections that
// number their pages anew; tables; comments and blanks between the blocks.
class RandomPart {
public:
    explicit RandomPart(unsigned seed) : m_random(seed) {}

    std::string make()
    {
        std::string body;
        const int blocks = pick(12) + 2;
        const int contentsAt = pick(blocks);
        for (int k = 0; k < blocks; ++k) {
            if (k == contentsAt)
                body += contents();
            body += block();
        }
        return kDeclaration + kRoot + body + kEnd;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    template <class T, size_t N>
    const T& oneOf(const T (&items)[N])
    {
        return items[size_t(pick(int(N)))];
    }

    static constexpr const char* kTitles[] = {"一、概况", "二、评价", "1、说明", "三、结论", "附录"};

    std::string bookmark()
    {
        static constexpr const char* names[] = {"x",         "ContentsPageMark0", "ContentsPageMark00", "ContentsPageMark3",
                                                "ContentsPageMark", "ContentsPageMark_1", "甲>乙", "a/>b",
                                                "q&quot;t",  "&#x43;ontentsPageMark1"};
        static constexpr const char* ids[] = {"0", "1", "7", "52", "2147483647", "2147483646", "-3", "4294967296",
                                              "&#x35;2", "2147483600"};
        const std::string id = oneOf(ids);
        const char quote = pick(3) == 0 ? '\'' : '"';
        std::string name = oneOf(names);
        if (quote == '\'' && name == "q&quot;t")
            name = "q\"t";
        const std::string q(1, quote);
        std::string start = "<w:bookmarkStart";
        if (pick(3) == 0)
            start += " w:colFirst=" + q + ">" + q;
        start += " w:id=" + q + id + q + " w:name=" + q + name + q + (pick(2) ? "/>" : "></w:bookmarkStart>");
        m_open.push_back(id);
        return start;
    }
    std::string bookmarkEnd()
    {
        if (m_open.empty())
            return {};
        const std::string id = m_open.back();
        m_open.pop_back();
        return R"(<w:bookmarkEnd w:id=")" + id + R"("/>)";
    }
    std::string between()
    {
        switch (pick(6)) {
        case 0:
            return "<!-- <w:bookmarkStart w:id=\"999\" w:name=\"ContentsPageMark0\"/> -->";
        case 1:
            return "\r\n  ";
        case 2:
            return bookmark();
        case 3:
            return bookmarkEnd();
        default:
            return {};
        }
    }
    std::string inParagraph() { return pick(3) == 0 ? bookmark() + bookmarkEnd() : std::string(); }
    std::string contents()
    {
        const int count = pick(4) + 1;
        std::string entries;
        for (int k = 0; k < count; ++k)
            entries += p((k == 0 ? tocStart : std::string()) + inParagraph() + t(oneOf(kTitles)) + tab
                         + (k == count - 1 ? tocEnd : std::string()));
        switch (pick(4)) {
        case 0:
            return R"(<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val="Table of Contents"/></w:docPartObj>)"
                   R"(</w:sdtPr><w:sdtContent>)"
                   + entries + "</w:sdtContent></w:sdt>";
        case 1:
            return "<w:tbl><w:tr><w:tc>" + entries + "</w:tc></w:tr></w:tbl>";
        default:
            return entries;
        }
    }
    std::string block()
    {
        std::string out = between();
        switch (pick(7)) {
        case 0:
        case 1:
            out += "<w:p><w:pPr>" + std::string(pick(2) ? "<w:keepNext/>" : "") + R"(<w:outlineLvl w:val="0"/></w:pPr>)"
                   + inParagraph() + t(oneOf(kTitles)) + "</w:p>";
            break;
        case 2:
            out += "<w:p>" + std::string(pick(2) ? "<w:pPr><w:keepNext/></w:pPr>" : "") + inParagraph() + t("正文")
                   + "</w:p>";
            break;
        case 3:
            out += R"(<w:p><w:pPr><w:sectPr>)"
                   + std::string(pick(2) ? R"(<w:pgNumType w:start="1"/>)" : "") + R"(</w:sectPr></w:pPr></w:p>)";
            break;
        case 4:
            out += "<w:tbl><w:tr><w:tc><w:p>" + inParagraph() + t("格") + "</w:p></w:tc></w:tr></w:tbl>";
            break;
        case 5:
            out += R"(<w:p><w:pPr><w:pageBreakBefore/></w:pPr>)" + t("附表") + "</w:p>";
            break;
        default:
            out += "<w:p/>";
            break;
        }
        return out + between();
    }

    std::mt19937 m_random;
    std::vector<std::string> m_open;
};

} // namespace

// The walk of the part's text against the tree of the whole part, on parts made at random: the same contents
// numbered, the same copy marked, as another program writes a part (compared as pugixml writes them) and as this
// program writes it (byte for byte).
TEST(ContentsFill, TheTextWalkEqualsTheTreeOnPartsMadeAtRandom)
{
    const std::vector<HeadingPage> headings =
        headingPages({{"一、概况", "1"}, {"二、评价", "2"}, {"1、说明", "3"}, {"三、结论", "4"}, {"附录", "5"}});
    int laidOut = 0;
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        const std::string written = RandomPart(seed).make();
        pugi::xml_document check;
        ASSERT_TRUE(check.load_buffer(written.data(), written.size())) << "seed " << seed << ": " << written;
        for (const bool asWritten : {true, false}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (asWritten ? ", as another program writes it" : ""));
            const std::string xml = asWritten ? written : canonical(written);
            const auto same = [&](const std::string& walked) { return asWritten ? canonical(walked) : walked; };

            std::vector<PackagePart> reference = package(xml);
            std::vector<PackagePart> parts = package(xml);
            const std::optional<contentsreference::Layout> expected =
                contentsreference::contentsLayout(reference);
            const std::optional<office::ContentsLayout> layout = office::contentsLayout(parts);
            ASSERT_EQ(layout.has_value(), expected.has_value()) << xml;
            if (layout) {
                ++laidOut;
                ASSERT_EQ(same(layout->documentPart(xml)), expected->documentPart) << xml;
                EXPECT_EQ(layout->markPrefix.toStdString(), expected->markPrefix);
                ASSERT_EQ(layout->marks.size(), expected->marks.size());
                for (size_t k = 0; k < layout->marks.size(); ++k) {
                    EXPECT_EQ(layout->marks[k].title, expected->marks[k].title);
                    EXPECT_EQ(layout->marks[k].restart, expected->marks[k].restart);
                }
            }

            reference = package(xml);
            parts = package(xml);
            const int numbered = contentsreference::fillContentsPageNumbers(reference, headings);
            ASSERT_EQ(office::fillContentsPageNumbers(parts, headings), numbered) << xml;
            if (numbered > 0) {
                ASSERT_EQ(same(contentsreference::content(parts[1])), contentsreference::content(reference[1])) << xml;
            }
        }
    }
    // Most parts hold contents whose entries name a heading.
    EXPECT_GT(laidOut, 3000);
}

} // namespace contentsfilltest
