/*
 * Tests RichTextBox, whose positions count each CR and LF of text() as one character and map to
 * and from positions of the underlying Qt document. Documents are built through
 * testdoc::writeRuns, setting the colour at the caret and then writing the text. The colour at a
 * caret or a selection is read back with selColor. Edits the program makes (setSelText,
 * setSelColor) are compared with user edits (userInsert, userBackspace, userDelete,
 * userMoveSelection), which a red label, a lock, a line guard or the trailing-line rule may
 * refuse, raising editRefused with a reason. Further tests check textLines() against a fresh
 * reading after random edits, the change signal, and RTF round trips through selections, strings
 * and files.
 */
#include "platform/richtextbox.h"
#include "testsupport/colouredtext.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace richtextboxtest {

using namespace Qt::StringLiterals;

namespace {

// Red is the colour the protection tests treat as label text; black and blue are value colours.
const QColor red(255, 0, 0);
const QColor black(0, 0, 0);
const QColor blue(0, 0, 255);

using Run = testdoc::ColouredRun;

// Builds the document the way the program does: colour at the caret, then the text.
void build(RichTextBox& box, const std::vector<Run>& runs)
{
    // Each run's colour is set at the caret before its text is written, so writing order decides
    // which characters carry which colour.
    testdoc::writeRuns(box, runs);
}

// The overview's first field: an empty line, the red label, the black value line.
void overview(RichTextBox& box)
{
    // Positions of the result: 0–1 the first line break, 2–6 the red label, 7–8 its line break,
    // 9–11 the blanks and X; textLength is 12.
    build(box, {{QStringLiteral("\r\n"), black}, {QStringLiteral("工程名称："), red}, {QStringLiteral("\r\n  X"), black}});
}

std::optional<QColor> colourAt(RichTextBox& box, int position)
{
    // Setting the start collapses the selection to a caret, so selColor below follows the caret
    // rule and not a selection's.
    box.setSelStart(position);
    return box.selColor();
}

std::string describe(const std::optional<QColor>& c)
{
    // An empty optional prints as "none", so a mixed selection and a single colour can be compared
    // and shown in one failure message.
    return c ? c->name().toStdString() : std::string("none");
}

} // namespace

TEST(RichTextBox, OverviewFieldReadsAsTheProgramCountsIt)
{
    RichTextBox box;
    overview(box);
    EXPECT_EQ(box.text(), QStringLiteral("\r\n工程名称：\r\n  X"));
    // 12 = 2 + 5 + 2 + 3: every CR and LF counts as one position, as in text().
    EXPECT_EQ(box.textLength(), 12);
    EXPECT_EQ(box.lineCount(), 3);

    box.setSelStart(11);
    EXPECT_EQ(box.selStart(), 11);
    box.setSelLength(1);
    EXPECT_EQ(box.selText(), QStringLiteral("X"));

    EXPECT_EQ(colourAt(box, 4), red);
    EXPECT_EQ(colourAt(box, 11), black);

    // Positions 4 to 10 hold red and black characters, so selColor has no single value to give.
    box.select(4, 7); // "名称：", the line break and the value's blanks
    EXPECT_EQ(box.selText(), QStringLiteral("名称：\r\n  "));
    EXPECT_FALSE(box.selColor().has_value());
    // Positions 2 to 6 are the label alone, all red.
    box.select(2, 5);
    EXPECT_EQ(box.selColor(), red);
}

// The colour at an empty selection: at a line start (and at 0) the character at the caret, elsewhere the one
// before it; a caret between CR and LF stands at the end of its line.
TEST(RichTextBox, ColourAtTheCaretFollowsTheLineStartRule)
{
    RichTextBox box;
    // Line 0 empty, line 1 red label with a red line break, line 2 empty with a black line break, line 3 a blue
    // value, line 4 red label ending the text with its line break, line 5 empty (the last).
    build(box, {{QStringLiteral("\r\n"), black},
                {QStringLiteral("标签：\r\n"), red},
                {QStringLiteral("\r\n"), black},
                {QStringLiteral("v1"), blue},
                {QStringLiteral("\r\n"), black},
                {QStringLiteral("标签2：\r\n"), red}});
    // The text must be exactly this for the positions below to fall where the cases say.
    ASSERT_EQ(box.text(), QStringLiteral("\r\n标签：\r\n\r\nv1\r\n标签2：\r\n"));
    struct Case {
        int position;
        QColor expected;
        const char* why;
    };
    // Positions: 0–1 the first line break, 2–4 the label, 5–6 its break, 7–8 the empty line's
    // break, 9–10 "v1", 11–12 its break, 13–16 the second label, 17–18 its break, 19 the end of
    // the text.
    const std::vector<Case> cases = {
        {0, black, "start of the text, an empty line: its own line break"},
        {1, black, "between CR and LF of an empty line: its line end, which is its start"},
        {2, red, "line start: the label's first character"},
        {3, red, "inside the label: the character before"},
        {5, red, "end of the label line: the label's last character"},
        {6, red, "between CR and LF after the label: the end of the label line"},
        {7, black, "start of an empty line after a red line break: its own black line break"},
        {9, blue, "line start of a value: the value's first character"},
        {10, blue, "inside the value"},
        {11, blue, "end of the value line: the character before"},
        {13, red, "line start of the second label"},
        {17, red, "end of the second label"},
        {19, red, "the empty last line: the red line break before it"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(colourAt(box, c.position)), describe(c.expected)) << "position " << c.position << ": "
                                                                              << c.why;
}

TEST(RichTextBox, ColourOfASelectionCountsItsLineBreaks)
{
    RichTextBox box;
    build(box, {{QStringLiteral("ab"), black}, {QStringLiteral("\r\n"), red}, {QStringLiteral("cd"), black}});
    struct Case {
        int start;
        int length;
        std::optional<QColor> expected;
    };
    // A selection end between CR and LF falls back to the line end, so {1, 2} covers only "b" and
    // reads black, while {1, 3} takes in the red break as well and is mixed.
    const std::vector<Case> cases = {
        {0, 2, black},
        {2, 2, red},          // the line break alone
        {1, 2, black},        // "b" up to the LF, which counts as the line end
        {1, 3, std::nullopt}, // "b" and the line break
        {0, 6, std::nullopt},
        {4, 2, black},
    };
    for (const Case& c : cases) {
        box.select(c.start, c.length);
        EXPECT_EQ(describe(box.selColor()), describe(c.expected)) << c.start << "+" << c.length;
    }
}

TEST(RichTextBox, PositionsRoundTripOverEveryCharacter)
{
    RichTextBox box;
    QString text;
    // Sixty lines of zero to six wide characters and zero to two 'a's, including empty lines, so a
    // line break stands next to every kind of character.
    for (int line = 0; line < 60; ++line) {
        if (line)
            text += QStringLiteral("\r\n");
        text += QString(line % 7, QChar(u'土')) + QString(line % 3, QChar(u'a'));
    }
    box.setText(text);
    ASSERT_EQ(box.text(), text);
    ASSERT_EQ(box.textLength(), text.size());
    for (int p = 0; p <= text.size(); ++p) {
        // A position just after a CR lies between CR and LF. The Qt round trip and the text a
        // selection starts from fall back to the line end, one less, while selStart still reads
        // back the value set.
        const bool betweenCrLf = p > 0 && text.at(p - 1) == u'\r';
        const int effective = betweenCrLf ? p - 1 : p;
        ASSERT_EQ(box.fromQtPosition(box.toQtPosition(p)), effective) << p;
        box.setSelStart(p);
        ASSERT_EQ(box.selStart(), p) << "a position is read back as it was set";
        // The selection runs to the end of the text, so selText must equal the rest of the string
        // from the effective start.
        box.setSelLength(text.size() - p);
        ASSERT_EQ(box.selText(), text.mid(effective)) << p;
    }
}

TEST(RichTextBox, WalksOneCharacterAtATimeOverLineBreaks)
{
    RichTextBox box;
    box.setText(QStringLiteral("ab\r\ncd"));
    box.setSelStart(0);
    std::vector<int> forward;
    for (int i = 0; i < 8; ++i) {
        forward.push_back(box.selStart());
        box.setSelStart(box.selStart() + 1);
    }
    // Stepping by one visits 3, the point between CR and LF, and stays at 6, the length: a start
    // past the end is clamped.
    EXPECT_EQ(forward, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 6}));
    std::vector<int> backward;
    while (box.selStart() > 0) {
        box.setSelStart(box.selStart() - 1);
        backward.push_back(box.selStart());
    }
    EXPECT_EQ(backward, (std::vector<int>{5, 4, 3, 2, 1, 0}));
}

