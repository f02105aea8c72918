// Typing a large table into the A4 report template and saving it, against only zipping the same parts (the floor of
// bench/zipparts.h: the finished parts deflated by libzip at the program's level, nothing parsed or typed): the
// typing layer should cost no more than a few times the zip work that any .docx writer does.
#include "bench/zipparts.h"
#include "platform/office/worddocument.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kTemplate =
    QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/勘察报告A4《岩土工程勘察规范》.docx");
const QString kLabRows = QStringLiteral("四、场地工程地质条件评价（一）场地岩土体工程地质性能评价1土工分层号");

void typeTable(const QString& out)
{
    office::WordDocument doc(kTemplate);
    doc.goToBookmark(kLabRows);
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 13; ++c) {
            doc.nextCell();
            doc.typeText(QString::number(r * 13 + c + 0.25, 'f', 2));
        }
    doc.save(out);
}

void BM_TypeTableAndSave(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("report.docx");
    for (auto _ : state)
        typeTable(out);
}
BENCHMARK(BM_TypeTableAndSave)->Unit(benchmark::kMillisecond);

// The same parts the typed document holds, written by libzip alone.
void BM_ZipSameParts(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString typed = dir.filePath("typed.docx");
    typeTable(typed);
    zipPartsOf(state, typed);
}
BENCHMARK(BM_ZipSameParts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
