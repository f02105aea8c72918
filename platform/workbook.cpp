/*
 * Reads one worksheet of an .xls workbook by running a separate reader program and checking the
 * framed answer it writes to standard output; it also copies workbook templates into place.
 * SheetReading starts the reader on a thread of its own as soon as it is constructed. That thread
 * runs the reader under rlimits on core, file size, address space and CPU, and collects its output
 * under wall-time and output-size limits. take() then turns what the thread found into a Sheet or
 * a message naming the file. SheetBuilder parses the answer, rejecting any length, position or
 * kind that does not fit, and leaves the cells sorted by a row-major key so Sheet lookups can
 * binary-search. ReadAhead holds readings begun early, matched by path and sheet name;
 * copyTemplate writes a temporary file beside the target and renames it into place.
 */
#include "platform/workbook.h"

#include "platform/runtimerules.h"
#include "platform/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>

namespace workbook {

namespace {

// The largest sheet any spreadsheet format holds; a larger size in an answer is malformed.
constexpr qint64 kMaxRows = 1048576;
// 16384 also fits the 16-bit column part of cellKey and of a cell record.
constexpr qint64 kMaxColumns = 16384;
// A cell record of the answer: row, column, kind, then a double or a text's offset and length.
constexpr qint64 kRecordBytes = 16;

// Row in the high bits, column in the low 16, so keys order cells row by row, then by column: row
// 3, column 2 gives 3 << 16 | 2 = 196610.
quint64 cellKey(qint64 row, qint64 column)
{
    return quint64(row) << 16 | quint64(column);
}

// Every failure message of this file is built here, so each one names the file with native
// separators before the reason.
QString failure(const QString& path, const QString& reason)
{
    return QStringLiteral("无法读取工作簿：%1\n%2").arg(QDir::toNativeSeparators(path), reason);
}

// A cell's name as a spreadsheet program shows it: column letters and row number (B3).
QString cellName(qint64 row, qint64 column)
{
    QString letters;
    // Bijective base 26, with no zero digit: column 28 gives (27 % 26) = 1 → 'B', then c = 27 / 26
    // = 1 gives 'A', so "AB"; column 26 gives 'Z' alone, because (25) / 26 is 0.
    for (qint64 c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + char16_t((c - 1) % 26)));
    return letters + QString::number(row);
}

// Declared ahead because placedReasonText uses it before its definition below.
std::optional<qint64> wholeNumber(const QByteArray& field, qint64 minimum, qint64 maximum);

// The reasons that name a place: "number <row> <column>" for a number cell that holds no number, "size <rows>
// <columns>" for a sheet larger than any spreadsheet's. Empty for any other word.
QString placedReasonText(const QByteArray& word, const QString& sheetName)
{
    const QList<QByteArray> f = word.split(' ');
    // Exactly a word and two numbers; "number 3" or "size 1 2 3" falls through to the plain
    // reasons.
    if (f.size() != 3)
        return {};
    // The bounds are those of the record fields (32-bit row, 16-bit column), not of a sheet, so a
    // "size" reason can report an oversized sheet as sent.
    const std::optional<qint64> a = wholeNumber(f[1], 0, 4294967295LL);
    const std::optional<qint64> b = wholeNumber(f[2], 0, 65535);
    if (!a || !b)
        return {};
    const QString sheet = sheetName.isEmpty() ? QStringLiteral("工作表") : QStringLiteral("工作表“%1”").arg(sheetName);
    // Only a position inside a sheet gets a cell name: "number 3 2" names B3, while "number 0 5"
    // returns empty and ends at the generic message.
    if (f[0] == "number" && *a >= 1 && *b >= 1 && *a <= kMaxRows && *b <= kMaxColumns)
        return QStringLiteral("%1的单元格%2（第%3行第%4列）中的数值无法识别，它不是一个有效的数字。"
                              "请在电子表格程序中重新输入该单元格并保存后再试。")
            .arg(sheet, cellName(*a, *b))
            .arg(*a)
            .arg(*b);
    if (f[0] == "size")
        return QStringLiteral("%1记录的大小为%2行×%3列，超过了工作表的上限（%4行×%5列），文件可能已损坏。"
                              "请在电子表格程序中打开该工作簿，另存为新的工作簿后再试。")
            .arg(sheet)
            .arg(*a)
            .arg(*b)
            .arg(kMaxRows)
            .arg(kMaxColumns);
    // Any other first word yields empty, and reasonText then matches the whole word.
    return {};
}

QString reasonText(const QByteArray& word, const QString& sheetName)
{
    if (const QString placed = placedReasonText(word, sheetName); !placed.isEmpty())
        return placed;
    if (word == "unreadable")
        return QStringLiteral("文件无法打开（可能被其他程序锁定，或没有读取权限）。");
    if (word == "memory")
        return QStringLiteral("读取时内存不足。");
    if (word == "charset")
        return QStringLiteral("工作簿的文字编码无法识别。");
    if (word == "password")
        return QStringLiteral("工作簿设有密码保护。");
    if (word == "nosheet")
        return QStringLiteral("工作簿中没有工作表。");
    if (word == "nosuchsheet")
        return QStringLiteral("工作簿中没有名为“%1”的工作表。").arg(sheetName);
    // Any unknown word, including a malformed placed reason, is reported as a file that is not a
    // readable .xls.
    return QStringLiteral("文件不是可读取的Excel 97-2003工作簿（.xls），或已损坏。");
}

// Reads the framed answer of the reader process (see apps/xlsreader/main.cpp). Every length and position is
// checked against what is left of the answer and against the sheet's size, so a reader that went wrong yields no
// sheet rather than a wrong one.
class AnswerParser {
public:
    explicit AnswerParser(const QByteArray& bytes) : m_bytes(bytes) {}