TEST(RichTextBox, PositionsHoldOnAHundredThousandCharacters)
{
    RichTextBox box;
    QString text;
    int line = 0;
    // Lines are added until the text passes 100000 characters, so the positions tested lie far
    // beyond the first lines.
    while (text.size() < 100000) {
        if (line)
            text += QStringLiteral("\r\n");
        text += QStringLiteral("第%1行").arg(line) + QString(line % 23, QChar(u'x'));
        ++line;
    }
    box.setText(text);
    ASSERT_EQ(box.text(), text);
    ASSERT_GT(box.textLength(), 100000);
    // The checks fall on either side of 2^15 and 2^16 as well as at both ends of the text.
    for (const int p : {0, 1, 32767, 32768, 65535, 65536, 77777, 99998, int(text.size()) - 1, int(text.size())}) {
        box.setSelStart(p);
        EXPECT_EQ(box.selStart(), p);
        const int effective = p > 0 && text.at(p - 1) == u'\r' ? p - 1 : p;
        EXPECT_EQ(box.fromQtPosition(box.toQtPosition(p)), effective) << p;
        box.setSelLength(5);
        const int end = std::min(p + 5, int(text.size()));
        // A five-character selection whose end falls just after a CR ends at the line end instead,
        // so the expected text drops that CR.
        const int effectiveEnd = text.at(end - 1) == u'\r' ? end - 1 : end;
        EXPECT_EQ(box.selText(), text.mid(effective, effectiveEnd - effective)) << p;
    }
    // Editing far into the text lands where the position says.
    const int at = text.indexOf(QStringLiteral("第3000行"));
    // The caret is set by position alone, far into the text; the edit must land exactly there.
    box.setSelStart(at);
    box.setSelText(QStringLiteral("#"));
    EXPECT_EQ(box.text().mid(at, 7), QStringLiteral("#第3000行"));
    // After insertion the caret stands just after the inserted character.
    EXPECT_EQ(box.selStart(), at + 1);
}

TEST(RichTextBox, OutOfRangePositionsClampOrThrow)
{
    RichTextBox box;
    box.setText(QStringLiteral("ab\r\ncd"));
    // A start past the end is clamped to the length, 6.
    box.setSelStart(99);
    EXPECT_EQ(box.selStart(), 6);
    box.setSelStart(3);
    // A length past the end is cut to what remains after the start: 6 − 3 = 3.
    box.setSelLength(99);
    EXPECT_EQ(box.selLength(), 3);
    EXPECT_THROW(box.setSelStart(-1), RichTextBox::PositionError);
    EXPECT_THROW(box.setSelLength(-1), RichTextBox::PositionError);
    EXPECT_THROW(box.find(u"a", -1), RichTextBox::PositionError);
    // The throws happen before anything changes, so the start set at 3 is still there.
    EXPECT_EQ(box.selStart(), 3) << "a refused position leaves the selection";
}

TEST(RichTextBox, SetSelTextReplacesOrInsertsAndLeavesTheCaretAfter)
{
    struct Case {
        int start;
        int length;
        QString inserted;
        QString expected;
        int caret;
    };
    // The text is "ab\r\n\r\ncd": 0–1 "ab", 2–3 and 4–5 line breaks, 6–7 "cd". A lone LF or a lone
    // CR is written as CR LF, so "e\nf" adds four characters and the caret ends at 6 + 4 = 10.
    const std::vector<Case> cases = {
        {2, 0, QStringLiteral("X"), QStringLiteral("abX\r\n\r\ncd"), 3},
        {3, 0, QStringLiteral("Z"), QStringLiteral("abZ\r\n\r\ncd"), 3}, // between CR and LF: the line end
        {4, 0, QStringLiteral("X"), QStringLiteral("ab\r\nX\r\ncd"), 5},   // the empty line
        {0, 2, QStringLiteral("土"), QStringLiteral("土\r\n\r\ncd"), 1},
        {4, 2, QStringLiteral("1\r\n2"), QStringLiteral("ab\r\n1\r\n2cd"), 8},
        {6, 0, QStringLiteral("e\nf"), QStringLiteral("ab\r\n\r\ne\r\nfcd"), 10}, // LF alone is a line break too
        {6, 0, QStringLiteral("e\rf"), QStringLiteral("ab\r\n\r\ne\r\nfcd"), 10}, // and CR alone
        {1, 4, QString(), QStringLiteral("a\r\ncd"), 1},
    };
    for (const Case& c : cases) {
        RichTextBox box;
        box.setText(QStringLiteral("ab\r\n\r\ncd"));
        box.select(c.start, c.length);
        box.setSelText(c.inserted);
        EXPECT_EQ(box.text(), c.expected) << c.start << "+" << c.length;
        EXPECT_EQ(box.selStart(), c.caret) << c.start << "+" << c.length;
        EXPECT_EQ(box.selLength(), 0);
    }
}

