#include "report/watercorrosivity.h"

#include "platform/office/worddocument.h"
#include "tests/report/reportfixtures.h"
#include "testsupport/officecheck.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace watercorrosivitytest {

using namespace report;
using reporttest::tableHolding;

namespace {

const QString hydrogeology = QStringLiteral("四、场地工程地质条件评价（三）场地水文地质条件及评价1水文地质条件");

CorrosionGrade grade(const char* word)
{
    for (CorrosionGrade g : {CorrosionGrade::Slight, CorrosionGrade::Weak, CorrosionGrade::Medium, CorrosionGrade::Strong})
        if (gradeWord(g) == QString::fromUtf8(word))
            return g;
    ADD_FAILURE() << "no grade " << word;
    return CorrosionGrade::Slight;
}

WaterAnalysis analysisOf(std::initializer_list<std::pair<int, float>> values)
{
    WaterAnalysis a;
    for (const auto& [item, value] : values)
        a.values[item] = value;
    return a;
}

// A project folder holding a copy of `workbook` as the project's water analysis workbook (none when empty).
struct ProjectFolder {
    QTemporaryDir dir;
    QString project;
    explicit ProjectFolder(const QString& workbook)
    {
        project = dir.filePath(QStringLiteral("p1.txt"));
        if (!workbook.isEmpty()) {
            EXPECT_TRUE(QFile::copy(workbook, dir.filePath(QStringLiteral("p1—水质分析成果.xls"))));
        }
    }
};

} // namespace

TEST(WaterCorrosivity, GradesEachCriterionAtItsLimits)
{
    using namespace water;
    const struct {
        int item;
        float value;
        int classCode;
        const char* grade;
    } cases[] = {
        // SO4²⁻ by environment class
        {sulphate, 249.9f, 1, "微"}, {sulphate, 250, 1, "弱"}, {sulphate, 500, 1, "中"}, {sulphate, 1500, 1, "中"},
        {sulphate, 1500.1f, 1, "强"}, {sulphate, 499, 2, "微"}, {sulphate, 1500, 2, "中"}, {sulphate, 3000.5f, 2, "强"},
        {sulphate, 1499, 3, "微"}, {sulphate, 6000, 0, "中"}, {sulphate, 6001, 0, "强"},
        // the other environment-class criteria at their first limits
        {magnesium, 1000, 1, "弱"}, {magnesium, 2999, 2, "弱"}, {magnesium, 3000, 2, "中"}, {magnesium, 5001, 3, "强"},
        {ammonium, 99, 1, "微"}, {ammonium, 800, 2, "中"}, {ammonium, 1500, 3, "中"},
        {hydroxide, 35000, 1, "弱"}, {hydroxide, 57000, 2, "中"}, {hydroxide, 100001, 3, "强"},
        {mineralisation, 10000, 1, "弱"}, {mineralisation, 50000, 2, "中"}, {mineralisation, 49999, 3, "微"},
        // pH by permeability
        {pH, 6.51f, 5, "微"}, {pH, 6.5f, 5, "弱"}, {pH, 5.0f, 5, "弱"}, {pH, 4.99f, 5, "中"}, {pH, 4.0f, 5, "中"},
        {pH, 3.99f, 5, "强"}, {pH, 5.01f, 1, "微"}, {pH, 5.0f, 1, "弱"}, {pH, 4.0f, 0, "弱"}, {pH, 3.5f, 0, "中"},
        {pH, 3.49f, 0, "强"},
        // aggressive CO2: strongly permeable ground up to "强", other ground at most "中"
        {carbonDioxide, 14.9f, 5, "微"}, {carbonDioxide, 15, 5, "弱"}, {carbonDioxide, 30, 5, "弱"},
        {carbonDioxide, 30.1f, 5, "中"}, {carbonDioxide, 60, 5, "中"}, {carbonDioxide, 60.1f, 5, "强"},
        {carbonDioxide, 29.9f, 2, "微"}, {carbonDioxide, 30, 2, "弱"}, {carbonDioxide, 60, 2, "中"},
        {carbonDioxide, 100, 2, "中"}, {carbonDioxide, 500, 0, "中"},
        // HCO3⁻ never "强"
        {bicarbonate, 1.01f, 0, "微"}, {bicarbonate, 1.0f, 0, "弱"}, {bicarbonate, 0.5f, 5, "弱"},
        {bicarbonate, 0.49f, 0, "中"}, {bicarbonate, 0, 0, "中"},
        // Cl⁻ by the water's state
        {chloride, 5000, 7, "微"}, {chloride, 5001, 7, "弱"}, {chloride, 99, 1, "微"}, {chloride, 100, 1, "弱"},
        {chloride, 500, 1, "中"}, {chloride, 5000, 1, "中"}, {chloride, 5001, 1, "强"},
    };
    for (const auto& c : cases) {
        const std::optional<CorrosionGrade> g = gradeWaterItem(c.item, c.value, c.classCode);
        ASSERT_TRUE(g.has_value()) << c.item;
        EXPECT_EQ(gradeWord(*g), QString::fromUtf8(c.grade))
            << "item " << c.item << " value " << c.value << " class " << c.classCode;
    }
    EXPECT_FALSE(gradeWaterItem(2, 10, 0).has_value());
    EXPECT_FALSE(gradeWaterItem(9, 10, 0).has_value());

    const struct {
        float sum;
        float pH;
        const char* grade;
    } sums[] = {{499, 3, "弱"}, {500, 3, "中"}, {499, 11, "弱"}, {9000, 11, "中"}, {100, 11.01f, "微"},
                {9000, 11.01f, "微"}, {10, 2.99f, "强"}, {0, 0, "强"}};
    for (const auto& c : sums)
        EXPECT_EQ(gradeChlorideAndSulphate(c.sum, c.pH), grade(c.grade)) << c.sum << " at pH " << c.pH;
}

