#pragma once
// One borehole as the project file keeps it: the record that opens with "**" and the borehole number, runs through
// the fixed lines 1 to 17 and the lists "---1" to "---15", and ends with "---16". The commit of a borehole part
// fills a BoreholeBlock from the editor document and writes it with text(); every reader of a record (loader,
// index, extraction, report, drawing) reads the same layout, which fromText() parses.
//
// The record carries values as typed: nothing is trimmed, padded or reformatted except the borehole number
// (trimmed of blanks), the collar elevation ("0" when its leading number is 0) and the log scale ("100" when its
// leading number is 0). The corrected blow count of a test is computed by the commit from the rod-length tables; the record
// only carries it.
//
// The format has no escape: a value line that begins with "**" would be read as the head of a block, one equal to
// a list marker would make the readers lose step, and a borehole numbered like a block head ("end") or like a fixed
// part would collide with it. isReservedNumber() and breaksLineFormat() let the committing code refuse such input
// before it reaches a record.

#include <QString>
#include <QList>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>
#include <span>

namespace record {

// The parts of a record over the type of its texts: strings in the record a commit fills and writes
// (BoreholeBlock), views of the project text in the records a reader of a whole project only looks at
// (BoreholeRecordView), which then need no string of their own per line.
template <class Text>
struct BasicBoreholeSample {
    Text number; // sample number, never blank in a record
    Text depth1;
    Text depth2;
    bool operator==(const BasicBoreholeSample&) const = default;
};

// A standard penetration (SPT) or heavy dynamic penetration (重Ⅱ) test.
template <class Text>
struct BasicBoreholeTest {
    Text blows;      // blow count(s) as typed; 重Ⅱ counts may be separated by "," or "，"
    Text depth1;
    Text depth2;
    Text rodLength;  // as typed; empty when the test has no rod-length line in the document
    Text corrected;  // the rod-length corrected blow count(s), computed at commit time
    bool operator==(const BasicBoreholeTest&) const = default;
};

// A continuous dynamic penetration series: one blow count per reading, the k-th reading (k = 0, 1, ...) at
// start depth + k × penetration / 100; the depths are not stored.
template <class Text>
struct BasicPenetrationSeries {
    Text type;        // penetration test type, as typed
    Text secondValue; // the value under the series' second label
    Text penetration; // penetration of one reading in cm
    Text startDepth;  // in m
    QList<Text> blows; // blank readings between counts stay blank lines
    bool operator==(const BasicPenetrationSeries&) const = default;
};

using BoreholeSample = BasicBoreholeSample<QString>;
using BoreholeTest = BasicBoreholeTest<QString>;
using PenetrationSeries = BasicPenetrationSeries<QString>;

} // namespace record