TEST(RichTextBox, InsertedTextTakesTheFormatAtTheInsertionPoint)
{
    struct Case {
        int start;
        int length;
        QColor expected;
        const char* why;
    };
    const std::vector<Case> cases = {
        {7, 0, red, "end of the label line: the label's colour"},
        {9, 0, black, "start of the value line: the value's colour"},
        {12, 0, black, "end of the value"},
        {2, 0, red, "before the label at its line start"},
        {4, 2, red, "over a selection: its first character's"},
        {8, 3, black, "from the LF: the line break's colour"},
    };
    for (const Case& c : cases) {
        RichTextBox box;
        overview(box);
        box.select(c.start, c.length);
        // Q is found by searching, since the replacement moves positions; its colour shows which
        // format the insertion took.
        box.setSelText(QStringLiteral("Q"));
        const int q = box.text().indexOf(u'Q');
        ASSERT_GE(q, 0);
        box.select(q, 1);
        EXPECT_EQ(describe(box.selColor()), describe(c.expected)) << c.why;
    }
}

TEST(RichTextBox, FormatSetAtAnEmptySelectionServesTheNextInsertion)
{
    RichTextBox box;
    overview(box);
    // Position 12 is the end of the text, and the formats set at an empty selection are held for
    // the next insertion.
    box.setSelStart(12);
    box.setSelFontName(QStringLiteral("宋体"));
    box.setSelColor(blue);
    EXPECT_EQ(box.selFontName(), QStringLiteral("宋体"));
    EXPECT_EQ(box.selColor(), blue);
    box.setSelText(QStringLiteral("Y"));
    box.select(12, 1);
    EXPECT_EQ(box.selFontName(), QStringLiteral("宋体"));
    EXPECT_EQ(box.selColor(), blue);

    // Moving the caret forgets it.
    box.setSelStart(11);
    box.setSelColor(red);
    // Moving the caret away and back drops the held red, and at 11 the caret reads the blank
    // before it, which is black.
    box.setSelStart(10);
    box.setSelStart(11);
    EXPECT_EQ(box.selColor(), black);
}

TEST(RichTextBox, FormatsOfASelection)
{
    RichTextBox box;
    box.setText(QStringLiteral("line one\r\nline two"));
    box.select(0, 4);
    box.setSelFontName(QStringLiteral("黑体"));
    box.setSelFontSize(11);
    box.setSelBold(true);
    box.setSelColor(red);
    EXPECT_EQ(box.selFontName(), QStringLiteral("黑体"));
    EXPECT_EQ(box.selFontSize(), 11.0);
    EXPECT_EQ(box.selBold(), true);
    EXPECT_EQ(box.selColor(), red);
    // Positions 2 to 7 cover two formatted and four plain characters, so each format has no single
    // value.
    box.select(2, 6);
    EXPECT_FALSE(box.selFontName().has_value());
    EXPECT_FALSE(box.selFontSize().has_value());
    EXPECT_FALSE(box.selBold().has_value());
    EXPECT_FALSE(box.selColor().has_value());

    // Position 12 lies in the second line; alignment applies to whole lines, so the first line
    // stays left.
    box.setSelStart(12);
    box.setSelAlignment(Qt::AlignHCenter);
    box.setSelStart(0);
    EXPECT_EQ(box.selAlignment(), Qt::AlignLeft);
    box.select(0, 12);
    // The selection reaches into both lines, whose alignments differ.
    EXPECT_FALSE(box.selAlignment().has_value());
    box.setSelAlignment(Qt::AlignLeft);
    // Setting the alignment over a selection that spans both lines gives both the same value.
    EXPECT_EQ(box.selAlignment(), Qt::AlignLeft);
}

TEST(RichTextBox, CaretMovesUpToAndSpanCharacterSets)
{
    // Positions: 0–1 "ab", 2–3 a break, 4–5 "cd", 6–7 and 8–9 breaks, 10–11 "ef", length 12.
    const QString text = QStringLiteral("ab\r\ncd\r\n\r\nef");
    using D = RichTextBox::Direction;
    using M = RichTextBox::Match;
    struct Case {
        const char* what;
        int start;
        int length;
        bool span;
        QString set;
        D direction;
        M match;
        int expectedStart;
        int expectedLength;
    };
    // upTo moves the caret to the first character that matches (or that does not, under NotInSet).
    // span extends the selection over the run of such characters, going from the selection's end
    // when moving forward. With no match left, upTo stops at the end or at 0.
    const std::vector<Case> cases = {
        {"up to the line end", 0, 0, false, QStringLiteral("\r\n"), D::Forward, M::InSet, 2, 0},
        {"already at the line end", 2, 0, false, QStringLiteral("\r\n"), D::Forward, M::InSet, 2, 0},
        {"up to the line feed", 0, 0, false, QStringLiteral("\n"), D::Forward, M::InSet, 3, 0},
        {"no line end left: the end", 11, 0, false, QStringLiteral("\r\n"), D::Forward, M::InSet, 12, 0},
        {"back to the line start", 6, 0, false, QStringLiteral("\r\n"), D::Backward, M::InSet, 4, 0},
        {"back with nothing before: 0", 1, 0, false, QStringLiteral("\r\n"), D::Backward, M::InSet, 0, 0},
        {"up to the first character outside the set", 4, 0, false, QStringLiteral("c"), D::Forward, M::NotInSet, 5, 0},
        {"span the line", 4, 0, true, QStringLiteral("\r\n"), D::Forward, M::NotInSet, 4, 2},
        {"span from a selection's end", 0, 1, true, QStringLiteral("\r\n"), D::Forward, M::NotInSet, 0, 2},
        {"span an empty line", 8, 0, true, QStringLiteral("\r\n"), D::Forward, M::NotInSet, 8, 0},
        {"span back", 6, 0, true, QStringLiteral("\r\n"), D::Backward, M::NotInSet, 4, 2},
        {"span line breaks", 2, 0, true, QStringLiteral("\r\n"), D::Forward, M::InSet, 2, 2},
    };
    for (const Case& c : cases) {
        RichTextBox box;
        box.setText(text);
        box.select(c.start, c.length);
        if (c.span)
            box.span(c.set, c.direction, c.match);
        else
            box.upTo(c.set, c.direction, c.match);
        EXPECT_EQ(box.selStart(), c.expectedStart) << c.what;
        EXPECT_EQ(box.selLength(), c.expectedLength) << c.what;
    }
}