TEST(WaterCorrosivity, EmptyAndWordCellsAreMissingDataAndClassCodesRoundHalfToEven)
{
    const struct {
        const char* text;
        std::optional<float> value;
    } values[] = {{"", std::nullopt},      {"   ", std::nullopt}, {"未检出", std::nullopt}, {"/", std::nullopt},
                  {"—", std::nullopt},     {"0", 0.0f},          {" 7.35", 7.35f},        {"12mg/L", 12.0f},
                  {"-0.5", -0.5f},         {".5", 0.5f},         {"1E3", 1000.0f}};
    for (const auto& c : values)
        EXPECT_EQ(waterCellValue(QString::fromUtf8(c.text)), c.value) << c.text;

    const struct {
        const char* text;
        int code;
    } codes[] = {{"1", 1}, {"1.5", 2}, {"2.5", 2}, {"3.5", 4}, {"", 0}, {"Ⅱ", 0}, {"II", 0}, {"5", 5}, {"7", 7}};
    for (const auto& c : codes)
        EXPECT_EQ(waterClassCode(QString::fromUtf8(c.text)), c.code) << c.text;

    // Rows 2 to 16, value in column 2 and class code in column 3.
    const WaterAnalysis a = readWaterAnalysis([](int row, int column) {
        if (row == 2)
            return column == 2 ? QStringLiteral("7.0") : QStringLiteral("5");
        if (row == 13)
            return column == 2 ? QStringLiteral("150") : QStringLiteral("1.5");
        if (row == 17)
            return QStringLiteral("99");
        return QString();
    });
    EXPECT_EQ(a.values[water::pH], 7.0f);
    EXPECT_EQ(a.classes[water::pH], 5);
    EXPECT_EQ(a.values[water::chloride], 150.0f);
    EXPECT_EQ(a.classes[water::chloride], 2);
    EXPECT_FALSE(a.values[water::sulphate].has_value());
    EXPECT_EQ(a.classes[water::sulphate], 0);
}

