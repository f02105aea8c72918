// Every stand-alone table command beside the A4 report, each made through the main window as a user makes it: the
// menu item chosen, the document typed and written beside the project under its name. range(0): the boreholes of a
// generated site; range(1): 0 for the site at the density of a real investigation (testsupport/realisticsite.h) with
// its lab results and water analysis workbooks beside it, 1 for the site whose sands, gravels and rock are probed by
// 重Ⅱ continuously (testsupport/sitescaleproject.h), whose 重(Ⅱ)成果统计表 holds layer rows of thousands of lines.
// The report is the document as typed and written: no LibreOffice is taken as installed, so its contents are not
// numbered (reportwindowbench times that step), and no table has contents to number. A table of a site should take
// no longer than the report of the same site.
//
// "main paints" counts the paints of the main window and "progress paints" those of the progress window while the
// command ran: a command that never lets the main window paint leaves it as the menu left it. While the command
// runs the main window is kept in need of a paint, as a window dragged across it keeps it, so that each chance the
// command gives it to paint is a paint counted. "longest gap ms" is the longest stretch of the command's run without
// a paint of the main window (from the menu item chosen to the first paint, between two, and from the last to the
// command's end); "writing gap ms" the longest of them while the progress window shows (the table or report typed
// and written, after the project's save), or of the whole run for a command that shows none; each the longest of
// the rounds. Run on an X server (tests/onxserver.sh) for the windows to reach a screen, else offscreen; under
// `taskset -c 0,1` for the figures of a two-core machine.
#include "platform/heapreuse.h"
#include "platform/textfile.h"
#include "testsupport/realisticlabworkbook.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/sitescaleproject.h"
#include "testsupport/startedprogram.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

QStringList documentsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Time);
}

// Counts the paints of the main window and of the progress window ("form16") while it is installed.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* main) : m_main(main) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (counting && (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            && watched->objectName() == u"form16" && qobject_cast<QWidget*>(watched)->isWindow())
            progressShown(event->type() == QEvent::Show);
        if (counting && event->type() == QEvent::Paint)
            if (auto* widget = qobject_cast<QWidget*>(watched)) {
                if (widget->window() == m_main) {
                    ++mainPaints;
                    mainPainted();
                    stayUnpainted();
                } else if (widget->window()->objectName() == u"form16") {
                    ++progressPaints;
                    // Painted with the progress window, the main window is to paint again at the next chance.
                    m_main->update();
                }
            }
        return false;
    }
    // While a command runs.
    void start()
    {
        counting = true;
        m_clock.start();
        m_lastMainPaint = 0;
        m_progressShownAt = -1;
        m_progressShown = false;
        m_longestWritingGap = -1;
        m_main->update();
    }
    void stop()
    {
        mainPainted();
        if (m_progressShown)
            progressShown(false);
        // A command that shows no progress window is all writing.
        const qint64 writing = m_longestWritingGap >= 0 ? m_longestWritingGap : m_longestGapOfRun;
        longestWritingGapMs = std::max(longestWritingGapMs, writing);
        longestGapMs = std::max(longestGapMs, m_longestGapOfRun);
        m_longestGapOfRun = 0;
        counting = false;
    }
    bool counting = false;
    int mainPaints = 0;
    qint64 longestGapMs = 0;
    qint64 longestWritingGapMs = 0;
    int progressPaints = 0;

private:
    void mainPainted()
    {
        const qint64 now = m_clock.elapsed();
        m_longestGapOfRun = std::max(m_longestGapOfRun, now - m_lastMainPaint);
        if (m_progressShown)
            writingGap(now);
        m_lastMainPaint = now;
    }
    // The stretch without a paint up to `now`, counted from the progress window's showing at the earliest.
    void writingGap(qint64 now)
    {
        m_longestWritingGap = std::max(m_longestWritingGap, now - std::max(m_lastMainPaint, m_progressShownAt));
    }
    void progressShown(bool shown)
    {
        const qint64 now = m_clock.elapsed();
        if (shown && !m_progressShown)
            m_progressShownAt = now;
        else if (!shown && m_progressShown)
            writingGap(now);
        m_progressShown = shown;
    }
    // The main window is left needing a paint again once it has painted, as a window dragged across it leaves it:
    // every chance the command gives it to paint is taken, and counted.
    void stayUnpainted()
    {
        if (m_updateAsked)
            return;
        m_updateAsked = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_updateAsked = false;
                if (counting)
                    m_main->update();
            },
            Qt::QueuedConnection);
    }
    QWidget* m_main;
    bool m_updateAsked = false;
    QElapsedTimer m_clock;
    qint64 m_lastMainPaint = 0;
    qint64 m_longestGapOfRun = 0;
    bool m_progressShown = false;
    qint64 m_progressShownAt = -1;
    qint64 m_longestWritingGap = -1;
};

