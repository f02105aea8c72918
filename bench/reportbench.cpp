// The A4 report of the example project and of generated sites of 200 and 1,000 boreholes at the density of a real
// investigation (testsupport/realisticsite.h: eight to ten layers, three or four samples and six to ten SPT tests per
// borehole, sections), typed, its layer blocks kept together and saved as the report command does (the contents'
// page count, measured in contentspagesbench, apart), beside the floor: the parts of the same finished document,
// held in memory, zipped by libzip alone at the same compression (bench/zipparts.h says why that is the fastest zip
// at hand), timed in the same iteration; the floor reads no template and types nothing. The report run should cost
// no more than three times the zip work that any .docx writer does, and the whole run at 1,000 boreholes, floor
// included, should peak below 150 MiB. The same reports with the lab results and water analysis workbooks beside
// the project, which the lab statistics and the corrosivity evaluation read through the workbook reader.
//
// The program deflates a long main part on up to three threads beside the writing of it (PartDeflater), and reads
// the row heights of a long table on up to four, while the floor zips on one: "x floor" is what the user waits
// for, "x floor cpu" the processor time the program spends beside the floor's.
//
// Each report is also measured on two processors (the second argument: the process held to the first two it may
// use, as `taskset -c 0,1` holds it, helper threads and the workbook reader included), where the threads cut no
// work and the user waits for all of it: "x floor" there is the figure a two-core machine gives.
//
// As the report command does, the report finishes the appendices' rows layer by layer as it types them
// (WordDocument::finishRowsEarly): at 1,000 boreholes they are most of its document, and held as nodes until the
// document was saved they made most of the peak.
//
// The heap is set up as the program sets it (platform/heapreuse.h), and given back as the program's commands give
// it back when they end: the resident memory idle before and after the reports is counted beside the peak.
#include "bench/floor.h"
#include "testsupport/realisticlabworkbook.h"
#include "bench/zipparts.h"
#include "platform/heapreuse.h"
#include "platform/installroot.h"
#include "platform/office/worddocument.h"
#include "platform/textfile.h"
#include "report/reportchapters.h"
#include "report/reportdriver.h"
#include "testsupport/heldtoprocessors.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The peak resident memory of the process so far, in MiB. Run one benchmark at a time (--benchmark_filter) for
// the peak of that run alone.
double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The resident memory of the process now, in MiB.
double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

const QString kTemplate =
    QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/勘察报告A4《岩土工程勘察规范》.docx");

QString projectText(int boreholes)
{
    if (boreholes == 0)
        return textfile::read(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt")).value_or(QString());
    return realisticSite(boreholes).text;
}

report::ReportState writeReport(const QString& alltext, const QString& out, const QString& projectPath = {})
{
    office::WordDocument doc(kTemplate);
    doc.finishRowsEarly(false); // kept before it is saved, as the report command keeps it
    report::ReportInput input;
    input.alltext = alltext;
    input.projectPath = projectPath;
    input.date = QDate(2024, 2, 29);
    report::ReportState state;
    {
        // The run and the project it read end with the typing, before the document is saved, as in the report
        // command.
        report::ReportRun run(doc, input, state);
        report::writereport(run, report::reportchapters());
    }
    doc.keepRowBlocksTogether();
    doc.save(out);
    return state;
}

// Times the report beside its floor: the parts of the report written before, zipped again. The parts are read
// afresh (untimed, in pieces: readPartsInPieces) for each floor and let go before the report is written, so that the peak memory is the
// program's own and not the program's beside a finished copy of its document.
//
// The program's resident memory idle before the reports ("idle_before_MiB"), after them as the heap keeps it for a
// next document ("kept_MiB"), and once the heap has given back what it holds free, as the program's commands do when
// they end ("idle_after_MiB").
void compareWithFloor(benchmark::State& state, const QString& alltext, const QString& projectPath,
                      const QTemporaryDir& dir)
{
    const QString out = dir.filePath("report.docx");
    heapreuse::giveBackFreedMemory(); // as the command before the report left it
    state.counters["idle_before_MiB"] = residentMiB();
    writeReport(alltext, out, projectPath);
    const QString zipped = dir.filePath("zipped.docx");
    QString error;
    FloorComparison compared;
    for (auto _ : state) {
        std::vector<office::PackagePart> parts;
        state.PauseTiming();
        const bool read = readPartsInPieces(out, &parts);
        state.ResumeTiming();
        if (!read) {
            state.SkipWithError("cannot read the written report");
            break;
        }
        compared.floor(state, [&] { office::writePackage(zipped, parts, &error); });
        parts = {};
        compared.program([&] { writeReport(alltext, out, projectPath); });
    }
    compared.report(state);
    state.counters["kept_MiB"] = residentMiB();
    heapreuse::giveBackFreedMemory();
    state.counters["idle_after_MiB"] = residentMiB();
}

// The reports' sizes: the example, 200 and 1,000 boreholes on all processors, and 1,000 on two.
void reportSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"boreholes", "processors"})
        ->Args({0, 0})
        ->Args({200, 0})
        ->Args({1000, 0})
        ->Args({1000, 2})
        ->Unit(benchmark::kMillisecond);
}

