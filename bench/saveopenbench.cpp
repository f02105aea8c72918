// Opening and saving a project of 1,000 boreholes, both the plain generated project (four layers, a sample and a
// test per borehole) and a site at the density of a real investigation (testsupport/realisticsite.h: eight to ten layers,
// three or four samples and six to ten tests per borehole, sections), whose records are about three times as long:
// the open reads and checks the file, resets the part model and the borehole index and shows the overview; the save
// of the unedited project takes every part from the old file, refreshes the sections, groups the log sheets and
// writes the project, the settings file and the recent list. Each figure stands beside its floor, the least work
// the step cannot do without done by the fastest library at hand: the open beside reading the file's bytes and
// decoding them with Qt's GB18030 decoder (which takes every byte sequence of code page 936); the save beside
// encoding the project text with Qt's GB18030 encoder and the same three synced atomic writes. Neither floor checks
// what the program checks (bytes that are no text, characters the code page cannot hold): those checks are part of
// the multiple.
#include "settings/settingsrecord.h"
#include "core/appstate.h"
#include "core/workspace.h"
#include "platform/installroot.h"
#include "platform/richtextbox.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "project/opening.h"
#include "project/recentprojects.h"
#include "project/partmodel.h"
#include "project/saving.h"
#include "testsupport/generatedproject.h"
#include "testsupport/standaloneworkspace.h"

#include "floor.h"
#include "testsupport/realisticsite.h"
#include "mirroredpartlist.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace project;

namespace {

constexpr int boreholes = 1000;

// The benchmarks' argument: which of the two projects.
enum Kind { Plain = 0, Realistic = 1 };

struct Project : StandaloneWorkspace {
    QTemporaryDir dir;
    QString paths[2];
    MirroredPartList partList{parts}; // refilled by every open, as in the window

    Project()
    {
        qputenv("MIRT_ROOT", dir.filePath(QStringLiteral("MIRT")).toLocal8Bit());
        const QString seed = QDir::cleanPath(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../data"));
        if (!installroot::ensure(seed))
            qFatal("the data root cannot be made");
        paths[Plain] = dir.filePath(QStringLiteral("large.txt"));
        paths[Realistic] = dir.filePath(QStringLiteral("site.txt"));
        if (!textfile::write(paths[Plain], generatedProject(boreholes))
            || !textfile::write(paths[Realistic], realisticSite(boreholes).text))
            qFatal("the projects cannot be written");
        // Once before timing: what the first open of a run loads (fonts, code tables) is loaded once per run.
        for (const QString& path : paths)
            if (!openproject(ws, path))
                qFatal("the project does not open");
    }
};

const QString& pathOf(Project& p, const benchmark::State& state)
{
    return p.paths[state.range(0) == Realistic ? Realistic : Plain];
}

void describe(benchmark::State& state)
{
    state.SetLabel(state.range(0) == Realistic ? "realistic site" : "plain");
    state.counters["boreholes"] = boreholes;
}

Project& sharedProject()
{
    static Project* p = new Project;
    return *p;
}

void OpenProject(benchmark::State& state)
{
    Project& p = sharedProject();
    const QString& path = pathOf(p, state);
    // Made once: opening the converter is no part of a decode.
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) {
        state.SkipWithError("Qt has no GB18030 decoder here");
        return;
    }
    FloorComparison compared;
    for (auto _ : state) {
        compared.floor(state, [&] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                state.SkipWithError("the project cannot be read");
            decoder.resetState();
            const QString text = decoder(file.readAll());
            benchmark::DoNotOptimize(text.constData());
        });
        compared.program([&] {
            p.projectPath.clear();
            if (!openproject(p.ws, path))
                state.SkipWithError("the project did not open");
        });
    }
    compared.report(state);
    describe(state);
    state.counters["bytes"] = double(QFileInfo(path).size());
}

// What a save cannot do without: the project text encoded by Qt's GB18030 encoder and written, and the settings
// file and the recent list written, each through a synced atomic write as the save makes them.
void writeFloor(const QString& path, QStringEncoder& encoder, const QString& text, const QByteArray& settings,
                const QByteArray& recent)
{
    encoder.resetState();
    const QByteArray bytes = encoder(text);
    if (!textfile::writeBytes(path + QStringLiteral(".floor"), bytes)
        || !textfile::writeBytes(settings::settingsRecordPath() + QStringLiteral(".floor"), settings)
        || !textfile::writeBytes(recentprojects::listFilePath() + QStringLiteral(".floor"), recent))
        qFatal("the floor's files cannot be written");
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SaveProject(benchmark::State& state)
{
    Project& p = sharedProject();
    const QString& path = pathOf(p, state);
    if (!openproject(p.ws, path)) {
        state.SkipWithError("the project did not open");
        return;
    }
    const SaveOutcome saved = saveProjectWithResult(p.ws);
    if (!saved.saved()) {
        state.SkipWithError("the project was not saved");
        return;
    }
    const QString text = saved.projectText + QStringLiteral("\r\n");
    const QByteArray settings = bytesOf(settings::settingsRecordPath());
    const QByteArray recent = bytesOf(recentprojects::listFilePath());
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) {
        state.SkipWithError("Qt has no GB18030 encoder here");
        return;
    }
    FloorComparison compared;
    for (auto _ : state) {
        compared.floor(state, [&] { writeFloor(path, encoder, text, settings, recent); });
        compared.program([&] {
            if (!saveproject(p.ws))
                state.SkipWithError("the project was not saved");
        });
    }
    compared.report(state);
    describe(state);
    state.counters["bytes"] = double(QFileInfo(path).size());
}

// The codec alone, on the project's bytes and text: the checked decode an open makes beside Qt's GB18030 decoder,
// and the encode a save makes beside Qt's GB18030 encoder.
void DecodeProject(benchmark::State& state)
{
    const QByteArray bytes = bytesOf(pathOf(sharedProject(), state));
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    FloorComparison compared;
    for (auto _ : state) {
        compared.floor(state, [&] {
            decoder.resetState();
            const QString text = decoder(bytes);
            benchmark::DoNotOptimize(text.constData());
        });
        compared.program([&] { benchmark::DoNotOptimize(textfile::decodeChecked(bytes)); });
    }
    compared.report(state);
    describe(state);
    state.counters["bytes"] = double(bytes.size());
}

void EncodeProject(benchmark::State& state)
{
    const QString text = textfile::decode(bytesOf(pathOf(sharedProject(), state)));
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    FloorComparison compared;
    for (auto _ : state) {
        compared.floor(state, [&] {
            encoder.resetState();
            const QByteArray bytes = encoder(text);
            benchmark::DoNotOptimize(bytes.constData());
        });
        compared.program([&] { benchmark::DoNotOptimize(textfile::encode(text)); });
    }
    compared.report(state);
    describe(state);
    state.counters["characters"] = double(text.size());
}

} // namespace

BENCHMARK(OpenProject)->Arg(Plain)->Arg(Realistic)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveProject)->Arg(Plain)->Arg(Realistic)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeProject)->Arg(Plain)->Arg(Realistic)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeProject)->Arg(Plain)->Arg(Realistic)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // fonts for the rich-text documents
    dialogs::ScriptedDialogs dialogs; // a benchmark never shows a window
    benchmark::Initialize(&argc, argv);
    sharedProject(); // made before any timing, so that a profile of one benchmark holds only its runs
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