TEST(WaterCorrosivity, ConclusionNamesOnlyWhatWasGraded)
{
    using namespace water;
    const struct {
        WaterAnalysis analysis;
        const char* conclusion;
    } cases[] = {
        // pH 7 and HCO3⁻ 2, everything else 0: only the sum grades "弱".
        {analysisOf({{pH, 7}, {carbonDioxide, 0}, {bicarbonate, 2}, {magnesium, 0}, {sulphate, 0}, {mineralisation, 0},
                     {hydroxide, 0}, {ammonium, 0}, {chloride, 0}}),
         "地下水对混凝土结构具微腐蚀性，对钢筋混凝土结构中的钢筋具微腐蚀性，对钢结构具弱腐蚀性。"},
        // Three "强" among the concrete criteria: still 强, the highest grade there is.
        {analysisOf({{pH, 3}, {sulphate, 7000}, {magnesium, 6000}, {chloride, 5001}}),
         "地下水对混凝土结构具强腐蚀性，对钢筋混凝土结构中的钢筋具强腐蚀性，对钢结构具中等腐蚀性。"},
        // Exactly two "强".
        {analysisOf({{pH, 7}, {sulphate, 7000}, {magnesium, 6000}}), "地下水对混凝土结构具强腐蚀性。"},
        {analysisOf({{pH, 7}, {sulphate, 3000}}), "地下水对混凝土结构具中等腐蚀性。"},
        // Only Cl⁻ given: the steel phrase alone, naming the groundwater; no sum without SO4²⁻.
        {analysisOf({{chloride, 150}}), "地下水对钢筋混凝土结构中的钢筋具弱腐蚀性。"},
        // Sum without pH: no grade for steel structures.
        {analysisOf({{chloride, 50}, {sulphate, 100}}), "地下水对混凝土结构具微腐蚀性，对钢筋混凝土结构中的钢筋具微腐蚀性。"},
        // Nothing given: no evaluation at all — an untouched template never yields "强".
        {WaterAnalysis{}, ""},
    };
    for (const auto& c : cases) {
        const CorrosivityEvaluation e = evaluatecorrosivity(c.analysis);
        EXPECT_EQ(e.conclusion.toStdString(), c.conclusion);
        EXPECT_EQ(e.graded(), *c.conclusion != 0);
    }
    const CorrosivityEvaluation sum = evaluatecorrosivity(analysisOf({{pH, 7}, {chloride, 186}, {sulphate, 620}}));
    ASSERT_TRUE(sum.chlorideAndSulphate.has_value());
    EXPECT_EQ(*sum.chlorideAndSulphate, 806.0f);
    EXPECT_EQ(sum.grades[chlorideAndSulphate], CorrosionGrade::Medium);
}

TEST(WaterCorrosivity, ReportStepTypesTheSentenceAndFillsTheNumberedTable)
{
    ProjectFolder folder(reporttest::examplesDir() + QStringLiteral("/example-project—水质分析成果.xls"));
    office::WordDocument document(reporttest::reportTemplate());
    document.goToBookmark(hydrogeology);
    document.typeText(QStringLiteral("场地地下水为孔隙潜水。"));
    const CorrosivityOutcome outcome = evaluatewatercorrosivity(document, folder.project, true, 7);

    const QString conclusion =
        QStringLiteral("地下水对混凝土结构具微腐蚀性，对钢筋混凝土结构中的钢筋具微腐蚀性，对钢结构具弱腐蚀性。");
    EXPECT_TRUE(outcome.tableKept);
    EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
    EXPECT_EQ(outcome.corrosiontext, conclusion);
    const QStringList paragraphs = document.paragraphTexts();
    EXPECT_TRUE(paragraphs.contains(QStringLiteral("场地地下水为孔隙潜水。")));
    EXPECT_TRUE(paragraphs.contains(
        QStringLiteral("本次勘察取水样一件，水质分析报告见附表，根据场地环境类别，地下水腐蚀性评价见下表7，根据该表综合评价：")
        + conclusion));
    EXPECT_TRUE(paragraphs.contains(QStringLiteral("表7  地下水腐蚀性评价表")));

    const int table = tableHolding(document, QStringLiteral("腐蚀介质"));
    ASSERT_GE(table, 0);
    const QList<QStringList> rows = document.tableTexts(table);
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows[1].mid(2), (QStringList{"186", "31.4", "0.42", "—", "684"})); // OH⁻ "未检出"
    EXPECT_EQ(rows[2].mid(2), (QStringList{"微", "微", "微", "—", "微"}));
    EXPECT_EQ(rows[4].mid(2), (QStringList{"7.35", "4.2", "5.86"}));
    EXPECT_EQ(rows[5].mid(2), (QStringList{"微", "微", "微"}));
    EXPECT_EQ(rows[7][2], "48.5");
    EXPECT_EQ(rows[8][2], "微");
    EXPECT_EQ(rows[10][2], "234.5");
    EXPECT_EQ(rows[11][2], "弱");

    // The word processor reads the same.
    const QString path = folder.dir.filePath(QStringLiteral("water.docx"));
    document.save(path);
    const QString text = officeTexts({path}).value(0);
    EXPECT_TRUE(text.contains(QStringLiteral("表7  地下水腐蚀性评价表"))) << text.toStdString();
    EXPECT_TRUE(text.contains(conclusion));
    EXPECT_TRUE(text.contains(QStringLiteral("234.5")));
}