// Holds the benchmark to the processors range(1) asks for (0: all); false, the benchmark skipped, when there are
// fewer.
bool heldAsAsked(benchmark::State& state, const HeldToProcessors& processors)
{
    if (processors.held(int(state.range(1))))
        return true;
    state.SkipWithError("fewer processors than asked for");
    return false;
}

// range(0): 0 for the example project, else the number of generated boreholes; range(1): the processors, 0 for all.
void BM_ReportA4(benchmark::State& state)
{
    const HeldToProcessors processors(int(state.range(1)));
    if (!heldAsAsked(state, processors))
        return;
    TemporaryRoot root; // the parameter files of the in-situ capacities
    installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR));
    const QString alltext = projectText(int(state.range(0)));
    QTemporaryDir dir;
    compareWithFloor(state, alltext, QString(), dir);
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_ReportA4)->Apply(reportSizes);

const QString kExamples = QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/");

// range(0): 0 for the example project, else the number of generated boreholes; both workbooks beside it; range(1):
// the processors, 0 for all.
void BM_ReportA4WithWorkbooks(benchmark::State& state)
{
    const HeldToProcessors processors(int(state.range(1)));
    if (!heldAsAsked(state, processors))
        return;
    TemporaryRoot root; // the parameter files of the lab capacities
    installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR));
    QTemporaryDir dir;
    const int boreholes = int(state.range(0));
    const QString project = dir.filePath(QStringLiteral("p.txt"));
    QFile::copy(kExamples + QStringLiteral("example-project—水质分析成果.xls"), dir.filePath(QStringLiteral("p—水质分析成果.xls")));
    const QString lab = dir.filePath(QStringLiteral("p—土工试验成果汇总表.xls"));
    const RealisticSite site = boreholes == 0 ? RealisticSite{} : realisticSite(boreholes);
    const bool labWritten = boreholes == 0
                                ? QFile::copy(kExamples + QStringLiteral("example-project—土工试验成果汇总表.xls"), lab)
                                : writeRealisticLabWorkbook(site, dir.path(), lab);
    if (!labWritten) {
        state.SkipWithError("cannot write the lab results workbook (python3-xlwt)");
        return;
    }
    const QString alltext = boreholes == 0 ? projectText(0) : site.text;
    compareWithFloor(state, alltext, project, dir);
    // What the reports held: the lab table and the corrosivity evaluation.
    const report::ReportState written = writeReport(alltext, dir.filePath("report.docx"), project);
    state.counters["lab_table"] = written.labresultsmark;
    state.counters["corrosivity"] = !written.corrosiontext.isEmpty();
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_ReportA4WithWorkbooks)->Apply(reportSizes);

// The floor of any report: the template opened and saved untouched.
void BM_TemplateOpenAndSave(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("template.docx");
    for (auto _ : state) {
        office::WordDocument doc(kTemplate);
        doc.save(out);
    }
}
BENCHMARK(BM_TemplateOpenAndSave)->Unit(benchmark::kMillisecond);

// The parts of the same finished report, written by libzip alone.
void BM_ZipReportParts(benchmark::State& state)
{
    TemporaryRoot root; // the report is written as in BM_ReportA4, with the parameter files
    installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR));
    QTemporaryDir dir;
    const QString typed = dir.filePath("typed.docx");
    writeReport(projectText(int(state.range(0))), typed);
    zipPartsOf(state, typed);
}
BENCHMARK(BM_ZipReportParts)->Arg(0)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// The heap set up as the program's main() sets it, before any benchmark runs.
[[maybe_unused]] const bool heapSetUp = (heapreuse::keepFreedMemory(), true);

} // namespace

BENCHMARK_MAIN();
