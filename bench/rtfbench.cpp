// Load and save of about 1 MB of RTF as the program writes it (red labels, black values, Chinese text), and
// loading the same amount as a word processor writes it (every Chinese character a \uN with a fallback byte).
#include "platform/rtf.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

constexpr int targetBytes = 1 << 20;

// A borehole-style document: a red label and a black value on each line, a centred heading now and then.
void buildProgramDocument(QTextDocument& doc, int lines)
{
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    red.setFontFamilies({QStringLiteral("宋体")});
    red.setFontPointSize(10.5);
    QTextCharFormat black = red;
    black.setForeground(QColor(0, 0, 0));
    QTextCharFormat heading = black;
    heading.setFontFamilies({QStringLiteral("黑体")});
    heading.setFontPointSize(14);
    heading.setFontWeight(QFont::Bold);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    const QStringList labels = {QStringLiteral("土层名称："), QStringLiteral("层底深度："),
                                QStringLiteral("颜色："), QStringLiteral("状态："), QStringLiteral("描述：")};
    const QStringList values = {QStringLiteral("粉质黏土"), QStringLiteral("12.50"), QStringLiteral("黄褐色"),
                                QStringLiteral("可塑"), QStringLiteral("含铁锰质结核，切面稍有光泽，干强度中等")};
    doc.clear();
    QTextCursor c(&doc);
    for (int i = 0; i < lines; ++i) {
        if (i > 0)
            c.insertBlock(i % 50 == 0 ? centred : QTextBlockFormat(), black);
        if (i % 50 == 0) {
            c.insertText(QStringLiteral("第%1层 工程地质特征").arg(i / 50 + 1), heading);
            continue;
        }
        c.insertText(labels[i % labels.size()], red);
        c.insertText(values[i % values.size()], black);
    }
}

QByteArray programRtf(QTextDocument& doc)
{
    int lines = 1000;
    buildProgramDocument(doc, lines);
    const int size = rtf::write(doc).size();
    buildProgramDocument(doc, int(qint64(lines) * targetBytes / size));
    return rtf::write(doc);
}

// LibreOffice's manner: East Asian runs under \dbch, each character \uN followed by a fallback \'3f.
QByteArray wordProcessorRtf()
{
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
                     "{\\f1\\fnil\\fcharset134 SimSun;}}{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
                     "\\uc1\n";
    const QString label = QStringLiteral("土层名称：");
    const QString value = QStringLiteral("粉质黏土，含铁锰质结核");
    const auto escaped = [](const QString& text) {
        QByteArray s;
        for (const QChar ch : text)
            s += "\\u" + QByteArray::number(ch.unicode()) + "\\'3f";
        return s;
    };
    const QByteArray line = "\\pard\\plain\\ql{\\cf2\\dbch\\af1\\afs21\\dbch " + escaped(label) +
                            "}{\\cf1\\dbch\\af1\\afs21\\dbch " + escaped(value) + "}{\\loch\\f0 ZK1 12.50}\n\\par ";
    while (out.size() < targetBytes)
        out += line;
    return out + "}";
}

void BM_LoadProgramRtf(benchmark::State& state)
{
    QTextDocument source;
    const QByteArray rtf = programRtf(source);
    QTextDocument doc;
    for (auto _ : state) {
        const bool ok = rtf::read(doc, rtf);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * rtf.size());
    state.counters["rtf_bytes"] = double(rtf.size());
    state.counters["blocks"] = double(doc.blockCount());
}
BENCHMARK(BM_LoadProgramRtf)->Unit(benchmark::kMillisecond);

void BM_SaveProgramRtf(benchmark::State& state)
{
    QTextDocument doc;
    const QByteArray rtf = programRtf(doc);
    for (auto _ : state) {
        const QByteArray out = rtf::write(doc);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * rtf.size());
    state.counters["rtf_bytes"] = double(rtf.size());
}
BENCHMARK(BM_SaveProgramRtf)->Unit(benchmark::kMillisecond);

void BM_LoadWordProcessorRtf(benchmark::State& state)
{
    const QByteArray rtf = wordProcessorRtf();
    QTextDocument doc;
    for (auto _ : state) {
        const bool ok = rtf::read(doc, rtf);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * rtf.size());
    state.counters["rtf_bytes"] = double(rtf.size());
}
BENCHMARK(BM_LoadWordProcessorRtf)->Unit(benchmark::kMillisecond);

// Linear growth: twice the document, twice the time.
void BM_LoadProgramRtfScaled(benchmark::State& state)
{
    QTextDocument source;
    buildProgramDocument(source, int(state.range(0)));
    const QByteArray rtf = rtf::write(source);
    QTextDocument doc;
    for (auto _ : state) {
        const bool ok = rtf::read(doc, rtf);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * rtf.size());
}
BENCHMARK(BM_LoadProgramRtfScaled)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // QTextDocument needs fonts, and fonts need a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
