// The report made through the main window as a user makes it (A4; A3 too where BM_ReportThroughTheWindow says):
// the menu item chosen, the report typed, its contents numbered by the kept converter, the document on disk under its
// name; for the example project (range(0) 0) and for a site of range(0) boreholes with a real site's layer narrative
// (testsupport/realisticsite.h). Beside it, its floor: that same finished document converted to PDF by a LibreOffice
// process started for it (its profile already made), a lone conversion of the whole report, which is what each
// report paid before the converter was kept and before only what the contents' numbers depend on was laid out. Each
// round makes one report and then converts it afresh; the run's first report (which starts the kept converter and
// makes its profile) is not timed in the rounds but given on its own ("first ms", menu key to numbered report), and
// the floor's profile is made untimed on the template. "converters" counts the kept converter's processes seen: one,
// unless a large report left it holding so much memory that a fresh one took its place. Run on an X server
// (tests/onxserver.sh) for the windows to reach a screen, else offscreen. BM_ReportThroughTheWindow times the program
// alone, without the floor. Beside it, the program's own memory around one report of the example or of a large site
// (BM_ReportMemoryThroughTheWindow; one size per run, --benchmark_filter, for the peak of that one).
#include "platform/heapreuse.h"
#include "platform/keptconverter.h"
#include "platform/officeconverter.h"
#include "platform/textfile.h"
#include "testsupport/processtable.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/startedprogram.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "floor.h"
#include "layoutfloor.h"
#include "testsupport/realisticsite.h"

#include <QTest>
#include <algorithm>
#include <optional>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

namespace {

QStringList documentsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Time);
}

// The paper a report is made on: the menu item that makes it.
enum class Paper { A4, A3 };

// The report of the menu item, made once: the path of the new document, empty when none was written.
QString reportThroughMenu(StartedProgram& program, const QString& folder, Paper paper = Paper::A4)
{
    const QStringList before = documentsIn(folder);
    program.item(paper == Paper::A3 ? "A3REPORT" : "A4REPORT")->trigger();
    program.settle();
    for (const QString& name : documentsIn(folder))
        if (!before.contains(name))
            return QDir(folder).filePath(name);
    return {};
}

// How the main window lives through one report, as a user sees it: it is asked to paint every 50 ms (as a window
// moved over it, or the clock of a desktop, would ask), and each paint it makes is noted; the longest stretch
// between two of them ("gap ms"), the time the contents' numbering window stood open ("numbering ms", the
// converter's layout with the program's reading and writing of the report around it) and the program's peak of
// resident memory over the report ("peak MiB", VmHWM).
class ReportWatch : public QObject {
public:
    explicit ReportWatch(QWidget& main) : m_main(main) { m_main.installEventFilter(this); }
    ~ReportWatch() override { m_main.removeEventFilter(this); }

    // Watches the report `make` makes.
    template <class F>
    void watch(F&& make)
    {
        resetOwnPeakMemory();
        m_numberingFrom = m_numberingTo = -1;
        m_clock.start();
        m_lastPaint = 0;
        m_gap = 0;
        // The asks come from another thread, as a window moved over the main one comes from the window system:
        // a timer of the program's own would wait for the command's end, as every such timer does.
        std::atomic<bool> asking = true;
        std::thread asker([this, &asking] {
            while (asking) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                QMetaObject::invokeMethod(this, [this] { ask(); }, Qt::QueuedConnection);
            }
        });
        make();
        asking = false;
        asker.join();
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
        note(m_clock.elapsed());
        peakMiB = double(std::max<qint64>(0, ownStatusBytes("VmHWM"))) / (1 << 20);
        gapMs = double(m_gap);
        numberingMs = m_numberingFrom < 0 ? 0 : double(m_numberingTo - m_numberingFrom);
    }

    double gapMs = 0;
    double numberingMs = 0;
    double peakMiB = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == &m_main && event->type() == QEvent::Paint && m_clock.isValid())
            note(m_clock.elapsed());
        return false;
    }

