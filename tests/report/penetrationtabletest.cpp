// The stand-alone penetration statistics tables: the cells of a layer's row and the typed document.

#include "report/penetrationtable.h"

#include "labstats/layerlabels.h"
#include "platform/office/worddocument.h"
#include "layerdata/layerwalk.h"
#include "tests/layerdata/projecttext.h"
#include "testsupport/testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace penetrationtabletest {

using namespace report;

namespace {

// Each kind has its own template, named by penetrationtablename, so the document tests fill the
// .docx that the kind maps to.
QString tableTemplate(Penetration kind)
{
    return QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/") + penetrationtablename(kind)
           + QStringLiteral(".docx");
}

// ZK1 and ZK2 with 粉土 (layer 2) over 中砂 (layer 3.1); the tests lie in layer 2 unless deeper than 5 m.
QString project()
{
    // Layer 2 ends at 5.00 m, so the SPT tests with mid-depths 1.30, 2.30 and 3.30 m fall in it.
    // The test at 6.15-6.45 m and the heavy series at 6.00-6.30 m fall in layer 3.1.
    record::BoreholeBlock zk1 = testBorehole("ZK1", {{"5.00", "2", "粉土：稍密"}, {"9.00", "3.1", "中砂"}});
    zk1.sptTests = {{"12", "1.15", "1.45", "2.5", "11.6"}, {"反弹", "2.15", "2.45", "3.5", "反弹"},
                    {"15", "3.15", "3.45", "4.5", "13.9"}, {"20", "6.15", "6.45", "7.5", "17.8"}};
    // The series mixes a full-width and an ASCII comma and has fewer corrected values than blows.
    zk1.heavyTests = {{"50.125，7,9", "6.00", "6.30", "7.0", "48.2,6.9"}};
    record::BoreholeBlock zk2 = testBorehole("ZK2", {{"5.00", "2", "粉土"}});
    // A corrected value that is not a number, here 无, is reported as 异常 and discarded, like the
    // rebound in ZK1.
    zk2.sptTests = {{"13", "1.15", "1.45", "2.5", "无"}, {"14", "2.15", "2.45", "3.5", "12.9"}};
    return testProjectText({zk1, zk2});
}

TEST(PenetrationTable, RowCellsOfEveryTestedLayer)
{
    const layerdata::LayerWalk walk(project());
    const QStringList layers = walk.collectlayernumbers();
    // With this label setting, layer 2 is shown as ② and layer 3.1 as ③-1, as the expectations
    // below require.
    const labstats::LayerLabels labels(1);
    // Cells holding one entry per test join the entries with CRLF.
    const QString crlf = QStringLiteral("\r\n");

    const QList<QStringList> spt = penetrationtablerows(walk, layers, labels, Penetration::Spt, true);
    // Only layers holding tests of the kind get a row, and both layers hold SPT tests here.
    ASSERT_EQ(spt.size(), 2);
    // The rebound and 异常 are marked 舍弃, which leaves three values: range 11.6-13.9 and mean
    // (11.6+13.9+12.9)/3 = 12.8. With three values, the next three cells hold dashes and the last
    // figure equals the mean.
    EXPECT_EQ(spt[0], (QStringList{"②", "粉土", QStringList{"ZK1", "ZK1", "ZK1", "ZK2", "ZK2"}.join(crlf),
                                   QStringList{"1.15-1.45", "2.15-2.45", "3.15-3.45", "1.15-1.45", "2.15-2.45"}.join(crlf),
                                   QStringList{"12", "反弹", "15", "13", "14"}.join(crlf),
                                   QStringList{"2.5", "3.5", "4.5", "2.5", "3.5"}.join(crlf),
                                   QStringList{"11.6", "反弹", "13.9", "异常", "12.9"}.join(crlf),
                                   QStringList{"", "舍弃", "", "舍弃", ""}.join(crlf), "3", "11.6-13.9", "12.8", "—",
                                   "—", "—", "12.8", ""}));
    EXPECT_EQ(spt[1].mid(0, 3), (QStringList{"③-1", "中砂", "ZK1"}));
    // Column 6 holds the used values, and ZK1's test at 6.15 m is the only one in layer 3.1.
    EXPECT_EQ(spt[1][6], "17.8");

    // 重Ⅱ: the measured value whole; with the setting off the measured counts are used, "##0.0".
    const QList<QStringList> heavy = penetrationtablerows(walk, layers, labels, Penetration::HeavyDpt, false);
    ASSERT_EQ(heavy.size(), 1);
    // The 6.00-6.30 m series is split into one 10 cm interval per blow count.
    EXPECT_EQ(heavy[0][3], QStringList({"6.00-6.10", "6.10-6.20", "6.20-6.30"}).join(crlf));
    EXPECT_EQ(heavy[0][4], QStringList({"50.125", "7", "9"}).join(crlf));
    // 50.125 formatted with one decimal gives 50.1, and 7 and 9 gain a .0.
    EXPECT_EQ(heavy[0][6], QStringList({"50.1", "7.0", "9.0"}).join(crlf));
    // The count is 3, the range runs from the smallest to the largest measured value as typed, and
    // the mean is (50.125+7+9)/3 = 22.04, shown as 22.0.
    EXPECT_EQ(heavy[0].mid(8, 7), (QStringList{"3", "7-50.125", "22.0", "—", "—", "—", "22.0"}));
}

TEST(PenetrationTable, TheDocumentHoldsNameDateAndOneRowPerLayer)
{
    const layerdata::LayerWalk walk(project());
    const QDate date(2024, 3, 20);
    for (const Penetration kind : {Penetration::Spt, Penetration::HeavyDpt}) {
        office::WordDocument document(tableTemplate(kind));
        const QList<QStringList> rows =
            penetrationtablerows(walk, walk.collectlayernumbers(), labstats::LayerLabels(1), kind, true);
        // The writer returns the number of layer rows it typed.
        EXPECT_EQ(writepenetrationstatisticstable(document, "测试工程", date, rows), rows.size());
        const QList<QStringList> cells = document.tableTexts(document.tableCount() - 1);
        ASSERT_GE(cells.size(), 3 + rows.size());
        EXPECT_EQ(cells[0].first(), "测试工程");
        // The date is typed as year/month/day without leading zeros.
        EXPECT_EQ(cells[0].last(), QStringLiteral("2024/3/20"));
        // The layers' rows end the table: the empty row after them is gone.
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QStringList expected = rows[r];
            // The document returns a line break inside a cell as a bare newline, so the expected
            // CRLF-joined cells are converted before comparing.
            for (QString& cell : expected)
                cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            EXPECT_EQ(cells[cells.size() - rows.size() + r], expected);
        }
    }

