// Grabs of the X server's screen, taken while the program is busy (the event loop not running, or running only a
// long step's own): they show only what the program has handed to the window system, not what a widget would paint
// if asked.
#include "labstats/labresults.h"
#include "labstats/labtablecommand.h"
#include "labstats/layerlabels.h"
#include "labstats/progresswindow.h"
#include "platform/installroot.h"
#include "platform/office/worddocument.h"
#include "platform/screenpaint.h"
#include "platform/workpulse.h"
#include "report/reportcommand.h"
#include "layerdata/layerwalk.h"
#include "tests/labstats/generatedlab.h"
#include "tests/onscreen/windowmanagerclose.h"
#include "testsupport/patience.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/shownprogresswindow.h"
#include "testsupport/standinconverter.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

namespace screenpainttest {

using windowmanagerclose::askWindowManagerClose;

namespace {

bool onXServer()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// What an X client other than this program learns of a window from the server; `problem` says which ask ran out.
QString askServer(const QString& program, const QStringList& arguments, QString* problem)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    const int deadline = patience::scaled(10000);
    if (!tool.waitForFinished(deadline)) {
        tool.kill();
        tool.waitForFinished();
        *problem += patience::ranOut(program + u' ' + arguments.join(u' '), deadline) + u'\n';
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

struct ServerWindow {
    QPoint origin; // the top left of the window's client area on the screen
    bool viewable = false;
    QString caption;
    QString problem; // an ask of the server that ran out
};

ServerWindow serverWindow(const QWidget* window)
{
    const QString id = QString::number(window->winId());
    ServerWindow found;
    const QString info = askServer(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}, &found.problem);
    const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s*(-?\\d+)"));
    const QRegularExpression y(QStringLiteral("Absolute upper-left Y:\\s*(-?\\d+)"));
    found.origin = QPoint(x.match(info).captured(1).toInt(), y.match(info).captured(1).toInt());
    found.viewable = info.contains(QStringLiteral("Map State: IsViewable"));
    // _NET_WM_NAME(UTF8_STRING) = "caption"
    const QString name = askServer(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_NAME")},
                                   &found.problem);
    const qsizetype open = name.indexOf(u'"');
    const qsizetype close = name.lastIndexOf(u'"');
    if (open >= 0 && close > open)
        found.caption = name.mid(open + 1, close - open - 1);
    return found;
}

// A lab sheet read slowly, as a large workbook on a busy machine would be: the table takes long enough for the
// progress window to be seen moving.
class SlowCells : public labstats::CellSource {
public:
    explicit SlowCells(const labstats::CellSource& cells) : m_cells(cells) {}
    QString cellText(int row, int column) const override
    {
        if (column != labstats::labIdentificationColumn)
            QThread::usleep(100);
        return m_cells.cellText(row, column);
    }
    int lastRow() const override { return m_cells.lastRow(); }

private:
    const labstats::CellSource& m_cells;
};

// The dark run of a bar along the row just under its top (clear of the centred text), from its left edge.
int darkRun(const QImage& screen, const QRect& bar)
{
    const int row = bar.top() + 2;
    int dark = 0;
    while (dark < bar.width() && QColor(screen.pixel(bar.left() + dark, row)) == labstats::PercentBar::barColor())
        ++dark;
    return dark;
}

// Watches the progress window's bar while a table is typed: counts its paints and, at a few of them once the window
// is exposed and its bar has been drawn past 0 %, grabs the screen and asks the server about the window. A grab is
// made just before a repaint of the bar: it shows what earlier paints left on the screen.
class BarWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || watched->objectName() != QLatin1String("picStatus"))
            return false;
        ++paints;
        auto* bar = static_cast<labstats::PercentBar*>(watched);
        const QWindow* handle = bar->window()->windowHandle();
        // The screen shows the bar of the previous paint.
        const float shown = previousFraction;
        previousFraction = bar->fraction();
        if (!handle || !handle->isExposed() || shown <= 0)
            return false;
        ++paintsPastZero;
        if (paintsPastZero % 4 != 1 || grabs.size() >= 6)
            return false;
        if (grabs.empty()) {
            window = serverWindow(bar->window());
            barGeometry = bar->geometry();
            background = bar->window()->palette().window().color();
        }
        grabs.push_back(grabScreen());
        return false;
    }

    int paints = 0;
    float previousFraction = 0;
    int paintsPastZero = 0;
    std::vector<QImage> grabs;
    ServerWindow window;
    QRect barGeometry; // in the window's client area
    QColor background;
};

