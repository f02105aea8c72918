// Opening and saving a project of 1,000 boreholes (five times what the part table of the original held): the
// open reads and checks the file, resets the part model and the borehole index and shows the overview; the save
// of the unedited project takes every part from the old file, refreshes the sections, groups the log sheets and
// writes the project, the settings file and the recent list.
#include "settings/settingsrecord.h"
#include "core/appstate.h"
#include "core/workspace.h"
#include "platform/installroot.h"
#include "platform/richtextbox.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "project/opening.h"
#include "project/partmodel.h"
#include "project/saving.h"
#include "testsupport/generatedproject.h"
#include "testsupport/standaloneworkspace.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int boreholes = 1000;

struct Project : StandaloneWorkspace {
    QTemporaryDir dir;
    QString path;

    Project()
    {
        qputenv("MIRT_ROOT", dir.filePath(QStringLiteral("MIRT")).toLocal8Bit());
        const QString seed = QDir::cleanPath(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../data"));
        if (!installroot::ensure(seed))
            qFatal("the data root cannot be made");
        path = dir.filePath(QStringLiteral("large.txt"));
        if (!textfile::write(path, generatedProject(boreholes)))
            qFatal("the project cannot be written");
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
    for (auto _ : state) {
        p.projectPath.clear();
        if (!openproject(p.ws, p.path))
            state.SkipWithError("the project did not open");
    }
    state.counters["boreholes"] = boreholes;
}

void SaveProject(benchmark::State& state)
{
    Project& p = project();
    if (!openproject(p.ws, p.path)) {
        state.SkipWithError("the project did not open");
        return;
    }
    for (auto _ : state) {
        if (!saveproject(p.ws))
            state.SkipWithError("the project was not saved");
    }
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
