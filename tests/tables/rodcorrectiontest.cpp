#include "tables/rodcorrection.h"
#include "platform/installroot.h"
#include "platform/workbook.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "testsupport/fulldisk.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <gtest/gtest.h>

namespace rodcorrectiontest {

using namespace tables;

// The workbook fixtures are written by tools/make_correction_tables.py --fixtures; bgjzxs-libreoffice.xls was
// saved by LibreOffice Calc from bgjzxs-libreoffice.csv (--libreoffice).

namespace {

namespace fs = std::filesystem;

// The example tables: SPT lengths 3, 6, 9 with coefficients 1, 0.92, 0.86; 重Ⅱ lengths 2, 4 and blow counts 5, 10
// with the coefficients (5: 1.0, 0.9), (10: 1.0, 0.8). Given as their text copies.
const QStringList kSptExample = {"4", "3", "6", "9", "1", "0.92", "0.86"};
const QStringList kHeavyExample = {"3", "0", "2", "4", "5", "1", "0.9", "10", "1", "0.8"};

RodCorrectionTable tableOf(RodTableKind kind, const QStringList& textCopy)
{
    RodCorrectionTable table{};
    QString reason;
    EXPECT_TRUE(parseCorrectionTextCopy(kind, textCopy, table, &reason)) << reason.toStdString();
    return table;
}

RodCorrectionTables examples()
{
    RodCorrectionTables tables;
    tables.setTable(RodTableKind::Spt, tableOf(RodTableKind::Spt, kSptExample));
    tables.setTable(RodTableKind::HeavyDpt, tableOf(RodTableKind::HeavyDpt, kHeavyExample));
    return tables;
}

// The table of a workbook as the conversion reads it; `reason` when it is refused.
std::optional<RodCorrectionTable> readWorkbook(const QString& path, RodTableKind kind, QString* reason = nullptr)
{
    QString error;
    const std::optional<workbook::Sheet> sheet = workbook::readSheet(path, {}, &error);
    if (!sheet) {
        ADD_FAILURE() << error.toStdString();
        return std::nullopt;
    }
    RodCorrectionTable table{};
    if (!readCorrectionWorkbook(*sheet, kind, table, reason ? reason : &error))
        return std::nullopt;
    return table;
}

QString shippedFile(const QString& name)
{
    return QStringLiteral(MIRT_DATA_SOURCE_DIR) + QStringLiteral("/Quorvane/计算参数表/") + name;
}

QString tablesFixture(const char* name)
{
    return fixturePath(QString::fromUtf8(name), MIRT_FIXTURES_DIR);
}

bool isEmpty(const RodCorrectionTable& table)
{
    return table == RodCorrectionTable{};
}

} // namespace

// ---- corrections -------------------------------------------------------------------------------------------

TEST(SptCorrection, InterpolatesByRodLengthAndReturnsOtherTextsAsTyped)
{
    const RodCorrectionTables tables = examples();
    struct Case {
        float rodLength;
        QString blows;
        QString expected;
    };
    const std::vector<Case> cases = {
        {1.5f, "12", "12"},      // shorter than the first rod: as typed, not reformatted
        {3, "20", "20.0"},       // on the first rod length
        {4.5f, "20", "19.2"},    // α = 0.96
        {6, "20", "18.4"},       // α = 0.92
        {12, "20", "17.2"},      // beyond the last length: the last coefficient
        {9, " 20 ", "17.2"},     // blanks around a number
        {4.5f, "12/10", "12/10"}, // a count that is no number, at any length
        {12, "12/10", "12/10"},
        {6, "", ""},
        {6, "abc", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tables.correctsptblows(c.rodLength, c.blows), c.expected)
            << "L = " << c.rodLength << ", " << c.blows.toStdString();
}

TEST(SptCorrection, NeverDividesByZero)
{
    // No table at all (the text copy was missing): every count stays as typed.
    RodCorrectionTables none;
    EXPECT_EQ(none.correctsptblows(0, "20"), QStringLiteral("20"));
    EXPECT_EQ(none.correctsptblows(5, "20"), QStringLiteral("20"));

    // A caption that reads as the first rod length ("3" in A2): on that length the two columns coincide.
    RodCorrectionTable table = tableOf(RodTableKind::Spt, kSptExample);
    table[2][1] = 3;
    RodCorrectionTables tables;
    tables.setTable(RodTableKind::Spt, table);
    EXPECT_EQ(tables.correctsptblows(3, "20"), QStringLiteral("20.0"));
    EXPECT_EQ(tables.correctsptblows(4.5f, "20"), QStringLiteral("19.2"));
}

TEST(HeavyDptCoefficient, InterpolatesBilinearlyAndClampsToTheTable)
{
    const RodCorrectionTables tables = examples();
    struct Case {
        float rodLength;
        float blows;
        float expected;
    };
    const std::vector<Case> cases = {
        {1, 8, 1},         // shorter than the first rod length
        {2, 5, 1},         // on the first length and count
        {4, 10, 0.8f},     // on the last length and count
        {3, 7.5f, 0.925f}, // t1 = 0.95 (row of 5), t2 = 0.9 (row of 10)
        {3, 3, 0.95f},     // below the first blow count: the first row
        {3, 20, 0.9f},     // beyond the last blow count: the last row
        {9, 5, 0.9f},      // beyond the last rod length: its column
        {9, 7.5f, 0.85f},
        {9, 20, 0.8f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(tables.interpolatedptcoefficient(c.rodLength, c.blows), c.expected)
            << "L = " << c.rodLength << ", N = " << c.blows;
}

TEST(HeavyDptCoefficient, TablesWithoutAxesOrWithCoincidingColumnsGiveNumbers)
{
    RodCorrectionTables none;
    EXPECT_FLOAT_EQ(none.interpolatedptcoefficient(5, 10), 1);
    EXPECT_FLOAT_EQ(none.interpolatedptcoefficient(0, 0), 1);

    // Rod lengths but no blow-count row: nothing to interpolate in.
    RodCorrectionTables lengthsOnly;
    lengthsOnly.setTable(RodTableKind::HeavyDpt, tableOf(RodTableKind::HeavyDpt, {"3", "0", "2", "4"}));
    EXPECT_FLOAT_EQ(lengthsOnly.interpolatedptcoefficient(3, 10), 1);

    // A corner that reads as the first rod length: on that length the two columns coincide.
    RodCorrectionTable table = tableOf(RodTableKind::HeavyDpt, kHeavyExample);
    table[2][1] = 2;
    RodCorrectionTables tables;
    tables.setTable(RodTableKind::HeavyDpt, table);
    EXPECT_FLOAT_EQ(tables.interpolatedptcoefficient(2, 7.5f), 1);
    EXPECT_FLOAT_EQ(tables.interpolatedptcoefficient(3, 7.5f), 0.925f);
}

TEST(HeavyDptCorrection, CorrectsEachCountAndAppliesTheGroundwaterRuleOnlyWithOptionAndFlag)
{
    const RodCorrectionTables tables = examples();
    struct Case {
        float rodLength;
        QString blows;
        int waterflag;
        int option;
        QString expected;
        QString callerTextAfter;
    };
    const std::vector<Case> cases = {
        {1, "8", 0, 0, "8.0", "8"},
        {1, "8", -1, 1, "9.8", "8"}, // 1 × 8 × 1.1 + 1
        {1, "8", 1, 1, "9.8", "8"},
        {1, "8", -1, 0, "8.0", "8"}, // flag set, option off
        {1, "8", 0, 1, "8.0", "8"},  // option on, above the groundwater
        {3, "7.5", 0, 1, "6.9", "7.5"},
        {1, "8，12,abc", 0, 0, "8.0,12.0,abc", "8,12,abc"},
        {1, "8,,12", 0, 0, "8.0,,12.0", "8,,12"},
        {1, "", 0, 0, "", ""},
        {4, "10，10", 0, 0, "8.0,8.0", "10,10"},
    };
    for (const Case& c : cases) {
        QString blows = c.blows;
        EXPECT_EQ(tables.correctheavydptblows(c.rodLength, blows, c.waterflag, c.option), c.expected)
            << c.blows.toStdString();
        EXPECT_EQ(blows, c.callerTextAfter);
    }
}

// ---- workbook and text copy -------------------------------------------------------------------------------

TEST(CorrectionTextCopy, HoldsTheCellsRowByRowAfterTheColumnCount)
{
    const std::optional<RodCorrectionTable> spt = readWorkbook(shippedFile("bgjzxs.xls"), RodTableKind::Spt);
    ASSERT_TRUE(spt);
    EXPECT_EQ(correctionTextCopy(RodTableKind::Spt, *spt),
              QStringList({"8", "3", "6", "9", "12", "15", "18", "21", "1", "0.92", "0.86", "0.81", "0.77", "0.73",
                           "0.7"}));

    const std::optional<RodCorrectionTable> heavy = readWorkbook(shippedFile("zejzxs.xls"), RodTableKind::HeavyDpt);
    ASSERT_TRUE(heavy);
    const QStringList lines = correctionTextCopy(RodTableKind::HeavyDpt, *heavy);
    ASSERT_EQ(lines.size(), 1 + 11 * 10);
    EXPECT_EQ(lines.mid(0, 12), QStringList({"11", "0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20"}));
    // Each blow count, then its ten coefficients.
    EXPECT_EQ(lines.mid(12, 11), QStringList({"5", "1", "0.96", "0.93", "0.9", "0.88", "0.85", "0.82", "0.79", "0.77",
                                              "0.75"}));
    EXPECT_EQ(lines.mid(100, 11), QStringList({"50", "1", "0.84", "0.75", "0.67", "0.61", "0.55", "0.5", "0.45",
                                               "0.4", "0.36"}));
}

TEST(CorrectionTextCopy, ConvertingAndLoadingBackGivesTheSameTable)
{
    struct Case {
        const char* workbook;
        RodTableKind kind;
        QStringList textCopy;
    };
    const std::vector<Case> cases = {
        {"spt-example.xls", RodTableKind::Spt, kSptExample},
        {"heavy-example.xls", RodTableKind::HeavyDpt, kHeavyExample},
        // B2 empty: the single line 1, which loads as the empty table.
        {"spt-empty.xls", RodTableKind::Spt, {"1"}},
    };
    for (const Case& c : cases) {
        const std::optional<RodCorrectionTable> read = readWorkbook(tablesFixture(c.workbook), c.kind);
        ASSERT_TRUE(read) << c.workbook;
        EXPECT_EQ(correctionTextCopy(c.kind, *read), c.textCopy) << c.workbook;
        RodCorrectionTable loaded{};
        EXPECT_TRUE(parseCorrectionTextCopy(c.kind, correctionTextCopy(c.kind, *read), loaded));
        EXPECT_EQ(loaded, *read) << c.workbook;
    }
}

TEST(CorrectionTextCopy, AWorkbookSavedByLibreOfficeConvertsLikeTheShippedOne)
{
    const std::optional<RodCorrectionTable> saved =
        readWorkbook(MIRT_FIXTURE("bgjzxs-libreoffice.xls"), RodTableKind::Spt);
    const std::optional<RodCorrectionTable> shipped = readWorkbook(shippedFile("bgjzxs.xls"), RodTableKind::Spt);
    ASSERT_TRUE(saved && shipped);
    EXPECT_EQ(correctionTextCopy(RodTableKind::Spt, *saved), correctionTextCopy(RodTableKind::Spt, *shipped));
}

TEST(CorrectionTextCopy, LoadingAndSavingAgainIsByteIdentical)
{
    QTemporaryDir dir;
    for (const auto& [name, kind] : {std::pair{"bgjzxs.txt", RodTableKind::Spt},
                                     std::pair{"zejzxs.txt", RodTableKind::HeavyDpt}}) {
        const QString shipped = shippedFile(name);
        const std::optional<QStringList> lines = textfile::readLines(shipped);
        ASSERT_TRUE(lines) << name;
        RodCorrectionTable table{};
        ASSERT_TRUE(parseCorrectionTextCopy(kind, *lines, table));
        const QString saved = dir.filePath(name);
        ASSERT_TRUE(textfile::writeLines(saved, correctionTextCopy(kind, table)));
        EXPECT_EQ(fileBytes(saved), fileBytes(shipped)) << name;
    }
}

// The shipped text copies are the program's own conversion of the shipped workbooks. After changing a workbook
// (tools/make_correction_tables.py), renew them with MIRT_RENEW_SHIPPED_TEXT_COPIES=1 test_tables
// --gtest_filter=ShippedTables.*
TEST(ShippedTables, TextCopiesAreTheProgramsConversionOfTheWorkbooks)
{
    const bool renew = qEnvironmentVariableIsSet("MIRT_RENEW_SHIPPED_TEXT_COPIES");
    for (const auto& [stem, kind] : {std::pair{"bgjzxs", RodTableKind::Spt},
                                     std::pair{"zejzxs", RodTableKind::HeavyDpt}}) {
        const std::optional<RodCorrectionTable> table =
            readWorkbook(shippedFile(QString::fromUtf8(stem) + ".xls"), kind);
        ASSERT_TRUE(table) << stem;
        const QString textCopy = shippedFile(QString::fromUtf8(stem) + ".txt");
        if (renew) {
            ASSERT_TRUE(textfile::writeLines(textCopy, correctionTextCopy(kind, *table)));
        }
        EXPECT_EQ(textfile::readLines(textCopy), correctionTextCopy(kind, *table)) << stem;
    }
}

TEST(CorrectionWorkbook, RefusesTablesTheCorrectionsWouldMisread)
{
    struct Case {
        const char* workbook;
        RodTableKind kind;
        QString reasonPart;
    };
    const std::vector<Case> cases = {
        {"spt-ragged.xls", RodTableKind::Spt, "第3行的数值个数与第2行"},
        {"spt-falling.xls", RodTableKind::Spt, "从左到右递增"},
        {"spt-no-coefficients.xls", RodTableKind::Spt, "第3行没有"},
        {"spt-too-wide.xls", RodTableKind::Spt, "超过29列"},
        {"heavy-too-long.xls", RodTableKind::HeavyDpt, "超过28行"},
        // An SPT workbook read as a 重Ⅱ one: its captions give blow counts of 0, the coefficient row none.
        {"spt-example.xls", RodTableKind::HeavyDpt, "A列从第3行起没有锤击数"},
    };
    for (const Case& c : cases) {
        QString reason;
        EXPECT_FALSE(readWorkbook(tablesFixture(c.workbook), c.kind, &reason)) << c.workbook;
        EXPECT_TRUE(reason.contains(c.reasonPart)) << c.workbook << ": " << reason.toStdString();
    }
}

TEST(CorrectionTextCopy, RefusesCopiesThatCannotBeReadIntoTheTable)
{
    struct Case {
        const char* what;
        RodTableKind kind;
        QStringList lines;
        bool accepted;
    };
    QStringList fullHeight = {"2"};
    for (int r = 2; r <= 29; ++r)
        fullHeight.append("1");
    const std::vector<Case> cases = {
        {"the empty SPT table", RodTableKind::Spt, {"1"}, true},
        {"the empty 重Ⅱ table", RodTableKind::HeavyDpt, {"1", "0"}, true},
        {"an empty line at the end", RodTableKind::Spt, kSptExample + QStringList{""}, true},
        {"28 rows", RodTableKind::Spt, fullHeight, true},
        {"SPT n of 1 with lines after it", RodTableKind::Spt, {"1", "3", "6"}, false},
        {"SPT n of 0", RodTableKind::Spt, {"0", "3"}, false},
        {"重Ⅱ n of 0", RodTableKind::HeavyDpt, {"0", "1"}, false},
        {"n that is no number", RodTableKind::Spt, {"abc", "3"}, false},
        {"no line at all", RodTableKind::Spt, {}, false},
        {"more columns than a table holds", RodTableKind::Spt, {"30", "1"}, false},
        {"more rows than a table holds", RodTableKind::Spt, fullHeight + QStringList{"1"}, false},
        {"an incomplete last row", RodTableKind::Spt, {"4", "3", "6", "9", "1", "0.92"}, false},
    };
    for (const Case& c : cases) {
        RodCorrectionTable table{};
        table[5][5] = 7; // left over from before: never kept
        QString reason;
        EXPECT_EQ(parseCorrectionTextCopy(c.kind, c.lines, table, &reason), c.accepted) << c.what;
        if (!c.accepted) {
            EXPECT_TRUE(isEmpty(table)) << c.what;
            EXPECT_FALSE(reason.isEmpty()) << c.what;
        }
        EXPECT_EQ(table[5][5], 0) << c.what;
    }
}

// ---- conversion in the data root --------------------------------------------------------------------------

namespace {

class RodCorrectionFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
    }

    QString folder() const { return m_root.file(QStringLiteral("Quorvane/计算参数表")); }
    static QString workbook(RodTableKind kind) { return RodCorrectionTables::workbookPath(kind); }
    static QString textCopy(RodTableKind kind) { return RodCorrectionTables::textCopyPath(kind); }

    // Puts a fixture in place of a workbook, dated `seconds` from now.
    static void placeWorkbook(RodTableKind kind, const char* fixture, int seconds)
    {
        const QString target = workbook(kind);
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(tablesFixture(fixture), target));
        setAge(target, seconds);
    }

    static void setAge(const QString& path, int seconds)
    {
        fs::last_write_time(QFile::encodeName(path).toStdString(),
                            fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
    }

    TemporaryRoot m_root;
    dialogs::ScriptedDialogs m_dialogs;
};

const QString kSptFailure = QStringLiteral("标贯校正系数表转换失败：");
const QString kHeavyFailure = QStringLiteral("重（Ⅱ）校正系数表转换失败：");

} // namespace

TEST_F(RodCorrectionFiles, StartUpConvertsWorkbooksThatHaveNoTextCopyYet)
{
    placeWorkbook(RodTableKind::Spt, "spt-example.xls", -60);
    placeWorkbook(RodTableKind::HeavyDpt, "heavy-example.xls", -60);
    RodCorrectionTables tables;
    tables.loadTextCopies();
    EXPECT_TRUE(isEmpty(tables.sptcorrection()));

    EXPECT_TRUE(tables.refreshIfWorkbookNewer());
    EXPECT_EQ(tables.correctsptblows(4.5f, "20"), QStringLiteral("19.2"));
    EXPECT_FLOAT_EQ(tables.interpolatedptcoefficient(3, 7.5f), 0.925f);
    EXPECT_EQ(textfile::readLines(textCopy(RodTableKind::Spt)), kSptExample);
    EXPECT_EQ(textfile::readLines(textCopy(RodTableKind::HeavyDpt)), kHeavyExample);
    EXPECT_TRUE(m_dialogs.messages().isEmpty());

    // Nothing newer: nothing converted.
    EXPECT_FALSE(tables.refreshIfWorkbookNewer());

    // The next start loads the text copies and finds nothing to convert.
    RodCorrectionTables next;
    QStringList problems;
    next.loadTextCopies(&problems);
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(next.sptcorrection(), tables.sptcorrection());
    EXPECT_EQ(next.heavydptcorrection(), tables.heavydptcorrection());
    EXPECT_FALSE(next.refreshIfWorkbookNewer());
}

// A text copy short enough to wait in the write buffer, written onto a full disk: the conversion fails and says why,
// naming the file, the copy keeps its bytes and the corrections in use stay.
TEST_F(RodCorrectionFiles, ATextCopyThatCannotBeWrittenKeepsTheOldOne)
{
    placeWorkbook(RodTableKind::Spt, "spt-example.xls", -3600);
    RodCorrectionTables tables;
    tables.loadTextCopies();
    ASSERT_TRUE(tables.refreshIfWorkbookNewer());
    const QByteArray copy = fileBytes(textCopy(RodTableKind::Spt));
    ASSERT_FALSE(copy.isEmpty());
    const QString corrected = tables.correctsptblows(12, "20");

    placeWorkbook(RodTableKind::Spt, "spt-edited.xls", -60);
    QString failure;
    bool converted = true;
    {
        FullDisk full;
        ASSERT_TRUE(full.active());
        converted = tables.convertsptcorrectionworkbook(&failure);
    }
    EXPECT_FALSE(converted);
    EXPECT_TRUE(failure.startsWith(kSptFailure + QStringLiteral("无法写入文件：") + textCopy(RodTableKind::Spt)))
        << failure.toStdString();
    EXPECT_EQ(fileBytes(textCopy(RodTableKind::Spt)), copy);
    EXPECT_EQ(tables.correctsptblows(12, "20"), corrected);
}

TEST_F(RodCorrectionFiles, AWorkbookSavedAfterItsTextCopyIsTakenUpAndAnOlderOneIsNot)
{
    placeWorkbook(RodTableKind::Spt, "spt-example.xls", -60);
    RodCorrectionTables tables;
    tables.loadTextCopies();
    ASSERT_TRUE(tables.refreshIfWorkbookNewer());

    // An older workbook than the text copy is not read, whatever it holds.
    placeWorkbook(RodTableKind::Spt, "spt-edited.xls", -3600);
    EXPECT_FALSE(tables.refreshIfWorkbookNewer());
    EXPECT_EQ(tables.correctsptblows(12, "20"), QStringLiteral("17.2"));

    // Saved after the text copy: the 12 m length (0.81) is in force from the next use on.
    setAge(workbook(RodTableKind::Spt), 10);
    EXPECT_TRUE(tables.refreshIfWorkbookNewer());
    EXPECT_EQ(tables.correctsptblows(12, "20"), QStringLiteral("16.2"));
    EXPECT_EQ(textfile::readLines(textCopy(RodTableKind::Spt)),
              QStringList({"5", "3", "6", "9", "12", "1", "0.92", "0.86", "0.81"}));
    EXPECT_TRUE(m_dialogs.messages().isEmpty());
}

// The workbook is looked for where it was found before; one saved anew under another letter case, or found below
// another data root, is taken up all the same.
TEST_F(RodCorrectionFiles, AWorkbookIsFoundAgainUnderAnotherLetterCaseAndBelowAnotherRoot)
{
    placeWorkbook(RodTableKind::Spt, "spt-example.xls", -60);
    RodCorrectionTables tables;
    ASSERT_TRUE(tables.refreshIfWorkbookNewer());
    EXPECT_EQ(tables.correctsptblows(12, "20"), QStringLiteral("17.2"));

    const QString renamed = folder() + QStringLiteral("/BGJZXS.XLS");
    ASSERT_TRUE(QFile::remove(workbook(RodTableKind::Spt)));
    ASSERT_TRUE(QFile::copy(tablesFixture("spt-edited.xls"), renamed));
    setAge(renamed, 10);
    EXPECT_TRUE(tables.refreshIfWorkbookNewer());
    EXPECT_EQ(tables.correctsptblows(12, "20"), QStringLiteral("16.2"));
    EXPECT_FALSE(tables.refreshIfWorkbookNewer());

    {
        TemporaryRoot other;
        ASSERT_TRUE(QDir().mkpath(other.file(QStringLiteral("Quorvane/计算参数表"))));
        placeWorkbook(RodTableKind::Spt, "spt-example.xls", 20);
        EXPECT_TRUE(tables.refreshIfWorkbookNewer());
        EXPECT_EQ(tables.correctsptblows(12, "20"), QStringLiteral("17.2"));
    }
    EXPECT_TRUE(m_dialogs.messages().isEmpty());
}

TEST_F(RodCorrectionFiles, AFailedConversionKeepsTheOldTableAndTellsTheUserOnce)
{
    placeWorkbook(RodTableKind::Spt, "spt-example.xls", -60);
    placeWorkbook(RodTableKind::HeavyDpt, "heavy-example.xls", -60);
    RodCorrectionTables tables;
    ASSERT_TRUE(tables.refreshIfWorkbookNewer());
    const QByteArray sptCopy = fileBytes(textCopy(RodTableKind::Spt));
    const QByteArray heavyCopy = fileBytes(textCopy(RodTableKind::HeavyDpt));

    struct Case {
        RodTableKind kind;
        const char* fixture;
        QString message;
        QString detail;
    };
    const std::vector<Case> cases = {
        {RodTableKind::Spt, "not-a-workbook.xls", kSptFailure, "bgjzxs.xls"},
        {RodTableKind::Spt, "spt-ragged.xls", kSptFailure, "第3行"},
        {RodTableKind::HeavyDpt, "heavy-too-long.xls", kHeavyFailure, "超过28行"},
        // Workbooks that crash the parser or make it allocate without end: the reader process ends, the program
        // goes on with the old table.
        {RodTableKind::Spt, "../../platform/fixtures/crashes-reader.xls", kSptFailure, "无法读取工作簿："},
        {RodTableKind::HeavyDpt, "../../platform/fixtures/exhausts-memory.xls", kHeavyFailure, "无法读取工作簿："},
    };
    int seconds = 10;
    for (const Case& c : cases) {
        m_dialogs.clear();
        placeWorkbook(c.kind, c.fixture, seconds += 10);
        QString failure;
        EXPECT_FALSE(tables.refreshIfWorkbookNewer(&failure)) << c.fixture;
        ASSERT_EQ(m_dialogs.messages().size(), 1) << c.fixture;
        EXPECT_EQ(m_dialogs.messages().first(), failure);
        EXPECT_TRUE(failure.startsWith(c.message)) << failure.toStdString();
        EXPECT_TRUE(failure.contains(c.detail)) << failure.toStdString();

        // The old table and text copy stay in force.
        EXPECT_EQ(tables.correctsptblows(4.5f, "20"), QStringLiteral("19.2"));
        EXPECT_FLOAT_EQ(tables.interpolatedptcoefficient(3, 7.5f), 0.925f);
        EXPECT_EQ(fileBytes(textCopy(RodTableKind::Spt)), sptCopy);
        EXPECT_EQ(fileBytes(textCopy(RodTableKind::HeavyDpt)), heavyCopy);

        // The same saved workbook is not reported at every use again.
        EXPECT_FALSE(tables.refreshIfWorkbookNewer());
        EXPECT_EQ(m_dialogs.messages().size(), 1) << c.fixture;

        // Saved again (still broken): reported again.
        setAge(workbook(c.kind), seconds += 10);
        EXPECT_FALSE(tables.refreshIfWorkbookNewer());
        EXPECT_EQ(m_dialogs.messages().size(), 2) << c.fixture;
    }
}

TEST_F(RodCorrectionFiles, AtStartUpAnUnreadableWorkbookLeavesTheLoadedTableInForceAndSaysSo)
{
    placeWorkbook(RodTableKind::Spt, "spt-example.xls", -120);
    {
        RodCorrectionTables previousRun;
        ASSERT_TRUE(previousRun.refreshIfWorkbookNewer());
    }
    const QByteArray sptCopy = fileBytes(textCopy(RodTableKind::Spt));
    for (const char* fixture : {"../../platform/fixtures/crashes-reader.xls", "not-a-workbook.xls"}) {
        m_dialogs.clear();
        placeWorkbook(RodTableKind::Spt, fixture, 30);

        RodCorrectionTables tables;
        QStringList problems;
        tables.loadTextCopies(&problems);
        EXPECT_TRUE(problems.isEmpty());
        QString failure;
        EXPECT_FALSE(tables.refreshIfWorkbookNewer(&failure)) << fixture;
        EXPECT_EQ(m_dialogs.messages(), QStringList{failure}) << fixture;
        EXPECT_TRUE(failure.startsWith(kSptFailure + QStringLiteral("无法读取工作簿："))) << failure.toStdString();
        EXPECT_TRUE(failure.contains(QDir::toNativeSeparators(workbook(RodTableKind::Spt))));
        EXPECT_TRUE(failure.contains(QStringLiteral("仍使用原有的校正系数"))) << failure.toStdString();
        EXPECT_EQ(tables.correctsptblows(4.5f, "20"), QStringLiteral("19.2"));
        EXPECT_EQ(fileBytes(textCopy(RodTableKind::Spt)), sptCopy);
    }
}

TEST_F(RodCorrectionFiles, ARefusedTextCopyIsRebuiltFromItsWorkbook)
{
    placeWorkbook(RodTableKind::Spt, "spt-example.xls", -3600);
    // n = 1 with lines after it: read literally, the rows would never use the lines up.
    ASSERT_TRUE(textfile::writeLines(textCopy(RodTableKind::Spt), {"1", "3", "6"}));
    RodCorrectionTables tables;
    QStringList problems;
    tables.loadTextCopies(&problems);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.first().contains(QStringLiteral("bgjzxs.txt")));
    EXPECT_TRUE(isEmpty(tables.sptcorrection()));
    EXPECT_EQ(tables.correctsptblows(4.5f, "20"), QStringLiteral("20"));

    // The workbook is older than the refused copy, and is converted all the same.
    EXPECT_TRUE(tables.refreshIfWorkbookNewer());
    EXPECT_EQ(tables.correctsptblows(4.5f, "20"), QStringLiteral("19.2"));
    EXPECT_EQ(textfile::readLines(textCopy(RodTableKind::Spt)), kSptExample);
}

TEST_F(RodCorrectionFiles, ExplicitConversionReportsThroughTheSameMessage)
{
    RodCorrectionTables tables;
    // No workbook: nothing to refresh, and an explicit conversion says why it failed.
    EXPECT_FALSE(tables.refreshIfWorkbookNewer());
    EXPECT_TRUE(m_dialogs.messages().isEmpty());
    QString failure;
    EXPECT_FALSE(tables.convertheavydptcorrectionworkbook(&failure));
    ASSERT_EQ(m_dialogs.messages().size(), 1);
    EXPECT_TRUE(failure.startsWith(kHeavyFailure));
    EXPECT_TRUE(failure.contains(QStringLiteral("zejzxs.xls")));
    EXPECT_FALSE(QFile::exists(textCopy(RodTableKind::HeavyDpt)));

    placeWorkbook(RodTableKind::HeavyDpt, "heavy-example.xls", -3600);
    EXPECT_TRUE(tables.convertheavydptcorrectionworkbook());
    EXPECT_EQ(textfile::readLines(textCopy(RodTableKind::HeavyDpt)), kHeavyExample);
}

TEST(ShippedTables, ANewDataRootCorrectsWithTheShippedTables)
{
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    RodCorrectionTables tables;
    QStringList problems;
    tables.loadTextCopies(&problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    tables.refreshIfWorkbookNewer();
    EXPECT_TRUE(dialogs.messages().isEmpty());

    EXPECT_EQ(tables.correctsptblows(4.5f, "20"), QStringLiteral("19.2"));
    EXPECT_EQ(tables.correctsptblows(30, "20"), QStringLiteral("14.0")); // beyond 21 m: 0.70
    QString blows = QStringLiteral("10，50");
    EXPECT_EQ(tables.correctheavydptblows(4, blows, 0, 1), QStringLiteral("9.5,42.0"));
    // Between 4 and 6 m and between 10 and 15 blows: the mean of 0.95, 0.93, 0.90 and 0.88.
    EXPECT_NEAR(tables.interpolatedptcoefficient(5, 12.5f), 0.915f, 1e-6);
}

// A correction computed once is given again for the same input, and never outlives the table it was computed with.
TEST(RodCorrection, CorrectionsFollowTheTableInForce)
{
    RodCorrectionTables tables = examples();
    const QString spt = tables.correctsptblows(4.5f, "20");
    QString blows = QStringLiteral("10，5");
    const QString heavy = tables.correctheavydptblows(3, blows, 1, 1);
    EXPECT_EQ(blows, QStringLiteral("10,5")) << "the caller's text takes the plain comma";
    EXPECT_EQ(tables.correctsptblows(4.5f, "20"), spt);
    QString again = QStringLiteral("10，5");
    EXPECT_EQ(tables.correctheavydptblows(3, again, 1, 1), heavy);
    EXPECT_EQ(again, QStringLiteral("10,5")) << "also when the correction was known";
    QString dry = QStringLiteral("10,5");
    EXPECT_NE(tables.correctheavydptblows(3, dry, 0, 1), heavy) << "above the groundwater is another correction";

    // Other coefficients: every correction is computed anew.
    RodCorrectionTable halved = tableOf(RodTableKind::Spt, kSptExample);
    halved[3][2] = 0.5f;
    halved[3][3] = 0.5f;
    tables.setTable(RodTableKind::Spt, halved);
    EXPECT_EQ(tables.correctsptblows(4.5f, "20"), QStringLiteral("10.0"));
    RodCorrectionTable flat = tableOf(RodTableKind::HeavyDpt, kHeavyExample);
    for (int r = 3; r <= 4; ++r)
        for (int c = 2; c <= 3; ++c)
            flat[r][c] = 1;
    tables.setTable(RodTableKind::HeavyDpt, flat);
    QString plain = QStringLiteral("10,5");
    EXPECT_EQ(tables.correctheavydptblows(3, plain, 1, 1), QStringLiteral("12.0,6.5"));
}

} // namespace rodcorrectiontest
