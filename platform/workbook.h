#pragma once
// Workbooks (.xls) as the program reads them: the cells of one worksheet as text, the way a spreadsheet program
// hands `Cells(row, column)` as text to a program reading it. A workbook is never parsed inside the program: each
// read starts the reader process mirt-xlsreader (installed beside mirt) under limits on memory, CPU time, wall
// time and output, and checks its answer; a crash, a limit reached or a malformed answer is an error naming the
// file ("无法读取工作簿：…"), never an empty sheet. Nothing in a workbook is executed — no macro, no link, no
// external data; formula cells give the result the workbook stored.
//
// Companion workbooks a user fills in a spreadsheet program are made as byte copies of a shipped template.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace workbook {

// One worksheet as read.
class Sheet {
public:
    QString name() const { return QString::fromUtf8(m_name); }
    // The used area: the last row and the last column that may hold a value (0 for an empty sheet).
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    // Cell (row, column), both from 1 (A1 is (1, 1)): a number in its general form (up to 15 significant digits,
    // no trailing zeros, "." as the decimal point: 1, 0.3, -12.5, 1E+20), a text as stored, a date as yyyy-mm-dd
    // (a time as hh:mm:ss), a formula its stored result, and "" for an empty cell or a position outside the sheet.
    QString text(int row, int column) const;
    // The number a number cell holds, before text() writes it; nothing for any other cell.
    std::optional<double> number(int row, int column) const;

private:
    friend class SheetBuilder;
    // A cell as the reader sent it: a number stays a double until its text is asked for; a text points into
    // `m_texts`. The cells are sorted by position, one per position.
    struct Cell {
        quint64 key;
        double number;
        quint32 textOffset;
        quint32 textLength; // 0 for a number
    };
    QByteArray m_name; // UTF-8, as the reader sent it
    int m_rows = 0;
    int m_columns = 0;
    std::vector<Cell> m_cells;
    QByteArray m_texts;
};

// What a reader process may use before it is stopped. The defaults leave room for the largest sheet an .xls
// holds (65536 rows by 256 columns) and stop a reader gone wrong within half a minute.
struct ReaderLimits {
    qint64 memoryBytes = 512LL * 1024 * 1024; // address space
    int cpuSeconds = 20;
    int wallMilliseconds = 30000;
    qint64 outputBytes = 64LL * 1024 * 1024;
};

// Reads the first worksheet (the leftmost tab), or the worksheet named exactly `sheetName` when it is not empty.
// Nothing, with a Chinese `error` naming the file and the reason, when the file is missing, is no readable .xls
// workbook, is password-protected, has no such worksheet, or when the reader crashed, reached a limit or answered
// something malformed.
std::optional<Sheet> readSheet(const QString& path, const QString& sheetName = {}, QString* error = nullptr);

// The same with a given reader program and limits (tests use stand-in programs and small limits).
std::optional<Sheet> readSheetWith(const QString& readerProgram, const ReaderLimits& limits, const QString& path,
                                   const QString& sheetName = {}, QString* error = nullptr);

// A reading begun before its sheet is needed: the reader process is started, its answer collected and its end waited
// for by a thread of the reading's own, while the caller goes on without waiting even for the start; take() then
// waits for what the thread collected and checks it as readSheetWith does, with the same errors. The wall-time limit
// counts from take(), so time the caller spends elsewhere is never held against the reader; the CPU and memory
// limits hold from the start. A reading that goes without being taken stops its reader: killed, and waited for, so
// no process is left behind.
class SheetReading {
public:
    SheetReading(const QString& readerProgram, const ReaderLimits& limits, const QString& path,
                 const QString& sheetName = {});
    ~SheetReading();
    SheetReading(const SheetReading&) = delete;
    SheetReading& operator=(const SheetReading&) = delete;

    const QString& path() const;
    const QString& sheetName() const;
    // The reader's process id, once the reader was started (waits for the start); 0 when it could not start.
    qint64 processId() const;
    // The sheet, or nothing with `error`. Called once.
    std::optional<Sheet> take(QString* error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Readings begun ahead of their use, by file and sheet. read() takes the reading begun for the same file and sheet
// or, when none was begun, reads at once as readSheet does. Readings never taken are stopped when the set goes.
class ReadAhead {
public:
    ReadAhead();
    // With a given reader program and limits (tests use stand-in programs).
    ReadAhead(const QString& readerProgram, const ReaderLimits& limits);
    ~ReadAhead();
    ReadAhead(ReadAhead&&) noexcept;
    ReadAhead& operator=(ReadAhead&&) noexcept;

    // Begins reading `path` when it is a file; nothing otherwise.
    void begin(const QString& path, const QString& sheetName = {});
    std::optional<Sheet> read(const QString& path, const QString& sheetName = {}, QString* error = nullptr);
    // The readings begun and not yet taken.
    const std::vector<std::unique_ptr<SheetReading>>& pending() const { return m_begun; }

private:
    QString m_program;
    ReaderLimits m_limits;
    std::vector<std::unique_ptr<SheetReading>> m_begun;
};

// The sheet of a reader's answer (the framed form apps/xlsreader/main.cpp writes), checked as readSheet checks it;
// nothing, with `error` naming `path` and what the reader said or that the answer is malformed.
std::optional<Sheet> sheetFromAnswer(const QByteArray& answer, const QString& path, const QString& sheetName = {},
                                     QString* error = nullptr);

// An answer that gives `sheet` again: what a reader would have sent for it.
QByteArray answerFor(const Sheet& sheet);

// The reader program: mirt-xlsreader beside the running executable, else the one of the build tree.
QString readerProgram();

// Makes `target` a byte copy of the workbook template `templatePath`, atomically: the bytes go to a temporary file
// beside the target, which then takes the target's name, so the target is either absent or whole. An existing
// target is replaced only when `replaceExisting` (the user answered Yes); otherwise it is kept and the call fails.
enum class Replace { Never, Yes };
bool copyTemplate(const QString& templatePath, const QString& target, Replace replace, QString* error = nullptr);

} // namespace workbook
