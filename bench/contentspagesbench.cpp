// The steps that follow the typing of a report, measured apart from it: the pass that keeps the rows of each layer
// block together (on the typed tree, before every document is written) and the page count of the table of contents
// (a headless conversion by LibreOffice, the PDF's outline and footers read, the package rewritten), for the A4
// report of the example project and of a generated 200-borehole project. The page count goes to the converter kept
// for the run; beside it stands what each report paid before: the same typed report converted to PDF by a LibreOffice
// process started for it (its profile made by an untimed first start).
//
// For a site with a real site's layer narrative (testsupport/realisticsite.h, 200 and 1,000 boreholes, A4 and A3), the
// page-number step beside its floor, a lone conversion of the whole typed report by a LibreOffice process started
// for it, one round after the other; the numbers the step wrote are compared once with those the floor's PDF of the
// whole document gives ("same numbers" 1 when every contents entry is alike, "entries" the entries numbered). Beside
// them, the step's own peak of resident memory on such a site's report (BM_ContentsPageNumbersMemory).
#include "testsupport/realisticsite.h"
#include "platform/heapreuse.h"
#include "platform/installroot.h"
#include "platform/office/docxpackage.h"
#include "platform/office/contentspages.h"
#include "platform/office/worddocument.h"
#include "platform/officeconverter.h"
#include "platform/textfile.h"
#include "report/reportchapters.h"
#include "report/reportdriver.h"
#include "testsupport/generatedproject.h"
#include "testsupport/processtable.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

#include "floor.h"

#include <algorithm>
#include <optional>

