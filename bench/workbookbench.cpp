// Reading a workbook through the reader process: the cost of one read of a small sheet (mostly starting the
// process) and of a lab-results sheet of a large project, beside its floor: FreeXL parsing the same sheet in this
// process plus starting a reader process that does nothing. FreeXL is the only reader of .xls installed, and the
// reader runs apart from the program, so the process start belongs to the least work of a read; the floor leaves
// out handing the cells back, which the multiple holds. BM_ReaderAgainstFloor measures the three in one loop
// and prints the reader's time, the floor and their ratio side by side.

#include "platform/workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <freexl.h>

namespace {

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A lab-results sheet of `rows` samples below six header rows, 23 columns of numbers, written by python3-xlwt.
QString labWorkbook(int rows)
{
    const QString path = workDir().filePath(QStringLiteral("lab%1.xls").arg(rows));
    if (QFile::exists(path))
        return path;
    const QString script = QStringLiteral(
        "import sys, xlwt\n"
        "b = xlwt.Workbook(encoding='utf-8'); s = b.add_sheet('土工试验成果')\n"
        "for c in range(23): s.write(3, c, '项目%d' % c)\n"
        "for r in range(%1):\n"
        "    s.write(6 + r, 1, 'ZK%d-%d' % (r // 10 + 1, r % 10 + 1))\n"
        "    for c in range(4, 23): s.write(6 + r, c, 10 + r * 0.01 + c / 7.0)\n"
        "b.save(sys.argv[1])\n").arg(rows);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    p.waitForFinished(120000);
    return path;
}

void readSheet(benchmark::State& state, const QString& path)
{
    for (auto _ : state) {
        QString error;
        const std::optional<workbook::Sheet> sheet = workbook::readSheet(path, {}, &error);
        if (!sheet) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(sheet->text(7, 2));
    }
}

void BM_ReadShippedTemplate(benchmark::State& state)
{
    readSheet(state, QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/exceltemplate/EXCEL土工试验成果总表.xls"));
}
BENCHMARK(BM_ReadShippedTemplate)->Unit(benchmark::kMillisecond);

void BM_ReadLabWorkbook(benchmark::State& state)
{
    readSheet(state, labWorkbook(int(state.range(0))));
    state.counters["cells"] = double(state.range(0) * 20);
}
BENCHMARK(BM_ReadLabWorkbook)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// FreeXL reading every cell of the first worksheet in this process, as the reader does: the parse alone.
bool parseInProcess(const QString& path)
{
    const void* handle = nullptr;
    const QByteArray file = QFile::encodeName(path);
    bool ok = freexl_open(file.constData(), &handle) == FREEXL_OK && freexl_select_active_worksheet(handle, 0) == FREEXL_OK;
    unsigned int rows = 0;
    unsigned short columns = 0;
    ok = ok && freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK;
    double sum = 0;
    for (unsigned int r = 0; ok && r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle, r, c, &value) == FREEXL_OK && value.type == FREEXL_CELL_DOUBLE)
                sum += value.value.double_value;
        }
    benchmark::DoNotOptimize(sum);
    if (handle)
        freexl_close(handle);
    return ok;
}

// The reader process started and ended with nothing to read (it answers a wrong command line at once).
void startEmptyReader()
{
    QProcess reader;
    reader.setProgram(workbook::readerProgram());
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.start(QIODevice::ReadOnly);
    reader.waitForFinished(30000);
    benchmark::DoNotOptimize(reader.readAllStandardOutput());
}

void BM_FreeXLParseInProcess(benchmark::State& state)
{
    const QString path = labWorkbook(int(state.range(0)));
    for (auto _ : state)
        if (!parseInProcess(path))
            state.SkipWithError("FreeXL could not read the workbook");
}
BENCHMARK(BM_FreeXLParseInProcess)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_StartEmptyReader(benchmark::State& state)
{
    for (auto _ : state)
        startEmptyReader();
}
BENCHMARK(BM_StartEmptyReader)->Unit(benchmark::kMillisecond);

// The goal: a read through the reader in at most five times its floor.
void BM_ReaderAgainstFloor(benchmark::State& state)
{
    const QString path = labWorkbook(int(state.range(0)));
    double reader = 0, parse = 0, start = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const std::optional<workbook::Sheet> sheet = workbook::readSheet(path);
        if (!sheet) {
            state.SkipWithError("the reader could not read the workbook");
            return;
        }
        benchmark::DoNotOptimize(sheet->text(7, 2));
        reader += clock.nsecsElapsed() / 1e6;
        clock.restart();
        parseInProcess(path);
        parse += clock.nsecsElapsed() / 1e6;
        clock.restart();
        startEmptyReader();
        start += clock.nsecsElapsed() / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["reader_ms"] = reader / n;
    state.counters["freexl_ms"] = parse / n;
    state.counters["start_ms"] = start / n;
    state.counters["floor_ms"] = (parse + start) / n;
    state.counters["ratio"] = reader / (parse + start);
}
BENCHMARK(BM_ReaderAgainstFloor)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