    // A line without its LF; nothing when no LF is left.
    std::optional<QByteArray> line()
    {
        const qsizetype end = m_bytes.indexOf('\n', m_at);
        if (end < 0)
            return std::nullopt;
        QByteArray l = m_bytes.mid(m_at, end - m_at);
        m_at = end + 1;
        return l;
    }

    // `length` bytes followed by a LF.
    std::optional<QByteArray> block(qint64 length)
    {
        // The check leaves room for the trailing LF before indexing it: with size 10, m_at 4 and
        // length 5, index 9 must hold the LF.
        if (length < 0 || length > m_bytes.size() - m_at - 1 || m_bytes.at(m_at + length) != '\n')
            return std::nullopt;
        QByteArray b = m_bytes.mid(m_at, length);
        m_at += length + 1;
        return b;
    }

    // The next `length` bytes, in place; nothing when fewer are left.
    const char* take(qint64 length)
    {
        // Unlike block(), no terminator is required; the caller reads the END line afterwards.
        if (length < 0 || length > m_bytes.size() - m_at)
            return nullptr;
        const char* at = m_bytes.constData() + m_at;
        m_at += length;
        return at;
    }

    // True only when every byte was consumed, so trailing garbage after a frame makes the answer
    // malformed.
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    // Held by reference: the parser must not outlive the bytes it reads, which parse() guarantees
    // by keeping it local.
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
};

std::optional<qint64> wholeNumber(const QByteArray& field, qint64 minimum, qint64 maximum)
{
    // At most 12 digits and digits only, so toLongLong can neither overflow nor see a sign;
    // leading zeros pass ("007" is 7).
    if (field.isEmpty() || field.size() > 12)
        return std::nullopt;
    for (char c : field)
        if (c < '0' || c > '9')
            return std::nullopt;
    const qint64 n = field.toLongLong();
    if (n < minimum || n > maximum)
        return std::nullopt;
    return n;
}

// Sheet means `sheet` was filled; Error means `errorWord` holds the reader's word; Malformed means
// neither may be used.
enum class Answer { Sheet, Error, Malformed };

} // namespace

