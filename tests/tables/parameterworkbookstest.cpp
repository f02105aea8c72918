/*
 * Checks that the shipped parameter workbooks match what the Python generator makes and hold the
 * same cells as the csv files the calculations read, that LibreOffice can convert them, and that
 * opening or starting a spreadsheet program goes through the launcher. Each test that builds a
 * `Root` first fills a temporary data root from `MIRT_DATA_SOURCE_DIR`. `sheetOf` reads a sheet
 * from a file in that root. `rowCells` and `csvCells` both drop trailing empty cells, so a
 * workbook row and a csv line compare as equal lists. The launcher tests install a
 * `RecordingLauncher` through `ScopedLauncher` so that every request can be inspected afterwards.
 */
#include "platform/installroot.h"
#include "platform/launcher.h"
#include "platform/workbook.h"
#include "tables/bearingparameters.h"
#include "tables/parameterworkbooks.h"
#include "testsupport/officecheck.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace parameterworkbookstest {

using namespace tables;

namespace {

// The csv files separate lines with CR LF; `section` and `split` below cut on this exact pair.
const QString kCrLf = QStringLiteral("\r\n");

QString python()
{
    // The system interpreter, which has python3-xlwt; a user's own interpreter may not.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

// Members are initialized before the constructor body runs, so `ensure` is called only after the
// `TemporaryRoot` exists.
struct Root {
    TemporaryRoot root;
    Root() { EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR))); }
};

// A failed read adds a non-fatal failure and returns a default `Sheet`, so the calling test keeps
// going and its comparisons fail instead of dereferencing an empty optional. With the default
// empty name, the last check of the lab test expects the first sheet.
workbook::Sheet sheetOf(const QString& file, const QString& sheetName = {})
{
    QString error;
    std::optional<workbook::Sheet> sheet = workbook::readSheet(parameterFilePath(file), sheetName, &error);
    EXPECT_TRUE(sheet) << file.toStdString() << ": " << error.toStdString();
    return sheet.value_or(workbook::Sheet());
}

// The cells of a sheet row from column 1 up to its last used column.
QStringList rowCells(const workbook::Sheet& sheet, int row)
{
    QStringList cells;
    for (int column = 1; column <= sheet.columnCount(); ++column)
        cells << sheet.text(row, column);
    // Only trailing blanks go: cells "a", "b", "", "" give {"a", "b"}, while inner blanks stay, as
    // in "黏性土,,,105".
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    return cells;
}

// A csv line as cells, without the empty field after its final comma.
QStringList csvCells(const QString& line)
{
    // "a,b," splits into {"a", "b", ""} and is trimmed to {"a", "b"}; a line of commas alone gives
    // an empty list.
    QStringList cells = line.split(u',');
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    return cells;
}

} // namespace

// The script is run with `--check` and merged output; a nonzero exit prints that output. A run
// longer than 60 s fails the assertion before the exit code is read.
TEST(ParameterWorkbooks, AreWhatTheGeneratorMakes)
{
    QProcess generator;
    generator.setProcessChannelMode(QProcess::MergedChannels);
    generator.start(python(),
                    {QStringLiteral(MIRT_DATA_SOURCE_DIR "/../tools/make_parameter_workbooks.py"), "--check"});
    ASSERT_TRUE(generator.waitForFinished(60000));
    EXPECT_EQ(generator.exitCode(), 0) << generator.readAll().toStdString()
                                       << " (run tools/make_parameter_workbooks.py and commit the result)";
}

