// The default scales of the engineering-geological sections: the worked examples of the fitting rule, and the
// fitting of every section of a sections document built from the shipped template.

#include "entry/sectionscales.h"
#include "settings/settingsrecord.h"
#include "core/keyedtexts.h"
#include "core/workspace.h"
#include "testsupport/editortemplatefiller.h"
#include "testsupport/recordingsurface.h"
#include "testsupport/scriptedservices.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace sectionscalestest {

using namespace entry;

namespace {

// One borehole of a worked example: the number and spacing go into the section's list, while the
// elevation and depth reach the index only when the elevation is non-null.
struct Hole {
    const char* number;
    const char* spacing;
    const char* elevation; // nullptr: the borehole index does not know it
    const char* depth;
};

} // namespace

TEST(SectionScaleFit, FollowsTheWorkedExamples)
{
    struct Case {
        const char* name;
        const char* horizontal;
        const char* vertical;
        std::vector<Hole> holes;
        int legend;
        int style;
        QString h;
        QString v;
    };
    // The case names carry the arithmetic: the summed spacings times 100 over the drawing width
    // (23 with the legend on style 1) give the horizontal scale, and the top elevation minus the
    // lowest bottom, over 18 (10.5 on style 2), gives the vertical, each raised by
    // nextMultipleOf50.
    const std::vector<Case> cases = {
        {"spacings 0/40/60, legend, style 1: 100 x 100 / 23 = 434.8",
         "", "", {{"A", "0", nullptr, ""}, {"B", "40", nullptr, ""}, {"C", "60", nullptr, ""}}, 1, 1, "450", "50"},
        {"spacings 0/2/300, no legend: bounded by 25 x 2",
         "", "", {{"A", "0", nullptr, ""}, {"B", "2", nullptr, ""}, {"C", "300", nullptr, ""}}, 0, 1, "100", "50"},
        {"legend on, style 2: width 13", "", "500", {{"A", "0", nullptr, ""}, {"B", "100", nullptr, ""}}, 1, 2,
         "800", "550"},
        {"legend off, style 2: width 18", "", "500", {{"A", "0", nullptr, ""}, {"B", "100", nullptr, ""}}, 0, 2,
         "600", "550"},
        {"height 102.5 - 70.0 over 18",
         "500", "", {{"A", "0", "102.5", "20"}, {"B", "0", "101.0", "25"}, {"C", "0", "100.0", "30"}}, 1, 1,
         "550", "200"},
        {"height 102.5 - 70.0 over 10.5 on style 2",
         "500", "", {{"A", "0", "102.5", "20"}, {"B", "0", "101.0", "25"}, {"C", "0", "100.0", "30"}}, 1, 2,
         "550", "350"},
        {"one borehole, spacing 0, depth 30.5", "", "", {{"A", "0", "0", "30.5"}}, 1, 1, "50", "200"},
        {"typed 10 is not computed but raised", "10", "", {{"A", "0", nullptr, ""}, {"B", "40", nullptr, ""}}, 1, 1,
         "50", "50"},
        {"typed 500 and 200 are kept", "500", "200", {{"A", "0", "10", "30"}}, 1, 1, "500", "200"},
        {"typed 500.7 and 200 keep their integer parts", "500.7", "200", {}, 1, 1, "500", "200"},
        {"a spacing of 1 is never the smallest",
         "", "", {{"A", "0", nullptr, ""}, {"B", "1", nullptr, ""}, {"C", "100", nullptr, ""}}, 1, 1, "450", "50"},
        {"no boreholes: 50 and 50", "", "", {}, 1, 1, "50", "50"},
        {"a borehole the index does not know adds no height",
         "", "", {{"A", "0", "100", "30"}, {"X", "40", nullptr, ""}}, 1, 1, "200", "200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyedTexts elevations;
        KeyedTexts depths;
        QList<SectionBorehole> boreholes;
        // Every hole joins the section, but the elevation and depth collections learn only the
        // holes with an elevation, which lets a case model a borehole the index does not know.
        for (const Hole& h : c.holes) {
            boreholes.append({QString::fromUtf8(h.number), QString::fromUtf8(h.spacing)});
            if (h.elevation) {
                elevations.add(QString::fromUtf8(h.number), QString::fromUtf8(h.elevation));
                depths.add(QString::fromUtf8(h.number), QString::fromUtf8(h.depth));
            }
        }
        // The typed texts go in as they are: an empty one is computed, and a typed one is kept but
        // raised to at least 50.
        const SectionScaleFit fit = fitSectionScale(QString::fromUtf8(c.horizontal), QString::fromUtf8(c.vertical),
                                                    boreholes, elevations, depths, c.legend, c.style);
        EXPECT_EQ(fit.horizontalText, c.h);
        EXPECT_EQ(fit.verticalText, c.v);
    }
}

// Always strictly above the value: 50 becomes 100 and 500 becomes 550, while anything below 50,
// negatives included, becomes 50.
TEST(SectionScaleFit, RaisesToTheNextMultipleOf50)
{
    const std::vector<std::pair<double, double>> cases = {
        {0, 50}, {10, 50}, {49.9, 50}, {50, 100}, {434.8, 450}, {500, 550}, {-20000, 50}, {1e9, 1e9 + 50}};
    for (const auto& [value, raised] : cases)
        EXPECT_EQ(nextMultipleOf50(value), raised) << value;
}

// The document's sections are fitted in order, each from its own boreholes; an empty borehole number ends a
// section's list; the editor is hidden and its text left as it was.
TEST(SectionScaleFitting, FitsEverySectionOfTheDocumentInOrder)
{
    AppState state;
    // gcollection holds the elevations and scollection the depths, so ZK1 reaches down to 70 m and
    // ZK2 to 34 m.
    state.gcollection.add(QStringLiteral("ZK1"), QStringLiteral("100"));
    state.scollection.add(QStringLiteral("ZK1"), QStringLiteral("30"));
    state.gcollection.add(QStringLiteral("ZK2"), QStringLiteral("100"));
    state.scollection.add(QStringLiteral("ZK2"), QStringLiteral("66"));
    settings::SettingsRecord settings;
    // Legend on and sheet style 1 select the widths 23 and 18 used in the worked examples.
    settings.options.optsectionlegend = 1;
    settings.options.sectionsheetstyle = 1;
    RecordingSurface surface;
    ScriptedServices services;
    RichTextBox& editor = surface.RichTextBox1;
    Workspace ws;
    ws.state = &state;
    ws.settings = &settings;
    ws.surface = &surface;
    ws.services = &services;

    // "zk2" in 1-1 still finds ZK2's elevation and depth, so the lookup ignores letter case; 2-2
    // has both scales typed.
    ASSERT_TRUE(testdoc::fillSectionsTemplate(
        editor, {{"1-1", "", "", {{"ZK1", "0"}, {"zk2", "46"}}},
                 {"2-2", "300", "200", {{"ZK2", "0"}}},
                 {"3-3", "", "", {{"ZK1", "0"}, {"", "9"}, {"ZK2", "400"}}, 3}}));
    // Kept to show that fitting reads the document without rewriting it.
    const QString before = editor.text();
    fitsectionscales(ws);

    // 1-1: 46 x 100 / 23 = 200 -> 250; height 100 + (66 - 100) = 66 -> 366.7 -> 400.
    EXPECT_EQ(sectionhscales().value(1), QStringLiteral("250"));
    // Section numbers are counted from 1 in document order.
    EXPECT_EQ(sectionvscales().value(1), QStringLiteral("400"));
    EXPECT_EQ(sectionhscales().value(2), QStringLiteral("300"));
    EXPECT_EQ(sectionvscales().value(2), QStringLiteral("200"));
    // 3-3: the list ends at the empty number, so ZK2 and its 400 m are not counted.
    EXPECT_EQ(sectionhscales().value(3), QStringLiteral("50"));
    // Only ZK1 remains: its spacing of 0 gives 50, and its height 100 - 70 = 30 over 18 gives
    // 166.7, raised to 200.
    EXPECT_EQ(sectionvscales().value(3), QStringLiteral("200"));
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.text(), before);
}

} // namespace sectionscalestest
