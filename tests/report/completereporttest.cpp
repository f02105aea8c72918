// The whole A4 report of the example project with its lab results and water analysis workbooks, written by the
// report run with the program's chapter writers and read back by the word processor.

#include "report/reportchapters.h"
#include "report/reportdriver.h"
#include "report/watercorrosivity.h"

#include "platform/installroot.h"
#include "platform/office/worddocument.h"
#include "platform/textfile.h"
#include "tests/report/reportfixtures.h"
#include "testsupport/officecheck.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace completereporttest {

namespace {

const QString conclusion =
    QStringLiteral("地下水对混凝土结构具微腐蚀性，对钢筋混凝土结构中的钢筋具微腐蚀性，对钢结构具弱腐蚀性。");

// The example project copied into a folder, with the named companion workbooks beside it.
QString exampleProject(const QTemporaryDir& dir, const QStringList& workbooks)
{
    for (const QString& name : QStringList{QStringLiteral("example-project.txt")} + workbooks)
        EXPECT_TRUE(QFile::copy(reporttest::examplesDir() + u'/' + name, dir.filePath(name))) << name.toStdString();
    return dir.filePath(QStringLiteral("example-project.txt"));
}

struct Report {
    office::WordDocument document;
    report::ReportState state;
    report::ReportInput input;
    int bearingtablenumber = 0;
    bool finished = false;

    explicit Report(const QString& projectPath, bool a3 = false)
        : document(reporttest::reportTemplate(a3))
    {
        input.alltext = textfile::read(projectPath).value_or(QString());
        input.projectPath = projectPath;
        input.date = QDate(2024, 3, 20);
        report::ReportRun run(document, input, state);
        finished = report::writereport(run, report::reportchapters());
        bearingtablenumber = run.bearingtablenumber;
    }
};

// The numbers of the captions "表N  …" of a converted report, in document order (the appendix tables, "附表N",
// count on their own).
QList<int> tableNumbers(const QString& text)
{
    QList<int> numbers;
    const QRegularExpression caption(QStringLiteral("^\\s*表(\\d+)\\s"), QRegularExpression::MultilineOption);
    for (auto it = caption.globalMatch(text); it.hasNext();)
        numbers << it.next().captured(1).toInt();
    return numbers;
}

// The page objects of a PDF file.
int pdfPages(const QString& path)
{
    int pages = 0;
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    for (auto it = page.globalMatch(QString::fromLatin1(fileBytes(path))); it.hasNext(); it.next())
        ++pages;
    return pages;
}

// The paragraphs that say again what the paragraph before them says: the one holds the other, a sentence or more.
QStringList repeatedParagraphs(const QStringList& paragraphs)
{
    QStringList repeated;
    for (qsizetype k = 1; k < paragraphs.size(); ++k) {
        const QString before = paragraphs[k - 1].trimmed();
        const QString current = paragraphs[k].trimmed();
        if (before.contains(u'。') && current.contains(u'。') && (before.contains(current) || current.contains(before)))
            repeated << QStringLiteral("%1: %2").arg(k).arg(current);
    }
    return repeated;
}

} // namespace

