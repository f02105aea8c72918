#pragma once
// A Workspace of stand-alone controls, for the project commands that need no main window (open, save, save as):
// the editor and the scratch box, the part selector, field selector, borehole lists, progress bar and Timer4. It
// asks nothing of the test framework, so the benchmarks use it too.

#include "settings/settingsrecord.h"
#include "core/appstate.h"
#include "core/workspace.h"
#include "platform/richtextbox.h"
#include "project/partmodel.h"

#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>
#include <QStringList>
#include <QTimer>
#include <QWidget>

struct StandaloneWorkspace {
    AppState state;
    PartModel parts{state};
    settings::SettingsRecord settings;
    QWidget window;
    RichTextBox RichTextBox1;
    RichTextBox RichTextBox2;
    QComboBox Combo1;
    QComboBox Combo3;
    QListWidget List4;
    QListWidget list5;
    QProgressBar ProgressBar1;
    QTimer Timer4;
    QString projectPath;
    QStringList recentfiles{QString()};
    Workspace ws;

    StandaloneWorkspace()
    {
        Combo3.setEditable(true);
        Timer4.setSingleShot(true);
        ws.state = &state;
        ws.parts = &parts;
        ws.settings = &settings;
        ws.window = &window;
        ws.RichTextBox1 = &RichTextBox1;
        ws.RichTextBox2 = &RichTextBox2;
        ws.Combo1 = &Combo1;
        ws.Combo3 = &Combo3;
        ws.List4 = &List4;
        ws.list5 = &list5;
        ws.ProgressBar1 = &ProgressBar1;
        ws.Timer4 = &Timer4;
        ws.projectPath = &projectPath;
        ws.recentfiles = &recentfiles;
        // Nothing in the stand-alone editor is committed unless a test wires its own committer.
        ws.commitcurrentblock = [] { return CommitResult::Committed; };
    }
    StandaloneWorkspace(const StandaloneWorkspace&) = delete;
    StandaloneWorkspace& operator=(const StandaloneWorkspace&) = delete;
};
