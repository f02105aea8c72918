// The recovery copy kept in the background while a 1,000-borehole project of a heavy site is typed into
// (testsupport/realisticsite.h): what the window's thread does at each beat (the copy's text composed from the parts
// as they stand and the open part as typed) is the pause a user could feel; the encoding and the synced atomic write
// that follow run on a worker thread. Each is timed apart, on a project with one borehole changed and the overview
// open.
#include "core/appstate.h"
#include "core/workspace.h"
#include "platform/installroot.h"
#include "platform/richtextbox.h"
#include "platform/textfile.h"
#include "project/opening.h"
#include "project/partmodel.h"
#include "project/recovery.h"
#include "testsupport/realisticsite.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/standaloneworkspace.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace project;

namespace {

constexpr int boreholes = 1000;

struct Site : StandaloneWorkspace {
    QTemporaryDir dir;
    QString path;

    Site()
    {
        qputenv("MIRT_ROOT", dir.filePath(QStringLiteral("MIRT")).toLocal8Bit());
        const QString seed =
            QDir::cleanPath(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../data"));
        if (!installroot::ensure(seed))
            qFatal("the data root cannot be made");
        path = dir.filePath(QStringLiteral("site.txt"));
        if (!textfile::write(path, heavySite(boreholes).text) || !openproject(ws, path))
            qFatal("the site does not open");
        // One borehole committed anew, and typing in the overview: the project differs from its file.
        const int item = PartModel::firstBoreholeIndex + boreholes / 2;
        QString changed = basisRecord(item);
        changed.replace(0, 3, QStringLiteral("**") + parts.itemText(item).left(1));
        parts.storeCommittedText(item, changed + QStringLiteral("\r\n"));
        state.richtextbox1change = true;
    }

    QString basisRecord(int item) const
    {
        const ProjectDocument::Block* record = parts.basisDocument()->findRecord(parts.itemText(item));
        return record ? record->text() : QString();
    }
};

Site& site()
{
    static Site* made = new Site;
    return *made;
}

// A character more typed into the open part: each beat has something new to keep.
void typeOneMore(Site& s)
{
    s.RichTextBox1.setSelStart(0);
    s.RichTextBox1.setSelText(QStringLiteral("字"));
}

void PrepareCopy(benchmark::State& state)
{
    Site& s = site();
    qsizetype bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        typeOneMore(s);
        state.ResumeTiming();
        const std::optional<recovery::Prepared> prepared = recovery::prepare(s.ws, recovery::Occasion::Periodic);
        if (!prepared) {
            state.SkipWithError("nothing was prepared");
            return;
        }
        bytes = prepared->project.size();
    }
    state.counters["characters"] = double(bytes);
    state.counters["boreholes"] = boreholes;
}

void WriteCopy(benchmark::State& state)
{
    Site& s = site();
    for (auto _ : state) {
        state.PauseTiming();
        typeOneMore(s);
        const std::optional<recovery::Prepared> prepared = recovery::prepare(s.ws, recovery::Occasion::Periodic);
        state.ResumeTiming();
        QString error;
        if (!prepared || !recovery::write(*prepared, &error)) {
            state.SkipWithError(("the copy was not written: " + error).toStdString().c_str());
            return;
        }
    }
    state.counters["boreholes"] = boreholes;
}

BENCHMARK(PrepareCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(WriteCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // fonts for the rich-text documents
    dialogs::ScriptedDialogs dialogs; // a benchmark never shows a window
    benchmark::Initialize(&argc, argv);
    site(); // made before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