TEST(ProgressWindowOnScreen, ShowsItsCaptionAndABarMovingAtThePaceOfAScreenWhileALabTableIsTyped)
{
    if (!onXServer())
        GTEST_SKIP() << "runs on an X server (tests/onxserver.sh)";
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    labstats::MemoryCells cells;
    const layerdata::LayerWalk walk(generatedLabProject(40, 10, &cells));
    QStringList boreholes;
    for (const record::BoreholeRecordView& record : walk.records())
        boreholes << record.number.toString();
    const SlowCells slowCells(cells);
    const labstats::LabResultsSheet sheet(slowCells, boreholes);

    BarWatcher watcher;
    qApp->installEventFilter(&watcher);
    QElapsedTimer clock;
    clock.start();
    const std::optional<office::WordDocument> table =
        labstats::typelabindextable(labstats::LabTableLayout::Landscape, walk, sheet, labstats::LayerLabels(1));
    const qint64 elapsed = clock.elapsed();
    qApp->removeEventFilter(&watcher);
    ASSERT_TRUE(table.has_value());

    // At the pace of a screen: one paint an interval, besides the two new action lines of each of the three layers,
    // the first and the last. Painted once per sample and index, 400 samples would give over 6,000.
    EXPECT_LE(watcher.paints, elapsed / screenpaint::PaintPace::intervalMilliseconds + 10)
        << watcher.paints << " paints of the bar in " << elapsed << " ms";

    ASSERT_GE(watcher.grabs.size(), 3u) << "the progress window was on the screen for " << watcher.paintsPastZero
                                        << " paints of its bar past 0 % while the table was typed";
    EXPECT_TRUE(watcher.window.viewable) << watcher.window.problem.toStdString();
    EXPECT_EQ(watcher.window.caption, QStringLiteral("正在统计各岩土层的主要物理力学指标"))
        << watcher.window.problem.toStdString();
    const QRect bar = watcher.barGeometry.translated(watcher.window.origin);
    std::set<int> runs;
    for (const QImage& screen : watcher.grabs) {
        ASSERT_TRUE(screen.rect().contains(bar)) << bar.x() << "," << bar.y();
        // The window is painted: its background beside the labels, not the black of a window never drawn.
        EXPECT_EQ(QColor(screen.pixel(watcher.window.origin + QPoint(3, 3))), watcher.background);
        // The bar past 0 %: dark blue from its left edge.
        const int run = darkRun(screen, bar);
        EXPECT_GT(run, 0);
        runs.insert(run);
    }
    // The bar moves: the grabs do not all show it at one place.
    EXPECT_GE(runs.size(), 2u);
}

// The leftmost dark column of a bar along its middle row; -1 when there is none.
int darkStart(const QImage& screen, const QRect& bar)
{
    const int row = bar.top() + bar.height() / 2;
    for (int x = 0; x < bar.width(); ++x)
        if (QColor(screen.pixel(bar.left() + x, row)) == labstats::PercentBar::barColor())
            return x;
    return -1;
}

// While the word processor lays the report out for its page numbers, the event loop runs: the progress window is
// on the screen, painted, its bar running to and fro, until 取消 stops the step.
TEST(ProgressWindowOnScreen, RunsWhileThePageNumbersAreLaidOutUntilCancelled)
{
    if (!onXServer())
        GTEST_SKIP() << "runs on an X server (tests/onxserver.sh)";
    TemporaryRoot root;
    dialogs::ScriptedDialogs answers;
    launcher::RecordingLauncher programs;
    launcher::ScopedLauncher scoped(&programs);
    StandInConverter converter(StandInConverter::slowChild(60));
    converter.installIn(programs);
    QTemporaryDir dir;
    // A package the step reads (one it cannot read is refused before the converter is asked).
    const QString report = dir.filePath(QStringLiteral("report.docx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/完成工作量一览表.docx"), report));

    std::vector<QImage> grabs;
    ServerWindow window;
    QRect barGeometry;
    QColor background;
    // The test's eyes and hand while the step runs.
    QTimer watcher;
    workpulse::markStepsOwn(&watcher);
    watcher.setInterval(150);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        labstats::ProgressWindow* progress = shownProgressWindow();
        if (!progress || !progress->windowHandle() || !progress->windowHandle()->isExposed())
            return;
        if (grabs.empty()) {
            window = serverWindow(progress);
            barGeometry = progress->picStatus->geometry();
            background = progress->palette().window().color();
        }
        grabs.push_back(grabScreen());
        if (grabs.size() == 6) {
            watcher.stop();
            QTest::mouseClick(progress->cmdExit, Qt::LeftButton);
        }
    });
    watcher.start();
    report::numbercontentspages(report);
    watcher.stop();

    ASSERT_EQ(grabs.size(), 6u) << "the progress window was on the screen for " << grabs.size()
                                << " looks while the converter worked";
    EXPECT_TRUE(window.viewable) << window.problem.toStdString();
    EXPECT_EQ(window.caption, QStringLiteral("正在编排目录页码")) << window.problem.toStdString();
    const QRect bar = barGeometry.translated(window.origin);
    std::set<int> places;
    for (const QImage& screen : grabs) {
        ASSERT_TRUE(screen.rect().contains(bar)) << bar.x() << "," << bar.y();
        EXPECT_EQ(QColor(screen.pixel(window.origin + QPoint(3, 3))), background);
        places.insert(darkStart(screen, bar));
    }
    EXPECT_FALSE(places.contains(-1)) << "a look found no bar";
    EXPECT_GE(places.size(), 3u) << "the bar did not run";
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("已取消目录页码的编排，勘察报告的目录未标页码。")});
}

