/*
 * Checks the text helpers that cut and edit delimited text: the nth field, the parts around the
 * first separator, the nth occurrence replaced, occurrences counted with overlaps, and a whole
 * file read as text. Field numbers start at 1. A number out of range, an empty separator or an
 * empty text gives an empty string rather than an error. fieldnfrom is held to the same results as
 * fieldn on the same cases.
 */
#include "tables/delimitedtext.h"
#include "platform/crlf.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace delimitedtexttest {

using namespace tables;

namespace {
// n counts fields from 1; expected is the field's text, empty when there is none.
struct FieldCase {
    int n;
    QString text;
    QString separator;
    QString expected;
};

// A trailing separator leaves one more, empty field: "1,100,200," has an empty fourth field, and a
// text ending in CR LF an empty last line.
const std::vector<FieldCase> kFieldCases = {
    {2, "a,b,c", ",", "b"},
    {3, "a,b,c", ",", "c"},
    {4, "a,b,c", ",", ""},
    {1, "a,b,c", ",", "a"},
    {1, "", ",", ""},
    {2, "", ",", ""},
    {2, "a,,c", ",", ""},
    {0, "a,b,c", ",", ""},
    {-1, "a,b,c", ",", ""},
    {1, "abc", ",", "abc"},
    {4, "1,100,200,", ",", ""},
    {2, "12**34**56", "**", "34"},
    {3, "12**34**56", "**", "56"},
    {3, "12**34**", "**", ""},
    {4, "12**34**", "**", ""},
    {2, "0,10,20\r\n1,100,200\r\n", "\r\n", "1,100,200"},
    {3, "0,10,20\r\n1,100,200\r\n", "\r\n", ""},
    {1, "粉质粘土,120", ",", "粉质粘土"},
};

} // namespace

TEST(FieldN, CutsTheNthField)
{
    for (const FieldCase& c : kFieldCases)
        EXPECT_EQ(fieldn(c.n, c.text, c.separator), c.expected) << c.n << " of " << c.text.toStdString();
}

TEST(FieldN, EmptySeparatorGivesNothing)
{
    EXPECT_EQ(fieldn(1, QStringLiteral("a,b"), QString()), QString());
    EXPECT_EQ(fieldnfrom(1, QStringLiteral("a,b"), QString()), QString());
}

TEST(FieldNFrom, AgreesWithFieldNOnEverySeparatorItsCallersUse)
{
    for (const FieldCase& c : kFieldCases)
        EXPECT_EQ(fieldnfrom(c.n, c.text, c.separator), c.expected) << c.n << " of " << c.text.toStdString();

    // Every one-character separator, over every field and one past the last.
    const QString text = QStringLiteral("x;;y;z;");
    // The separators include x, y and z, which also occur as field text, and n runs to 7, past the
    // five ";" fields.
    for (const QChar sep : QStringLiteral(";xyz")) {
        for (int n = 0; n <= 7; ++n)
            EXPECT_EQ(fieldnfrom(n, text, QString(sep)), fieldn(n, text, QString(sep))) << n;
    }
}

TEST(FieldNFrom, FieldBeginningInsideTheSeparatorKeepsItsStar)
{
    // "12" ** "*3" ** "4": restarting one character after the first "**" would hit "**" inside "***".
    const QString text = QStringLiteral("12***3**4");
    const QString sep = QStringLiteral("**");
    EXPECT_EQ(fieldnfrom(1, text, sep), QStringLiteral("12"));
    // The second search starts after the whole first "**", at index 4, so the first star of "***"
    // stays in field 2.
    EXPECT_EQ(fieldnfrom(2, text, sep), QStringLiteral("*3"));
    EXPECT_EQ(fieldnfrom(3, text, sep), QStringLiteral("4"));
    EXPECT_EQ(fieldnfrom(4, text, sep), QString());
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(fieldnfrom(n, text, sep), fieldn(n, text, sep)) << n;
}

