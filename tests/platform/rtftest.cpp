/*
 * Tests the RTF reader and writer in the rtf namespace against Qt text documents. Helpers build a
 * QTextDocument from Paragraph and Run descriptions, and describe, blocks and formatAt turn a
 * document back into strings or formats that can be compared. Round-trip tests write a built
 * document, read the bytes back and compare the two descriptions. Other tests check the bytes
 * rtf::write emits, feed hand-written RTF, the shipped template and fixture files to rtf::read,
 * and insert a written range at a cursor with rtf::insert. Malformed and random input must end
 * with a return value that matches whether an error text was set, and one test has an office suite
 * convert the writer's output to plain text.
 */
#include "platform/rtf.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include "testsupport/officecheck.h"
#include <gtest/gtest.h>
#include <optional>

namespace rtftest {

namespace {

// Colours that tests compare against foregrounds read back; an explicit black is a set property,
// unlike a run with no colour.
const QColor red(255, 0, 0);
const QColor black(0, 0, 0);

// A run of text; unset members leave the property out of the format.
struct Run {
    // Test cases fill this struct by position, in the order text, colour, family, points, bold,
    // italic, underline; for example {"Italic", {}, "Times New Roman", 12, false, true} sets
    // italic but not bold.
    QString text;
    // Empty leaves the foreground unset, which describe prints as "auto", not as black.
    std::optional<QColor> color = {};
    QString family = {};
    // Zero or less means no size; formatOf only sets a size that is above zero.
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// One block of the built document; its runs are inserted in order, each with its own format.
struct Paragraph {
    std::vector<Run> runs;
    Qt::Alignment align = {}; // empty: none set
    // Format a caret types with while the paragraph is empty.
    std::optional<QColor> emptyColor = {};
};

// Sets only what the run asks for, so an unset property stays absent from the format instead of
// taking a default value. This is what lets describe tell "no colour" apart from explicit black.
QTextCharFormat formatOf(const Run& r)
{
    QTextCharFormat f;
    if (r.color)
        f.setForeground(*r.color);
    if (!r.family.isEmpty())
        f.setFontFamilies({r.family});
    if (r.points > 0)
        f.setFontPointSize(r.points);
    if (r.bold)
        f.setFontWeight(QFont::Bold);
    if (r.italic)
        f.setFontItalic(true);
    if (r.underline)
        f.setFontUnderline(true);
    return f;
}

// Builds exactly one block per Paragraph, so block numbers match indexes into the vector; an empty
// vector leaves the single empty block that clear() keeps.
void build(QTextDocument& doc, const std::vector<Paragraph>& paragraphs)
{
    // Clearing drops earlier content, so a document can be rebuilt in place.
    doc.clear();
    QTextCursor c(&doc);
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        const Paragraph& p = paragraphs[i];
        QTextCharFormat mark;
        if (p.emptyColor)
            mark.setForeground(*p.emptyColor);
        QTextBlockFormat bf;
        if (p.align)
            bf.setAlignment(p.align);
        // A cleared document already has one block, so the first paragraph formats that block
        // instead of inserting another; inserting would add a stray empty block at the start.
        if (i == 0) {
            c.setBlockFormat(bf);
            // The block's char format is what a caret types with while the block is empty, and
            // describe reads it back for empty paragraphs.
            c.setBlockCharFormat(mark);
        } else {
            c.insertBlock(bf, mark);
        }
        // Neighbouring runs with equal formats may end up as one fragment; describe only prints a
        // format when it changes, so this does not change the result.
        for (const Run& r : p.runs)
            c.insertText(r.text, formatOf(r));
    }
}

// Everything the round trip keeps, resolved against the document's default font, one line per paragraph: the
// alignment, then each change of format and the text; an empty paragraph shows the format a caret types with.
QString describe(const QTextDocument& doc)
{
    // Absent family and size resolve to the default font, so a size set equal to the default
    // compares the same as no size at all.
    const QFont base = doc.defaultFont();
    // Builds a key such as "<宋体 12b #ff0000>" for a bold red 12-point run: family, size, then b, i
    // and u flags, then the colour name.
    const auto key = [&](const QTextCharFormat& f) {
        const QStringList list = f.fontFamilies().toStringList();
        const QString family = list.isEmpty() ? base.family() : list.first();
        const double points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : base.pointSizeF();
        // An unset foreground prints "auto", so an unset colour and explicit black "#000000" give
        // different keys.
        const QString fg = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name()
                                                                        : QStringLiteral("auto");
        return QStringLiteral("<%1 %2%3%4%5 %6>")
            .arg(family)
            .arg(points)
            .arg(f.fontWeight() > QFont::Medium ? "b" : "")
            .arg(f.fontItalic() ? "i" : "")
            .arg(f.fontUnderline() ? "u" : "")
            .arg(fg);
    };
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        // The alignment is printed as its integer value, and "[-]" when the property is absent, so
        // an explicit AlignLeft differs from no alignment.
        out += bf.hasProperty(QTextFormat::BlockAlignment) ? QStringLiteral("[%1]").arg(int(bf.alignment()))
                                                            : QStringLiteral("[-]");
        // A length of 1 is just the block separator, that is, an empty paragraph. A cursor in it
        // reports the format a caret would type with.
        if (b.length() == 1) {
            QTextCursor c(b);
            out += QStringLiteral("caret") + key(c.charFormat());
        }
        // Printing a key only when it changes makes the output independent of how text is split
        // into fragments with equal formats.
        QString last;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QString k = key(it.fragment().charFormat());
            if (k != last)
                out += k;
            last = k;
            out += it.fragment().text();
        }
        out += QLatin1Char('\n');
    }
    return out;
}