TEST(RichTextBox, FindCountsLikeTheText)
{
    RichTextBox box;
    overview(box);
    // The label starts at 2, after the first line break.
    EXPECT_EQ(box.find(u"工程名称："), 2);
    // Starting at 1 skips the break at 0, so the next "\r\n" found is the one at 7.
    EXPECT_EQ(box.find(u"\r\n", 1), 7);
    EXPECT_EQ(box.find(u"X", 12), -1);
    EXPECT_EQ(box.find(u"x", 0, Qt::CaseInsensitive), 11);
    // A start past the end finds nothing; only a negative start throws, as tested above.
    EXPECT_EQ(box.find(u"X", 99), -1);
}

// Each line of textLines() as "start|text|red run".
QStringList describeLines(const RichTextBox& box)
{
    QStringList lines;
    for (const RichTextBox::TextLine& line : box.textLines())
        lines << QStringLiteral("%1|%2|%3").arg(line.start).arg(line.text).arg(line.redPrefix);
    return lines;
}

TEST(RichTextBox, TextLinesFollowEveryChangeOfTextAndColour)
{
    RichTextBox box;
    build(box, {{QStringLiteral("\r\n"), black},
                {QStringLiteral("工程名称："), red},
                {QStringLiteral("\r\n  X\r\n"), black},
                {QStringLiteral("红"), red},
                {QStringLiteral("黑"), blue},
                {QStringLiteral("红\r\n"), red}});
    const QStringList read = describeLines(box);
    // Line starts 0, 2, 9, 14 and 19: each start is the previous start plus its text length plus
    // two for the line break.
    EXPECT_EQ(read, (QStringList{u"0||0"_s, u"2|工程名称：|5"_s, u"9|  X|0"_s, u"14|红黑红|1"_s, u"19||0"_s}));
    // Reading twice must not change the kept lines.
    EXPECT_EQ(describeLines(box), read) << "an unchanged document reads the same again";

    struct Case {
        const char* what;
        std::function<void()> change;
        QString line; // the line that changed
        int index;
    };
    const Case cases[] = {
        {"a value line turned red",
         [&] {
             box.select(9, 2);
             box.setSelColor(red);
         },
         u"9|  X|2"_s, 2},
        {"the label turned black",
         [&] {
             box.select(2, 5);
             box.setSelColor(black);
         },
         u"2|工程名称：|0"_s, 1},
        {"text typed into a line",
         [&] {
             box.select(15, 1);
             box.setSelText(QStringLiteral("白白"));
         },
         u"14|红白白红|1"_s, 3},
        {"a line break typed",
         [&] {
             box.setSelStart(20);
             box.setSelText(QStringLiteral("\r\n"));
         },
         u"22||0"_s, 5},
    };
    for (const Case& c : cases) {
        c.change();
        const QStringList lines = describeLines(box);
        ASSERT_GT(lines.size(), c.index) << c.what;
        EXPECT_EQ(lines[c.index], c.line) << c.what;
        // The kept lines and lineCount must agree after every edit.
        EXPECT_EQ(lines.size(), box.lineCount()) << c.what;
        QStringList texts;
        for (const RichTextBox::TextLine& line : box.textLines())
            texts << line.text;
        // Joined with CR LF, the lines must give back text() exactly.
        EXPECT_EQ(texts.join(QStringLiteral("\r\n")), box.text()) << c.what;
    }
}

// The lines of `box` as a box reads them afresh from a copy of its document, formats and all.
QStringList freshlyReadLines(const RichTextBox& box)
{
    RichTextBox fresh;
    // Copying the document as a fragment into a new box makes it read every line from scratch,
    // with no kept state to carry errors over.
    QTextCursor(fresh.document()).insertFragment(QTextDocumentFragment(box.document()));
    return describeLines(fresh);
}