namespace {

// range(0): 0 for the example project, else the number of generated boreholes.
QString projectText(int boreholes)
{
    const QString example = QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt");
    return boreholes == 0 ? textfile::read(example).value_or(QString()) : generatedProject(boreholes);
}

office::WordDocument typedReport(const QString& alltext, const QString& paper = QStringLiteral("A4"))
{
    office::WordDocument doc(
        QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/勘察报告%1《岩土工程勘察规范》.docx").arg(paper));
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

// The conversion alone, by a LibreOffice process of its own for each document; the PDF goes to `out`.
bool freshConversionInto(const QString& path, const QString& out, QString* error)
{
    static QTemporaryDir work;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(officeconverter::program(),
                  {QStringLiteral("-env:UserInstallation=")
                       + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                   QStringLiteral("pdf"), QStringLiteral("--outdir"), out, path});
    // A lone conversion of a 1,000-borehole report takes many minutes on a busy machine: waited for as long as it takes.
    if (process.waitForFinished(-1) && process.exitCode() == 0)
        return true;
    *error = QString::fromLocal8Bit(process.readAll());
    return false;
}

bool freshConversion(const QString& path, QString* error)
{
    static QTemporaryDir out;
    return freshConversionInto(path, out.path(), error);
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


// The contents' entries of the report at `path` ("heading\tpage").
QStringList contentsEntries(const QString& path)
{
    return office::WordDocument(path).paragraphTexts().filter(QStringLiteral("\t"));
}

// range(0): the site's boreholes; range(1): the paper, 4 for A4 and 3 for A3.
void BM_SiteContentsPageNumbers(benchmark::State& state)
{
    if (officeconverter::program().isEmpty()) {
        state.SkipWithError("no LibreOffice (tools/setup.sh installs it)");
        return;
    }
    TemporaryRoot root;
    installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR));
    QTemporaryDir dir;
    const QString typed = dir.filePath(QStringLiteral("typed.docx"));
    {
        office::WordDocument doc = typedReport(realisticSite(int(state.range(0))).text,
                                               state.range(1) == 3 ? QStringLiteral("A3") : QStringLiteral("A4"));
        doc.keepRowBlocksTogether(); // as the report command writes it
        doc.save(typed);
    }
    const QString work = dir.filePath(QStringLiteral("work.docx"));
    const QString whole = dir.filePath(QStringLiteral("whole.docx"));
    const QString floorOut = dir.filePath(QStringLiteral("floor"));
    QString error;
    // Untimed: the kept converter started and the floor's profile made, each on the template.
    QFile::copy(typed, work);
    freshConversionInto(QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/勘察报告A4《岩土工程勘察规范》.docx"),
                        floorOut, &error);
    officeconverter::convert(QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/勘察报告A4《岩土工程勘察规范》.docx"),
                             QStringLiteral("pdf"), floorOut, &error);
    FloorComparison comparison;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(whole);
        QFile::copy(typed, whole);
        QFile::remove(work);
        QFile::copy(typed, work);
        state.ResumeTiming();
        bool done = false;
        comparison.floor(state, [&] { done = freshConversionInto(whole, floorOut, &error); });
        if (done)
            comparison.program([&] { done = office::numberContentsPages(work, &error); });
        if (!done) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
    comparison.report(state);
    // The whole document numbered from the floor's PDF, as the step numbered it before it laid out a copy.
    std::vector<office::HeadingPage> headings;
    std::vector<office::PackagePart> parts;
    if (!office::readHeadingPages(floorOut + QStringLiteral("/whole.pdf"), &headings, &error)
        || !office::readPackage(whole, &parts, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    office::fillContentsPageNumbers(parts, headings);
    office::writePackage(whole, parts, &error);
    const QStringList numbered = contentsEntries(work);
    state.counters["same numbers"] = numbered == contentsEntries(whole) ? 1 : 0;
    state.counters["entries"] = double(numbered.filter(QRegularExpression(QStringLiteral("\\d$"))).size());
}
BENCHMARK(BM_SiteContentsPageNumbers)
    ->Args({200, 4})
    ->Args({200, 3})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// A lone conversion of the 1,000-borehole report takes minutes: one round.
BENCHMARK(BM_SiteContentsPageNumbers)
    ->Args({1000, 4})
    ->Args({1000, 3})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The memory the page-number step takes on the A4 report of a site of range(0) boreholes (its document part in
// "part_MiB"): resident memory at the step's peak above what the program held before it ("step_peak_MiB"; the
// peak is reset before the step, and the heap set up as the program's main() sets it has given back what the typing
// left free, as the window's command does before the next one). One round: the kept converter lays out the copy.
void BM_ContentsPageNumbersMemory(benchmark::State& state)
{
    if (officeconverter::program().isEmpty()) {
        state.SkipWithError("no LibreOffice (tools/setup.sh installs it)");
        return;
    }
    heapreuse::keepFreedMemory();
    TemporaryRoot root;
    installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR));
    QTemporaryDir dir;
    const QString typed = dir.filePath(QStringLiteral("typed.docx"));
    {
        office::WordDocument doc = typedReport(realisticSite(int(state.range(0))).text);
        doc.keepRowBlocksTogether(); // as the report command writes it
        doc.save(typed);
    }
    const QString work = dir.filePath(QStringLiteral("work.docx"));
    QString error;
    // Untimed: the kept converter started on the template.
    officeconverter::convert(QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/勘察报告A4《岩土工程勘察规范》.docx"),
                             QStringLiteral("pdf"), dir.filePath(QStringLiteral("out")), &error);
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(work);
        QFile::copy(typed, work);
        heapreuse::giveBackFreedMemory();
        if (!resetOwnPeakMemory()) {
            state.SkipWithError("the peak of resident memory cannot be reset here");
            break;
        }
        const qint64 before = ownStatusBytes("VmRSS");
        state.ResumeTiming();
        if (!office::numberContentsPages(work, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
        peak = std::max(peak, double(ownStatusBytes("VmHWM") - before) / (1 << 20));
    }
    state.counters["step_peak_MiB"] = peak;
    std::vector<office::PackagePart> parts;
    if (office::readPackage(typed, &parts, &error))
        for (const office::PackagePart& part : parts)
            if (part.name == office::kDocumentPart)
                state.counters["part_MiB"] = double(part.data.size()) / (1 << 20);
}
BENCHMARK(BM_ContentsPageNumbersMemory)->Arg(200)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // Qt PDF reads the converted pages
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
