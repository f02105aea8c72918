// A table's caption as every writer finds it, and its SEQ fields as the word processor numbers them.
#include "platform/office/captions.h"
#include "platform/office/xmlnodes.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace captionstest {

using namespace office;

namespace {

const std::string kField = R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> SEQ 表 \* ARABIC </w:instrText></w:r>)"
                           R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>)";

std::string run(const std::string& text)
{
    return R"(<w:r><w:t xml:space="preserve">)" + text + "</w:t></w:r>";
}

} // namespace

// A caption begins with 表 or 附表 and its number, digits or a field, blanks between; or it is a title line ending
// in 表. A note, a unit line, body text that begins with 表, an empty paragraph are none.
TEST(Captions, AParagraphReadsAsACaptionByItsBeginning)
{
    const struct {
        std::string paragraph;
        bool caption;
    } cases[] = {
        {"<w:p>" + run("表2  勘探点测量成果表") + "</w:p>", true},
        {"<w:p>" + run("  附表 12 各土层标贯测试成果汇总表") + "</w:p>", true},
        {"<w:p>" + run("表　３　全角数字") + "</w:p>", true},
        {"<w:p>" + run("表 ") + kField + run(" 勘探点测量成果表") + "</w:p>", true},
        {R"(<w:p><w:r><w:t>附表</w:t></w:r><w:fldSimple w:instr=" SEQ 附表 "><w:r><w:t>1</w:t></w:r></w:fldSimple></w:p>)", true},
        {"<w:p>" + run("②粉质黏土—岩土特征一览表") + "</w:p>", true},
        {"<w:p>" + run("地下水腐蚀性评价表") + "</w:p>", true},
        {R"(<w:p><w:del w:id="1" w:author="a"><w:r><w:delText>旧</w:delText></w:r></w:del>)" + run("表4 统计表") + "</w:p>", true},
        {"<w:p>" + run("表中“—”表示未测。") + "</w:p>", false},
        {"<w:p>" + run("表层为素填土，其下为粉质黏土。") + "</w:p>", false},
        {"<w:p>" + run("单位：m") + "</w:p>", false},
        {"<w:p>" + run("注：技术孔为采取岩土试样的钻孔。") + "</w:p>", false},
        {"<w:p>" + run("表") + "</w:p>", false},
        {"<w:p/>", false},
        {"<w:p>" + run("各层土的指标见下表：") + "</w:p>", false},
        {"<w:p>" + run("本次勘察完成的工作量见下表") + "</w:p>", false},
        {"<w:p>" + run("标准贯入试验成果列于附表") + "</w:p>", false},
        {"<w:p>" + run("场地内各层土，其分布见表") + "</w:p>", false},
        {"<w:p>" + run("表2中坐标为1980西安坐标系，高程为1985国家高程基准。") + "</w:p>", false},
        {"<w:p>" + run("表 ") + kField + run("为各土层的统计成果。") + "</w:p>", false},
        {"<w:p>" + run("表2：勘探点测量成果表") + "</w:p>", true},
        // A title may say more in brackets, stops among it, and end in a stop; a sentence going on from the number,
        // with a stop or without, is a note.
        {"<w:p>" + run("表2  勘探点测量成果表（1980西安坐标系，1985国家高程基准）") + "</w:p>", true},
        {"<w:p>" + run("附表1  各土层标贯测试成果汇总表。") + "</w:p>", true},
        {"<w:p>" + run("表2-1 勘探点测量成果表(坐标：m，高程：m)") + "</w:p>", true},
        {"<w:p>" + run("续表2  勘探点测量成果表") + "</w:p>", true},
        {"<w:p>" + run("表2为各勘探点坐标及孔口高程") + "</w:p>", false},
        {"<w:p>" + run("表2中各孔的坐标") + "</w:p>", false},
        {"<w:p>" + run("表2  勘探点测量成果表，坐标为1980西安坐标系") + "</w:p>", false},
        // A title set apart from its number (a blank, a full-width blank, a colon, a list comma) may begin with a word
        // that would join a sentence to the number written right after it: "中砂层" is a title there, "中" a sentence's.
        {"<w:p>" + run("表3 中砂层标贯测试成果统计表") + "</w:p>", true},
        {"<w:p>" + run("表3　中砂层标贯测试成果统计表") + "</w:p>", true},
        {"<w:p>" + run("表3：中砂层标贯测试成果统计表") + "</w:p>", true},
        {"<w:p>" + run("表3、中砂层标贯测试成果统计表") + "</w:p>", true},
        {"<w:p>" + run("表 ") + kField + run(" 中砂层标贯测试成果统计表") + "</w:p>", true},
        {"<w:p>" + run("表3中砂层标贯测试成果统计表") + "</w:p>", false},
        {"<w:p>" + run("表 ") + kField + run("中砂层的标贯击数") + "</w:p>", false},
        {"<w:p>" + run("表3 中砂层的标贯击数偏高，统计时已剔除") + "</w:p>", false},
        // A template's bookmark spanning the opening 表 and number ties the paragraph to its table's number.
        {R"(<w:p><w:bookmarkStart w:id="1" w:name="表号"/>)" + run("表") + R"(<w:bookmarkStart w:id="2" w:name="节"/>)"
             + run("4") + R"(<w:bookmarkEnd w:id="1"/>)" + run("  标准贯入试验成果统计表，按土层统计") + "</w:p>",
         true},
        {R"(<w:p><w:bookmarkStart w:id="1" w:name="节"/>)" + run("表2为各勘探点坐标及孔口高程") + R"(<w:bookmarkEnd w:id="1"/></w:p>)",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paragraph);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.paragraph.c_str()));
        EXPECT_EQ(readsAsTableCaption(doc.first_child()), c.caption);
    }
}

