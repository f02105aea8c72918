// Report templates whose typed tables a user reshaped in Word, put in place of the shipped ones, through the report
// commands of the main window: columns deleted (附表1's 杆长, 表2's Y) are refused naming each missing column and
// where to insert it, and once inserted as the message says the report holds every value under its header; headings
// merged the Word way (a row under the header, the bookmark left in the merged last cell) and headings set out as small
// tables in a header cell give a right report at once. Every report is read back cell by cell against the report of
// the shipped template and read as LibreOffice prints it.

#include "platform/office/worddocument.h"
#include "platform/textfile.h"
#include "testsupport/changedtemplates.h"
#include "testsupport/commandprogram.h"
#include "testsupport/officecheck.h"
#include "testsupport/pdfcheck.h"
#include "testsupport/realisticsite.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace reshapedtablereportstest {

namespace {

using namespace changedtemplates;

struct Paper {
    const char* command;
    QString templateName;
};

const Paper kA4{"A4REPORT", QStringLiteral("勘察报告A4《岩土工程勘察规范》")};
const Paper kA3{"A3REPORT", QStringLiteral("勘察报告A3《岩土工程勘察规范》")};

struct Shape {
    const char* what;
    std::function<void(pugi::xml_node)> change;
    QStringList refusal;                          // what the message says; none when a report is written at once
    std::function<void(pugi::xml_node)> advice;   // the refusal followed
};

std::vector<Shape> shapes()
{
    return {
        {"附表1 without 杆长 and 表2 without Y",
         [](pugi::xml_node body) {
             deleteColumn(tableUnder(body, "附表1"), 5);
             deleteColumn(tableUnder(body, "表2"), 2);
         },
         {QStringLiteral("表格“表2  勘探点测量成果表”：程序每行依次填写4列（孔号、X（m）、Y（m）、孔口高程（m）），表格只有3列，"
                         "缺少“Y（m）”列：请在“X（m）”列右侧插入列，在表头写上“Y（m）”"),
          QStringLiteral("缺少“杆长（m）”列：请在“实测击数”列右侧插入列，在表头写上“杆长（m）”")},
         [](pugi::xml_node body) {
             insertColumnAfter(tableUnder(body, "附表1"), 4, "杆长（m）");
             insertColumnAfter(tableUnder(body, "表2"), 1, "Y（m）");
         }},
        {"附表1 and 附表2 headed the Word way, the bookmarks left in the merged last cells",
         [](pugi::xml_node body) {
             mergeHeading(tableUnder(body, "附表1"), 4, 3, "标准贯入试验", HeadingMark::Upper);
             mergeHeading(tableUnder(body, "附表2"), 4, 3, "重型动力触探试验", HeadingMark::Upper);
         },
         {},
         {}},
        {"headings set out as small tables in 附表1's and 附表2's last header cells",
         [](pugi::xml_node body) {
             nestHeading(tableUnder(body, "附表1"), "承载力特征值", "取值（kPa）");
             nestHeading(tableUnder(body, "附表2"), "承载力特征值", "取值（kPa）");
         },
         {},
         {}},
    };
}

// The body rows of the tables headed by `header` (their pieces and continuations), in order: every row that holds
// no header word and no continuation's caption, its first `labels` cells (a layer's, merged down its rows, which a
// piece that opens inside the layer repeats) left out, and those cells' texts once each in a row of their own.
QList<QStringList> bodyRows(const QString& report, const QString& header, int labels = 0)
{
    const office::WordDocument document(report);
    QList<QStringList> rows;
    for (int t = 0; t < document.tableCount(); ++t) {
        const QList<QStringList> table = document.tableTexts(t);
        QString head;
        for (const QStringList& row : table.mid(0, 3))
            head += row.join(QString());
        if (!head.contains(header))
            continue;
        for (const QStringList& row : table) {
            const QString text = row.join(QString());
            if (text.contains(header) || text.contains(QStringLiteral("孔号")) || text.contains(QStringLiteral("续表")))
                continue;
            if (const QStringList label = row.mid(0, labels); !label.join(QString()).isEmpty() && !rows.contains(label))
                rows << label;
            rows << row.mid(labels);
        }
    }
    return rows;
}

// The template of `paper` in the program's data root replaced by the shipped one changed by `changes`.
void installTemplate(CommandProgram& program, const Paper& paper, const QString& shipped,
                     const std::vector<std::function<void(pugi::xml_node)>>& changes)
{
    const QString path = program.root.file(QStringLiteral("Quorvane/wordtemplate/")) + paper.templateName + QStringLiteral(".docx");
    QFile::remove(path);
    ASSERT_TRUE(writeChanged(shipped, path, [&changes](pugi::xml_node body) {
        for (const auto& change : changes)
            if (change)
                change(body);
    }));
}

// A report written by the command of `paper`, the template never refused; its path, empty when none was written.
QString writtenReport(CommandProgram& program, const Paper& paper)
{
    program.dialogs.clear();
    const QString report = program.main().runCommand(QString::fromLatin1(paper.command)).document;
    const QString said = program.dialogs.messages().join(u'|');
    EXPECT_FALSE(report.isEmpty()) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("报告模板"))) << said.toStdString();
    return report;
}