// A friend of Sheet, so it can write and read the private cell storage that answer() and parse()
// convert in both directions.
class SheetBuilder {
public:
    static QByteArray answer(const Sheet& sheet)
    {
        const QByteArray& name = sheet.m_name;
        // The frame is a header line, a length-prefixed name, SIZE and CELLS lines, raw 16-byte
        // records, the text bytes, and END.
        QByteArray out = "MIRT-WORKBOOK 2\nSHEET " + QByteArray::number(name.size()) + '\n' + name + "\nSIZE "
                         + QByteArray::number(sheet.m_rows) + ' ' + QByteArray::number(sheet.m_columns) + "\nCELLS "
                         + QByteArray::number(qsizetype(sheet.m_cells.size())) + ' '
                         + QByteArray::number(sheet.m_texts.size()) + '\n';
        for (const Sheet::Cell& cell : sheet.m_cells) {
            const quint32 row = quint32(cell.key >> 16);
            const quint16 column = quint16(cell.key & 0xFFFF);
            // A cell counts as text exactly when its text length is nonzero, matching the rule
            // parse() enforces on kind 1.
            const quint16 kind = cell.textLength == 0 ? 0 : 1;
            char r[kRecordBytes];
            // Fields are copied in host byte order: row at 0, column at 4, kind at 6, then 8 bytes
            // of double or offset and length.
            std::memcpy(r, &row, 4);
            std::memcpy(r + 4, &column, 2);
            std::memcpy(r + 6, &kind, 2);
            if (kind == 0) {
                std::memcpy(r + 8, &cell.number, 8);
            } else {
                std::memcpy(r + 8, &cell.textOffset, 4);
                std::memcpy(r + 12, &cell.textLength, 4);
            }
            out.append(r, kRecordBytes);
        }
        return out + sheet.m_texts + "END\n";
    }

    static Answer parse(const QByteArray& bytes, Sheet& sheet, QByteArray& errorWord)
    {
        AnswerParser in(bytes);
        // A missing first line compares as an empty optional and fails, just as a wrong header
        // does.
        if (in.line() != QByteArray("MIRT-WORKBOOK 2"))
            return Answer::Malformed;
        std::optional<QByteArray> l = in.line();
        if (!l)
            return Answer::Malformed;
        if (l->startsWith("ERROR ")) {
            errorWord = l->mid(6);
            // An error answer is exactly two lines; anything after the word, or an empty word, is
            // malformed.
            return in.atEnd() && !errorWord.isEmpty() ? Answer::Error : Answer::Malformed;
        }
        QList<QByteArray> f = l->split(' ');
        std::optional<qint64> length;
        // The name is capped at 1024 bytes before block() reads it.
        if (f.size() != 2 || f[0] != "SHEET" || !(length = wholeNumber(f[1], 0, 1024)))
            return Answer::Malformed;
        const std::optional<QByteArray> name = in.block(*length);
        l = in.line();
        if (!name || !l)
            return Answer::Malformed;
        f = l->split(' ');
        std::optional<qint64> rows, columns;
        if (f.size() != 3 || f[0] != "SIZE" || !(rows = wholeNumber(f[1], 0, kMaxRows))
            || !(columns = wholeNumber(f[2], 0, kMaxColumns)))
            return Answer::Malformed;
        l = in.line();
        if (!l)
            return Answer::Malformed;
        f = l->split(' ');
        std::optional<qint64> count, textBytes;
        // The record count may not exceed the answer's size divided by the record size, so count *
        // 16 below cannot overflow and cannot ask for more bytes than exist.
        if (f.size() != 3 || f[0] != "CELLS" || !(count = wholeNumber(f[1], 0, bytes.size() / kRecordBytes))
            || !(textBytes = wholeNumber(f[2], 0, bytes.size())))
            return Answer::Malformed;
        const char* records = in.take(*count * kRecordBytes);
        // Texts are taken only after the records succeeded, so a short answer leaves `texts` null
        // instead of pointing past the records.
        const char* texts = records ? in.take(*textBytes) : nullptr;
        // The sheet is left untouched until the whole frame is known to be well formed.
        if (!texts || in.line() != QByteArray("END") || !in.atEnd())
            return Answer::Malformed;

        sheet.m_name = *name;
        sheet.m_rows = int(*rows);
        sheet.m_columns = int(*columns);
        sheet.m_texts = QByteArray(texts, *textBytes);
        std::vector<Sheet::Cell>& cells = sheet.m_cells;
        cells.reserve(std::size_t(*count));
        bool sorted = true;
        for (qint64 k = 0; k < *count; ++k) {
            const char* r = records + k * kRecordBytes;
            quint32 row;
            quint16 column, kind;
            std::memcpy(&row, r, 4);
            std::memcpy(&column, r + 4, 2);
            std::memcpy(&kind, r + 6, 2);
            // Rows and columns are checked against the SIZE just read, so every stored cell lies
            // inside rowCount() × columnCount().
            if (row < 1 || row > *rows || column < 1 || column > *columns || kind > 1)
                return Answer::Malformed;
            Sheet::Cell cell{cellKey(row, column), 0.0, 0, 0};
            if (kind == 0) {
                std::memcpy(&cell.number, r + 8, 8);
                if (!std::isfinite(cell.number))
                    return Answer::Malformed;
            } else {
                std::memcpy(&cell.textOffset, r + 8, 4);
                std::memcpy(&cell.textLength, r + 12, 4);
                // Written as length > textBytes - offset so the sum cannot overflow; an empty text
                // span is refused because length 0 means a number.
                if (cell.textLength == 0 || cell.textOffset > *textBytes
                    || cell.textLength > *textBytes - cell.textOffset)
                    return Answer::Malformed;
            }
            // Strictly increasing keys: a repeated position also clears `sorted`, which sends it
            // through the dedupe below.
            sorted = sorted && (cells.empty() || cells.back().key < cell.key);
            cells.push_back(cell);
        }
        if (!sorted) {
            // The formula results come after the constant cells; the later of two cells at one position holds.
            std::stable_sort(cells.begin(), cells.end(),
                             [](const Sheet::Cell& a, const Sheet::Cell& b) { return a.key < b.key; });
            // Of equal keys only the last is kept: after a stable sort [5a, 3, 5b] becomes [3, 5a,
            // 5b], and the loop keeps 3 and 5b.
            std::size_t kept = 0;
            for (std::size_t k = 0; k < cells.size(); ++k) {
                if (k + 1 < cells.size() && cells[k + 1].key == cells[k].key)
                    continue;
                cells[kept++] = cells[k];
            }
            cells.resize(kept);
        }
        return Answer::Sheet;
    }
};

