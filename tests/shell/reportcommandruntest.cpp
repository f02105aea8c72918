// The report of a large site runs to its end whatever is asked meanwhile. A close of the main window asked while it
// is typed waits: the progress window says so, the report is written, numbered and handed over, and only then does
// the close go on, asking what a close asks. A timer of the program does not fire during the command; a call queued
// before it acts before the save, so that the report and the file hold what the window showed.

#include "labstats/progresswindow.h"
#include "platform/textfile.h"
#include "platform/workpulse.h"
#include "shell/mainwindow.h"
#include "testsupport/commandprogram.h"
#include "testsupport/realisticsite.h"
#include "testsupport/shownprogresswindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace reportcommandruntest {

namespace {

// The held close's notice on the progress window shown, "" when none is shown or it says nothing of a close.
QString shownCloseNotice()
{
    const labstats::ProgressWindow* window = shownProgressWindow();
    return window ? window->lbClose->text() : QString();
}

TEST(ReportCommandRun, ACloseDuringTheReportWaitsUntilTheReportIsHandedOver)
{
    CommandProgram program;
    const RealisticSite site = realisticSite(60, kLoggedBriefly);
    const QString path = program.file(QStringLiteral("site.txt"));
    ASSERT_TRUE(textfile::write(path, site.text));
    program.openProject(path);
    program.main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.main()));
    QSignalSpy ending(&program.main(), &MainWindow::programEnding);

    // A timer of the program, due all the time.
    int fired = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&fired] { ++fired; });
    timer.start();
    // An edit queued before the command starts.
    const QString typed = QStringLiteral("队列中的输入");
    QMetaObject::invokeMethod(
        &program.main(), [&program, &typed] { inside(program.main()).RichTextBox1.userInsert(typed); },
        Qt::QueuedConnection);

    int beats = 0;
    bool endedDuring = false;
    QString notice;
    workpulse::setPulseTrial({true, [&] {
                                  // A close of the main window, as the window system asks it, a few beats in.
                                  if (++beats == 3)
                                      QCoreApplication::postEvent(&program.main(), new QCloseEvent);
                                  if (notice.isEmpty())
                                      notice = shownCloseNotice();
                                  endedDuring = endedDuring || ending.count() > 0;
                              }});
    const auto cleared = qScopeGuard([] { workpulse::setPulseTrial({}); });
    const QString document = program.main().runCommand(QStringLiteral("A4REPORT")).document;
    workpulse::setPulseTrial({});

    ASSERT_GT(beats, 3) << "the report's typing beat too seldom for the close to come in during it";
    ASSERT_FALSE(document.isEmpty()) << program.dialogs.messages().join(u'|').toStdString();
    // Handed over to the word processor, the program still running.
    ASSERT_FALSE(program.programs.requests.empty());
    EXPECT_EQ(program.programs.requests.back().arguments.last(), document);
    EXPECT_FALSE(endedDuring) << "the close ended the program during the report";
    EXPECT_EQ(ending.count(), 0);
    EXPECT_TRUE(program.main().isVisible());
    EXPECT_EQ(notice, labstats::ProgressWindow::closeHeldText());
    EXPECT_EQ(fired, 0) << "a timer of the program fired during the report";
    // What the window showed before the command is what was saved.
    EXPECT_TRUE(textfile::read(path).value_or(QString()).contains(typed));
    EXPECT_FALSE(stateOf(program.main()).richtextbox1change);

    // Then the close goes on: nothing to save, the program ends.
    QElapsedTimer clock;
    clock.start();
    while (ending.count() == 0 && clock.elapsed() < 10000)
        QTest::qWait(10);
    EXPECT_EQ(ending.count(), 1);
    EXPECT_FALSE(program.main().isVisible());
    EXPECT_GT(fired, 0) << "the timer did not start again after the command";
}

} // namespace

} // namespace reportcommandruntest
