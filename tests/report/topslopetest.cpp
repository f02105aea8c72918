#include "report/topslope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace topslopetest {

using namespace project;
using namespace report;

namespace {

// The slope whose angle is the given number of degrees.
float slopeOf(double degrees)
{
    return static_cast<float>(std::tan(degrees * 3.1415926 / 180));
}

ProjectDocument::Section section(std::initializer_list<ProjectDocument::SectionHole> holes)
{
    ProjectDocument::Section s;
    s.number = "1-1'";
    s.holes = holes;
    return s;
}

} // namespace

TEST(LayerTopSlope, SentenceFromTheSlopes)
{
    struct Case {
        const char* name;
        QList<float> slopes;
        QString sentence;
    };
    const Case cases[] = {
        {"no pair of neighbours", {}, ""},
        {"gentle, bound rounded up", {0.05f, 0.03f}, "顶板总体坡度小于3°，顶板平缓。"},
        {"level top is never below 0°", {0, 0}, "顶板总体坡度小于1°，顶板平缓。"},
        {"a steep pair among close ones", {slopeOf(9.6), slopeOf(2.6), slopeOf(2.4)},
         "顶板坡度一般小于3°，最大坡度约为10°。"},
        {"close angles, the largest near them", {slopeOf(6), slopeOf(5.5), slopeOf(5.2)}, "顶板坡度小于6°。"},
        {"spread angles, a steep outlier", {slopeOf(10), slopeOf(6), slopeOf(3), slopeOf(1)},
         "顶板坡度一般为1～6°，最大坡度约10°。"},
        {"spread angles up to the largest", {slopeOf(8), slopeOf(7.8), slopeOf(6)}, "顶板坡度一般为6～8°。"},
        {"order of the slopes does not matter", {slopeOf(1), slopeOf(3), slopeOf(10), slopeOf(6)},
         "顶板坡度一般为1～6°，最大坡度约10°。"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layertopslopesentence(c.slopes), c.sentence) << c.name;
}

TEST(LayerTopSlope, TypicalAngleIsAThirdOfTheWayDown)
{
    const std::pair<qsizetype, qsizetype> cases[] = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1},
                                                      {6, 2}, {8, 2}, {9, 3}, {11, 3}};
    for (const auto& [count, index] : cases)
        EXPECT_EQ(typicalslopeindex(count), index) << count;
}

TEST(LayerTopSlope, PairsNeighboursOfASectionThatBothHoldTheLayer)
{
    const QList<ProjectDocument::Section> sections = {
        section({{"ZK1", "0", "20"}, {"ZK2", "10.00", "20"}, {"ZK3", "10.00", "20"}}),
        // Shares ZK3 with the first section; a spacing of 0 counts as 0.5 m.
        section({{"ZK3", "0", "20"}, {"ZK4", "0", "20"}}),
        section({{"ZK5", "0", "20"}}), // one borehole: no pair
    };
    const auto topOf = [](const QList<LayerTop>& tops) {
        return [tops](const ProjectDocument::SectionHole& hole) -> std::optional<float> {
            for (const LayerTop& t : tops) {
                if (t.borehole == hole.number)
                    return t.elevation;
            }
            return std::nullopt;
        };
    };

    // ZK3 lacks the layer: it breaks the chain on both sides, and the last borehole of one section is not paired
    // with the first of the next.
    const QList<LayerTop> withoutZk3 = {{"ZK1", 10}, {"ZK2", 9}, {"ZK4", 8}, {"ZK5", 1}};
    EXPECT_EQ(sectionslopes(sections, topOf(withoutZk3)), (QList<float>{0.1f}));

    const QList<LayerTop> all = {{"ZK1", 10}, {"ZK2", 9}, {"ZK3", 9.5f}, {"ZK4", 8}, {"ZK5", 1}};
    EXPECT_EQ(sectionslopes(sections, topOf(all)), (QList<float>{0.1f, 0.05f, 3.0f}));

    // Matched by the number exactly as written: only ZK1 and ZK2 pair.
    EXPECT_EQ(layertopslopesentence(withoutZk3, sections), "顶板坡度小于6°。");
    EXPECT_EQ(layertopslopesentence(QList<LayerTop>{{"ZK1", 10}, {"zk2", 9}}, sections), "");

    // A spacing that is no number pairs nothing across it.
    const QList<ProjectDocument::Section> unreadable = {section({{"ZK1", "0", "20"}, {"ZK2", "", "20"}})};
    EXPECT_TRUE(sectionslopes(unreadable, topOf(all)).isEmpty());
}

} // namespace topslopetest