// Returns the plain text of each block, one entry per paragraph; tests use it to count and compare
// paragraph breaks.
QStringList blocks(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

// The format of the first character of `needle` in the document.
QTextCharFormat formatAt(const QTextDocument& doc, const QString& needle)
{
    // find returns a cursor that selects the first match, or a null cursor when there is none; in
    // that case an empty format is returned.
    const QTextCursor found = doc.find(needle);
    if (found.isNull())
        return {};
    // QTextCursor needs a non-const document; the cursor here only reads.
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    // A cursor reports the format of the character before its position, so one past the match
    // start gives the format of the needle's first character.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

QStringList families(const QTextCharFormat& f)
{
    return f.fontFamilies().toStringList();
}

// Checks that the writer escaped every byte above 0x7F, so its output is plain ASCII.
bool isSevenBit(const QByteArray& bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) > 0x7F)
            return false;
    return true;
}

} // namespace

TEST(Rtf, RoundTripKeepsTextColoursFontsAndAlignment)
{
    const QString song = QStringLiteral("宋体");
    const QString hei = QStringLiteral("黑体");
    struct Case {
        const char* name;
        std::vector<Paragraph> paragraphs;
    };
    const std::vector<Case> cases = {
        {"red labels and black values",
         {{{{QStringLiteral("工程名称："), red, song, 12}, {QStringLiteral("城东污水处理厂"), black, song, 12}}},
          {{{QStringLiteral("钻孔编号："), red, song, 12}, {QStringLiteral("ZK1"), black, song, 12}}}}},
        {"runs without a colour of their own stay so",
         {{{{QStringLiteral("label:"), red}, {QStringLiteral(" plain")}, {QStringLiteral(" black"), black}}}}},
        {"a digit or blank right after a change of format",
         {{{{QStringLiteral("1"), red}, {QStringLiteral("2"), black}, {QStringLiteral("  3"), red},
            {QStringLiteral("-4"), black}}}}},
        {"two fonts, sizes, bold, italic, underline",
         {{{{QStringLiteral("标题"), {}, hei, 16, true},
            {QStringLiteral("五号字"), {}, song, 10.5},
            {QStringLiteral("Italic"), {}, QStringLiteral("Times New Roman"), 12, false, true},
            {QStringLiteral("下划线"), red, song, 9, true, true, true}}}}},
        {"alignment",
         {{{{QStringLiteral("居中")}}, Qt::AlignHCenter},
          {{{QStringLiteral("右")}}, Qt::AlignRight},
          {{{QStringLiteral("两端")}}, Qt::AlignJustify},
          {{{QStringLiteral("左")}}, Qt::AlignLeft},
          {{{QStringLiteral("none")}}},
          {{}, Qt::AlignHCenter, black}}},
        {"empty paragraphs keep the caret colour",
         {{{}, {}, black},
          {{{QStringLiteral("标签："), red}}},
          {{}, {}, black},
          {{}, {}, red},
          {{{QStringLiteral("值"), black}}},
          {{}, {}, black}}},
        {"a document of one empty paragraph", {{{}, {}, red}}},
        {"characters code page 936 cannot hold",
         {{{{QStringLiteral("𠀀字😀"), red}, {QStringLiteral("한국€¢"), black}}},
          {{{QString(QChar(0x00A0)) + QChar(0x00AD) + QChar(0x2011) + QStringLiteral("x")}}}}},
        {"backslashes, braces, tabs and semicolons",
         {{{{QStringLiteral("C:\\MIRT\\{x};"), red}, {QStringLiteral("a\tb}{\\")}}}}},
        {"a font name with a semicolon and Chinese",
         {{{{QStringLiteral("x"), {}, QStringLiteral("Odd;Name")}, {QStringLiteral("y"), {}, QStringLiteral("方正 姚体")}}}}},
    };
    // SCOPED_TRACE adds the case name to every failure message inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument original;
        build(original, c.paragraphs);
        const QByteArray rtf = rtf::write(original);
        EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936\\deff0")) << rtf.constData();
        EXPECT_TRUE(isSevenBit(rtf));
        // "\\pard" begins with "\\par", so count("\\par") also counts each \pard. For example, 3
        // blocks whose output has 2 \pard give 2 + 2 = 4 matches.
        EXPECT_EQ(rtf.count("\\par"), original.blockCount() - 1 + rtf.count("\\pard"));

        QTextDocument back;
        QString error;
        // ASSERT stops this case, because comparing documents after a failed read would only add
        // noise.
        ASSERT_TRUE(rtf::read(back, rtf, &error)) << error.toStdString() << "\n" << rtf.constData();
        EXPECT_EQ(back.toPlainText(), original.toPlainText()) << rtf.constData();
        // Comparing descriptions checks colours, fonts, sizes, styles, alignment and caret
        // formats, not just the text.
        EXPECT_EQ(describe(back), describe(original)) << rtf.constData();
        // Written again, nothing changes any more.
        EXPECT_EQ(rtf::write(back), rtf);
    }
}

