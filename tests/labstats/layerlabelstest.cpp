/*
 * Checks how LayerLabels turns a layer number of the form main.sub into a label in each of six
 * styles. The main and sub labels are joined by a hyphen, and a sub-number of zero is left out.
 * Style numbers outside one to six act as style one. For the larger numbers, the characters
 * produced are checked by code point.
 */
#include "labstats/layerlabels.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace layerlabelstest {

using namespace labstats;

namespace {

TEST(LayerLabels, SixStyles)
{
    // Each case gives the style, the layer number as stored and the label expected.
    const struct {
        int style;
        QString item;
        QString label;
    } cases[] = {
        {1, "0003.0", "③"},      {1, "0003.1", "③-1"},     {1, "0012.2", "⑿-2"},   {1, "0020.0", "⒇"},
        {1, "0021.0", "21"},     {1, "0010.0", "⑩"},       {1, "0011.0", "⑾"},
        {2, "0013.2", "ⅩⅢ-2"},  {2, "0015.0", "ⅩⅤ"},      {2, "0012.0", "Ⅻ"},    {2, "0021.0", "ⅩⅪ"},
        {2, "0022.0", "ⅩⅫ"},   {2, "0023.0", "23"},      {2, "0001.1", "Ⅰ-1"},
        {3, "0002.1", "B-1"},    {3, "0002.3", "B-3"},     {3, "0026.0", "Z"},     {3, "0027.0", "27"},
        {3, "0001.27", "A-27"},
        {4, "0003.1", "3-①"},    {4, "0003.0", "3"},       {4, "0007.12", "7-⑿"},
        {5, "0004.12", "Ⅳ-⑿"},  {5, "0001.1", "Ⅰ-①"},
        {6, "0026.3", "Z-③"},    {6, "0002.3", "B-③"},     {6, "0001.20", "A-⒇"},  {6, "0001.21", "A-21"},
        // Numbers without a label of their own show as plain numbers, never as nothing.
        {1, "0000.0", "0"},      {1, "0000.5", "0-5"},     {3, "0028.0", "28"},    {3, "0001.28", "A-28"},
        {1, "0030.1", "30-1"},   {1, "0150.0", "150"},     {4, "0003.101", "3-101"}, {1, "-0002.0", "-2"},
        // A sub-layer typed 3.05 has the sub-number 5.
        {1, "0003.05", "③-5"},
    };
    // A fresh LayerLabels per case keeps each style's result apart from the others.
    for (const auto& c : cases)
        EXPECT_EQ(LayerLabels(c.style).layerlabel(c.item), c.label)
            << "style " << c.style << " item " << c.item.toStdString();
}

TEST(LayerLabels, AnInvalidStyleCountsAsStyleOne)
{
    // Zero, numbers above six and negative numbers all fall back to style 1.
    for (int style : {0, 7, -1, 100}) {
        const LayerLabels labels(style);
        EXPECT_EQ(labels.style(), 1);
        EXPECT_EQ(labels.layerlabel("0003.1"), "③-1");
    }
}

TEST(LayerLabels, CharactersAreTheOnesCodePage936Holds)
{
    // ⑾ to ⒇ are the parenthesised numbers U+247E..U+2487, and ⅩⅢ is two characters.
    EXPECT_EQ(LayerLabels(1).mainLabel(11), QString(QChar(0x247E)));
    EXPECT_EQ(LayerLabels(1).mainLabel(20), QString(QChar(0x2487)));
    EXPECT_EQ(LayerLabels(2).mainLabel(13), QString(QChar(0x2169)) + QChar(0x2162));
    EXPECT_EQ(LayerLabels(2).mainLabel(12), QString(QChar(0x216B)));
}

} // namespace

} // namespace layerlabelstest
