#include "labstats/labtablecommand.h"
#include "labstats/progresswindow.h"
#include "platform/installroot.h"
#include "platform/office/worddocument.h"
#include "project/tabletemplates.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace labstats;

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

} // namespace