// The program shown, no LibreOffice taken as installed, with the site of `boreholes` open: the site's project
// written with its workbooks (`continuous` false) or the site probed continuously by 重Ⅱ.
struct SiteOpen {
    SiteOpen(benchmark::State& state, int boreholes, bool continuous)
    {
        program.main().show();
        const QString project = folder.filePath(QStringLiteral("site.txt"));
        if (continuous) {
            opened = textfile::write(project, siteScaleProject(boreholes, true));
        } else {
            const RealisticSite site = realisticSite(boreholes);
            opened = textfile::write(project, site.text)
                     && QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project—水质分析成果.xls"),
                                    folder.filePath(QStringLiteral("site—水质分析成果.xls")))
                     && writeRealisticLabWorkbook(site, folder.path(),
                                                  folder.filePath(QStringLiteral("site—土工试验成果汇总表.xls")));
        }
        if (!opened) {
            state.SkipWithError("cannot write the site's project or its workbooks");
            return;
        }
        program.dialogs.answerFile(project);
        program.item("mnufileopen")->trigger();
        program.settle();
        program.dialogs.clear();
    }

    // The document of the menu item, made once: false when none was written.
    bool make(const char* item, PaintCounter& paints)
    {
        const QStringList before = documentsIn(folder.path());
        paints.start();
        program.item(item)->trigger();
        paints.stop();
        program.settle();
        for (const QString& name : documentsIn(folder.path()))
            if (!before.contains(name))
                return true;
        return false;
    }

    launcher::RecordingLauncher programs;
    launcher::ScopedLauncher scoped{&programs};
    StartedProgram program;
    QTemporaryDir folder;
    bool opened = false;
};

void BM_DocumentThroughTheWindow(benchmark::State& state, const char* item)
{
    SiteOpen site(state, int(state.range(0)), state.range(1) != 0);
    if (!site.opened)
        return;
    PaintCounter paints(&site.program.main());
    for (auto _ : state) {
        if (!site.make(item, paints)) {
            state.SkipWithError("no document was written");
            break;
        }
    }
    state.counters["main paints"] = benchmark::Counter(paints.mainPaints, benchmark::Counter::kAvgIterations);
    state.counters["progress paints"] = benchmark::Counter(paints.progressPaints, benchmark::Counter::kAvgIterations);
    state.counters["longest gap ms"] = double(paints.longestGapMs);
    state.counters["writing gap ms"] = double(paints.longestWritingGapMs);
    state.counters["messages"] = double(site.program.dialogs.messages().size());
}

// Two sizes of each site: a round or three at 200 boreholes, one at 1,000, where the slowest table took most of a
// minute.
void siteSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"boreholes", "continuous"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

#define SIZED_BENCHMARK(name, item, continuous)                                                                     \
    BENCHMARK_CAPTURE(BM_DocumentThroughTheWindow, name, item)->Apply(siteSizes)->Args({200, continuous})           \
        ->Iterations(3);                                                                                            \
    BENCHMARK_CAPTURE(BM_DocumentThroughTheWindow, name, item)->Apply(siteSizes)->Args({1000, continuous})          \
        ->Iterations(1)
// On both sites.
#define SITE_BENCHMARK(name, item)                                                                                  \
    SIZED_BENCHMARK(name, item, 0);                                                                                 \
    SIZED_BENCHMARK(name, item, 1)

SITE_BENCHMARK(report_A4, "A4REPORT");
SITE_BENCHMARK(spt_table, "mnubgcgtj");
SITE_BENCHMARK(heavy_dpt_table, "mnucgtj");
// The lab tables need the lab results workbook, which only the site at a real investigation's density has.
SIZED_BENCHMARK(lab_table_landscape, "wllxh", 0);
SIZED_BENCHMARK(lab_table_portrait, "wllxv", 0);
SITE_BENCHMARK(layer_table, "ytctjb");
SITE_BENCHMARK(workload_table, "mnureportjs");

} // namespace

int main(int argc, char** argv)
{
    heapreuse::keepFreedMemory(); // as the program's main() sets the heap up
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
