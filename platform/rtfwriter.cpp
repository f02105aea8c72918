// The RTF writer. What it writes, and why:
// - Header `{\rtf1\ansi\ansicpg936\deff0`, a font table in which every font is \fcharset134 (so all \'hh bytes of
//   the document are code page 936, whatever font a character has), a colour table whose entry 0 is "auto".
// - Every character format is written resolved against the document's default font: family, size (half
//   points, so sizes keep a precision of half a point), bold, italic, underline, strike-out, super/subscript. A
//   piece inserted into another document therefore looks the same there, whatever that document's default.
// - A run without a colour of its own is written \cf0 (auto) and reads back without one; any explicit colour,
//   black included, is written as a colour table entry and reads back as that colour.
// - Each paragraph starts with \pard and its alignment and margins; N blocks give N-1 \par. Before each \par
//   stands the format of the block separator (the format a caret in the following empty block types with).
// - Non-ASCII characters are \'hh code page 936 bytes; characters code page 936 cannot hold are \uN? (signed
//   16-bit, a character outside the BMP as its two surrogates). The output is 7-bit ASCII.
#include "platform/rtf.h"
#include "platform/rtfcharsets.h"

#include <QFont>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>
#include <optional>
#include <vector>

namespace rtf {
namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// Twips per pixel of the document: Qt lays documents out at 96 dots per inch, RTF counts 1440 twips per inch.
constexpr double twipsPerPixel = 15.0;

// A character format as the writer puts it: every value resolved.
struct Resolved {
    int font = -1;       // index in the font table
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vertical = 0;    // 1 superscript, -1 subscript
    int color = 0;       // colour table index, 0 auto
    int background = 0;  // colour table index, 0 none
};

class Writer {
public:
    Writer(const QTextDocument& document, int from, int to) : m_document(document), m_from(from), m_to(to)
    {
        const QFont font = document.defaultFont();
        m_defaultFamily = font.family();
        m_defaultPointSize = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
        m_defaultBold = font.bold();
        m_defaultItalic = font.italic();
        m_defaultUnderline = font.underline();
        m_defaultStrike = font.strikeOut();
        m_formats = document.allFormats();
        m_resolved.resize(size_t(m_formats.size()));
    }

    QByteArray write()
    {
        fontIndex(m_defaultFamily); // \deff0
        collectTables();
        m_out.reserve(256 + 12 * qMax(0, m_to - m_from));
        writeHeader();
        writeBody();
        m_out.append('}');
        return m_out;
    }

private:
    // --- tables --------------------------------------------------------------------------------------------
    int fontIndex(const QString& family)
    {
        auto it = m_fontIndex.constFind(family);
        if (it != m_fontIndex.constEnd())
            return it.value();
        const int index = int(m_fonts.size());
        m_fonts.push_back(family);
        m_fontIndex.insert(family, index);
        return index;
    }

    int colorIndex(QRgb rgb)
    {
        rgb &= 0xFFFFFF;
        auto it = m_colorIndex.constFind(rgb);
        if (it != m_colorIndex.constEnd())
            return it.value();
        m_colors.push_back(rgb);
        const int index = int(m_colors.size()); // entry 0 is auto
        m_colorIndex.insert(rgb, index);
        return index;
    }

    QString family(const QTextCharFormat& format) const
    {
        const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
        if (!families.isEmpty() && !families.first().isEmpty())
            return families.first();
        // Qt 5's single-family property, which some code still sets.
        const QString single = format.property(QTextFormat::OldFontFamily).toString();
        return single.isEmpty() ? m_defaultFamily : single;
    }