// The caption among what stands before a table: the nearest numbered caption, else the nearest title, past empty
// paragraphs and pictures and up to three paragraphs of text; none past a paragraph ending a section or anything else
// than a paragraph or a mark.
TEST(Captions, ATableTakesTheNearestCaptionPastNotesAndUnitLines)
{
    const std::string caption = "<w:p>" + run("表2  勘探点测量成果表") + "</w:p>";
    const std::string note = "<w:p>" + run("注：高程为1985国家高程基准。") + "</w:p>";
    const std::string unit = "<w:p>" + run("单位：m") + "</w:p>";
    const std::string picture = R"(<w:p><w:r><w:drawing><wp:inline><wp:docPr id="1" name="图"/></wp:inline></w:drawing></w:r></w:p>)";
    const std::string mark = R"(<w:bookmarkStart w:id="1" w:name="甲"/><w:bookmarkEnd w:id="1"/>)";
    const struct {
        const char* what;
        std::string before;
        std::string caption; // the caption's text; none when empty
    } cases[] = {
        {"right before", caption, "表2  勘探点测量成果表"},
        {"a note, a unit line, a picture, empty paragraphs and marks between", caption + note + "<w:p/>" + picture + mark + unit + "<w:p/>",
         "表2  勘探点测量成果表"},
        {"three paragraphs of text between", caption + note + unit + note, ""},
        {"two captions: the nearer", "<w:p>" + run("表1  完成工作量一览表") + "</w:p>" + caption + unit, "表2  勘探点测量成果表"},
        {"body text before the table", "<w:p>" + run("表层为素填土。") + "</w:p>", ""},
        {"a table between", caption + "<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>" + unit, ""},
        {"a section ends between",
         caption + R"(<w:p><w:pPr><w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:pPr></w:p>)", ""},
        {"a caption that ends a section",
         R"(<w:p><w:pPr><w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:pPr>)" + run("表2  勘探点测量成果表") + "</w:p>",
         "表2  勘探点测量成果表"},
        {"nothing before", "", ""},
        {"a note going on from the table's number, under the caption",
         caption + "<w:p>" + run("表2中坐标为1980西安坐标系，高程为1985国家高程基准。") + "</w:p>", "表2  勘探点测量成果表"},
        {"a sentence ending in 表 under the caption",
         caption + "<w:p>" + run("勘探点的标贯测试成果详见本报告所附钻孔一览表") + "</w:p>", "表2  勘探点测量成果表"},
        {"a heading ending in 表 under the caption, an empty paragraph between",
         caption + "<w:p/><w:p>" + run("四、原位测试成果汇总表") + "</w:p>", "表2  勘探点测量成果表"},
        {"a title without a numbered caption", "<w:p>" + run("地下水腐蚀性评价表") + "</w:p>" + unit, "地下水腐蚀性评价表"},
        {"a note going on from the table's number without a stop, under the caption",
         caption + "<w:p>" + run("表2为各勘探点坐标及孔口高程") + "</w:p>", "表2  勘探点测量成果表"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string xml = "<w:body>" + c.before + "<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl></w:body>";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        const pugi::xml_node found = tableCaption(doc.child("w:body").last_child());
        EXPECT_EQ(found ? paragraphText(found).toStdString() : std::string(), c.caption);
    }
}

// A caption under its table: the first paragraph of text below it when it is a numbered caption, past empty
// paragraphs and marks; none when it is the caption of a table after it, or the text below is no caption.
TEST(Captions, ATableTakesTheCaptionRightBelowItThatNoTableAfterItTakes)
{
    const std::string table = "<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>";
    const std::string caption = "<w:p>" + run("表2  勘探点测量成果表（1980西安坐标系，1985国家高程基准）") + "</w:p>";
    const std::string mark = R"(<w:bookmarkStart w:id="1" w:name="甲"/><w:bookmarkEnd w:id="1"/>)";
    const struct {
        const char* what;
        std::string after;
        bool found;
    } cases[] = {
        {"right below", caption, true},
        {"below an empty paragraph and marks, text after it", "<w:p/>" + mark + caption + "<w:p>" + run("场地平坦。") + "</w:p>", true},
        {"the last block of the body", caption + R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>)", true},
        {"the caption of the table after it", caption + table, false},
        {"the caption of the table after it, a note between", caption + "<w:p>" + run("单位：m") + "</w:p>" + table, false},
        {"a note below", "<w:p>" + run("表2为各勘探点坐标及孔口高程") + "</w:p>", false},
        {"text before the caption", "<w:p>" + run("场地平坦。") + "</w:p>" + caption, false},
        {"nothing below", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string xml = "<w:body>" + table + c.after + "</w:body>";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        const pugi::xml_node found = tableCaptionBelow(doc.child("w:body").first_child());
        EXPECT_EQ(bool(found), c.found);
        if (found) {
            EXPECT_EQ(paragraphText(found).toStdString(), "表2  勘探点测量成果表（1980西安坐标系，1985国家高程基准）");
        }
    }
}

// A SEQ field prints its number as the word processor counts it, each sequence name on its own, whatever result the
// file keeps: "\r" sets it, "\c" repeats it, "\*" gives its letters; another field prints no number and counts none.
TEST(Captions, SequenceFieldsAreNumberedAsTheWordProcessorNumbersThem)
{
    SequenceNumbers numbers;
    const struct {
        const char* instruction;
        const char* printed; // none for nullptr
    } fields[] = {
        {" SEQ 表 \\* ARABIC ", "1"},     {"SEQ 图 \\* ARABIC", "1"},        {" SEQ 表 \\* MERGEFORMAT", "2"},
        {" PAGE ", nullptr},               {" SEQ 表 \\c \\* ARABIC", "2"},   {" SEQ 附表 \\* ARABIC ", "1"},
        {" SEQ 表 \\r 5 \\* ARABIC", "5"}, {" SEQ 表 \\* ROMAN", "VI"},       {" SEQ 表 \\* roman", "vii"},
        {" SEQ 表 \\* ALPHABETIC", "H"},   {" SEQ 表 \\n \\* alphabetic", "i"}, {" SEQ 表 \\r 27 \\* ALPHABETIC", "AA"},
        {" SEQ 图 \\* ARABIC ", "2"},      {" REF _Ref1 \\h ", nullptr},       {" SEQ 表 \\* ARABIC ", "28"},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.instruction);
        const std::optional<QString> printed = numbers.field(QString::fromUtf8(f.instruction));
        ASSERT_EQ(bool(printed), f.printed != nullptr);
        if (printed) {
            EXPECT_EQ(printed->toStdString(), f.printed);
        }
    }
}

// LibreOffice prints the kept result of a field named otherwise than SEQ or without a switch, shows a hidden one,
// and ignores chapter numbers and number pictures: such a field is named, one of the forms both number alike is not.
TEST(Captions, AFieldAnotherWordProcessorNumbersOtherwiseIsNamed)
{
    for (const char* alike : {" SEQ 表 \\* ARABIC ", "SEQ 附表 \\* ARABIC \\* MERGEFORMAT", " SEQ 表 \\r 3", " SEQ 表 \\c",
                              " SEQ 表 \\n \\* ROMAN", " PAGE ", " REF _Ref1 \\h "})
        EXPECT_EQ(sequenceFieldFault(QString::fromUtf8(alike)), QString()) << alike;
    for (const char* otherwise : {" SEQ 表 ", " seq 表 \\* ARABIC", " SEQ \"表\" \\* ARABIC", " SEQ 表 \\h \\* ARABIC",
                                  " SEQ 表 \\s 1 \\* ARABIC", " SEQ 表 \\# \"00\"", " SEQ 表 \\* CHINESENUM3", " SEQ 表 \\r5",
                                  " SEQ "})
        EXPECT_NE(sequenceFieldFault(QString::fromUtf8(otherwise)), QString()) << otherwise;
}

// The numbers of a paragraph's SEQ fields, counted from the document's start (cells too), shown in a copy of it.
TEST(Captions, ACaptionsFieldsShowTheirNumbersInACopy)
{
    const std::string xml = "<w:body><w:p>" + run("表 ") + kField + "</w:p><w:tbl><w:tr><w:tc><w:p>" + kField
                            + R"(</w:p></w:tc></w:tr></w:tbl><w:p><w:fldSimple w:instr=" SEQ 图 \* ARABIC "><w:r><w:t>1</w:t></w:r></w:fldSimple>)"
                            + "</w:p><w:p>" + run("表 ") + kField + run(" 与 ")
                            + R"(<w:fldSimple w:instr=" SEQ 表 \c "/>)" + run(" 成果表") + "</w:p></w:body>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    const pugi::xml_node caption = doc.child("w:body").last_child();
    const std::vector<QString> numbers = sequenceNumbersOf(caption);
    ASSERT_EQ(numbers, (std::vector<QString>{QStringLiteral("3"), QStringLiteral("3")}));
    pugi::xml_document copy;
    const pugi::xml_node p = copy.append_copy(caption);
    showSequenceNumbers(p, numbers);
    EXPECT_EQ(paragraphText(p).toStdString(), "表 3 与 3 成果表");
}

} // namespace captionstest
