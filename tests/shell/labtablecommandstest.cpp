#include "testsupport/commandprogram.h"
#include "platform/launcher.h"
#include "testsupport/recordinglauncher.h"
#include "platform/office/worddocument.h"
#include "platform/textfile.h"
#include "labstats/workloadtable.h"
#include "testsupport/officecheck.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/mainwindowaccess.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace labtablecommandstest {

namespace {

const QString unnamed = QStringLiteral("工程未取名保存！请先保存工程！");
const QString missingWorkbook = QStringLiteral("土工试验成果汇总表不存在！");
const QString supplyWorkbook = QStringLiteral("\n请用“勘察报告 > 土工试验成果调入”把土工试验成果汇总表调入到上面的位置"
                                              "（或用“勘察报告 > 土工试验成果输入”建立并填写），再生成。");
const QString workbookName = QStringLiteral("example-project—土工试验成果汇总表.xls");

struct Program : CommandProgram {
    void openExample(bool withWorkbook)
    {
        if (withWorkbook)
            copyExample(workbookName);
        CommandProgram::openExample();
    }
};

TEST(LabTableCommands, MenuItemsAreEnabled)
{
    Program program;
    for (const char* name : {"mnuwllxtj", "wllxh", "wllxv", "mnujyztj", "ytctjb", "mnureportjs"})
        EXPECT_TRUE(program.main().menuItem(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST(LabTableCommands, AnUnnamedProjectIsRefused)
{
    Program program;
    EXPECT_TRUE(program.main().runCommand(QStringLiteral("wllxh")).document.isEmpty());
    EXPECT_EQ(program.dialogs.messages(), QStringList{unnamed});
    EXPECT_TRUE(program.main().runCommand(QStringLiteral("wllxv")).document.isEmpty());
    EXPECT_EQ(program.dialogs.messages(), (QStringList{unnamed, unnamed}));
    EXPECT_TRUE(program.programs.requests.empty());
}

TEST(LabTableCommands, AMissingWorkbookIsReported)
{
    Program program;
    program.openExample(false);
    EXPECT_TRUE(program.main().runCommand(QStringLiteral("wllxh")).document.isEmpty());
    // The workbook looked for is named (a long project name cuts it where the file system needs), and the command
    // that puts it there.
    EXPECT_EQ(program.dialogs.messages(),
              QStringList{missingWorkbook + u'\n'
                          + QDir::toNativeSeparators(program.projects.filePath(workbookName)) + supplyWorkbook});
    EXPECT_TRUE(program.programs.requests.empty());
}

TEST(LabTableCommands, AFailedSaveMakesNoDocument)
{
    Program program;
    program.openExample(true);
    // The project's file is gone with its folder: the save is refused and says why, and the command stops there.
    *workspaceOf(program.main()).projectPath =
        program.projects.filePath(QStringLiteral("gone/example-project.txt"));
    stateOf(program.main()).richtextbox1change = true;
    EXPECT_TRUE(program.main().runCommand(QStringLiteral("wllxh")).document.isEmpty());
    ASSERT_EQ(program.dialogs.messages().size(), 1);
    EXPECT_TRUE(program.dialogs.messages().first().contains(QStringLiteral("保存")))
        << program.dialogs.messages().first().toStdString();
    EXPECT_TRUE(program.programs.requests.empty());
    EXPECT_TRUE(inside(program.main()).state.richtextbox1change) << "nothing was saved";
}

TEST(LabTableCommands, ATableThatCannotBeFinishedIsNotShown)
{
    Program program;
    program.openExample(true);
    // A landscape template whose table rows have the portrait table's fourteen cells.
    const QString folder = program.root.file(QStringLiteral("Quorvane/wordtemplate/"));
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("主要物理力学指标统计成果表.docx")));
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("主要物理力学指标统计成果表-纵.docx"),
                            folder + QStringLiteral("主要物理力学指标统计成果表.docx")));
    EXPECT_TRUE(program.main().runCommand(QStringLiteral("wllxh")).document.isEmpty());
    ASSERT_EQ(program.dialogs.messages().size(), 1);
    EXPECT_TRUE(program.dialogs.messages().first().startsWith(QStringLiteral("主要物理力学指标统计成果表未完成：")))
        << program.dialogs.messages().first().toStdString();
    EXPECT_TRUE(program.programs.requests.empty());

    // A missing template is named.
    program.dialogs.clear();
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("主要物理力学指标统计成果表.docx")));
    EXPECT_TRUE(program.main().runCommand(QStringLiteral("wllxh")).document.isEmpty());
    ASSERT_EQ(program.dialogs.messages().size(), 1);
    EXPECT_TRUE(program.dialogs.messages().first().contains(QStringLiteral("主要物理力学指标统计成果表.docx")));
    EXPECT_TRUE(program.programs.requests.empty());
    EXPECT_EQ(QDir(program.projects.path()).entryList({QStringLiteral("*.docx")}), QStringList{});
}