TEST(RichTextBox, TextLinesKeptThroughRandomEditsMatchAFreshReading)
{
    // The kept lines follow each edit by reading only the lines it touched: after any mix of typing, deleting,
    // line breaks typed and joined, and colour set over ranges, they are what a fresh reading gives.
    const unsigned seeds[] = {1, 2, 3, 7, 11, 42, 99, 2024};
    const QColor colours[] = {red, black, blue};
    const QString pieces[] = {u"标"_s, u"签："_s, u"值 12.5"_s, u"\r\n"_s, u"a\r\nb"_s, u"\r\n\r\n"_s, u"ZK"_s};
    for (const unsigned seed : seeds) {
        // Fixed seeds make each run repeatable; a failure names its seed and step.
        std::mt19937 random(seed);
        // Returns a value from 0 to n − 1, and 0 for n ≤ 0, so an empty range at the end of the
        // text gives a valid start.
        auto below = [&](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
        RichTextBox box;
        build(box, {{u"\r\n"_s, black}, {u"工程名称："_s, red}, {u"\r\n  某某工程\r\n"_s, black}, {u"孔号："_s, red},
                    {u"ZK1\r\n"_s, black}, {u"层底深度："_s, red}, {u"1.20\r\n\r\n"_s, blue}});
        ASSERT_EQ(describeLines(box), freshlyReadLines(box));
        for (int step = 0; step < 120; ++step) {
            const int length = box.textLength();
            const int start = below(length + 1);
            // The selection is at most six characters and never runs past the end.
            const int span = below(std::min(6, length - start) + 1);
            std::string what;
            switch (below(5)) {
            case 0: // typing, perhaps over a selection
                box.select(start, span);
                box.setSelColor(colours[below(3)]);
                box.setSelText(pieces[below(std::size(pieces))]);
                what = "typed";
                break;
            case 1: // deleting, line breaks included
                // At least one character is removed, so each delete changes the text unless it
                // falls where nothing follows.
                box.select(start, std::max(span, 1));
                box.setSelText(QString());
                what = "deleted";
                break;
            case 2: { // joining a line with the next
                // Searching from the random start finds the next line break. With none left, the
                // step is skipped along with its check.
                const int lineBreak = box.find(u"\r\n", start);
                if (lineBreak < 0)
                    continue;
                box.select(lineBreak, 2);
                box.setSelText(QString());
                what = "joined";
                break;
            }
            case 3: // a line break typed
                box.setSelStart(start);
                box.setSelText(u"\r\n"_s);
                what = "broke";
                break;
            default: // colour over a range, perhaps over several lines
                box.select(start, below(length - start + 1));
                box.setSelColor(colours[below(3)]);
                what = "coloured";
                break;
            }
            // Now and then several edits come before the next reading.
            if (below(4) == 0)
                continue;
            const QStringList kept = describeLines(box);
            ASSERT_EQ(kept, freshlyReadLines(box)) << "seed " << seed << ", step " << step << ", " << what;
            // The lines read must also match lineCount at each check.
            ASSERT_EQ(kept.size(), box.lineCount()) << "seed " << seed << ", step " << step;
        }
    }
}

TEST(RichTextBox, TextLinesOfADocumentWithATableFollowItsText)
{
    // A pasted table puts frame marks into the document: its lines are still the lines of text().
    RichTextBox box;
    build(box, {{QStringLiteral("标签："), red}, {QStringLiteral("\r\n值"), black}});
    // A cursor on the document itself bypasses the box's edit methods, so the table arrives as a
    // paste would bring it.
    QTextCursor cursor(box.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertTable(2, 1);
    cursor.insertText(QStringLiteral("格"));
    QStringList texts;
    for (const RichTextBox::TextLine& line : box.textLines()) {
        EXPECT_EQ(box.text().mid(line.start, line.text.size()), line.text);
        texts << line.text;
    }
    EXPECT_EQ(texts.join(QStringLiteral("\r\n")), box.text());
    // The first line begins with the three red characters of "标签：".
    EXPECT_EQ(box.textLines().first().redPrefix, 3);
}

TEST(RichTextBox, ChangeIsRaisedForTextEditsOnly)
{
    RichTextBox box;
    QSignalSpy changes(&box, &RichTextBox::change);
    box.setText(QStringLiteral("abc"));
    EXPECT_EQ(changes.count(), 1);
    box.setText(QStringLiteral("abc"));
    // setText raises change even when the new text equals the old.
    EXPECT_EQ(changes.count(), 2) << "setting the same text is still a change";
    box.select(0, 2);
    box.setSelColor(red);
    box.setSelAlignment(Qt::AlignHCenter);
    // Neither colour nor alignment changes the text, so no change is raised.
    EXPECT_EQ(changes.count(), 2) << "formats are no text change";
    box.setSelText(QStringLiteral("x\r\ny"));
    EXPECT_EQ(changes.count(), 3) << "one edit, one change";
    box.setSelText(QString());
    // An empty selection replaced by empty text changes nothing and raises nothing.
    EXPECT_EQ(changes.count(), 3) << "nothing replaced by nothing";
}

TEST(RichTextBox, ShowsStateWithoutAView)
{
    RichTextBox box;
    // The box keeps its visible and enabled state itself, with no widget behind it.
    EXPECT_TRUE(box.isVisible());
    box.setVisible(false);
    EXPECT_FALSE(box.isVisible());
    box.setEnabled(false);
    EXPECT_FALSE(box.isEnabled());
    box.setFocus(); // nothing to focus
    EXPECT_FALSE(box.hasFocus());
}

// --- Edits made by the user --------------------------------------------------------------------------------

TEST(RichTextBoxProtection, RefusesUserEditsThatWouldChangeALabel)
{
    enum class Edit { Type, Backspace, Delete, Remove };
    struct Case {
        const char* what;
        int start;
        int length;
        Edit edit;
        bool allowed;
    };
    // Positions as in overview(): 2–6 the label, 9–11 the value. A caret takes the colour the
    // caret rule gives it: red at 7 (the character before it) and at 2 (the character at a line
    // start), so typing there is refused. A selection holding any red is refused. Backspace at 9
    // removes the black break at 7–8 and is allowed. At 1 the caret is on the empty first line, so
    // Delete removes its black break.
    const std::vector<Case> cases = {
        {"type inside the label", 4, 0, Edit::Type, false},
        {"type at the end of the label line", 7, 0, Edit::Type, false},
        {"type before the label at its line start", 2, 0, Edit::Type, false},
        {"type at the start of the value line", 9, 0, Edit::Type, true},
        {"type at the end of the value", 12, 0, Edit::Type, true},
        {"type on the empty first line", 0, 0, Edit::Type, true},
        {"type over a selection holding red", 6, 4, Edit::Type, false},
        {"type over black text", 9, 2, Edit::Type, true},
        {"Backspace right after the label", 7, 0, Edit::Backspace, false},
        {"Backspace inside the label", 4, 0, Edit::Backspace, false},
        {"Backspace in the value", 10, 0, Edit::Backspace, true},
        {"Backspace joining a black line break", 9, 0, Edit::Backspace, true},
        {"Delete on the label", 6, 0, Edit::Delete, false},
        {"Delete before the label", 1, 0, Edit::Delete, true},
        {"Delete at the end of the text", 12, 0, Edit::Delete, true},
        {"cut over the label and value", 4, 8, Edit::Remove, false},
        {"cut in the value", 9, 3, Edit::Remove, true},
    };
    for (const Case& c : cases) {
        RichTextBox box;
        overview(box);
        box.select(c.start, c.length);
        // The spy is made after the setup, so it counts only the refusals of this edit.
        QSignalSpy refused(&box, &RichTextBox::editRefused);
        bool done = false;
        switch (c.edit) {
        case Edit::Type:
            done = box.userInsert(QStringLiteral("Q"));
            break;
        case Edit::Backspace:
            done = box.userBackspace();
            break;
        case Edit::Delete:
            done = box.userDelete();
            break;
        case Edit::Remove:
            done = box.userRemoveSelection();
            break;
        }
        EXPECT_EQ(done, c.allowed) << c.what;
        EXPECT_EQ(refused.count(), c.allowed ? 0 : 1) << c.what;
        // No case, allowed or refused, may touch the label's text.
        EXPECT_TRUE(box.text().contains(QStringLiteral("工程名称："))) << c.what;
        if (!c.allowed) {
            EXPECT_EQ(box.text(), QStringLiteral("\r\n工程名称：\r\n  X")) << c.what;
        }
    }
}

TEST(RichTextBoxProtection, TypedTextTakesTheValueFormatAndMovesTheCaret)
{
    RichTextBox box;
    overview(box);
    box.setSelStart(12);
    ASSERT_TRUE(box.userInsert(QStringLiteral("YZ")));
    EXPECT_EQ(box.text(), QStringLiteral("\r\n工程名称：\r\n  XYZ"));
    // Two characters typed at 12 leave the caret at 14.
    EXPECT_EQ(box.selStart(), 14);
    box.select(11, 3);
    EXPECT_EQ(box.selColor(), black);
}

TEST(RichTextBoxProtection, TheProgramMayStillChangeLabels)
{
    RichTextBox box;
    overview(box);
    box.select(2, 5);
    // setSelText is the program's own edit, so it replaces a label with no refusal; the new text
    // keeps the red of the first replaced character.
    box.setSelText(QStringLiteral("委托单位："));
    EXPECT_EQ(box.text(), QStringLiteral("\r\n委托单位：\r\n  X"));
    box.select(2, 5);
    EXPECT_EQ(box.selColor(), red);
}

TEST(RichTextBoxProtection, LockedOrUnprotectedBoxes)
{
    RichTextBox locked;
    locked.setText(QStringLiteral("abc"));
    locked.setLocked(true);
    locked.setSelStart(3);
    EXPECT_FALSE(locked.userInsert(QStringLiteral("d")));
    EXPECT_FALSE(locked.userBackspace());
    EXPECT_EQ(locked.text(), QStringLiteral("abc"));
    locked.setSelText(QStringLiteral("d"));
    // A lock refuses user edits only.
    EXPECT_EQ(locked.text(), QStringLiteral("abcd")) << "the program still writes into a locked box";

    RichTextBox pane; // the knowledge-base pane edits red text freely
    overview(pane);
    // With protection off, Q goes in at 4 and the caret moves to 5. The first Backspace removes Q,
    // the second removes the character at 3, giving the expected text.
    pane.setProtectsLabels(false);
    pane.setSelStart(4);
    EXPECT_TRUE(pane.userInsert(QStringLiteral("Q")));
    EXPECT_TRUE(pane.userBackspace());
    EXPECT_TRUE(pane.userBackspace());
    EXPECT_EQ(pane.text(), QStringLiteral("\r\n工名称：\r\n  X"));
}

TEST(RichTextBoxProtection, DropsMoveValueTextButNeverIntoOrOutOfALabel)
{
    struct Case {
        const char* what;
        int start;
        int length;
        int target;
        bool allowed;
        QString expected;
    };
    const QString original = QStringLiteral("\r\n工程名称：\r\n  X");
    const std::vector<Case> cases = {
        {"value text into the empty first line", 11, 1, 0, true, QStringLiteral("X\r\n工程名称：\r\n  ")},
        {"value text within the value", 11, 1, 9, true, QStringLiteral("\r\n工程名称：\r\nX  ")},
        {"value text into the label", 11, 1, 4, false, original},
        {"label text into the value", 2, 2, 12, false, original},
        {"onto itself", 9, 3, 10, true, original},
    };
    for (const Case& c : cases) {
        RichTextBox box;
        overview(box);
        box.select(c.start, c.length);
        int setDataCaret = -1;
        // oleSetData is heard only when a drop is accepted; the caret recorded then must be the
        // drop target.
        QObject::connect(&box, &RichTextBox::oleSetData, [&] { setDataCaret = box.selStart(); });
        // acceptsMoveTo must give the same answer before the drop as the move itself.
        EXPECT_EQ(box.acceptsMoveTo(c.target), c.allowed) << c.what << ": as the pointer shows it while dragging";
        EXPECT_EQ(box.userMoveSelection(c.target), c.allowed) << c.what;
        EXPECT_EQ(box.text(), c.expected) << c.what;
        if (c.allowed && c.expected != original) {
            EXPECT_EQ(setDataCaret, c.target) << c.what;
            // After a move the dropped text is selected at its new place and keeps the value's
            // black.
            EXPECT_EQ(box.selText(), original.mid(c.start, c.length)) << c.what << ": the dropped text is selected";
            EXPECT_EQ(box.selColor(), black) << c.what;
        } else {
            // Dropping a selection onto itself counts as allowed but asks for no data and leaves
            // the text as it was.
            EXPECT_EQ(setDataCaret, -1) << c.what << ": a refused drop asks for no data";
        }
    }
}

// The empty line after the last line break, where a part's text ends: under JoinsLastLine what the user puts there
// goes to the end of the line above, the last value; under Closed it is refused; under Free it stays there. Text
// typed over a selection that reaches onto it leaves the last line break where it is.
TEST(RichTextBoxProtection, TheEmptyLineAfterTheLastLineBreakJoinsTheLastValueOrTakesNothing)
{
    using Rule = RichTextBox::TrailingLine;
    enum class Edit { Type, Drop };
    struct Case {
        const char* what;
        Rule rule;
        Edit edit;
        int start;
        int length;
        int target; // of a drop
        QString expected; // empty: refused
    };
    const QString original = QStringLiteral("\r\n工程名称：\r\n  X\r\n");
    // Under JoinsLastLine a drop there moves text to the end of the line above: "X" from 11 ends
    // up back at 12 with no change, and the two blanks from 9 land after X. A selection from 11
    // over "X" and the last break keeps the break when typed over.
    const std::vector<Case> cases = {
        {"typed there, free", Rule::Free, Edit::Type, 14, 0, 0, QStringLiteral("\r\n工程名称：\r\n  X\r\nQ")},
        {"typed there, joining", Rule::JoinsLastLine, Edit::Type, 14, 0, 0, QStringLiteral("\r\n工程名称：\r\n  XQ\r\n")},
        {"typed there, closed", Rule::Closed, Edit::Type, 14, 0, 0, QString()},
        {"typed in the last value, closed", Rule::Closed, Edit::Type, 12, 0, 0,
         QStringLiteral("\r\n工程名称：\r\n  XQ\r\n")},
        {"typed over the value and the last line break, joining", Rule::JoinsLastLine, Edit::Type, 11, 3, 0,
         QStringLiteral("\r\n工程名称：\r\n  Q\r\n")},
        {"typed over the value and the last line break, closed", Rule::Closed, Edit::Type, 11, 3, 0,
         QStringLiteral("\r\n工程名称：\r\n  Q\r\n")},
        {"dropped there, joining", Rule::JoinsLastLine, Edit::Drop, 11, 1, 14,
         QStringLiteral("\r\n工程名称：\r\n  X\r\n")},
        {"value text dropped there, joining", Rule::JoinsLastLine, Edit::Drop, 9, 2, 14,
         QStringLiteral("\r\n工程名称：\r\nX  \r\n")},
        {"dropped there, closed", Rule::Closed, Edit::Drop, 9, 2, 14, QString()},
    };
    for (const Case& c : cases) {
        RichTextBox box;
        overview(box);
        // A break is appended at the end, so the text is 14 long and position 14 is the empty line
        // after it.
        box.setSelStart(box.textLength());
        box.setSelText(QStringLiteral("\r\n"));
        ASSERT_EQ(box.text(), original);
        ASSERT_TRUE(box.isOnTrailingLine(14));
        // 13 lies between the last CR and LF, the end of the line above, not on the trailing line.
        ASSERT_FALSE(box.isOnTrailingLine(13));
        box.setTrailingLine(c.rule);
        box.select(c.start, c.length);
        QSignalSpy refused(&box, &RichTextBox::editRefused);
        const bool done =
            c.edit == Edit::Type ? box.userInsert(QStringLiteral("Q")) : box.userMoveSelection(c.target);
        EXPECT_EQ(done, !c.expected.isEmpty()) << c.what;
        EXPECT_EQ(refused.count(), c.expected.isEmpty() ? 1 : 0) << c.what;
        EXPECT_EQ(box.text(), c.expected.isEmpty() ? original : c.expected) << c.what;
    }

    // A last line that ends in a label takes nothing typed after it.
    RichTextBox labelLast;
    // The text ends in a label followed by a line break, so the empty line after it has no value
    // to join.
    build(labelLast, {{QStringLiteral("\r\n"), black}, {QStringLiteral("工程名称："), red}, {QStringLiteral("\r\n"), black}});
    labelLast.setTrailingLine(Rule::JoinsLastLine);
    labelLast.setSelStart(labelLast.textLength());
    // Joining would append to the red label, so typing there is refused under JoinsLastLine too.
    EXPECT_FALSE(labelLast.userInsert(QStringLiteral("Q")));
    EXPECT_EQ(labelLast.text(), QStringLiteral("\r\n工程名称：\r\n"));

    // A text whose last line holds text has no such line: typed at its end, the text goes there.
    RichTextBox lastLineFull;
    overview(lastLineFull);
    lastLineFull.setTrailingLine(Rule::Closed);
    // Position 12 is the end of "  X", not an empty line after a break.
    EXPECT_FALSE(lastLineFull.isOnTrailingLine(12));
    lastLineFull.setSelStart(12);
    EXPECT_TRUE(lastLineFull.userInsert(QStringLiteral("Q")));
    EXPECT_EQ(lastLineFull.text(), QStringLiteral("\r\n工程名称：\r\n  XQ"));
}

// A line the owner's guard keeps (the third, "B2") takes no user edit: typed, deleted, cut, dropped onto or dragged
// from. The line the line-break guard keeps in place ("A1") takes text, but no line break. Every refusal says why.
TEST(RichTextBoxProtection, AGuardedLineTakesNoUserEditAndEveryRefusalSaysWhy)
{
    using Why = RichTextBox::Refusal;
    enum class Edit { Type, Backspace, Delete, Drop };
    enum class Rule { Guard, Locked, BelowFirstLabel, ClosedTrailingLine };
    struct Case {
        const char* what;
        Rule rule;
        Edit edit;
        int start;
        int length;
        int target; // of a drop
        std::optional<Why> refused;
    };
    // Lines: 0 empty, 1 the label, 2 "A1", 3 "B2" (guarded), 4 "C3", 5 the empty line after the last line break.
    const QString original = QStringLiteral("\r\n工程名称：\r\nA1\r\nB2\r\nC3\r\n");
    // Positions: 0–1 the first break, 2–6 the label, 7–8, 11–12, 15–16 and 19–20 breaks, 9–10
    // "A1", 13–14 "B2", 17–18 "C3", 21 the empty last line. Backspace at 17 removes the break at
    // 15–16, which joins "C3" onto "B2", so it touches the guarded line.
    const std::vector<Case> cases = {
        {"typed at the end of the line above", Rule::Guard, Edit::Type, 11, 0, 0, std::nullopt},
        {"typed at the start of the guarded line", Rule::Guard, Edit::Type, 13, 0, 0, Why::GuardedLine},
        {"typed at its end", Rule::Guard, Edit::Type, 15, 0, 0, Why::GuardedLine},
        {"typed over a selection reaching into it", Rule::Guard, Edit::Type, 10, 4, 0, Why::GuardedLine},
        {"Backspace at its end", Rule::Guard, Edit::Backspace, 15, 0, 0, Why::GuardedLine},
        {"Backspace joining the line below to it", Rule::Guard, Edit::Backspace, 17, 0, 0, Why::GuardedLine},
        {"Delete at its start", Rule::Guard, Edit::Delete, 13, 0, 0, Why::GuardedLine},
        {"Delete in the line below", Rule::Guard, Edit::Delete, 17, 0, 0, std::nullopt},
        {"text dropped onto it", Rule::Guard, Edit::Drop, 9, 2, 14, Why::GuardedLine},
        {"its text dragged away", Rule::Guard, Edit::Drop, 13, 2, 18, Why::GuardedLine},
        {"typed in the line below", Rule::Guard, Edit::Type, 19, 0, 0, std::nullopt},
        {"a line with its line break dropped onto the line kept in place", Rule::Guard, Edit::Drop, 17, 4, 9,
         Why::LineBreak},
        {"a line without its line break dropped there", Rule::Guard, Edit::Drop, 17, 2, 9, std::nullopt},
        {"typed in the label", Rule::Guard, Edit::Type, 4, 0, 0, Why::Label},
        {"typed in a locked box", Rule::Locked, Edit::Type, 9, 0, 0, Why::Locked},
        {"typed above the first label", Rule::BelowFirstLabel, Edit::Type, 0, 0, 0, Why::AboveFirstLabel},
        {"typed after the last line break, closed", Rule::ClosedTrailingLine, Edit::Type, 21, 0, 0,
         Why::TrailingLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RichTextBox box;
        build(box, {{QStringLiteral("\r\n"), black}, {QStringLiteral("工程名称："), red},
                    {QStringLiteral("\r\nA1\r\nB2\r\nC3\r\n"), black}});
        ASSERT_EQ(box.text(), original);
        box.setLineGuard([](int firstLine, int lastLine) { return !(firstLine <= 3 && lastLine >= 3); });
        box.setLineBreakGuard([](int firstLine, int lastLine) { return !(firstLine <= 2 && lastLine >= 2); });
        box.setLocked(c.rule == Rule::Locked);
        box.setKeepsTextBelowFirstLabel(c.rule == Rule::BelowFirstLabel);
        if (c.rule == Rule::ClosedTrailingLine)
            box.setTrailingLine(RichTextBox::TrailingLine::Closed);
        box.select(c.start, c.length);
        QSignalSpy refused(&box, &RichTextBox::editRefused);
        bool done = false;
        switch (c.edit) {
        case Edit::Type: done = box.userInsert(QStringLiteral("Q")); break;
        case Edit::Backspace: done = box.userBackspace(); break;
        case Edit::Delete: done = box.userDelete(); break;
        case Edit::Drop:
            EXPECT_EQ(box.acceptsMoveTo(c.target), !c.refused);
            done = box.userMoveSelection(c.target);
            break;
        }
        EXPECT_EQ(done, !c.refused);
        if (c.refused) {
            EXPECT_EQ(box.text(), original);
            ASSERT_EQ(refused.count(), 1);
            // The reason arrives as the first argument of editRefused.
            EXPECT_EQ(refused.first().first().value<Why>(), *c.refused);
        } else {
            // Every allowed edit here changes the text.
            EXPECT_NE(box.text(), original);
            EXPECT_EQ(refused.count(), 0);
        }
    }
}

// A drag's pointer over a point that would refuse the drop says why as it comes there, once while the reason stays
// the same, and again after a point that takes the drop; the view ignores such a point, so no drop follows to say it.
TEST(RichTextBoxProtection, ADragOverARefusedDropPointSaysWhyBeforeTheButtonIsReleased)
{
    using Why = RichTextBox::Refusal;
    RichTextBox box;
    build(box, {{QStringLiteral("\r\n"), black}, {QStringLiteral("工程名称："), red},
                {QStringLiteral("\r\nA1\r\nB2\r\nC3\r\n"), black}});
    const QString original = box.text();
    box.setLineBreakGuard([](int firstLine, int lastLine) { return !(firstLine <= 2 && lastLine >= 2); });
    box.select(17, 4); // "C3" and its line break
    QSignalSpy refused(&box, &RichTextBox::editRefused);

    EXPECT_FALSE(box.userDragOver(9));  // onto "A1": the line kept in place
    EXPECT_FALSE(box.userDragOver(10)); // still there: said once
    EXPECT_FALSE(box.userDragOver(4));  // onto the label: another reason
    EXPECT_TRUE(box.userDragOver(15));  // onto "B2": taken
    EXPECT_FALSE(box.userDragOver(9));  // back onto "A1"
    // Four refused points raise three signals: the second point on "A1" has the same reason as the
    // first, while the label and the return to "A1" after "B2" each raise a new one.
    ASSERT_EQ(refused.count(), 3);
    EXPECT_EQ(refused.at(0).first().value<Why>(), Why::LineBreak);
    EXPECT_EQ(refused.at(1).first().value<Why>(), Why::Label);
    EXPECT_EQ(refused.at(2).first().value<Why>(), Why::LineBreak);
    EXPECT_EQ(box.text(), original) << "a drag over the text changes nothing";
}

// --- RTF -----------------------------------------------------------------------------------------------------

TEST(RichTextBoxRtf, SelectedRichTextKeepsItsColoursInAnotherBox)
{
    RichTextBox holder;
    build(holder, {{QStringLiteral("钻孔编号："), red},
                   {QStringLiteral("  \r\n"), black},
                   {QStringLiteral("分层孔深："), red},
                   {QStringLiteral("  \r\n尾"), black}});
    struct Case {
        int start;
        int length;
        const char* what;
    };
    // Holder positions: 0–4 the first label, 5–6 blanks, 7–8 a break, 9–13 the second label, 14–15
    // blanks, 16–17 a break, 18 the last character. {5, 6} covers the blanks, a break and the
    // first two label characters.
    const std::vector<Case> cases = {
        {0, 9, "label and value with the line break"},
        {0, 7, "label and value without the line break"},
        {9, 7, "the second field"},
        {5, 6, "a value, a line break and part of a label"},
    };
    for (const Case& c : cases) {
        holder.select(c.start, c.length);
        // The plain text is read first, to compare with what the RTF inserts.
        const QString piece = holder.selText();
        const QByteArray rtf = holder.selRtf();

        RichTextBox editor;
        build(editor, {{QStringLiteral("ab\r\ncd"), black}});
        // Position 2 is the end of "ab", before its line break.
        editor.setSelStart(2);
        QString error;
        ASSERT_TRUE(editor.setSelRtf(rtf, &error)) << c.what << ": " << error.toStdString();
        EXPECT_EQ(editor.text(), QStringLiteral("ab") + piece + QStringLiteral("\r\ncd")) << c.what;
        EXPECT_EQ(editor.selStart(), 2 + piece.size()) << c.what << ": caret after the piece";
        // Each inserted character must read the same colour as its source.
        for (int i = 0; i < piece.size(); ++i) {
            holder.select(c.start + i, 1);
            editor.select(2 + i, 1);
            EXPECT_EQ(describe(editor.selColor()), describe(holder.selColor())) << c.what << " character " << i;
        }
    }
}

TEST(RichTextBoxRtf, SavedFileLoadsBackWithTextAndColours)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("工程概况.rtf"));
    RichTextBox box;
    build(box, {{QStringLiteral("\r\n"), black},
                {QStringLiteral("工程名称："), red},
                {QStringLiteral("\r\n  某某工程\r\n"), black},
                {QStringLiteral("委托单位："), red},
                {QStringLiteral("\r\n\r\n"), black},
                {QStringLiteral("蓝"), blue}});
    box.select(2, 5);
    // A font is set on the label so the saved file carries more than colour.
    box.setSelFontName(QStringLiteral("宋体"));
    QString error;
    ASSERT_TRUE(box.saveFile(path, &error)) << error.toStdString();

    RichTextBox loaded;
    QSignalSpy changes(&loaded, &RichTextBox::change);
    ASSERT_TRUE(loaded.loadFile(path, &error)) << error.toStdString();
    // Loading the file replaces the text with one change signal.
    EXPECT_EQ(changes.count(), 1);
    ASSERT_EQ(loaded.text(), box.text());
    EXPECT_EQ(loaded.selStart(), 0);
    // The colour at every caret, the end included, and of every character must match the saved
    // box.
    for (int p = 0; p <= box.textLength(); ++p) {
        EXPECT_EQ(describe(colourAt(loaded, p)), describe(colourAt(box, p))) << "caret at " << p;
        if (p < box.textLength()) {
            box.select(p, 1);
            loaded.select(p, 1);
            EXPECT_EQ(describe(loaded.selColor()), describe(box.selColor())) << "character " << p;
        }
    }
    loaded.select(2, 5);
    EXPECT_EQ(loaded.selFontName(), QStringLiteral("宋体"));
}

TEST(RichTextBoxRtf, LoadFailuresAreReported)
{
    QTemporaryDir dir;
    RichTextBox box;
    box.setText(QStringLiteral("kept"));
    QString error;
    EXPECT_FALSE(box.loadFile(dir.filePath(QStringLiteral("missing.rtf")), &error));
    EXPECT_FALSE(error.isEmpty());
    // A failed load leaves the text that was there.
    EXPECT_EQ(box.text(), QStringLiteral("kept"));

    // Saving into a folder that does not exist must fail.
    EXPECT_FALSE(box.saveFile(dir.filePath(QStringLiteral("no/such/folder/a.rtf")), &error));
}

TEST(RichTextBoxRtf, TextRtfRoundTrips)
{
    RichTextBox a;
    overview(a);
    RichTextBox b;
    // setTextRtf takes the whole document's RTF and rebuilds text and colours; the label reads red
    // again.
    ASSERT_TRUE(b.setTextRtf(a.textRtf()));
    EXPECT_EQ(b.text(), a.text());
    b.select(2, 5);
    EXPECT_EQ(b.selColor(), red);
}

} // namespace richtextboxtest
