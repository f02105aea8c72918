#include "platform/launcher.h"
#include "testsupport/recordinglauncher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace launcher;

TEST(Launcher, OpensInTheConfiguredProgramOnlyWhenItIsAnExecutableFile)
{
    QTemporaryDir dir;
    const QString program = dir.filePath("writer");
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString plain = dir.filePath("plain");
    QFile p(plain);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.close();

    struct Case {
        QString configured;
        Request::Kind expected;
    } cases[] = {
        {program, Request::Kind::Program},
        {plain, Request::Kind::DesktopHandler},         // not executable
        {QString(), Request::Kind::DesktopHandler},     // not configured
        {"writer", Request::Kind::DesktopHandler},      // relative: never looked up in PATH
        {dir.path(), Request::Kind::DesktopHandler},    // a folder
    };
    for (const Case& c : cases) {
        RecordingLauncher recorder;
        ScopedLauncher guard(&recorder);
        QString error;
        EXPECT_TRUE(openInProgramOrDesktop(c.configured, "/tmp/a b;rm -rf x.docx", &error));
        ASSERT_EQ(recorder.requests.size(), 1u) << c.configured.toStdString();
        EXPECT_EQ(recorder.requests[0].kind, c.expected) << c.configured.toStdString();
        // The file name travels as one argument, whatever it holds.
        EXPECT_EQ(recorder.requests[0].arguments, QStringList{"/tmp/a b;rm -rf x.docx"});
    }
}

TEST(Launcher, ReportsAFailedStart)
{
    RecordingLauncher recorder;
    recorder.failing << "/usr/bin/true";
    ScopedLauncher guard(&recorder);
    QString error;
    EXPECT_FALSE(service().startProgram("/usr/bin/true", {}, {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Launcher, TheProcessLauncherRefusesAMissingProgram)
{
    QString error;
    EXPECT_FALSE(service().startProgram("/nonexistent/program", {}, {}, &error));
    EXPECT_TRUE(error.contains("/nonexistent/program"));
}