QString Sheet::text(int row, int column) const
{
    // Positions outside the declared size are empty without a search, as are positions inside it
    // with no record.
    if (row < 1 || column < 1 || row > m_rows || column > m_columns)
        return QString();
    const quint64 key = cellKey(row, column);
    // A binary search, valid because parse() leaves m_cells sorted with one cell per key.
    const auto at = std::lower_bound(m_cells.begin(), m_cells.end(), key,
                                     [](const Cell& cell, quint64 k) { return cell.key < k; });
    if (at == m_cells.end() || at->key != key)
        return QString();
    // A zero text length marks a number, which is formatted only when asked for.
    if (at->textLength == 0)
        return runtime::generalText(at->number);
    // Offset and length were checked against m_texts when parsed.
    return QString::fromUtf8(m_texts.constData() + at->textOffset, at->textLength);
}

std::optional<double> Sheet::number(int row, int column) const
{
    if (row < 1 || column < 1 || row > m_rows || column > m_columns)
        return std::nullopt;
    const quint64 key = cellKey(row, column);
    const auto at = std::lower_bound(m_cells.begin(), m_cells.end(), key,
                                     [](const Cell& cell, quint64 k) { return cell.key < k; });
    // A text cell yields nothing even when its text looks like a number.
    if (at == m_cells.end() || at->key != key || at->textLength != 0)
        return std::nullopt;
    return at->number;
}

QString readerProgram()
{
    const QString name = QStringLiteral("mirt-xlsreader");
    // applicationDirPath needs an application object; without one only the built-in path is tried.
    if (QCoreApplication::instance()) {
        const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(name));
        if (beside.isFile() && beside.isExecutable())
            return beside.absoluteFilePath();
    }
    // The path fixed when the program was built, used when no runnable reader sits beside the
    // executable.
    return QStringLiteral(MIRT_XLSREADER_BUILD_PATH);
}

std::optional<Sheet> readSheet(const QString& path, const QString& sheetName, QString* error)
{
    return readSheetWith(readerProgram(), ReaderLimits{}, path, sheetName, error);
}

std::optional<Sheet> readSheetWith(const QString& program, const ReaderLimits& limits, const QString& path,
                                   const QString& sheetName, QString* error)
{
    // A reading taken at once: the wall-time limit starts almost together with the reader.
    return SheetReading(program, limits, path, sheetName).take(error);
}

struct SheetReading::Impl {
    QString program;
    ReaderLimits limits;
    QString path;
    QString sheetName;
    QString refusal; // why no reader was started: the file is missing or no file

