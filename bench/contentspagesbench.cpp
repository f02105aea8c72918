// The steps that follow the typing of a report, measured apart from it: the pass that keeps the rows of each layer
// block together (on the typed tree, before every document is written) and the page count of the table of contents
// (a headless conversion by LibreOffice, the PDF's outline and footers read, the package rewritten), for the A4
// report of the example project and of a generated 200-borehole project. The page count goes to the converter kept
// for the run; beside it stands what each report paid before: the same typed report converted to PDF by a LibreOffice
// process started for it (its profile made by an untimed first start).
#include "platform/installroot.h"
#include "platform/office/contentspages.h"
#include "platform/office/worddocument.h"
#include "platform/officeconverter.h"
#include "platform/textfile.h"
#include "report/reportchapters.h"
#include "report/reportdriver.h"
#include "testsupport/generatedproject.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <optional>

namespace {

// range(0): 0 for the example project, else the number of generated boreholes.
QString projectText(int boreholes)
{
    const QString example = QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt");
    return boreholes == 0 ? textfile::read(example).value_or(QString()) : generatedProject(boreholes);
}

office::WordDocument typedReport(const QString& alltext)
{
    office::WordDocument doc(
        QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/勘察报告A4《岩土工程勘察规范》.docx"));
    report::ReportInput input;
    input.alltext = alltext;
    input.date = QDate(2024, 2, 29);
    report::ReportState state;
    report::ReportRun run(doc, input, state);
    report::writereport(run, report::reportchapters());
    return doc;
}

QString writtenReport(int boreholes, const QTemporaryDir& dir)
{
    const QString typed = dir.filePath(QStringLiteral("typed.docx"));
    typedReport(projectText(boreholes)).save(typed);
    return typed;
}

// Times `step` on a fresh copy of the typed report each round; `warm` runs it once untimed first.
void measureOnTypedReport(benchmark::State& state, bool (*step)(const QString&, QString*), bool warm)
{
    TemporaryRoot root;
    installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR));
    QTemporaryDir dir;
    const QString typed = writtenReport(int(state.range(0)), dir);
    const QString work = dir.filePath(QStringLiteral("work.docx"));
    QString error;
    if (warm) {
        QFile::copy(typed, work);
        step(work, &error);
    }
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(work);
        QFile::copy(typed, work);
        state.ResumeTiming();
        if (!step(work, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
}

void BM_KeepRowBlocks(benchmark::State& state)
{
    TemporaryRoot root;
    installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR));
    const QString alltext = projectText(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<office::WordDocument> typed(typedReport(alltext));
        state.ResumeTiming();
        typed->keepRowBlocksTogether();
        state.PauseTiming();
        typed.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeepRowBlocks)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ContentsPageNumbers(benchmark::State& state)
{
    if (officeconverter::program().isEmpty()) {
        state.SkipWithError("no LibreOffice (tools/setup.sh installs it)");
        return;
    }
    // The converter's first start makes its profile; a user's later reports find it made.
    measureOnTypedReport(state, office::numberContentsPages, true);
}
BENCHMARK(BM_ContentsPageNumbers)->Arg(0)->Arg(200)->Iterations(3)->Unit(benchmark::kMillisecond);

// The conversion alone, by a LibreOffice process of its own for each document.
bool freshConversion(const QString& path, QString* error)
{
    static QTemporaryDir work;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(officeconverter::program(),
                  {QStringLiteral("-env:UserInstallation=")
                       + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                   QStringLiteral("pdf"), QStringLiteral("--outdir"), work.filePath(QStringLiteral("out")), path});
    if (process.waitForFinished(600000) && process.exitCode() == 0)
        return true;
    *error = QString::fromLocal8Bit(process.readAll());
    return false;
}

void BM_FreshOfficeConversion(benchmark::State& state)
{
    if (officeconverter::program().isEmpty()) {
        state.SkipWithError("no LibreOffice (tools/setup.sh installs it)");
        return;
    }
    measureOnTypedReport(state, freshConversion, true);
}
BENCHMARK(BM_FreshOfficeConversion)->Arg(0)->Arg(200)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // Qt PDF reads the converted pages
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
