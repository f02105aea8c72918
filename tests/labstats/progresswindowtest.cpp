#include "labstats/labtablecommand.h"
#include "labstats/progresswindow.h"
#include "platform/installroot.h"
#include "platform/office/worddocument.h"
#include "project/tabletemplates.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"
#include "platform/screenpaint.h"
#include "platform/workpulse.h"

#include "testsupport/patience.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace progresswindowtest {

using namespace labstats;
using namespace project;

namespace {

TEST(PercentShown, ExactAndInexact)
{
    const struct {
        float fraction;
        bool exact;
        int shown;
    } cases[] = {
        {0.0f, true, 0},    {0.0f, false, 1},   {0.004f, true, 0}, {0.004f, false, 1}, {0.995f, true, 100},
        {0.995f, false, 99}, {1.0f, true, 100}, {0.5f, true, 50},  {0.374f, true, 37}, {-0.2f, true, -20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentShown(c.fraction, c.exact), c.shown) << c.fraction << " " << c.exact;
}

TEST(PercentBar, PaintsTheBarAtOnce)
{
    ProgressWindow window;
    window.show();
    PercentBar* bar = window.picStatus;
    const QColor dark = PercentBar::barColor();
    const QColor white = PercentBar::backgroundColor();

    drawpercentbar(bar, 0.5f, true);
    EXPECT_EQ(bar->text(), "50%");
    QImage image = bar->grab().toImage();
    // Left of the middle the bar, right of it the background (away from the text in the middle).
    const int y = 2;
    EXPECT_EQ(QColor(image.pixel(bar->width() / 8, y)), dark);
    EXPECT_EQ(QColor(image.pixel(bar->width() * 7 / 8, y)), white);

    drawpercentbar(bar, 0.0f, true);
    image = bar->grab().toImage();
    EXPECT_EQ(bar->text(), "0%");
    EXPECT_EQ(QColor(image.pixel(1, y)), white);

    drawpercentbar(bar, 1.0f, true);
    image = bar->grab().toImage();
    EXPECT_EQ(bar->text(), "100%");
    EXPECT_EQ(QColor(image.pixel(bar->width() - 2, bar->height() - 2)), dark);
}

TEST(ProgressWindow, ControlsUnderTheirNames)
{
    ProgressWindow window;
    EXPECT_EQ(window.objectName(), "form16");
    EXPECT_EQ(window.cmdExit->text(), "取   消");
    window.setAction("正在读取——③粉质黏土——原状样的土工试验数据");
    window.setItem("●ZK1钻孔——原状样1");
    EXPECT_EQ(window.lb1->text(), "正在读取——③粉质黏土——原状样的土工试验数据");
    EXPECT_EQ(window.lb2->text(), "●ZK1钻孔——原状样1");
}

TEST(LabTableOpeners, ShowTheProgressWindowWithItsCaption)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    for (const LabTableLayout layout : {LabTableLayout::Landscape, LabTableLayout::Portrait}) {
        ProgressWindow form16;
        const office::WordDocument document = openlabindextemplate(layout, form16);
        EXPECT_TRUE(form16.isVisible());
        EXPECT_EQ(form16.windowTitle(), QStringLiteral("正在统计各岩土层的主要物理力学指标"));
        EXPECT_EQ(form16.parentWidget(), nullptr);
    }
    // A template that cannot be read leaves the window hidden.
    const QString path = tableTemplatePath(TableTemplate::LabIndexPortrait);
    ASSERT_TRUE(QFile::remove(path));
    ProgressWindow form16;
    EXPECT_THROW(openlabindextemplate(LabTableLayout::Portrait, form16), office::DocumentError);
    EXPECT_FALSE(form16.isVisible());
}

// Records what each paint of the window's bar showed: the fraction and the item line at that moment.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(ProgressWindow& window) : m_window(window) { window.picStatus->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            fraction = m_window.picStatus->fraction();
            item = m_window.lb2->text();
        }
        return false;
    }
    int paints = 0;
    float fraction = -1;
    QString item;

private:
    ProgressWindow& m_window;
};

