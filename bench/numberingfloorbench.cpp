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
//
// A virtual machine's processors need not keep one pace (processorpace.h), and a suite's main thread mostly stays on
// the processor it landed on: a warm floor suite may keep a fast one for a whole run where each round's fresh
// converter lands anew. So each turn also samples where its suite's main thread runs, the processors' paces are
// measured right before and after it, and "full pace x floor" and "again full pace x floor" compare the turns' times
// at the fastest processor's pace ("full pace floor ms" the floor's; "full pace floor B x A" the suites' spread then;
// "pace", "again pace", "floor A pace" and "floor B pace" the median paces the four kept). "best x floor best" and
// "again best x floor best" set each report's best round beside the floor's best turn.
// A line per turn on the standard error gives its times, the pace its main thread kept and on which processors (each
// one's share of the samples in percent), and the processors' paces.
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
#include "processorpace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// The system's load averages over one, five and fifteen minutes, as /proc says them.
QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "?";
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.mid(0, 3).join(' ');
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
    int round = 0;
    // Each turn's time at the full pace: its time times the pace its suite's main thread kept (processorpace.h),
    // with the processors' paces measured right before the turn and right after it; of the first report, the second
    // and each floor. A turn's line is told once the pace is known.
    std::vector<double> atFullPace[4];
    std::vector<double> keptPace[4];
    struct Turn {
        int whose;
        double suiteMs; // the suite's work, at its main thread's pace
        double restMs;  // the program's own work, taken as it is
        std::vector<int> samples;
        QByteArray line;
    };
    std::vector<Turn> untold;
    const auto placed = [&](const std::vector<int>& samples, double suiteMs, double restMs, int whose,
                            const QByteArray& line) { untold.push_back({whose, suiteMs, restMs, samples, line}); };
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
        const pid_t suiteProcess = processorpace::suiteProcess(probe.suiteGroup());
        std::vector<int> samples;
        const auto layOut = [&] {
            processorpace::MainThreadPlacement placement(suiteProcess);
            times = probe.measure(typed);
            samples = placement.stop();
        };
        if (suite == 0)
            comparison.floor(state, layOut);
        else
            comparison.secondFloor(state, layOut);
        if (!probe.closed() || !times) {
            failed = QStringLiteral("the floor's probe could not lay the report out");
            return;
        }
        state.counters["pages"] = times->pages;
        placed(samples, times->elapsedMs, 0, 2 + suite,
               QStringLiteral("round %1 floor %2: %3 ms (load %4, layout %5), cpu %6 ms, load average %7")
                   .arg(round)
                   .arg(QLatin1Char(suite == 0 ? 'A' : 'B'))
                   .arg(times->elapsedMs, 0, 'f', 0)
                   .arg(times->loadMs, 0, 'f', 0)
                   .arg(times->layoutMs, 0, 'f', 0)
                   .arg(times->processorMs, 0, 'f', 0)
                   .arg(QString::fromLatin1(loadAverage()))
                   .toUtf8());
        floorCpu[suite].push_back(times->processorMs);
        systemMs[2].push_back(times->systemMs);
        faults[2].push_back(times->minorFaults);
        loads.push_back(times->loadMs);
        layouts.push_back(times->layoutMs);
    };
    // The converter's first report and, at once, its second. The processor time is read before and after each, not
    // sampled while it runs: a thread reading every process's usage would take processor time from the step on a
    // machine with few cores (where the suite's main thread runs is one small file, read ten times a second).
    const auto measureProgram = [&] {
        for (int report = 0; report < 2 && failed.isEmpty(); ++report) {
            bool numbered = false;
            QString error;
            office::NumberingTimes times;
            const qint64 converter = officeconverter::keptConverter().processId();
            const GroupUsage before = groupUsage(converter);
            const pid_t suiteProcess = processorpace::suiteProcess(converter);
            std::vector<int> samples;
            const auto step = [&] {
                processorpace::MainThreadPlacement placement(suiteProcess);
                numbered = office::numberContentsPages(work[report], &error, nullptr, 0, &times);
                samples = placement.stop();
            };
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
            const std::map<QString, double> said = suitePhases(times.converterPhases);
            const auto phase = [&said](const char* name) {
                const auto found = said.find(QString::fromLatin1(name));
                return found == said.end() ? 0.0 : found->second;
            };
            const double ownMs = times.readMs + times.marksMs + times.copyMs + times.fillMs + times.writeMs;
            placed(samples, times.converterMs, ownMs, report,
                   QStringLiteral("round %1 %2 report: %3 ms (load %4, layout %5, own %6), cpu %7 ms, load average %8")
                       .arg(round)
                       .arg(QLatin1String(report == 0 ? "first" : "second"))
                       .arg(times.converterMs + ownMs, 0, 'f', 0)
                       .arg(phase("load"), 0, 'f', 0)
                       .arg(phase("layout"), 0, 'f', 0)
                       .arg(ownMs, 0, 'f', 0)
                       .arg(programCpu.empty() ? 0.0 : programCpu.back(), 0, 'f', 0)
                       .arg(QString::fromLatin1(loadAverage()))
                       .toUtf8());
            phases[QStringLiteral("step read")].push_back(times.readMs);
            phases[QStringLiteral("step marks")].push_back(times.marksMs);
            phases[QStringLiteral("step copy")].push_back(times.copyMs);
            phases[QStringLiteral("step fill")].push_back(times.fillMs);
            phases[QStringLiteral("step write")].push_back(times.writeMs);
            phases[QStringLiteral("step own")].push_back(ownMs);
            phases[QStringLiteral("converter")].push_back(times.converterMs);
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
            const std::vector<double> before = processorpace::processorPaces();
            state.ResumeTiming();
            turns[(round + turn) % 3]();
            state.PauseTiming();
            const std::vector<double> after = processorpace::processorPaces();
            std::vector<double> paces(std::max(before.size(), after.size()), 0.0);
            QByteArray text;
            for (std::size_t cpu = 0; cpu < paces.size(); ++cpu) {
                const auto at = [cpu](const std::vector<double>& of) { return cpu < of.size() ? of[cpu] : 0.0; };
                paces[cpu] = (at(before) + at(after)) / 2;
                if (paces[cpu] > 0)
                    text += ' ' + QByteArray::number(qulonglong(cpu)) + ':' + QByteArray::number(paces[cpu], 'f', 2);
            }
            for (const Turn& one : untold) {
                const double kept = processorpace::pace(one.samples, paces);
                atFullPace[one.whose].push_back(one.suiteMs * kept + one.restMs);
                keptPace[one.whose].push_back(kept);
                std::fprintf(stderr, "%s, pace %.2f on %s\n", one.line.constData(), kept,
                             processorpace::placementText(one.samples).constData());
            }
            std::fprintf(stderr, "round %d processors' paces:%s\n", round, text.constData());
            untold.clear();
            state.ResumeTiming();
        }
        ++round;
        if (!failed.isEmpty()) {
            state.SkipWithError(failed.toUtf8().constData());
            break;
        }
    }
    comparison.report(state);
    // The best round of each beside the floor's best (of twice as many turns, so the floor's best is, if anything,
    // the luckier): other work and a slow processor only ever add time, so the best rounds compare the work itself
    // where a run's medians still fall on one pace or the other.
    if (state.counters["floor lo ms"] > 0) {
        state.counters["best x floor best"] = state.counters["program lo ms"] / state.counters["floor lo ms"];
        state.counters["again best x floor best"] = state.counters["again lo ms"] / state.counters["floor lo ms"];
    }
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
    // The comparison at the full pace: each turn's time as its suite would have taken on the fastest processor.
    const double floorAtFullPace = (median(atFullPace[2]) + median(atFullPace[3])) / 2;
    if (floorAtFullPace > 0) {
        state.counters["full pace floor ms"] = floorAtFullPace;
        state.counters["full pace x floor"] = median(atFullPace[0]) / floorAtFullPace;
        state.counters["again full pace x floor"] = median(atFullPace[1]) / floorAtFullPace;
        state.counters["full pace floor B x A"] =
            median(atFullPace[2]) > 0 ? median(atFullPace[3]) / median(atFullPace[2]) : 0;
    }
    const char* const paced[] = {"pace", "again pace", "floor A pace", "floor B pace"};
    for (int k = 0; k < 4; ++k)
        if (!keptPace[k].empty())
            state.counters[paced[k]] = median(keptPace[k]);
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
