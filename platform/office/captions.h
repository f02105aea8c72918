#pragma once
// A table's caption, as every writer that repeats it over a table's continuation finds it and prints it.
//
// A caption is a paragraph whose text begins with "表" or "附表" followed by its number, digits or a field (blanks
// between them allowed): "表2  勘探点测量成果表", "附表 {SEQ 附表}  各土层标贯测试成果汇总表"; or a table's title of
// a line that ends in 表, as a writer types over each table of a document of tables ("②粉质黏土—岩土特征一览表") and a
// template gives a table without a number ("地下水腐蚀性评价表"). Between a caption and its
// table may stand a note, a unit line ("单位：m"), empty paragraphs, pictures and bookmarks: they are passed over, and
// none of them is ever taken for the caption, nor is body text ("表层为素填土…" begins with 表 but no number), nor a
// line that goes on from a table's number as a sentence ("表2中坐标为1980西安坐标系，高程为1985国家高程基准。" and
// "表2为各勘探点坐标及孔口高程" are notes). A caption's title may say more in brackets, stops among it, and may end in
// a stop ("表2  勘探点测量成果表（1980西安坐标系，1985国家高程基准）", "附表1  各土层标贯测试成果汇总表。"); one typed
// as a continued table's ("续表2  …") is a caption too. A paragraph whose opening 表 and number a bookmark spans (where
// a template has the writers type the number) is a caption whatever its title. A numbered caption is taken over a
// title nearer the table: a heading ("四、原位测试成果汇总表") or a sentence
// ("…详见本报告所附钻孔一览表") between a caption and its table also ends in 表. A table without a caption among the
// paragraphs right before it may have one right below it (tableCaptionBelow); without either its continuations go on
// without one.
//
// A caption's number is often a SEQ field, which the word processor computes as it lays the document out: the result
// kept in the file is what the field showed when it was last updated, and a caption copied from another keeps the
// other's. So the copy a continuation opens with prints each SEQ field as the word processor will compute it, counted
// per sequence name in document order, never the result kept.

#include <pugixml.hpp>

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace office {

// Whether paragraph `p` reads as a table's caption.
bool readsAsTableCaption(pugi::xml_node p);

// How many paragraphs of text before a table may stand between it and its caption (a note, a unit line): paragraphs
// without text are not counted.
constexpr std::size_t kCaptionLookBack = 3;

// The caption among the paragraphs standing right before a table, `nearestFirst` (only marks between them): the index
// of the nearest numbered caption, else of the nearest title, passing over paragraphs without text and up to
// kCaptionLookBack of text; none when none reads as a caption.
std::optional<std::size_t> captionAmong(const std::vector<pugi::xml_node>& nearestFirst);

// The caption of table `tbl` (one among the blocks of a body or a cell): the paragraphs before it up to anything else
// than a paragraph or a mark, as captionAmong takes them; null when it has none.
pugi::xml_node tableCaption(pugi::xml_node tbl);

// The caption right below table `tbl`, for a table whose caption stands under it: the first paragraph of text after
// it (past empty paragraphs and marks), when it reads as a numbered caption and is not the caption of a table after
// it (a caption between two tables is the lower one's, as tableCaption takes it); null otherwise.
pugi::xml_node tableCaptionBelow(pugi::xml_node tbl);

// The numbers SEQ fields print, counted as the word processor counts them: field by field in document order, each
// sequence name on its own; "\r n" sets the number, "\c" repeats the last, "\* ROMAN", "\* roman", "\* ALPHABETIC" and
// "\* alphabetic" give its letters.
class SequenceNumbers {
public:
    // What a field of instruction `instruction` prints, counted: for a SEQ field its number; none for another field.
    std::optional<QString> field(QStringView instruction);

private:
    std::vector<std::pair<QString, int>> m_last; // by sequence name, in the order first met
};

// Why a SEQ field of instruction `instruction` may print otherwise in another word processor than as SequenceNumbers
// counts it (LibreOffice and Word differ on a field without a switch, hidden fields, chapter numbers, number pictures,
// other formats): the reason in the program's language; empty when it prints alike, or it is no SEQ field.
QString sequenceFieldFault(QStringView instruction);

// Reads the fields of a text in document order: what the writers tell it of each field mark, and the SEQ fields'
// numbers it gives (SequenceNumbers).
class FieldReader {
public:
    // A complex field begins (w:fldChar "begin").
    void begin();
    // Part of the instruction of the field begun last (w:instrText).
    void instruction(QStringView text);
    // The field begun last reaches its result (w:fldChar "separate") or its end ("end"). For a SEQ field reaching its
    // result, or its end without one, the number it prints.
    std::optional<QString> separate();
    void end();
    // A simple field (w:fldSimple) of instruction `instruction`: for a SEQ field the number it prints.
    std::optional<QString> simple(QStringView instruction);
    // The instruction of the field begun last, as gathered so far.
    QString instructionRead() const;
    // Whether the instruction of a field being read is still being gathered (the text of w:instrText belongs to it).
    bool gathering() const { return !m_open.empty() && !m_open.back().done; }

private:
    struct Open {
        QString instruction;
        bool done = false;
    };
    std::vector<Open> m_open;
    SequenceNumbers m_numbers;
};

// What the SEQ fields of paragraph `p` print, in order: counted over the document `p` stands in, from its start.
std::vector<QString> sequenceNumbersOf(pugi::xml_node p);

// Sets the result each SEQ field of paragraph `p` shows to `numbers` (sequenceNumbersOf), in order.
void showSequenceNumbers(pugi::xml_node p, const std::vector<QString>& numbers);

// The faults of the SEQ fields in the captions of the tables under `root` (sequenceFieldFault): for each, the
// caption's text and the reason.
std::vector<std::pair<QString, QString>> captionFieldFaults(pugi::xml_node root);

} // namespace office