// A step that reports thousands of items a second: the window paints at most once an interval (and at once for a
// new action line), and the last state reaches the screen, when the window goes or the event loop runs again.
TEST(ProgressWindow, PaintsABurstOfUpdatesAtThePaceOfAScreenEndingInItsLastState)
{
    const struct Case {
        const char* what;
        std::function<void(ProgressWindow&, const PaintRecorder&)> afterBurst;
    } cases[] = {
        {"the window goes", [](ProgressWindow& w, const PaintRecorder&) { w.close(); }},
        {"the event loop runs",
         [](ProgressWindow&, const PaintRecorder& r) {
             const int deadline = patience::scaled(2000);
             EXPECT_TRUE(QTest::qWaitFor([&] { return r.fraction == 1.0f; }, deadline))
                 << patience::ranOut(QStringLiteral("the paint of the held update"), deadline).toStdString();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        PaintRecorder recorder(window);
        constexpr int updates = 3000;
        QElapsedTimer clock;
        clock.start();
        window.setAction(QStringLiteral("正在读取——③粉质黏土——原状样的土工试验数据"));
        const int afterAction = recorder.paints;
        for (int i = 1; i <= updates; ++i) {
            window.setItem(QStringLiteral("●ZK%1钻孔——原状样1").arg(i));
            drawpercentbar(window.picStatus, float(i) / updates, true);
        }
        const qint64 elapsed = clock.elapsed();
        c.afterBurst(window, recorder);
        EXPECT_EQ(afterAction, 1) << "a new action line is painted at once";
        // One paint an interval, the first and the last besides.
        EXPECT_LE(recorder.paints, elapsed / screenpaint::PaintPace::intervalMilliseconds + 3)
            << recorder.paints << " paints in " << elapsed << " ms";
        EXPECT_EQ(recorder.fraction, 1.0f);
        EXPECT_EQ(recorder.item, QStringLiteral("●ZK%1钻孔——原状样1").arg(updates));
    }
}

// The page-number step's window: a click on 取消 asks the step to stop, and so does closing the window once the
// question is answered Yes; no key does, whatever holds the focus (a key typed for the main window may land here).
// The window stays until the step ends. With cancelling off (the lab tables) nothing asks the step to stop.
TEST(ProgressWindow, OnlyAClickOrAnAnsweredQuestionAsksTheStepToStop)
{
    const struct Case {
        const char* what;
        std::function<void(ProgressWindow&)> ask;
        dialogs::Answer answer; // to the question a close asks
        bool stops;
    } cases[] = {
        {"取消 clicked", [](ProgressWindow& w) { QTest::mouseClick(w.cmdExit, Qt::LeftButton); }, {}, true},
        {"Esc", [](ProgressWindow& w) { QTest::keyClick(w.windowHandle(), Qt::Key_Escape); }, {}, false},
        {"Enter", [](ProgressWindow& w) { QTest::keyClick(w.windowHandle(), Qt::Key_Return); }, {}, false},
        {"Space", [](ProgressWindow& w) { QTest::keyClick(w.windowHandle(), Qt::Key_Space); }, {}, false},
        {"the window closed, Yes", [](ProgressWindow& w) { w.close(); }, dialogs::Answer::Yes, true},
        {"the window closed, No", [](ProgressWindow& w) { w.close(); }, dialogs::Answer::No, false},
    };
    for (const Case& c : cases) {
        for (const bool cancellable : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (cancellable ? " / cancellable" : " / not cancellable"));
            dialogs::ScriptedDialogs dialogs;
            dialogs.answer(c.answer);
            ProgressWindow window;
            window.setCancellable(cancellable, QStringLiteral("是否停止？"));
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            QSignalSpy asked(&window, &ProgressWindow::cancelRequested);
            c.ask(window);
            EXPECT_EQ(asked.size(), cancellable && c.stops ? 1 : 0);
            EXPECT_EQ(window.cmdExit->isEnabled(), cancellable);
            EXPECT_EQ(dialogs.messages().size(), cancellable && QString::fromUtf8(c.what).startsWith(QStringLiteral("the window closed")) ? 1 : 0)
                << dialogs.messages().join(u'|').toStdString();
            if (cancellable) {
                EXPECT_TRUE(window.isVisible());
            }
        }
    }
}

// A close asked of another window while a command runs waits for its end, and the command's progress window says
// so, whether it was up when the close was held or came after.
TEST(ProgressWindow, SaysThatACloseWaitsForTheCommandsEnd)
{
    QWidget other;
    other.show();
    ProgressWindow before;
    before.show();
    EXPECT_EQ(before.lbClose->text(), QString());
    std::optional<ProgressWindow> after;
    {
        const screenpaint::CommandRun command;
        {
            const workpulse::StepEvents waiting;
            QCoreApplication::postEvent(&other, new QCloseEvent);
            QCoreApplication::sendPostedEvents();
        }
        EXPECT_TRUE(other.isVisible());
        EXPECT_EQ(before.lbClose->text(), ProgressWindow::closeHeldText());
        after.emplace();
        EXPECT_EQ(after->lbClose->text(), ProgressWindow::closeHeldText());
    }
    QTest::qWait(20);
    EXPECT_FALSE(other.isVisible());
}

// While another program works the item line shows the whole seconds gone and the bar runs to and fro.
TEST(ProgressWindow, ShowsAStepOfUnknownLengthRunning)
{
    const struct Case {
        qint64 elapsed;
        const char* shown;
    } cases[] = {{0, "已用时 0 秒"}, {999, "已用时 0 秒"}, {1000, "已用时 1 秒"}, {125400, "已用时 125 秒"}};
    ProgressWindow window;
    window.show();
    for (const Case& c : cases) {
        window.showRunning(c.elapsed);
        EXPECT_EQ(window.lb2->text(), QString::fromUtf8(c.shown));
    }
    EXPECT_TRUE(window.picStatus->running());
    // The block is elsewhere at each step: the leftmost dark column of the bar moves.
    const auto blockAt = [&] {
        const QImage image = window.picStatus->grab().toImage();
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, image.height() / 2)) == PercentBar::barColor())
                return x;
        return -1;
    };
    const int before = blockAt();
    window.showRunning(1100);
    EXPECT_NE(blockAt(), before);
    EXPECT_GE(before, 0);
    // A percentage ends it.
    drawpercentbar(window.picStatus, 1, true);
    EXPECT_FALSE(window.picStatus->running());
}

} // namespace

} // namespace progresswindowtest
