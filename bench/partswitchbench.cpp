// Switching between two boreholes of 60 layers each in the main window: the commit of the part being left, its
// cache page written, the other part's page loaded into the editor. The first visit of a borehole builds its
// document from the record instead; that loader is timed on its own. The two boreholes stand among others, 2 to
// 1,000 boreholes in all (range(0)), for a switch whose cost does not grow with the project.
//
// The switch stands beside its floor, the least work a switch must do: the incoming page's bytes read from its file
// and the document they hold built. The floor is Qt's own and none of the program's: Qt reads no RTF, no RTF library
// is installed, and a floor made of the program's own RTF reader would hide that reader's cost in the floor. So the
// document is built from its runs (each block's text and character formats as the editor holds them when the part
// is open, taken once when both parts have been visited) through Qt's text cursor, after the page's bytes are read;
// the parse of those bytes is left out of the floor and in the multiple. (Qt's HTML reader was tried as a floor: the
// same page as Qt writes it takes it some four times the whole switch.) The floor leaves out what the switch does
// besides (the commit of the part being left, its page written, the caret placed), all of which the multiple holds.
//
// The window is not shown in the first figure, so no page is laid out at all. The second shows it (offscreen, or
// on the X server of QT_QPA_PLATFORM=xcb): the switch also lays out the incoming page as far as the editor shows it
// and paints what it paints while it runs (the progress bar, at the pace of a screen); what it leaves to the event
// loop is not timed, and the floor then also lays out its document at the editor's width as far as the editor's
// view reaches. The third runs the event loop between the switches, untimed, as it runs between a user's clicks.
// The fourth is the second set beside the first one's floor, the document built and nothing laid out: switches
// pressed one after the other, as a user goes through the boreholes, against the least work any switch does.
#include "core/workspace.h"
#include "record/boreholeblock.h"
#include "platform/installroot.h"
#include "platform/richtextedit.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "project/loading.h"
#include "project/opening.h"
#include "project/projectdocument.h"
#include "project/sectioncache.h"
#include "testsupport/generatedproject.h"
#include "testsupport/mainwindowaccess.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "floor.h"

#include <memory>
#include <vector>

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

// A page as the floor builds it: its file, and the text and formats of its blocks.
struct PageRuns {
    struct Run {
        QString text;
        QTextCharFormat format;
    };
    struct Block {
        QTextBlockFormat format;
        QTextCharFormat charFormat;
        std::vector<Run> runs;
    };
    QString path;
    QFont font;
    std::vector<Block> blocks;
};

// The runs of the page the editor shows for the open part.
PageRuns runsOfOpenPage(MainWindow& main, const QString& part)
{
    PageRuns page;
    page.path = SectionCache::filePath(part);
    const QTextDocument* document = inside(main).RichTextBox1.document();
    page.font = document->defaultFont();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        PageRuns::Block& b = page.blocks.emplace_back();
        b.format = block.blockFormat();
        b.charFormat = block.charFormat();
        for (auto it = block.begin(); !it.atEnd(); ++it)
            b.runs.push_back({it.fragment().text(), it.fragment().charFormat()});
    }
    return page;
}

struct Program {
    QTemporaryDir root;
    dialogs::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> main;
    int boreholes = 0;
    int first = 0;
    int second = 0;
    PageRuns pages[2]; // the two boreholes' pages as the floor builds them

    explicit Program(int boreholeCount) : boreholes(boreholeCount)
    {
        qputenv("MIRT_ROOT", (root.path() + QStringLiteral("/MIRT")).toLocal8Bit());
        installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR));
        // A project as a save writes it, whose overview has the base point the overview's commit takes.
        GeneratedRecords generated;
        generated.add(boreholeOf60Layers(QStringLiteral("ZKA"), 3250.12));
        generated.add(boreholeOf60Layers(QStringLiteral("ZKB"), 3270.12));
        for (int i = 1; i <= boreholes - 2; ++i)
            generated.add(generatedBorehole(i, QStringLiteral("值1")));
        const QString path = root.path() + QStringLiteral("/bench.txt");
        textfile::write(path, generated.project(generatedOverview(QStringLiteral("值1"), QStringLiteral("值%1"))));

        main = std::make_unique<MainWindow>();
        openproject(workspaceOf(*main), path);
        first = inside(*main).Combo1->findText(QStringLiteral("ZKA"));
        second = inside(*main).Combo1->findText(QStringLiteral("ZKB"));
        // Both boreholes visited once, so that every later switch is the one from cache page to cache page.
        inside(*main).Combo1->setCurrentIndex(first);
        pages[0] = runsOfOpenPage(*main, QStringLiteral("ZKA"));
        inside(*main).Combo1->setCurrentIndex(second);
        pages[1] = runsOfOpenPage(*main, QStringLiteral("ZKB"));
    }
};

