#pragma once
// A Workspace without a window over a temporary data root, for the project commands that need no main
// window: open, save and save as. Questions are answered by the scripted dialogs; the part in the editor is
// committed as `services.commit` answers when a test sets it (the default commits nothing).

#include "settings/settingsrecord.h"
#include "core/appstate.h"
#include "core/workspace.h"
#include "platform/installroot.h"
#include "platform/richtextbox.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "project/partmodel.h"
#include "testsupport/standaloneworkspace.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct ProjectWorkspace : StandaloneWorkspace {
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    QTemporaryDir projects; // where the tests keep their project files

    ProjectWorkspace() { EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR))); }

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