private:
    void ask()
    {
        m_main.update();
        bool numbering = false;
        for (const QWidget* w : QApplication::topLevelWidgets())
            numbering = numbering || (w->isVisible() && w->windowTitle() == QStringLiteral("正在编排目录页码"));
        if (numbering && m_numberingFrom < 0)
            m_numberingFrom = m_clock.elapsed();
        if (numbering)
            m_numberingTo = m_clock.elapsed();
    }

    void note(qint64 at)
    {
        m_gap = std::max(m_gap, at - m_lastPaint);
        m_lastPaint = at;
    }

    QWidget& m_main;
    QElapsedTimer m_clock;
    qint64 m_lastPaint = 0;
    qint64 m_gap = 0;
    qint64 m_numberingFrom = -1;
    qint64 m_numberingTo = -1;
};

// The floor: `document` converted to PDF by a LibreOffice process of its own, on the profile at `profile`.
bool freshConversion(const QString& soffice, const QString& profile, const QString& document, const QString& out)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                            QStringLiteral("--headless"), QStringLiteral("--norestore"),
                            QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), out,
                            document});
    // A lone conversion of a 1,000-borehole report takes many minutes on a busy machine: waited for as long as it takes.
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

// The program started, the desktop LibreOffice taken as installed (unless `office` is false), its main window shown.
struct ShownProgram {
    explicit ShownProgram(bool office = true)
        : officeInstalled(office && (programs.installed << QStringLiteral("soffice") << QStringLiteral("libreoffice"),
                                     true))
    {
        program.main().show();
    }
    launcher::RecordingLauncher programs;
    bool officeInstalled;
    launcher::ScopedLauncher scoped{&programs};
    StartedProgram program;
};

// The run's start, alike for each way of timing the report: the program shown, the example (`boreholes` 0) or the
// site of that many boreholes open (its logs `observations` clauses long), and its first report on `paper` made from
// the menu, which starts the kept converter and makes its profile ("first ms", menu key to numbered report).
// `started` false, the benchmark skipped, when any of it fails.
struct FirstReport {
    FirstReport(benchmark::State& state, int boreholes, Paper paper = Paper::A4, int observations = kLoggedAtLength,
                int unsampledEvery = 0, bool warmedWhileOpen = false)
        : paper(paper)
    {
        if (officeconverter::program().isEmpty()) {
            state.SkipWithError("no LibreOffice (tools/setup.sh installs it)");
            return;
        }
        if (boreholes == 0) {
            if (!program().openExample(projects.path())) {
                state.SkipWithError("the example project could not be copied");
                return;
            }
        } else {
            const QString project = projects.filePath(QStringLiteral("site.txt"));
            if (!textfile::write(project, realisticSite(boreholes, observations, unsampledEvery).text)) {
                state.SkipWithError("cannot write the site's project");
                return;
            }
            // What generating the site took is no part of the program's memory.
            heapreuse::giveBackFreedMemory();
            program().dialogs.answerFile(project);
            program().item("mnufileopen")->trigger();
            program().settle();
            program().dialogs.clear();
        }
        // As the program's main() does a moment after a project is open, while the user works on it: the converter
        // started, and given the time to warm up, before the report is asked for.
        if (warmedWhileOpen) {
            officeconverter::startKeptConverter();
            waitUntilGroupsRest({officeconverter::keptConverter().processId()});
        }
        officeconverter::keptConverter().heard = {};
        QElapsedTimer clock;
        clock.start();
        ReportWatch watch(program().main());
        watch.watch([&] { document = reportThroughMenu(program(), projects.path(), paper); });
        firstMs = double(clock.elapsed());
        converterStartMs = officeconverter::keptConverter().heard.startMs;
        converterStartProcessorMs = officeconverter::keptConverter().heard.startProcessorMs;
        firstGapMs = watch.gapMs;
        firstNumberingMs = watch.numberingMs;
        firstPeakMiB = watch.peakMiB;
        started = !document.isEmpty();
        if (!started)
            state.SkipWithError("no report was written");
    }
    StartedProgram& program() { return shown.program; }