    // A project without tests: the template's empty row goes as well, the heading stays.
    office::WordDocument empty(tableTemplate(Penetration::Spt));
    // The template's table is its heading rows plus one empty row, which the writer removes.
    const int headerRows = int(empty.tableTexts(empty.tableCount() - 1).size()) - 1;
    EXPECT_EQ(writepenetrationstatisticstable(empty, "测试工程", date, {}), 0);
    EXPECT_EQ(empty.tableTexts(empty.tableCount() - 1).size(), headerRows);
}

// The dates the statistics tables are typed with, one line each, as this process types them.
QString typedDates()
{
    QStringList typed;
    // The dates cover two-digit and one-digit months and days, a leap day and the last day of a
    // year.
    for (const QDate& date : {QDate(2026, 12, 12), QDate(2026, 1, 5), QDate(2000, 2, 29), QDate(1999, 12, 31)}) {
        office::WordDocument document(tableTemplate(Penetration::Spt));
        writepenetrationstatisticstable(document, "测试工程", date, {});
        // The date is the last cell of the table's first row.
        typed << document.tableTexts(document.tableCount() - 1)[0].last();
    }
    return typed.join(u'\n');
}

TEST(PenetrationTable, TheDateIsTheChineseShortDateWhateverTheDesktopLanguage)
{
    // Run again by the test itself under a desktop language: it only reports what it typed.
    if (const QString out = qEnvironmentVariable("MIRT_TYPED_DATES"); !out.isEmpty()) {
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(typedDates().toUtf8());
        return;
    }
    QTemporaryDir dir;
    QStringList outputs;
    for (const char* language : {"C", "en_GB.UTF-8", "zh_CN.UTF-8"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // All four variables are set so that no inherited one, such as LC_ALL, overrides the
        // language under test.
        for (const char* name : {"LANG", "LC_ALL", "LC_TIME", "LANGUAGE"})
            env.insert(QString::fromLatin1(name), QString::fromLatin1(language));
        const QString out = dir.filePath(QString::fromLatin1(language));
        env.insert(QStringLiteral("MIRT_TYPED_DATES"), out);
        child.setProcessEnvironment(env);
        // The child reruns this test binary, filtered to this test alone.
        child.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=PenetrationTable.TheDateIsTheChineseShortDateWhateverTheDesktopLanguage")});
        ASSERT_TRUE(child.waitForFinished(60000));
        // On failure, the message names the language and includes the child's standard output.
        ASSERT_EQ(child.exitCode(), 0) << language << child.readAll().toStdString();
        outputs << QString::fromUtf8(fileBytes(out));
    }
    EXPECT_EQ(outputs, QStringList(3, QStringLiteral("2026/12/12\n2026/1/5\n2000/2/29\n1999/12/31")));
}

} // namespace

} // namespace penetrationtabletest
