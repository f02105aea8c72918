/*
 * Tests BoreholeBlock, a borehole record written as lines joined by CR LF and read back. The
 * writer emits a '**' head, a '---0' header group, then lists each opened by a '---N' marker up to
 * a closing '---16'. The tests pin the exact order, the substitutions made on number, elevation
 * and log scale, one line per layer, and which empty entries are dropped. The reader must
 * round-trip what is written, accept the older layout cut after the rock samples and a last test
 * that is missing lines, and refuse records without their fixed lines or markers. The view reader
 * over QStringView lines must agree with the string reader, errors included. Separate checks
 * decide which numbers are reserved and which value lines would break the format.
 */
#include "record/boreholeblock.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace boreholeblocktest {

using namespace record;

namespace {

// Every line, the last one included, ends in CR LF, which is the form text() is expected to
// produce.
QString crlfJoin(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// A borehole with two layers and something in every list.
BoreholeBlock sampleBlock()
{
    BoreholeBlock b;
    b.number = QStringLiteral("ZK1");
    b.projectName = QStringLiteral("某小区住宅楼");
    // Thirteen header values, which the writer puts after the project name and a second copy of
    // the number.
    b.header = {QStringLiteral("3250.12"), QStringLiteral("5125.40"), QStringLiteral("35.86"),
                QStringLiteral("2024"), QStringLiteral("3"), QStringLiteral("11"),
                QStringLiteral("2024"), QStringLiteral("3"), QStringLiteral("12"),
                QStringLiteral("200"), QStringLiteral("1.50"), QStringLiteral("取土孔"), QStringLiteral("XY-100")};
    // Three depths bound two layers, so each layer list here holds two values.
    b.depths = {QStringLiteral("0.00"), QStringLiteral("1.20"), QStringLiteral("6.50")};
    b.layers[BoreholeBlock::Lithology] = {QStringLiteral("素填土：杂色，松散"), QStringLiteral("粉质黏土：可塑")};
    b.layers[BoreholeBlock::LayerNumber] = {QStringLiteral("1"), QStringLiteral("2")};
    b.layers[BoreholeBlock::Genesis] = {QStringLiteral("Q4ml"), QStringLiteral("Q4al")};
    b.layers[BoreholeBlock::StateDensity] = {QStringLiteral("松散"), QStringLiteral("可塑")};
    // ' 湿 ' keeps its blanks, because the expected text writes values exactly as typed.
    b.layers[BoreholeBlock::WaterContent] = {QStringLiteral("稍湿"), QStringLiteral(" 湿 ")};
    b.layers[BoreholeBlock::AllowableBearing] = {QStringLiteral("80"), QStringLiteral("160")};
    // An empty value still takes a line of its own, as the empty line after '---8' shows.
    b.layers[BoreholeBlock::SideFriction] = {QString(), QStringLiteral("50")};
    b.undisturbedSamples = {{QStringLiteral("ZK1-1"), QStringLiteral("2.00"), QStringLiteral("2.20")}};
    b.disturbedSamples = {{QStringLiteral("ZK1-扰1"), QStringLiteral("3.00"), QStringLiteral("3.30")}};
    // A test holds blows, two depths, rod length and corrected value; here the rod length is left
    // empty.
    b.sptTests = {{QStringLiteral("7"), QStringLiteral("3.00"), QStringLiteral("3.30"), QString(),
                   QStringLiteral("6.6")}};
    b.heavyTests = {{QStringLiteral("12，14"), QStringLiteral("5.00"), QStringLiteral("5.20"), QStringLiteral("7.5"),
                     QStringLiteral("11.7,13.6")}};
    b.rockSamples = {{QStringLiteral("ZK1-岩1"), QStringLiteral("6.00"), QStringLiteral("6.30")}};
    // A series holds its type, a second value, its penetration, its start depth and its readings;
    // the middle reading is blank and keeps its place.
    b.series = {{QStringLiteral("重型"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("1.20"),
                 {QStringLiteral("5"), QString(), QStringLiteral("7")}}};
    b.curveScale = QStringLiteral("10");
    return b;
}

} // namespace

// After '---14' the writer adds the label '连续动力触探类型：' ahead of the series, a line sampleBlock
// never sets. The curve scale follows '---15'.
TEST(BoreholeRecord, WritesEveryLineInRecordOrder)
{
    const QStringList expected = {
        "**ZK1", "---0", "某小区住宅楼", "ZK1", "3250.12", "5125.40", "35.86", "2024", "3", "11", "2024", "3", "12",
        "200", "1.50", "取土孔", "XY-100",
        "---1", "0.00", "1.20", "6.50",
        "---2", "素填土：杂色，松散", "粉质黏土：可塑",
        "---3", "1", "2", "---4", "Q4ml", "Q4al", "---5", "松散", "可塑", "---6", "稍湿", " 湿 ",
        "---7", "80", "160", "---8", "", "50",
        "---9", "ZK1-1", "2.00", "2.20",
        "---10", "ZK1-扰1", "3.00", "3.30",
        "---11", "7", "3.00", "3.30", "", "6.6",
        "---12", "12，14", "5.00", "5.20", "7.5", "11.7,13.6",
        "---13", "ZK1-岩1", "6.00", "6.30",
        "---14", "连续动力触探类型：", "重型", "10", "10", "1.20", "5", "", "7",
        "---15", "10", "---16"};
    EXPECT_EQ(sampleBlock().text(), crlfJoin(expected));
}

TEST(BoreholeRecord, WritesTheCommitsSubstitutionsAndNothingElse)
{
    // Lines are indexed from zero: 0 is the head, 3 the number copy, 6 the collar elevation, 13
    // the log scale and 14 the groundwater depth. The line1 to line15 fields hold the expected
    // text of those lines, counted from one.
    struct Case {
        const char* what;
        QString number, elevation, scale, groundwater;
        QString line1, line7, line14, line15;
    };
    // An elevation that is empty, not a number, or 0.00 is written as '0'. A log scale that is
    // empty or 0 becomes '100', while one with text after the number is kept as typed. The number
    // is trimmed, and the groundwater depth keeps its blanks.
    const std::vector<Case> cases = {
        {"number trimmed, values as typed", " ZK2 ", "35.2", "100", " 1.5 ", "**ZK2", "35.2", "100", " 1.5 "},
        {"elevation in words", "ZK2", "未测", "100", "", "**ZK2", "0", "100", ""},
        {"empty elevation", "ZK2", "", "100", "", "**ZK2", "0", "100", ""},
        {"elevation 0.00", "ZK2", "0.00", "100", "", "**ZK2", "0", "100", ""},
        {"scale 0", "ZK2", "35", "0", "", "**ZK2", "35", "100", ""},
        {"empty scale", "ZK2", "35", "", "", "**ZK2", "35", "100", ""},
        {"scale with text after the number", "ZK2", "35", "1:200", "", "**ZK2", "35", "1:200", ""},
    };
    for (const Case& c : cases) {
        BoreholeBlock b;
        b.number = c.number;
        b.header[BoreholeBlock::CollarElevation] = c.elevation;
        b.header[BoreholeBlock::LogScale] = c.scale;
        b.header[BoreholeBlock::GroundwaterDepth] = c.groundwater;
        b.depths = {QStringLiteral("0")};
        const QStringList lines = b.lines();
        EXPECT_EQ(lines[0], c.line1) << c.what;
        // The copy of the number is the head without its '**'.
        EXPECT_EQ(lines[3], c.line1.mid(2)) << c.what;
        EXPECT_EQ(lines[6], c.line7) << c.what;
        EXPECT_EQ(lines[13], c.line14) << c.what;
        EXPECT_EQ(lines[14], c.line15) << c.what;
    }
}

// One depth means no layers, so lists 2 to 8 come out empty even though a lithology value is set.
TEST(BoreholeRecord, OneDepthGivesEmptyLayerLists)
{
    BoreholeBlock b;
    b.number = QStringLiteral("ZK3");
    b.depths = {QStringLiteral("0.00")};
    b.layers[BoreholeBlock::Lithology] = {QStringLiteral("a value without a layer")};
    const QStringList lines = b.lines();
    const qsizetype first = lines.indexOf(QStringLiteral("---1"));
    EXPECT_EQ(lines.mid(first, 10),
              (QStringList{"---1", "0.00", "---2", "---3", "---4", "---5", "---6", "---7", "---8", "---9"}));
}

// Each layer list gets exactly one line fewer than there are depths: a short list is padded with
// empty lines and a long one is cut. Here three depths give two lines, so Genesis gains an empty
// line and the third state value is dropped.
TEST(BoreholeRecord, LayerListsHoldOneLinePerLayer)
{
    BoreholeBlock b = sampleBlock();
    b.layers[BoreholeBlock::Genesis] = {QStringLiteral("Q4ml")};            // one short
    b.layers[BoreholeBlock::StateDensity] << QStringLiteral("a third value"); // one too many
    const QStringList lines = b.lines();
    const qsizetype genesis = lines.indexOf(QStringLiteral("---4"));
    EXPECT_EQ(lines.mid(genesis, 7), (QStringList{"---4", "Q4ml", "", "---5", "松散", "可塑", "---6"}));
}

// Samples and tests whose first field is blank are dropped: the sample numbered with two blanks
// and the SPT test with no blow count both vanish.
TEST(BoreholeRecord, LeavesOutWhatTheCommitLeavesOut)
{
    BoreholeBlock b = sampleBlock();
    b.undisturbedSamples.prepend({QStringLiteral("  "), QStringLiteral("1.00"), QStringLiteral("1.20")});
    b.sptTests.append({QString(), QStringLiteral("4.00"), QStringLiteral("4.30"), QString(), QString()});
    b.series = {{QStringLiteral("重型"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("1.20"),
                 {QStringLiteral("5"), QString(), QStringLiteral("7"), QString(), QStringLiteral(" ")}},
                {QStringLiteral("轻型"), QString(), QStringLiteral("30"), QStringLiteral("2.00"),
                 {QString(), QStringLiteral("  ")}}};
    const QStringList lines = b.lines();
    // list(m) returns the lines between marker m and marker m+1, with listMarker giving the '---m'
    // text of each.
    auto list = [&lines](int m) {
        const qsizetype from = lines.indexOf(BoreholeBlock::listMarker(m)) + 1;
        return lines.mid(from, lines.indexOf(BoreholeBlock::listMarker(m + 1)) - from);
    };
    EXPECT_EQ(list(9), (QStringList{"ZK1-1", "2.00", "2.20"}));
    EXPECT_EQ(list(11), (QStringList{"7", "3.00", "3.30", "", "6.6"}));
    // Blank readings after the last count go, blank readings between counts stay, a series without counts goes.
    EXPECT_EQ(list(14), (QStringList{"连续动力触探类型：", "重型", "10", "10", "1.20", "5", "", "7"}));
}

// Four records must survive text, then fromText, then text unchanged: the sample, a minimal record
// with every layer list emptied, one with two series, and one with 121 depths and 120 values in
// each layer field.
TEST(BoreholeRecord, ReadsBackWhatItWrites)
{
    BoreholeBlock minimal;
    minimal.number = QStringLiteral("ZK9");
    minimal.header[BoreholeBlock::CollarElevation] = QStringLiteral("0");
    minimal.header[BoreholeBlock::LogScale] = QStringLiteral("100");
    minimal.depths = {QStringLiteral("0")};
    // The minimal record already holds elevation 0 and scale 100, the values the writer would
    // substitute for blanks, so reading it back yields an equal block.
    minimal.layers.fill(QStringList());

    BoreholeBlock twoSeries = sampleBlock();
    twoSeries.series.append({QStringLiteral("轻型"), QStringLiteral("5"), QStringLiteral("30"),
                             QStringLiteral("3.00"), {QStringLiteral("12"), QStringLiteral("14")}});

    BoreholeBlock manyLayers = sampleBlock();
    manyLayers.depths.clear();
    // k from 0 to 120 gives 121 depths, 0.00 to 60.00, hence 120 layers to match the 120 values
    // per field.
    for (int k = 0; k <= 120; ++k)
        manyLayers.depths << QString::number(k * 0.5, 'f', 2);
    for (QStringList& values : manyLayers.layers) {
        values.clear();
        for (int k = 0; k < 120; ++k)
            values << QStringLiteral("第%1层").arg(k + 1);
    }

    for (const BoreholeBlock& written : {sampleBlock(), minimal, twoSeries, manyLayers}) {
        QString error;
        const std::optional<BoreholeBlock> read = BoreholeBlock::fromText(written.text(), &error);
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_EQ(*read, written) << written.number.toStdString();
        // Comparing the text again checks that the written form is stable, not only the fields.
        EXPECT_EQ(read->text(), written.text());
    }
}

// A record cut just before '---14' has no series list, no curve scale and no '---16', yet it
// reads, with series and curve scale left empty.
TEST(BoreholeRecord, ReadsTheOlderLayoutThatEndsAfterTheRockSamples)
{
    QStringList lines = sampleBlock().lines();
    lines = lines.mid(0, lines.indexOf(QStringLiteral("---14")));
    QString error;
    const std::optional<BoreholeBlock> read = BoreholeBlock::fromLines(lines, &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->rockSamples, sampleBlock().rockSamples);
    EXPECT_TRUE(read->series.isEmpty());
    EXPECT_TRUE(read->curveScale.isEmpty());
    // Written again it takes the full layout.
    EXPECT_TRUE(read->lines().endsWith(QStringLiteral("---16")));
}

// Each case removes one fixed piece: the head, the header cut off at 12 lines, a damaged '---0',
// the '---5' marker, or the final '---16'. Every case must fail with a non-empty message.
TEST(BoreholeRecord, RefusesARecordWithoutItsFixedLinesOrMarkers)
{
    const QStringList whole = sampleBlock().lines();
    struct Case {
        const char* what;
        QStringList lines;
    };
    QStringList noZero = whole;
    // '---00' is refused, so the '---0' marker must match exactly.
    noZero[1] = QStringLiteral("---00");
    QStringList noFive = whole;
    noFive.removeAt(noFive.indexOf(QStringLiteral("---5")));
    QStringList noEnd = whole;
    noEnd.removeLast();
    const std::vector<Case> cases = {
        {"no head", whole.mid(1)},
        {"cut in the header", whole.mid(0, 12)},
        {"no ---0", noZero},
        {"a list marker missing", noFive},
        {"no ---16", noEnd},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(BoreholeBlock::fromLines(c.lines, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
}

// Removing the line before '---12' drops the last SPT line, the corrected value '6.6'. The reader
// fills that field with an empty string instead of refusing the record.
TEST(BoreholeRecord, TakesAPartlyWrittenLastTestWithEmptyLines)
{
    QStringList lines = sampleBlock().lines();
    // The SPT list loses the corrected count of its test.
    lines.removeAt(lines.indexOf(QStringLiteral("---12")) - 1);
    const std::optional<BoreholeBlock> read = BoreholeBlock::fromLines(lines);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->sptTests.size(), 1);
    EXPECT_EQ(read->sptTests[0].corrected, QString());
    EXPECT_EQ(read->sptTests[0].blows, QStringLiteral("7"));
}

namespace {

// Turns any range of views into owned strings, so they can be compared as a QStringList.
template <class Views>
QStringList strings(const Views& views)
{
    QStringList out;
    for (const QStringView v : views)
        out << v.toString();
    return out;
}

// The record a view reads, as strings, to be compared with the one fromLines reads.
BoreholeBlock copied(const BoreholeRecordView& v)
{
    // Copies the view field by field into a BoreholeBlock, so one equality check covers the whole
    // record.
    BoreholeBlock b;
    b.number = v.number.toString();
    b.projectName = v.projectName.toString();
    for (size_t k = 0; k < b.header.size(); ++k)
        b.header[k] = v.header[k].toString();
    b.depths = strings(v.depths);
    for (size_t f = 0; f < b.layers.size(); ++f)
        b.layers[f] = strings(v.layers[f]);
    const auto samples = [](const QList<BoreholeSampleView>& from) {
        QList<BoreholeSample> out;
        for (const BoreholeSampleView& s : from)
            out.append({s.number.toString(), s.depth1.toString(), s.depth2.toString()});
        return out;
    };
    const auto tests = [](const QList<BoreholeTestView>& from) {
        QList<BoreholeTest> out;
        for (const BoreholeTestView& t : from)
            out.append({t.blows.toString(), t.depth1.toString(), t.depth2.toString(), t.rodLength.toString(),
                        t.corrected.toString()});
        return out;
    };
    b.undisturbedSamples = samples(v.undisturbedSamples);
    b.disturbedSamples = samples(v.disturbedSamples);
    b.sptTests = tests(v.sptTests);
    b.heavyTests = tests(v.heavyTests);
    b.rockSamples = samples(v.rockSamples);
    for (const auto& s : v.series)
        b.series.append({s.type.toString(), s.secondValue.toString(), s.penetration.toString(),
                         s.startDepth.toString(), strings(s.blows)});
    b.curveScale = v.curveScale.toString();
    return b;
}

} // namespace

// The readers of a whole project look at records as views of its text: they read what the record reader reads,
// and refuse what it refuses with the same message.
TEST(BoreholeRecord, ViewsReadWhatTheReaderReads)
{
    BoreholeBlock twoSeries = sampleBlock();
    twoSeries.series.append({QStringLiteral("轻型"), QStringLiteral("5"), QStringLiteral("30"),
                             QStringLiteral("3.00"), {QStringLiteral("12"), QStringLiteral("14")}});
    QStringList older = sampleBlock().lines();
    older = older.mid(0, older.indexOf(QStringLiteral("---14")));
    QStringList partlyWritten = sampleBlock().lines();
    partlyWritten.removeAt(partlyWritten.indexOf(QStringLiteral("---12")) - 1);
    QStringList noFive = sampleBlock().lines();
    noFive.removeAt(noFive.indexOf(QStringLiteral("---5")));
    // The last two cases must fail in both readers; the others must read the same record.
    const struct {
        const char* what;
        QStringList lines;
    } cases[] = {
        {"every list", sampleBlock().lines()},
        {"two series", twoSeries.lines()},
        {"the older layout", older},
        {"a test cut short", partlyWritten},
        {"a marker missing", noFive},
        {"no head", sampleBlock().lines().mid(1)},
    };
    for (const auto& c : cases) {
        // The views point into the strings of c.lines, which live in cases for the whole loop, so
        // the view record can still be copied after reading.
        QList<QStringView> views;
        for (const QString& line : c.lines)
            views << line;
        QString stringError;
        QString viewError;
        const std::optional<BoreholeBlock> read = BoreholeBlock::fromLines(c.lines, &stringError);
        const std::optional<BoreholeRecordView> viewed = BoreholeBlock::viewLines(views, &viewError);
        ASSERT_EQ(read.has_value(), viewed.has_value()) << c.what;
        // Messages are compared on success too, so neither reader may report an error when the
        // other does not.
        EXPECT_EQ(viewError, stringError) << c.what;
        if (read) {
            EXPECT_EQ(copied(*viewed), *read) << c.what;
        }
    }
}

// Section names such as '工程概况' and their '新建' forms are reserved, as are '输入新孔', short codes
// matched regardless of case or trailing blanks, 'END' but not 'endx', and numbers holding a
// slash, a backslash or an inner control character. Blanks around a number are trimmed before the
// check.
TEST(BoreholeNumber, ReservedNumbersAreRefused)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {"ZK1", false},
        {"zk-12A", false},
        {"", false},
        {"输入新孔", true},
        {"工程概况", true},
        {"新建工程概况", true},
        {"工程地质剖面", true},
        {"新建工程地质剖面", true},
        {"gcgk", true},
        {"GCGK", true},
        {"gcgk ", true},
        {"Zzt", true},
        {"pmt", true},
        {"END", true},
        {"endx", false},
        {"..\\新建工程概况", true},
        {"a/b", true},
        {"ZK1\t", false}, // blanks around the number are trimmed away
        {"ZK\t1", true},
        {QStringLiteral("ZK") + QChar(0x7f), true},
        {"..", false},     // harmless: the cache file name encodes it
        {"ZK*1", false},
    };
    for (const auto& [number, reserved] : cases)
        EXPECT_EQ(BoreholeBlock::isReservedNumber(number), reserved) << number.toStdString();
}

// A value line breaks the file if it starts with '**' in the first column, if it is a marker
// '---0' to '---16', '---pmt' or '---zzt' once white space is trimmed, or if it holds CR or LF
// anywhere.
TEST(BoreholeNumber, ValueLinesThatWouldBreakTheFileAreRecognised)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {"粉质黏土", false},
        {"", false},
        {"**", true},
        {"**xyz", true},
        {"**end", true},
        {" **xyz", false}, // not a head: heads begin in the first column
        {"*5", false},
        {"---0", true},
        {"---5", true},
        {"---16", true},
        {" ---16 ", true},
        {"---17", false},
        {"---pmt", true},
        {"---zzt", true},
        {"---", false},
        {"------------------", false},
        {"-3.5", false},
        {"a\r\nb", true},
        {"a\nb", true},
        {"\t---3", true}, // a marker behind other white space than blanks
        {"x---3", false},
        {"--- 3", false},
    };
    for (const auto& [line, breaks] : cases)
        EXPECT_EQ(BoreholeBlock::breaksLineFormat(line), breaks) << line.toStdString();

    // A lone CR or LF at every place of lines of every length, beside characters just above the line breaks, tabs,
    // high characters and the full-width space; the same lines without it stay whole.
    const QString fillers[] = {QStringLiteral("0"), QStringLiteral("\t"), QStringLiteral("\u000e"),
                               QStringLiteral("\u000b"), QStringLiteral("黏"), QStringLiteral("\uff0c"),
                               QStringLiteral("\u3000"), QStringLiteral("\uffff")};
    // The fillers include the vertical tab and U+000E next to the line-break codes, the full-width
    // comma and space, and U+FFFF, so only CR and LF may count as breaks.
    for (const QString& filler : fillers) {
        // Lengths 1 to 13 with the break at each position give 91 broken lines per filler and per
        // break character.
        for (int size = 1; size <= 13; ++size) {
            const QString whole = filler.repeated(size);
            EXPECT_FALSE(BoreholeBlock::breaksLineFormat(whole)) << size << " " << int(filler[0].unicode());
            for (int at = 0; at < size; ++at)
                for (const QChar lineBreak : {QChar(u'\r'), QChar(u'\n')}) {
                    QString broken = whole;
                    broken[at] = lineBreak;
                    EXPECT_TRUE(BoreholeBlock::breaksLineFormat(broken))
                        << size << " " << at << " " << int(filler[0].unicode());
                }
        }
    }
}

} // namespace boreholeblocktest
