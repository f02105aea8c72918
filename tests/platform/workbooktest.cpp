/*
 * Tests the workbook reader. readSheet and readSheetWith run a reader program under ReaderLimits
 * and turn its framed answer into a Sheet, whose text(row, column) counts from 1 and gives empty
 * text for any position without a cell. On any failure they return no sheet and an error that
 * begins with a fixed prefix and the path. ReadAhead starts readings early and hands each one out
 * through read, and it ends readers nobody took when it goes. sheetFromAnswer and answerFor
 * convert between an answer and a Sheet, and copyTemplate copies a shipped template to a target
 * under a Replace rule.
 */
#include "platform/workbook.h"
#include "testsupport/officecheck.h"
#include "testsupport/fulldisk.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>

#include <cstring>
#include <limits>

namespace workbooktest {

using workbook::Sheet;
using workbook::readSheet;

// The fixtures are written by tools/make_correction_tables.py (cells.xls by python3-xlwt, libreoffice.xls by
// LibreOffice Calc from libreoffice.csv) and tools/make_workbooks.py (kinds-*.xls, named-sheet.xls);
// crashes-reader.xls and exhausts-memory.xls are workbooks on which the parser crashes or allocates without end.

namespace {

// One expected cell: the row and column as passed to Sheet::text, counted from 1, and the exact
// text it must return; zero or negative positions check that they give empty text rather than
// failing.
struct CellCase {
    int row;
    int column;
    QString expected;
};

} // namespace

TEST(Workbook, ReadsEveryKindOfCellOfTheFirstWorksheetAsText)
{
    QString error;
    // An empty sheet name selects the first worksheet, as the named-sheet test also shows.
    const std::optional<Sheet> sheet = readSheet(MIRT_FIXTURE("cells.xls"), {}, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    // Numbers come back as text with at most 15 significant digits: 0.1 + 0.2 is stored as
    // 0.30000000000000004, which at 15 digits is "0.3", and 1/3 becomes "0.333333333333333"; whole
    // numbers such as 3 have no decimal point.
    const std::vector<CellCase> cases = {
        {1, 1, "触探杆长度(m)"},
        {1, 2, "3"},
        {1, 3, "0.92"},
        {1, 4, ""}, // an empty cell between values
        {1, 5, "-12.5"},
        {2, 1, "1234567890123"},
        {2, 2, "0.3"}, // 0.1 + 0.2 in its 15-digit general form
        {2, 3, "  空格  "},
        {3, 1, "0.333333333333333"},
        {3, 2, "2024-03-05"},
        {4, 4, "最后"},
        // Outside the used area, and positions that are no cell.
        {5, 1, ""},
        {1, 6, ""},
        {100, 100, ""},
        {0, 1, ""},
        {1, 0, ""},
        {-1, -1, ""},
    };
    for (const CellCase& c : cases)
        EXPECT_EQ(sheet->text(c.row, c.column), c.expected) << "cell (" << c.row << ", " << c.column << ")";
    // The counts give the used area, 4 rows by 5 columns, while text still answers empty for
    // positions beyond it.
    EXPECT_EQ(sheet->rowCount(), 4);
    EXPECT_EQ(sheet->columnCount(), 5);
}

TEST(Workbook, ReadsAWorkbookSavedByLibreOffice)
{
    QString error;
    // Here a large value comes back in exponent form, "1E+20", and empty cells inside the area
    // read as empty text.
    const std::optional<Sheet> sheet = readSheet(MIRT_FIXTURE("libreoffice.xls"), {}, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    const std::vector<CellCase> cases = {
        {1, 1, "名称"}, {1, 3, "小数"},    {2, 1, "粉质黏土"}, {2, 2, "12"}, {2, 3, "0.925"},
        {3, 1, ""},     {3, 3, "-3.5"},    {4, 1, "最后一行"}, {4, 2, ""},   {4, 3, "1E+20"},
    };
    for (const CellCase& c : cases)
        EXPECT_EQ(sheet->text(c.row, c.column), c.expected) << "cell (" << c.row << ", " << c.column << ")";
}

TEST(Workbook, RefusesWhatIsNoReadableWorkbookAndNamesIt)
{
    // Four paths that must all fail: a file that does not exist, a text file with an .xls name, a
    // zero-byte file and a folder named like a workbook.
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("文本.xls"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1,2,3\r\n");
    }
    const QString empty = dir.filePath(QStringLiteral("empty.xls"));
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString folder = dir.filePath(QStringLiteral("folder.xls"));
    ASSERT_TRUE(QDir().mkpath(folder));

    for (const QString& path : {dir.filePath(QStringLiteral("missing.xls")), text, empty, folder}) {
        QString error;
        EXPECT_FALSE(readSheet(path, {}, &error)) << path.toStdString();
        // Each error must begin with the prefix followed by the path exactly as it was passed.
        EXPECT_TRUE(error.startsWith(QStringLiteral("无法读取工作簿：") + path)) << error.toStdString();
    }
}

// ---- workbooks that must not take the program down ---------------------------------------------------------------

namespace {

// Writes bytes to a file in dir and returns its path. An open failure or a short write is recorded
// as a nonfatal failure, and the path is still returned so the case goes on and fails later where
// it reads the file.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// A stand-in reader: a shell script that does what `body` says with its arguments.
QString standInReader(const QTemporaryDir& dir, const QString& name, const QByteArray& body)
{
    // The script runs body under /bin/sh, with the reader's arguments available to it.
    const QString path = writeFile(dir, name, "#!/bin/sh\n" + body + "\n");
    // setPermissions replaces all permission bits, so owner read, write and execute are all given
    // here; without execute the program could not be started.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// Checks one failed read: no sheet, and an error that starts with the prefix and the path in
// native separators. When detail is given, the error must also contain it; an empty detail skips
// that check.
void expectUnreadable(const std::optional<Sheet>& sheet, const QString& error, const QString& path,
                      const QString& detail = {})
{
    EXPECT_FALSE(sheet) << path.toStdString();
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法读取工作簿：") + QDir::toNativeSeparators(path)))
        << error.toStdString();
    if (!detail.isEmpty()) {
        EXPECT_TRUE(error.contains(detail)) << error.toStdString();
    }
}

} // namespace

TEST(Workbook, MalformedWorkbooksAreReportedUnreadableAndTheProgramGoesOn)
{
    QTemporaryDir dir;
    const QByteArray whole = fileBytes(MIRT_FIXTURE("cells.xls"));
    // The truncated and header-only files are cut from these bytes, so an empty read would make
    // them meaningless.
    ASSERT_FALSE(whole.isEmpty());
    QByteArray random(8192, '\0');
    // A fixed seed makes the random bytes the same on every run.
    quint32 state = 20240305;
    for (char& b : random) {
        // A linear congruential step, kept modulo 2^32 by unsigned wraparound; the top 8 bits are
        // taken because the low bits of such a generator repeat after short periods.
        state = state * 1664525u + 1013904223u;
        b = char(state >> 24);
    }
    // Random bytes behind the compound file's signature get past the first check of the parser.
    QByteArray signedRandom = random;
    // The first eight bytes are replaced in place, so the length stays 8192.
    signedRandom.replace(0, 8, QByteArray::fromHex("d0cf11e0a1b11ae1"));

    // Two fixtures that break the parser, plus four files made here: half of cells.xls, its first
    // 512 bytes (the size of a compound file header), pure random bytes, and random bytes behind
    // the signature.
    const QStringList paths = {
        MIRT_FIXTURE("crashes-reader.xls"),
        MIRT_FIXTURE("exhausts-memory.xls"),
        writeFile(dir, QStringLiteral("truncated.xls"), whole.left(whole.size() / 2)),
        writeFile(dir, QStringLiteral("header-only.xls"), whole.left(512)),
        writeFile(dir, QStringLiteral("random.xls"), random),
        writeFile(dir, QStringLiteral("signed-random.xls"), signedRandom),
    };
    for (const QString& path : paths) {
        QString error;
        const std::optional<Sheet> sheet = readSheet(path, {}, &error);
        expectUnreadable(sheet, error, path);
    }
    // Still reading: a good workbook after the bad ones.
    QString error;
    // A good workbook read after the malformed ones must still succeed, so none of those failures
    // may have stopped the program or left the reading path unusable.
    const std::optional<Sheet> sheet = readSheet(MIRT_FIXTURE("cells.xls"), {}, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    EXPECT_EQ(sheet->text(1, 2), QStringLiteral("3"));
}

namespace {

// cells.xls with one record changed in place: the first record of `type` (a BIFF record: type, length, body) whose
// body begins with `bodyStart`, its body bytes from `at` on replaced by `bytes`.
QByteArray patchedFixture(quint16 type, const QByteArray& bodyStart, int at, const QByteArray& bytes)
{
    // Returns empty if the fixture cannot be opened; writeFile then writes an empty file, which
    // reads as unreadable.
    QFile f(MIRT_FIXTURE("cells.xls"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray whole = f.readAll();
    // The record type is copied in host byte order, which matches the little-endian BIFF fields
    // only on a little-endian host.
    QByteArray head(2, '\0');
    std::memcpy(head.data(), &type, 2);
    // indexOf also finds the two type bytes inside other records' bodies. Only a match followed,
    // past the 2-byte type and 2-byte length, by bodyStart is taken. For the B2 case, at = 6 skips
    // the row, column and format index to the 8-byte value.
    for (qsizetype i = whole.indexOf(head); i >= 0; i = whole.indexOf(head, i + 1)) {
        if (whole.mid(i + 4, bodyStart.size()) == bodyStart) {
            // The replacement keeps the same size, so the file length and every offset after it
            // stay as they were.
            whole.replace(i + 4 + at, bytes.size(), bytes);
            return whole;
        }
    }
    ADD_FAILURE() << "no such record in cells.xls";
    return {};
}

// The 8 bytes of the double in memory order; this is the little-endian IEEE form only on a
// little-endian host.
QByteArray littleEndian(double value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), 8);
}

} // namespace

TEST(Workbook, TheReaderSaysWhichCellOrWhatSizeIsWrong)
{
    QTemporaryDir dir;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // NUMBER (0x0203) records: row and column from 0; the value after the format index. DIMENSION (0x0200) of the
    // worksheet: first and last row + 1, first and last column + 1.
    const QByteArray b2 = QByteArray::fromHex("01000100");
    // Offset 10 in this DIMENSION body, past the two 4-byte row fields and the first column, is
    // the last column + 1; the bytes written there make the message report 20000 columns on 4
    // rows.
    const QByteArray sheetDimension = QByteArray::fromHex("0000000004000000");
    const struct {
        const char* what;
        QByteArray bytes;
        QString detail;
    } cases[] = {
        {"NaN in B2", patchedFixture(0x0203, b2, 6, littleEndian(nan)), QStringLiteral("单元格B2（第2行第2列）中的数值无法识别")},
        {"infinity in B2", patchedFixture(0x0203, b2, 6, littleEndian(infinity)), QStringLiteral("单元格B2")},
        {"20000 columns", patchedFixture(0x0200, sheetDimension, 10, QByteArray::fromHex("204E")),
         QStringLiteral("记录的大小为4行×20000列，超过了工作表的上限")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = writeFile(dir, QStringLiteral("bad.xls"), c.bytes);
        QString error;
        const std::optional<Sheet> sheet = readSheet(path, {}, &error);
        expectUnreadable(sheet, error, path, c.detail);
        // The message must name the actual fault, not fall back to the general text for an
        // unrecognised result.
        EXPECT_FALSE(error.contains(QStringLiteral("无法识别的结果"))) << error.toStdString();
    }
    // The sheet named in the message when one was asked for.
    const std::optional<Sheet> good = readSheet(MIRT_FIXTURE("cells.xls"));
    ASSERT_TRUE(good);
    QString error;
    const QString path = writeFile(dir, QStringLiteral("bad.xls"), cases[0].bytes);
    EXPECT_FALSE(readSheet(path, good->name(), &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("工作表“%1”的单元格B2").arg(good->name()))) << error.toStdString();
}

TEST(Workbook, TheReaderIsStoppedAtEachLimit)
{
    QTemporaryDir dir;
    const QString cells = MIRT_FIXTURE("cells.xls");
    // Small limits, 1.5 seconds of wall time and 1 CPU second, make the hanging and spinning cases
    // end quickly.
    workbook::ReaderLimits small;
    small.wallMilliseconds = 1500;
    small.cpuSeconds = 1;

    struct Case {
        const char* what;
        QString program;
        workbook::ReaderLimits limits;
        QString path;
        QString detail;
    };
    // Each of these sets one limit; the others keep their defaults.
    workbook::ReaderLimits tinyMemory;
    tinyMemory.memoryBytes = 64LL * 1024 * 1024;
    workbook::ReaderLimits tinyOutput;
    tinyOutput.outputBytes = 100;
    workbook::ReaderLimits longWall;
    longWall.cpuSeconds = 1;
    longWall.wallMilliseconds = 20000;
    // The cases stop the reader in different ways: a 64 MiB memory cap on a workbook that
    // allocates without end, a 100-byte output cap against both the real reader and a script that
    // writes endlessly, a sleeper stopped by the wall clock, one that closes its output yet keeps
    // running (so the end of output alone must not count as finished), a CPU spin under a
    // 20-second wall limit so the CPU limit trips first, a crash, a failure status and a program
    // that does not exist.
    const std::vector<Case> cases = {
        {"memory", workbook::readerProgram(), tinyMemory, MIRT_FIXTURE("exhausts-memory.xls"), {}},
        {"output", workbook::readerProgram(), tinyOutput, cells, QStringLiteral("上限")},
        {"endless output", standInReader(dir, "yes.sh", "exec yes MIRT-WORKBOOK"), tinyOutput, cells,
         QStringLiteral("上限")},
        {"wall clock", standInReader(dir, "sleep.sh", "exec sleep 30"), small, cells, QStringLiteral("时间限制")},
        {"output closed, still running", standInReader(dir, "closed.sh", "exec >&-; exec sleep 30"), small, cells,
         QStringLiteral("时间限制")},
        {"cpu", standInReader(dir, "spin.sh", "while :; do :; done"), longWall, cells, QStringLiteral("异常终止")},
        {"crash", standInReader(dir, "crash.sh", "kill -SEGV $$"), small, cells, QStringLiteral("异常终止")},
        {"failure status", standInReader(dir, "fail.sh", "exit 1"), small, cells, QStringLiteral("异常终止")},
        {"no program", dir.filePath("missing-reader"), small, cells, QStringLiteral("无法启动")},
    };
    for (const Case& c : cases) {
        QString error;
        QElapsedTimer clock;
        clock.start();
        const std::optional<Sheet> sheet = workbook::readSheetWith(c.program, c.limits, c.path, {}, &error);
        SCOPED_TRACE(c.what);
        expectUnreadable(sheet, error, c.path, c.detail);
    }
    // The same workbook reads under the ordinary limits.
    EXPECT_TRUE(workbook::readSheetWith(workbook::readerProgram(), {}, cells));
}

// A reading begun ahead of its use gives what a reading at once gives, the sheet or the same message; a reading of
// a file nobody began reads at once. One never taken has its reader, still running, killed and waited for when the
// set goes: no process is left, not even one ended and unreaped.
TEST(Workbook, AReadingBegunAheadGivesWhatAReadingAtOnceGivesAndLeavesNoReaderBehind)
{
    QTemporaryDir dir;
    const QString cells = MIRT_FIXTURE("cells.xls");
    const QString garbage = writeFile(dir, QStringLiteral("garbage.xls"), QByteArray(4096, 'x'));
    workbook::ReaderLimits small;
    small.wallMilliseconds = 1500;
    small.cpuSeconds = 1;
    const struct Case {
        const char* what;
        QString program;
        QString path;
        QString sheet;
    } cases[] = {
        {"a workbook", workbook::readerProgram(), cells, {}},
        {"no such worksheet", workbook::readerProgram(), cells, QStringLiteral("没有这张表")},
        {"no workbook", workbook::readerProgram(), garbage, {}},
        {"no file: nothing begun", workbook::readerProgram(), dir.filePath(QStringLiteral("missing.xls")), {}},
        {"a crash", standInReader(dir, "crash.sh", "kill -SEGV $$"), cells, {}},
        {"a silent reader", standInReader(dir, "sleep.sh", "exec sleep 30"), cells, {}},
        {"no program", dir.filePath(QStringLiteral("missing-reader")), cells, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString atOnceError;
        // The at-once read, with the same program and limits, gives the sheet and message that the
        // reading begun ahead must match.
        const std::optional<Sheet> atOnce = workbook::readSheetWith(c.program, small, c.path, c.sheet, &atOnceError);
        workbook::ReadAhead ahead(c.program, small);
        // begin starts a reader for the path and sheet; for a file that does not exist it starts
        // nothing, and read then reads at once.
        ahead.begin(c.path, c.sheet);
        QString aheadError;
        const std::optional<Sheet> read = ahead.read(c.path, c.sheet, &aheadError);
        ASSERT_EQ(read.has_value(), atOnce.has_value()) << aheadError.toStdString();
        // The messages must match word for word, including those for crashes, timeouts and a
        // program that cannot start.
        EXPECT_EQ(aheadError, atOnceError);
        if (atOnce) {
            // answerFor serialises a sheet, so equal answers mean the same name, size and cells.
            EXPECT_EQ(workbook::answerFor(*read), workbook::answerFor(*atOnce));
        }
        // read removes the reading it took, so nothing stays pending after each case.
        EXPECT_TRUE(ahead.pending().empty());
    }

    const QString sleeper = standInReader(dir, "sleeper.sh", "exec sleep 30");
    QList<qint64> readers;
    {
        // The sleeper never answers. Two begins for the same file with different sheets make two
        // pending readings; the missing file adds none, hence a size of 2.
        workbook::ReadAhead ahead(sleeper, small);
        ahead.begin(cells);
        ahead.begin(cells, QStringLiteral("另一张"));
        ahead.begin(dir.filePath(QStringLiteral("missing.xls")));
        ASSERT_EQ(ahead.pending().size(), 2u);
        // The process ids are collected while the readers still run, to check after ahead is
        // destroyed.
        for (const auto& reading : ahead.pending())
            readers << reading->processId();
        // A sheet nobody began is read at once, beside the readings begun.
        QString error;
        // No reading was begun for this sheet, so read runs the sleeper at once, and it fails on
        // the 1.5-second wall limit.
        EXPECT_FALSE(ahead.read(cells, QStringLiteral("又一张"), &error).has_value());
        EXPECT_TRUE(error.contains(QStringLiteral("时间限制"))) << error.toStdString();
        // The at-once read neither takes nor adds to the readings begun.
        EXPECT_EQ(ahead.pending().size(), 2u);
    }
    for (const qint64 pid : readers) {
        ASSERT_GT(pid, 0);
        // On Linux /proc keeps an entry for a zombie until its parent reaps it, so a missing entry
        // shows that the reader was both ended and waited for.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << pid;
    }
}

namespace {

// The parts of a reader's answer (apps/xlsreader/main.cpp): 16-byte cell records and the frame around them.
QByteArray cellRecord(quint32 row, quint16 column, quint16 kind, const void* payload)
{
    // A record is 16 bytes: row (4 bytes) at 0, column (2) at 4, kind (2) at 6 and an 8-byte
    // payload at 8, all copied in host byte order.
    QByteArray r(16, '\0');
    std::memcpy(r.data(), &row, 4);
    std::memcpy(r.data() + 4, &column, 2);
    std::memcpy(r.data() + 6, &kind, 2);
    std::memcpy(r.data() + 8, payload, 8);
    return r;
}
QByteArray numberCell(quint32 row, quint16 column, double value)
{
    // Kind 0 carries the double itself as its payload.
    return cellRecord(row, column, 0, &value);
}
QByteArray textCell(quint32 row, quint16 column, quint32 offset, quint32 length, quint16 kind = 1)
{
    // Kind 1 points into the text block after the records by offset and length; any other kind
    // passed here, such as 2, makes an unknown cell.
    const quint32 payload[2] = {offset, length};
    return cellRecord(row, column, kind, payload);
}
QByteArray sheetAnswer(const QList<QByteArray>& cells, const QByteArray& texts, qsizetype count = -1)
{
    // The frame is a version line, a SHEET line with the name's byte count followed by the name,
    // SIZE rows and columns, and CELLS with the record count and the text bytes. Then come the
    // records, the texts and END. A count of zero or more overrides the record count to make a
    // mismatched frame.
    return "MIRT-WORKBOOK 2\nSHEET 1\nS\nSIZE 3 3\nCELLS " + QByteArray::number(count < 0 ? cells.size() : count) + ' '
           + QByteArray::number(texts.size()) + '\n' + cells.join() + texts + "END\n";
}

} // namespace

TEST(Workbook, AnAnswerThatIsNotWellFramedGivesNoSheet)
{
    QTemporaryDir dir;
    const QString cells = MIRT_FIXTURE("cells.xls");
    const QByteArray half = numberCell(3, 3, 0.5);
    struct Case {
        const char* what;
        QByteArray answer;
        bool readable;
    };
    // Only the framed counts decide where records and texts end. A text of 8 bytes holding "END\n"
    // is just text, and a later record at the same position replaces the earlier one.
    const std::vector<Case> cases = {
        {"well framed", sheetAnswer({textCell(1, 1, 0, 3), half}, "abc"), true},
        // A text holding the frame's own words is only text.
        {"framing inside a text", sheetAnswer({textCell(2, 2, 0, 8), half}, "END\nT 1 "), true},
        // The formula results follow the constant cells; the later cell at a position holds.
        {"a later cell at the same position", sheetAnswer({half, numberCell(1, 1, 2), textCell(3, 3, 0, 1)}, "x"), true},
        {"empty", "", false},
        {"other program", "hello\n", false},
        {"the former text answer", "MIRT-WORKBOOK 1\nSHEET 1\nS\nSIZE 3 3\nT 1 1 3\nabc\nEND\n", false},
        {"no end", sheetAnswer({half}, "").chopped(4), false},
        {"bytes after the end", sheetAnswer({half}, "") + "x", false},
        {"more cells than sent", sheetAnswer({half}, "", 2), false},
        {"fewer cells than sent", sheetAnswer({half, half}, "", 1), false},
        {"cell outside the size", sheetAnswer({numberCell(4, 1, 1)}, ""), false},
        {"row 0", sheetAnswer({numberCell(0, 1, 1)}, ""), false},
        {"column 0", sheetAnswer({numberCell(1, 0, 1)}, ""), false},
        {"text past the texts", sheetAnswer({textCell(1, 1, 2, 2)}, "abc"), false},
        {"text offset past the texts", sheetAnswer({textCell(1, 1, 0xFFFFFFFF, 2)}, "abc"), false},
        {"empty text", sheetAnswer({textCell(1, 1, 0, 0)}, "abc"), false},
        {"infinite number", sheetAnswer({numberCell(1, 1, std::numeric_limits<double>::infinity())}, ""), false},
        {"not a number", sheetAnswer({numberCell(1, 1, std::numeric_limits<double>::quiet_NaN())}, ""), false},
        {"unknown cell kind", sheetAnswer({textCell(1, 1, 0, 1, 2)}, "x"), false},
        {"size beyond any sheet", "MIRT-WORKBOOK 2\nSHEET 0\n\nSIZE 99999999 3\nCELLS 0 0\nEND\n", false},
        {"error without reason", "MIRT-WORKBOOK 2\nERROR \n", false},
        {"error", "MIRT-WORKBOOK 2\nERROR password\n", false},
    };
    // n gives each answer file and script its own name, so no case reuses another's files.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString answer = writeFile(dir, QStringLiteral("answer%1").arg(++n), c.answer);
        const QString program = standInReader(dir, QStringLiteral("reader%1.sh").arg(n),
                                              "exec cat '" + QFile::encodeName(answer) + "'");
        QString error;
        // The script ignores the path it is given, but every error must still name the workbook
        // that was asked for.
        const std::optional<Sheet> sheet = workbook::readSheetWith(program, {}, cells, {}, &error);
        EXPECT_EQ(sheet.has_value(), c.readable) << error.toStdString();
        if (!c.readable)
            expectUnreadable(sheet, error, cells);
    }
    // Reads a case again through the same script-and-file route, to check single cells of the
    // sheets that were accepted.
    const auto readAnswer = [&](const QByteArray& bytes) {
        const QString answer = writeFile(dir, QStringLiteral("answer%1").arg(++n), bytes);
        const QString program = standInReader(dir, QStringLiteral("reader%1.sh").arg(n),
                                              "exec cat '" + QFile::encodeName(answer) + "'");
        return workbook::readSheetWith(program, {}, cells);
    };
    const std::optional<Sheet> framed = readAnswer(cases[1].answer);
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->text(2, 2), QStringLiteral("END\nT 1 "));
    EXPECT_EQ(framed->text(3, 3), QStringLiteral("0.5"));
    // No record exists at (1, 1) in this answer, so it reads empty even though the SIZE covers it.
    EXPECT_EQ(framed->text(1, 1), QString());
    const std::optional<Sheet> later = readAnswer(cases[2].answer);
    ASSERT_TRUE(later);
    // (1, 1) holds the later number 2, shown without a decimal point, and at (3, 3) the text "x"
    // replaces the earlier 0.5.
    EXPECT_EQ(later->text(1, 1), QStringLiteral("2"));
    EXPECT_EQ(later->text(3, 3), QStringLiteral("x"));
    EXPECT_EQ(later->text(2, 2), QString());
}

// ---- cell texts --------------------------------------------------------------------------------------------------

TEST(Workbook, AWorkbookSavedByLibreOfficeAndOneWrittenByXlwtGiveTheSameTexts)
{
    // kinds-libreoffice.xls was saved by LibreOffice Calc from formulas where kinds-xlwt.xls holds their values
    // (tools/make_workbooks.py): a formula cell reads as the result the workbook stored.
    const std::vector<CellCase> cases = {
        {1, 1, "3"},
        {1, 2, "1"}, // the number 1.0
        {1, 3, "0.92"},
        {1, 4, "-12.5"},
        {1, 5, "1E+20"},
        {2, 1, "0.3"}, // 0.1 + 0.2, a formula in the LibreOffice workbook
        {2, 2, "0.333333333333333"}, // =1/3
        {2, 3, "6"},                 // =A1*2
        {2, 4, "123456789.123457"},
        {2, 5, "1E-07"},
        {3, 1, "1.0"}, // a text stays as typed
        {3, 2, "粉质黏土"},
        {3, 3, "  空格  "},
        {3, 4, ""},
        {3, 5, "粉质黏土"},
        {4, 2, "1234567890123"},
        {4, 4, "-7.58"}, // =SUM(A1:D1)
        {5, 5, "最后"},
        {5, 1, ""},
    };
    // Both files must give identical texts: a formula cell gives its stored result in the same
    // form as a stored value.
    for (const char* file : {"kinds-xlwt.xls", "kinds-libreoffice.xls"}) {
        SCOPED_TRACE(file);
        QString error;
        const std::optional<Sheet> sheet = readSheet(fixturePath(QString::fromUtf8(file), MIRT_FIXTURES_DIR), {}, &error);
        ASSERT_TRUE(sheet) << error.toStdString();
        // The first worksheet is read, and its name comes back exactly as stored.
        EXPECT_EQ(sheet->name(), QStringLiteral("数据"));
        for (const CellCase& c : cases)
            EXPECT_EQ(sheet->text(c.row, c.column), c.expected) << "cell (" << c.row << ", " << c.column << ")";
    }
}

TEST(Workbook, AWorksheetIsFoundByItsExactName)
{
    QString error;
    // Choosing a sheet by name reads that sheet, not the first one.
    const std::optional<Sheet> named = readSheet(MIRT_FIXTURE("named-sheet.xls"), QStringLiteral("水质分析成果"), &error);
    ASSERT_TRUE(named) << error.toStdString();
    EXPECT_EQ(named->name(), QStringLiteral("水质分析成果"));
    EXPECT_EQ(named->text(2, 2), QStringLiteral("7.2"));
    EXPECT_EQ(named->text(2, 3), QStringLiteral("5"));
    EXPECT_EQ(named->text(13, 2), QStringLiteral("150.5"));

    const std::optional<Sheet> first = readSheet(MIRT_FIXTURE("named-sheet.xls"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), QStringLiteral("封面"));
    EXPECT_EQ(first->text(1, 1), QStringLiteral("第一张工作表"));

    // A prefix of the name, the name with trailing spaces, and a common default sheet name all
    // fail, because the name must match exactly; each error quotes the name that was asked for.
    for (const QString& name : {QStringLiteral("水质分析"), QStringLiteral("水质分析成果  "), QStringLiteral("Sheet1")}) {
        const std::optional<Sheet> none = readSheet(MIRT_FIXTURE("named-sheet.xls"), name, &error);
        expectUnreadable(none, error, MIRT_FIXTURE("named-sheet.xls"), QStringLiteral("没有名为“%1”的工作表").arg(name));
    }
}

TEST(Workbook, FormulaCellsGiveTheResultTheWorkbookStored)
{
    QString error;
    // Formula results cover a number, a text, an empty result, a boolean as "TRUE", error values
    // as their display text, and a 300-character text stored across several records.
    const std::optional<Sheet> sheet = readSheet(MIRT_FIXTURE("formula-results.xls"), {}, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    const std::vector<CellCase> cases = {
        {1, 1, "0.3"},
        {1, 2, "0.333333333333333"},
        {1, 3, "粉质黏土"},
        {1, 4, ""},
        {2, 1, "TRUE"},
        {2, 2, "#DIV/0!"},
        {2, 3, "#N/A"},
        {2, 4, QString(300, QChar(0x957F))}, // a text result continued over several records
    };
    for (const CellCase& c : cases)
        EXPECT_EQ(sheet->text(c.row, c.column), c.expected) << "cell (" << c.row << ", " << c.column << ")";
}

// ---- shipped templates and companion copies -----------------------------------------------------------------------

namespace {

QString templatePath(const QString& name)
{
    // The shipped templates are read from the source tree, not from a build copy.
    return QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/exceltemplate/") + name;
}

const QString kLabTemplate = QStringLiteral("EXCEL土工试验成果总表.xls");
const QString kWaterTemplate = QStringLiteral("EXCEL水质分析成果.xls");

QString python()
{
    // The system interpreter, which has python3-xlwt; a user's own interpreter may not.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

// Runs a program with stdout and stderr merged and waits up to 300000 ms, that is five minutes. A
// timeout, a crash or a nonzero exit records a failure with the output and returns false; the
// output is passed back even then.
bool run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    const bool finished = p.waitForFinished(300000);
    const QString text = QString::fromUtf8(p.readAll());
    if (output)
        *output = text;
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << text.toStdString();
        return false;
    }
    return true;
}

} // namespace

TEST(WorkbookTemplates, TheCommittedTemplatesAreWhatTheGeneratorMakes)
{
    QTemporaryDir out;
    // The generator writes fresh templates into a temporary folder, so the shipped files are never
    // touched.
    ASSERT_TRUE(run(python(), {QStringLiteral(MIRT_DATA_SOURCE_DIR "/../tools/make_workbooks.py"),
                               QStringLiteral("--out"), out.path()}));
    for (const QString& name : {kLabTemplate, kWaterTemplate}) {
        const QByteArray made = fileBytes(out.filePath(name));
        ASSERT_FALSE(made.isEmpty()) << name.toStdString();
        // Byte equality: any change to the generator without regenerating the shipped files fails
        // here.
        EXPECT_TRUE(made == fileBytes(templatePath(name)))
            << name.toStdString() << " differs from what tools/make_workbooks.py makes; run it and commit the result";
    }
}

TEST(WorkbookTemplates, HoldTheCellsTheProgramReads)
{
    QString error;
    const std::optional<Sheet> lab = readSheet(templatePath(kLabTemplate), {}, &error);
    ASSERT_TRUE(lab) << error.toStdString();
    EXPECT_EQ(lab->text(1, 1), QStringLiteral("土工试验成果总表"));
    // A label in a merged area stands only in the merge's first row; the other rows of the merge
    // read as empty.
    EXPECT_EQ(lab->text(4, 2), QString()); // merged: the label stands in the first row of the merge
    EXPECT_EQ(lab->text(3, 2), QStringLiteral("土样编号"));
    // The fifteen index columns in index order: item (row 4), symbol (row 5), unit (row 6).
    struct Index {
        int column;
        const char* item;
        const char* symbol;
        const char* unit;
    };
    // The list is in index order, not column order: dry density is at column 11, before the void
    // ratio at 8. Columns 12, 17 and 20 hold none of these indices.
    const std::vector<Index> indices = {
        {5, "含水量", "w", "%"},          {6, "天然密度", "ρ", "g/cm³"},    {7, "土粒比重", "Gs", ""},
        {11, "干密度", "ρd", "g/cm³"},    {8, "孔隙比", "e", ""},           {9, "饱和度", "Sr", "%"},
        {10, "液限", "wL", "%"},          {13, "塑限", "wP", "%"},          {14, "塑性指数", "IP", ""},
        {16, "液性指数", "IL", ""},       {15, "含水比", "αw", ""},         {21, "压缩系数", "a1-2", "MPa⁻¹"},
        {22, "压缩模量", "Es1-2", "MPa"}, {18, "黏聚力", "c", "kPa"},       {19, "内摩擦角", "φ", "°"},
    };
    for (const Index& i : indices) {
        EXPECT_EQ(lab->text(4, i.column), QString::fromUtf8(i.item)) << i.column;
        EXPECT_EQ(lab->text(5, i.column), QString::fromUtf8(i.symbol)) << i.column;
        EXPECT_EQ(lab->text(6, i.column), QString::fromUtf8(i.unit)) << i.column;
    }
    // No sample rows: the data area starts empty.
    for (int row = 7; row <= 20; ++row)
        for (int column = 1; column <= 23; ++column)
            EXPECT_EQ(lab->text(row, column), QString()) << row << "," << column;

    // The water template is read by sheet name, not as its first sheet.
    const std::optional<Sheet> water = readSheet(templatePath(kWaterTemplate), QStringLiteral("水质分析成果"), &error);
    ASSERT_TRUE(water) << error.toStdString();
    const std::vector<std::pair<int, const char*>> items = {
        {2, "pH值"}, {4, "侵蚀性CO₂"}, {5, "HCO₃⁻"}, {7, "Mg²⁺"}, {8, "SO₄²⁻"},
        {9, "总矿化度"}, {11, "OH⁻"}, {12, "NH₄⁺"}, {13, "Cl⁻"},
    };
    for (const auto& [row, item] : items)
        EXPECT_EQ(water->text(row, 1), QString::fromUtf8(item)) << row;
    // Every item row from 2 to 16 has a label in column 1 and leaves columns 2 and 3 empty for the
    // user.
    for (int row = 2; row <= 16; ++row) {
        EXPECT_FALSE(water->text(row, 1).isEmpty()) << row;
        EXPECT_EQ(water->text(row, 2), QString()) << row; // values and class codes are the user's
        EXPECT_EQ(water->text(row, 3), QString()) << row;
    }
    EXPECT_EQ(water->text(5, 4), QStringLiteral("mmol/L"));
    EXPECT_EQ(water->text(8, 4), QStringLiteral("mg/L"));
}

TEST(WorkbookTemplates, LibreOfficeOpensThem)
{
    // officeTexts gives one text per file, in the order given; the checks treat it as
    // comma-separated rows.
    const QStringList texts = officeTexts({templatePath(kLabTemplate), templatePath(kWaterTemplate)});
    ASSERT_EQ(texts.size(), 2);
    const QString& lab = texts[0];
    const QString& water = texts[1];
    EXPECT_TRUE(lab.startsWith(QStringLiteral("土工试验成果总表,"))) << lab.left(200).toStdString();
    for (const char* text : {"土样编号", "含水量", "孔隙比", "液性指数", "压缩模量", "内摩擦角", "kPa"})
        EXPECT_TRUE(lab.contains(QString::fromUtf8(text))) << text;
    for (const char* text : {"分析项目,测定值,类别代号,单位", "pH值", "SO₄²⁻,,,mg/L", "Cl⁻"})
        EXPECT_TRUE(water.contains(QString::fromUtf8(text))) << text;
}

TEST(CompanionWorkbook, IsAByteCopyOfItsTemplateAndReplacesAFileOnlyWhenTheUserSaidYes)
{
    QTemporaryDir dir;
    const QString templ = templatePath(kWaterTemplate);
    const QByteArray templateBytes = fileBytes(templ);
    ASSERT_FALSE(templateBytes.isEmpty());
    const QByteArray userBytes = "the user's own workbook";

    // When fullDisk is set, a FullDisk lives only while copyTemplate runs.
    struct Case {
        const char* what;
        bool targetExists;
        workbook::Replace replace;
        QString source;
        bool succeeds;
        QString errorPart;
        bool fullDisk = false;
    };
    // An existing target is replaced only with Replace::Yes. A missing template fails before the
    // target is touched, even with Yes, and a full disk must leave an existing target as it was.
    const std::vector<Case> cases = {
        {"new", false, workbook::Replace::Never, templ, true, {}},
        {"existing, no answer", true, workbook::Replace::Never, templ, false, QStringLiteral("已存在")},
        {"existing, Yes", true, workbook::Replace::Yes, templ, true, {}},
        {"missing template", false, workbook::Replace::Never, dir.filePath("none.xls"), false,
         QStringLiteral("找不到工作簿模板")},
        {"missing template, existing", true, workbook::Replace::Yes, dir.filePath("none.xls"), false,
         QStringLiteral("找不到工作簿模板")},
        {"existing, Yes, full disk", true, workbook::Replace::Yes, templ, false, QStringLiteral("无法写入工作簿"), true},
        {"new, full disk", false, workbook::Replace::Never, templ, false, QStringLiteral("无法写入工作簿"), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, so its leftovers cannot mix with another's.
        const QString folder = dir.filePath(QStringLiteral("p%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = QDir(folder).filePath(QStringLiteral("p1—水质分析成果.xls"));
        if (c.targetExists) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(userBytes);
        }
        QString error;
        std::optional<FullDisk> full;
        if (c.fullDisk)
            full.emplace();
        EXPECT_EQ(workbook::copyTemplate(c.source, target, c.replace, &error), c.succeeds) << error.toStdString();
        // The disk is freed before the results are checked, so reading the target is not affected.
        full.reset();
        if (c.succeeds) {
            EXPECT_TRUE(fileBytes(target) == templateBytes);
        } else {
            EXPECT_TRUE(error.contains(c.errorPart)) << error.toStdString();
            // A failure leaves an existing user file byte for byte, and does not create a target
            // that was not there.
            EXPECT_EQ(fileBytes(target), c.targetExists ? userBytes : QByteArray());
            EXPECT_EQ(QFileInfo::exists(target), c.targetExists);
        }
        // Nothing else is left in the folder: no temporary copy.
        const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left, c.targetExists || c.succeeds ? QStringList{QFileInfo(target).fileName()} : QStringList());
    }
    // A folder that does not exist.
    QString error;
    // Without the parent folder the copy fails, and some message must be given.
    EXPECT_FALSE(workbook::copyTemplate(templ, dir.filePath(QStringLiteral("none/p1—水质分析成果.xls")),
                                        workbook::Replace::Never, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Workbook, AnAnswerWrittenFromASheetGivesTheSameSheet)
{
    // The name "S\xFF" is 2 bytes and not valid UTF-8, and CELLS 3 4 declares three records and
    // the 4-byte text block "abcd". The text cell takes only "abc" from it, and the records are
    // not in position order.
    const QByteArray answer = "MIRT-WORKBOOK 2\nSHEET 2\nS\xFF\nSIZE 3 3\nCELLS 3 4\n" + numberCell(3, 3, 0.5)
                              + textCell(1, 1, 0, 3) + numberCell(2, 1, -12.5) + "abcdEND\n";
    QString error;
    const std::optional<Sheet> sheet = workbook::sheetFromAnswer(answer, "a.xls", {}, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    // Writing the sheet back and reading it again must be stable: the second answer equals the
    // first, so answerFor keeps everything that sheetFromAnswer gives.
    const std::optional<Sheet> again = workbook::sheetFromAnswer(workbook::answerFor(*sheet), "a.xls");
    ASSERT_TRUE(again);
    EXPECT_EQ(workbook::answerFor(*again), workbook::answerFor(*sheet));
    EXPECT_EQ(again->name(), sheet->name());
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 3; ++column)
            EXPECT_EQ(again->text(row, column), sheet->text(row, column)) << row << "," << column;
    EXPECT_EQ(again->text(2, 1), QStringLiteral("-12.5"));

    const struct {
        QByteArray answer;
        QString detail;
    } placed[] = {
        {"MIRT-WORKBOOK 2\nERROR number 3 2\n", QStringLiteral("单元格B3（第3行第2列）")},
        {"MIRT-WORKBOOK 2\nERROR number 1 28\n", QStringLiteral("单元格AB1")},
        {"MIRT-WORKBOOK 2\nERROR size 70000 40000\n", QStringLiteral("70000行×40000列")},
        {"MIRT-WORKBOOK 2\nERROR number 0 2\n", QStringLiteral("文件不是可读取的Excel")},
        {"MIRT-WORKBOOK 2\nERROR number x 2\n", QStringLiteral("文件不是可读取的Excel")},
    };
    for (const auto& c : placed) {
        SCOPED_TRACE(c.answer.constData());
        EXPECT_FALSE(workbook::sheetFromAnswer(c.answer, "a.xls", {}, &error).has_value());
        EXPECT_TRUE(error.contains(c.detail)) << error.toStdString();
    }
}

namespace {

// Whether process `pid` has ended: gone, or a zombie waiting for its parent to reap it.
bool processEnded(qint64 pid)
{
    // With no stat file the process is gone, and that counts as ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The line reads "pid (name) state ...". The state is the character two places after the last
    // ')', which is the one right after the space that follows it. A missing ')' gives false.
    const qsizetype close = line.lastIndexOf(')'); // the command's name may hold spaces
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}

} // namespace

// A report begins its readers long before it takes their answers; a lab results workbook of a large site answers
// some hundred kilobytes, more than a pipe holds by default. The reader writes such an answer whole and ends
// meanwhile, so that taking it later does not wait for the reader to be let go on, a pipe's fill at a time.
TEST(Workbook, AReaderBegunAheadEndsBeforeItsAnswerOfSomeHundredKilobytesIsTaken)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.xls"));
    // The script writes 2000 rows of 12 columns: a text "ZK<r>" in the first column and r + c/8 in
    // the others.
    const QString script = QStringLiteral(
        "import sys, xlwt\n"
        "book = xlwt.Workbook(encoding='utf-8')\n"
        "sheet = book.add_sheet('lab')\n"
        "for r in range(2000):\n"
        "    sheet.write(r, 0, 'ZK%d' % r)\n"
        "    for c in range(1, 12):\n"
        "        sheet.write(r, c, r + c / 8.0)\n"
        "book.save(sys.argv[1])\n");
    ASSERT_TRUE(run(python(), {QStringLiteral("-c"), script, path}));

    workbook::ReadAhead ahead;
    ahead.begin(path);
    ASSERT_EQ(ahead.pending().size(), 1u);
    const qint64 pid = ahead.pending().front()->processId();
    ASSERT_GT(pid, 0);
    QElapsedTimer clock;
    clock.start();
    // Nothing is taken from ahead during this wait, so the reader can only end if its whole answer
    // was taken in without a call to read. The test polls every 20 ms for up to 10 seconds.
    while (!processEnded(pid) && clock.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(processEnded(pid)) << "the reader still waits to write its answer";

    QString error;
    const std::optional<Sheet> sheet = ahead.read(path, {}, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    // About 22,000 cells: 16 bytes each in the answer, beside their texts.
    EXPECT_GT(workbook::answerFor(*sheet).size(), 300 * 1024);
    EXPECT_EQ(sheet->text(2000, 1), QStringLiteral("ZK1999"));
    // Sheet row 2000 is r = 1999 and column 12 is c = 11, so the value is 1999 + 11/8 = 2000.375.
    EXPECT_EQ(sheet->text(2000, 12), QStringLiteral("2000.375"));
}

} // namespace workbooktest
