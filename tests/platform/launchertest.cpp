/*
 * Tests how openInProgramOrDesktop picks where a file opens and how a launcher failure is
 * reported. ScopedLauncher installs a RecordingLauncher for the length of a case, so each request
 * the function makes is recorded and can be checked. The table covers five configured values: an
 * executable program, none, a plain file, a relative name and a folder. The two last tests call
 * service().startProgram directly, once with a start the recorder fails on purpose and once with
 * no recorder installed.
 */
#include "platform/launcher.h"
#include "testsupport/recordinglauncher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace launchertest {

using namespace launcher;

TEST(Launcher, OpensInTheConfiguredProgramAndInTheDesktopsHandlerOnlyWithoutOne)
{
    QTemporaryDir dir;
    const QString program = dir.filePath("writer");
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    // Only this file gets the owner's execute bit, so it is the one configured path that passes
    // the executable check; "plain" below is created without it.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString plain = dir.filePath("plain");
    QFile p(plain);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.close();

    struct Case {
        QString configured;
        std::optional<Request::Kind> expected; // nothing: refused, naming the program
    } cases[] = {
        {program, Request::Kind::Program},
        {QString(), Request::Kind::DesktopHandler}, // not configured (not installed)
        {plain, std::nullopt},                      // not executable
        {"writer", std::nullopt},                   // relative: never looked up in PATH
        {dir.path(), std::nullopt},                 // a folder
    };
    for (const Case& c : cases) {
        RecordingLauncher recorder;
        ScopedLauncher guard(&recorder);
        QString error;
        // The file name holds a space and a semicolon, so the recorded arguments show whether it
        // arrives as one argument and is never split or read by a shell.
        const bool opened = openInProgramOrDesktop(c.configured, "/tmp/a b;rm -rf x.docx", &error);
        if (!c.expected) {
            EXPECT_FALSE(opened) << c.configured.toStdString();
            // A refused value must not reach the launcher at all, not even as a desktop request.
            EXPECT_TRUE(recorder.requests.empty()) << c.configured.toStdString();
            EXPECT_TRUE(error.contains(c.configured)) << error.toStdString();
            continue;
        }
        EXPECT_TRUE(opened);
        ASSERT_EQ(recorder.requests.size(), 1u) << c.configured.toStdString();
        EXPECT_EQ(recorder.requests[0].kind, *c.expected) << c.configured.toStdString();
        // The file name travels as one argument, whatever it holds.
        EXPECT_EQ(recorder.requests[0].arguments, QStringList{"/tmp/a b;rm -rf x.docx"});
    }
}

TEST(Launcher, ReportsAFailedStart)
{
    RecordingLauncher recorder;
    // A program listed in failing makes the recorder report a failed start, so the call must
    // return false and fill the error.
    recorder.failing << "/usr/bin/true";
    ScopedLauncher guard(&recorder);
    QString error;
    EXPECT_FALSE(service().startProgram("/usr/bin/true", {}, {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Launcher, TheProcessLauncherRefusesAMissingProgram)
{
    QString error;
    // No launcher is installed by a guard here, so service() is the one in place by default; it
    // must refuse the missing path and name it in the error.
    EXPECT_FALSE(service().startProgram("/nonexistent/program", {}, {}, &error));
    EXPECT_TRUE(error.contains("/nonexistent/program"));
}

} // namespace launchertest