TEST(CompleteReport, ExampleProjectWithBothWorkbooks)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    dialogs::ScriptedDialogs dialogs;
    QTemporaryDir with;
    QTemporaryDir without;
    Report full(exampleProject(with, {QStringLiteral("example-project—土工试验成果汇总表.xls"),
                                      QStringLiteral("example-project—水质分析成果.xls")}));
    Report bare(exampleProject(without, {}));
    ASSERT_TRUE(full.finished);
    ASSERT_TRUE(bare.finished);
    // With its workbooks the example's report says nothing; without them, the report names each workbook looked
    // for, what it left out (the corrosivity table under the number it would have had) and the command that puts
    // the workbook there.
    EXPECT_EQ(dialogs.messages(),
              (QStringList{QStringLiteral("土工试验成果汇总表不存在！\n")
                               + QDir::toNativeSeparators(
                                   without.filePath(QStringLiteral("example-project—土工试验成果汇总表.xls")))
                               + QStringLiteral("\n本工程取有原状样，报告中未写入土工试验成果统计及据此确定的承载力。"
                                                "\n请用“勘察报告 > 土工试验成果调入”把土工试验成果汇总表调入到上面的位置"
                                                "（或用“勘察报告 > 土工试验成果输入”建立并填写），再生成。"),
                           QStringLiteral("水质分析成果表不存在！\n")
                               + QDir::toNativeSeparators(
                                   without.filePath(QStringLiteral("example-project—水质分析成果.xls")))
                               + QStringLiteral("\n报告中未写入表%1 地下水腐蚀性评价表及地下水腐蚀性评价的文字。"
                                                "\n请把水质分析成果表放到上面的位置，或用“勘察报告 > 水质分析成果输入”"
                                                "建立并填写，再生成。")
                                     .arg(bare.bearingtablenumber + 1)}));

    // The lab section with its three layer blocks and the capacities of the lab tables.
    EXPECT_TRUE(full.state.labresultsmark);
    ASSERT_EQ(full.state.labcapacitylines.size(), 8);
    for (int k : {1, 2, 5})
        EXPECT_FALSE(full.state.labcapacitylines[k].isEmpty()) << k;
    for (int k : {0, 3, 4, 6, 7})
        EXPECT_TRUE(full.state.labcapacitylines[k].isEmpty()) << k;
    EXPECT_FALSE(bare.state.labresultsmark);

    // The corrosivity table is numbered after the bearing-capacity table, in its caption and its sentence.
    EXPECT_EQ(full.state.corrosiontext, conclusion);
    EXPECT_EQ(full.state.watergrades[report::water::sulphate], QStringLiteral("微"));
    EXPECT_EQ(full.state.watergrades[report::water::chlorideAndSulphate], QStringLiteral("弱"));
    EXPECT_EQ(full.state.watergrades[report::water::hydroxide], QString());
    const QString corrosivityNumber = QString::number(full.bearingtablenumber + 1);
    const QStringList paragraphs = full.document.paragraphTexts();
    EXPECT_TRUE(paragraphs.contains(QStringLiteral("表%1  地下水腐蚀性评价表").arg(corrosivityNumber)));
    EXPECT_TRUE(full.document.paragraphTexts().join(u'\n').contains(
        QStringLiteral("地下水腐蚀性评价见下表%1，根据该表综合评价：%2").arg(corrosivityNumber, conclusion)));
    EXPECT_TRUE(bare.state.corrosiontext.isEmpty());

    // The example says each thing once: the corrosivity the water analysis gives is the program's to add.
    EXPECT_EQ(repeatedParagraphs(paragraphs), QStringList{});

    // The A3 template holds the same tables.
    Report a3(with.filePath(QStringLiteral("example-project.txt")), true);
    ASSERT_TRUE(a3.finished);
    EXPECT_EQ(repeatedParagraphs(a3.document.paragraphTexts()), QStringList{});
    EXPECT_TRUE(a3.state.labresultsmark);
    EXPECT_EQ(a3.state.labcapacitylines, full.state.labcapacitylines);
    EXPECT_EQ(a3.state.corrosiontext, conclusion);

    // The attached list ends with the lab results and the water analysis.
    const int list = reporttest::tableHolding(full.document, QStringLiteral("图表名称"));
    ASSERT_GE(list, 0);
    const QList<QStringList> rows = full.document.tableTexts(list);
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[rows.size() - 2].mid(1, 1), QStringList{QStringLiteral("土工试验成果汇总表")});
    EXPECT_EQ(rows.last().mid(1, 1), QStringList{QStringLiteral("水质分析成果表")});
    EXPECT_EQ(rows.last()[0], QString::number(rows.size() - 1));

    // The word processor reads both reports: the tables numbered 表1, 表2, … without a gap or a repeat, and more
    // pages than the cover and the contents.
    const QString fullPath = with.filePath(QStringLiteral("full.docx"));
    const QString barePath = without.filePath(QStringLiteral("bare.docx"));
    full.document.save(fullPath);
    bare.document.save(barePath);
    const QStringList texts = officeTexts({fullPath, barePath});
    ASSERT_EQ(texts.size(), 2);
    for (const QString& text : texts) {
        const QList<int> numbers = tableNumbers(text);
        ASSERT_GE(numbers.size(), 3);
        for (qsizetype k = 0; k < numbers.size(); ++k)
            EXPECT_EQ(numbers[k], k + 1) << text.toStdString();
    }
    EXPECT_TRUE(texts[0].contains(QStringLiteral("表3  主要物理力学指标统计表")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("表%1  地下水腐蚀性评价表").arg(corrosivityNumber)));
    EXPECT_TRUE(texts[0].contains(conclusion));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("粉质黏土②")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("修正系数(γs)")));
    EXPECT_FALSE(texts[1].contains(QStringLiteral("腐蚀性评价表")));
    EXPECT_FALSE(texts[1].contains(QStringLiteral("主要物理力学指标统计表")));
    EXPECT_EQ(tableNumbers(texts[0]).size(), tableNumbers(texts[1]).size() + 2);

    const OfficeConversion pdf = convertWithOffice({fullPath}, QStringLiteral("pdf"));
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    EXPECT_GT(pdfPages(pdf.outputs.value(0)), 3);
}