    // The reader is started, drained and waited for by a thread of its own: starting a process holds up the thread
    // that starts it until the new program is loaded, and a caller busy elsewhere would leave the answer unread.
    // What the thread found is read by take() once the thread has ended.
    enum class Outcome { Answered, FailedToStart, TimedOut, TooLarge, Abnormal };
    // Stays Answered unless run() finds otherwise; take() reads it only after joining the thread.
    Outcome outcome = Outcome::Answered;
    // Filled only by the worker thread and moved out by take() after the join.
    QByteArray answer;
    // Null when the constructor refused the file, which the destructor, processId() and take() all
    // rely on.
    std::unique_ptr<QThread> worker;
    QElapsedTimer clock; // from the start; read by both threads

    std::mutex mutex;
    std::condition_variable started;
    bool startDecided = false; // guarded by `mutex`, as `pid`
    // 0 when the reader did not start.
    qint64 pid = 0;
    // Set by the destructor; the worker then kills the reader rather than finish collecting.
    std::atomic<bool> stop{false};
    // -1 until take() begins; the worker starts the wall-time count only once this is set.
    std::atomic<qint64> takenAt{-1}; // when take() began, on `clock`

    void run();
};

void SheetReading::Impl::run()
{
    QProcess reader;
    reader.setProgram(program);
    QStringList arguments{QFileInfo(path).absoluteFilePath()};
    if (!sheetName.isEmpty())
        arguments.append(sheetName);
    reader.setArguments(arguments);
    // No input and no error output, so the reader can neither block on stdin nor fill a stderr
    // pipe.
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.setStandardErrorFile(QProcess::nullDevice());
    // A fresh environment holds only LC_ALL=C; nothing else of the caller's environment reaches
    // the reader.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    reader.setProcessEnvironment(environment);
    const rlim_t memory = rlim_t(limits.memoryBytes);
    const rlim_t cpu = rlim_t(limits.cpuSeconds);
    // Runs in the child between fork and exec: only async-signal-safe calls.
    reader.setChildProcessModifier([memory, cpu] {
        const rlimit none{0, 0};
        const rlimit address{memory, memory};
        const rlimit time{cpu, cpu};
        // Core dumps and file writes are capped at zero bytes; the answer still passes through the
        // stdout pipe.
        setrlimit(RLIMIT_CORE, &none);
        setrlimit(RLIMIT_FSIZE, &none);
        setrlimit(RLIMIT_AS, &address);
        setrlimit(RLIMIT_CPU, &time);
    });
    reader.start(QIODevice::ReadOnly);
    // The start itself is bounded by the wall-time limit.
    const bool running = reader.waitForStarted(limits.wallMilliseconds);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        startDecided = true;
        pid = running ? reader.processId() : 0;
    }
    // Wakes processId(), which waits on startDecided; the flag is set under the mutex so no wakeup
    // is lost.
    started.notify_all();
    if (!running) {
        outcome = Outcome::FailedToStart;
        return;
    }

    // Kills and reaps the reader, waiting up to five seconds, so no process outlives the reading.
    const auto end = [&](Outcome why) {
        reader.kill();
        reader.waitForFinished(5000);
        outcome = why;
    };
    while (reader.state() != QProcess::NotRunning) {
        if (stop) {
            end(Outcome::Abnormal); // given up: nobody reads the outcome
            return;
        }
        // Until the answer is asked for, only often enough to notice a reading given up.
        int slice = 20;
        if (const qint64 taken = takenAt; taken >= 0) {
            // Time counts from take(), not from the start: with a 30000 ms limit and take() at
            // 1000 ms, the reader is stopped once the clock passes 31000.
            const qint64 left = limits.wallMilliseconds - (clock.elapsed() - taken);
            if (left <= 0) {
                end(Outcome::TimedOut);
                return;
            }
            // The last slice is cut to the time left, so the limit is overrun by at most one wait.
            slice = int(qMin<qint64>(left, 20));
        }
        // A reader that closed its output without ending is waited for, not polled.
        if (!reader.waitForReadyRead(slice) && reader.state() != QProcess::NotRunning)
            reader.waitForFinished(slice);
        answer += reader.readAllStandardOutput();
        // Checked after each read, so a runaway reader is stopped once its output grows past the
        // limit, not after it ends.
        if (answer.size() > limits.outputBytes) {
            end(Outcome::TooLarge);
            return;
        }
    }
    // Output that arrived between the last read and the exit.
    answer += reader.readAllStandardOutput();
    if (answer.size() > limits.outputBytes)
        outcome = Outcome::TooLarge;
    else if (reader.error() == QProcess::FailedToStart)
        outcome = Outcome::FailedToStart;
    else if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        outcome = Outcome::Abnormal;
}

