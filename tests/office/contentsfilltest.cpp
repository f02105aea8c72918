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

#include <optional>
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

// Wraps a body between the declaration, the document root and kEnd. Every part built this way
// therefore ends with the body's own section, a page size in w:sectPr, unless a test assembles the
// pieces itself.
std::string part(const std::string& body)
{
    return kDeclaration + kRoot + body + kEnd;
}

// Builds a paragraph with a pStyle. The default "TOC1" makes it a contents entry, while "Normal"
// or "Heading1" make body text that sits among or after the entries.
std::string p(const std::string& inner, const char* style = "TOC1")
{
    return R"(<w:p><w:pPr><w:pStyle w:val=")" + std::string(style) + R"("/></w:pPr>)" + inner + "</w:p>";
}
// Sets xml:space="preserve" on every run, so leading and inner blanks such as those in " 概 况"
// survive parsing and serialising.
std::string t(const std::string& text)
{
    return R"(<w:r><w:t xml:space="preserve">)" + text + "</w:t></w:r>";
}
// The run that separates an entry's text from its page number. The number runs are expected to be
// written after this tab.
const std::string tab = "<w:r><w:tab/></w:r>";
// A fldChar run. The type is "begin", "separate" or "end" and marks where a field's instruction
// and its result start and stop.
std::string field(const char* type)
{
    return R"(<w:r><w:fldChar w:fldCharType=")" + std::string(type) + R"("/></w:r>)";
}
std::string instruction(const std::string& text)
{
    return R"(<w:r><w:instrText xml:space="preserve">)" + text + "</w:instrText></w:r>";
}
// Opens a TOC field: begin, the instruction, then separate. Everything up to tocEnd is the field's
// result, which holds the entries to be numbered.
const std::string tocStart = field("begin") + instruction(R"( TOC \o "1-2" \h \z \u )") + field("separate");
const std::string tocEnd = field("end");

// The part as pugixml writes it, as every part this program writes is.
std::string canonical(const std::string& xml)
{
    // Keeps the declaration, so the serialised text starts with it as a written part does.
    // EXPECT_TRUE only records a parse failure, and the helper still returns what it serialises.
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size(),
                                pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single));
    return office::serialise(doc);
}

// Index 0 is always the content-types part and index 1 the document part, which the tests read as
// parts[1]. With pieceBytes 0 the XML is held whole in data. Otherwise data is empty and pieces
// holds consecutive slices: 20 bytes in 7-byte pieces become 7, 7 and 6.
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

// Turns UTF-8 (title, page) pairs into HeadingPage values. An empty page, as in one case below,
// gives a heading with no number.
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
    // A PAGEREF field nested inside an entry, whose result is "7". The case that uses it gives the
    // heading title as "一、工程概况7尾".
    const std::string nested = field("begin") + instruction(" PAGEREF _Toc1 \\h ") + field("separate") + t("7")
                               + field("end");
    // A table whose cell paragraph ends in a tab but is not a TOC1 paragraph. It stands between
    // the entries to tell blocks inside the contents apart from entries.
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
    // Each case runs twice, once whole and once in 7-byte pieces. Seven bytes cuts tags, entities
    // and the three-byte UTF-8 characters across piece boundaries.
    for (const Case& c : cases) {
        for (const size_t pieceBytes : {size_t(0), size_t(7)}) {
            SCOPED_TRACE(std::string(c.what) + (pieceBytes != 0 ? ", written in pieces" : ""));
            // Both functions start from the same text as pugixml serialises it. The reference step
            // rewrites the part through a tree, so only canonical input can match byte for byte.
            const std::string xml = canonical(part(c.body));
            // The two packages are separate copies because each fill changes the parts it is
            // given.
            std::vector<PackagePart> reference = package(xml, pieceBytes);
            std::vector<PackagePart> filled = package(xml, pieceBytes);
            const int expected = contentsreference::fillContentsPageNumbers(reference, c.headings);
            // Both steps must report the same count of entries numbered.
            EXPECT_EQ(office::fillContentsPageNumbers(filled, c.headings), expected);
            // The document parts are compared by their full text, so a filled part must equal the
            // tree-written one whether it was held whole or in pieces.
            EXPECT_EQ(contentsreference::content(filled[1]), contentsreference::content(reference[1]));
            // The content-types part is untouched by the fill.
            EXPECT_EQ(filled[0].data, reference[0].data);
        }
    }
}