TEST(Rtf, WritesCodePage936BytesAndUnicodeWhereItCannot)
{
    struct Case {
        QString text;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("中"), "\\'d6\\'d0"},
        {QStringLiteral("€"), "\\'80"},
        {QStringLiteral("𠀀"), "\\u-10176?\\u-9216?"},
        {QStringLiteral("한"), "\\u-10916?"},
        {QStringLiteral("a\\b{c}"), "a\\\\b\\{c\\}"},
        {QStringLiteral("a\tb"), "a\\tab b"},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        QTextCursor(&doc).insertText(c.text);
        const QByteArray rtf = rtf::write(doc);
        EXPECT_TRUE(rtf.contains(c.expected)) << c.text.toStdString() << ": " << rtf.constData();
    }
    QTextDocument doc;
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("宋体")});
    QTextCursor(&doc).insertText(QStringLiteral("x"), f);
    EXPECT_TRUE(rtf::write(doc).contains("\\fcharset134\\'cb\\'ce\\'cc\\'e5;"));
    // The single-family property of older code names the font too.
    QTextDocument single;
    QTextCharFormat old;
    // A format that has only this property and no families list must still put its font into the
    // table.
    old.setProperty(QTextFormat::OldFontFamily, QStringLiteral("黑体"));
    QTextCursor(&single).insertText(QStringLiteral("x"), old);
    EXPECT_TRUE(rtf::write(single).contains("\\fcharset134\\'ba\\'da\\'cc\\'e5;"));
}

TEST(Rtf, LineSeparatorBecomesAParagraphBreak)
{
    QTextDocument doc;
    // A line separator inside one block is written as \line.
    QTextCursor(&doc).insertText(QStringLiteral("一") + QChar(QChar::LineSeparator) + QStringLiteral("二"));
    const QByteArray rtf = rtf::write(doc);
    EXPECT_TRUE(rtf.contains("\\line")) << rtf.constData();
    QTextDocument back;
    ASSERT_TRUE(rtf::read(back, rtf));
    // Read back, the \line splits the text into two blocks instead of staying a separator inside
    // one block.
    EXPECT_EQ(blocks(back), (QStringList{QStringLiteral("一"), QStringLiteral("二")}));
}

TEST(Rtf, RangeCopiedIntoAnotherDocumentKeepsRedAndBlackRuns)
{
    // The template piece: an empty-valued labelled line and a second line, inside a larger document.
    const std::vector<Paragraph> piece = {
        {{{QStringLiteral("土层名称："), red, QStringLiteral("宋体"), 12},
          {QStringLiteral("粉质黏土"), black, QStringLiteral("宋体"), 12}}},
        {{{QStringLiteral("层底深度："), red}, {QStringLiteral("3.50"), black}}, Qt::AlignHCenter},
    };
    // The whole document is 前文, the two piece paragraphs, then 后文, so the piece is blocks 1 and 2.
    std::vector<Paragraph> whole = {{{{QStringLiteral("前文"), black}}}};
    whole.insert(whole.end(), piece.begin(), piece.end());
    whole.push_back({{{QStringLiteral("后文"), red}}});
    QTextDocument source;
    build(source, whole);
    const int from = source.findBlockByNumber(1).position();
    // The start of block 3 lies just after the break that ends block 2, so the range ends with
    // that break.
    const int to = source.findBlockByNumber(3).position(); // the piece with its last line break

    const QByteArray rtf = rtf::write(source, from, to);
    // The piece's last line break is its last paragraph's end, written just before the closing brace.
    EXPECT_TRUE(rtf.endsWith("\\par\r\n}")) << rtf.constData();

    // Into an empty document: the piece and one empty paragraph after its line break.
    QTextDocument target;
    QTextCursor cursor(&target);
    QString error;
    ASSERT_TRUE(rtf::insert(cursor, rtf, &error)) << error.toStdString();
    // The break at the end of the piece starts a new paragraph in the target, so the reference
    // gets an empty paragraph at the end.
    std::vector<Paragraph> expected = piece;
    expected.push_back({});
    QTextDocument reference;
    build(reference, expected);
    EXPECT_EQ(target.toPlainText(), reference.toPlainText());
    const QString got = describe(target);
    const QString want = describe(reference);
    // The paragraph that followed the insertion point keeps its own (empty) caret format.
    EXPECT_EQ(got.section(QLatin1Char('\n'), 0, 1), want.section(QLatin1Char('\n'), 0, 1));
    // characterCount counts the final block separator, so characterCount() - 1 is the document's
    // last position. The cursor must end there, after the inserted content at the start of the
    // trailing paragraph.
    EXPECT_EQ(cursor.position(), reference.characterCount() - 1);

    // Into the middle of a line: the line is split where the piece ends.
    QTextDocument middle;
    build(middle, {{{{QStringLiteral("AB"), black}}}});
    QTextCursor at(&middle);
    // Position 1 lies between "A" and "B", so A joins the piece's first line and B goes to the
    // paragraph after its break.
    at.setPosition(1);
    ASSERT_TRUE(rtf::insert(at, rtf));
    EXPECT_EQ(blocks(middle), (QStringList{QStringLiteral("A土层名称：粉质黏土"), QStringLiteral("层底深度：3.50"),
                                           QStringLiteral("B")}));
    EXPECT_EQ(formatAt(middle, QStringLiteral("土层")).foreground().color(), red);
    EXPECT_EQ(formatAt(middle, QStringLiteral("粉质")).foreground().color(), black);
    EXPECT_EQ(formatAt(middle, QStringLiteral("3.50")).foreground().color(), black);
    // The centred alignment of the piece's second paragraph arrives with it.
    EXPECT_EQ(middle.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignHCenter);
    // The paragraph that receives the rest of the split line does not take on the piece's
    // alignment.
    EXPECT_FALSE(middle.findBlockByNumber(2).blockFormat().hasProperty(QTextFormat::BlockAlignment));

    // A range within one line has no line break and inserts none.
    const QByteArray inLine = rtf::write(source, from + 2, from + 7);
    // The range has no paragraph end, so the output must hold no \par followed by a line end.
    EXPECT_FALSE(inLine.contains("\\par\r\n"));
    QTextDocument one;
    QTextCursor oneCursor(&one);
    ASSERT_TRUE(rtf::insert(oneCursor, inLine));
    EXPECT_EQ(one.toPlainText(), QStringLiteral("名称：粉质"));
    EXPECT_EQ(formatAt(one, QStringLiteral("粉")).foreground().color(), black);
    EXPECT_EQ(formatAt(one, QStringLiteral("名")).foreground().color(), red);
}

