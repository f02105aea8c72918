// The A4 report made through the main window as a user makes it: the menu item chosen, the report typed, its
// contents numbered by the kept converter, the document on disk under its name; for the example project (range(0)
// 0) and for a site of range(0) boreholes with a real site's layer narrative (bench/realisticsite.h). Beside it, its
// floor: that same finished document converted to PDF by a LibreOffice process started for it (its profile already
// made), a lone conversion of the whole report, which is what each report paid before the converter was kept and
// before only what the contents' numbers depend on was laid out. Each round makes one report and then converts it
// afresh; the run's first report (which starts the kept converter and makes its profile) is not timed in the
// rounds but given on its own ("first ms", menu key to numbered report), and the floor's profile is made untimed on
// the template. The kept converter's process is the same for every report of the run ("converters" counts the
// processes seen). Run on an X server (tests/onxserver.sh) for the windows to reach a screen, else offscreen.
#include "bench/realisticsite.h"
#include "platform/officeconverter.h"
#include "platform/textfile.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/startedprogram.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

#include "floor.h"

namespace {

QStringList documentsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Time);
}

// The report of the menu item, made once: the path of the new document, empty when none was written.
QString reportThroughMenu(StartedProgram& program, const QString& folder)
{
    const QStringList before = documentsIn(folder);
    program.item("A4REPORT")->trigger();
    program.settle();
    for (const QString& name : documentsIn(folder))
        if (!before.contains(name))
            return QDir(folder).filePath(name);
    return {};
}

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

void BM_SecondReportThroughTheWindow(benchmark::State& state)
{
    const QString soffice = officeconverter::program();
    if (soffice.isEmpty()) {
        state.SkipWithError("no LibreOffice (tools/setup.sh installs it)");
        return;
    }
    launcher::RecordingLauncher programs;
    programs.installed << QStringLiteral("soffice") << QStringLiteral("libreoffice");
    launcher::ScopedLauncher scoped{&programs};
    StartedProgram program;
    program.main().show();

    QTemporaryDir projects;
    const int boreholes = int(state.range(0));
    QString project;
    if (boreholes == 0) {
        const QString examples = QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/");
        for (const QString& name : {QStringLiteral("example-project.txt"),
                                   QStringLiteral("example-project—土工试验成果汇总表.xls"),
                                   QStringLiteral("example-project—水质分析成果.xls")}) {
            QFile::copy(examples + name, projects.filePath(name));
            QFile::setPermissions(projects.filePath(name), QFile::ReadOwner | QFile::WriteOwner);
        }
        project = projects.filePath(QStringLiteral("example-project.txt"));
    } else {
        project = projects.filePath(QStringLiteral("site.txt"));
        if (!textfile::write(project, realisticSite(boreholes).text)) {
            state.SkipWithError("cannot write the site's project");
            return;
        }
    }
    program.dialogs.answerFile(project);
    program.item("mnufileopen")->trigger();
    program.settle();
    program.dialogs.clear();

    // Untimed in the rounds: the run's first report, and the floor's profile made.
    QElapsedTimer first;
    first.start();
    QString document = reportThroughMenu(program, projects.path());
    const double firstMs = double(first.elapsed());
    if (document.isEmpty()) {
        state.SkipWithError("no report was written");
        return;
    }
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
