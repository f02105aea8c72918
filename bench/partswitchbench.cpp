// Switching between two boreholes of 60 layers each in the main window: the commit of the part being left, its
// cache page written, the other part's page loaded into the editor. The first visit of a borehole builds its
// document from the record instead; that loader is timed on its own. The switch stands beside its floor, the least
// work a switch must do: the incoming part's page read from its file and parsed into a document that no view lays
// out. The parse is the program's own RTF reader, the only one at hand: Qt reads HTML and Markdown but no RTF, and
// no RTF library is installed. The floor leaves out what the switch does besides (the commit of the part being
// left, its page written, the caret placed), all of which the multiple holds.
//
// The window is not shown in the first figure, so no page is laid out at all; the second shows it (on the
// offscreen platform), so the switch also lays out the incoming page as far as the editor shows it.
#include "core/workspace.h"
#include "record/boreholeblock.h"
#include "platform/installroot.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "project/loading.h"
#include "project/opening.h"
#include "project/projectdocument.h"
#include "project/sectioncache.h"
#include "testsupport/generatedproject.h"
#include "testsupport/mainwindowaccess.h"

#include "platform/rtf.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTextDocument>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "floor.h"

#include <memory>

using namespace project;
using namespace record;

namespace {

BoreholeBlock boreholeOf60Layers(const QString& number, double x)
{
    BoreholeBlock b;
    b.number = number;
    b.projectName = QStringLiteral("江城市滨江新区第二实验小学");
    b.header = {QString::number(x, 'f', 2), QStringLiteral("5125.40"), QStringLiteral("35.86"),
                QStringLiteral("2024"), QStringLiteral("3"), QStringLiteral("11"), QStringLiteral("2024"),
                QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("200"), QStringLiteral("1.50"),
                QStringLiteral("控制性取土孔"), QStringLiteral("XY-100")};
    for (int d = 0; d <= 60; ++d)
        b.depths << QString::number(d * 1.5, 'f', 2);
    for (int l = 1; l <= 60; ++l) {
        b.layers[BoreholeBlock::Lithology] << QStringLiteral("粉质黏土：褐黄色，可塑，含铁锰质结核，第%1层").arg(l);
        b.layers[BoreholeBlock::LayerNumber] << QString::number(l);
        b.layers[BoreholeBlock::Genesis] << QStringLiteral("Q4al");
        b.layers[BoreholeBlock::StateDensity] << QStringLiteral("可塑");
        b.layers[BoreholeBlock::WaterContent] << QStringLiteral("湿");
        b.layers[BoreholeBlock::AllowableBearing] << QStringLiteral("160");
        b.layers[BoreholeBlock::SideFriction] << QStringLiteral("50");
    }
    for (int s = 1; s <= 10; ++s)
        b.undisturbedSamples.append({number + QStringLiteral("-%1").arg(s), QString::number(s * 3.0 + 0.2, 'f', 2),
                                     QString::number(s * 3.0 + 0.4, 'f', 2)});
    return b;
}

struct Program {
    QTemporaryDir root;
    dialogs::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> main;
    int first = 0;
    int second = 0;

    Program()
    {
        qputenv("MIRT_ROOT", (root.path() + QStringLiteral("/MIRT")).toLocal8Bit());
        installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR));
        // The overview as a generated project writes it, whose base point the overview's commit takes.
        QStringList lines{"**zzt", "---zzt", "ZKA", "ZKB", "---zzt", "**pmt", "---pmt"};
        const QString text = generatedOverview(QStringLiteral("值1"), QStringLiteral("值%1"))
                             + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")
                             + boreholeOf60Layers(QStringLiteral("ZKA"), 3250.12).text()
                             + boreholeOf60Layers(QStringLiteral("ZKB"), 3270.12).text()
                             + QStringLiteral("**end\r\n");
        const QString path = root.path() + QStringLiteral("/bench.txt");
        textfile::write(path, text);

