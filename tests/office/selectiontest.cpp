// The selection and typing: typed text as character data and paragraphs, moves by lines and characters.
#include "platform/office/worddocument.h"
#include "platform/office/xmlnodes.h"

#include "tests/office/documenttesting.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace selectiontest {

using office::DocumentError;
using office::WordDocument;

TEST(WordDocument, TypedTextIsCharacterDataAndLineBreaksEndParagraphs)
{
    struct Case {
        const char* what;
        QString typed;
        QString cell; // the cell's paragraphs joined with "\n"
    } cases[] = {
        {"CR LF in a cell", "a\r\nb", "a\nb"},
        {"lone CR and LF", "a\rb\nc", "a\nb\nc"},
        {"empty line", "a\r\n\r\nb", "a\n\nb"},
        {"markup stays text", "<w:p>&amp;</w:p>", "<w:p>&amp;</w:p>"},
        {"control characters dropped", QString("x") + QChar(0x01) + QChar(0x0B) + QChar(0xFFFE) + "y", "xy"},
        {"lone surrogate dropped", QString("x") + QChar(0xD800) + "y", "xy"},
        {"characters beyond the BMP kept", QString::fromUtf8("𠀋"), QString::fromUtf8("𠀋")},
        {"tab", "a\tb", "a\tb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Template t(docx::para(docx::start(1, "格") + docx::end(1))
                   + docx::table({{"左", docx::para(docx::start(2, "格内") + docx::end(2)), "右"}}));
        WordDocument doc(t.path);
        doc.goToBookmark("格内");
        doc.typeText(c.typed);
        EXPECT_EQ(doc.tableTexts(0), Rows({{"左", c.cell, "右"}}));
        EXPECT_EQ(doc.caretCellText(), c.cell);
        doc.save(t.out("x.docx"));
        expectWellFormed(t.out("x.docx"));
        EXPECT_EQ(WordDocument(t.out("x.docx")).tableTexts(0), Rows({{"左", c.cell, "右"}}));
    }
}

// Carets stand at character offsets counted in UTF-16 units from the runs' UTF-8 text: counted from the bytes, they
// agree with the decoder's count for every text, sound or damaged.
TEST(WordDocument, TextLengthsAgreeWithTheDecoder)
{
    const char* const texts[] = {
        "", "abc", "层号①", "𠀋a", "\xC3\xA9",
        "\xC0\xAF",                 // an overlong form
        "\xE0\x80\xAF",             // another
        "\xED\xA0\x80",             // an encoded surrogate
        "\xF4\x90\x80\x80",         // beyond U+10FFFF
        "a\xE5\xB1",                 // cut short at the end
        "\xE5\xB1x\xE5\xB1\x82",     // cut short before more text
        "\x80\xBF",                  // lone continuation bytes
        "\xEF\xBF\xBE\xEF\xBF\xBF",   // U+FFFE U+FFFF
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(office::utf16Length(text), QString::fromUtf8(text).size());
    }
}

TEST(WordDocument, TypeParagraphSplitsTheParagraphAndKeepsItsFormat)
{
    Template t(docx::para(docx::run("标题文字"), "Heading2") + docx::table({{"", "x"}}));
    WordDocument doc(t.path);
    doc.goToStart();
    doc.moveRightChar();
    doc.moveRightChar();
    doc.typeParagraph();
    doc.typeText("新");
    EXPECT_EQ(doc.paragraphTexts().mid(0, 2), QStringList({"标题", "新文字"}));
    // A range cell: min "-" paragraph max; an empty range cell is one paragraph mark.
    doc.goToStart();
    doc.moveDown(2);
    doc.typeText("1.5-");
    doc.typeParagraph();
    doc.typeText("2.5");
    doc.nextCell();
    doc.typeParagraph();
    EXPECT_EQ(doc.tableTexts(0), Rows({{"1.5-\n2.5", "\n"}}));
}

TEST(WordDocument, MovesByLinesCharactersAndToTheDocumentEnds)
{
    // The layer-characteristics template: a title line four lines above the end, the empty row one line above.
    Template t(docx::para(docx::run("标题")) + docx::table({{"h1", "h2"}, {"h3", "h4"}, {"", ""}}) + docx::para(""));
    struct Case {
        const char* what;
        std::function<void(WordDocument&)> keys;
        QString typed;
        QStringList paragraphs;
    } cases[] = {
        {"end, up 1: first cell of the last row", [](WordDocument& d) { d.goToEnd(); d.moveUp(1); }, "x",
         {"标题", "h1", "h2", "h3", "h4", "x", "", ""}},
        {"end, up 4: the title line", [](WordDocument& d) { d.goToEnd(); d.moveUp(4); }, "x",
         {"x标题", "h1", "h2", "h3", "h4", "", "", ""}},
        {"start, down 2", [](WordDocument& d) { d.goToStart(); d.moveDown(2); }, "x",
         {"标题", "h1", "h2", "xh3", "h4", "", "", ""}},
        {"start, down past the table", [](WordDocument& d) { d.goToStart(); d.moveDown(9); }, "x",
         {"标题", "h1", "h2", "h3", "h4", "", "", "x"}},
        {"up from the start stays", [](WordDocument& d) { d.goToStart(); d.moveUp(3); }, "x",
         {"x标题", "h1", "h2", "h3", "h4", "", "", ""}},
        {"right from a cell's end into the next cell",
         [](WordDocument& d) { d.goToEnd(); d.moveUp(1); d.typeText("ab"); d.moveRightChar(); }, "x",
         {"标题", "h1", "h2", "h3", "h4", "ab", "x", ""}},
        {"right by one character", [](WordDocument& d) { d.goToStart(); d.moveRightChar(); }, "x",
         {"标x题", "h1", "h2", "h3", "h4", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WordDocument doc(t.path);
        c.keys(doc);
        doc.typeText(c.typed);
        EXPECT_EQ(doc.paragraphTexts(), c.paragraphs);
    }
}

} // namespace selectiontest