// Moved in memory as they stand, as their texts are: a list of them grows without copying each one.
Q_DECLARE_TYPEINFO(record::BoreholeSample, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(record::BoreholeTest, Q_RELOCATABLE_TYPE);

namespace record {

// The fields of a record by name, the same for both kinds of text.
struct BoreholeRecordFields {
    // Header values 1 to 13: record lines 5 to 17.
    enum HeaderField {
        CollarX,
        CollarY,
        CollarElevation,
        StartYear,
        StartMonth,
        StartDay,
        EndYear,
        EndMonth,
        EndDay,
        LogScale,
        GroundwaterDepth,
        BoreholeType,
        ThirteenthValue,
        HeaderFieldCount
    };
    // Per-layer lists "---2" to "---8", one line per layer.
    enum LayerField {
        Lithology,
        LayerNumber,
        Genesis,
        StateDensity,
        WaterContent,
        AllowableBearing,
        SideFriction,
        LayerFieldCount
    };

    bool operator==(const BoreholeRecordFields&) const = default;
};

// `Lines` holds the per-layer lists and the depths: a list of strings in the record a commit fills, a span of the
// lines read in the record a reader looks at.
template <class Text, class Lines = QList<Text>>
struct BasicBoreholeRecord : BoreholeRecordFields {
    Text number;      // as typed; text() trims it
    Text projectName; // record line 3
    std::array<Text, HeaderFieldCount> header;
    Lines depths; // "---1": boundary depths, the first the top of layer 1, the last the hole depth
    std::array<Lines, LayerFieldCount> layers;
    QList<BasicBoreholeSample<Text>> undisturbedSamples; // "---9"
    QList<BasicBoreholeSample<Text>> disturbedSamples;   // "---10"
    QList<BasicBoreholeTest<Text>> sptTests;             // "---11"
    QList<BasicBoreholeTest<Text>> heavyTests;           // "---12"
    QList<BasicBoreholeSample<Text>> rockSamples;        // "---13"
    QList<BasicPenetrationSeries<Text>> series;          // "---14"
    Text curveScale;                                     // "---15": blows per centimetre of the penetration curve

    bool operator==(const BasicBoreholeRecord&) const = default;

    // Number of layers: one less than the boundary depths.
    qsizetype layerCount() const { return depths.size() == 0 ? 0 : qsizetype(depths.size()) - 1; }
};

// A record read as views of the lines it was read from: valid while that text and that list of lines live.
using BoreholeRecordView = BasicBoreholeRecord<QStringView, std::span<const QStringView>>;
using BoreholeSampleView = BasicBoreholeSample<QStringView>;
using BoreholeTestView = BasicBoreholeTest<QStringView>;

class BoreholeBlock : public BasicBoreholeRecord<QString> {
public:
    bool operator==(const BoreholeBlock&) const = default;

    // The record text, every line ended by CR LF ("---16" included). Per-layer lists are written with exactly one
    // line per layer (missing lines empty); samples and tests whose first line is blank, blank readings after the
    // last count of a series and series without any count are left out, as the commit leaves them out.
    QString text() const;
    QStringList lines() const;

    // Parses a record from its lines (line 1 the head "**" + number). A record that ends after "---13", the older
    // layout, is accepted with no series and an empty curve scale. Nothing when the fixed lines or a list marker
    // are missing; `error` then names what is missing. Partly filled samples or tests at the end of a list are
    // taken with their missing lines empty.
    static std::optional<BoreholeBlock> fromLines(const QStringList& lines, QString* error = nullptr);
    // The same record as views of the lines (`error` as there).
    static std::optional<BoreholeRecordView> viewLines(const QList<QStringView>& lines, QString* error = nullptr);
    // Whether lines have the layout fromLines() accepts, checked without building the record (`error` as there).
    static bool hasRecordLayout(const QList<QStringView>& lines, QString* error = nullptr);
    // The same from a text whose lines end with CR LF (a lone LF or CR also ends a line).
    static std::optional<BoreholeBlock> fromText(const QString& text, QString* error = nullptr);

    // The record's marker lines: "---0" to "---16".
    static QString listMarker(int list);
    // The line that opens each series inside "---14".
    static QString seriesLabel();

    // A borehole number the project cannot hold: equal, trimmed and ignoring letter case, to a fixed part name
    // ("输入新孔", "工程概况", "新建工程概况", "工程地质剖面", "新建工程地质剖面") or to a block name ("gcgk",
    // "zzt", "pmt", "end"), or holding a path separator or a control character. The empty number is not
    // reserved (it is refused as missing).
    static bool isReservedNumber(const QString& number);
    // A value line the project file cannot hold: it begins with "**" (a block head), equals a record or block
    // marker ("---0" ... "---16", "---pmt", "---zzt") once blanks around it are removed, or holds a line break.
    static bool breaksLineFormat(QStringView line);
    // The refusal of a value `field` that breaks the line format.
    static QString lineFormatMessage(const QString& field);
    // The refusal of a number that is reserved or breaks the line format, saying which; empty for any other number.
    static QString numberReservation(const QString& number);
    // Header values the report computes with (coordinates, elevation, dates, log scale): a number or empty. The
    // water depth may be words ("未见": no water met, taken as 1000 m); the borehole type and the thirteenth
    // value are text.
    static bool isNumericHeader(HeaderField field) { return field < GroundwaterDepth; }
    // The rule for every value the report computes with (the numeric header values, the overview's base point): a
    // number, blanks around it allowed, or nothing; never text that would be taken for 0. The refusal names the
    // field; empty when the value passes.
    static QString numberRefusal(const QString& field, QStringView value);
    // A refusal of a value that is no number ("<field>——<why>"), naming the value it refuses behind the field:
    // "<field>——“<value>”不是数字，<why>". A blank value is named by the message as it is.
    static QString namingValue(const QString& message, QStringView value);
};

} // namespace record