// The samples numbered "1-1", "1-2" in the boreholes while the lab wrote "ZK1-1": no row of the workbook is a
// sample of the project. The user is told how many rows matched none, the first of them and the form the numbers
// take, which the guide states where it describes the workbook, and no table of empty statistics is made.
TEST(LabTableCommands, WorkbookRowsThatMatchNoSampleAreNamedAndMakeNoTable)
{
    Program program;
    const QString workbook = program.copyExample(workbookName);
    const QString path = program.copyExample(QStringLiteral("example-project.txt"));
    QString text = textfile::read(path).value_or(QString());
    const qsizetype samples = text.count(QRegularExpression(QStringLiteral("(?m)^ZK\\d+-\\d+\r$")));
    ASSERT_GT(samples, 10);
    text.replace(QRegularExpression(QStringLiteral("(?m)^ZK(\\d+-\\d+)\r$")), QStringLiteral("\\1\r"));
    ASSERT_TRUE(textfile::write(path, text));
    program.dialogs.answerFile(path);
    program.main().menuItem(QStringLiteral("mnufileopen"))->trigger();
    ASSERT_EQ(program.main().projectFile(), path);
    program.dialogs.clear();

    const QString form = QStringLiteral("“钻孔编号-土样编号”，如 ZK1-1");
    for (const char* command : {"wllxh", "wllxv"}) {
        SCOPED_TRACE(command);
        program.dialogs.clear();
        EXPECT_TRUE(program.main().runCommand(QString::fromLatin1(command)).document.isEmpty());
        const QString table = QString::fromLatin1(command) == QStringLiteral("wllxh")
                                  ? QStringLiteral("主要物理力学指标统计成果表")
                                  : QStringLiteral("主要物理力学指标统计成果表-纵");
        EXPECT_EQ(program.dialogs.messages(),
                  QStringList{QStringLiteral("土工试验成果汇总表中有34行的土样编号与本工程钻孔的原状样都对不上，第一个是"
                                             "第7行的“ZK1-1”。汇总表中的土样编号应写作") + form
                              + QStringLiteral("，对应钻孔 ZK1 中编号为“ZK1-1”或“1”的原状样；本工程第一个原状样是钻孔 "
                                               "ZK1 中的“1-1”。\n未生成%1。\n%2")
                                    .arg(table, QDir::toNativeSeparators(workbook))});
    }
    EXPECT_TRUE(program.programs.requests.empty());
    EXPECT_EQ(program.documents(), QStringList{});

    const QString guide =
        textfile::read(QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/helptxt.txt")).value_or(QString());
    const qsizetype workbookSection = guide.indexOf(QStringLiteral("1、土工试验成果"));
    ASSERT_GE(workbookSection, 0);
    EXPECT_GT(guide.indexOf(QStringLiteral("土样编号写作") + form), workbookSection);
    EXPECT_LT(guide.indexOf(QStringLiteral("土样编号写作") + form), guide.indexOf(QStringLiteral("2、水质分析成果")));
}

// The example's workbook with row 9 reading "ZK1-8" where the sample is ZK1-3 (written in place: same length), beside
// the example project opened: one row matches no sample among thirty-three that do.
QString openWithMistypedRow(Program& program)
{
    const QString workbook = program.copyExample(workbookName);
    QByteArray bytes = fileBytes(workbook);
    EXPECT_EQ(bytes.count("ZK1-3"), 1);
    bytes.replace("ZK1-3", "ZK1-8");
    QFile file(workbook);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(file.write(bytes), bytes.size());
    file.close();
    // With its water analysis, the report's word is of the lab rows alone.
    program.copyExample(QStringLiteral("example-project—水质分析成果.xls"));
    program.openExample(false);
    return workbook;
}

const QString leftOutRows = QStringLiteral(
    "土工试验成果汇总表中有1行的土样编号与本工程钻孔的原状样对不上，未参加统计：第9行的“ZK1-8”。"
    "汇总表中的土样编号应写作“钻孔编号-土样编号”，如 ZK1-1，对应钻孔 ZK1 中编号为“ZK1-1”或“1”的原状样。");

// A mistyped sample number leaves its sample out of its layer's statistics: the tables and the report are made of
// the rows that match, and then the user is told which rows were left out, by row and number, with the form the
// numbers take.
TEST(LabTableCommands, RowsThatMatchNoSampleAmongMatchingOnesAreNamedOnceTheDocumentIsMade)
{
    Program program;
    const QString workbook = openWithMistypedRow(program);
    const struct {
        const char* item;
        QString message;
    } cases[] = {
        {"wllxh", leftOutRows + QStringLiteral("\n主要物理力学指标统计成果表已生成，未计入以上各行。\n")
                      + QDir::toNativeSeparators(workbook)},
        {"wllxv", leftOutRows + QStringLiteral("\n主要物理力学指标统计成果表-纵已生成，未计入以上各行。\n")
                      + QDir::toNativeSeparators(workbook)},
        {"A4REPORT", leftOutRows + QStringLiteral("\n报告中的土工试验成果统计未计入以上各行。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        program.dialogs.clear();
        const QString written = program.main().runCommand(QString::fromLatin1(c.item)).document;
        ASSERT_TRUE(QFileInfo(written).isFile()) << written.toStdString();
        ASSERT_FALSE(program.programs.requests.empty());
        EXPECT_EQ(program.programs.requests.back().arguments.last(), written);
        EXPECT_EQ(program.dialogs.messages(), QStringList{c.message});
    }
}

TEST(LabTableCommands, BothTablesAreWrittenBesideTheProjectAndOpened)
{
    Program program;
    program.openExample(true);
    inside(program.main()).settings.options.layerlabelstyle = 4;

    const QString landscape = program.main().runCommand(QStringLiteral("wllxh")).document;
    // Every row of the example's workbook is a sample of the example: nothing to say.
    EXPECT_EQ(program.dialogs.messages(), QStringList());
    EXPECT_EQ(QFileInfo(landscape).absolutePath(), QFileInfo(inside(program.main()).projectPath).absolutePath());
    EXPECT_EQ(QFileInfo(landscape).fileName(), QStringLiteral("example-project—主要物理力学指标统计成果表.docx"));
    ASSERT_EQ(program.programs.requests.size(), 1u);
    EXPECT_EQ(program.programs.requests[0].arguments.last(), landscape);

    // A second run never writes over the first document.
    const QString portrait = program.main().runCommand(QStringLiteral("wllxv")).document;
    EXPECT_EQ(QFileInfo(portrait).fileName(), QStringLiteral("example-project—主要物理力学指标统计成果表-纵.docx"));
    program.main().menuItem(QStringLiteral("mnujyztj"))->trigger();
    EXPECT_TRUE(QFileInfo::exists(
        program.projects.filePath(QStringLiteral("example-project—主要物理力学指标统计成果表-纵(2).docx"))));
    EXPECT_EQ(program.programs.requests.size(), 3u);

    // The documents as written: three layer blocks labelled in the chosen style.
    const office::WordDocument written(landscape);
    const QList<QStringList> rows = written.tableTexts(written.tableCount() - 1);
    ASSERT_EQ(rows.size(), 22);
    EXPECT_EQ(rows[1][0], "2");
    EXPECT_EQ(rows[8][0], "3");
    EXPECT_EQ(rows[15][0], "5");
    const office::WordDocument tall(portrait);
    EXPECT_EQ(tall.tableTexts(tall.tableCount() - 1).size(), 22);
    EXPECT_EQ(tall.tableTexts(tall.tableCount() - 1)[1].size(), 14);
}

const struct ProjectTable {
    const char* item;
    const char* name;
} projectTables[] = {
    {"ytctjb", "各岩土层特征一览表"},
    {"mnureportjs", "完成工作量一览表"},
};

TEST(ProjectTableCommands, StopWithoutANameATemplateOrASave)
{
    for (const ProjectTable& table : projectTables) {
        SCOPED_TRACE(table.item);
        Program program;
        EXPECT_TRUE(program.main().runCommand(QString::fromLatin1(table.item)).document.isEmpty());
        EXPECT_EQ(program.dialogs.messages(), QStringList{unnamed});

        // A missing template is said before the project is saved.
        program.openExample(false);
        const QString templatePath =
            program.root.file(QStringLiteral("Quorvane/wordtemplate/%1.docx").arg(QString::fromUtf8(table.name)));
        const QString kept = templatePath + QStringLiteral(".kept");
        ASSERT_TRUE(QFile::rename(templatePath, kept));
        stateOf(program.main()).richtextbox1change = true;
        EXPECT_TRUE(program.main().runCommand(QString::fromLatin1(table.item)).document.isEmpty());
        ASSERT_EQ(program.dialogs.messages().size(), 1);
        EXPECT_TRUE(program.dialogs.messages().first().contains(QString::fromUtf8(table.name) + ".docx"))
            << program.dialogs.messages().first().toStdString();
        EXPECT_TRUE(inside(program.main()).state.richtextbox1change) << "nothing was saved";
        ASSERT_TRUE(QFile::rename(kept, templatePath));

        // A save that fails ends the command with no document.
        program.dialogs.clear();
        *workspaceOf(program.main()).projectPath =
            program.projects.filePath(QStringLiteral("gone/example-project.txt"));
        EXPECT_TRUE(program.main().runCommand(QString::fromLatin1(table.item)).document.isEmpty());
        ASSERT_EQ(program.dialogs.messages().size(), 1);
        EXPECT_TRUE(program.dialogs.messages().first().contains(QStringLiteral("保存")));
        EXPECT_FALSE(program.dialogs.waitCursorOn());
        EXPECT_TRUE(program.programs.requests.empty());
        EXPECT_EQ(QDir(program.projects.path()).entryList({QStringLiteral("*.docx")}), QStringList{});
    }
}

TEST(ProjectTableCommands, TheExampleProjectsTablesAreWrittenFromTheirTemplatesAndOpened)
{
    Program program;
    program.openExample(false);
    inside(program.main()).settings.options.layerlabelstyle = 1;

    const QString feature = program.main().runCommand(QStringLiteral("ytctjb")).document;
    const QString workload = program.main().runCommand(QStringLiteral("mnureportjs")).document;
    EXPECT_EQ(program.dialogs.messages(), QStringList{});
    EXPECT_FALSE(program.dialogs.waitCursorOn());
    EXPECT_EQ(QFileInfo(feature).fileName(), QStringLiteral("example-project—各岩土层特征一览表.docx"));
    EXPECT_EQ(QFileInfo(workload).fileName(), QStringLiteral("example-project—完成工作量一览表.docx"));
    ASSERT_EQ(program.programs.requests.size(), 2u);
    EXPECT_EQ(program.programs.requests[0].arguments.last(), feature);
    EXPECT_EQ(program.programs.requests[1].arguments.last(), workload);
    // The menu item runs the same command and never writes over the first document.
    program.main().menuItem(QStringLiteral("mnureportjs"))->trigger();
    EXPECT_TRUE(QFileInfo::exists(program.projects.filePath(QStringLiteral("example-project—完成工作量一览表(2).docx"))));

    // The tables are made from the project as saved.
    const layerdata::LayerWalk walk(textfile::read(*workspaceOf(program.main()).projectPath).value_or(QString()));
    const QStringList layers = walk.collectlayernumbers();
    ASSERT_GE(layers.size(), 2);
    const office::WordDocument features(feature);
    ASSERT_EQ(features.tableCount(), layers.size()) << "one block per layer";
    for (int t = 0; t < features.tableCount(); ++t)
        EXPECT_EQ(features.tableTexts(t).size(), 2 + walk.records().size()) << "a row per borehole in block " << t;
    const office::WordDocument counts(workload);
    labstats::WorkloadSummary summary = labstats::collectworkloadsummary(walk);
    summary.waterSamples = 0; // the example has no water analysis here
    const QStringList items = summary.items();
    EXPECT_EQ(counts.tableTexts(0).last(), items.mid(6, 9));

    const QStringList texts = officeTexts({feature, workload});
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0].count(QStringLiteral("—岩土特征一览表")), layers.size());
    EXPECT_TRUE(texts[0].contains(walk.records().first().number.trimmed()));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("完成工作量一览表")));
    EXPECT_TRUE(texts[1].contains(items[8])) << "the footage";
}

TEST(ProjectTableCommands, TheWorkloadTableCountsTheWaterSampleAsTheReportDoes)
{
    // With the water analysis the report's 表1 counts the one sample its evaluation is made from; the stand-alone
    // table of the same project counts it too, and "—" without one, as the report does.
    const struct {
        bool water;
        const char* count;
    } cases[] = {{true, "1"}, {false, "—"}};
    for (const auto& c : cases) {
        Program program;
        if (c.water)
            program.copyExample(QStringLiteral("example-project—水质分析成果.xls"));
        program.openExample(false);
        const QString workload = program.main().runCommand(QStringLiteral("mnureportjs")).document;
        ASSERT_FALSE(workload.isEmpty());
        EXPECT_EQ(program.dialogs.messages(), QStringList{});
        const QList<QStringList> rows = office::WordDocument(workload).tableTexts(0);
        ASSERT_FALSE(rows.isEmpty());
        ASSERT_EQ(rows.last().size(), 9);
        EXPECT_EQ(rows.last()[6], QString::fromUtf8(c.count)) << "water analysis: " << c.water;
    }
}

} // namespace

} // namespace labtablecommandstest
