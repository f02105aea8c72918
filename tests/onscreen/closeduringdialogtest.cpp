// The window manager's close button pressed on the main window while a command runs: while its dialog is open
// (系统配置) the close waits for the dialog and says so in the status line; while a table is written, which never
// returns to the event loop, the table's progress window says so at its next paint. Once the command has ended the
// close goes on as always.

#include "labstats/progresswindow.h"
#include "platform/screenpaint.h"
#include "tests/onscreen/windowmanagerclose.h"
#include "testsupport/startedprogram.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>


namespace closeduringdialogtest {

using windowmanagerclose::askWindowManagerClose;

TEST(CloseDuringDialog, TheStatusLineSaysTheCloseWaitsAndItGoesOnAfterTheDialog)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (tests/onxserver.sh)";
    StartedProgram program;
    MainWindow& window = program.main();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy ending(&window, &MainWindow::programEnding);
    const auto* status = window.findChild<QLabel*>(QStringLiteral("statusLine"));
    ASSERT_TRUE(status);

    QString saidWhileOpen;
    bool openWhenAsked = false;
    bool stayedWhileOpen = false;
    QTimer::singleShot(0, [&] {
        QDialog* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return dialog && dialog->isVisible();
        }));
        openWhenAsked = true;
        askWindowManagerClose(&window);
        static_cast<void>(QTest::qWaitFor([&] { return !status->text().isEmpty(); }, 5000));
        saidWhileOpen = status->text();
        stayedWhileOpen = window.isVisible() && ending.count() == 0;
        dialog->reject();
    });
    window.runCommand(QStringLiteral("mnufilepz"));

    EXPECT_TRUE(openWhenAsked) << "the dialog did not open";
    EXPECT_TRUE(stayedWhileOpen) << "the close acted while the dialog was open";
    EXPECT_EQ(saidWhileOpen, labstats::ProgressWindow::closeHeldText()) << "nothing said the close waits";
    // The project unchanged, the close asks nothing and the program ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ending.count() == 1; }, 10000)) << "the close did not go on";
}

// A table's step paints its progress and takes no event of the event loop's own: the close is known at once all
// the same, and the progress window says it waits.
TEST(CloseDuringDialog, TheTablesProgressWindowSaysACloseWaits)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (tests/onxserver.sh)";
    QWidget other;
    other.resize(200, 100);
    screenpaint::showNow(&other);
    QString said;
    {
        const screenpaint::CommandRun table;
        labstats::ProgressWindow progress;
        progress.show();
        progress.setAction(QStringLiteral("正在写入统计表"));
        askWindowManagerClose(&other);
        for (int row = 0; row < 100 && progress.lbClose->text().isEmpty(); ++row) {
            QThread::msleep(20);
            progress.setItem(QStringLiteral("第%1行").arg(row));
            screenpaint::paintPendingWindows();
        }
        said = progress.lbClose->text();
        EXPECT_TRUE(other.isVisible()) << "the close acted during the table";
    }
    EXPECT_EQ(said, labstats::ProgressWindow::closeHeldText()) << "the progress window said nothing of the close";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !other.isVisible(); }, 5000)) << "the close did not go on";
}

} // namespace closeduringdialogtest
