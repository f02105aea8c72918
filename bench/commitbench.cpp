// Committing a large borehole part: 60 layers, 200 samples and tests, a penetration series of 50 readings, on the
// loader template as a loaded part shows it. The commit runs whenever the user leaves the part or saves. The whole
// dispatcher is measured in a project of 2 and of 1,000 boreholes, its part list mirrored into the selectors as
// in the main window, beside its floor: reading the editor's text, the one thing every commit must do, by
// QTextDocument::toRawText, the fastest read of a document's text Qt has (one pass over its pieces, without the
// line-separator conversion of toPlainText). The floor leaves out the record's parse and the project's update,
// which the multiple holds.

#include "entry/boreholecommit.h"
#include "project/committing.h"
#include "project/partmodel.h"
#include "settings/settingsrecord.h"
#include "core/workspace.h"
#include "platform/installroot.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "project/opening.h"
#include "testsupport/generatedproject.h"
#include "testsupport/recordingsurface.h"
#include "testsupport/standaloneworkspace.h"
#include "tables/rodcorrection.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include "testsupport/editortemplatefiller.h"
#include "floor.h"
#include "mirroredpartlist.h"

#include <map>
#include <memory>

using namespace entry;
using namespace project;

namespace {

record::BoreholeBlock largeBorehole(const QString& number = QStringLiteral("ZK60"))
{
    record::BoreholeBlock b;
    b.number = number;
    b.header[record::BoreholeBlock::CollarElevation] = QStringLiteral("102.35");
    b.header[record::BoreholeBlock::LogScale] = QStringLiteral("200");
    b.header[record::BoreholeBlock::GroundwaterDepth] = QStringLiteral("3.5");
    for (int k = 0; k <= 60; ++k)
        b.depths << runtime::format(k * 1.25, u"###0.00");
    for (int f = 0; f < record::BoreholeBlock::LayerFieldCount; ++f)
        for (int k = 1; k <= 60; ++k)
            b.layers[f] << (f == record::BoreholeBlock::LayerNumber ? QString::number(k)
                                                             : QStringLiteral("第%1层的描述，含砾石与黏土").arg(k));
    auto depth = [](int k) { return runtime::format(0.5 + k * 0.35, u"###0.00"); };
    for (int k = 0; k < 60; ++k)
        b.undisturbedSamples.append({QStringLiteral("Y%1").arg(k + 1), depth(k), depth(k) + QStringLiteral("5")});
    for (int k = 0; k < 40; ++k)
        b.disturbedSamples.append({QStringLiteral("R%1").arg(k + 1), depth(k), QString()});
    for (int k = 0; k < 20; ++k)
        b.rockSamples.append({QStringLiteral("S%1").arg(k + 1), depth(k + 100), QString()});
    for (int k = 0; k < 50; ++k)
        b.sptTests.append({QString::number(5 + k % 30), depth(k), depth(k + 1), k % 3 ? QString() : QStringLiteral("9.5"),
                           QString()});
    for (int k = 0; k < 30; ++k)
        b.heavyTests.append({QStringLiteral("%1，%2").arg(4 + k % 20).arg(6 + k % 20), depth(k), depth(k + 1), QString(),
                             QString()});
    record::PenetrationSeries s{
        QStringLiteral("重型"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("2.00"), {}};
    for (int k = 0; k < 50; ++k)
        s.blows << QString::number(3 + k % 17);
    b.series = {s};
    b.curveScale = QStringLiteral("10");
    return b;
}

struct Fixture {
    QTemporaryDir dir;
    dialogs::ScriptedDialogs dialogs;
    AppState state;
    PartModel parts{state};
    settings::SettingsRecord settings;
    tables::RodCorrectionTables tables;
    RecordingSurface surface;
    RichTextBox& editor = surface.RichTextBox1;
    Workspace ws;

    Fixture()
    {
        qputenv("MIRT_ROOT", (dir.path() + QStringLiteral("/MIRT")).toLocal8Bit());
        installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR));
        tables.loadTextCopies();
        ws.state = &state;
        ws.parts = &parts;
        ws.settings = &settings;
        ws.correctionTables = &tables;
        ws.surface = &surface;
        state.gcmc = QStringLiteral("某某工程");
        testdoc::fillLoaderTemplate(editor, largeBorehole());
        parts.setOpenPart(parts.appendBorehole(QStringLiteral("ZK60")));
    }
};