// What the user reads in a workbook is what the calculations read from its csv file.
TEST(ParameterWorkbooks, PenetrationWorkbooksHoldTheRowsOfTheCsvFiles)
{
    Root root;
    // Each workbook is paired with the csv constant that the calculations load for the same table.
    for (const auto& [workbookFile, csvFile] : {std::pair{QStringLiteral("bgczl.xls"), kSptCapacityTableFile},
                                                std::pair{QStringLiteral("zeczl.xls"), kHeavyCapacityTableFile}}) {
        SCOPED_TRACE(workbookFile.toStdString());
        const QString csv = readParameterFile(csvFile).value_or(QString());
        const workbook::Sheet sheet = sheetOf(workbookFile);
        EXPECT_EQ(sheet.name(), QStringLiteral("承载力表"));
        // The header row carries the blow counts 1, 2, … as the csv heading does.
        EXPECT_EQ(rowCells(sheet, 4).mid(1), csvCells(csv.section(kCrLf, 0, 0)).mid(1));
        const QStringList names = penetrationRowNames(csv);
        ASSERT_GE(names.size(), 2);
        // Data rows start at sheet row 5, with the i-th name from `penetrationRowNames` expected
        // at row 5 + i.
        for (qsizetype i = 0; i < names.size(); ++i)
            EXPECT_EQ(rowCells(sheet, 5 + int(i)), csvCells(*penetrationRow(csv, names[i])))
                << names[i].toStdString();
        EXPECT_EQ(sheet.text(5 + int(names.size()), 1), QString()); // no row beyond the csv's
    }
}

TEST(ParameterWorkbooks, LabWorkbookHasASheetPerTableOfTheCsvFile)
{
    Root root;
    const QString csv = readParameterFile(kLabCapacityTablesFile).value_or(QString());
    const QStringList names = labTableNames(csv);
    ASSERT_EQ(names.size(), 3);
    // `k` counts from 1 because `labTableForLookup` takes the table number that way, while `names`
    // is indexed from 0.
    for (int k = 1; k <= int(names.size()); ++k) {
        SCOPED_TRACE(names[k - 1].toStdString());
        const workbook::Sheet sheet = sheetOf(QStringLiteral("tgczl.xls"), names[k - 1]);
        EXPECT_EQ(sheet.text(1, 1), names[k - 1]);
        // Header and data rows below the title, cell for cell; the corner keeps its caption in the workbook.
        QStringList lines = labTableForLookup(csv, k)->split(kCrLf);
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        // Csv line r sits at sheet row 4 + r. On the header line the workbook's corner must hold a
        // caption, and that cell is dropped from both sides before the comparison.
        for (qsizetype r = 0; r < lines.size(); ++r) {
            QStringList expected = csvCells(lines[r]);
            QStringList cells = rowCells(sheet, 4 + int(r));
            if (r == 0) {
                EXPECT_FALSE(cells.value(0).isEmpty());
                expected.removeFirst();
                cells.removeFirst();
            }
            EXPECT_EQ(cells, expected) << "row " << r;
        }
    }
    EXPECT_EQ(sheetOf(QStringLiteral("tgczl.xls")).name(), names[0]); // the first sheet opens on table 1
}

TEST(ParameterWorkbooks, AllSixConvertWithLibreOffice)
{
    Root root;
    const struct {
        const char* file;
        const char16_t* title;
        const char16_t* value; // a cell the converted text must hold
    } cases[] = {
        {"tgczl.xls", u"黏性土承载力基本值(e-IL)", u"e＼IL"},
        {"bgczl.xls", u"标准贯入锤击数N与地基承载力(kPa)", u"黏性土,,,105,125,145"},
        {"czczl.xls", u"超重型动力触探锤击数N120与地基承载力(kPa)", u"碎石土,,,250,300,400"},
        {"zeczl.xls", u"重型动力触探锤击数N63.5与地基承载力(kPa)", u"中、粗、砾砂,,,120,150,200"},
        {"zxczl.xls", u"中型动力触探锤击数N28与地基承载力(kPa)", u"岩土类别＼N28,1,2,3"},
        {"qxczl.xls", u"轻型动力触探锤击数N10与地基承载力(kPa)", u"素填土"},
    };
    QStringList files;
    for (const auto& c : cases)
        files << parameterFilePath(QString::fromLatin1(c.file));
    // All six files go to `officeTexts` in one call; the size check keeps `texts[i]` aligned with
    // `cases[i]`.
    const QStringList texts = officeTexts(files);
    ASSERT_EQ(texts.size(), files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        EXPECT_TRUE(texts[i].contains(QString::fromUtf16(cases[i].title))) << cases[i].file;
        EXPECT_TRUE(texts[i].contains(QString::fromUtf16(cases[i].value))) << cases[i].file << "\n"
                                                                           << texts[i].toStdString();
    }
}

