// The two lab statistics tables of a generated project of 200 boreholes and 2,000 undisturbed samples: the layer
// walk, the sample matching and accumulation against a 2,000-row lab sheet held in memory, and the typing of the
// table into its template, without writing the document out.
#include "labstats/labtablewriter.h"
#include "platform/office/worddocument.h"
#include "tests/labstats/generatedlab.h"

#include <benchmark/benchmark.h>

namespace {

QString templatePath(labstats::LabTableLayout layout)
{
    const QString folder = QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate");
    return folder + (layout == labstats::LabTableLayout::Landscape ? QStringLiteral("/主要物理力学指标统计成果表.docx")
                                                                     : QStringLiteral("/主要物理力学指标统计成果表-纵.docx"));
}

void table(benchmark::State& state, labstats::LabTableLayout layout)
{
    labstats::MemoryCells cells;
    const QString text = generatedLabProject(200, 10, &cells);
    for (auto _ : state) {
        const layerdata::LayerWalk walk(text);
        QStringList boreholes;
        for (const record::BoreholeRecordView& b : walk.records())
            boreholes << b.number.toString();
        const labstats::LabResultsSheet sheet(cells, boreholes);
        office::WordDocument document(templatePath(layout));
        const int written = labstats::writelabindexstats(document, layout, walk.collectlayernumbers(), walk, sheet,
                                                         labstats::LayerLabels(1));
        benchmark::DoNotOptimize(written);
    }
}

void BM_LandscapeTable(benchmark::State& state)
{
    table(state, labstats::LabTableLayout::Landscape);
}
void BM_PortraitTable(benchmark::State& state)
{
    table(state, labstats::LabTableLayout::Portrait);
}
BENCHMARK(BM_LandscapeTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PortraitTable)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
