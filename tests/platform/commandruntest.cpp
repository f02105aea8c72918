// While a command runs, what the event loop takes for a long step's sake paints and acts on nothing else: the
// beat takes no timer, no socket notifier and no close; a wait that runs an event loop takes its own timers and the
// input of the command's own window only. What was held goes on once the command has ended.
#include "platform/screenpaint.h"
#include "platform/workpulse.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

namespace commandruntest {

namespace {

// A window that counts its paints and the closes it is asked.
class Recorder : public QWidget {
public:
    int paints = 0;
    int closes = 0;

private:
    void paintEvent(QPaintEvent*) override { ++paints; }
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        event->accept();
    }
};

// A pipe with something to read: its notifier is heard as soon as the event loop listens.
struct ReadablePipe {
    int fds[2] = {-1, -1};
    std::optional<QSocketNotifier> notifier;
    int heard = 0;
    ReadablePipe()
    {
        EXPECT_EQ(::pipe(fds), 0);
        EXPECT_EQ(::write(fds[1], "x", 1), 1);
        notifier.emplace(qintptr(fds[0]), QSocketNotifier::Read);
        QObject::connect(&*notifier, &QSocketNotifier::activated, [this] {
            ++heard;
            char c;
            EXPECT_EQ(::read(fds[0], &c, 1), 1);
        });
    }
    ~ReadablePipe()
    {
        notifier.reset();
        ::close(fds[0]);
        ::close(fds[1]);
    }
};

// Runs the event loop until `done` or a generous while has passed.
void runUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000)
        QTest::qWait(5);
}

} // namespace

// The beat of a long step, inside a command and on its own: a window asked to repaint is painted, and nothing else
// acts, neither a due timer, a socket with something to say, nor a close asked of a window. Once the command (or
// the beat) has ended and the event loop runs, each acts in its turn: nothing is lost.
TEST(CommandRun, TheBeatPaintsAndNothingElseActsUntilTheCommandEnds)
{
    for (const bool inCommand : {true, false}) {
        SCOPED_TRACE(inCommand ? "inside a command" : "a beat on its own");
        Recorder window;
        window.resize(120, 80);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        int fired = 0;
        QTimer timer;
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [&fired] { ++fired; });
        timer.start();
        ReadablePipe pipe;
        const int heldBefore = screenpaint::ClosesHeld::instance().count();
        {
            std::optional<screenpaint::CommandRun> command;
            if (inCommand)
                command.emplace();
            window.paints = 0;
            window.update();
            QCoreApplication::postEvent(&window, new QCloseEvent);
            for (int beat = 0; beat < 20; ++beat) {
                QThread::msleep(3); // the timer falls due
                screenpaint::paintPendingWindows();
            }
            EXPECT_GE(window.paints, 1) << "the beat did not paint";
            EXPECT_EQ(fired, 0) << "a timer fired in the beat";
            EXPECT_EQ(pipe.heard, 0) << "a socket notifier was heard in the beat";
            EXPECT_EQ(window.closes, 0) << "a close acted in the beat";
            EXPECT_TRUE(window.isVisible());
            if (inCommand) {
                EXPECT_EQ(screenpaint::ClosesHeld::instance().count(), heldBefore + 1);
            }
        }
        runUntil([&] { return fired > 0 && pipe.heard > 0 && window.closes > 0; });
        EXPECT_GT(fired, 0);
        EXPECT_EQ(pipe.heard, 1);
        EXPECT_EQ(window.closes, 1);
        EXPECT_FALSE(window.isVisible()) << "the close held did not go on";
        EXPECT_EQ(screenpaint::ClosesHeld::instance().count(), 0);
    }
}