    ShownProgram shown;
    Paper paper;
    QTemporaryDir projects;
    QString document; // the first report
    double firstMs = 0;
    double firstGapMs = 0;
    double firstNumberingMs = 0;
    double firstPeakMiB = 0;
    qint64 converterStartMs = -1;
    qint64 converterStartProcessorMs = -1;
    bool started = false;
};

void BM_SecondReportThroughTheWindow(benchmark::State& state)
{
    FirstReport run(state, int(state.range(0)));
    if (!run.started)
        return;
    const QString soffice = officeconverter::program();
    StartedProgram& program = run.program();
    QTemporaryDir& projects = run.projects;
    QString document = run.document;
    const double firstMs = run.firstMs;

    // Untimed in the rounds: the floor's profile made.
    QTemporaryDir floorWork;
    const QString floorProfile = floorWork.filePath(QStringLiteral("profile"));
    freshConversion(soffice, floorProfile,
                    QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/勘察报告A4《岩土工程勘察规范》.docx"),
                    floorWork.filePath(QStringLiteral("made")));

    QSet<qint64> converters;
    converters.insert(officeconverter::keptConverterProcess());
    FloorComparison comparison;
    int round = 0;
    for (auto _ : state) {
        bool converted = false;
        comparison.floor(state, [&] {
            const QString out = floorWork.filePath(QStringLiteral("out%1").arg(++round));
            converted = freshConversion(soffice, floorProfile, document, out);
        });
        if (!converted) {
            state.SkipWithError("the fresh conversion failed");
            break;
        }
        comparison.program([&] { document = reportThroughMenu(program, projects.path()); });
        if (document.isEmpty()) {
            state.SkipWithError("no report was written");
            break;
        }
        converters.insert(officeconverter::keptConverterProcess());
    }
    comparison.report(state);
    state.counters["first ms"] = firstMs;
    state.counters["converters"] = double(converters.size());
    state.counters["messages"] = double(program.dialogs.messages().size());
}
BENCHMARK(BM_SecondReportThroughTheWindow)->Arg(0)->Arg(200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
// A lone conversion of the 1,000-borehole report takes minutes: one round.
BENCHMARK(BM_SecondReportThroughTheWindow)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program alone, without the floor a large site's lone conversion makes a quarter of an hour of: menu key to
// numbered report, for the run's first report ("first ms", which starts the kept converter) and each later one, on
// A4 or A3, for a site logged at length (4,460 A4 pages at 1,000 boreholes) or briefly (some 1,170 pages).
void BM_ReportThroughTheWindow(benchmark::State& state)
{
    FirstReport run(state, int(state.range(0)), state.range(1) != 0 ? Paper::A3 : Paper::A4, int(state.range(2)));
    if (!run.started)
        return;
    StartedProgram& program = run.program();
    const QTemporaryDir& projects = run.projects;
    const double firstMs = run.firstMs;
    ReportWatch watch(program.main());
    double gapMs = 0, numberingMs = 0, peakMiB = 0;
    int rounds = 0;
    QSet<qint64> converters;
    converters.insert(officeconverter::keptConverter().processId());
    for (auto _ : state) {
        QString made;
        watch.watch([&] { made = reportThroughMenu(program, projects.path(), run.paper); });
        if (made.isEmpty()) {
            state.SkipWithError("no report was written");
            break;
        }
        ++rounds;
        gapMs = std::max(gapMs, watch.gapMs);
        numberingMs += watch.numberingMs;
        peakMiB = std::max(peakMiB, watch.peakMiB);
        converters.insert(officeconverter::keptConverter().processId());
    }
    state.counters["first ms"] = firstMs;
    state.counters["first numbering ms"] = run.firstNumberingMs;
    state.counters["first gap ms"] = run.firstGapMs;
    state.counters["first peak MiB"] = run.firstPeakMiB;
    state.counters["numbering ms"] = rounds > 0 ? numberingMs / rounds : 0;
    state.counters["gap ms"] = gapMs;
    state.counters["peak MiB"] = peakMiB;
    state.counters["converters"] = double(converters.size());
    state.counters["messages"] = double(program.dialogs.messages().size());
}
BENCHMARK(BM_ReportThroughTheWindow)
    ->ArgNames({"boreholes", "A3", "observations"})
    ->ArgsProduct({{100, 200, 1000}, {0, 1}, {kLoggedAtLength, kLoggedBriefly}})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A run as a user makes its reports, through the window: the run's first report on A4 (which starts the kept
// converter), then a second on A4 and one on A3, each timed from the menu key to the numbered document ("A4 first
// ms", "A4 ms", "A3 ms") with the time its numbering window stood open ("… numbering ms"); the main window's longest
// stretch without a paint over the three ("gap ms") and the program's peak of resident memory ("peak MiB").
// range(0): boreholes; range(1): clauses to a layer's log (2, briefly: the large site of some 1,000 A4 pages).
void BM_ARunsReports(benchmark::State& state)
{
    FirstReport run(state, int(state.range(0)), Paper::A4, int(state.range(1)));
    if (!run.started)
        return;
    StartedProgram& program = run.program();
    ReportWatch watch(program.main());
    double gapMs = run.firstGapMs;
    double peakMiB = run.firstPeakMiB;
    QSet<qint64> converters;
    converters.insert(officeconverter::keptConverter().processId());
    for (auto _ : state) {
        for (const Paper paper : {Paper::A4, Paper::A3}) {
            QElapsedTimer clock;
            clock.start();
            QString made;
            watch.watch([&] { made = reportThroughMenu(program, run.projects.path(), paper); });
            const double ms = double(clock.elapsed());
            if (made.isEmpty()) {
                state.SkipWithError("no report was written");
                return;
            }
            const std::string name = paper == Paper::A3 ? "A3" : "A4";
            state.counters[name + " ms"] = ms;
            state.counters[name + " numbering ms"] = watch.numberingMs;
            gapMs = std::max(gapMs, watch.gapMs);
            peakMiB = std::max(peakMiB, watch.peakMiB);
            converters.insert(officeconverter::keptConverter().processId());
        }
    }
    state.counters["A4 first ms"] = run.firstMs;
    state.counters["A4 first numbering ms"] = run.firstNumberingMs;
    // The start of the converter the first report started: its time to ready, and the processor time it took.
    state.counters["converter start ms"] = double(run.converterStartMs);
    state.counters["converter start cpu ms"] = double(run.converterStartProcessorMs);
    state.counters["gap ms"] = gapMs;
    state.counters["peak MiB"] = peakMiB;
    // The kept converters' processes seen after each report, a replacement still starting among them: 1 when every
    // report went to the one the first started.
    state.counters["converters"] = double(converters.size());
    // What the kept converter holds once the run's reports are made (its processes' proportional set sizes).
    state.counters["converter MiB"] = double(officeconverter::keptConverterMemory()) / (1 << 20);
    state.counters["messages"] = double(program.dialogs.messages().size());
}
BENCHMARK(BM_ARunsReports)
    ->ArgNames({"boreholes", "observations"})
    ->Args({1000, kLoggedBriefly})
    ->Args({200, kLoggedAtLength})
    ->Args({200, kLoggedBriefly})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The report of the heavy site (testsupport/realisticsite.h, heavySite) of range(0) boreholes on paper range(1) (4
// for A4, 3 for A3) through the window, menu key to the numbered document, beside its floor: LibreOffice's own load
// and layout of the report made last (bench/layoutfloor.h), in two suites of its own (the floor the middle of the
// two, bench/floor.h), the three taking turns going first. The run's first report is made before the rounds, once the
// converter was started and warmed up with the project open, as the program's main() starts it (its time "first ms",
// beside the floor of its document, "first floor ms", both suites' first round); "converters" counts the kept
// converter's processes seen: 1, as reports made one after another find the one that did the last (one a large job
// left holding much memory is replaced only once no job has come for a while), which is waited for, untimed, until
// it rests.
void BM_WindowReportBesideItsFloor(benchmark::State& state)
{
    FirstReport run(state, int(state.range(0)), state.range(1) == 3 ? Paper::A3 : Paper::A4, kLoggedHeavily, 3, true);
    if (!run.started)
        return;
    LayoutFloor floorA(officeconverter::program());
    LayoutFloor floorB(officeconverter::program());
    for (const LayoutFloor* probe : {&floorA, &floorB})
        if (!probe->error().isEmpty()) {
            state.SkipWithError(probe->error().toUtf8().constData());
            return;
        }
    StartedProgram& program = run.program();
    QString document = run.document;
    QSet<qint64> converters;
    converters.insert(officeconverter::keptConverter().processId());
    FloorComparison comparison;
    std::vector<double> firstFloorMs;
    QString failed;
    int round = 0;
    const auto measureFloor = [&](int suite) {
        LayoutFloor& probe = suite == 0 ? floorA : floorB;
        std::optional<LayoutFloor::Times> times;
        const auto work = [&] { times = probe.measure(document); };
        if (suite == 0)
            comparison.floor(state, work);
        else
            comparison.secondFloor(state, work);
        if (!probe.closed() || !times)
            failed = QStringLiteral("the floor's probe could not lay the report out");
        else if (round == 0)
            firstFloorMs.push_back(times->elapsedMs);
    };
    const auto measureProgram = [&] {
        comparison.program([&] { document = reportThroughMenu(program, run.projects.path(), run.paper); });
        if (document.isEmpty())
            failed = QStringLiteral("no report was written");
        converters.insert(officeconverter::keptConverter().processId());
    };
    // The floors and the report take turns going first, each once every suite rests (the converter and the probes
    // have closed their last documents): on a loaded machine the work that follows another suite's took more
    // processor time than the same work first after a rest (bench/numberingfloorbench.cpp). The first round lays the
    // first report out in both floors before the next report replaces it.
    const std::function<void()> turns[] = {[&] { measureFloor(0); }, [&] { measureFloor(1); }, measureProgram};
    for (auto _ : state) {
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
    state.counters["first ms"] = run.firstMs;
    state.counters["first floor ms"] =
        firstFloorMs.size() == 2 ? (firstFloorMs[0] + firstFloorMs[1]) / 2 : 0;
    state.counters["first peak MiB"] = run.firstPeakMiB;
    state.counters["converters"] = double(converters.size());
    state.counters["messages"] = double(program.dialogs.messages().size());
}
// Each of the three goes first, second and third equally often: six rounds of the short reports, three of the long.
BENCHMARK(BM_WindowReportBesideItsFloor)
    ->ArgNames({"boreholes", "paper"})
    ->Args({200, 4})
    ->Args({200, 3})
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WindowReportBesideItsFloor)
    ->ArgNames({"boreholes", "paper"})
    ->Args({1000, 4})
    ->Args({1000, 3})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A field of /proc/self/status ("VmRSS", "VmHWM"), in MiB.
double statusMiB(const char* field)
{
    return double(std::max<qint64>(0, ownStatusBytes(field))) / (1 << 20);
}

// The program's own memory around one report made through the window: resident idle with the project open before
// the report ("idle_before_MiB"), its peak over the run ("peak_MiB", VmHWM, the contents' numbering included), and
// resident idle a few seconds after the report ("idle_after_MiB"). The heap is set up as the program's main() sets
// it; the project is generated before the program opens it, and its generation's memory is not counted. range(0):
// the boreholes of a site at the density of a real investigation (testsupport/realisticsite.h), 0 for the example
// project; range(1): 1 when the kept converter numbers the contents (which takes LibreOffice some minutes
// at a thousand boreholes), 0 for a machine without LibreOffice, where the report is the document as typed; range(2): 1
// for the heavy site (heavySite: long layer narratives, two thirds of the boreholes sampled) instead.
void BM_ReportMemoryThroughTheWindow(benchmark::State& state)
{
    heapreuse::keepFreedMemory();
    ShownProgram shown(state.range(1) != 0);
    StartedProgram& program = shown.program;

    QTemporaryDir projects;
    const QString project = projects.filePath(QStringLiteral("site.txt"));
    const int boreholes = int(state.range(0));
    const QString examples = QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/");
    if (boreholes == 0)
        QFile::copy(examples + QStringLiteral("example-project.txt"), project);
    else
        textfile::write(project, (state.range(2) != 0 ? heavySite(boreholes) : realisticSite(boreholes)).text);
    // What generating the site took is no part of the program's memory: given back, and the peak counted from the
    // project opened.
    heapreuse::giveBackFreedMemory();
    QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);
    program.dialogs.answerFile(project);
    program.item("mnufileopen")->trigger();
    program.settle();
    program.dialogs.clear();
    const auto idle = [&program] {
        QTest::qWait(3000);
        program.settle();
    };
    idle();
    if (!resetOwnPeakMemory())
        state.SkipWithError("the peak of resident memory cannot be reset here");
    state.counters["idle_before_MiB"] = statusMiB("VmRSS");
    for (auto _ : state) {
        if (reportThroughMenu(program, projects.path()).isEmpty())
            state.SkipWithError("no report was written");
    }
    idle();
    state.counters["idle_after_MiB"] = statusMiB("VmRSS");
    state.counters["peak_MiB"] = statusMiB("VmHWM");
    state.counters["messages"] = double(program.dialogs.messages().size());
}
BENCHMARK(BM_ReportMemoryThroughTheWindow)
    ->ArgNames({"boreholes", "numbered", "heavy"})
    ->Args({0, 1, 0})
    ->Args({200, 1, 0})
    ->Args({1000, 1, 0})
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The program's whole peak of resident memory from its start (VmHWM, as the system counts it for the process, the
// start-up, the window and the project's open included), through the A4 (range(1) 4) or A3 (3) report of the heavy
// site of range(0) boreholes (testsupport/realisticsite.h, heavySite), the project opened through the File menu as
// a user opens it, the report made from the menu and its contents numbered by the kept converter. Each is a fresh
// process of this program (peakFromStart below), which does nothing else: the site is generated and written by this
// one, so that its making counts in no peak. Run on an X server (tests/onxserver.sh) for the windows to reach a
// screen, as a user's do. "peak from start MiB" is the process's peak, "open peak from start MiB" its peak once the
// project was open, before the report, and "open MiB" what it then held.
void BM_ReportPeakFromStart(benchmark::State& state)
{
    QTemporaryDir projects;
    const QString project = projects.filePath(QStringLiteral("site.txt"));
    if (!textfile::write(project, heavySite(int(state.range(0))).text)) {
        state.SkipWithError("cannot write the site's project");
        return;
    }
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--peak-from-start"), project, QString::number(state.range(1))});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("the program's run failed");
            return;
        }
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 2)
                state.counters[QByteArray(words[0]).replace('_', ' ').toStdString() + " MiB"] =
                    words[1].toDouble() / (1 << 20);
        }
    }
}
BENCHMARK(BM_ReportPeakFromStart)
    ->ArgNames({"boreholes", "paper"})
    ->Args({1000, 4})
    ->Args({1130, 3})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The run BM_ReportPeakFromStart measures, in a process of its own: the program started and shown, the project at
// `project` opened through the File menu, the report on `paper` (4 or 3) made from the menu; its peaks said on the
// standard output ("<name> <bytes>" lines). Returns the process's exit code.
int peakFromStart(const QString& project, const QString& paper)
{
    ShownProgram shown;
    StartedProgram& program = shown.program;
    program.dialogs.answerFile(project);
    program.item("mnufileopen")->trigger();
    program.settle();
    program.dialogs.clear();
    std::printf("open_peak_from_start %lld\nopen %lld\n", static_cast<long long>(ownStatusBytes("VmHWM")),
                static_cast<long long>(ownStatusBytes("VmRSS")));
    const QString made =
        reportThroughMenu(program, QFileInfo(project).absolutePath(), paper == QStringLiteral("3") ? Paper::A3 : Paper::A4);
    std::printf("peak_from_start %lld\n", static_cast<long long>(ownStatusBytes("VmHWM")));
    std::fflush(stdout);
    return made.isEmpty() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    heapreuse::keepFreedMemory(); // as the program's main() sets the heap
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--peak-from-start") == 0)
        return peakFromStart(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