    Resolved resolve(const QTextCharFormat& f)
    {
        Resolved r;
        r.font = fontIndex(family(f));
        const double points = f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0
                                  ? f.fontPointSize()
                                  : m_defaultPointSize;
        r.halfPoints = qBound(1, int(std::lround(points * 2)), 32767);
        r.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() > QFont::Medium : m_defaultBold;
        r.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : m_defaultItalic;
        r.underline = f.hasProperty(QTextFormat::TextUnderlineStyle) || f.hasProperty(QTextFormat::FontUnderline)
                          ? f.fontUnderline()
                          : m_defaultUnderline;
        r.strike = f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : m_defaultStrike;
        switch (f.verticalAlignment()) {
        case QTextCharFormat::AlignSuperScript: r.vertical = 1; break;
        case QTextCharFormat::AlignSubScript: r.vertical = -1; break;
        default: r.vertical = 0; break;
        }
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            r.color = colorIndex(f.foreground().color().rgb());
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            r.background = colorIndex(f.background().color().rgb());
        return r;
    }

    // Each format of the document is resolved once, in the order of first use, which numbers the tables.
    const Resolved& resolved(int formatIndex)
    {
        if (formatIndex < 0 || size_t(formatIndex) >= m_resolved.size()) {
            m_unlisted = resolve(QTextCharFormat());
            return m_unlisted;
        }
        std::optional<Resolved>& r = m_resolved[size_t(formatIndex)];
        if (!r)
            r = resolve(m_formats[formatIndex].toCharFormat());
        return *r;
    }

    // Walks the range once so that both tables are complete before the header is written.
    void collectTables()
    {
        forEachPiece([this](int format, const QString&) { resolved(format); },
                     [this](int format) { resolved(format); }, [](const QTextBlock&) {}, [] {});
    }

    // --- traversal -----------------------------------------------------------------------------------------
    // Calls `text` for every run of the range, `mark` with the format that stands before a \par (or, for an
    // empty first block, the block's own format), `paragraph` at the start of each block's piece and `par` for
    // each block separator inside the range.
    template <class Text, class Mark, class Paragraph, class Par>
    void forEachPiece(Text text, Mark mark, Paragraph paragraph, Par par)
    {
        if (m_from >= m_to) {
            // A whole document of one empty block still has the format its caret types with.
            const QTextBlock first = m_document.firstBlock();
            if (m_from == 0 && m_to == 0 && m_document.characterCount() == 1 && first.isValid()) {
                paragraph(first);
                mark(first.charFormatIndex());
            }
            return;
        }
        // An empty last block starts where a range up to the document's end stops; it is still a paragraph.
        const int documentEnd = m_document.characterCount() - 1;
        const auto inRange = [&](const QTextBlock& b) {
            return b.position() < m_to || (b.position() == m_to && m_to == documentEnd && b.length() == 1);
        };
        for (QTextBlock block = m_document.findBlock(m_from); block.isValid() && inRange(block);
             block = block.next()) {
            paragraph(block);
            const int blockStart = block.position();
            const int blockEnd = blockStart + block.length() - 1; // position of the separator
            // A block's fragments are contiguous, so positions are counted rather than looked up.
            int position = blockStart;
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const int length = fragment.length();
                const int start = qMax(position, m_from);
                const int end = qMin(position + length, m_to);
                if (start < end) {
                    QString t = fragment.text();
                    if (start != position || end != position + length)
                        t = t.mid(start - position, end - start);
                    text(fragment.charFormatIndex(), t);
                }
                position += length;
            }
            const QTextBlock next = block.next();
            const bool separatorInRange = blockEnd < m_to && blockEnd >= m_from && next.isValid();
            // The first block's own format is the one a caret types with while it is empty; a later block's is
            // carried by the separator before it.
            if (blockStart == 0 && block.length() == 1 && m_from == 0 && (!next.isValid() || next.length() > 1 ||
                                                                           !separatorInRange))
                mark(block.charFormatIndex());
            else if (separatorInRange)
                mark(next.charFormatIndex());
            if (separatorInRange)
                par();
        }
    }

    // --- output --------------------------------------------------------------------------------------------
    void controlWord(const char* word)
    {
        m_out.append(word);
        m_delimit = true;
    }