SheetReading::SheetReading(const QString& program, const ReaderLimits& limits, const QString& path,
                           const QString& sheetName)
    : d(std::make_unique<Impl>())
{
    d->program = program;
    d->limits = limits;
    d->path = path;
    d->sheetName = sheetName;
    const QFileInfo info(path);
    // Missing files and non-files are refused here without a thread; take() reports the refusal.
    if (!info.exists()) {
        d->refusal = QStringLiteral("文件不存在。");
        return;
    }
    if (!info.isFile()) {
        d->refusal = QStringLiteral("不是工作簿文件。");
        return;
    }
    // The clock starts before the thread so both threads share one origin.
    d->clock.start();
    Impl* impl = d.get();
    // A raw pointer is enough: the destructor joins the thread before `d` is freed.
    d->worker.reset(QThread::create([impl] { impl->run(); }));
    d->worker->start();
}

SheetReading::~SheetReading()
{
    if (d->worker) {
        // If take() already joined the thread, stop has no effect and wait() returns at once.
        d->stop = true;
        d->worker->wait();
    }
}

const QString& SheetReading::path() const
{
    return d->path;
}

const QString& SheetReading::sheetName() const
{
    return d->sheetName;
}

qint64 SheetReading::processId() const
{
    // With no worker nothing was started, so there is nothing to wait for.
    if (!d->worker)
        return 0;
    std::unique_lock<std::mutex> lock(d->mutex);
    d->started.wait(lock, [this] { return d->startDecided; });
    return d->pid;
}

std::optional<Sheet> SheetReading::take(QString* error)
{
    const QString& path = d->path;
    const ReaderLimits& limits = d->limits;
    auto fail = [&](const QString& reason) -> std::optional<Sheet> {
        if (error)
            *error = failure(path, reason);
        return std::nullopt;
    };
    if (!d->refusal.isEmpty())
        return fail(d->refusal);

    // Stored before the join so the worker measures the wall limit from this moment.
    d->takenAt = d->clock.elapsed();
    d->worker->wait();
    switch (d->outcome) {
    case Impl::Outcome::Answered:
        break;
    case Impl::Outcome::FailedToStart:
        return fail(QStringLiteral("无法启动读取工作簿的程序：%1").arg(QDir::toNativeSeparators(d->program)));
    case Impl::Outcome::TimedOut:
        // The limit is shown in seconds: 30000 ms gives 30.
        return fail(QStringLiteral("读取超过了%1秒的时间限制。").arg(limits.wallMilliseconds / 1000.0));
    case Impl::Outcome::TooLarge:
        // The limit is shown in MB: 64 × 1048576 bytes gives 64.
        return fail(QStringLiteral("工作表的内容超过了读取的上限（%1 MB）。").arg(limits.outputBytes / 1048576.0));
    case Impl::Outcome::Abnormal:
        return fail(QStringLiteral("读取工作簿的程序异常终止（文件可能已损坏，或读取超出了内存、时间限制）。"));
    }
    // The answer is moved out, which is why take() is called only once.
    const QByteArray answer = std::exchange(d->answer, QByteArray());
    return sheetFromAnswer(answer, path, d->sheetName, error);
}

ReadAhead::ReadAhead() : ReadAhead(readerProgram(), ReaderLimits{}) {}

ReadAhead::ReadAhead(const QString& program, const ReaderLimits& limits) : m_program(program), m_limits(limits) {}

ReadAhead::~ReadAhead() = default;
ReadAhead::ReadAhead(ReadAhead&&) noexcept = default;
ReadAhead& ReadAhead::operator=(ReadAhead&&) noexcept = default;

void ReadAhead::begin(const QString& path, const QString& sheetName)
{
    // Non-files are not begun, so read() later reads them at once and gets the refusal message
    // from a fresh reading.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    m_begun.push_back(std::make_unique<SheetReading>(m_program, m_limits, path, sheetName));
}

