// The contents' numbering step beside its floor, on the same documents in one run: the report of a site as heavy as a
// large real project (testsupport/realisticsite.h, heavySite: some 1.8 MB of project text at 1,000 boreholes, long
// layer narratives, two thirds of the boreholes sampled), of range(0) boreholes on paper range(1) (4 for A4, 3 for
// A3), typed and saved as the report command saves it. Each round numbers a fresh copy with the program's step
// (office::numberContentsPages on the kept converter, the whole step: the report read, the marked copy written and
// laid out, the numbers written back) and lays the same report out with LibreOffice alone (the floor,
// bench/layoutfloor.h: loaded hidden and read-only on its main thread, then getRendererCount, in a suite of its own,
// on jemalloc as it comes). "x floor" is the step's multiple of the floor; "floor load ms" and "floor layout ms" split
// the floor. On a busy machine a suite's elapsed time varies by the half from round to round; "office cpu ms" is the
// processor time of the kept converter's processes over the step, "floor office cpu ms" the probe's suite's over its
// load and layout, and "x floor office cpu" the first's multiple of the second. Both suites are started, and have laid
// out the shipped template, before the first round; neither is timed starting. Each round also lays the report out in
// a second probe's suite, as the floor's (untimed): "second floor x floor" is how far two suites doing the very same
// work stand apart in the same run, the width below which "x floor" says nothing on this machine at this load (a few
// hundredths on a quiet machine, a fifth and more on a busy one). The rounds follow one another as reports made again
// at once do: the converter that did the last round's report does the next (the program replaces one a large job left
// holding much memory only once no job has come for a while).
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
    LayoutFloor floor(soffice);
    LayoutFloor control(soffice);
    for (const LayoutFloor* probe : {&floor, &control})
        if (!probe->error().isEmpty()) {
            state.SkipWithError(probe->error().toUtf8().constData());
            return;
        }
    const QString work = dir.filePath(QStringLiteral("work.docx"));
    FloorComparison comparison;
    std::vector<double> loads, layouts, floorCpu, programCpu, controlMs, controlCpu;
    QString failed;
    const auto measureFloor = [&] {
        std::optional<LayoutFloor::Times> times;
        comparison.floor(state, [&] { times = floor.measure(typed); });
        if (!floor.closed() || !times) {
            failed = QStringLiteral("the floor's probe could not lay the report out");
            return;
        }
        state.counters["pages"] = times->pages;
        floorCpu.push_back(times->processorMs);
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
    const auto measureControl = [&] {
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        const std::optional<LayoutFloor::Times> again = control.measure(typed);
        controlMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!control.closed() || !again)
            failed = QStringLiteral("the second probe could not lay the report out");
        else
            controlCpu.push_back(again->processorMs);
        state.ResumeTiming();
    };
    // Which of the three goes first turns from round to round (each goes first, second and third equally often in
    // three rounds), and each starts once all three suites rest (the converter and the probes have closed their last
    // documents). In a fixed order at load 8, the second probe, laying the report out right after the step, took a
    // third longer than the floor laid out first after the rest (the rounds' median, the very same work): an order
    // kept fixed counts such a difference against whichever comes later.
    const std::function<void()> turns[] = {measureFloor, measureProgram, measureControl};
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(work);
        QFile::copy(typed, work);
        state.ResumeTiming();
        for (int turn = 0; turn < 3 && failed.isEmpty(); ++turn) {
            state.PauseTiming();
            waitUntilGroupsRest(
                {officeconverter::keptConverter().processId(), floor.suiteGroup(), control.suiteGroup()});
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
    state.counters["office cpu ms"] = median(programCpu);
    state.counters["floor office cpu ms"] = median(floorCpu);
    state.counters["x floor office cpu"] = median(floorCpu) > 0 ? median(programCpu) / median(floorCpu) : 0;
    const double floorMs = state.counters["floor ms"];
    state.counters["second floor x floor"] = floorMs > 0 ? median(controlMs) / floorMs : 0;
    state.counters["second floor x floor office cpu"] =
        median(floorCpu) > 0 ? median(controlCpu) / median(floorCpu) : 0;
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