    void controlWord(const char* word, long long value)
    {
        m_out.append(word);
        m_out.append(QByteArray::number(value));
        m_delimit = true;
    }

    void plain(char c)
    {
        if (m_delimit)
            m_out.append(' ');
        m_delimit = false;
        m_out.append(c);
    }

    void hexByte(unsigned b)
    {
        const char escape[4] = {'\\', '\'', hexDigits[(b >> 4) & 0xF], hexDigits[b & 0xF]};
        m_out.append(escape, 4);
        m_delimit = false;
    }

    void hexPair(unsigned code)
    {
        const char escape[8] = {'\\', '\'', hexDigits[(code >> 12) & 0xF], hexDigits[(code >> 8) & 0xF],
                                '\\', '\'', hexDigits[(code >> 4) & 0xF], hexDigits[code & 0xF]};
        m_out.append(escape, 8);
        m_delimit = false;
    }

    void unicode(char16_t unit)
    {
        m_out.append("\\u");
        m_out.append(QByteArray::number(static_cast<std::int16_t>(unit)));
        m_out.append('?'); // the fallback that \uc1 skips
        m_delimit = false;
    }

    // Text in 7-bit ASCII. `inFontTable` also escapes ';', which ends a font name.
    void text(QStringView t, bool inFontTable = false)
    {
        for (qsizetype i = 0; i < t.size(); ++i) {
            const char16_t c = t[i].unicode();
            if (c < 0x80) {
                switch (c) {
                case '\\': m_out.append("\\\\"); m_delimit = false; break;
                case '{': m_out.append("\\{"); m_delimit = false; break;
                case '}': m_out.append("\\}"); m_delimit = false; break;
                case '\t': controlWord("\\tab"); break;
                case ';':
                    if (inFontTable)
                        unicode(c);
                    else
                        plain(char(c));
                    break;
                default:
                    // Other control characters have no place in a paragraph.
                    if (c >= 0x20 && c != 0x7F)
                        plain(char(c));
                    break;
                }
                continue;
            }
            switch (c) {
            case 0x00A0: m_out.append("\\~"); m_delimit = false; continue;
            case 0x00AD: m_out.append("\\-"); m_delimit = false; continue;
            case 0x2011: m_out.append("\\_"); m_delimit = false; continue;
            case 0x2028: controlWord("\\line"); continue;
            case 0x2029: case 0xFDD0: case 0xFDD1: case 0xFFFC: continue; // block and frame marks, objects
            default: break;
            }
            if (QChar::isHighSurrogate(c) && i + 1 < t.size() && QChar::isLowSurrogate(t[i + 1].unicode())) {
                unicode(c);
                unicode(t[i + 1].unicode());
                ++i;
                continue;
            }
            if (QChar::isSurrogate(c)) {
                unicode(0xFFFD);
                continue;
            }
            const std::uint16_t code = detail::gbkCode(c);
            if (code > 0xFF) {
                hexPair(code);
            } else if (code) {
                hexByte(code);
            } else {
                unicode(c);
            }
        }
    }

    void writeHeader()
    {
        m_out.append("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl");
        for (size_t i = 0; i < m_fonts.size(); ++i) {
            m_out.append("{\\f");
            m_out.append(QByteArray::number(qulonglong(i)));
            m_out.append("\\fnil\\fcharset134");
            m_delimit = true;
            text(m_fonts[i], true);
            m_out.append(";}");
            m_delimit = false;
        }
        m_out.append("}\r\n{\\colortbl ;");
        for (QRgb rgb : m_colors) {
            m_out.append("\\red");
            m_out.append(QByteArray::number(qRed(rgb)));
            m_out.append("\\green");
            m_out.append(QByteArray::number(qGreen(rgb)));
            m_out.append("\\blue");
            m_out.append(QByteArray::number(qBlue(rgb)));
            m_out.append(';');
        }
        m_out.append("}\r\n\\viewkind4\\uc1");
        m_delimit = true;
    }

