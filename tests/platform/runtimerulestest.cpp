#include "platform/runtimerules.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace runtimerulestest {

using namespace runtime;

TEST(Val, ReadsTheLeadingNumber)
{
    const struct {
        const char16_t* text;
        double expected;
    } cases[] = {
        {u" 12.5m", 12.5}, {u"abc", 0}, {u"", 0}, {u"1:500", 1}, {u"-3.25", -3.25}, {u"+4", 4},
        {u".5", 0.5},      {u"5.", 5},  {u"1 2", 12}, {u"\t7", 7}, {u"1.2.3", 1.2}, {u"2e3", 2000},
        {u"2E-1x", 0.2},   {u"2e", 2},  {u"2ex", 2}, {u"-", 0},   {u"12/10", 12}, {u"0003.0", 3},
        {u"8，12", 8},      {u"3.5米", 3.5}, {u"1D2", 100},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(val(QStringView(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
}

// Typed numbers of every shape read to the same double as the standard conversion of their digits gives, to the
// last bit: short ones by the exact shortcut, long ones and large exponents by the conversion itself.
TEST(Val, AgreesWithTheStandardConversionToTheLastBit)
{
    std::mt19937 random(34);
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    for (int n = 0; n < 200000; ++n) {
        std::string ascii = pick(0, 3) == 0 ? "-" : "";
        const int digits = pick(1, 22);
        const int point = pick(-1, digits);
        for (int k = 0; k < digits; ++k) {
            if (k == point)
                ascii += '.';
            ascii += char('0' + (k == 0 && pick(0, 1) ? 0 : pick(0, 9)));
        }
        if (pick(0, 2) == 0)
            ascii += 'e' + std::to_string(pick(-40, 40));
        const double expected = std::strtod(ascii.c_str(), nullptr);
        const double read = val(QString::fromLatin1(ascii));
        EXPECT_EQ(read, expected == 0 ? 0.0 : expected) << ascii;
        EXPECT_FALSE(std::signbit(read) && read == 0) << ascii;
        if (::testing::Test::HasFailure())
            break;
    }
}

TEST(IsNumeric, WholeTextMustBeANumber)
{
    const struct {
        const char16_t* text;
        bool expected;
    } cases[] = {
        {u" 12 ", true}, {u"", false},  {u"  ", false},  {u"12/10", false}, {u"-1.5", true}, {u"1e3", true},
        {u"12m", false}, {u".", false}, {u"1 2", false}, {u"abc", false},   {u"+.5", true},  {u"3.", true},
        {u"\u3000 12\t", true}, {u"1e 3", false}, {u"- 5", false}, {u"2e", false}, {u"1e+3 ", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isNumeric(QStringView(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
}

// Short texts of number characters, blanks and others, every one judged as the rule says: blanks only at the
// ends, an optional sign, digits with at most one point, and an exponent only with digits.
TEST(IsNumeric, JudgesEveryShortTextAsTheRuleSays)
{
    static const QRegularExpression number(QStringLiteral(
        "^[ \\t\\r\\n\\x{3000}]*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?[ \\t\\r\\n\\x{3000}]*\\z"));
    const QString alphabet = QStringLiteral("0159.+-eDx \t\u3000\u00a0");
    std::mt19937 random(34);
    for (int n = 0; n < 200000; ++n) {
        QString text;
        for (int k = std::uniform_int_distribution<int>(0, 7)(random); k > 0; --k)
            text += alphabet[std::uniform_int_distribution<int>(0, int(alphabet.size()) - 1)(random)];
        ASSERT_EQ(isNumeric(text), number.match(text).hasMatch()) << text.toStdString();
    }
}

TEST(Format, MasksRoundInDecimalAsTheOriginal)
{
    const struct {
        double value;
        const char16_t* mask;
        const char16_t* expected;
    } cases[] = {
        {12.3451, u"###0.00", u"12.35"},
        {99.995, u"###0.00", u"100.00"},
        {2.675, u"###0.00", u"2.68"}, // the binary value lies below, the decimal form does not
        {7.5, u"###0.00", u"7.50"},
        {0.5, u"###0.00", u"0.50"},
        {-1.234, u"###0.00", u"-1.23"},
        {-0.001, u"###0.00", u"0.00"},
        {1234567.891, u"####0.00", u"1234567.89"},
        {3.04, u"###0.0", u"3.0"},
        {3.05, u"####0.0", u"3.1"},
        {0.1235, u"###0.000", u"0.124"},
        {0.0004, u"0.000", u"0.000"},
        {0.0005, u"0.000", u"0.001"},
        {12.6, u"####", u"13"},
        {0.4, u"####", u""},
        {3, u"0000.0##########", u"0003.0"},
        {3.1, u"0000.0##########", u"0003.1"},
        {12.25, u"0000.0##########", u"0012.25"},
        {0.5, u"0000.0##########", u"0000.5"},
        {3, u"###0.###", u"3."},
        {3.14159, u"###0.###", u"3.142"},
        {2.5, u"0", u"3"},
        {0.006, u"###0.00", u"0.01"},
        {0.0096, u"##0.00", u"0.01"},
        {999.96, u"##0.0", u"1000.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format(c.value, QStringView(c.mask)), QString::fromUtf16(c.expected))
            << c.value << " " << QString::fromUtf16(c.mask).toStdString();
}

TEST(Format, SinglesRoundAtSevenDigits)
{
    const float blows = 20.0f * 0.96f;
    EXPECT_EQ(format(blows, u"####0.0"), u"19.2");
    EXPECT_EQ(format(20.0f * 0.92f, u"####0.0"), u"18.4");
    EXPECT_EQ(format(20.0f * 0.86f, u"####0.0"), u"17.2");
    // 0.15f lies below 0.15 in binary; at seven digits it is 0.15 and rounds up.
    EXPECT_EQ(format(0.15f, u"0.0"), u"0.2");
}

// The number a formatted single reads as, found without the text, is the one the text reads as, to the last bit:
// short texts, negative values that round to zero, and texts longer than fifteen digits.
TEST(Format, FormattedValueIsTheValueOfTheText)
{
    std::mt19937 random(31);
    std::uniform_real_distribution<float> exponent(-6, 9);
    const char16_t* masks[] = {u"###0.00", u"####0.0", u"0000.0##########", u"###0.###", u"####", u"0.000000000"};
    for (int n = 0; n < 20000; ++n) {
        const float magnitude = std::pow(10.0f, exponent(random));
        const float value = n % 2 ? -magnitude : magnitude;
        for (const char16_t* mask : masks) {
            const double read = formattedValue(value, mask);
            const double expected = val(format(value, mask));
            EXPECT_EQ(read, expected) << value << " " << QString::fromUtf16(mask).toStdString();
            EXPECT_EQ(std::signbit(read), std::signbit(expected)) << value;
        }
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_EQ(formattedValue(-0.001f, u"###0.00"), 0.0);
    EXPECT_FALSE(std::signbit(formattedValue(-0.001f, u"###0.00")));
    EXPECT_EQ(formattedValue(98.2f, u"###0.00"), 98.2);
}

TEST(GeneralText, DoubleKeepsFifteenDigits)
{
    const struct {
        double value;
        const char16_t* expected;
    } cases[] = {
        {120, u"120"},          {137.5, u"137.5"}, {0.25, u"0.25"},          {-3, u"-3"},
        {0.1 + 0.2, u"0.3"},    {1.0 / 3, u"0.333333333333333"},            {0, u"0"},
        {12.345 + 0.005, u"12.35"}, {100.005, u"100.005"}, {1e15, u"1E+15"}, {123456789012345.0, u"123456789012345"},
        {0.0001, u"0.0001"},    {0.00001, u"1E-05"}, {1.5e-7, u"1.5E-07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(generalText(c.value), QString::fromUtf16(c.expected)) << c.value;
}

// The digits of a value rounded to their count exactly: a carry into a new leading digit, values just below a
// power of ten, and an exact binary value that lies halfway at fifteen digits (the half rounds up).
TEST(GeneralText, RoundsAtTheLastDigitExactly)
{
    EXPECT_EQ(generalText(0.9999999999999999), u"1");
    EXPECT_EQ(generalText(0.1 + 0.7), u"0.8");
    EXPECT_EQ(generalText(99999.99999999999), u"100000");
    EXPECT_EQ(generalText(std::ldexp(1.0, -22)), u"2.38418579101563E-07");
    EXPECT_EQ(generalText(std::ldexp(1.0, 60)), u"1.15292150460685E+18");
    EXPECT_EQ(generalText(0.99999994f), u"0.9999999");
    EXPECT_EQ(generalText(999999.94f), u"999999.9");
    EXPECT_EQ(generalText(16777216.0f), u"1.677722E+07");
    EXPECT_EQ(generalText(1e-30f), u"1E-30");
    EXPECT_EQ(format(9.9999995, u"0.000000"), u"10.000000");
}

TEST(GeneralText, SingleKeepsSevenDigits)
{
    EXPECT_EQ(generalText(0.92f), u"0.92");
    EXPECT_EQ(generalText(20.0f * 0.96f), u"19.2");
    EXPECT_EQ(generalText(1.0f / 3), u"0.3333333");
    EXPECT_EQ(generalText(1234567.0f), u"1234567");
    EXPECT_EQ(generalText(12345678.0f), u"1.234568E+07");
    // Exactly halfway at seven digits (both are exact in binary): the half rounds up.
    EXPECT_EQ(generalText(1234.5625f), u"1234.563");
    EXPECT_EQ(generalText(12345.625f), u"12345.63");
    EXPECT_EQ(generalText(-0.0078125f), u"-0.0078125");
    EXPECT_EQ(format(1234.5625f, u"0.000"), u"1234.563");
}

TEST(ToInteger, RoundsHalfToEvenAndRefusesWhatItCannotHold)
{
    const struct {
        const char16_t* text;
        std::optional<int> expected;
    } cases[] = {
        {u"2.5", 2}, {u"3.5", 4}, {u"-2.5", -2}, {u" 7 ", 7}, {u"abc", std::nullopt}, {u"", std::nullopt},
        {u"40000", std::nullopt}, {u"-32768", -32768}, {u"32767.4", 32767}, {u"1e2", 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toInteger(QStringView(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(toInteger(40000.0, 0, 100000), 40000);
    EXPECT_EQ(toInteger(std::nan(""), 0, 10), std::nullopt);
}

TEST(Instr, CountsFromOneAndReturnsZeroWhenMissing)
{
    EXPECT_EQ(instr(u"钻孔编号：ZK1", u"ZK"), 6);
    EXPECT_EQ(instr(u"abcabc", u"c"), 3);
    EXPECT_EQ(instr(4, u"abcabc", u"c"), 6);
    EXPECT_EQ(instr(u"abc", u"x"), 0);
    EXPECT_EQ(instr(u"abc", u""), 1);
    EXPECT_EQ(instr(5, u"abc", u"a"), 0);
    EXPECT_EQ(instr(0, u"abc", u"a"), 0);
}

} // namespace runtimerulestest