TEST(Rtf, InsertReplacesTheSelection)
{
    QTextDocument doc;
    build(doc, {{{{QStringLiteral("值：旧值"), black}}}});
    QTextCursor c(&doc);
    // Positions 2 to 4 select "旧值" in "值：旧值", which the inserted text replaces.
    c.setPosition(2);
    c.setPosition(4, QTextCursor::KeepAnchor);
    // The colour table's entry 0 is empty, so \cf1 is the first listed colour, red.
    ASSERT_TRUE(rtf::insert(c, "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 new}"));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("值：new"));
    EXPECT_EQ(formatAt(doc, QStringLiteral("new")).foreground().color(), red);

    // Bytes that are not RTF insert nothing and leave the selection alone.
    c.setPosition(0);
    c.setPosition(1, QTextCursor::KeepAnchor);
    QString error;
    // A failed insert must set an error text and change neither the document nor the cursor's
    // selection.
    EXPECT_FALSE(rtf::insert(c, "plain text", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("值：new"));
    EXPECT_EQ(c.selectedText(), QStringLiteral("值"));
}

TEST(Rtf, ReadsTheEditorTemplates)
{
    // The shipped templates: red labels, black values, and every line break black.
    const QString path = QStringLiteral(MIRT_DATA_SOURCE_DIR) + QStringLiteral("/Quorvane/新建工程概况.rtf");
    const QByteArray bytes = fileBytes(path);
    ASSERT_FALSE(bytes.isEmpty()) << "the shipped template is missing: " << path.toStdString();
    QTextDocument doc;
    QString error;
    ASSERT_TRUE(rtf::read(doc, bytes, &error)) << error.toStdString();
    // The template begins with an empty paragraph, whose caret format is checked on the next line.
    EXPECT_EQ(doc.firstBlock().text(), QString());
    EXPECT_EQ(QTextCursor(&doc).charFormat().foreground().color(), black);
    EXPECT_EQ(doc.findBlockByNumber(1).text(), QStringLiteral("工程名称："));
    EXPECT_EQ(formatAt(doc, QStringLiteral("工程名称")).foreground().color(), red);
    EXPECT_EQ(families(formatAt(doc, QStringLiteral("工程名称"))), QStringList{QStringLiteral("宋体")});
    // A cursor at the start of the block reports the format of its first character, or the caret
    // format if the block is empty.
    QTextCursor value(doc.findBlockByNumber(2));
    EXPECT_EQ(value.charFormat().foreground().color(), black);
}

