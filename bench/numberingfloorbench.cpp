// The contents' numbering step beside its floor, on the same documents in one run: the report of a site as heavy as a
// large real project (testsupport/realisticsite.h, heavySite: some 1.8 MB of project text at 1,000 boreholes, long
// layer narratives, two thirds of the boreholes sampled), of range(0) boreholes on paper range(1) (4 for A4, 3 for
// A3; 1,130 boreholes make an A3 report of some 700 pages), typed and saved as the report command saves it.
//
// Each round starts a fresh converter as the program starts it while a project is open (started and warmed up, then
// left to rest), and numbers two fresh copies of the report with the program's step (office::numberContentsPages on
// the kept converter, the whole step: the report read, the marked copy written and laid out, the numbers written
// back): the converter's first report ("program ms") and, right after it, its second ("again ms"), as a report made
// twice in a row, or a run of reports, finds it. Beside them the floor: the same report laid out by LibreOffice alone
// (bench/layoutfloor.h: loaded hidden and read-only on its main thread, then getRendererCount, on the allocator and
// the allocator settings the converter runs on) in two suites of its own, A and B, each doing the very same work in
// every round, warm from the rounds before. One suite may keep a pace of its own through a whole run, so the floor
// is the middle of the two suites' medians, and "floor B x A" is how far they stood apart: the width below which
// "x floor" says nothing on this machine at this load. "x floor" and "again x floor" are the first and the second
// report's multiples of the floor; "lo" and "hi" the least and the most of the rounds.
//
// Where the time beyond the floor goes ("beyond ms", the medians of both reports of the step against the floor):
// "beyond own ms", the program's own work around the converter's (the report read, its body walked and marked, the
// copy written, the numbers filled in and the report written: "step … ms" each); "beyond load ms" and "beyond layout
// ms", the converter's load and layout of the marked copy against the floor's of the report ("suite load ms", "suite
// layout ms" against "floor load ms", "floor layout ms"); "beyond suite other ms", the rest of the converter's job as
// the program waited for it (the wait for the suite's main thread, where the close of the document before it falls,
// "suite queued ms" and "suite close before ms"; the marks' pages read, "suite marks ms"; and the request and answer).
// "first suite load ms" and "first suite layout ms" are the converter's load and layout of its first report alone,
// "again suite …" of its second.
// "office cpu ms" is the processor time of the converter's processes over each report, "floor office cpu ms" the
// probes' suites' over their load and layout (the middle of the two), "x floor office cpu" the first's multiple.
// "office sys ms" and "office faults" (the first report), "again office …" (the second) and "floor office …" are the
// system's share of that time and the minor page faults: a fresh suite takes the memory of its first large document
// as new pages, each a fault, where a warm one reuses what its last document freed.
// Every suite rests (has closed its last document) before each turn; the two reports of the step follow at once.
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

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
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