TEST(AfterFirstBeforeFirst, SplitAtTheFirstSeparator)
{
    struct Case {
        QString text;
        QString separator;
        QString after;
        QString before;
    };
    // Without a separator both parts are empty, as for "abc"; a separator at the end gives an
    // empty after part.
    const std::vector<Case> cases = {
        {"0,1,2", ",", "1,2", "0"},
        {"abc", ",", "", ""},
        {"abc,", ",", "", "abc"},
        {"soil,12", ",", "12", "soil"},
        {",x", ",", "x", ""},
        {"", ",", "", ""},
        {"表1,说明\r\n0,10,20\r\n", crlf, "0,10,20\r\n", "表1,说明"},
        {"a**b**c", "**", "b**c", "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(afterfirst(c.text, c.separator), c.after) << c.text.toStdString();
        EXPECT_EQ(beforefirst(c.text, c.separator), c.before) << c.text.toStdString();
    }
}

TEST(ReplaceNth, ReplacesOnlyAnOccurrenceThatExists)
{
    struct Case {
        QString n;
        QString text;
        QString find;
        QString replacement;
        bool replaced;
        QString result;
    };
    // n arrives as text; one that reads as no positive whole count, or a count past the last
    // occurrence, returns false and leaves the text unchanged.
    const std::vector<Case> cases = {
        {"2", "a/b/c", "/", "-", true, "a/b-c"},
        {"1", "a/b/c", "/", "-", true, "a-b/c"},
        {"3", "a/b/c", "/", "-", false, "a/b/c"},
        {"0", "a/b/c", "/", "-", false, "a/b/c"},
        {"-1", "a/b/c", "/", "-", false, "a/b/c"},
        {"x", "a/b/c", "/", "-", false, "a/b/c"},
        {"", "a/b/c", "/", "-", false, "a/b/c"},
        {"1", "abc", "/", "-", false, "abc"},
        {"5", "abc", "/", "-", false, "abc"},
        {"1", "a/b", "", "-", false, "a/b"},
        // n is read by its leading number and rounded half to even.
        {"1.5", "a/b/c", "/", "-", true, "a/b-c"},
        {"2.5", "a/b/c/d", "/", "-", true, "a/b-c/d"},
        {"2次", "a/b/c", "/", "-", true, "a/b-c"},
        {" 2", "a/b/c", "/", "-", true, "a/b-c"},
        {"40000", "a/b/c", "/", "-", false, "a/b/c"},
        // Occurrences overlap: "aa" stands in "aaaa" at 1, 2 and 3.
        {"3", "aaaa", "aa", "b", true, "aab"},
        {"4", "aaaa", "aa", "b", false, "aaaa"},
        {"1", "场地平坦//地势开阔", "//", "\r\n", true, "场地平坦\r\n地势开阔"},
    };
    // The text is changed in place, so each case works on a copy.
    for (const Case& c : cases) {
        QString text = c.text;
        EXPECT_EQ(replacenth(c.n, text, c.find, c.replacement), c.replaced)
            << c.n.toStdString() << " in " << c.text.toStdString();
        EXPECT_EQ(text, c.result) << c.n.toStdString() << " in " << c.text.toStdString();
    }
}

TEST(ReplaceNth, RepeatedFirstReplacementTurnsEveryMarkIntoALineBreak)
{
    QString overview = QStringLiteral("一//二////三//");
    int rounds = 0;
    // Each round replaces the first "//" left; "////" gives two line breaks, so four rounds
    // finish, not the five an overlapping count would see.
    while (replacenth(QStringLiteral("1"), overview, QStringLiteral("//"), crlf))
        ++rounds;
    EXPECT_EQ(rounds, 4);
    EXPECT_EQ(overview, QStringLiteral("一\r\n二\r\n\r\n三\r\n"));
}

TEST(CountOccurrences, CountsOverlappingHits)
{
    struct Case {
        QString text;
        QString separator;
        int count;
    };
    // "***" counts 2 because hits may overlap.
    const std::vector<Case> cases = {
        {"a,b,c", ",", 2},
        {"aaa", "aa", 2},
        {"", ",", 0},
        {"abc", ",", 0},
        {"abc", "", 0},
        {"0,10\r\n1,100\r\n", "\r\n", 2},
        {"**表1**表2**", "**", 3},
        {"***", "**", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countoccurrences(c.text, c.separator), c.count) << c.text.toStdString();
}

TEST(ReadWholeTextFile, ReadsCodePage936WithLineEndsKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tgczl.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // "**表,\r\n0,10\r\n粉质粘土,120\r\n" in code page 936.
        f.write(QByteArray("**") + QByteArray::fromHex("B1ED") + ",\r\n0,10\r\n"
                + QByteArray::fromHex("B7DBD6CAD5B3CDC1") + ",120\r\n");
    }
    // Line ends come back as stored: CR LF is not turned into LF.
    EXPECT_EQ(readwholetextfile(path), QStringLiteral("**表,\r\n0,10\r\n粉质粘土,120\r\n"));
}

TEST(ReadWholeTextFile, MissingFileGivesNothing)
{
    QTemporaryDir dir;
    EXPECT_FALSE(readwholetextfile(dir.filePath(QStringLiteral("zbtgczl.csv"))).has_value());
    // A path that cannot be read as a file, missing or a folder, gives no value rather than an
    // empty string.
    EXPECT_FALSE(readwholetextfile(dir.path()).has_value()); // a folder is no text file
}

} // namespace delimitedtexttest
