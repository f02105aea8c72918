#include "report/fieldwork.h"
#include "platform/crlf.h"
#include "platform/sentenceend.h"
#include "report/overviewtexts.h"
#include "report/reportchapters.h"
#include "report/reportdriver.h"
#include "tests/report/reportfixtures.h"

#include "record/boreholeblock.h"
#include "platform/installroot.h"
#include "platform/office/worddocument.h"
#include "platform/textfile.h"
#include "testsupport/changedtemplates.h"
#include "testsupport/generatedproject.h"
#include "testsupport/officecheck.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QTemporaryDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace reportdrivertest {

using namespace project;
using namespace record;

namespace {

using report::LayerSummary;
QString exampleText(const QString& name)
{
    return textfile::read(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/") + name).value_or(QString());
}

// An overview whose value k reads "概况k" unless given.
QString overviewBlock(const QMap<int, QString>& values)
{
    QString text = QStringLiteral("**gcgk") + crlf;
    for (int k = 1; k <= 27; ++k)
        text += values.value(k, QStringLiteral("概况%1").arg(k)) + crlf;
    return text;
}

struct Hole {
    QString number;
    QString startYear, startMonth, startDay, endYear, endMonth, endDay;
    QString groundwater;
    QStringList layers = {QStringLiteral("1")}; // one metre each
    bool sampled = false;                         // an undisturbed sample in the first layer
};

QString projectText(const QMap<int, QString>& overview, std::initializer_list<Hole> holes)
{
    QString records;
    QString sheets;
    for (const Hole& h : holes) {
        BoreholeBlock b;
        b.number = h.number;
        b.projectName = QStringLiteral("测试工程");
        b.header[BoreholeBlock::LogScale] = QStringLiteral("100");
        b.header[BoreholeBlock::CollarX] = QStringLiteral("345.6");
        b.header[BoreholeBlock::CollarY] = QStringLiteral("45.67");
        b.header[BoreholeBlock::StartYear] = h.startYear;
        b.header[BoreholeBlock::StartMonth] = h.startMonth;
        b.header[BoreholeBlock::StartDay] = h.startDay;
        b.header[BoreholeBlock::EndYear] = h.endYear;
        b.header[BoreholeBlock::EndMonth] = h.endMonth;
        b.header[BoreholeBlock::EndDay] = h.endDay;
        b.header[BoreholeBlock::GroundwaterDepth] = h.groundwater;
        b.header[BoreholeBlock::BoreholeType] = QStringLiteral("1");
        b.depths << QStringLiteral("0.00");
        int bottom = 0;
        for (const QString& layer : h.layers) {
            b.depths << QStringLiteral("%1.00").arg(++bottom);
            b.layers[BoreholeBlock::LayerNumber] << layer;
            b.layers[BoreholeBlock::Lithology] << QStringLiteral("粉质黏土：褐黄色，可塑。");
        }
        if (h.sampled)
            b.undisturbedSamples.append({QStringLiteral("1"), QStringLiteral("0.40"), QStringLiteral("0.60")});
        records += b.text();
        sheets += h.number + crlf + QStringLiteral("---zzt") + crlf;
    }
    return overviewBlock(overview) + QStringLiteral("**zzt") + crlf + QStringLiteral("---zzt") + crlf + sheets
           + QStringLiteral("**pmt") + crlf + QStringLiteral("---pmt") + crlf + records + QStringLiteral("**end")
           + crlf;
}

Hole hole(const QString& number, const QString& groundwater = {})
{
    Hole h;
    h.number = number;
    h.groundwater = groundwater;
    return h;
}

// ---------------------------------------------------------------------------------------------------------------

TEST(OverviewTexts, ValuesAreTrimmedAndTheProjectKindMarkerIsTakenOff)
{
    const ProjectDocument project = ProjectDocument::fromText(projectText(
        {{1, QStringLiteral("+++动探工程+++  某某工程 ")}, {18, QStringLiteral("  一段//二段 ")}}, {}));
    EXPECT_EQ(report::readoverviewline(project, fieldlabels::Overview::ProjectName), QStringLiteral("某某工程"));
    EXPECT_EQ(report::readoverviewline(project, fieldlabels::Overview::Description), QStringLiteral("一段//二段"));
    EXPECT_EQ(report::readoverviewline(project, fieldlabels::Overview(fieldlabels::overviewValueCount + 1)), QString());
    EXPECT_EQ(report::withparagraphbreaks(QStringLiteral("一段//二段//")), QStringLiteral("一段\r\n二段\r\n"));
}

// A value ends with the mark the report's next words need, each of its paragraphs with a stop; a mark of the user's
// stays as typed, blanks before a paragraph break stay after the mark, an empty value or paragraph gets none.
TEST(OverviewTexts, EachParagraphOfAValueEndsWithAMark)
{
    const struct {
        const char* value;
        QChar mark;
        const char* ended;
    } cases[] = {
        {"地貌单元属滨海平原", u'。', "地貌单元属滨海平原。"},
        {"进行标准贯入试验", u'，', "进行标准贯入试验，"},
        {"进行标准贯入试验。", u'，', "进行标准贯入试验。"},
        {"场地稳定!", u'。', "场地稳定!"},
        {"查明地层；//评价承载力", u'。', "查明地层；//评价承载力。"},
        {"查明地层 //评价承载力", u'，', "查明地层。 //评价承载力，"},
        {"查明地层//", u'，', "查明地层。//"},
        {"查明地层////评价承载力：", u'。', "查明地层。////评价承载力："},
        {"", u'。', ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(report::endedvalue(QString::fromUtf8(c.value), c.mark), QString::fromUtf8(c.ended)) << c.value;
}

TEST(OverviewTexts, GroundwaterParagraphTakesTheRangeOfNumericDepthsAsTyped)
{
    const QString water = QStringLiteral("地下水为孔隙水。");
    const QString tail = QStringLiteral("勘察期间地下水水位埋深");
    const struct {
        std::initializer_list<Hole> holes;
        QString expected;
    } cases[] = {
        {{}, water},
        {{hole("ZK1"), hole("ZK2", "无")}, water},
        {{hole("ZK1", "2.3")}, water + tail + "2.3m。"},
        {{hole("ZK1", "0.8"), hole("ZK2"), hole("ZK3", "1.50"), hole("ZK4", "无")}, water + tail + "0.8～1.50m。"},
        {{hole("ZK1", "1.5"), hole("ZK2", "3.20")}, water + tail + "1.5～3.20m。"},
        {{hole("ZK1", "1000"), hole("ZK2", "1200")}, water},
    };
    for (const auto& c : cases) {
        const ProjectDocument project = ProjectDocument::fromText(projectText({{25, water}}, c.holes));
        EXPECT_EQ(report::buildgroundwatertext(project), c.expected) << c.expected.toStdString();
    }
}

TEST(OverviewTexts, BearingStratumParagraph)
{
    const QStringList chlist = {"0001.0", "0002.0", "0003.0", "0004.0", "0005.0"};
    QList<LayerSummary> summaries;
    for (int i = 1; i <= 5; ++i)
        summaries.append({chlist[i - 1], QStringLiteral("%1、土%1（层%1）：").arg(i), QStringLiteral("%1.00m～%1.50m").arg(i),
                          QStringLiteral("%1.10m～%1.20m").arg(i)});
    const QString f = QStringLiteral("独立基础");
    const QString head = QStringLiteral("综上所述，结合建筑物特点，建议选择");
    const struct {
        QString value;
        QString paragraph;
        QString stratum;
    } cases[] = {
        {"4", head + "土4（层4）作为基础持力层。\r\n持力层顶板埋深4.00m～4.50m，层厚4.10m～4.20m，上覆土层为土1（层1）、土2（层2）、土3（层3）"
                     "，下卧土层为土5（层5），基础型式建议采用独立基础。",
         "土4（层4）"},
        {"1", head + "土1（层1）作为基础持力层。\r\n持力层层厚1.10m～1.20m，下卧土层为土2（层2）、土3（层3）、土4（层4）、土5（层5）"
                     "，基础型式建议采用独立基础。",
         "土1（层1）"},
        {"5", head + "土5（层5）作为基础持力层。\r\n持力层顶板埋深5.00m～5.50m，层厚5.10m～5.20m，上覆土层为土1（层1）、土2（层2）、"
                     "土3（层3）、土4（层4），基础型式建议采用独立基础。",
         "土5（层5）"},
        // Both named layers are recommended; neither is listed again as underlying.
        {"4 + 5", head + "土4（层4）、土5（层5）作为基础持力层。\r\n持力层顶板埋深4.00m～4.50m、5.00m～5.50m，层厚4.10m～4.20m、"
                         "5.10m～5.20m，上覆土层为土1（层1）、土2（层2）、土3（层3），基础型式建议采用独立基础。",
         "土4（层4）、土5（层5）"},
        {"4+", head + "土4（层4）作为基础持力层。\r\n持力层顶板埋深4.00m～4.50m，层厚4.10m～4.20m，上覆土层为土1（层1）、土2（层2）、"
                      "土3（层3），下卧土层为土5（层5），基础型式建议采用独立基础。",
         "土4（层4）"},
        // A number that is no layer of the project is typed as written.
        {"9", "9。\r\n独立基础。", ""},
        {"4+9", "4+9。\r\n独立基础。", ""},
        {"⑦层中风化泥质砂岩", "⑦层中风化泥质砂岩。\r\n独立基础。", ""},
        {"4+砂岩", "4+砂岩。\r\n独立基础。", ""},
        {"", "\r\n独立基础。", ""},
    };
    for (const auto& c : cases) {
        const report::BearingStratumText text = report::buildbearingstratumtext(c.value, f, chlist, summaries);
        EXPECT_EQ(text.paragraph, c.paragraph) << c.value.toStdString();
        EXPECT_EQ(text.bearingstratum, c.stratum) << c.value.toStdString();
    }
    // A sub-layer matches by value.
    const report::BearingStratumText sub = report::buildbearingstratumtext(
        "3.1", f, {"0003.1"}, {{"0003.1", QStringLiteral("3.1、淤泥质土（③-1）："), "1.20m～3.50m", "大于3.00m"}});
    EXPECT_EQ(sub.bearingstratum, QStringLiteral("淤泥质土（③-1）"));
}

TEST(FieldWork, PeriodFromTheDrillingDates)
{
    const auto dated = [](const char* number, const char* sy, const char* sm, const char* sd, const char* ey,
                          const char* em, const char* ed) {
        Hole h;
        h.number = number;
        h.startYear = sy, h.startMonth = sm, h.startDay = sd, h.endYear = ey, h.endMonth = em, h.endDay = ed;
        return h;
    };
    const struct {
        std::initializer_list<Hole> holes;
        QString text;
    } cases[] = {
        // No borehole, or none with a date: no made-up year.
        {{}, "进场施工。"},
        {{dated("ZK1", "", "", "", "", "", "")}, "进场施工。"},
        {{dated("ZK1", "2007", "03", "05", "2007", "3", "20"), dated("ZK2", "2007", "3", "2", "2007", "4", "1")},
         "于2007年3月2日进场施工，于2007年4月1日结束野外作业。"},
        // A borehole without a start year takes no part in the start, one without an end year text none in the end.
        {{dated("ZK1", "0", "1", "1", "", "9", "9"), dated("ZK2", "2024", "2", "29", "2024", "3", "1")},
         "于2024年2月29日进场施工，于2024年3月1日结束野外作业。"},
        // The earliest year wins with its own month and day.
        {{dated("ZK1", "2008", "1", "5", "2009", "1", "1"), dated("ZK2", "2007", "12", "30", "2008", "1", "2")},
         "于2007年12月30日进场施工，于2009年1月1日结束野外作业。"},
        {{dated("ZK1", "2010", "10", "10", "", "", "")}, "于2010年10月10日进场施工。"},
        {{dated("ZK1", "", "", "", "2010", "10", "12")}, "进场施工，于2010年10月12日结束野外作业。"},
        // An end year that is no number never gives the year 0.
        {{dated("ZK1", "2010", "10", "10", "未知", "10", "12")}, "于2010年10月10日进场施工。"},
    };
    for (const auto& c : cases) {
        const layerdata::LayerWalk walk(projectText({}, c.holes));
        EXPECT_EQ(report::buildfieldworkperiodtext(report::fieldworkperiod(walk)), c.text) << c.text.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Whole runs.

using Written = reporttest::WrittenReport;

TEST(ReportDriver, EveryBookmarkOfBothTemplatesIsKnown)
{
    for (const QString paper : {"A4", "A3"}) {
        const office::WordDocument document(reporttest::reportTemplate(paper));
        EXPECT_EQ(report::missingreportbookmarks(document), QStringList()) << paper.toStdString();
        QStringList listed = report::reportbookmarks();
        QStringList held = document.bookmarks();
        listed.sort();
        held.sort();
        EXPECT_EQ(listed, held) << paper.toStdString();
    }
}

// A template the writers would type wrong is refused before anything is typed, each fault on a line naming its table:
// a typed table given rows after the row the writers type (a last row repeating the header, marked to repeat; a
// last row holding a table), a table in the typed row, a caption whose SEQ field another word processor numbers
// otherwise. Captions numbered by SEQ fields of the usual form are not, current or not: their continuations print
// them as the word processor numbers them.
TEST(ReportDriver, TemplatesTheWritersWouldTypeWrongAreRefusedByName)
{
    using namespace changedtemplates;
    const struct Case {
        const char* what;
        std::function<void(pugi::xml_node)> change;
        QStringList faults;
    } cases[] = {
        {"as shipped", [](pugi::xml_node) {}, {}},
        {"captions numbered by current fields", [](pugi::xml_node body) { numberEveryCaptionByField(body, " \\* ARABIC", ""); }, {}},
        {"captions numbered by fields that all keep the result 1",
         [](pugi::xml_node body) { numberEveryCaptionByField(body, " \\* ARABIC \\* MERGEFORMAT", "1"); }, {}},
        {"表2 given a last row repeating its header",
         [](pugi::xml_node body) { repeatHeaderAtEnd(tableUnder(body, "表2")); },
         {QStringLiteral("表格“表2  勘探点测量成果表”：填写数据的第2行之后还有1行（第3行起），写入的数据会排在它们之前：请把这些行移到表格之外；第3行标为重复的标题行，却不在表格顶部")}},
        {"附表1 and 附表2 given a last row repeating their header",
         [](pugi::xml_node body) {
             repeatHeaderAtEnd(tableUnder(body, "附表1"));
             repeatHeaderAtEnd(tableUnder(body, "附表2"));
         },
         {QStringLiteral("表格“附表1  各土层标贯测试成果汇总表”：填写数据的第2行之后还有1行（第3行起），写入的数据会排在它们之前：请把这些行移到表格之外；第3行标为重复的标题行，却不在表格顶部"),
          QStringLiteral("表格“附表2  各土层重Ⅱ测试成果汇总表”：填写数据的第2行之后还有1行（第3行起），写入的数据会排在它们之前：请把这些行移到表格之外；第3行标为重复的标题行，却不在表格顶部")}},
        {"表2 and 附表1 given a last row holding a table",
         [](pugi::xml_node body) {
             nestedTableInANewLastRow(tableUnder(body, "表2"));
             nestedTableInANewLastRow(tableUnder(body, "附表1"));
         },
         {QStringLiteral("表格“表2  勘探点测量成果表”：填写数据的第2行之后还有1行（第3行起），写入的数据会排在它们之前：请把这些行移到表格之外"),
          QStringLiteral("表格“附表1  各土层标贯测试成果汇总表”：填写数据的第2行之后还有1行（第3行起），写入的数据会排在它们之前：请把这些行移到表格之外")}},
        // A units row under an appendix table's header, marked as a header row or not: the refusal names the
        // bookmark, the row and where the bookmark goes, whose following keeps every row; followed, it is accepted.
        {"a units row under 附表1's header",
         [](pugi::xml_node body) { addUnitsRow(tableUnder(body, "附表1"), false, false); },
         {QStringLiteral("表格“附表1  各土层标贯测试成果汇总表”：书签“附表2各土层标贯测试成果汇总表分层号”之下的第2行有文字（“m 击 m 击 kPa”），"
                         "不是填写数据的空行。若该行属于表头（如单位行），请把书签移到第2行最后一个单元格中文字之后，并在其下留一个空行供填写数据")}},
        {"a units row marked as a header row under 附表2's header",
         [](pugi::xml_node body) { addUnitsRow(tableUnder(body, "附表2"), true, false); },
         {QStringLiteral("表格“附表2  各土层重Ⅱ测试成果汇总表”：书签“附表3各土层重Ⅱ测试成果汇总表分层号”之下的第2行有文字（“m 击 m 击 kPa”），"
                         "不是填写数据的空行。若该行属于表头（如单位行），请把书签移到第2行最后一个单元格中文字之后，并在其下留一个空行供填写数据")}},
        {"units rows with the bookmarks moved into them",
         [](pugi::xml_node body) {
             addUnitsRow(tableUnder(body, "附表1"), false, true);
             addUnitsRow(tableUnder(body, "附表2"), true, true);
         },
         {}},
        {"a table in the row 表2 is typed in", [](pugi::xml_node body) { nestTable(tableUnder(body, "表2").last_child()); },
         {QStringLiteral("表格“表2  勘探点测量成果表”：填写数据的行中有嵌套的表格")}},
        {"the row 附表1 is typed in marked to repeat as a header row",
         [](pugi::xml_node body) {
             pugi::xml_node tr = tableUnder(body, "附表1").last_child();
             pugi::xml_node trPr = tr.child("w:trPr") ? tr.child("w:trPr") : tr.prepend_child("w:trPr");
             trPr.append_child("w:tblHeader");
         },
         {QStringLiteral("表格“附表1  各土层标贯测试成果汇总表”：填写数据的行标为重复的标题行：请选中第2行，取消“重复标题行”")}},
        // Tables reshaped as Word writes them. A column deleted (its w:gridCol and its cell in every row), added or
        // moved is refused naming the columns the writers fill and what differs; so is a header whose bookmark a move
        // to the next cell would leave into the header's merged cells, a cell of the typed row merged with the one
        // above, and a table in a frame table. A heading merged the Word way, across and down, with the bookmark in
        // either part of the merged cell, and a heading set out as a table in a header cell, are typed.
        {"表2 without its Y column",
         [](pugi::xml_node body) { deleteColumn(tableUnder(body, "表2"), 2); },
         {QStringLiteral("表格“表2  勘探点测量成果表”：程序每行依次填写4列（孔号、X（m）、Y（m）、孔口高程（m）），表格只有3列，"
                         "缺少“Y（m）”列：请在“X（m）”列右侧插入列，在表头写上“Y（m）”")}},
        {"附表1 without its rod length column",
         [](pugi::xml_node body) { deleteColumn(tableUnder(body, "附表1"), 5); },
         {QStringLiteral("表格“附表1  各土层标贯测试成果汇总表”：程序每行依次填写8列（层号、岩土名称、孔号、试验深度（m）、实测击数、杆长（m）、"
                         "修正后击数、承载力特征值），表格只有7列，缺少“杆长（m）”列：请在“实测击数”列右侧插入列，在表头写上“杆长（m）”")}},
        {"附表2 without its last column, the bookmark put into the new last header cell",
         [](pugi::xml_node body) {
             const pugi::xml_node tbl = tableUnder(body, "附表2");
             moveMarks(tbl.child("w:tr").last_child(), cellOfColumn(tbl.child("w:tr"), 6));
             deleteColumn(tbl, 7);
         },
         {QStringLiteral("表格“附表2  各土层重Ⅱ测试成果汇总表”：程序每行依次填写8列（层号、岩土名称、孔号、试验深度（m）、实测击数、杆长（m）、"
                         "修正后击数、承载力特征值），表格只有7列，缺少“承载力特征值”列：请在“修正后击数”列右侧插入列，在表头写上“承载力特征值”")}},
        {"表2 without Y, X's header renamed: the missing column cannot be told",
         [](pugi::xml_node body) {
             deleteColumn(tableUnder(body, "表2"), 2);
             setCellText(cellOfColumn(tableUnder(body, "表2").child("w:tr"), 1), "东坐标");
         },
         {QStringLiteral("表格“表2  勘探点测量成果表”：程序每行依次填写4列（孔号、X（m）、Y（m）、孔口高程（m）），表格只有3列："
                         "请插入列，使表格的各列与程序填写的各列一一对应")}},
        {"表2 given a remarks column",
         [](pugi::xml_node body) { insertColumnAfter(tableUnder(body, "表2"), 3, "备注"); },
         {QStringLiteral("表格“表2  勘探点测量成果表”：程序每行依次填写4列（孔号、X（m）、Y（m）、孔口高程（m）），表格却有5列，"
                         "多出第5列（“备注”）：请选中多出的列，删除列")}},
        {"表2's X and Y headers swapped",
         [](pugi::xml_node body) {
             const pugi::xml_node header = tableUnder(body, "表2").child("w:tr");
             setCellText(cellOfColumn(header, 1), "Y（m）");
             setCellText(cellOfColumn(header, 2), "X（m）");
         },
         {QStringLiteral("表格“表2  勘探点测量成果表”：程序每行依次填写4列（孔号、X（m）、Y（m）、孔口高程（m）），表格的列次序不同"
                         "（“X（m）”在第3列，应在第2列；“Y（m）”在第2列，应在第3列）：请把各列移回这一次序")}},
        {"附表1 and 附表2 headed the Word way, the bookmarks left in the merged cells' upper parts",
         [](pugi::xml_node body) {
             mergeHeading(tableUnder(body, "附表1"), 4, 3, "标准贯入试验", HeadingMark::Upper);
             mergeHeading(tableUnder(body, "附表2"), 4, 3, "重型动力触探试验", HeadingMark::Upper);
         },
         {}},
        {"附表1 headed the Word way, the bookmark in the merged cell's lower part",
         [](pugi::xml_node body) { mergeHeading(tableUnder(body, "附表1"), 4, 3, "标准贯入试验", HeadingMark::Lower); }, {}},
        {"附表1 headed the Word way, the bookmark in the lower row's last cell of text",
         [](pugi::xml_node body) { mergeHeading(tableUnder(body, "附表1"), 4, 3, "标准贯入试验", HeadingMark::LastText); },
         {QStringLiteral("表格“附表1  各土层标贯测试成果汇总表”：书签“附表2各土层标贯测试成果汇总表分层号”不在表头最后一个单元格中，"
                         "数据会从它右边的单元格填起：请把书签移到第1行最后一个单元格（“承载力特征值 fak（kPa）”）中文字之后")}},
        {"表2's coordinates headed the Word way", [](pugi::xml_node body) { mergeHeading(tableUnder(body, "表2"), 1, 2, "坐标", HeadingMark::Upper); }, {}},
        {"headings set out as tables in 附表1's and 附表2's last header cells",
         [](pugi::xml_node body) {
             nestHeading(tableUnder(body, "附表1"), "承载力特征值", "fak（kPa）");
             nestHeading(tableUnder(body, "附表2"), "承载力特征值", "fak（kPa）");
         },
         {}},
        {"表2 in a frame table", [](pugi::xml_node body) { frameTable(tableUnder(body, "表2")); },
         {QStringLiteral("表格“表2  勘探点测量成果表”位于另一个表格（外框表格）的单元格之中，跨页时无法分段续表：请把该表格连同表题剪切，"
                         "粘贴到外框表格之外，再删除外框表格")}},
        {"表2's bookmark in the second cell of the row typed",
         [](pugi::xml_node body) {
             const pugi::xml_node row = tableUnder(body, "表2").last_child();
             moveMarks(cellOfColumn(row, 0), cellOfColumn(row, 1));
         },
         {QStringLiteral("表格“表2  勘探点测量成果表”：书签“二、技术依据及工作方法、6测量成果表”不在填写数据的第2行的第一个单元格中，"
                         "数据会从书签所在的单元格填起：请把书签移到该行第一个单元格中")}},
        {"附表2's last header cell, the bookmark's, merged down into the row typed",
         [](pugi::xml_node body) { mergeDownToTheEnd(tableUnder(body, "附表2"), 7); },
         {QStringLiteral("表格“附表2  各土层重Ⅱ测试成果汇总表”：填写数据的第2行第8个单元格与上方的单元格合并，数据会填进合并的单元格：请选中该合并单元格，取消合并")}},
        {"表2's elevation header merged down into the row typed",
         [](pugi::xml_node body) { mergeDownToTheEnd(tableUnder(body, "表2"), 3); },
         {QStringLiteral("表格“表2  勘探点测量成果表”：填写数据的第2行第4个单元格与上方的单元格合并，数据会填进合并的单元格：请选中该合并单元格，取消合并")}},
        {"captions numbered by fields without a switch", [](pugi::xml_node body) { numberEveryCaptionByField(body, "", ""); },
         {QStringLiteral("表题“表1  完成工作量一览表”中的编号域“SEQ 表”：没有编号开关（如 \\* ARABIC）"),
          QStringLiteral("表题“表2  勘探点测量成果表”中的编号域“SEQ 表”：没有编号开关（如 \\* ARABIC）"),
          QStringLiteral("表题“表3  主要物理力学指标统计表”中的编号域“SEQ 表”：没有编号开关（如 \\* ARABIC）"),
          QStringLiteral("表题“附表1  各土层标贯测试成果汇总表”中的编号域“SEQ 附表”：没有编号开关（如 \\* ARABIC）")}},
        {"a caption's field hidden", [](pugi::xml_node body) {
             numberByField(captionParagraph(body, "表2"), "表", "SEQ 表 \\h \\* ARABIC", "2");
         },
         {QStringLiteral("表题“表2  勘探点测量成果表”中的编号域“SEQ 表 \\h \\* ARABIC”：隐藏编号的开关 \\h")}},
    };
    QTemporaryDir dir;
    for (const QString paper : {"A4", "A3"})
        for (const Case& c : cases) {
            SCOPED_TRACE(paper.toStdString() + ", " + c.what);
            const QString path = dir.filePath(QStringLiteral("changed.docx"));
            ASSERT_TRUE(writeChanged(reporttest::reportTemplate(paper), path, c.change));
            const office::WordDocument document(path);
            EXPECT_EQ(report::missingreportbookmarks(document), QStringList());
            EXPECT_EQ(report::reporttemplatefaults(document), c.faults);
        }
}

namespace {

// 表2 and the appendices of `document`: the tables whose header (one or two rows) holds 表2's "X（m）", then those
// whose header holds the appendices' "修正后击数".
std::vector<QList<QStringList>> surveyAndAppendices(const office::WordDocument& document)
{
    std::vector<QList<QStringList>> found;
    for (const QString& header : {QStringLiteral("X（m）"), QStringLiteral("修正后击数")})
        for (int t = 0; t < document.tableCount(); ++t) {
            const QList<QStringList> rows = document.tableTexts(t);
            QString head;
            for (const QStringList& row : rows.mid(0, 2))
                head += row.join(QString()).remove(u'\n');
            if (head.contains(header))
                found.push_back(rows);
        }
    return found;
}

// 表2's coordinates and the appendices' readings headed the Word way, the bookmarks where `mark` says.
std::function<void(pugi::xml_node)> headedTheWordWay(changedtemplates::HeadingMark mark)
{
    return [mark](pugi::xml_node body) {
        using namespace changedtemplates;
        mergeHeading(tableUnder(body, "附表1"), 4, 3, "标准贯入试验", mark);
        mergeHeading(tableUnder(body, "附表2"), 4, 3, "重型动力触探试验", mark);
        mergeHeading(tableUnder(body, "表2"), 1, 2, "坐标", mark);
    };
}

} // namespace

// Reports written from templates whose typed tables a user reshaped in Word, as far as the writers can type them: a
// heading merged the Word way over 附表1's and 附表2's middle columns (the bookmark in the merged cell's upper or lower
// part) or over 表2's coordinates, headings set out as small tables in the appendices' last header cells, and a
// deleted column put back as the refusal says (插入列 and its header). Read back cell by cell, every body row of 表2,
// 附表1 and 附表2 is the row the shipped template's report holds, under as many header rows as the template has.
TEST(ReportDriver, ReshapedTablesTheWritersCanTypeHoldEveryValueUnderItsHeader)
{
    using namespace changedtemplates;
    const struct Case {
        const char* what;
        std::function<void(pugi::xml_node)> change;
        int headerRows; // of 表2, 附表1, 附表2 alike
    } cases[] = {
        {"the tables headed the Word way, the bookmarks in the upper parts", headedTheWordWay(HeadingMark::Upper), 2},
        {"the tables headed the Word way, the bookmarks in the lower parts", headedTheWordWay(HeadingMark::Lower), 2},
        {"headings set out as tables in the last header cells",
         [](pugi::xml_node body) {
             nestHeading(tableUnder(body, "附表1"), "承载力特征值", "取值（kPa）");
             nestHeading(tableUnder(body, "附表2"), "承载力特征值", "取值（kPa）");
             nestHeading(tableUnder(body, "表2"), "孔口高程", "（m）");
         },
         1},
        {"deleted columns inserted again with their headers",
         [](pugi::xml_node body) {
             deleteColumn(tableUnder(body, "表2"), 2);
             insertColumnAfter(tableUnder(body, "表2"), 1, "Y（m）");
             deleteColumn(tableUnder(body, "附表1"), 5);
             insertColumnAfter(tableUnder(body, "附表1"), 4, "杆长（m）");
         },
         1},
    };
    const QString project = exampleText(QStringLiteral("example-project.txt"));
    ASSERT_FALSE(project.isEmpty());
    QTemporaryDir dir;
    for (const QString paper : {"A4", "A3"}) {
        const reporttest::WrittenReport shipped(paper, project);
        ASSERT_TRUE(shipped.finished);
        const std::vector<QList<QStringList>> expected = surveyAndAppendices(shipped.document);
        ASSERT_EQ(expected.size(), 3u);
        ASSERT_GE(expected[1].size(), 3);
        ASSERT_GE(expected[2].size(), 3);
        for (const Case& c : cases) {
            SCOPED_TRACE(paper.toStdString() + ", " + c.what);
            const QString path = dir.filePath(QStringLiteral("changed.docx"));
            ASSERT_TRUE(writeChanged(reporttest::reportTemplate(paper), path, c.change));
            EXPECT_EQ(report::reporttemplatefaults(office::WordDocument(path)), QStringList());
            const reporttest::WrittenReport written(path, project);
            ASSERT_TRUE(written.finished);
            const std::vector<QList<QStringList>> typed = surveyAndAppendices(written.document);
            ASSERT_EQ(typed.size(), 3u);
            for (size_t t = 0; t < typed.size(); ++t) {
                SCOPED_TRACE("table " + std::to_string(t));
                ASSERT_EQ(typed[t].size(), expected[t].size() - 1 + c.headerRows);
                for (qsizetype r = 1; r < expected[t].size(); ++r)
                    EXPECT_EQ(typed[t][r - 1 + c.headerRows], expected[t][r]) << "row " << r;
            }
        }
    }
}

// A template lacking a bookmark is refused naming it and where it stands; one whose section bookmark a word processor
// emptied (LibreOffice's save of an earlier template left it a point at its caption) is refused naming the section
// and the paragraphs it must take in: the report would leave the section's empty table.
TEST(ReportDriver, AMissingOrEmptiedBookmarkIsNamedWithItsPlace)
{
    const QString heavy = QStringLiteral("四、场地工程地质条件评价（一）场地岩土体工程地质性能评价重2");
    const std::string name = heavy.toStdString();
    const QString place = QStringLiteral("从表题“表5  重型圆锥动力触探试验成果统计表”的第一个字之后起，到其下的表格之后的下一段落开头止，"
                                         "包括表题和其下的表格");
    const auto markOf = [name](pugi::xml_node body) {
        return body.find_node([&](pugi::xml_node n) { return std::string(n.attribute("w:name").value()) == name; });
    };
    const auto endOf = [](pugi::xml_node body, pugi::xml_node start) {
        const std::string id = start.attribute("w:id").value();
        return body.find_node([&](pugi::xml_node n) {
            return std::string(n.name()) == "w:bookmarkEnd" && id == n.attribute("w:id").value();
        });
    };
    QTemporaryDir dir;
    for (const QString paper : {"A4", "A3"}) {
        SCOPED_TRACE(paper.toStdString());
        const QString missing = dir.filePath(QStringLiteral("missing.docx"));
        ASSERT_TRUE(changedtemplates::writeChanged(reporttest::reportTemplate(paper), missing, [&](pugi::xml_node body) {
            const pugi::xml_node start = markOf(body);
            const pugi::xml_node end = endOf(body, start);
            end.parent().remove_child(end);
            start.parent().remove_child(start);
        }));
        EXPECT_EQ(report::missingreportbookmarks(office::WordDocument(missing)),
                  QStringList{QStringLiteral("“%1”，应在%2").arg(heavy, place)});
        const QString emptied = dir.filePath(QStringLiteral("emptied.docx"));
        ASSERT_TRUE(changedtemplates::writeChanged(reporttest::reportTemplate(paper), emptied, [&](pugi::xml_node body) {
            const pugi::xml_node start = markOf(body);
            const pugi::xml_node end = endOf(body, start);
            start.parent().insert_move_after(end, start);
        }));
        const office::WordDocument document(emptied);
        EXPECT_EQ(report::missingreportbookmarks(document), QStringList());
        EXPECT_EQ(report::reporttemplatefaults(document),
                  QStringList{QStringLiteral("书签“%1”未包括表格，应%2").arg(heavy, place)});
    }
}

TEST(ReportDriver, ExampleProjectWithoutInSituOrLabData)
{
    const QString alltext = exampleText(QStringLiteral("example-project.txt"));
    ASSERT_FALSE(alltext.isEmpty());
    // The example's SPT and 重Ⅱ tests are left out of the statistics, as for a project without them.
    report::ReportChapters chapters = report::reportchapters();
    chapters.computepenetrationstatistics = [](report::ReportRun&, report::Penetration) {};
    Written w(QStringLiteral("A4"), alltext, chapters);
    ASSERT_TRUE(w.finished);
    const office::WordDocument& d = w.document;

    const QString name = QStringLiteral("江城市滨江新区第二实验小学教学楼及风雨操场");
    const QString unit = QStringLiteral("江城市勘察测绘研究院");
    EXPECT_EQ(d.bookmarkText(QStringLiteral("封面工程名称")), name);
    EXPECT_EQ(d.bookmarkText(QStringLiteral("责任页工程名称")), name);
    EXPECT_EQ(d.bookmarkText(QStringLiteral("封面勘察单位")), unit);
    EXPECT_EQ(d.bookmarkText(QStringLiteral("封面提交报告日期")), QStringLiteral("二○二四年二月二十九日"));
    EXPECT_EQ(d.bookmarkText(QStringLiteral("责任页提交报告日期")), QStringLiteral("二○二四年二月二十九日"));
    EXPECT_EQ(d.bookmarkText(QStringLiteral("一、工程概况、2承接任务的勘察单位")),
              QStringLiteral("受江城市滨江新区教育发展中心的委托，江城市勘察测绘研究院承担了") + name
                  + QStringLiteral("的工程地质勘察任务。"));
    // "//" in an overview value are paragraph breaks.
    EXPECT_TRUE(d.bookmarkText(QStringLiteral("一、工程概况、1工程概况"))
                    .startsWith(QStringLiteral("拟建教学楼为五层框架结构，建筑高度约21.6m，无地下室，柱下单柱荷载约3500kN；\n")));

    const QString methods = d.bookmarkText(QStringLiteral("二、技术依据及工作方法、3工作方法及概况"));
    EXPECT_TRUE(methods.startsWith(QStringLiteral("接受任务后，江城市勘察测绘研究院立即组织人员设备于"))) << methods.toStdString();
    EXPECT_TRUE(methods.endsWith(QStringLiteral("共施工钻孔10个，完成实物工作如下表："))) << methods.toStdString();
    EXPECT_EQ(w.state.boreholecount, 10);

    // The tables: workload (one row of nine cells), survey (one row per borehole).
    const auto tableWith = [&d](const QString& header) {
        for (int t = 0; t < d.tableCount(); ++t)
            if (!d.tableTexts(t).isEmpty() && d.tableTexts(t)[0].join(u'|').contains(header))
                return d.tableTexts(t);
        return QList<QStringList>();
    };
    const QList<QStringList> workload = tableWith(QStringLiteral("钻孔（个）"));
    ASSERT_EQ(workload.size(), 3);
    EXPECT_EQ(workload[2].size(), 9);
    // No water analysis, no water sample: a count of none, as the other counts show it.
    EXPECT_EQ(workload[2][6], QStringLiteral("—"));
    EXPECT_EQ(w.state.undisturbedcount, workload[2][3]);
    EXPECT_EQ(w.state.sptcount, workload[2][7]);
    const QList<QStringList> survey = tableWith(QStringLiteral("孔口高程"));
    ASSERT_EQ(survey.size(), 11);
    EXPECT_EQ(survey[1][0], QStringLiteral("ZK1"));
    EXPECT_EQ(survey[10][0], QStringLiteral("ZK10"));
    for (const QStringList& row : survey.mid(1))
        EXPECT_TRUE(row[3].endsWith(u'0') && row[3].contains(u'.')) << row.join(u'|').toStdString();

    // No lab, SPT, 重Ⅱ or water data: their sections and appendix tables are gone, the remaining table numbered 3.
    for (const QString gone : {"四、场地工程地质条件评价（一）场地岩土体工程地质性能评价1土工",
                               "四、场地工程地质条件评价（一）场地岩土体工程地质性能评价2标贯",
                               "四、场地工程地质条件评价（一）场地岩土体工程地质性能评价重2",
                               "四、场地工程地质条件评价（三）场地水文地质条件及评价2腐蚀性评价表",
                               "附表2各土层标贯测试成果汇总表", "附表3各土层重Ⅱ测试成果汇总表"})
        EXPECT_FALSE(d.hasBookmark(gone)) << gone.toStdString();
    // Nothing to introduce: no paragraph of a lone "：".
    EXPECT_EQ(d.bookmarkText(QStringLiteral("四、场地工程地质条件评价（一）场地岩土体工程地质性能评价一")), QString());
    {
        const QStringList all = d.paragraphTexts();
        const qsizetype method = all.indexOf(QRegularExpression(QStringLiteral("^室内土工试验及原位测试成果按岩土层分别统计.*")));
        ASSERT_GE(method, 0);
        EXPECT_NE(all.value(method + 1), QStringLiteral("："));
    }
    EXPECT_TRUE(d.bookmarkText(QStringLiteral("四、场地工程地质条件评价（一）场地岩土体工程地质性能评价二"))
                    .startsWith(QStringLiteral("根据本次钻探结果，各岩土层承载力特征值取值见表3，工程地质性能评价如下：")));
    EXPECT_EQ(d.bookmarkText(QStringLiteral("四、场地工程地质条件评价（一）场地岩土体工程地质性能评价承载力取值表号")),
              QStringLiteral("表3"));
    const QStringList paragraphs = d.paragraphTexts();
    EXPECT_FALSE(paragraphs.contains(QStringLiteral("表3  主要物理力学指标统计表")));

    // Hydrogeology and the conclusions.
    const QString water = d.bookmarkText(QStringLiteral("四、场地工程地质条件评价（三）场地水文地质条件及评价1水文地质条件"));
    EXPECT_TRUE(water.contains(QStringLiteral("勘察期间地下水水位埋深"))) << water.toStdString();
    EXPECT_TRUE(d.bookmarkText(QStringLiteral("六、结论和建议4水文地质条件及评价")).startsWith(QStringLiteral("4、地下水为")));
    // "⑦层中风化泥质砂岩" names no layer number: typed as written, then the foundation type.
    EXPECT_TRUE(d.bookmarkText(QStringLiteral("五、基础持力层选择及基础型式建议1持力层选择"))
                    .startsWith(QStringLiteral("⑦层中风化泥质砂岩。\n建议采用钻孔灌注桩基础")));
    EXPECT_TRUE(d.bookmarkText(QStringLiteral("六、结论和建议5持力层选择及基础型式建议"))
                    .startsWith(QStringLiteral("5、⑦层中风化泥质砂岩。\n")));
    EXPECT_EQ(w.state.bearingstratum, QString());

    // The attachment list: plan, two sections, six log sheets.
    const QList<QStringList> list = tableWith(QStringLiteral("图表名称"));
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[1], (QStringList{"1", "钻孔平面布置图", "图1", "1"}));
    EXPECT_EQ(list[2], (QStringList{"2", "工程地质剖面图", "图3-1～图3-2", "2"}));
    EXPECT_EQ(list[3], (QStringList{"3", "钻孔柱状图", "图2-1～图2-10", "6"}));
    // The table of contents lists the chapters.
    EXPECT_TRUE(paragraphs.contains(QStringLiteral("一、工程概况")));
}

// Overview values typed as the guide lets them, without a final mark, and with one: the report's sentence after a value
// starts a sentence of its own ("。"), or goes on from it ("，" before the borehole count); a paragraph and a
// conclusion end with a stop; a value's own mark is kept. Read back from the saved report.
TEST(ReportDriver, OverviewValuesEndBeforeTheReportsOwnSentences)
{
    const QString description = QStringLiteral("一、工程概况、1工程概况");
    const QString requirements = QStringLiteral("二、技术依据及工作方法、2技术要求");
    const QString methods = QStringLiteral("二、技术依据及工作方法、3工作方法及概况");
    const QString survey = QStringLiteral("二、技术依据及工作方法、5测量方法");
    const QString terrain = QStringLiteral("三、场地工程地质条件（一）地形地貌及地质简况1地形地貌");
    const QString geology = QStringLiteral("三、场地工程地质条件（一）地形地貌及地质简况2地质简况");
    const QString stability = QStringLiteral("四、场地工程地质条件评价（二）场地适宜性及稳定性评价1适宜性及稳定性评价");
    const QString water = QStringLiteral("四、场地工程地质条件评价（三）场地水文地质条件及评价1水文地质条件");
    const QString stratum = QStringLiteral("五、基础持力层选择及基础型式建议1持力层选择");
    const QString conclusion1 = QStringLiteral("六、结论和建议1、场地稳定性及适宜性");
    const QString conclusion2 = QStringLiteral("六、结论和建议2场地地形地貌");
    const QString conclusion3 = QStringLiteral("六、结论和建议3场地地质概况");
    const QString conclusion4 = QStringLiteral("六、结论和建议4水文地质条件及评价");
    const QString conclusion5 = QStringLiteral("六、结论和建议5持力层选择及基础型式建议");
    const struct {
        int field;
        QString typed;
        QString bookmark;
        QString printed; // what the bookmark's text holds
    } cases[] = {
        // Typed without a final mark.
        {18, "拟建教学楼为五层框架结构", description, "拟建教学楼为五层框架结构。"},
        {19, "查明场地地层//评价地基承载力", requirements, "查明场地地层。\n评价地基承载力。"},
        {20, "采用回转钻进，进行标准贯入试验", methods, "进行标准贯入试验，共施工钻孔1个，完成实物工作如下表："},
        {21, "孔位用全站仪测放", survey, "孔位用全站仪测放。工程测量成果如下表："},
        {22, "地貌单元属滨海平原", terrain, "地貌单元属滨海平原。场地"},
        {22, "地貌单元属滨海平原", conclusion2, "2、地貌单元属滨海平原。"},
        {23, "场地上部为第四系冲积层", geology, "场地上部为第四系冲积层。自上而下，场地岩土层主要有"},
        {23, "场地上部为第四系冲积层", conclusion3, "3、场地上部为第四系冲积层。"},
        {24, "场地稳定，适宜建筑", stability, "场地稳定，适宜建筑。"},
        {24, "场地稳定，适宜建筑", conclusion1, "1、场地稳定，适宜建筑。"},
        {25, "稳定水位埋深2.40～2.60m", water, "稳定水位埋深2.40～2.60m。勘察期间地下水水位埋深2.50m。"},
        {25, "稳定水位埋深2.40～2.60m", conclusion4, "4、稳定水位埋深2.40～2.60m。勘察期间"},
        {26, "⑦层中风化泥质砂岩", stratum, "⑦层中风化泥质砂岩。\n建议采用桩基础。"},
        {27, "建议采用桩基础", conclusion5, "5、⑦层中风化泥质砂岩。\n建议采用桩基础。"},
        // Typed with a mark of its own: kept as typed.
        {18, "拟建教学楼为五层框架结构；", description, "拟建教学楼为五层框架结构；"},
        {19, "查明场地地层：//评价地基承载力。", requirements, "查明场地地层：\n评价地基承载力。"},
        {20, "采用回转钻进。", methods, "采用回转钻进。共施工钻孔1个，"},
        {21, "孔位用全站仪测放，", survey, "孔位用全站仪测放，工程测量成果如下表："},
        {22, "地貌单元属滨海平原。", terrain, "地貌单元属滨海平原。场地"},
        {23, "场地上部为第四系冲积层。", geology, "场地上部为第四系冲积层。自上而下"},
        {24, "场地稳定!", conclusion1, "1、场地稳定!"},
        {25, "稳定水位埋深2.40～2.60m.", water, "稳定水位埋深2.40～2.60m.勘察期间"},
        {27, "建议采用桩基础。", stratum, "\n建议采用桩基础。"},
    };
    // One report of the values typed without a mark, one of those typed with one; the bearing stratum is a sentence in
    // both.
    QTemporaryDir folder;
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "typed with marks" : "typed without marks");
        QMap<int, QString> overview{{26, QStringLiteral("⑦层中风化泥质砂岩")}};
        for (const auto& c : cases)
            if (endswithmark(c.typed) == marked)
                overview[c.field] = c.typed;
        Written w(QStringLiteral("A4"), projectText(overview, {hole(QStringLiteral("ZK1"), QStringLiteral("2.50"))}),
                  report::reportchapters());
        ASSERT_TRUE(w.finished);
        const QString path = folder.filePath(marked ? QStringLiteral("marked.docx") : QStringLiteral("bare.docx"));
        w.document.save(path);
        const office::WordDocument saved(path);
        for (const auto& c : cases)
            if (endswithmark(c.typed) == marked) {
                const QString typed = saved.bookmarkText(c.bookmark);
                EXPECT_TRUE(typed.contains(c.printed)) << c.typed.toStdString() << " -> " << typed.toStdString();
            }
    }
}

TEST(ReportDriver, ProjectsWithoutAndWithOneBoreholeAndTheDptMarker)
{
    {
        Written w(QStringLiteral("A4"), projectText({}, {}), report::reportchapters());
        ASSERT_TRUE(w.finished);
        const QString methods = w.document.bookmarkText(QStringLiteral("二、技术依据及工作方法、3工作方法及概况"));
        EXPECT_EQ(methods, QStringLiteral("接受任务后，概况3立即组织人员设备进场施工。概况20，共施工钻孔—个，完成实物工作如下表："));
        EXPECT_FALSE(w.document.paragraphTexts().join(u'|').contains(QStringLiteral("3000年")));
        EXPECT_EQ(w.state.boreholecount, 0);
    }
    {
        Hole h = hole(QStringLiteral("ZK1"), QStringLiteral("2.3"));
        h.startYear = "2024", h.startMonth = "5", h.startDay = "6", h.endYear = "2024", h.endMonth = "5", h.endDay = "7";
        Written w(QStringLiteral("A3"), projectText({{1, QStringLiteral("+++动探工程+++单孔工程")}}, {h}),
                  report::reportchapters());
        ASSERT_TRUE(w.finished);
        EXPECT_EQ(w.document.bookmarkText(QStringLiteral("封面工程名称")), QStringLiteral("单孔工程"));
        EXPECT_TRUE(w.document.bookmarkText(QStringLiteral("一、工程概况、2承接任务的勘察单位"))
                        .endsWith(QStringLiteral("承担了单孔工程的工程地质勘察任务。")));
        EXPECT_TRUE(w.document.bookmarkText(QStringLiteral("二、技术依据及工作方法、3工作方法及概况"))
                        .contains(QStringLiteral("于2024年5月6日进场施工，于2024年5月7日结束野外作业。")));
        EXPECT_EQ(w.state.boreholecount, 1);
    }
}

TEST(ReportDriver, ALargeProjectLosesNoBorehole)
{
    // Far more boreholes than a fixed table would hold, in a project text far past 64 K characters.
    const QString alltext = generatedProject(250);
    ASSERT_GT(alltext.size(), 70000);
    Written w(QStringLiteral("A4"), alltext, report::reportchapters());
    ASSERT_TRUE(w.finished);
    EXPECT_EQ(w.state.boreholecount, 250);
    QList<QStringList> survey;
    for (int t = 0; t < w.document.tableCount() && survey.isEmpty(); ++t)
        if (w.document.tableTexts(t).value(0).join(u'|').contains(QStringLiteral("孔口高程")))
            survey = w.document.tableTexts(t);
    ASSERT_EQ(survey.size(), 251);
    EXPECT_EQ(survey.last()[0], QStringLiteral("ZK250"));
    // Every borehole has its line under each of the four layers.
    const QString layers = w.document.bookmarkText(QStringLiteral("三、场地工程地质条件（二）岩土体的工程地质特征"));
    EXPECT_EQ(layers.count(QStringLiteral("\nZK250")), 4) << layers.right(300).toStdString();
    ASSERT_EQ(w.state.layersummaries.size(), 4);
    EXPECT_TRUE(w.state.layersummaries[1].labelLine.startsWith(QStringLiteral("2、粉质黏土")));
}

// The chapters of a project with lab results and in-situ tests, as their writers leave the state.
report::ReportChapters withData(bool lab, bool spt, bool heavy, bool abort = false)
{
    report::ReportChapters c = report::reportchapters();
    c.writelayerfeatures = [](report::ReportRun& run) {
        for (const QString& layer : run.chlist)
            run.state.layersummaries.append({layer, QStringLiteral("%1、粉质黏土（%2）：").arg(layer.toDouble()).arg(
                                                        run.labels.layerlabel(layer)),
                                             "1.00m～2.00m", "3.00m～4.00m"});
        return QStringLiteral("各层\r\n");
    };
    c.writelabsection = [lab](report::ReportRun& run) {
        run.state.labresultsmark = lab;
        if (lab)
            run.state.labcapacitylines = QStringList{QStringLiteral("150")};
    };
    c.computepenetrationstatistics = [=](report::ReportRun& run, report::Penetration kind) {
        if (abort) {
            run.state.reportabort = true;
            return;
        }
        report::PenetrationLayerSummary layer;
        layer.layer = run.chlist.value(0);
        if (kind == report::Penetration::Spt && spt) {
            run.state.sptsummary.layers.append(layer);
            run.state.sptcapacitylines = QStringList{QStringLiteral("180")};
        }
        if (kind == report::Penetration::HeavyDpt && heavy) {
            run.state.heavydptsummary.layers.append(layer);
            run.state.heavydptcapacitylines = QStringList{QStringLiteral("200")};
        }
    };
    c.fillpenetrationappendixtable = [](report::ReportRun&, report::Penetration) {};
    return c;
}

TEST(ReportDriver, OptionalTablesAreNumberedFromTheTablesPresent)
{
    QTemporaryDir folder;
    const QString projectPath = folder.filePath(QStringLiteral("p.txt"));
    const QString alltext = exampleText(QStringLiteral("example-project.txt"));
    const QString evaluation = QStringLiteral("四、场地工程地质条件评价（一）场地岩土体工程地质性能评价");
    const struct {
        bool lab, spt, heavy;
        const char* sptNumber;   // "" when the section is gone
        const char* heavyNumber;
        const char* capacityNumber;
        const char* sentence;
    } cases[] = {
        {false, false, false, "", "", "表3", ""},
        {true, false, false, "", "", "表4",
         "本次勘察共取原状样%1个，扰动样%2个，分析成果见附图表4《土工试验成果汇总表》，统计成果见下表3："},
        {false, true, false, "表3", "", "表4", "本次勘察共做标贯测试%3次，标贯成果汇总表见附表1，统计成果见下表3："},
        {true, true, false, "表4", "", "表5",
         "本次勘察共取原状样%1个，扰动样%2个，分析成果见附图表4《土工试验成果汇总表》，统计成果见下表3；共做标贯测试%3次，标贯"
         "成果汇总表见附表1，统计成果见下表4："},
        {false, false, true, "", "表3", "表4", "本次勘察共做重Ⅱ测试%4m，重Ⅱ成果汇总表见附表1，统计成果见下表3："},
        {true, false, true, "", "表4", "表5",
         "本次勘察共取原状样%1个，扰动样%2个，分析成果见附图表4《土工试验成果汇总表》，统计成果见下表3；共做重Ⅱ测试%4m，重Ⅱ"
         "成果汇总表见附表1，统计成果见下表4："},
        {false, true, true, "表3", "表4", "表5",
         "本次勘察共做标贯测试%3次，标贯成果汇总表见附表1，统计成果见下表3；共做重Ⅱ测试%4m，重Ⅱ成果汇总表见附表2，统计成果见"
         "下表4："},
        {true, true, true, "表4", "表5", "表6",
         "本次勘察共取原状样%1个，扰动样%2个，分析成果见附图表4《土工试验成果汇总表》，统计成果见下表3；共做标贯测试%3次，标贯"
         "成果汇总表见附表1，统计成果见下表4；共做重Ⅱ测试%4m，重Ⅱ成果汇总表见附表2，统计成果见下表5："},
    };
    // The lab results workbook lies beside the project: it is row 4 of the attachment list. No water analysis lies
    // there: each report says so.
    {
        QFile workbook(folder.filePath(QStringLiteral("p—土工试验成果汇总表.xls")));
        ASSERT_TRUE(workbook.open(QIODevice::WriteOnly));
    }
    dialogs::ScriptedDialogs dialogs;
    for (const auto& c : cases) {
        Written w(QStringLiteral("A4"), alltext, withData(c.lab, c.spt, c.heavy), projectPath);
        ASSERT_TRUE(w.finished);
        const office::WordDocument& d = w.document;
        const std::string which = QStringLiteral("lab %1 spt %2 heavy %3").arg(int(c.lab)).arg(int(c.spt)).arg(int(c.heavy)).toStdString();
        EXPECT_EQ(d.hasBookmark(evaluation + "1土工"), c.lab) << which;
        const auto number = [&d](const QString& bookmark) {
            return d.hasBookmark(bookmark) ? d.bookmarkText(bookmark) : QString();
        };
        EXPECT_EQ(number(evaluation + "2标贯表号"), QString::fromUtf8(c.sptNumber)) << which;
        EXPECT_EQ(number(evaluation + "重2表号"), QString::fromUtf8(c.heavyNumber)) << which;
        EXPECT_EQ(number(evaluation + "承载力取值表号"), QString::fromUtf8(c.capacityNumber)) << which;
        QString sentence = QString::fromUtf8(c.sentence);
        sentence.replace("%1", w.state.undisturbedcount).replace("%2", w.state.disturbedcount);
        sentence.replace("%3", w.state.sptcount).replace("%4", w.state.heavydptcount);
        EXPECT_EQ(d.bookmarkText(evaluation + "一"), sentence) << which;
        EXPECT_TRUE(d.bookmarkText(evaluation + "二").contains(QString::fromUtf8("取值见") + c.capacityNumber)) << which;
    }

    // The bearing-capacity rows: one per layer, the lab and in-situ capacities of the first layer.
    Written all(QStringLiteral("A4"), alltext, withData(true, true, true), projectPath);
    const office::WordDocument& d = all.document;
    QList<QStringList> rows;
    for (int t = 0; t < d.tableCount(); ++t)
        if (d.tableTexts(t).value(0).join(u'|').contains(QStringLiteral("桩的极限侧阻力")))
            rows = d.tableTexts(t);
    ASSERT_EQ(rows.size(), 2 + all.state.layersummaries.size());
    EXPECT_EQ(rows[2].mid(0, 3), (QStringList{QStringLiteral("粉质黏土（①）"), "150", "180(标)\n200(重)"}));
    EXPECT_EQ(rows.last()[1], QString());
    // The label lines follow the basis sentence, one paragraph each.
    EXPECT_TRUE(d.bookmarkText(evaluation + "二").endsWith(all.state.layersummaries.last().labelLine));
    EXPECT_TRUE(d.bookmarkText(QStringLiteral("三、场地工程地质条件（二）岩土体的工程地质特征")) == QStringLiteral("各层"));
}

TEST(ReportDriver, LabResultsWithoutUndisturbedSamplesLeaveNoLabTable)
{
    // A project without undisturbed samples whose lab writer still claimed results: the lab section goes and the
    // SPT table takes 表3.
    Hole h = hole(QStringLiteral("ZK1"));
    Written w(QStringLiteral("A4"), projectText({}, {h}), withData(true, true, false));
    const QString evaluation = QStringLiteral("四、场地工程地质条件评价（一）场地岩土体工程地质性能评价");
    EXPECT_FALSE(w.document.hasBookmark(evaluation + "1土工"));
    EXPECT_EQ(w.document.bookmarkText(evaluation + "2标贯表号"), QStringLiteral("表3"));
    EXPECT_TRUE(w.document.bookmarkText(evaluation + "一").startsWith(QStringLiteral("本次勘察共做标贯测试")));
}

TEST(ReportDriver, TheLabSentenceCitesTheLabRowOfTheAttachmentList)
{
    // Without sections the lab results workbook is row 3 of the list: plan, log sheets, workbook.
    QTemporaryDir folder;
    {
        QFile workbook(folder.filePath(QStringLiteral("p—土工试验成果汇总表.xls")));
        ASSERT_TRUE(workbook.open(QIODevice::WriteOnly));
    }
    Hole h = hole(QStringLiteral("ZK1"));
    h.sampled = true;
    dialogs::ScriptedDialogs dialogs; // of the water analysis the project has none of
    Written w(QStringLiteral("A4"), projectText({}, {h}), withData(true, false, false),
              folder.filePath(QStringLiteral("p.txt")));
    EXPECT_EQ(w.document.bookmarkText(QStringLiteral("四、场地工程地质条件评价（一）场地岩土体工程地质性能评价一")),
              QStringLiteral("本次勘察共取原状样1个，分析成果见附图表3《土工试验成果汇总表》，统计成果见下表3："));
    QList<QStringList> list;
    for (int t = 0; t < w.document.tableCount(); ++t)
        if (w.document.tableTexts(t).value(0).join(u'|').contains(QStringLiteral("图表名称")))
            list = w.document.tableTexts(t);
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[3], (QStringList{"3", "土工试验成果汇总表", "", "1"}));
}

// Without its water analysis workbook a report names the workbook only where the project shows there was water to
// analyse: a borehole with a groundwater depth. A dry site's report has no evaluation and says nothing of it.
TEST(ReportDriver, TheMissingWaterAnalysisIsNamedOnlyWhereABoreholeMetGroundwater)
{
    const struct {
        const char* what;
        std::initializer_list<Hole> holes;
        bool named;
    } cases[] = {
        {"no depth typed", {hole("ZK1"), hole("ZK2")}, false},
        {"no number as the depth, or none below 1000", {hole("ZK1", "无"), hole("ZK2", "1200")}, false},
        {"one borehole met groundwater", {hole("ZK1"), hole("ZK2", "2.30")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        dialogs::ScriptedDialogs dialogs;
        Written w(QStringLiteral("A4"), projectText({}, c.holes), report::reportchapters(),
                  folder.filePath(QStringLiteral("p.txt")));
        EXPECT_TRUE(w.finished);
        const QStringList named = dialogs.messages().filter(QStringLiteral("水质分析成果表不存在！"));
        EXPECT_EQ(named.size(), c.named ? 1 : 0) << dialogs.messages().join(u'|').toStdString();
        EXPECT_TRUE(w.state.corrosiontext.isEmpty());
        EXPECT_EQ(reporttest::tableHolding(w.document, QStringLiteral("腐蚀介质")), -1);
    }
}

TEST(ReportDriver, AnAbortStopsTheRunAfterTheLabSection)
{
    Written w(QStringLiteral("A4"), exampleText(QStringLiteral("example-project.txt")), withData(false, false, false, true));
    EXPECT_FALSE(w.finished);
    EXPECT_FALSE(w.state.reportabort);
    // Nothing after the in-situ statistics was typed: the number bookmarks keep the template's text.
    EXPECT_EQ(w.document.bookmarkText(QStringLiteral("四、场地工程地质条件评价（一）场地岩土体工程地质性能评价承载力取值表号")),
              QStringLiteral("表6"));
    EXPECT_EQ(w.document.bookmarkText(QStringLiteral("目录")), QString());
}

// The documents as the word processor reads them: A4 and A3 of the example project and the two small projects,
// converted in one batch.
TEST(ReportDriver, TheWordProcessorReadsEveryReport)
{
    QTemporaryDir folder;
    struct Case {
        QString paper;
        QString alltext;
        QStringList expected;
    };
    const QString example = exampleText(QStringLiteral("example-project.txt"));
    // The continuous penetration example: its first overview line carries the project kind before the name.
    const QString dptExample = exampleText(QStringLiteral("example-dpt-project.txt"));
    ASSERT_TRUE(dptExample.contains(QStringLiteral("+++动探工程+++江城市东湖路商住楼")));
    const QString dptName = QStringLiteral("江城市东湖路商住楼地基圆砾卵石层动力触探检测");
    Hole one = hole(QStringLiteral("ZK1"), QStringLiteral("2.3"));
    const QList<Case> cases = {
        {"A4", example, {"江城市滨江新区第二实验小学教学楼及风雨操场", "二○二四年二月二十九日", "接受任务后，江城市勘察测绘研究院",
                         "ZK10", "钻孔柱状图", "根据本次钻探及标贯测试成果、重Ⅱ测试成果", "勘察期间地下水水位埋深",
                         "6、基坑（槽）开挖后"}},
        {"A3", example, {"江城市滨江新区第二实验小学教学楼及风雨操场", "完成实物工作如下表", "工程测量成果如下表"}},
        {"A4", dptExample, {dptName, "承担了" + dptName + "的工程地质勘察任务。", "DT6"}},
        {"A3", dptExample, {dptName, "承担了" + dptName + "的工程地质勘察任务。", "DT6"}},
        {"A4", projectText({}, {}), {"概况1", "进场施工。"}},
        // Overview values without a final mark ("概况k"): each ends before the report's next words.
        {"A4", projectText({}, {one}), {"概况1", "ZK1", "2.3m。", "概况20，共施工钻孔1个，", "概况23。自上而下，场地岩土层主要有",
                                       "概况25。勘察期间地下水水位埋深2.3m。", "1、概况24。", "概况18。"}},
    };
    QStringList files;
    QList<QStringList> typed; // every paragraph the run left at a bookmark of the finished document
    for (qsizetype i = 0; i < cases.size(); ++i) {
        Written w(cases[i].paper, cases[i].alltext, report::reportchapters());
        ASSERT_TRUE(w.finished);
        // On either paper: the workload table's one row of counts and a survey row per borehole.
        const auto tableWith = [&w](const QString& header) {
            for (int t = 0; t < w.document.tableCount(); ++t)
                if (w.document.tableTexts(t).value(0).join(u'|').contains(header))
                    return w.document.tableTexts(t);
            return QList<QStringList>();
        };
        EXPECT_EQ(tableWith(QStringLiteral("钻孔（个）")).size(), 3) << i;
        const QList<QStringList> survey = tableWith(QStringLiteral("孔口高程"));
        EXPECT_EQ(survey.size(), 1 + std::max<qsizetype>(1, w.state.boreholecount)) << i;
        files << folder.filePath(QStringLiteral("report%1.docx").arg(i));
        w.document.save(files.last());
        QStringList paragraphs;
        for (const QString& bookmark : w.document.bookmarks())
            for (const QString& paragraph : w.document.bookmarkText(bookmark).split(u'\n'))
                if (!paragraph.trimmed().isEmpty())
                    paragraphs << paragraph.trimmed();
        typed << paragraphs;
    }
    const QStringList texts = officeTexts(files);
    ASSERT_EQ(texts.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        for (const QString& expected : cases[i].expected)
            EXPECT_TRUE(texts[i].contains(expected)) << i << " " << expected.toStdString();
        EXPECT_GT(typed[i].size(), 20);
        for (const QString& paragraph : typed[i])
            EXPECT_TRUE(texts[i].contains(paragraph)) << i << " " << paragraph.toStdString();
        // The cover opens the document with the project name alone, never with the project kind's marker.
        EXPECT_FALSE(texts[i].contains(QStringLiteral("+++")));
        EXPECT_FALSE(texts[i].contains(QStringLiteral("动探工程+")));
        EXPECT_TRUE(texts[i].trimmed().startsWith(cases[i].expected.first())) << i << " " << texts[i].left(80).toStdString();
        // The table of contents lists the chapter headings before the chapters themselves.
        EXPECT_GE(texts[i].count(QStringLiteral("六、结论和建议")), 2) << i;
        EXPECT_FALSE(texts[i].contains(QStringLiteral("主要物理力学指标统计表")));
    }
}

} // namespace

} // namespace reportdrivertest