// The converter's own account of its job ("queued 12 load 9000 ..."), by name.
std::map<QString, double> suitePhases(const QString& said)
{
    std::map<QString, double> phases;
    const QStringList words = said.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype k = 0; k + 1 < words.size(); k += 2)
        phases[words[k]] = words[k + 1].toDouble();
    return phases;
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
    LayoutFloor floorA(soffice);
    LayoutFloor floorB(soffice);
    for (const LayoutFloor* probe : {&floorA, &floorB})
        if (!probe->error().isEmpty()) {
            state.SkipWithError(probe->error().toUtf8().constData());
            return;
        }
    const QString work[] = {dir.filePath(QStringLiteral("first.docx")), dir.filePath(QStringLiteral("again.docx"))};
    FloorComparison comparison;
    std::vector<double> loads, layouts, floorCpu[2], programCpu;
    // Of the converter's first and second report, and of the floor's suites: the system's processor time and the
    // minor page faults.
    std::vector<double> systemMs[3], faults[3];
    std::map<QString, std::vector<double>> phases; // of both reports of each round
    std::map<QString, std::vector<double>> ofReport[2]; // the suite's load and layout of the first and of the second
    QString failed;
    const auto measureFloor = [&](int suite) {
        LayoutFloor& probe = suite == 0 ? floorA : floorB;
        std::optional<LayoutFloor::Times> times;
        const auto layOut = [&] { times = probe.measure(typed); };
        if (suite == 0)
            comparison.floor(state, layOut);
        else
            comparison.secondFloor(state, layOut);
        if (!probe.closed() || !times) {
            failed = QStringLiteral("the floor's probe could not lay the report out");
            return;
        }
        state.counters["pages"] = times->pages;
        floorCpu[suite].push_back(times->processorMs);
        systemMs[2].push_back(times->systemMs);
        faults[2].push_back(times->minorFaults);
        loads.push_back(times->loadMs);
        layouts.push_back(times->layoutMs);
    };
    // The converter's first report and, at once, its second. The processor time is read before and after each, not
    // sampled while it runs: a sampling thread would take processor time from the step on a machine with few cores.
    const auto measureProgram = [&] {
        for (int report = 0; report < 2 && failed.isEmpty(); ++report) {
            bool numbered = false;
            QString error;
            office::NumberingTimes times;
            const qint64 converter = officeconverter::keptConverter().processId();
            const GroupUsage before = groupUsage(converter);
            const auto step = [&] { numbered = office::numberContentsPages(work[report], &error, nullptr, 0, &times); };
            if (report == 0)
                comparison.program(step);
            else
                comparison.programAgain(step);
            if (officeconverter::keptConverter().processId() == converter) {
                const GroupUsage after = groupUsage(converter);
                programCpu.push_back(after.processorMs - before.processorMs);
                systemMs[report].push_back(after.systemMs - before.systemMs);
                faults[report].push_back(after.minorFaults - before.minorFaults);
            }
            if (!numbered) {
                failed = error;
                return;
            }
            phases[QStringLiteral("step read")].push_back(times.readMs);
            phases[QStringLiteral("step marks")].push_back(times.marksMs);
            phases[QStringLiteral("step copy")].push_back(times.copyMs);
            phases[QStringLiteral("step fill")].push_back(times.fillMs);
            phases[QStringLiteral("step write")].push_back(times.writeMs);
            phases[QStringLiteral("step own")].push_back(times.readMs + times.marksMs + times.copyMs + times.fillMs
                                                         + times.writeMs);
            phases[QStringLiteral("converter")].push_back(times.converterMs);
            const std::map<QString, double> said = suitePhases(times.converterPhases);
            for (const auto& [name, ms] : said)
                phases[QStringLiteral("suite ") + (name == QStringLiteral("closed") ? QStringLiteral("close before")
                                                                                   : name)]
                    .push_back(ms);
            for (const QString& name : {QStringLiteral("load"), QStringLiteral("layout")})
                if (said.count(name))
                    ofReport[report][name].push_back(said.at(name));
            if (said.count(QStringLiteral("load")) && said.count(QStringLiteral("layout")))
                phases[QStringLiteral("suite other")].push_back(times.converterMs - said.at(QStringLiteral("load"))
                                                                - said.at(QStringLiteral("layout")));
        }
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
        for (const QString& copy : work) {
            QFile::remove(copy);
            QFile::copy(typed, copy);
        }
        // A fresh converter, started and warmed up as the program's main() starts it while a project is open.
        officeconverter::stopConverters();
        officeconverter::startKeptConverter();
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
    for (const auto& [name, values] : phases)
        state.counters[(name + QStringLiteral(" ms")).toStdString()] = median(values);
    const double floorLoadMs = median(loads);
    const double floorLayoutMs = median(layouts);
    state.counters["floor load ms"] = floorLoadMs;
    state.counters["floor layout ms"] = floorLayoutMs;
    std::vector<double> both = {state.counters["program ms"], state.counters["again ms"]};
    state.counters["beyond ms"] = (both[0] + both[1]) / 2 - state.counters["floor ms"];
    state.counters["beyond own ms"] = median(phases[QStringLiteral("step own")]);
    state.counters["beyond load ms"] = median(phases[QStringLiteral("suite load")]) - floorLoadMs;
    state.counters["beyond layout ms"] = median(phases[QStringLiteral("suite layout")]) - floorLayoutMs;
    state.counters["beyond suite other ms"] = median(phases[QStringLiteral("suite other")]);
    for (int report = 0; report < 2; ++report)
        for (const auto& [name, values] : ofReport[report])
            state.counters[(QString::fromLatin1(report == 0 ? "first suite " : "again suite ") + name
                            + QStringLiteral(" ms"))
                               .toStdString()] = median(values);
    const double suiteCpu[] = {median(floorCpu[0]), median(floorCpu[1])};
    const double floorCpuMs = (suiteCpu[0] + suiteCpu[1]) / 2;
    state.counters["office cpu ms"] = median(programCpu);
    state.counters["floor office cpu ms"] = floorCpuMs;
    state.counters["x floor office cpu"] = floorCpuMs > 0 ? median(programCpu) / floorCpuMs : 0;
    state.counters["floor B x A office cpu"] = suiteCpu[0] > 0 ? suiteCpu[1] / suiteCpu[0] : 0;
    const char* const whose[] = {"office", "again office", "floor office"};
    for (int k = 0; k < 3; ++k) {
        state.counters[std::string(whose[k]) + " sys ms"] = median(systemMs[k]);
        state.counters[std::string(whose[k]) + " faults"] = median(faults[k]);
    }
}
// A fresh converter each round, its two reports and the two floors: six rounds of the short reports (each of the three
// turns goes first, second and third twice), five of the long ones (a round of a 700-page report takes over a minute,
// and on a shared machine the same layout's pace can change by half from one minute to the next: three rounds' median
// fell on one such change too often).
BENCHMARK(BM_NumberingBesideItsFloor)
    ->ArgNames({"boreholes", "paper"})
    ->Args({200, 4})
    ->Args({200, 3})
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_NumberingBesideItsFloor)
    ->ArgNames({"boreholes", "paper"})
    ->Args({1000, 4})
    ->Args({1130, 3})
    ->Iterations(5)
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