// A plain window in one colour, repainted in another without the event loop running.
class Swatch : public QWidget {
public:
    QColor colour = Qt::red;

private:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

TEST(ScreenPaint, AWindowShownAndRepaintedInALongStepReachesTheScreen)
{
    if (!onXServer())
        GTEST_SKIP() << "runs on an X server (tests/onxserver.sh)";
    Swatch swatch;
    swatch.setWindowTitle(QStringLiteral("色块"));
    swatch.resize(120, 80);
    screenpaint::showNow(&swatch);
    ASSERT_TRUE(swatch.windowHandle()->isExposed()) << "the X server did not expose the window within showNow's wait";
    ServerWindow window = serverWindow(&swatch);
    EXPECT_TRUE(window.viewable) << window.problem.toStdString();
    const QPoint middle = window.origin + QPoint(60, 40);
    EXPECT_EQ(QColor(grabScreen().pixel(middle)), QColor(Qt::red));

    for (const QColor colour : {QColor(Qt::green), QColor(Qt::blue)}) {
        swatch.colour = colour;
        screenpaint::paintNow(&swatch);
        EXPECT_EQ(QColor(grabScreen().pixel(middle)), colour);
    }
}

// The window manager's close button pressed while a command runs: whether the command paints, waits with the
// user's input held back, or a question of its own blocks the window, the close is held, and it goes on once the
// command has ended. Without the command the window closes at once.
TEST(ScreenPaint, AWindowManagersCloseDuringACommandWaitsForItsEnd)
{
    if (!onXServer())
        GTEST_SKIP() << "runs on an X server (tests/onxserver.sh)";
    const struct Case {
        const char* what;
        bool inCommand;
        bool question; // a window of the command's that blocks the others, as a question does
    } cases[] = {
        {"the command paints", true, false},
        {"the command asks a question", true, true},
        {"no command", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Swatch window;
        window.resize(120, 80);
        screenpaint::showNow(&window);
        ASSERT_TRUE(window.windowHandle()->isExposed());
        {
            std::optional<screenpaint::CommandRun> command;
            if (c.inCommand)
                command.emplace();
            std::optional<Swatch> question;
            if (c.question) {
                question.emplace();
                question->setWindowModality(Qt::ApplicationModal);
                question->resize(60, 40);
                screenpaint::showNow(&*question);
            }
            askWindowManagerClose(&window);
            // The close goes through the X server and back, which a loaded machine takes its time over: waited for
            // until it has come (held, or acted on) or a stretched while has passed. The beat takes what paints;
            // the question's own loop takes everything.
            const auto arrived = [&] { return screenpaint::ClosesHeld::instance().count() > 0 || !window.isVisible(); };
            const int deadline = patience::scaled(5000);
            QElapsedTimer clock;
            clock.start();
            while (!arrived() && clock.elapsed() < deadline) {
                screenpaint::paintPendingWindows();
                QTest::qWait(20);
            }
            ASSERT_TRUE(arrived()) << patience::ranOut(QStringLiteral("the wait for the window manager's close"), deadline).toStdString();
            // Taken once more: a close not held would act now.
            screenpaint::paintPendingWindows();
            QTest::qWait(20);
            if (c.inCommand) {
                EXPECT_TRUE(window.isVisible()) << "the close acted during the command";
                EXPECT_EQ(screenpaint::ClosesHeld::instance().count(), 1) << "the close was not held";
            } else {
                EXPECT_FALSE(window.isVisible());
            }
        }
        const int deadline = patience::scaled(5000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, deadline))
            << patience::ranOut(QStringLiteral("the held close"), deadline).toStdString();
        EXPECT_EQ(screenpaint::ClosesHeld::instance().count(), 0);
    }
}

} // namespace

} // namespace screenpainttest