        main = std::make_unique<MainWindow>();
        openproject(workspaceOf(*main), path);
        first = inside(*main).Combo1->findText(QStringLiteral("ZKA"));
        second = inside(*main).Combo1->findText(QStringLiteral("ZKB"));
        // Both boreholes visited once, so that every later switch is the one from cache page to cache page.
        inside(*main).Combo1->setCurrentIndex(first);
        inside(*main).Combo1->setCurrentIndex(second);
    }
};

// Made on first use and ended before the application, whose fonts the window's controls still use.
std::unique_ptr<Program> theProgram;

Program& program()
{
    if (!theProgram)
        theProgram = std::make_unique<Program>();
    return *theProgram;
}

// The incoming page read and parsed into a document without a view (and so without a layout).
bool readPage(QTextDocument& document, const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && rtf::read(document, file.readAll());
}

void switchBetweenTwo(benchmark::State& state, bool shown)
{
    Program& p = program();
    if (shown && !p.main->isVisible()) {
        p.main->show();
        QApplication::processEvents();
    }
    QTextDocument document;
    const QString pages[] = {SectionCache::filePath(QStringLiteral("ZKA")), SectionCache::filePath(QStringLiteral("ZKB"))};
    if (!readPage(document, pages[1]))
        state.SkipWithError("the cache page cannot be read");
    FloorComparison compared;
    for (auto _ : state) {
        // To the borehole that is not open: the benchmark runs this function more than once, each run going on
        // from where the one before left the window.
        const bool toFirst = inside(*p.main).state.combo1listindex != p.first;
        compared.floor(state, [&] {
            if (!readPage(document, pages[toFirst ? 0 : 1]))
                state.SkipWithError("the floor's page cannot be read");
        });
        SwitchResult switched = SwitchResult::Switched;
        compared.program([&] {
            {
                const QSignalBlocker blocker(inside(*p.main).Combo1);
                inside(*p.main).Combo1->setCurrentIndex(toFirst ? p.first : p.second);
            }
            switched = MainWindowTestAccess::switchpart(*p.main, toFirst ? p.first : p.second);
        });
        if (switched != SwitchResult::Switched) {
            const QStringList said = p.dialogs.messages();
            const std::string why = "the switch was refused"
                                    + (said.isEmpty() ? std::string() : ": " + said.last().toStdString());
            state.SkipWithError(why.c_str());
        }
    }
    compared.report(state);
}

void SwitchBetweenTwo60LayerBoreholes(benchmark::State& state)
{
    switchBetweenTwo(state, false);
}
BENCHMARK(SwitchBetweenTwo60LayerBoreholes)->Unit(benchmark::kMillisecond);

void Load60LayerBoreholeFromItsRecord(benchmark::State& state)
{
    Program& p = program();
    // The open borehole's own record, so that the editor still holds the open part for the switches after it: the
    // other one's would be committed under the open part's name, a number already taken.
    const bool firstOpen = inside(*p.main).state.combo1listindex == p.first;
    const QString number = firstOpen ? QStringLiteral("ZKA") : QStringLiteral("ZKB");
    const QStringList record = textfile::splitLines(boreholeOf60Layers(number, firstOpen ? 3250.12 : 3270.12).text());
    for (auto _ : state) {
        QString error;
        if (!loading::loadboreholeblock(workspaceOf(*p.main), number, record, &error))
            state.SkipWithError(error.toStdString().c_str());
    }
}
BENCHMARK(Load60LayerBoreholeFromItsRecord)->Unit(benchmark::kMillisecond);

// Last, since the window stays shown: the same switch with the editor on the (offscreen) screen.
void SwitchBetweenTwo60LayerBoreholesShown(benchmark::State& state)
{
    switchBetweenTwo(state, true);
}
BENCHMARK(SwitchBetweenTwo60LayerBoreholesShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theProgram.reset();
    return 0;
}
