// Opening and saving a project of 1,000 boreholes (five times what the part table of the original held): the
// open reads and checks the file, resets the part model and the borehole index and shows the overview; the save
// of the unedited project takes every part from the old file, refreshes the sections, groups the log sheets and
// writes the project, the settings file and the recent list. Each figure stands beside its floor: the open beside
// reading and decoding the file's bytes, the save beside encoding the project text and the same three synced writes.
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
#include "mirroredpartlist.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int boreholes = 1000;

struct Project : StandaloneWorkspace {
    QTemporaryDir dir;
    QString path;
    MirroredPartList partList{parts}; // refilled by every open, as in the window

    Project()
    {
        qputenv("MIRT_ROOT", dir.filePath(QStringLiteral("MIRT")).toLocal8Bit());
        const QString seed = QDir::cleanPath(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../data"));
        if (!installroot::ensure(seed))
            qFatal("the data root cannot be made");
        path = dir.filePath(QStringLiteral("large.txt"));
        if (!textfile::write(path, generatedProject(boreholes)))
            qFatal("the project cannot be written");
        // Once before timing: what the first open of a run loads (fonts, code tables) is loaded once per run.
        if (!openproject(ws, path))
            qFatal("the project does not open");
    }
};

Project& project()
{
    static Project* p = new Project;
    return *p;
}

void OpenProject(benchmark::State& state)
{
    Project& p = project();
    FloorComparison compared;
    for (auto _ : state) {
        compared.floor(state, [&] { benchmark::DoNotOptimize(textfile::read(p.path)); });
        compared.program([&] {
            p.projectPath.clear();
            if (!openproject(p.ws, p.path))
                state.SkipWithError("the project did not open");
        });
    }
    compared.report(state);
    state.counters["boreholes"] = boreholes;
}

// What a save cannot do without: the project text encoded and written, and the settings file and the recent list
// written, each through a synced atomic write as the save makes them.
void writeFloor(const Project& p, const QString& text, const QByteArray& settings, const QByteArray& recent)
{
    const std::optional<QByteArray> bytes = textfile::encode(text);
    if (!bytes || !textfile::writeBytes(p.path + QStringLiteral(".floor"), *bytes)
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
    Project& p = project();
    if (!openproject(p.ws, p.path) || !saveproject(p.ws)) {
        state.SkipWithError("the project did not open and save");
        return;
    }
    const QString text = p.state.alltext + QStringLiteral("\r\n");
    const QByteArray settings = bytesOf(settings::settingsRecordPath());
    const QByteArray recent = bytesOf(recentprojects::listFilePath());
    FloorComparison compared;
    for (auto _ : state) {
        compared.floor(state, [&] { writeFloor(p, text, settings, recent); });
        compared.program([&] {
            if (!saveproject(p.ws))
                state.SkipWithError("the project was not saved");
        });
    }
    compared.report(state);
    state.counters["boreholes"] = boreholes;
    state.counters["bytes"] = double(QFileInfo(p.path).size());
}

} // namespace

BENCHMARK(OpenProject)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveProject)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // fonts for the rich-text documents
    dialogs::ScriptedDialogs dialogs; // a benchmark never shows a window
    benchmark::Initialize(&argc, argv);
    project(); // made before any timing, so that a profile of one benchmark holds only its runs
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