// Made on first use (again for another number of boreholes) and ended before the application, whose fonts the
// window's controls still use.
std::unique_ptr<Program> theProgram;

Program& program(int boreholes)
{
    if (!theProgram || theProgram->boreholes != boreholes) {
        theProgram.reset();
        theProgram = std::make_unique<Program>(boreholes);
    }
    return *theProgram;
}

// The incoming page's bytes read and its document built by Qt; with a view size, laid out at the view's width as
// far as the view reaches, as the editor lays out what it shows.
bool readPage(const PageRuns& page, QSize view)
{
    QFile file(page.path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    benchmark::DoNotOptimize(bytes.data());
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    document.setDefaultFont(page.font);
    QTextCursor cursor(&document);
    bool firstBlock = true;
    for (const PageRuns::Block& block : page.blocks) {
        if (firstBlock) {
            cursor.setBlockFormat(block.format);
            cursor.setBlockCharFormat(block.charFormat);
            firstBlock = false;
        } else {
            cursor.insertBlock(block.format, block.charFormat);
        }
        for (const PageRuns::Run& run : block.runs)
            cursor.insertText(run.text, run.format);
    }
    if (view.isEmpty())
        return !bytes.isEmpty();
    document.setTextWidth(view.width());
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (layout->blockBoundingRect(block).bottom() >= view.height())
            break;
    return !bytes.isEmpty();
}

enum class Window { Hidden, Shown, ShownAndIdle, ShownBesideLayoutFreeFloor };

void switchBetweenTwo(benchmark::State& state, Window window)
{
    const bool shown = window != Window::Hidden;
    Program& p = program(int(state.range(0)));
    if (shown && !p.main->isVisible()) {
        p.main->show();
        QApplication::processEvents();
    }
    if (!shown && p.main->isVisible())
        p.main->hide();
    const QSize view = shown && window != Window::ShownBesideLayoutFreeFloor
                           ? inside(*p.main).editorView->viewport()->size()
                           : QSize();
    FloorComparison compared;
    for (auto _ : state) {
        // To the borehole that is not open: the benchmark runs this function more than once, each run going on
        // from where the one before left the window.
        const bool toFirst = inside(*p.main).state.combo1listindex != p.first;
        compared.floor(state, [&] {
            if (!readPage(p.pages[toFirst ? 0 : 1], view))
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
        if (window == Window::ShownAndIdle) {
            // What the event loop does between a user's clicks, untimed: the rest of the page laid out, the window
            // painted.
            state.PauseTiming();
            benchmark::DoNotOptimize(inside(*p.main).RichTextBox1.document()->documentLayout()->documentSize());
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    compared.report(state);
    state.counters["boreholes"] = double(p.boreholes);
}

void SwitchBetweenTwo60LayerBoreholes(benchmark::State& state)
{
    switchBetweenTwo(state, Window::Hidden);
}
BENCHMARK(SwitchBetweenTwo60LayerBoreholes)->Arg(2)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void Load60LayerBoreholeFromItsRecord(benchmark::State& state)
{
    Program& p = program(2);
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

// The same switch with the window on the screen (offscreen, or the X server's), one switch after the other: the
// commit of the part being left walks a page whose layout the event loop has not finished, and lays it out.
void SwitchBetweenTwo60LayerBoreholesShown(benchmark::State& state)
{
    switchBetweenTwo(state, Window::Shown);
}
BENCHMARK(SwitchBetweenTwo60LayerBoreholesShown)->Arg(2)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// Shown, with the event loop run between the switches as it runs between a user's clicks (untimed).
void SwitchBetweenTwo60LayerBoreholesShownAfterIdle(benchmark::State& state)
{
    switchBetweenTwo(state, Window::ShownAndIdle);
}
BENCHMARK(SwitchBetweenTwo60LayerBoreholesShownAfterIdle)->Arg(2)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// Shown, one switch after the other, beside the floor that lays nothing out: what a user going through the
// boreholes waits for, against the least work of a switch.
void SwitchBetweenTwo60LayerBoreholesBackToBackShown(benchmark::State& state)
{
    switchBetweenTwo(state, Window::ShownBesideLayoutFreeFloor);
}
BENCHMARK(SwitchBetweenTwo60LayerBoreholesBackToBackShown)
    ->Arg(2)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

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