// The words an engineer checks, as the word processor reads the example's report: the moisture grade 很湿 kept in
// the layer summary, the corrosivity grades of the cited code, one term for the bearing capacity, the water sample
// counted in the workload table, full-width commas after the slopes and the general code among the standards.
TEST(CompleteReport, ExampleReportSaysWhatTheCitedCodesSay)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    dialogs::ScriptedDialogs dialogs;
    QTemporaryDir with;
    QTemporaryDir without;
    Report full(exampleProject(with, {QStringLiteral("example-project—土工试验成果汇总表.xls"),
                                      QStringLiteral("example-project—水质分析成果.xls")}));
    Report bare(exampleProject(without, {}));
    ASSERT_TRUE(full.finished);
    ASSERT_TRUE(bare.finished);

    // The workload table's 水样 counts the sample the text names, and none without a water analysis.
    const struct {
        Report* report;
        const char* water;
    } workloads[] = {{&full, "1"}, {&bare, "—"}};
    for (const auto& w : workloads) {
        const int table = reporttest::tableHolding(w.report->document, QStringLiteral("技术孔"));
        ASSERT_GE(table, 0);
        const QList<QStringList> rows = w.report->document.tableTexts(table);
        ASSERT_EQ(rows.size(), 3);
        ASSERT_EQ(rows[2].size(), 9);
        EXPECT_EQ(rows[2][6], QString::fromUtf8(w.water));
    }
    // The corrosivity table grades by the words of the cited code.
    const int corrosivity = reporttest::tableHolding(full.document, QStringLiteral("腐蚀介质"));
    ASSERT_GE(corrosivity, 0);
    const QList<QStringList> grades = full.document.tableTexts(corrosivity);
    ASSERT_EQ(grades.size(), 12);
    EXPECT_EQ(grades[2].mid(2), (QStringList{"微", "微", "微", "—", "微"}));
    EXPECT_EQ(grades[5].mid(2), (QStringList{"微", "微", "微"}));
    EXPECT_EQ(grades[8][2], QStringLiteral("微"));

    const QString fullPath = with.filePath(QStringLiteral("full.docx"));
    full.document.save(fullPath);
    const QString text = officeTexts({fullPath}).value(0);
    ASSERT_FALSE(text.isEmpty());
    const struct {
        const char* words;
        bool present;
    } cases[] = {
        // ③-1 粉土 is 很湿 in every borehole: its summary says so.
        {"分布于③层中。稍密，很湿。", true},
        {"稍密，湿。", false},
        {"地下水对混凝土结构具微腐蚀性，对钢筋混凝土结构中的钢筋具微腐蚀性，对钢结构具弱腐蚀性。", true},
        {"无腐蚀性", false},
        {"严重腐蚀性", false},
        {"各岩土层承载力特征值取值见表", true},
        {"承载力标准值", false},
        {"°，", true},
        {"°,", false},
        {"《工程勘察通用规范》GB 55017-2021", true},
        {"本次勘察取水样一件", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text.contains(QString::fromUtf8(c.words)), c.present) << c.words;
}