// Opening goes to the configured spreadsheet program by an argument vector, else to the desktop's handler;
// starting the program alone needs a configured executable.
TEST(ParameterWorkbookCommands, OpenAndStartThroughTheLauncher)
{
    Root root;
    QTemporaryDir bin;
    // A shell script with only a shebang line gets the owner's execute bit below, while
    // `notes.txt` gets none, giving one executable and one non-executable path.
    const QString program = bin.filePath(QStringLiteral("calc"));
    {
        // The block closes the file before its permissions are changed.
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString notExecutable = bin.filePath(QStringLiteral("notes.txt"));
    {
        QFile f(notExecutable);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    using Kind = launcher::Request::Kind;

    // For each of the eight workbooks, a configured program gives a `Program` request whose only
    // argument is the workbook's path; an empty program gives a `DesktopHandler` request with that
    // path.
    ASSERT_EQ(parameterWorkbooks().size(), 8u);
    for (const ParameterWorkbook& workbook : parameterWorkbooks()) {
        const QString file = QString::fromUtf16(workbook.file);
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(QFileInfo(parameterFilePath(file)).isFile());
        // A fresh recorder per workbook, so exactly this workbook's two requests are counted.
        launcher::RecordingLauncher programs;
        launcher::ScopedLauncher scoped(&programs);
        QString error;
        EXPECT_TRUE(openparameterworkbook(file, program, &error)) << error.toStdString();
        EXPECT_TRUE(openparameterworkbook(file, QString(), &error));
        ASSERT_EQ(programs.requests.size(), 2u);
        EXPECT_EQ(programs.requests[0].kind, Kind::Program);
        EXPECT_EQ(programs.requests[0].program, program);
        EXPECT_EQ(programs.requests[0].arguments, QStringList{parameterFilePath(file)});
        EXPECT_EQ(programs.requests[1].kind, Kind::DesktopHandler);
        EXPECT_EQ(programs.requests[1].arguments, QStringList{parameterFilePath(file)});
    }

    launcher::RecordingLauncher programs;
    launcher::ScopedLauncher scoped(&programs);
    QString error;
    // A workbook deleted from the folder: said, nothing started.
    ASSERT_TRUE(QFile::remove(parameterFilePath(QStringLiteral("qxczl.xls"))));
    EXPECT_FALSE(openparameterworkbook(QStringLiteral("qxczl.xls"), program, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("参数表不存在："))) << error.toStdString();
    EXPECT_TRUE(programs.requests.empty());
    // A program that fails to start is reported with the workbook.
    programs.failing << program;
    EXPECT_FALSE(openparameterworkbook(QStringLiteral("tgczl.xls"), program, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法打开工作簿："))) << error.toStdString();
    programs.failing.clear();
    // Cleared so each case of the table below starts from an empty record.
    programs.requests.clear();

    // Only the existing executable path starts. An empty value, a non-executable file, a bare name
    // and a path followed by an argument are all refused before any request is made.
    const struct {
        QString configured;
        bool started;
        const char16_t* message;
    } starts[] = {
        {program, true, u""},
        {QString(), false, u"未设置电子表格程序路径！请在“系统配置…”中设置。"},
        {notExecutable, false, u"电子表格程序不存在或不可执行："},
        {QStringLiteral("calc"), false, u"电子表格程序不存在或不可执行："}, // no search of PATH
        {program + QStringLiteral(" --evil"), false, u"电子表格程序不存在或不可执行："},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.configured.toStdString());
        programs.requests.clear();
        error.clear();
        // `error` is cleared first, so an empty error after success means the call wrote none.
        EXPECT_EQ(startspreadsheetprogram(s.configured, &error), s.started);
        if (s.started)
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        else
            EXPECT_TRUE(error.startsWith(QString::fromUtf16(s.message))) << error.toStdString();
        // An assertion rather than an expectation, so `requests[0]` is never read from an empty
        // list.
        ASSERT_EQ(programs.requests.size(), s.started ? 1u : 0u);
        if (s.started) {
            EXPECT_EQ(programs.requests[0].program, program);
            EXPECT_TRUE(programs.requests[0].arguments.isEmpty());
        }
    }
    // A program that passes the checks but fails to start gets its own message, distinct from the
    // refusals above.
    programs.failing << program;
    EXPECT_FALSE(startspreadsheetprogram(program, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法启动电子表格程序："))) << error.toStdString();
}

} // namespace parameterworkbookstest
