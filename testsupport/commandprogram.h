#pragma once
// The main window over a data root seeded from the shipped tree, for tests of the menu commands: every question is
// answered by the test's script and every program start is recorded instead of made; the projects it opens are
// writable copies in a folder of their own, where the commands also leave their documents.

#include "platform/installroot.h"
#include "platform/launcher.h"
#include "testsupport/mainwindowaccess.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

struct CommandProgram {
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    launcher::RecordingLauncher programs;
    launcher::ScopedLauncher scoped{&programs};
    QTemporaryDir projects;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<ScriptedWindowServices> scripted;

    CommandProgram()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        window = std::make_unique<MainWindow>();
    }
    MainWindow& main() { return *window; }
    // Editing services the test scripts, put in front of the window's editing core on first use.
    ScriptedServices& services()
    {
        if (!scripted)
            scripted = std::make_unique<ScriptedWindowServices>(main());
        return *scripted;
    }
    QString file(const QString& name) const { return projects.filePath(name); }

    // A writable copy of a file of examples/ in the projects folder.
    QString copyExample(const QString& name)
    {
        const QString target = projects.filePath(name);
        EXPECT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/") + name, target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    // The project at `path` opened through the File menu, with the script emptied afterwards.
    void openProject(const QString& path)
    {
        dialogs.answerFile(path);
        main().menuItem(QStringLiteral("mnufileopen"))->trigger();
        ASSERT_EQ(main().projectFile(), path);
        dialogs.clear();
    }

    // A copy of the example project opened through the File menu.
    void openExample() { openProject(copyExample(QStringLiteral("example-project.txt"))); }

    QStringList documents() const { return QDir(projects.path()).entryList({QStringLiteral("*.docx")}); }
};
