// The contents' numbering step beside its floor, on the same documents in one run: the report of a site as heavy as a
// large real project (testsupport/realisticsite.h, heavySite: some 1.8 MB of project text at 1,000 boreholes, long
// layer narratives, two thirds of the boreholes sampled), of range(0) boreholes on paper range(1) (4 for A4, 3 for
// A3), typed and saved as the report command saves it. Each round numbers a fresh copy with the program's step
// (office::numberContentsPages on the kept converter, the whole step: the report read, the marked copy written and
// laid out, the numbers written back) and lays the same report out with LibreOffice alone (the floor,
// bench/layoutfloor.h: loaded hidden and read-only on its main thread, then getRendererCount, on jemalloc as it
// comes) in two suites of its own, A and B, each doing the very same work in every round. One suite may keep a pace
// of its own through a whole run (a fifth faster or slower than another on two cores, round after round), so the
// floor is the middle of the two suites' medians, and "floor B x A" is how far they stood apart: the width below which
// "x floor" says nothing on this machine at this load (a few hundredths on a quiet machine, a fifth and more on a busy
// one). "x floor" is the step's multiple of the floor; "floor load ms" and "floor layout ms" split the floor (both
// suites' rounds). On a busy machine a suite's elapsed time varies by the half from round to round; "office cpu ms"
// is the processor time of the kept converter's processes over the step, "floor office cpu ms" the probes' suites'
// over their load and layout (the middle of the two), and "x floor office cpu" the first's multiple of the second.
// The suites are started, and have laid out the shipped template, before the first round; none is timed starting.
// The rounds follow one another as reports made again at once do: the converter that did the last round's report does
// the next (the program replaces one a large job left holding much memory only once no job has come for a while).
#include "testsupport/realisticsite.h"
#include "platform/installroot.h"
#include "platform/keptconverter.h"
#include "platform/office/contentspages.h"
#include "platform/office/worddocument.h"
#include "platform/officeconverter.h"
#include "report/reportchapters.h"
#include "report/reportdriver.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "floor.h"
#include "layoutfloor.h"
#include "startedconverter.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

// The report of the heavy site of `boreholes` on `paper`, saved at `path` as the report command saves it.
bool writeHeavyReport(int boreholes, const QString& paper, const QString& path)
{
    office::WordDocument doc(
        QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/勘察报告%1《岩土工程勘察规范》.docx").arg(paper));
    doc.finishRowsEarly(false);
    report::ReportInput input;
    input.alltext = heavySite(boreholes).text;
    input.date = QDate(2024, 2, 29);
    report::ReportState state;
    report::ReportRun run(doc, input, state);
    report::writereport(run, report::reportchapters());
    doc.keepRowBlocksTogether();
    doc.save(path);
    return QFile::exists(path);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

void BM_NumberingBesideItsFloor(benchmark::State& state)
{
    const QString soffice = officeconverter::program();
    if (soffice.isEmpty()) {
        state.SkipWithError("no LibreOffice (tools/setup.sh installs it)");
        return;
    }
    TemporaryRoot root;
    installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR));
    QTemporaryDir dir;
    const QString typed = dir.filePath(QStringLiteral("typed.docx"));
    if (!writeHeavyReport(int(state.range(0)), state.range(1) == 3 ? QStringLiteral("A3") : QStringLiteral("A4"),
                          typed)) {
        state.SkipWithError("the report was not written");
        return;
    }
    QString error;
    if (!startConverterOnTheShippedTemplate(dir, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    LayoutFloor floorA(soffice);
    LayoutFloor floorB(soffice);
    for (const LayoutFloor* probe : {&floorA, &floorB})
        if (!probe->error().isEmpty()) {
            state.SkipWithError(probe->error().toUtf8().constData());
            return;
        }
    const QString work = dir.filePath(QStringLiteral("work.docx"));
    FloorComparison comparison;
    std::vector<double> loads, layouts, floorCpu[2], programCpu;
    QString failed;
    const auto measureFloor = [&](int suite) {
        LayoutFloor& probe = suite == 0 ? floorA : floorB;
        std::optional<LayoutFloor::Times> times;
        const auto work = [&] { times = probe.measure(typed); };
        if (suite == 0)
            comparison.floor(state, work);
        else
            comparison.secondFloor(state, work);
        if (!probe.closed() || !times) {
            failed = QStringLiteral("the floor's probe could not lay the report out");
            return;
        }
        state.counters["pages"] = times->pages;
        floorCpu[suite].push_back(times->processorMs);
        loads.push_back(times->loadMs);
        layouts.push_back(times->layoutMs);
    };
    const auto measureProgram = [&] {
        bool numbered = false;
        // Read before and after the step, not sampled while it runs: a sampling thread would take processor time
        // from the step on a machine with few cores.
        const qint64 converter = officeconverter::keptConverter().processId();
        const double cpuBefore = groupProcessorMs(converter);
        comparison.program([&] { numbered = office::numberContentsPages(work, &error); });
        if (officeconverter::keptConverter().processId() == converter)
            programCpu.push_back(groupProcessorMs(converter) - cpuBefore);
        if (!numbered)
            failed = error;
    };
    // Which of the three goes first turns from round to round (each goes first, second and third equally often in
    // three rounds), and each starts once all three suites rest (the converter and the probes have closed their last
    // documents). In a fixed order at load 8, the second probe, laying the report out right after the step, took a
    // third longer than the first probe laid out first after the rest (the rounds' median, the very same work): an
    // order kept fixed counts such a difference against whichever comes later.
    const std::function<void()> turns[] = {[&] { measureFloor(0); }, [&] { measureFloor(1); }, measureProgram};
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(work);
        QFile::copy(typed, work);
        state.ResumeTiming();
        for (int turn = 0; turn < 3 && failed.isEmpty(); ++turn) {
            state.PauseTiming();
            waitUntilGroupsRest(
                {officeconverter::keptConverter().processId(), floorA.suiteGroup(), floorB.suiteGroup()});
            state.ResumeTiming();
            turns[(round + turn) % 3]();
        }
        ++round;
        if (!failed.isEmpty()) {
            state.SkipWithError(failed.toUtf8().constData());
            break;
        }
    }
    comparison.report(state);
    state.counters["floor load ms"] = median(loads);
    state.counters["floor layout ms"] = median(layouts);
    const double suiteCpu[] = {median(floorCpu[0]), median(floorCpu[1])};
    const double floorCpuMs = (suiteCpu[0] + suiteCpu[1]) / 2;
    state.counters["office cpu ms"] = median(programCpu);
    state.counters["floor office cpu ms"] = floorCpuMs;
    state.counters["x floor office cpu"] = floorCpuMs > 0 ? median(programCpu) / floorCpuMs : 0;
    state.counters["floor B x A office cpu"] = suiteCpu[0] > 0 ? suiteCpu[1] / suiteCpu[0] : 0;
}
// The short reports' rounds vary most with the machine's other work: more of them. A long report's layout varies by
// a sixth from round to round on two cores (the suite's own processor time with it): six rounds for its median, so
// that each of the three goes first, second and third twice.
BENCHMARK(BM_NumberingBesideItsFloor)
    ->ArgNames({"boreholes", "paper"})
    ->Args({200, 4})
    ->Args({200, 3})
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_NumberingBesideItsFloor)
    ->ArgNames({"boreholes", "paper"})
    ->Args({1000, 4})
    ->Args({1000, 3})
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
