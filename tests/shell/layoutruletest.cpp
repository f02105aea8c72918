/*
 * Checks the rule that places the main window's controls for a given window size. Each test starts
 * from the designed places, lets layoutrule::apply resize and move them in place, then reads
 * single controls back by name.
 */
#include "shell/layoutrule.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace layoutruletest {

namespace {

// Each call starts from its own copy of the designed places, so one case's layout never carries
// into the next.
QHash<QString, QRect> laidOut(int w, int h)
{
    QHash<QString, QRect> places = layoutrule::designedPlaces();
    layoutrule::apply(places, w, h);
    return places;
}

} // namespace

TEST(LayoutRule, SharesTheWidthBetweenEditorAndPanel)
{
    const struct {
        int w;
        int editorWidth, panelWidth, imageWidth, panelLeft;
    } cases[] = {
        {3300, 1000, 980, 920, 1080 + 970},
        {11880, 5290, 5184, 5124, 1080 + 5290 - 30},
        // At 1600 twips and below the editor, panel and picture keep their designed places.
        {1600, 3375, 2175, 1440, 3840},
    };
    // All cases use the same height, 6570, so only the width changes between them.
    for (const auto& c : cases) {
        const auto p = laidOut(c.w, 6570);
        EXPECT_EQ(p[QStringLiteral("RichTextBox1")].width(), c.editorWidth) << c.w;
        EXPECT_EQ(p[QStringLiteral("RichTextBox5")].width(), c.panelWidth) << c.w;
        EXPECT_EQ(p[QStringLiteral("Image1")].width(), c.imageWidth) << c.w;
        EXPECT_EQ(p[QStringLiteral("RichTextBox5")].left(), c.panelLeft) << c.w;
        EXPECT_EQ(p[QStringLiteral("list5")].left(), c.panelLeft) << c.w;
    }
}

TEST(LayoutRule, HeightsFollowTheWindowAndTheBarSitsBelowTheEditor)
{
    // At 3300 by 6000 the editor, the panel and Text1 all get height 3700, and List4 gets 100
    // more.
    const auto p = laidOut(3300, 6000);
    EXPECT_EQ(p[QStringLiteral("RichTextBox1")].height(), 3700);
    EXPECT_EQ(p[QStringLiteral("RichTextBox5")].height(), 3700);
    EXPECT_EQ(p[QStringLiteral("Text1")].height(), 3700);
    EXPECT_EQ(p[QStringLiteral("List4")].height(), 3800);
    // The bar's top is the sum 1200 + 3700 + 50, a gap of 50 under a 3700-high editor. Its width
    // spans editor plus panel (1000 + 980), and Label1 sits 20 lower.
    EXPECT_EQ(p[QStringLiteral("ProgressBar1")].top(), 1200 + 3700 + 50);
    EXPECT_EQ(p[QStringLiteral("ProgressBar1")].width(), 1000 + 980);
    EXPECT_EQ(p[QStringLiteral("Label1")].top(), 1200 + 3700 + 50 + 20);
}

TEST(LayoutRule, SelectorsAreAlwaysLaidOut)
{
    // The combo boxes get their sizes even at 1500, where the heights stay as designed.
    const auto p = laidOut(1600, 1500);
    EXPECT_EQ(p[QStringLiteral("Combo1")].width(), 480);
    EXPECT_EQ(p[QStringLiteral("Combo4")].left(), 1056);
    EXPECT_EQ(p[QStringLiteral("Combo3")].left(), 608);
    EXPECT_EQ(p[QStringLiteral("Combo3")].width(), 320);
    // Below 2000 twips the heights stay as designed.
    EXPECT_EQ(p[QStringLiteral("RichTextBox1")].height(), 5175);
}

TEST(LayoutRule, ATinyWindowGivesEmptyControlsNotNegativeOnes)
{
    // At height 2100 the rule applies, yet too little room is left. Heights stop at 0, and the
    // width must not go negative either.
    const auto p = laidOut(1700, 2100);
    EXPECT_EQ(p[QStringLiteral("RichTextBox1")].height(), 0);
    EXPECT_EQ(p[QStringLiteral("List4")].height(), 0);
    EXPECT_GE(p[QStringLiteral("RichTextBox1")].width(), 0);
}

} // namespace layoutruletest