std::optional<Sheet> ReadAhead::read(const QString& path, const QString& sheetName, QString* error)
{
    // Path and sheet name are compared as exact strings; when the same pair was begun twice, the
    // first is taken and the second stays pending.
    for (auto it = m_begun.begin(); it != m_begun.end(); ++it) {
        if ((*it)->path() != path || (*it)->sheetName() != sheetName)
            continue;
        // The reading is moved out before erase so it survives the erase; the loop ends right
        // after, so the stale iterator is never advanced.
        const std::unique_ptr<SheetReading> reading = std::move(*it);
        m_begun.erase(it);
        return reading->take(error);
    }
    // No matching reading: a plain read with the same program and limits.
    return readSheetWith(m_program, m_limits, path, sheetName, error);
}

std::optional<Sheet> sheetFromAnswer(const QByteArray& answer, const QString& path, const QString& sheetName,
                                     QString* error)
{
    auto fail = [&](const QString& reason) -> std::optional<Sheet> {
        if (error)
            *error = failure(path, reason);
        return std::nullopt;
    };
    Sheet sheet;
    QByteArray word;
    // `word` is filled only on Error, and `sheet` is returned only on Sheet.
    switch (SheetBuilder::parse(answer, sheet, word)) {
    case Answer::Sheet:
        return sheet;
    case Answer::Error:
        return fail(reasonText(word, sheetName));
    case Answer::Malformed:
        break;
    }
    return fail(QStringLiteral("读取工作簿的程序给出了无法识别的结果。"));
}

QByteArray answerFor(const Sheet& sheet)
{
    return SheetBuilder::answer(sheet);
}

bool copyTemplate(const QString& templatePath, const QString& target, Replace replace, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QString shownTarget = QDir::toNativeSeparators(target);
    // An early check for a clear message; the no-replace path below checks again when it takes the
    // name.
    if (replace == Replace::Never && QFileInfo::exists(target))
        return fail(QStringLiteral("工作簿已存在，未覆盖：%1").arg(shownTarget));
    QFile source(templatePath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("找不到工作簿模板：%1").arg(QDir::toNativeSeparators(templatePath)));

    const QFileInfo targetInfo(target);
    // The temporary sits in the target's folder so the final rename stays on one file system and
    // replaces the name in one step.
    QTemporaryFile temporary(targetInfo.dir().filePath(QStringLiteral(".%1.XXXXXX").arg(targetInfo.fileName())));
    if (!temporary.open())
        return fail(QStringLiteral("无法在文件夹中创建工作簿：%1").arg(shownTarget));
    while (!source.atEnd()) {
        // Copied in 64 KiB chunks; a read error or a short write fails the copy, and the temporary
        // file is removed when it goes out of scope.
        const QByteArray chunk = source.read(1 << 16);
        if (source.error() != QFileDevice::NoError || temporary.write(chunk) != chunk.size())
            return fail(QStringLiteral("无法写入工作簿：%1").arg(shownTarget));
    }
    // Data reaches the disk before the name changes, so the target never names a partly written
    // file.
    if (!temporary.flush() || ::fsync(temporary.handle()) != 0)
        return fail(QStringLiteral("无法写入工作簿：%1").arg(shownTarget));
    // A temporary file is private; the workbook gets the rights of any file the user makes.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(temporary.handle(), 0666 & ~mask);

    // Names in the file system's encoding for the POSIX calls below.
    const QByteArray from = QFile::encodeName(temporary.fileName());
    const QByteArray to = QFile::encodeName(targetInfo.absoluteFilePath());
    if (replace == Replace::Yes) {
        // rename replaces an existing target in one step.
        if (std::rename(from.constData(), to.constData()) != 0)
            return fail(QStringLiteral("无法写入工作簿：%1").arg(shownTarget));
    } else {
        // Takes the name only if nothing holds it, also against a file made since the check above.
        if (const int taken = textfile::takefreename(from, to); taken != 0)
            return fail(taken == EEXIST ? QStringLiteral("工作簿已存在，未覆盖：%1").arg(shownTarget)
                                        : QStringLiteral("无法写入工作簿：%1").arg(shownTarget));
    }
    return true;
}

} // namespace workbook
