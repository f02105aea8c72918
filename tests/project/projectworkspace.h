#pragma once
// A Workspace of stand-alone controls over a temporary data root, for the project commands that need no main
// window: open, save and save as. Questions are answered by the scripted dialogs; the part in the editor is
// committed by `ws.commitcurrentblock` when a test sets one (without it there is nothing to commit).

#include "cad/settingsrecord.h"
#include "core/appstate.h"
#include "core/workspace.h"
#include "platform/installroot.h"
#include "platform/richtextbox.h"
#include "platform/scripteddialogs.h"
#include "platform/textfile.h"
#include "project/partmodel.h"
#include "tests/testsupport.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

struct ProjectWorkspace {
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    QTemporaryDir projects; // where the tests keep their project files
    AppState state;
    PartModel parts{state};
    cad::SettingsRecord settings;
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

    ProjectWorkspace()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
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
    }

    // A path in the project folder.
    QString file(const QString& name) const { return projects.filePath(name); }

    // Copies an example project of examples/ into the project folder; its new path.
    QString example(const QString& name) const
    {
        const QString target = file(name);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/") + name, target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
};

// A project text's lines (CR LF).
inline QStringList textLines(const QString& text)
{
    return textfile::splitLines(text);
}