TEST(WaterCorrosivity, WithoutGradableWorkbookTheTableGoesAndNothingIsTyped)
{
    QTemporaryDir scratch;
    const QString garbage = scratch.filePath(QStringLiteral("garbage.xls"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\x5a'));
    }
    const struct {
        QString workbook; // copied as the water workbook; empty for none
        const char* message; // part of the message; empty for none
    } cases[] = {
        // No workbook beside the project: the workbook looked for is named, with the table left out.
        {QString(), "水质分析成果表不存在！"},
        // The untouched template: nothing to grade, never "强".
        {QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/exceltemplate/EXCEL水质分析成果.xls"), "没有可评价的测定值"},
        // No sheet "水质分析成果".
        {reporttest::examplesDir() + QStringLiteral("/example-project—土工试验成果汇总表.xls"), "无法读取工作簿"},
        {garbage, "无法读取工作簿"},
    };
    for (const auto& c : cases) {
        ProjectFolder folder(c.workbook);
        office::WordDocument document(reporttest::reportTemplate());
        document.goToBookmark(hydrogeology);
        const int paragraphsBefore = int(document.paragraphTexts().size());
        const CorrosivityOutcome outcome = evaluatewatercorrosivity(document, folder.project, true, 7);
        EXPECT_FALSE(outcome.tableKept);
        EXPECT_TRUE(outcome.corrosiontext.isEmpty());
        if (*c.message) {
            EXPECT_TRUE(outcome.message.contains(QString::fromUtf8(c.message))) << outcome.message.toStdString();
        } else {
            EXPECT_TRUE(outcome.message.isEmpty());
        }
        EXPECT_EQ(tableHolding(document, QStringLiteral("腐蚀介质")), -1) << c.workbook.toStdString();
        EXPECT_FALSE(document.hasBookmark(corrosivityTableBookmark()));
        for (const QString& p : document.paragraphTexts())
            EXPECT_FALSE(p.contains(QStringLiteral("腐蚀性评价见下表")));
        EXPECT_LT(document.paragraphTexts().size(), paragraphsBefore);
    }
    // An empty project path gives no workbook a place: the table goes, and no workbook is named.
    office::WordDocument document(reporttest::reportTemplate());
    document.goToBookmark(hydrogeology);
    const CorrosivityOutcome unnamed = evaluatewatercorrosivity(document, QString(), true, 3);
    EXPECT_FALSE(unnamed.tableKept);
    EXPECT_TRUE(unnamed.message.isEmpty()) << unnamed.message.toStdString();
    EXPECT_EQ(tableHolding(document, QStringLiteral("腐蚀介质")), -1);
}

// A report without its water analysis workbook (a project saved under another name keeps it under the old one) says
// which workbook it looked for, what it left out under the table's own number, and how the workbook is supplied:
// where a borehole met groundwater, and only there.
TEST(WaterCorrosivity, AMissingWorkbookIsNamedWithWhatTheReportLeavesOutAndHowToSupplyIt)
{
    ProjectFolder folder{QString()};
    office::WordDocument document(reporttest::reportTemplate());
    document.goToBookmark(hydrogeology);
    const CorrosivityOutcome outcome = evaluatewatercorrosivity(document, folder.project, true, 7);
    EXPECT_FALSE(outcome.tableKept);
    EXPECT_EQ(outcome.message,
              QStringLiteral("水质分析成果表不存在！\n")
                  + QDir::toNativeSeparators(folder.dir.filePath(QStringLiteral("p1—水质分析成果.xls")))
                  + QStringLiteral("\n报告中未写入表7 地下水腐蚀性评价表及地下水腐蚀性评价的文字。"
                                   "\n请把水质分析成果表放到上面的位置，或用“勘察报告 > 水质分析成果输入”建立并填写，再生成。"));

    // A site where no borehole met groundwater has no water to analyse: the table goes and nothing is said.
    office::WordDocument dry(reporttest::reportTemplate());
    dry.goToBookmark(hydrogeology);
    const CorrosivityOutcome drySite = evaluatewatercorrosivity(dry, folder.project, false, 7);
    EXPECT_FALSE(drySite.tableKept);
    EXPECT_TRUE(drySite.message.isEmpty()) << drySite.message.toStdString();
    EXPECT_EQ(tableHolding(dry, QStringLiteral("腐蚀介质")), -1);
}

} // namespace watercorrosivitytest
