// The program itself, as a user runs it on an X server: typed into, ended by SIGTERM (a logout, a shutdown), started
// again; the next start offers the typing back, and the recovered project is saved. Keys and clicks come from
// xdotool, as from a keyboard.

#include "platform/installroot.h"
#include "platform/textfile.h"
#include "project/recovery.h"
#include "testsupport/patience.h"
#include "testsupport/signaldefaults.h"
#include "testsupport/testsupport.h"
#include "xdotool.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <signal.h>

namespace realprogramendtest {

namespace {

using onscreen::xdotool;

// The first window of `program` whose name holds `name`, once it is shown; 0 when none came.
WId windowOf(const QProcess& program, const QString& name)
{
    WId found = 0;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), QString::number(program.processId()),
                                         QStringLiteral("--name"), name});
            found = ids.isEmpty() ? 0 : WId(ids.split(u'\n').first().toULongLong());
            return found != 0 || program.state() != QProcess::Running;
        },
        patience::scaled(60000)));
    return found;
}

// Whether `window` is mapped and viewable on the screen (the main window exists, unmapped, while the splash shows).
bool viewable(WId window)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    info.waitForFinished(patience::scaled(30000));
    return info.readAllStandardOutput().contains("IsViewable");
}

QImage pictureOf(WId window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window).toImage();
}

// The window's picture once it has stopped changing.
QImage settledPictureOf(WId window)
{
    QImage last = pictureOf(window);
    static_cast<void>(QTest::qWaitFor(
        [&] {
            QTest::qWait(100);
            QImage now = pictureOf(window);
            const bool same = now == last;
            last = std::move(now);
            return same;
        },
        patience::scaled(30000)));
    return last;
}

void start(QProcess& program)
{
    program.setChildProcessModifier(endedBySignalsAsUsual);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(MIRT_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());
}

// The program started on a new project, and `typed` typed with keys where the caret stands at the start, the
// project's name; once painted, the typing has been taken.
void startAndType(QProcess& first, const QString& typed)
{
    start(first);
    // The main window, by its caption (the splash window before it has none of a project).
    const WId window = windowOf(first, QStringLiteral("MIRT Ramblet—"));
    ASSERT_NE(window, 0u) << first.readAll().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewable(window); }, patience::scaled(60000)));
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)});
    const QImage before = settledPictureOf(window);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), typed});
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictureOf(window) != before; }, patience::scaled(30000)))
        << "the typing never showed";
}

// The next start offers the copy; 是 recovers it, and 保存工程 (Alt+F, S) writes the recovered typing under `saved`,
// after which the copy goes.
void recoverAndSave(const QString& copy, const QString& saved, const QString& typed)
{
    QProcess second;
    start(second);
    const WId question = windowOf(second, QStringLiteral("恢复未保存的工程"));
    ASSERT_NE(question, 0u) << "the next start did not offer the copy: " << second.readAll().toStdString();
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(question)});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const WId main = windowOf(second, QStringLiteral("MIRT Ramblet—"));
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewable(main); }, patience::scaled(60000)));
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(main)});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+f")});
    xdotool({QStringLiteral("key"), QStringLiteral("s")});
    const WId saveDialog = windowOf(second, QStringLiteral("保存工程"));
    ASSERT_NE(saveDialog, 0u) << "the save asked for no file";
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(saveDialog)});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), saved});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return textfile::read(saved).value_or(QString()).contains(typed); },
                                patience::scaled(30000)))
        << "the recovered typing was not saved";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(copy); }, patience::scaled(10000)))
        << "the copy stayed after the save";
    second.kill();
    second.waitForFinished();
}

} // namespace

TEST(RealProgramEnd, TypingKeptAtSigtermIsOfferedBackByTheNextStartAndSaved)
{
    if (const QString why = onscreen::whyNoKeyboard(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    const QString typed = QStringLiteral("KEPT2AT9SIGTERM");

    QProcess first;
    ASSERT_NO_FATAL_FAILURE(startAndType(first, typed));
    settledPictureOf(windowOf(first, QStringLiteral("MIRT Ramblet—")));
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(patience::scaled(30000)));
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit) << "it did not end by the signal";
    const QString copy = project::recovery::copypath(QString());
    ASSERT_TRUE(QFileInfo::exists(copy)) << "nothing was kept: " << first.readAll().toStdString();
    ASSERT_TRUE(textfile::read(copy).value_or(QString()).contains(typed)) << "the typing was not kept";

    recoverAndSave(copy, root.file(QStringLiteral("recovered.txt")), typed);
}

// A kill leaves no time to keep anything: what the program kept in the background within its minute is offered by
// the next start, and 是 shows it.
TEST(RealProgramEnd, TypingKeptInTheBackgroundSurvivesAKill)
{
    if (const QString why = onscreen::whyNoKeyboard(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    const QString typed = QStringLiteral("KEPT2BEFORE9KILL");

    QProcess first;
    ASSERT_NO_FATAL_FAILURE(startAndType(first, typed));
    // The background copy comes within its minute of the change.
    const QString copy = project::recovery::copypath(QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return textfile::read(copy).value_or(QString()).contains(typed); },
                                patience::scaled(150000)))
        << "nothing was kept in the background";
    ::kill(pid_t(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(patience::scaled(30000)));

    recoverAndSave(copy, root.file(QStringLiteral("killed.txt")), typed);
}

} // namespace realprogramendtest
