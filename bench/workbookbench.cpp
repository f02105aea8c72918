// Reading a workbook through the reader process: the cost of one read of a small sheet (mostly starting the
// process) and of a lab-results sheet of a large project.

#include "platform/workbook.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
