// Grabs of the X server's screen, taken while the program is busy and the event loop does not run: they show only
// what the program has handed to the window system, not what a widget would paint if asked.
#include "labstats/labresults.h"
#include "labstats/labtablecommand.h"
#include "labstats/layerlabels.h"
#include "labstats/progresswindow.h"
#include "platform/installroot.h"
#include "platform/office/worddocument.h"
#include "platform/screenpaint.h"
#include "layerdata/layerwalk.h"
#include "tests/labstats/generatedlab.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

#include <optional>

namespace {

bool onXServer()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// What an X client other than this program learns of a window from the server.
QString askServer(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

struct ServerWindow {
    QPoint origin; // the top left of the window's client area on the screen
    bool viewable = false;
    QString caption;
};

ServerWindow serverWindow(const QWidget* window)
{
    const QString id = QString::number(window->winId());
    ServerWindow found;
    const QString info = askServer(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s*(-?\\d+)"));
    const QRegularExpression y(QStringLiteral("Absolute upper-left Y:\\s*(-?\\d+)"));
    found.origin = QPoint(x.match(info).captured(1).toInt(), y.match(info).captured(1).toInt());
    found.viewable = info.contains(QStringLiteral("Map State: IsViewable"));
    // _NET_WM_NAME(UTF8_STRING) = "caption"
    const QString name =
        askServer(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_NAME")});
    const qsizetype open = name.indexOf(u'"');
    const qsizetype close = name.lastIndexOf(u'"');
    if (open >= 0 && close > open)
        found.caption = name.mid(open + 1, close - open - 1);
    return found;
}

// Watches the progress window's bar while a table is typed. Part-way through, once the window is exposed and its
// bar has been drawn past 0 % a number of times, it takes one grab of the screen and asks the server about the
// window. The grab is made just before a repaint of the bar: it shows what earlier paints left on the screen.
class BarWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || watched->objectName() != QLatin1String("picStatus") || grab)
            return false;
        auto* bar = static_cast<labstats::PercentBar*>(watched);
        const QWindow* handle = bar->window()->windowHandle();
        // The screen shows the bar of the previous paint.
        const float shown = previousFraction;
        previousFraction = bar->fraction();
        if (!handle || !handle->isExposed() || shown <= 0)
            return false;
        if (++paintsPastZero < 40)
            return false;
        grab = grabScreen();
        window = serverWindow(bar->window());
        barGeometry = bar->geometry();
        background = bar->window()->palette().window().color();
        return false;
    }

    float previousFraction = 0;
    int paintsPastZero = 0;
    std::optional<QImage> grab;
    ServerWindow window;
    QRect barGeometry; // in the window's client area
    QColor background;
};

TEST(ProgressWindowOnScreen, ShowsItsCaptionAndABarPastZeroWhileALabTableIsTyped)
{
    if (!onXServer())
        GTEST_SKIP() << "runs on an X server (tests/onxserver.sh)";
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    labstats::MemoryCells cells;
    const layerdata::LayerWalk walk(generatedLabProject(200, 10, &cells));
    QStringList boreholes;
    for (const BoreholeRecordView& record : walk.records())
        boreholes << record.number.toString();
    const labstats::LabResultsSheet sheet(cells, boreholes);

    BarWatcher watcher;
    qApp->installEventFilter(&watcher);
    const std::optional<office::WordDocument> table =
        labstats::typelabindextable(labstats::LabTableLayout::Landscape, walk, sheet, labstats::LayerLabels(1));
    qApp->removeEventFilter(&watcher);
    ASSERT_TRUE(table.has_value());

    ASSERT_TRUE(watcher.grab.has_value()) << "the progress window was never on the screen while the table was typed";
    EXPECT_TRUE(watcher.window.viewable);
    EXPECT_EQ(watcher.window.caption, QStringLiteral("正在统计各岩土层的主要物理力学指标"));

    const QImage& screen = *watcher.grab;
    const QRect bar = watcher.barGeometry.translated(watcher.window.origin);
    ASSERT_TRUE(screen.rect().contains(bar)) << bar.x() << "," << bar.y();
    // The window is painted: its background beside the labels, not the black of a window never drawn.
    EXPECT_EQ(QColor(screen.pixel(watcher.window.origin + QPoint(3, 3))), watcher.background);
    // The bar past 0 %: dark blue from its left edge, along the row just under its top (clear of the centred text).
    const int row = bar.top() + 2;
    int dark = 0;
    while (dark < bar.width() && QColor(screen.pixel(bar.left() + dark, row)) == labstats::PercentBar::barColor())
        ++dark;
    EXPECT_GT(dark, 0);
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
    ASSERT_TRUE(swatch.windowHandle()->isExposed());
    ServerWindow window = serverWindow(&swatch);
    EXPECT_TRUE(window.viewable);
    const QPoint middle = window.origin + QPoint(60, 40);
    EXPECT_EQ(QColor(grabScreen().pixel(middle)), QColor(Qt::red));

    for (const QColor colour : {QColor(Qt::green), QColor(Qt::blue)}) {
        swatch.colour = colour;
        screenpaint::paintNow(&swatch);
        EXPECT_EQ(QColor(grabScreen().pixel(middle)), colour);
    }
}

} // namespace