TEST(CompleteReport, WithoutTheLabCapacityFilesTheStatisticsStandAndTheFileIsNamed)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    ASSERT_TRUE(QFile::remove(root.file(QStringLiteral("Quorvane/计算参数表/tgczl.csv"))));
    dialogs::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    Report report(exampleProject(dir, {QStringLiteral("example-project—土工试验成果汇总表.xls")}));
    ASSERT_TRUE(report.finished);
    EXPECT_TRUE(report.state.labresultsmark);
    EXPECT_EQ(report.state.labcapacitylines, QStringList(8, QString()));
    const QStringList messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("tgczl.csv"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("未填承载力")));
    // No water analysis: the corrosivity table is gone, and the report says so.
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("水质分析成果表不存在！"))) << messages[1].toStdString();
    EXPECT_TRUE(report.state.corrosiontext.isEmpty());
    EXPECT_EQ(reporttest::tableHolding(report.document, QStringLiteral("腐蚀介质")), -1);
}

// The companion workbooks are read while the first chapters are typed, yet a workbook that cannot be read is named
// where the run always named it, with what the report does without it, and the report is finished without its
// section: nothing half-typed. A run stopped before it took its readings leaves no reader process, running or
// unreaped.
TEST(CompleteReport, UnreadableWorkbooksAreNamedAndAStoppedRunLeavesNoReader)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    dialogs::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString project = exampleProject(dir, {});
    const QString lab = dir.filePath(QStringLiteral("example-project—土工试验成果汇总表.xls"));
    const QString water = dir.filePath(QStringLiteral("example-project—水质分析成果.xls"));
    for (const QString& path : {lab, water}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\x5a'));
    }
    {
        Report report(project);
        ASSERT_TRUE(report.finished);
        const QStringList messages = dialogs.messages();
        ASSERT_EQ(messages.size(), 2) << messages.join(u'|').toStdString();
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("无法读取工作簿：") + QDir::toNativeSeparators(lab)))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].endsWith(QStringLiteral("\n报告中未写入土工试验成果统计。")));
        EXPECT_TRUE(messages[1].startsWith(QStringLiteral("无法读取工作簿：") + QDir::toNativeSeparators(water)))
            << messages[1].toStdString();
        EXPECT_TRUE(messages[1].endsWith(QStringLiteral("\n报告中未作地下水腐蚀性评价。")));
        EXPECT_FALSE(report.state.labresultsmark);
        EXPECT_TRUE(report.state.corrosiontext.isEmpty());
        const QStringList paragraphs = report.document.paragraphTexts();
        EXPECT_FALSE(paragraphs.join(u'\n').contains(QStringLiteral("主要物理力学指标统计表")));
        EXPECT_EQ(reporttest::tableHolding(report.document, QStringLiteral("腐蚀介质")), -1);
        // The run went on to its end: the contents and the list of attached figures and tables are typed.
        EXPECT_GE(reporttest::tableHolding(report.document, QStringLiteral("图表名称")), 0);
        EXPECT_TRUE(report.document.bookmarks().contains(QStringLiteral("目录")));
    }

    // The readable workbooks, and a run that stops before the chapters that read them.
    dialogs.clear();
    for (const QString& path : {lab, water}) {
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::copy(reporttest::examplesDir() + u'/' + QFileInfo(path).fileName(), path));
    }
    report::ReportChapters chapters = report::reportchapters();
    QList<qint64> readers;
    chapters.writelayerfeatures = [&readers](report::ReportRun& run) -> QString {
        for (const auto& reading : run.workbooks.pending())
            readers << reading->processId();
        throw report::ReportFailure(QStringLiteral("停"));
    };
    office::WordDocument document(reporttest::reportTemplate());
    report::ReportState state;
    report::ReportInput input;
    input.alltext = textfile::read(project).value_or(QString());
    input.projectPath = project;
    {
        report::ReportRun run(document, input, state);
        EXPECT_THROW(report::writereport(run, chapters), report::ReportFailure);
    }
    // Both readings were still pending: the workload table, which takes the water reading, comes after the layers.
    ASSERT_EQ(readers.size(), 2);
    for (const qint64 pid : readers) {
        ASSERT_GT(pid, 0);
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << pid;
    }
    EXPECT_EQ(dialogs.messages(), QStringList());
}

} // namespace completereporttest
