// The landscape lab table typed through the menu command's road with its progress window shown and driven, beside
// the same work without the window: the template opened and the table typed for the layers of a generated project
// (the layer walk and the lab sheet in memory are made once, outside both). The window's cost is showing it, its
// updates and its paints; the goal is at most 1.2 × the work without it, plus 0.1 s. Run it on an X server
// (tests/onxserver.sh build/bench/bench_progresswindowbench) for what a screen costs; offscreen it measures the
// painting without the server.
#include "bench/floor.h"
#include "labstats/labtablecommand.h"
#include "labstats/labtablewriter.h"
#include "platform/installroot.h"
#include "platform/office/worddocument.h"
#include "tests/labstats/generatedlab.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <optional>

namespace {

// range(0): boreholes of ten undisturbed samples each.
void BM_LandscapeTableWindowBesideNone(benchmark::State& state)
{
    TemporaryRoot root;
    installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR));
    labstats::MemoryCells cells;
    const layerdata::LayerWalk walk(generatedLabProject(int(state.range(0)), 10, &cells));
    QStringList boreholes;
    for (const record::BoreholeRecordView& b : walk.records())
        boreholes << b.number.toString();
    const labstats::LabResultsSheet sheet(cells, boreholes);
    const labstats::LayerLabels labels(1);
    const auto layout = labstats::LabTableLayout::Landscape;

    FloorComparison compared;
    for (auto _ : state) {
        compared.floor(state, [&] {
            office::WordDocument document(labstats::labTableTemplate(layout));
            benchmark::DoNotOptimize(
                labstats::writelabindexstats(document, layout, walk.collectlayernumbers(), walk, sheet, labels));
        });
        compared.program([&] {
            const std::optional<office::WordDocument> table = labstats::typelabindextable(layout, walk, sheet, labels);
            benchmark::DoNotOptimize(table.has_value());
        });
    }
    compared.report(state);
    const double floorMs = state.counters["floor ms"];
    state.counters["goal ms"] = 1.2 * floorMs + 100;
    state.counters["samples"] = double(state.range(0) * 10);
}
BENCHMARK(BM_LandscapeTableWindowBesideNone)->Arg(47)->Arg(200)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv); // the progress window
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
