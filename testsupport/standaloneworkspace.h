#pragma once
// A Workspace without a window, for the project commands that need none (open, switch, commit, save, save as):
// an editing core owning its project, a recording editor surface, and scripted editing services in front of the
// core.
// By default nothing in the stand-alone editor is committed; a test that wants the real commit clears
// `services.commit`, one that wants another answer sets it. It asks nothing of the test framework, so the
// benchmarks use it too.

#include "settings/settingsrecord.h"
#include "core/appstate.h"
#include "core/workspace.h"
#include "platform/richtextbox.h"
#include "project/editingcore.h"
#include "project/partmodel.h"
#include "testsupport/editingcoreaccess.h"
#include "testsupport/recordingsurface.h"
#include "testsupport/scriptedservices.h"

#include <QStringList>

struct StandaloneWorkspace {
    project::EditingCore core;
    Workspace& ws = EditingCoreTestAccess::workspace(core);
    AppState& state = *ws.state;
    project::PartModel& parts = *ws.parts;
    QString& projectPath = *ws.projectPath;
    settings::SettingsRecord settings;
    RecordingSurface surface;
    RichTextBox& RichTextBox1 = surface.RichTextBox1; // the editor
    RichTextBox& RichTextBox2 = surface.RichTextBox2; // the loaders' work box
    QStringList recentfiles{QString()};
    ScriptedServices services{&core};

    StandaloneWorkspace()
    {
        ws.settings = &settings;
        ws.surface = &surface;
        ws.services = &services;
        ws.recentfiles = &recentfiles;
        services.commit = [] { return CommitResult::Committed; };
    }
    StandaloneWorkspace(const StandaloneWorkspace&) = delete;
    StandaloneWorkspace& operator=(const StandaloneWorkspace&) = delete;

    // The part list's texts, as the part selector lists them.
    QStringList partTexts() const
    {
        QStringList texts;
        for (const project::PartModel::Item& item : parts.items())
            texts << item.text;
        return texts;
    }
    // A part's index by its text; -1 when the part list has no such part.
    int partIndex(const QString& text) const { return int(partTexts().indexOf(text)); }
};