// A wait for another program runs an event loop inside the command: its own timers fire and its own window takes
// clicks and keys; the program's other windows take none, their timers wait, and a close asked of one is held,
// then goes on after the command. Closes and clicks the command's own code makes are its own.
TEST(CommandRun, AWaitTakesItsOwnTimersAndItsOwnWindowsInputOnly)
{
    QWidget other;
    auto* button = new QPushButton(QStringLiteral("按钮"), &other);
    auto* field = new QLineEdit(&other);
    field->move(0, 40);
    other.resize(200, 100);
    other.show();
    QWidget own;
    auto* ownButton = new QPushButton(QStringLiteral("取消"), &own);
    auto* ownField = new QLineEdit(&own);
    ownField->move(0, 40);
    own.resize(200, 100);
    screenpaint::setCommandWindow(&own);
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
    int clicked = 0;
    int ownClicked = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicked] { ++clicked; });
    QObject::connect(ownButton, &QPushButton::clicked, [&ownClicked] { ++ownClicked; });
    int programTimer = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&programTimer] { ++programTimer; });
    timer.start();
    // One due at every turn of the loop: held, it must not keep the wait from its own work.
    int atOnce = 0;
    QTimer zero;
    zero.setInterval(0);
    QObject::connect(&zero, &QTimer::timeout, [&atOnce, &zero] {
        ++atOnce;
        zero.stop();
    });
    zero.start();

    bool closedByTheCommand = false;
    {
        const screenpaint::CommandRun command;
        {
            const workpulse::StepEvents waiting;
            QEventLoop loop;
            QTimer ticks;
            workpulse::markStepsOwn(&ticks);
            int ownTicks = 0;
            ticks.setInterval(5);
            QObject::connect(&ticks, &QTimer::timeout, [&] {
                if (++ownTicks == 1) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    QTest::keyClicks(field, QStringLiteral("abc"));
                    QTest::mouseClick(ownButton, Qt::LeftButton);
                    QTest::keyClicks(ownField, QStringLiteral("xyz"));
                    QCoreApplication::postEvent(&other, new QCloseEvent);
                }
                if (ownTicks == 10)
                    loop.quit();
            });
            ticks.start();
            loop.exec();
            EXPECT_EQ(ownTicks, 10);
        }
        EXPECT_EQ(clicked, 0) << "another window took a click in the wait";
        EXPECT_EQ(field->text(), QString()) << "another window took keys in the wait";
        EXPECT_EQ(ownClicked, 1);
        EXPECT_EQ(ownField->text(), QStringLiteral("xyz"));
        EXPECT_EQ(programTimer, 0) << "the program's timer fired in the wait";
        EXPECT_EQ(atOnce, 0) << "the program's timer of no interval fired in the wait";
        EXPECT_TRUE(other.isVisible()) << "a close acted in the wait";
        // The command's own close, made outside a wait, is its own.
        own.close();
        closedByTheCommand = !own.isVisible();
    }
    EXPECT_TRUE(closedByTheCommand);
    runUntil([&] { return programTimer > 0 && atOnce > 0 && !other.isVisible(); });
    EXPECT_GT(programTimer, 0) << "the timer held did not fire after the command";
    EXPECT_EQ(atOnce, 1) << "the timer of no interval did not fire after the command";
    EXPECT_FALSE(other.isVisible()) << "the close held did not go on";
}

// A close held until a command's end is carried out once the event loop runs after it. A command that begins before
// then (a menu item chosen at once, its click queued before the close went on) holds it again, as long as it runs:
// the command takes what was queued before it began, the close among it, and its windows' painting takes the window
// system's events, and neither carries the close out. It goes on once that command has ended too.
TEST(CommandRun, ACloseHeldWaitsForACommandThatBeginsBeforeItIsCarriedOut)
{
    Recorder window;
    window.resize(120, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    {
        const screenpaint::CommandRun first;
        const workpulse::StepEvents waiting;
        QCoreApplication::postEvent(&window, new QCloseEvent);
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(window.closes, 0);
    ASSERT_EQ(screenpaint::ClosesHeld::instance().count(), 0) << "the first command's end let go of no close";
    {
        const screenpaint::CommandRun second;
        screenpaint::takeQueuedCalls();
        EXPECT_EQ(window.closes, 0) << "the close held went on while the next command ran";
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(screenpaint::ClosesHeld::instance().count(), 1) << "the close is not held for the next command";
        screenpaint::paintPendingWindows();
        EXPECT_EQ(window.closes, 0) << "the close held went on in the next command's painting";
        EXPECT_TRUE(window.isVisible());
    }
    runUntil([&] { return !window.isVisible(); });
    EXPECT_EQ(window.closes, 1);
    EXPECT_FALSE(window.isVisible()) << "the close held did not go on after the second command";
    EXPECT_EQ(screenpaint::ClosesHeld::instance().count(), 0);
}

} // namespace commandruntest