    void switchTo(const Resolved& r)
    {
        const bool first = !m_started;
        m_started = true;
        Resolved& w = m_written;
        if (first || w.font != r.font)
            controlWord("\\f", r.font);
        if (first || w.halfPoints != r.halfPoints)
            controlWord("\\fs", r.halfPoints);
        if ((first && r.bold) || (!first && w.bold != r.bold))
            controlWord(r.bold ? "\\b" : "\\b0");
        if ((first && r.italic) || (!first && w.italic != r.italic))
            controlWord(r.italic ? "\\i" : "\\i0");
        if ((first && r.underline) || (!first && w.underline != r.underline))
            controlWord(r.underline ? "\\ul" : "\\ulnone");
        if ((first && r.strike) || (!first && w.strike != r.strike))
            controlWord(r.strike ? "\\strike" : "\\strike0");
        if ((first && r.vertical) || (!first && w.vertical != r.vertical))
            controlWord(r.vertical > 0 ? "\\super" : r.vertical < 0 ? "\\sub" : "\\nosupersub");
        if (first || w.color != r.color)
            controlWord("\\cf", r.color);
        if ((first && r.background) || (!first && w.background != r.background))
            controlWord("\\highlight", r.background);
        w = r;
    }

    void writeParagraphStart(const QTextBlock& block)
    {
        const QTextBlockFormat f = block.blockFormat();
        m_out.append("\\pard");
        m_delimit = true;
        if (f.hasProperty(QTextFormat::BlockAlignment)) {
            const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
            if (a & Qt::AlignHCenter)
                controlWord("\\qc");
            else if (a & Qt::AlignJustify)
                controlWord("\\qj");
            else if (a & (Qt::AlignRight | Qt::AlignTrailing))
                controlWord("\\qr");
            else
                controlWord("\\ql");
        }
        const auto twips = [](double pixels) { return std::llround(pixels * twipsPerPixel); };
        if (const long long v = twips(f.leftMargin()))
            controlWord("\\li", v);
        if (const long long v = twips(f.rightMargin()))
            controlWord("\\ri", v);
        if (const long long v = twips(f.textIndent()))
            controlWord("\\fi", v);
        if (const long long v = twips(f.topMargin()))
            controlWord("\\sb", v);
        if (const long long v = twips(f.bottomMargin()))
            controlWord("\\sa", v);
    }

    void writeBody()
    {
        forEachPiece([this](int format, const QString& t) {
                         switchTo(resolved(format));
                         text(t);
                     },
                     [this](int format) { switchTo(resolved(format)); },
                     [this](const QTextBlock& block) { writeParagraphStart(block); },
                     [this] {
                         m_out.append("\\par\r\n");
                         m_delimit = false;
                     });
    }

    const QTextDocument& m_document;
    const int m_from;
    const int m_to;
    QString m_defaultFamily;
    double m_defaultPointSize = 12;
    bool m_defaultBold = false;
    bool m_defaultItalic = false;
    bool m_defaultUnderline = false;
    bool m_defaultStrike = false;

    QList<QTextFormat> m_formats;
    std::vector<std::optional<Resolved>> m_resolved;
    Resolved m_unlisted;
    std::vector<QString> m_fonts;
    QHash<QString, int> m_fontIndex;
    std::vector<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;

    QByteArray m_out;
    bool m_delimit = false;
    bool m_started = false;
    Resolved m_written;
};

} // namespace

QByteArray write(const QTextDocument& document)
{
    return write(document, 0, document.characterCount() - 1);
}

QByteArray write(const QTextDocument& document, int from, int to)
{
    const int end = document.characterCount() - 1; // the document's last separator is never part of a range
    from = qBound(0, from, qMax(0, end));
    to = qBound(from, to, qMax(0, end));
    return Writer(document, from, to).write();
}

} // namespace rtf