Fixture& fixture()
{
    static Fixture* f = new Fixture;
    return *f;
}

void BM_CommitBorehole(benchmark::State& run)
{
    Fixture& f = fixture();
    QString record;
    for (auto _ : run) {
        std::optional<QString> committed = commitborehole(f.ws);
        if (!committed) {
            run.SkipWithError("the commit refused the document");
            break;
        }
        record = std::move(*committed);
        benchmark::DoNotOptimize(record);
    }
    run.counters["record lines"] = double(record.count(QStringLiteral("\r\n")));
    run.counters["document chars"] = f.editor.textLength();
}
BENCHMARK(BM_CommitBorehole)->Unit(benchmark::kMillisecond);

// A generated project of some size opened in stand-alone controls that mirror its part list, with the large
// borehole added as its last part and open in the editor.
struct ProjectFixture : StandaloneWorkspace {
    QTemporaryDir dir;
    tables::RodCorrectionTables tables;
    MirroredPartList partList{parts};

    explicit ProjectFixture(int boreholes)
    {
        fixture(); // the data root
        ws.correctionTables = &tables;
        tables.loadTextCopies();
        const QString path = dir.filePath(QStringLiteral("project.txt"));
        if (!textfile::write(path, generatedProject(boreholes)) || !openproject(ws, path))
            qFatal("the generated project does not open");
        const QString number = QStringLiteral("ZKL60");
        testdoc::fillLoaderTemplate(RichTextBox1, largeBorehole(number));
        parts.setOpenPart(parts.appendBorehole(number));
        // The first commit converts the rod-correction workbooks of the fresh data root and takes the part's slot:
        // work done once, not at every commit.
        commitcurrentblock(ws);
    }
};

ProjectFixture& projectOf(int boreholes)
{
    static std::map<int, std::unique_ptr<ProjectFixture>> made;
    std::unique_ptr<ProjectFixture>& f = made[boreholes];
    if (!f)
        f = std::make_unique<ProjectFixture>(boreholes);
    return *f;
}

// Times commits of the open borehole against reading the editor's text, `beforeEach` run untimed before each one.
template<typename Prepare>
void timeCommits(benchmark::State& run, ProjectFixture& f, Prepare beforeEach)
{
    FloorComparison compared;
    for (auto _ : run) {
        run.PauseTiming();
        beforeEach();
        run.ResumeTiming();
        compared.floor(run, [&] { benchmark::DoNotOptimize(f.RichTextBox1.document()->toRawText()); });
        CommitResult committed = CommitResult::Committed;
        compared.program([&] { committed = commitcurrentblock(f.ws); });
        if (committed == CommitResult::Refused) {
            run.SkipWithError("the commit was refused");
            break;
        }
    }
    compared.report(run);
    run.counters["boreholes"] = double(run.range(0));
}

// The whole dispatcher: number, borehole index, record and slot, committing the document as it stands (as the save
// after a part switch does).
void BM_CommitCurrentBlock(benchmark::State& run)
{
    timeCommits(run, projectOf(int(run.range(0))), [] {});
}
BENCHMARK(BM_CommitCurrentBlock)->Arg(2)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same after an edit, as a commit follows the user's typing: one character of a layer's description typed
// over (untimed) before each commit, so nothing read from the unchanged document before is still at hand.
void BM_CommitCurrentBlockAfterEdit(benchmark::State& run)
{
    ProjectFixture& f = projectOf(int(run.range(0)));
    const int typed = f.RichTextBox1.find(QStringLiteral("第30层的描述"));
    if (typed < 0) {
        run.SkipWithError("the document has no 30th layer");
        return;
    }
    int k = 0;
    timeCommits(run, f, [&] {
        f.RichTextBox1.select(typed, 1);
        f.RichTextBox1.setSelText(QString(++k % 2 ? u'弟' : u'第'));
    });
}
BENCHMARK(BM_CommitCurrentBlockAfterEdit)->Arg(2)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