// A part as another program may write it (a comment, blanks between elements, a processing instruction, a '>' in a
// value, entities pugixml would write otherwise) keeps every byte but the numbers.
TEST(ContentsFill, LeavesTheRestOfThePartAsItStands)
{
    // The body is deliberately not canonicalised. It holds CRLF line ends, a comment and
    // processing instructions that contain tag-like text, a '>' inside an attribute value, a
    // character reference, an &apos; entity and CDATA that contains "<w:p>". None of these may be
    // rewritten. {1} and {2} mark where each number must appear.
    const std::string body =
        "\r\n  <!-- </w:p> --><?mark x?>"
        + p(tocStart + t("一、工程概况") + R"(<w:r w:rsidR="a>b"><w:tab/></w:r>)" + "{1}" + t("&#x4E00;"))
        + "\r\n" + p(t("二、&apos;评价&apos;") + tab + "{2}" + "<!-- <w:r> -->" + tocEnd)
        + p("<w:r><w:t><![CDATA[<w:p>]]></w:t></w:r>", "Normal") + "<?x </w:body>?>";
    std::string expected = part(body);
    std::string xml = expected;
    // Erases the markers from the input, so the input and the expected text differ only by the
    // number runs.
    for (const char* mark : {"{1}", "{2}"})
        xml.erase(xml.find(mark), 3);
    // The expected number runs have no xml:space attribute. Each stands right after the entry's
    // tab run, including the first entry's tab run whose rsidR value contains '>'.
    expected.replace(expected.find("{1}"), 3, "<w:r><w:t>1</w:t></w:r>");
    expected.replace(expected.find("{2}"), 3, "<w:r><w:t>2</w:t></w:r>");
    std::vector<PackagePart> parts = package(xml);
    // The titles given match the entries' text once decoded. The character reference after the
    // first tab ends the first title, and &apos; reads as a quote. Both entries are numbered.
    EXPECT_EQ(office::fillContentsPageNumbers(parts, headingPages({{"一、工程概况一", "1"}, {"二、'评价'", "2"}})), 2);
    EXPECT_EQ(contentsreference::content(parts[1]), expected);
}

// A part whose elements do not nest, or whose contents pugixml cannot read, is left as it was, unnumbered.
TEST(ContentsFill, LeavesAnUnreadablePartAsItWas)
{
    // A well-formed part with one numbered entry, from which the broken cases are cut or built.
    const std::string whole = canonical(part(p(tocStart + t("一、工程概况") + tab + tocEnd) + p(t("正文"), "Normal")));
    const std::string cases[] = {
        whole.substr(0, whole.size() - 20),                                 // cut off
        whole.substr(0, whole.find("正文")) + "</w:p></w:p>" + kEnd,       // an end tag too many
        part(p(tocStart + R"(<w:r w:x=1><w:tab/></w:r>)" + tocEnd)),        // a value pugixml cannot read
        part(p(tocStart + R"(<w:r w:x="1><w:tab/></w:r>)" + tocEnd)),       // a value never closed
        kDeclaration + "<w:body>" + p(tocStart + t("一、工程概况") + tab + tocEnd) + "</w:body>", // no document
    };
    // For each case the reference tree step and the fill must both number nothing, and the part's
    // bytes must stay exactly as given.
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
    // Returns "none" when contentsLayout finds no copy. Otherwise the marked copy is made from the
    // document part's text.
    const std::optional<office::ContentsLayout> layout = office::contentsLayout(parts);
    if (!layout)
        return "none";
    return layout->documentPart(contentsreference::content(parts[1]));
}

// The same of the tree of the whole part.
std::string referenceText(std::vector<PackagePart>& parts)
{
    // The reference keeps the marked part as a finished string, so both helpers return comparable
    // text.
    const std::optional<contentsreference::Layout> layout = contentsreference::contentsLayout(parts);
    if (!layout)
        return "none";
    return layout->documentPart;
}

// A level-0 outline paragraph with no style. keep adds keepNext, which chains this paragraph to
// the block after it.
std::string heading(const std::string& text, bool keep = false)
{
    return R"(<w:p><w:pPr>)" + std::string(keep ? "<w:keepNext/>" : "") + R"(<w:outlineLvl w:val="0"/></w:pPr>)" + t(text)
           + "</w:p>";
}
std::string paragraph(const std::string& text, bool keep = false)
{
    return std::string("<w:p>") + (keep ? "<w:pPr><w:keepNext/></w:pPr>" : "") + t(text) + "</w:p>";
}
// A two-row table. The first row's paragraph is always kept with the next; keep decides whether
// the last row carries the chain past the table.
std::string lastRowTable(bool keep)
{
    return "<w:tbl><w:tr><w:tc>" + paragraph("甲", true) + "</w:tc></w:tr><w:tr><w:tc>" + paragraph("乙", keep)
           + "</w:tc></w:tr></w:tbl>";
}
// A paragraph-level section break that switches to a landscape page with two columns, ending a
// section before the body's own.
const std::string sectionBreak = R"(<w:p><w:pPr><w:sectPr><w:pgSz w:w="16838" w:h="11906"/><w:cols w:num="2"/>)"
                                 R"(</w:sectPr></w:pPr></w:p>)";

} // namespace

