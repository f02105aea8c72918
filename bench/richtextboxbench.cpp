// Position conversions and the text of a rich-text box on a document of more than 100,000 characters, the size a
// large borehole part or the knowledge base reaches. The editing code sets and reads the caret at every step.
#include "platform/richtextbox.h"
#include "platform/richtextedit.h"

#include <QApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <random>

namespace {

// About 5,500 lines of 10 to 30 characters: red labels and black values, as the editor shows a borehole.
RichTextBox& largeBox()
{
    static RichTextBox* box = [] {
        auto* b = new RichTextBox;
        int line = 0;
        while (b->textLength() < 100000) {
            b->setSelColor(QColor(255, 0, 0));
            b->setSelText(QStringLiteral("分层孔深%1：").arg(line));
            b->setSelColor(QColor(0, 0, 0));
            b->setSelText(QStringLiteral("\r\n  ") + QString(line % 23, QChar(u'x')) + QStringLiteral("\r\n"));
            ++line;
        }
        return b;
    }();
    return *box;
}

std::vector<int> randomPositions(int count, int limit)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pick(0, limit);
    std::vector<int> positions(count);
    for (int& p : positions)
        p = pick(random);
    return positions;
}

void SetSelStart(benchmark::State& state)
{
    RichTextBox& box = largeBox();
    const std::vector<int> positions = randomPositions(4096, box.textLength());
    size_t i = 0;
    for (auto _ : state) {
        box.setSelStart(positions[i++ % positions.size()]);
        benchmark::ClobberMemory();
    }
    state.counters["characters"] = box.textLength();
}
BENCHMARK(SetSelStart);

// The conversions behind them: selStart() of a caret the user placed is fromQtPosition.
void ToQtPosition(benchmark::State& state)
{
    RichTextBox& box = largeBox();
    const std::vector<int> positions = randomPositions(4096, box.textLength());
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(box.toQtPosition(positions[i++ % positions.size()]));
}
BENCHMARK(ToQtPosition);

void FromQtPosition(benchmark::State& state)
{
    RichTextBox& box = largeBox();
    const std::vector<int> positions = randomPositions(4096, box.document()->characterCount() - 1);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(box.fromQtPosition(positions[i++ % positions.size()]));
}
BENCHMARK(FromQtPosition);

void SetAndGetSelStart(benchmark::State& state)
{
    RichTextBox& box = largeBox();
    const std::vector<int> positions = randomPositions(4096, box.textLength());
    size_t i = 0;
    for (auto _ : state) {
        box.setSelStart(positions[i++ % positions.size()]);
        benchmark::DoNotOptimize(box.selStart());
    }
}
BENCHMARK(SetAndGetSelStart);

void ColourAtTheCaret(benchmark::State& state)
{
    RichTextBox& box = largeBox();
    const std::vector<int> positions = randomPositions(4096, box.textLength());
    size_t i = 0;
    for (auto _ : state) {
        box.setSelStart(positions[i++ % positions.size()]);
        benchmark::DoNotOptimize(box.selColor());
    }
}
BENCHMARK(ColourAtTheCaret);

void TextCached(benchmark::State& state)
{
    RichTextBox& box = largeBox();
    for (auto _ : state)
        benchmark::DoNotOptimize(box.text());
}
BENCHMARK(TextCached);

void TextAfterAnEdit(benchmark::State& state)
{
    // Every edit makes the next text() rebuild the whole text.
    RichTextBox& box = largeBox();
    const int end = box.textLength();
    for (auto _ : state) {
        state.PauseTiming();
        box.setSelStart(end);
        box.setSelText(QStringLiteral("1"));
        box.setSelStart(end);
        box.setSelLength(1);
        box.setSelText(QString());
        state.ResumeTiming();
        benchmark::DoNotOptimize(box.text());
    }
}
BENCHMARK(TextAfterAnEdit);

void InsertAndReadBackFarIntoTheText(benchmark::State& state)
{
    // One step of an entry procedure: caret, insert, read the caret back.
    RichTextBox& box = largeBox();
    const int at = box.textLength() - 50;
    for (auto _ : state) {
        box.setSelStart(at);
        box.setSelText(QStringLiteral("12.50"));
        benchmark::DoNotOptimize(box.selStart());
        box.setSelStart(at);
        box.setSelLength(5);
        box.setSelText(QString());
    }
}
BENCHMARK(InsertAndReadBackFarIntoTheText);

// The editor: a view attached, hidden while a command rewrites the text (as the commands do), or shown. Run last:
// the layout a view gives the document stays with it.
void SetAndGetSelStartWithView(benchmark::State& state)
{
    RichTextBox& box = largeBox();
    RichTextEdit view(box);
    view.resize(600, 400);
    if (state.range(0))
        view.show();
    box.setVisible(state.range(0) != 0);
    const std::vector<int> positions = randomPositions(4096, box.textLength());
    size_t i = 0;
    for (auto _ : state) {
        box.setSelStart(positions[i++ % positions.size()]);
        benchmark::DoNotOptimize(box.selStart());
    }
    box.setVisible(true);
}
BENCHMARK(SetAndGetSelStartWithView)->Arg(0)->Arg(1);

void InsertFarIntoTheTextWithView(benchmark::State& state)
{
    RichTextBox& box = largeBox();
    RichTextEdit view(box);
    view.resize(600, 400);
    if (state.range(0))
        view.show();
    box.setVisible(state.range(0) != 0);
    const int at = box.textLength() - 50;
    for (auto _ : state) {
        box.setSelStart(at);
        box.setSelText(QStringLiteral("12.50"));
        benchmark::DoNotOptimize(box.selStart());
        box.setSelStart(at);
        box.setSelLength(5);
        box.setSelText(QString());
    }
    box.setVisible(true);
}
BENCHMARK(InsertFarIntoTheTextWithView)->Arg(0)->Arg(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // fonts for the document
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