TEST(Rtf, ReadsControlWordsAndEncodings)
{
    struct Case {
        const char* name;
        QByteArray rtf;
        QStringList paragraphs;
    };
    const QString cjk = QStringLiteral("中文");
    const std::vector<Case> cases = {
        {"code page 936 bytes", "{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}", {cjk}},
        {"a trail byte written as a plain character", "{\\rtf1\\ansi\\ansicpg936 \\'81@\\'81\\'40}",
         {QStringLiteral("丂丂")}},
        {"an escaped backslash as a trail byte (Shift-JIS)",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'83\\\\}", {QStringLiteral("ソ")}},
        {"font charset decides over the document code page",
         "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset134 SimSun;}}\\f0 caf\\'e9 "
         "\\f1 \\'d6\\'d0}",
         {QStringLiteral("café 中")}},
        {"Windows-1252 without \\ansicpg", "{\\rtf1\\ansi caf\\'e9}", {QStringLiteral("café")}},
        {"\\u with \\uc2 fallback bytes", "{\\rtf1\\uc2\\u20013\\'d6\\'d0x}", {QStringLiteral("中x")}},
        {"\\uc0", "{\\rtf1\\uc0\\u20013 x}", {QStringLiteral("中x")}},
        {"the fallback ends with the group", "{\\rtf1{\\u20013}?}", {QStringLiteral("中?")}},
        {"a negative \\u and a surrogate pair", "{\\rtf1\\u-10916?\\u-10176?\\u-9216?}",
         {QStringLiteral("한𠀀")}},
        {"an unpaired surrogate", "{\\rtf1 a\\u-10240?b}", {QStringLiteral("a\uFFFDb")}},
        {"\\line, \\par and a backslash before a line end", "{\\rtf1 a\\line b\\par c\\\r\nd}",
         {"a", "b", "c", "d"}},
        {"raw line ends are not text", "{\\rtf1 a\r\nb\rc\nd}", {"abcd"}},
        {"special characters",
         "{\\rtf1 \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet\\~\\-\\_\\{\\}\\\\\\tab.}",
         {QStringLiteral("—–‘’“”•\u00A0\u00AD\u2011{}\\\t.")}},
        {"unknown control words are ignored", "{\\rtf1 a\\foo12 b\\bar c}", {"abc"}},
        {"skipped destinations",
         "{\\rtf1{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}{\\header H}{\\footer F}{\\*\\unknown U}"
         "{\\pict\\wmetafile8 0102ab}{\\footnote N}text}",
         {"text"}},
        {"a field shows its result", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", {"link"}},
        {"an object shows its result",
         "{\\rtf1{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102}{\\result{\\pict 00}shown}}}",
         {"shown"}},
        {"binary data is skipped", "{\\rtf1 a{\\*\\blob\\bin4 }}}}}b}", {"ab"}},
        {"a table is text rows",
         "{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
         "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl\\cell c\\cell\\cell\\row\\pard after}",
         {"a\tb", "\tc\t", "after"}},
        {"a list number is text", "{\\rtf1{\\listtext\\pard\\plain 1.\\tab}item}", {"1.\titem"}},
        {"a huge \\uc skips to the end of the group", "{\\rtf1{\\uc99999999999\\u20013 abc}x}",
         {QStringLiteral("中x")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        QString error;
        // EXPECT rather than ASSERT, so a failed read still reports which paragraphs came out.
        EXPECT_TRUE(rtf::read(doc, c.rtf, &error)) << error.toStdString();
        EXPECT_EQ(blocks(doc), c.paragraphs);
    }
}

TEST(Rtf, ReadsFormatsAndRestoresThemWithGroups)
{
    // \fs counts half-points, so \fs21 is 10.5 points and \fs32 is 16. Colour entry 0 is empty,
    // which makes \cf0 mean "no colour". The closing brace after "styled" restores the outer
    // group's format for "back".
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1\\fcharset134 "
        "\\'ba\\'da\\'cc\\'e5;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}"
        "\\fs21 plain{\\b\\i\\ul\\f1\\fs32\\cf1 styled}back\\cf2 black\\cf0 auto\\b bold\\plain reset"
        "\\par\\pard\\qc centre\\par\\pard left}";
    QTextDocument doc;
    ASSERT_TRUE(rtf::read(doc, rtf));
    const QTextCharFormat plain = formatAt(doc, QStringLiteral("plain"));
    EXPECT_EQ(families(plain), QStringList{QStringLiteral("宋体")});
    EXPECT_EQ(plain.fontPointSize(), 10.5);
    EXPECT_FALSE(plain.hasProperty(QTextFormat::ForegroundBrush));
    const QTextCharFormat styled = formatAt(doc, QStringLiteral("styled"));
    EXPECT_EQ(families(styled), QStringList{QStringLiteral("黑体")});
    EXPECT_EQ(styled.fontPointSize(), 16);
    EXPECT_EQ(styled.fontWeight(), QFont::Bold);
    EXPECT_TRUE(styled.fontItalic());
    EXPECT_TRUE(styled.fontUnderline());
    EXPECT_EQ(styled.foreground().color(), red);
    const QTextCharFormat back = formatAt(doc, QStringLiteral("back"));
    EXPECT_EQ(back.fontPointSize(), 10.5);
    EXPECT_NE(back.fontWeight(), QFont::Bold);
    EXPECT_FALSE(back.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(formatAt(doc, QStringLiteral("black")).foreground().color(), black);
    EXPECT_FALSE(formatAt(doc, QStringLiteral("auto")).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(formatAt(doc, QStringLiteral("bold")).fontWeight(), QFont::Bold);
    // \plain resets character properties, and the size goes to 12 points, not to the 10.5 that
    // \fs21 set earlier.
    EXPECT_EQ(formatAt(doc, QStringLiteral("reset")).fontPointSize(), 12);
    EXPECT_NE(formatAt(doc, QStringLiteral("reset")).fontWeight(), QFont::Bold);
    EXPECT_EQ(doc.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignHCenter);
    // A second \pard clears the centring set by \qc in the paragraph before.
    EXPECT_FALSE(doc.findBlockByNumber(2).blockFormat().hasProperty(QTextFormat::BlockAlignment));

    // A colour table whose entry 0 is a colour of its own.
    QTextDocument explicitZero;
    // When entry 0 of the colour table is a real colour, \cf0 selects it instead of meaning "no
    // colour".
    ASSERT_TRUE(rtf::read(explicitZero, "{\\rtf1{\\colortbl\\red0\\green0\\blue255;}\\cf0 blue}"));
    EXPECT_EQ(formatAt(explicitZero, QStringLiteral("blue")).foreground().color(), QColor(0, 0, 255));
}

TEST(Rtf, ReadsEastAsianAssociatedProperties)
{
    // Word and LibreOffice give East Asian text its font, size and bold through \dbch with \af, \afs, \ab.
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset134 SimHei;}{\\f2\\fcharset134 SimSun;}}"
        "{\\dbch\\afs28\\ab\\af1\\dbch \\u24037?\\u8220?}"
        "{\\rtlch\\ab\\ltrch\\f0\\hich\\af0\\dbch\\af2\\loch\\f0 Latin\\u20013?}}";
    QTextDocument doc;
    ASSERT_TRUE(rtf::read(doc, rtf));
    const QTextCharFormat bold = formatAt(doc, QStringLiteral("工"));
    EXPECT_EQ(families(bold), QStringList{QStringLiteral("SimHei")});
    EXPECT_EQ(bold.fontPointSize(), 14);
    EXPECT_EQ(bold.fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(doc, QStringLiteral("“")).fontWeight(), QFont::Bold); // in the \dbch region
    const QTextCharFormat latin = formatAt(doc, QStringLiteral("Latin"));
    EXPECT_EQ(families(latin), QStringList{QStringLiteral("Arial")});
    EXPECT_NE(latin.fontWeight(), QFont::Bold); // \ab after \rtlch is for right-to-left text
    EXPECT_EQ(families(formatAt(doc, QStringLiteral("中"))), QStringList{QStringLiteral("SimSun")});
}

TEST(Rtf, ReadsWhatLibreOfficeWrites)
{
    // Made by tools/make_rtf_fixtures.sh from rtf-libreoffice.html.
    const QByteArray bytes = fileBytes(MIRT_FIXTURE("rtf-libreoffice.rtf"));
    ASSERT_FALSE(bytes.isEmpty());
    QTextDocument doc;
    QString error;
    ASSERT_TRUE(rtf::read(doc, bytes, &error)) << error.toStdString();
    const QStringList text = blocks(doc);
    // The test stops here if fewer than six paragraphs came out, before the indexes below read
    // text[0] to text[5].
    ASSERT_GE(text.size(), 6) << text.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(text[0], QStringLiteral("工程名称：Project城东污水处理厂勘察"));
    EXPECT_EQ(text[1], QStringLiteral("场地类别：Ⅱ类"));
    EXPECT_EQ(text[2], QStringLiteral("Remarks — “引号” and underlined text."));
    EXPECT_EQ(text[3], QStringLiteral("层号\t土层名称"));
    EXPECT_EQ(text[4], QStringLiteral("①\t杂填土"));
    EXPECT_EQ(text[5], QStringLiteral("表后文字"));

    EXPECT_EQ(formatAt(doc, QStringLiteral("工程名称")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(doc, QStringLiteral("Project")).fontWeight(), QFont::Bold);
    EXPECT_NE(formatAt(doc, QStringLiteral("城东")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(doc, QStringLiteral("场地类别")).foreground().color(), red);
    EXPECT_NE(formatAt(doc, QStringLiteral("Ⅱ类")).foreground().color(), red);
    EXPECT_TRUE(formatAt(doc, QStringLiteral("Remarks")).fontItalic());
    EXPECT_TRUE(formatAt(doc, QStringLiteral("underlined")).fontUnderline());
    // The size check uses the label's characters; its font family is compared below.
    EXPECT_EQ(formatAt(doc, QStringLiteral("场地")).fontPointSize(), 14);
    const QStringList song = families(formatAt(doc, QStringLiteral("城东")));
    const QStringList hei = families(formatAt(doc, QStringLiteral("场地")));
    EXPECT_EQ(song, QStringList{QStringLiteral("宋体")});
    EXPECT_EQ(hei, QStringList{QStringLiteral("黑体")});
    EXPECT_EQ(doc.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignHCenter);
}

TEST(Rtf, ReadsWhatWordPadWrites)
{
    const QByteArray bytes = fileBytes(MIRT_FIXTURE("rtf-wordpad.rtf"));
    ASSERT_FALSE(bytes.isEmpty());
    QTextDocument doc;
    QString error;
    ASSERT_TRUE(rtf::read(doc, bytes, &error)) << error.toStdString();
    // The last entry, QString(), is the empty paragraph at the end of the file.
    EXPECT_EQ(blocks(doc), (QStringList{QStringLiteral("工程名称：ZK1"), QStringLiteral("标题"),
                                        QStringLiteral("单价€5，字𠀀"), QStringLiteral("Tab\t名称"),
                                        QStringLiteral("图后"), QStringLiteral("“第一行”"),
                                        QStringLiteral("第二行—"), QString()}));
    EXPECT_EQ(formatAt(doc, QStringLiteral("工程")).foreground().color(), red);
    EXPECT_EQ(formatAt(doc, QStringLiteral("ZK1")).foreground().color(), black);
    EXPECT_EQ(families(formatAt(doc, QStringLiteral("工程"))), QStringList{QStringLiteral("宋体")});
    const QTextCharFormat title = formatAt(doc, QStringLiteral("标题"));
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    EXPECT_EQ(families(title), QStringList{QStringLiteral("黑体")});
    EXPECT_EQ(title.fontPointSize(), 16);
    EXPECT_EQ(doc.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(families(formatAt(doc, QStringLiteral("Tab"))), QStringList{QStringLiteral("Arial")});
    EXPECT_TRUE(formatAt(doc, QStringLiteral("第一")).fontItalic());
    EXPECT_FALSE(formatAt(doc, QStringLiteral("第二")).fontItalic());
}

TEST(Rtf, LibreOfficeReadsWhatTheWriterWrites)
{
    QTextDocument doc;
    // The second paragraph is empty, and the text holds braces, a backslash, a tab and characters
    // outside the code page. All of them must reach the plain-text output unchanged.
    build(doc, {{{{QStringLiteral("工程名称："), red, QStringLiteral("宋体"), 12},
                  {QStringLiteral("城东{污水}处理厂\\"), black, QStringLiteral("宋体"), 12}}},
                {},
                {{{QStringLiteral("Tab\tstop, 한국어 €5 ¢ 𠀀"), {}, QStringLiteral("Arial")}}, Qt::AlignHCenter},
                {{{QStringLiteral("Ⅱ类①—“”"), black, QStringLiteral("黑体"), 16, true}}}});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = dir.filePath(QStringLiteral("doc.rtf"));
    {
        QFile f(input);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf::write(doc));
    }
    const OfficeConversion converted = convertWithOffice({input}, QStringLiteral("txt"));
    ASSERT_TRUE(converted.ok) << converted.error.toStdString();
    QString text = converted.outputs.front();
    // Line ends from the conversion are normalised and one trailing line end is dropped, so the
    // text compares with toPlainText, which joins blocks with "\n" and has no final newline.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    EXPECT_EQ(text, doc.toPlainText());
}

TEST(Rtf, MalformedInputEndsAndIsReported)
{
    struct Case {
        const char* name;
        QByteArray rtf;
        bool ok;
        QString contains; // text the document keeps
    };
    // Deep nesting checks that depth alone neither fails nor exhausts the reader. In the 400,000
    // case, "y" after all the closing braces must still be read.
    const QByteArray deep10k = "{\\rtf1 " + QByteArray(10000, '{') + "x" + QByteArray(10000, '}') + "}";
    const QByteArray deep100k = "{\\rtf1 " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "}";
    const QByteArray deep400k = "{\\rtf1 " + QByteArray(400000, '{') + "x\\b" + QByteArray(400000, '}') + "y}";
    // Groups that are never closed must be reported as an error, while the text read so far stays.
    const QByteArray open100k = "{\\rtf1 " + QByteArray(100000, '{') + "x";
    const std::vector<Case> cases = {
        {"not RTF", "hello world", false, {}},
        {"empty", "", false, {}},
        {"only the start", "{\\rtf", false, {}},
        {"a missing closing brace", "{\\rtf1 abc", false, "abc"},
        {"missing closing braces in groups", "{\\rtf1 a{\\b b{\\i c", false, "abc"},
        {"an extra closing brace", "{\\rtf1 abc}}", false, "abc"},
        {"trailing line end and NUL are fine", QByteArray("{\\rtf1 abc}\r\n\0", 14), true, "abc"},
        {"a backslash at the end", "{\\rtf1 abc\\", false, "abc"},
        {"a truncated \\'", "{\\rtf1 abc\\'", false, "abc"},
        {"a truncated \\'h", "{\\rtf1 abc\\'4", false, "abc"},
        {"\\' with no hex digits", "{\\rtf1 abc\\'zz}", false, "abc"},
        {"a huge \\u", "{\\rtf1 a\\u99999999999 xb}", false, QStringLiteral("a\uFFFDb")},
        {"a huge negative \\u", "{\\rtf1 a\\u-99999999999 xb}", false, QStringLiteral("a\uFFFDb")},
        {"a huge parameter", "{\\rtf1 \\fs999999999999999999999 a\\f99999999999999 b\\cf-999999999 c}", true,
         "abc"},
        {"\\bin beyond the end", "{\\rtf1 a\\bin999999 xyz}", false, "a"},
        {"\\bin with a huge number", "{\\rtf1 a\\bin99999999999999999999", false, "a"},
        {"a negative \\bin", "{\\rtf1 a\\bin-5 b}", true, "ab"},
        {"10,000 nested groups", deep10k, true, "x"},
        {"100,000 nested groups", deep100k, true, "x"},
        {"400,000 nested groups", deep400k, true, "xy"},
        {"100,000 unclosed groups", open100k, false, "x"},
        {"a lone lead byte at the end", "{\\rtf1\\ansicpg936 a\\'d6}", true, "a"},
        {"a control word of 100,000 letters", "{\\rtf1 a\\" + QByteArray(100000, 'x') + " b}", true, "ab"},
        {"a font table without names", "{\\rtf1{\\fonttbl{\\f0}{\\f1;}\\f2}\\f0 a\\f1 b\\f2 c}", true, "abc"},
        {"a colour index beyond the table", "{\\rtf1{\\colortbl;}\\cf55 a\\highlight9 b}", true, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        QString error;
        EXPECT_EQ(rtf::read(doc, c.rtf, &error), c.ok) << error.toStdString();
        // An error text must be set exactly when read returns false, in both directions.
        EXPECT_EQ(error.isEmpty(), c.ok);
        // An empty expected text means the document must stay empty, not just lack some text.
        if (c.contains.isEmpty())
            EXPECT_TRUE(doc.isEmpty());
        else
            EXPECT_TRUE(doc.toPlainText().contains(c.contains)) << doc.toPlainText().toStdString();
    }
}

TEST(Rtf, RandomBytesNeverBreakTheReader)
{
    // Random bytes after the RTF start, biased to the characters that steer the parser, and random damage to a
    // real document. Each must end with either success or an error text.
    QTextDocument source;
    build(source, {{{{QStringLiteral("工程名称："), red, QStringLiteral("宋体"), 12},
                     {QStringLiteral("城东𠀀{}\\"), black, QStringLiteral("黑体"), 10.5, true}}},
                   {{{QStringLiteral("表\t格"), {}, {}, 0, false, true, true}}, Qt::AlignRight}});
    // Adds a skipped destination holding \bin data and a field whose result holds table words, so
    // damage can reach those paths too.
    const QByteArray real = rtf::write(source) + "{\\*\\x{\\bin3 abc}}{\\field{\\fldrslt a\\cell\\row}}";
    const QByteArray steering = "{}\\\\\\'u-0123456789abcdefbinucparcell ;\t\r\n?";
    // A fixed seed gives the same 400 inputs on every run, so a failing round can be reproduced by
    // its number.
    QRandomGenerator random(20240229);
    for (int round = 0; round < 400; ++round) {
        QByteArray data;
        if (round % 2 == 0) {
            data = "{\\rtf1";
            const int size = random.bounded(2000);
            for (int i = 0; i < size; ++i)
                data.append(random.bounded(4) == 0 ? char(random.bounded(256))
                                                   : steering[random.bounded(int(steering.size()))]);
        } else {
            data = real;
            const int damage = 1 + random.bounded(8);
            for (int i = 0; i < damage; ++i) {
                const int at = random.bounded(int(data.size()));
                // Each damage step overwrites one byte, removes 1 to 20 bytes, or truncates at the
                // chosen offset.
                switch (random.bounded(3)) {
                case 0: data[at] = char(random.bounded(256)); break;
                case 1: data.remove(at, 1 + random.bounded(20)); break;
                default: data.truncate(at); break;
                }
                // Truncating at offset 0 empties the data, and bounded() needs an upper bound
                // above zero, so the loop stops before drawing another offset.
                if (data.isEmpty())
                    break;
            }
        }
        QTextDocument doc;
        QString error;
        const bool ok = rtf::read(doc, data, &error);
        EXPECT_EQ(ok, error.isEmpty()) << "round " << round;
        // Whatever was read can be written and read again.
        QTextDocument again;
        // Even a partly read document must give output that reads back without error.
        EXPECT_TRUE(rtf::read(again, rtf::write(doc))) << "round " << round;
        const QString a = again.toPlainText(), b = doc.toPlainText();
        if (a != b) {
            qsizetype i = 0;
            // Finds the first differing index; for "ab" against "abc" that is 2, reported as got
            // -1 and want 'c', since -1 marks a string that has already ended.
            while (i < a.size() && i < b.size() && a[i] == b[i])
                ++i;
            ADD_FAILURE() << "round " << round << " at " << i << " got " << (i < a.size() ? a[i].unicode() : -1)
                          << " want " << (i < b.size() ? b[i].unicode() : -1) << " sizes " << a.size() << " " << b.size();
        }
    }
}

} // namespace rtftest