// The copy laid out for the numbers is the whole document, marked as the step marked it when it read the part into a
// tree, byte for byte, whatever stands after the last heading (page breaks, sections, chains kept with the next).
TEST(ContentsFill, MarksTheLayoutCopyAsTheWholePartsTreeDid)
{
    // The contents list only "一、概况" and "二、评价". Headings such as "三、未列入" or "三、其他" are not among
    // the entries.
    const std::string contents = p(tocStart + t("一、概况") + tab) + p(t("二、评价") + tab + tocEnd);
    const std::string pageBreakBefore = R"(<w:p><w:pPr><w:pageBreakBefore/></w:pPr>)" + t("附表") + "</w:p>";
    const std::string pageBreakRun = R"(<w:p><w:r><w:br w:type="page"/></w:r>)" + t("附图") + "</w:p>";
    const std::string numberedSection =
        R"(<w:p><w:pPr><w:sectPr><w:pgNumType w:start="1"/></w:sectPr></w:pPr></w:p>)";
    const struct Case {
        const char* what;
        std::string body;
        // False where the reference step finds no contents or none of the listed headings, so both
        // sides must give "none".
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
        // The 11-byte pieces split tags and characters at other points than the fill test does.
        for (const size_t pieceBytes : {size_t(0), size_t(11)}) {
            SCOPED_TRACE(std::string(c.what) + (pieceBytes != 0 ? ", written in pieces" : ""));
            const std::string xml = canonical(part(c.body));
            std::vector<PackagePart> reference = package(xml, pieceBytes);
            std::vector<PackagePart> parts = package(xml, pieceBytes);
            // The reference copy is computed first. Its presence must agree with the case's layout
            // flag before the two texts are compared.
            const std::string expected = referenceText(reference);
            EXPECT_EQ(expected != "none", c.layout);
            EXPECT_EQ(layoutText(parts), expected);
        }
    }
    // A part without a section of its own at its end keeps none.
    std::vector<PackagePart> parts = package(kDeclaration + kRoot + contents + heading("一、概况") + heading("二、评价")
                                             + paragraph("正文") + pageBreakBefore + paragraph("附录")
                                             + "</w:body></w:document>");
    // A plain copy of the vector is enough, since neither helper changes the parts.
    std::vector<PackagePart> reference = parts;
    EXPECT_EQ(layoutText(parts), referenceText(reference));
}

// A report's part of tens of megabytes, its contents at its start: the copy to lay out described and the numbers
// written without a tree of it, a copy of it, or a block of its size, so that the step takes a small part of the
// memory the report took.
TEST(ContentsFill, TakesNoMemoryOfThePartsSize)
{
    // Fills the part with narrative until the first heading's chapter reaches 16 MiB and the part
    // reaches 24 MiB. The contents stay at the start and the second heading sits deep inside.
    const std::string narrative = paragraph("第一层为素填土，灰黄色，松散，稍湿，主要由黏性土组成，含少量碎石。");
    std::string xml = kDeclaration + kRoot + p(tocStart + t("一、工程概况") + tab) + p(t("二、评价") + tab + tocEnd)
                      + heading("一、工程概况");
    while (xml.size() < 16u * 1024 * 1024)
        xml += narrative;
    // A paragraph that starts a page after the last heading, at about 16 MiB, followed by 8 MiB
    // more narrative.
    xml += heading("二、评价") + paragraph("正文") + R"(<w:p><w:pPr><w:pageBreakBefore/></w:pPr>)" + t("附表") + "</w:p>";
    while (xml.size() < 24u * 1024 * 1024)
        xml += narrative;
    xml += kEnd;
    // The size is kept for the failure messages, since xml is emptied next.
    const size_t size = xml.size();
    std::vector<PackagePart> parts = package(xml);
    // Drops the test's own 24 MiB string, so the measurement sees only what the step itself
    // allocates.
    xml = std::string();
    // Resets the resident-memory peak, runs the step, and returns the peak (VmHWM) minus the
    // resident size (VmRSS) read just before. It returns -1 when the peak cannot be reset.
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
    // One mark for each of the two headings found.
    EXPECT_EQ(layout->marks.size(), 2u);
    // Under 6 MiB for a part of more than 24 MiB, so the layout step cannot have built a tree of
    // the part, a copy of it or a buffer of its size.
    EXPECT_LT(layoutPeak, qint64(6) << 20) << "a part of " << size << " bytes";
    int numbered = 0;
    const qint64 fillPeak = peakAbove([&] {
        numbered = office::fillContentsPageNumbers(parts, headingPages({{"一、工程概况", "1"}, {"二、评价", "2"}}));
    });
    EXPECT_EQ(numbered, 2);
    // Writing the numbers must stay under 2 MiB above the resident size, tighter still than
    // finding the layout.
    EXPECT_LT(fillPeak, qint64(2) << 20) << "a part of " << size << " bytes";
}

} // namespace contentsfilltest