// The report's continuations ("续表" heads, a caption row's or a caption paragraph's), and what LibreOffice prints of
// it: its pages, how many show "续表", and whether every page showing `header` shows `alsoShown` as well.
QString printed(const QString& report, const QString& header, const QString& alsoShown)
{
    const OfficeConversion pdf = convertWithOffice({report}, QStringLiteral("pdf"));
    EXPECT_TRUE(pdf.ok) << pdf.error.toStdString();
    if (!pdf.ok)
        return QString();
    const QStringList pages = pdfPageTexts(pdf.outputs.value(0));
    int continued = 0, headed = 0, lacking = 0;
    for (const QString& page : pages) {
        const QString text = withoutSpaces(page);
        continued += text.contains(QStringLiteral("续表"));
        if (text.contains(header)) {
            ++headed;
            lacking += !text.contains(alsoShown);
        }
    }
    EXPECT_EQ(lacking, 0) << "pages showing " << header.toStdString() << " without " << alsoShown.toStdString();
    const QStringList paragraphs = office::WordDocument(report).paragraphTexts();
    const auto heads = std::count_if(paragraphs.begin(), paragraphs.end(),
                                     [](const QString& p) { return p.startsWith(QStringLiteral("续表")); });
    return QStringLiteral("%1 continuations, %2 pages, %3 showing “续表”, %4 pages under “%5”, %6 of them without “%7”")
        .arg(heads)
        .arg(pages.size())
        .arg(continued)
        .arg(headed)
        .arg(header, QString::number(lacking), alsoShown);
}

// `open` opens the project in the program.
void runShapes(const std::function<void(CommandProgram&)>& open, const std::vector<Paper>& papers)
{
    CommandProgram program;
    program.programs.installed = QStringList{QStringLiteral("soffice"), QStringLiteral("libreoffice")};
    open(program);
    QTemporaryDir dir;
    for (const Paper& paper : papers) {
        const QString shipped = dir.filePath(paper.templateName + QStringLiteral(".docx"));
        ASSERT_TRUE(QFile::copy(program.root.file(QStringLiteral("Quorvane/wordtemplate/")) + paper.templateName
                                    + QStringLiteral(".docx"),
                                shipped));
        const QString shippedReport = writtenReport(program, paper);
        ASSERT_FALSE(shippedReport.isEmpty());
        const QList<QStringList> survey = bodyRows(shippedReport, QStringLiteral("X（m）"));
        const QList<QStringList> appendix = bodyRows(shippedReport, QStringLiteral("修正后击数"), 2);
        ASSERT_FALSE(survey.isEmpty());
        ASSERT_FALSE(appendix.isEmpty());
        std::printf("%s | as shipped | %s\n", paper.command,
                    qPrintable(printed(shippedReport, QStringLiteral("修正后击数"), QStringLiteral("承载力特征值"))));
        for (const Shape& shape : shapes()) {
            SCOPED_TRACE(std::string(paper.command) + ", " + shape.what);
            installTemplate(program, paper, shipped, {shape.change});
            if (!shape.refusal.isEmpty()) {
                program.dialogs.clear();
                EXPECT_TRUE(program.main().runCommand(QString::fromLatin1(paper.command)).document.isEmpty());
                ASSERT_EQ(program.dialogs.messages().size(), 1);
                const QString said = program.dialogs.messages().first();
                for (const QString& part : shape.refusal)
                    EXPECT_TRUE(said.contains(part)) << said.toStdString();
                std::printf("%s | %s | refused: %s\n", paper.command, shape.what, qPrintable(said));
                installTemplate(program, paper, shipped, {shape.change, shape.advice});
            }
            const QString report = writtenReport(program, paper);
            if (report.isEmpty())
                continue;
            EXPECT_EQ(bodyRows(report, QStringLiteral("X（m）")), survey);
            EXPECT_EQ(bodyRows(report, QStringLiteral("修正后击数"), 2), appendix);
            const QString alsoShown = QString::fromUtf8(shape.what).contains(QStringLiteral("small tables"))
                                          ? QStringLiteral("取值（kPa）")
                                          : QStringLiteral("承载力特征值");
            std::printf("%s | %s%s | %s\n", paper.command, shape.what, shape.refusal.isEmpty() ? "" : ", the advice followed",
                        qPrintable(printed(report, QStringLiteral("修正后击数"), alsoShown)));
            std::fflush(stdout);
        }
        installTemplate(program, paper, shipped, {});
    }
}

} // namespace

// The shapes through both report commands on the example project.
TEST(ReshapedTableReports, AreRefusedWithWhatToDoOrWrittenRightThroughTheCommands)
{
    runShapes(
        [](CommandProgram& program) {
            program.copyExample(QStringLiteral("example-project—土工试验成果汇总表.xls"));
            program.copyExample(QStringLiteral("example-project—水质分析成果.xls"));
            program.openExample();
        },
        {kA4, kA3});
}

// The same on a site of 300 boreholes, whose tables go on in continuations: minutes of LibreOffice's layout and
// export, run by hand (--gtest_also_run_disabled_tests --gtest_filter='ReshapedTableReports.*'); each outcome printed.
TEST(ReshapedTableReports, DISABLED_OnASiteOf300Boreholes)
{
    runShapes(
        [](CommandProgram& program) {
            const QString project = program.file(QStringLiteral("site.txt"));
            ASSERT_TRUE(textfile::write(project, realisticSite(300, kLoggedBriefly).text));
            program.openProject(project);
        },
        {kA4, kA3});
}

} // namespace reshapedtablereportstest
