// The A4 report of the example project and of a generated 200-borehole project, written and saved, against only
// zipping the parts of the finished document: the report run should cost no more than a few times the zip work
// that any .docx writer does.
#include "platform/office/docxpackage.h"
#include "platform/office/worddocument.h"
#include "platform/textfile.h"
#include "report/reportchapters.h"
#include "report/reportdriver.h"
#include "testsupport/generatedproject.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kTemplate =
    QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/勘察报告A4《岩土工程勘察规范》.docx");

QString projectText(int boreholes)
{
    if (boreholes == 0)
        return textfile::read(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt")).value_or(QString());
    return generatedProject(boreholes);
}

void writeReport(const QString& alltext, const QString& out)
{
    office::WordDocument doc(kTemplate);
    report::ReportInput input;
    input.alltext = alltext;
    input.date = QDate(2024, 2, 29);
    report::ReportState state;
    report::ReportRun run(doc, input, state);
    report::writereport(run, report::reportchapters());
    doc.save(out);
}

// range(0): 0 for the example project, else the number of generated boreholes.
void BM_ReportA4(benchmark::State& state)
{
    const QString alltext = projectText(int(state.range(0)));
    QTemporaryDir dir;
    const QString out = dir.filePath("report.docx");
    for (auto _ : state)
        writeReport(alltext, out);
}
BENCHMARK(BM_ReportA4)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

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
    QTemporaryDir dir;
    const QString typed = dir.filePath("typed.docx");
    writeReport(projectText(int(state.range(0))), typed);
    std::vector<office::PackagePart> parts;
    QString error;
    if (!office::readPackage(typed, &parts, &error)) {
        state.SkipWithError("cannot read the written report");
        return;
    }
    const QString out = dir.filePath("zipped.docx");
    for (auto _ : state)
        office::writePackage(out, parts, &error);
    double bytes = 0;
    for (const auto& part : parts)
        bytes += static_cast<double>(part.data.size());
    state.counters["xml_kB"] = bytes / 1024;
}
BENCHMARK(BM_ZipReportParts)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
