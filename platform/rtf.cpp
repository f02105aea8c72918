// The RTF reader. One pass over the bytes with an explicit stack of group states, so neither deep nesting nor
// any other input makes it recurse, and every step consumes input, so it always ends.
//
// Model of the text:
// - Paragraphs are blocks. \par, \line, \page, \sect and \row end a paragraph (the editor counts every line
//   break as a paragraph break). A paragraph's alignment and margins are those in effect at its end; the
//   character format in effect at \par becomes the format of the block separator, which is the format a caret
//   in the following empty block types with. The first block of a read document, when empty, takes it too.
// - Table cells are text: the cells of a row are separated by a tab and each row is its own paragraph.
// - \uN is the character N (negative N counted from 65536), followed by \ucN skipped fallback characters.
//   \'hh bytes (and raw bytes above 0x7F) are decoded in the code page of the current font's \fcharset (or
//   \cpg), else of \ansicpg; consecutive bytes are decoded together, so a code page 936 lead and trail byte
//   written as two \'hh give one character.
// - East Asian text that word processors format through the associated properties (\dbch with \af, \afs, \ab,
//   \ai) takes those: they apply to the characters of a \dbch region and to CJK characters elsewhere.
// - \cf0 with an "auto" colour table entry 0 leaves the text without a colour of its own (the default text
//   colour), matching the writer; any other colour is set as read.
// - Skipped: \info, \stylesheet, \pict, headers and footers, footnotes, field instructions, every {\* group},
//   and the other destinations listed below; \object shows its \result, a \field its \fldrslt.
// Not RTF at all (no "{\rtf" at the start): false with an error, and nothing is read into the document.
#include "platform/rtf.h"
#include "platform/rtfcharsets.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rtf {
namespace {

constexpr double pixelsPerTwip = 1.0 / 15.0; // 96 dots per inch against 1440 twips per inch
// Group states kept on the stack. Deeper groups (only pathological input has them) share the state of the
// deepest kept one instead of growing memory without bound.
constexpr size_t maxSavedGroups = 1 << 18;

enum class Destination : std::uint8_t { Text, Skip, FontTable, ColorTable, Object };

struct CharProps {
    int font = -1; // RTF font number; -1 is the default font (\deff)
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::int8_t vertical = 0;
    int color = 0;
    int background = 0;
    // Associated properties of East Asian text; -1 = as the main ones.
    int asianFont = -1;
    int asianHalfPoints = -1;
    std::int8_t asianBold = -1;
    std::int8_t asianItalic = -1;
    bool dbch = false; // the last of \loch, \hich, \dbch, \rtlch, \ltrch was \dbch
};

struct ParaProps {
    std::uint8_t align = 0; // 0 unset, 1 left, 2 centre, 3 right, 4 justify
    int left = 0, right = 0, first = 0, before = 0, after = 0; // twips
    bool operator==(const ParaProps&) const = default;
};

struct GroupState {
    CharProps ch;
    ParaProps para;
    Destination dest = Destination::Text;
    int uc = 1;
};

// The resolved format of a run of text.
struct RunFormat {
    int font = -1;
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false;
    std::int8_t vertical = 0;
    int color = 0, background = 0;
    bool operator==(const RunFormat&) const = default;
};

struct RunFormatHash {
    size_t operator()(const RunFormat& r) const
    {
        size_t h = std::hash<int>()(r.font);
        for (const int v : {r.halfPoints, int(r.bold) | int(r.italic) << 1 | int(r.underline) << 2 |
                                              int(r.strike) << 3 | (r.vertical + 1) << 4,
                            r.color, r.background})
            h = h * 1000003u ^ std::hash<int>()(v);
        return h;
    }
};

struct FontEntry {
    QString name;
    int charset = 1;
    int codePage = 0;
};

enum class Kw : std::uint8_t {
    Unknown,
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff,
    FontTable, ColorTable, Fcharset, Cpg, Red, Green, Blue,
    SkipDestination, Object, Result, FieldResult,
    Par, Line, Tab, Cell, Row, Page, Sect,
    Emdash, Endash, Emspace, Enspace, Qmspace, Lquote, Rquote, Ldblquote, Rdblquote, Bullet, Zwj, Zwnj,
    U, Uc, Bin,
    Pard, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa,
    Plain, F, Fs, B, I, Ul, UlNone, Strike, Super, Sub, NoSuperSub, Cf, Cb,
    Af, Afs, Ab, Ai, Dbch, OtherRegion,
};

const std::unordered_map<std::string_view, Kw>& keywords()
{
    static const std::unordered_map<std::string_view, Kw> map = [] {
        std::unordered_map<std::string_view, Kw> m = {
            {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca}, {"ansicpg", Kw::AnsiCpg},
            {"deff", Kw::Deff}, {"fonttbl", Kw::FontTable}, {"colortbl", Kw::ColorTable},
            {"fcharset", Kw::Fcharset}, {"cpg", Kw::Cpg}, {"red", Kw::Red}, {"green", Kw::Green},
            {"blue", Kw::Blue}, {"object", Kw::Object}, {"result", Kw::Result}, {"fldrslt", Kw::FieldResult},
            {"par", Kw::Par}, {"line", Kw::Line}, {"tab", Kw::Tab}, {"cell", Kw::Cell}, {"nestcell", Kw::Cell},
            {"row", Kw::Row}, {"nestrow", Kw::Row}, {"page", Kw::Page}, {"sect", Kw::Sect},
            {"emdash", Kw::Emdash}, {"endash", Kw::Endash}, {"emspace", Kw::Emspace}, {"enspace", Kw::Enspace},
            {"qmspace", Kw::Qmspace}, {"lquote", Kw::Lquote}, {"rquote", Kw::Rquote},
            {"ldblquote", Kw::Ldblquote}, {"rdblquote", Kw::Rdblquote}, {"bullet", Kw::Bullet},
            {"zwj", Kw::Zwj}, {"zwnj", Kw::Zwnj}, {"u", Kw::U}, {"uc", Kw::Uc}, {"bin", Kw::Bin},
            {"pard", Kw::Pard}, {"ql", Kw::Ql}, {"qc", Kw::Qc}, {"qr", Kw::Qr}, {"qj", Kw::Qj}, {"qd", Kw::Qj},
            {"li", Kw::Li}, {"ri", Kw::Ri}, {"fi", Kw::Fi}, {"sb", Kw::Sb}, {"sa", Kw::Sa},
            {"plain", Kw::Plain}, {"f", Kw::F}, {"fs", Kw::Fs}, {"b", Kw::B}, {"i", Kw::I}, {"ul", Kw::Ul},
            {"uld", Kw::Ul}, {"uldb", Kw::Ul}, {"ulw", Kw::Ul}, {"ulwave", Kw::Ul}, {"uldash", Kw::Ul},
            {"uldashd", Kw::Ul}, {"uldashdd", Kw::Ul}, {"ulth", Kw::Ul}, {"ulhwave", Kw::Ul},
            {"ululdbwave", Kw::Ul}, {"ulthd", Kw::Ul}, {"ulthdash", Kw::Ul}, {"ulldash", Kw::Ul},
            {"ulnone", Kw::UlNone}, {"strike", Kw::Strike}, {"striked", Kw::Strike}, {"super", Kw::Super},
            {"sub", Kw::Sub}, {"nosupersub", Kw::NoSuperSub}, {"cf", Kw::Cf}, {"cb", Kw::Cb},
            {"highlight", Kw::Cb}, {"chcbpat", Kw::Cb}, {"af", Kw::Af}, {"afs", Kw::Afs}, {"ab", Kw::Ab},
            {"ai", Kw::Ai}, {"dbch", Kw::Dbch}, {"loch", Kw::OtherRegion}, {"hich", Kw::OtherRegion},
            {"rtlch", Kw::OtherRegion}, {"ltrch", Kw::OtherRegion},
        };
        // Destinations whose content is not document text.
        for (const char* skip :
             {"info", "stylesheet", "pict", "header", "headerl", "headerr", "headerf", "footer", "footerl",
              "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor", "atndate", "atnref",
              "fldinst", "listtable", "listoverridetable", "revtbl", "rsidtbl", "xmlnstbl", "themedata",
              "colorschememapping", "datastore", "latentstyles", "generator", "pgdsctbl", "filetbl", "bkmkstart",
              "bkmkend", "nonshppict", "shp", "shpinst", "shprslt", "do", "template", "falt", "panose",
              "objdata", "objclass", "objname", "nonesttables", "txe", "xe", "tc", "rxe", "userprops", "docvar",
              "pn", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "fchars", "lchars", "author",
              "operator", "title", "subject", "keywords", "comment", "doccomm", "company", "category",
              "manager", "hlinkbase", "printim", "revtim", "creatim", "buptim", "passwordhash", "mmathPr",
              "defchp", "defpap", "wgrffmtfilter", "ud", "upr", "pnseclvl", "listpicture", "fontemb",
              "fontfile", "field_instructions"}) {
            m.emplace(skip, Kw::SkipDestination);
        }
        return m;
    }();
    return map;
}

bool isCjk(char16_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int clampInt(long long v)
{
    return int(std::clamp<long long>(v, -2147483647LL, 2147483647LL));
}

// Where "{\rtf" starts (after blanks and a UTF-8 byte order mark, which are tolerated); the size when it does not.
qsizetype rtfStart(const QByteArray& data)
{
    qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return QByteArrayView(data).sliced(i).startsWith("{\\rtf") ? i : data.size();
}

QString notRtf()
{
    return QStringLiteral("不是RTF格式的文档。");
}

class Reader {
public:
    Reader(QTextCursor& cursor, bool wholeDocument) : m_cursor(cursor), m_wholeDocument(wholeDocument)
    {
        m_ansi = detail::codecForCodePage(1252);
        m_remainderFormat = cursor.blockFormat();
    }

    bool run(const QByteArray& data, QString* error)
    {
        m_begin = data.constData();
        m_end = m_begin + data.size();
        m_p = m_begin + rtfStart(data);
        if (m_p == m_end) {
            setError(notRtf());
            if (error)
                *error = m_error;
            return false;
        }
        parse();
        finish();
        if (error)
            *error = m_error;
        return m_error.isEmpty();
    }

private:
    // --- errors --------------------------------------------------------------------------------------------
    void setError(const QString& what)
    {
        if (m_error.isEmpty())
            m_error = what;
    }

    void malformed(const QString& what)
    {
        setError(QStringLiteral("RTF格式错误（第%1字节）：%2").arg(qlonglong(m_p - m_begin)).arg(what));
    }

    // --- parsing -------------------------------------------------------------------------------------------
    void parse()
    {
        while (m_p < m_end) {
            if (m_st.dest == Destination::Skip && m_ucSkip == 0)
                skipPlainBytes();
            if (m_p >= m_end)
                break;
            const char c = *m_p;
            switch (c) {
            case '{':
                ++m_p;
                openGroup();
                break;
            case '}':
                ++m_p;
                if (!closeGroup())
                    return trailing();
                break;
            case '\\':
                ++m_p;
                controlSequence();
                break;
            case '\r':
            case '\n':
                ++m_p;
                break;
            default:
                ++m_p;
                if (consumeFallback())
                    break;
                if (c == '\t')
                    textKeyword(u'\t');
                else if (c != 0)
                    textByte(c);
                break;
            }
        }
        if (m_depth > 0)
            malformed(QStringLiteral("文档不完整，缺少%1个“}”。").arg(m_depth));
    }

    // In skipped destinations only groups, control words and \bin matter.
    void skipPlainBytes()
    {
        while (m_p < m_end && *m_p != '{' && *m_p != '}' && *m_p != '\\')
            ++m_p;
    }

    // The characters after \uN that stand for it in readers without Unicode.
    bool consumeFallback()
    {
        if (m_ucSkip == 0)
            return false;
        --m_ucSkip;
        return true;
    }

    void trailing()
    {
        for (; m_p < m_end; ++m_p) {
            const char c = *m_p;
            if (c != ' ' && c != '\r' && c != '\n' && c != '\t' && c != 0) {
                malformed(QStringLiteral("文档结束后还有内容（多余的“}”？）。"));
                return;
            }
        }
    }

    void openGroup()
    {
        flushBytes();
        m_ucSkip = 0;
        ++m_depth;
        if (m_stack.size() < maxSavedGroups)
            m_stack.push_back(m_st);
        else
            ++m_unsaved;
    }

    // False when the outermost group closed.
    bool closeGroup()
    {
        flushBytes();
        m_ucSkip = 0;
        if (m_depth == 0)
            return false;
        if (m_depth == 1)
            m_finalState = m_st; // the state the document ends in
        if (m_st.dest == Destination::FontTable)
            commitFont(); // an entry without its closing ';'
        if (m_unsaved > 0) {
            --m_unsaved;
        } else {
            m_st = m_stack.back();
            m_stack.pop_back();
        }
        --m_depth;
        m_formatDirty = true;
        return m_depth > 0;
    }

    void controlSequence()
    {
        if (m_p >= m_end) {
            malformed(QStringLiteral("文档在“\\”处中断。"));
            return;
        }
        const char c = *m_p;
        if (!isLetter(c)) {
            ++m_p;
            controlSymbol(c);
            return;
        }
        const char* wordStart = m_p;
        while (m_p < m_end && isLetter(*m_p))
            ++m_p;
        const std::string_view word(wordStart, size_t(qMin<ptrdiff_t>(m_p - wordStart, 32)));
        bool hasParam = false;
        long long param = 0;
        bool negative = false;
        if (m_p + 1 < m_end && *m_p == '-' && m_p[1] >= '0' && m_p[1] <= '9') {
            negative = true;
            ++m_p;
        }
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
            hasParam = true;
            if (param < 100000000000LL)
                param = param * 10 + (*m_p - '0');
            ++m_p;
        }
        if (negative)
            param = -param;
        if (m_p < m_end && *m_p == ' ')
            ++m_p;
        if (consumeFallback()) {
            if (word == "bin" && hasParam)
                skipBinary(param);
            return;
        }
        const auto it = keywords().find(word);
        controlWord(it == keywords().end() ? Kw::Unknown : it->second, hasParam, param);
    }

    void controlSymbol(char c)
    {
        if (c == '\'') {
            const int hi = m_p < m_end ? hexValue(*m_p) : -1;
            const int lo = hi >= 0 && m_p + 1 < m_end ? hexValue(m_p[1]) : -1;
            if (hi < 0 || lo < 0) {
                if (hi >= 0)
                    ++m_p;
                malformed(QStringLiteral("“\\'”后不是两位十六进制数。"));
                consumeFallback();
                return;
            }
            m_p += 2;
            if (!consumeFallback())
                textByte(char(hi * 16 + lo));
            return;
        }
        if (c == '*') {
            // {\* ...}: a destination this reader may not know; none of them holds document text.
            flushBytes();
            m_st.dest = Destination::Skip;
            return;
        }
        if (consumeFallback())
            return;
        switch (c) {
        case '\\': case '{': case '}': textByte(c); break;
        case '~': textKeyword(u'\u00A0'); break;
        case '-': textKeyword(u'\u00AD'); break;
        case '_': textKeyword(u'\u2011'); break;
        case '\r': case '\n': controlWord(Kw::Par, false, 0); break; // "\" before a line end is \par
        default: break; // \:, \| and unknown symbols
        }
    }

    void skipBinary(long long n)
    {
        if (n < 0)
            n = 0;
        if (n > m_end - m_p) {
            malformed(QStringLiteral("“\\bin”的数据超出文档末尾。"));
            m_p = m_end;
            return;
        }
        m_p += n;
    }

    void controlWord(Kw kw, bool hasParam, long long param)
    {
        flushBytes();
        m_formatDirty = true;
        const int value = clampInt(param);
        const bool on = !hasParam || param != 0;
        CharProps& ch = m_st.ch;
        ParaProps& para = m_st.para;
        if (m_st.dest == Destination::Skip) {
            if (kw == Kw::Bin && hasParam)
                skipBinary(param);
            return;
        }
        switch (kw) {
        case Kw::Unknown: break;
        // document
        case Kw::Ansi: m_ansi = detail::codecForCodePage(1252); break;
        case Kw::Mac: m_ansi = detail::codecForCodePage(10000); break;
        case Kw::Pc: m_ansi = detail::codecForCodePage(437); break;
        case Kw::Pca: m_ansi = detail::codecForCodePage(850); break;
        case Kw::AnsiCpg: m_ansi = detail::codecForCodePage(value); break;
        case Kw::Deff: m_defaultFont = value; break;
        // destinations
        case Kw::FontTable: m_st.dest = Destination::FontTable; m_fontPending = false; break;
        case Kw::ColorTable: m_st.dest = Destination::ColorTable; m_colorHasValue = false; break;
        case Kw::SkipDestination: m_st.dest = Destination::Skip; break;
        case Kw::Object: m_st.dest = Destination::Object; break;
        case Kw::Result:
            m_st.dest = m_st.dest == Destination::Object ? Destination::Text : m_st.dest;
            break;
        case Kw::FieldResult: break;
        // font and colour tables
        case Kw::F:
            if (m_st.dest == Destination::FontTable) {
                commitFont();
                m_fontPending = true;
                m_fontNumber = value;
                m_fontEntry = FontEntry{};
            } else {
                ch.font = value;
            }
            break;
        case Kw::Fcharset:
            if (m_st.dest == Destination::FontTable)
                m_fontEntry.charset = value;
            break;
        case Kw::Cpg:
            if (m_st.dest == Destination::FontTable)
                m_fontEntry.codePage = value;
            break;
        case Kw::Red: m_colorRed = qBound(0, value, 255); m_colorHasValue = true; break;
        case Kw::Green: m_colorGreen = qBound(0, value, 255); m_colorHasValue = true; break;
        case Kw::Blue: m_colorBlue = qBound(0, value, 255); m_colorHasValue = true; break;
        // text
        case Kw::Par: case Kw::Line: case Kw::Page: case Kw::Sect:
            if (m_st.dest == Destination::Text)
                paragraphBreak();
            break;
        case Kw::Tab: textKeyword(u'\t'); break;
        case Kw::Cell:
            if (m_st.dest == Destination::Text)
                ++m_pendingCells;
            break;
        case Kw::Row:
            if (m_st.dest == Destination::Text) {
                // A tab between cells, none after the last one.
                const int tabs = m_pendingCells - 1;
                m_pendingCells = 0;
                for (int i = 0; i < tabs; ++i)
                    appendChar(u'\t');
                paragraphBreak();
            }
            break;
        case Kw::Emdash: textKeyword(u'\u2014'); break;
        case Kw::Endash: textKeyword(u'\u2013'); break;
        case Kw::Emspace: textKeyword(u'\u2003'); break;
        case Kw::Enspace: textKeyword(u'\u2002'); break;
        case Kw::Qmspace: textKeyword(u'\u2005'); break;
        case Kw::Lquote: textKeyword(u'\u2018'); break;
        case Kw::Rquote: textKeyword(u'\u2019'); break;
        case Kw::Ldblquote: textKeyword(u'\u201C'); break;
        case Kw::Rdblquote: textKeyword(u'\u201D'); break;
        case Kw::Bullet: textKeyword(u'\u2022'); break;
        case Kw::Zwj: textKeyword(u'\u200D'); break;
        case Kw::Zwnj: textKeyword(u'\u200C'); break;
        case Kw::U:
            if (!hasParam)
                break;
            if (param < -32768 || param > 65535) {
                malformed(QStringLiteral("“\\u%1”不是字符。").arg(param));
                textKeyword(u'\uFFFD');
            } else {
                textKeyword(char16_t(param < 0 ? param + 65536 : param));
            }
            m_ucSkip = m_st.uc;
            break;
        case Kw::Uc: m_st.uc = int(std::clamp<long long>(param, 0, 1000000)); break;
        case Kw::Bin:
            if (hasParam)
                skipBinary(param);
            break;
        // paragraph
        case Kw::Pard: para = ParaProps{}; break;
        case Kw::Ql: para.align = 1; break;
        case Kw::Qc: para.align = 2; break;
        case Kw::Qr: para.align = 3; break;
        case Kw::Qj: para.align = 4; break;
        case Kw::Li: para.left = value; break;
        case Kw::Ri: para.right = value; break;
        case Kw::Fi: para.first = value; break;
        case Kw::Sb: para.before = value; break;
        case Kw::Sa: para.after = value; break;
        // character
        case Kw::Plain: ch = CharProps{}; break;
        case Kw::Fs:
            if (value > 0)
                ch.halfPoints = qMin(value, 32767);
            break;
        case Kw::B: ch.bold = on; break;
        case Kw::I: ch.italic = on; break;
        case Kw::Ul: ch.underline = on; break;
        case Kw::UlNone: ch.underline = false; break;
        case Kw::Strike: ch.strike = on; break;
        case Kw::Super: ch.vertical = 1; break;
        case Kw::Sub: ch.vertical = -1; break;
        case Kw::NoSuperSub: ch.vertical = 0; break;
        case Kw::Cf: ch.color = qMax(0, value); break;
        case Kw::Cb: ch.background = qMax(0, value); break;
        case Kw::Af:
            if (ch.dbch)
                ch.asianFont = value;
            break;
        case Kw::Afs:
            if (ch.dbch && value > 0)
                ch.asianHalfPoints = qMin(value, 32767);
            break;
        case Kw::Ab:
            if (ch.dbch)
                ch.asianBold = on;
            break;
        case Kw::Ai:
            if (ch.dbch)
                ch.asianItalic = on;
            break;
        case Kw::Dbch: ch.dbch = true; break;
        case Kw::OtherRegion: ch.dbch = false; break;
        }
    }

    // --- text ----------------------------------------------------------------------------------------------
    void textByte(char c)
    {
        if (m_st.dest == Destination::ColorTable) {
            if (c == ';') {
                m_colors.push_back(m_colorHasValue ? std::optional<QRgb>(qRgb(m_colorRed, m_colorGreen,
                                                                               m_colorBlue))
                                                   : std::nullopt);
                m_colorHasValue = false;
                m_colorRed = m_colorGreen = m_colorBlue = 0;
            }
            return;
        }
        if (m_st.dest == Destination::FontTable && c == ';') {
            flushBytes();
            commitFont();
            return;
        }
        if (m_st.dest != Destination::Text && m_st.dest != Destination::FontTable)
            return;
        m_bytes.append(c);
    }

    // A character given by a control word: the pending bytes come first.
    void textKeyword(char16_t c)
    {
        flushBytes();
        appendChar(c);
    }

    const detail::Codec* currentCodec() const
    {
        if (m_st.dest == Destination::FontTable) {
            if (m_fontEntry.codePage > 0)
                return detail::codecForCodePage(m_fontEntry.codePage);
            const detail::Codec* codec = detail::codecForCharset(m_fontEntry.charset);
            return codec ? codec : m_ansi;
        }
        const CharProps& ch = m_st.ch;
        const int number = ch.dbch && ch.asianFont >= 0 ? ch.asianFont : (ch.font >= 0 ? ch.font : m_defaultFont);
        const auto it = m_fonts.constFind(number);
        if (it == m_fonts.constEnd())
            return m_ansi;
        if (it->codePage > 0)
            return detail::codecForCodePage(it->codePage);
        const detail::Codec* codec = detail::codecForCharset(it->charset);
        return codec ? codec : m_ansi;
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QString text = detail::decode(currentCodec(), m_bytes.constData(), m_bytes.size());
        m_bytes.clear();
        for (const QChar c : text)
            appendChar(c.unicode());
    }

    void updateFormats()
    {
        if (!m_formatDirty)
            return;
        m_formatDirty = false;
        const CharProps& ch = m_st.ch;
        RunFormat f;
        f.font = ch.font >= 0 ? ch.font : m_defaultFont;
        f.halfPoints = ch.halfPoints;
        f.bold = ch.bold;
        f.italic = ch.italic;
        f.underline = ch.underline;
        f.strike = ch.strike;
        f.vertical = ch.vertical;
        f.color = ch.color;
        f.background = ch.background;
        m_mainFormat = f;
        m_hasAsian = ch.asianFont >= 0 || ch.asianHalfPoints > 0 || ch.asianBold >= 0 || ch.asianItalic >= 0;
        if (ch.asianFont >= 0)
            f.font = ch.asianFont;
        if (ch.asianHalfPoints > 0)
            f.halfPoints = ch.asianHalfPoints;
        if (ch.asianBold >= 0)
            f.bold = ch.asianBold;
        if (ch.asianItalic >= 0)
            f.italic = ch.asianItalic;
        m_asianFormat = f;
    }

    void appendChar(char16_t c)
    {
        if (m_st.dest == Destination::FontTable) {
            if (m_fontPending)
                m_fontEntry.name.append(QChar(c));
            return;
        }
        if (m_st.dest != Destination::Text)
            return;
        if (c == 0x2028 || c == 0x2029) {
            paragraphBreak();
            return;
        }
        if ((c < 0x20 && c != '\t') || c == 0x7F || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC || c == 0xFEFF)
            return;
        updateFormats();
        if (m_pendingCells > 0) {
            const int tabs = m_pendingCells;
            m_pendingCells = 0;
            for (int i = 0; i < tabs; ++i)
                appendChar(u'\t');
        }
        const RunFormat& f = m_hasAsian && (m_st.ch.dbch || isCjk(c)) ? m_asianFormat : m_mainFormat;
        if (!m_run.isEmpty() && !(f == m_runFormat))
            flushRun();
        if (m_run.isEmpty())
            m_runFormat = f;
        m_run.append(QChar(c));
    }

    const QTextCharFormat& charFormat(const RunFormat& r)
    {
        auto it = m_charFormats.find(r);
        if (it == m_charFormats.end())
            it = m_charFormats.emplace(r, makeCharFormat(r)).first;
        return it->second;
    }

    QTextCharFormat makeCharFormat(const RunFormat& r) const
    {
        QTextCharFormat f;
        const auto font = m_fonts.constFind(r.font);
        if (font != m_fonts.constEnd() && !font->name.isEmpty())
            f.setFontFamilies({font->name});
        f.setFontPointSize(r.halfPoints / 2.0);
        if (r.bold)
            f.setFontWeight(QFont::Bold);
        if (r.italic)
            f.setFontItalic(true);
        if (r.underline)
            f.setFontUnderline(true);
        if (r.strike)
            f.setFontStrikeOut(true);
        if (r.vertical)
            f.setVerticalAlignment(r.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                  : QTextCharFormat::AlignSubScript);
        if (r.color >= 0 && size_t(r.color) < m_colors.size() && m_colors[size_t(r.color)])
            f.setForeground(QColor::fromRgb(*m_colors[size_t(r.color)]));
        if (r.background > 0 && size_t(r.background) < m_colors.size() && m_colors[size_t(r.background)])
            f.setBackground(QColor::fromRgb(*m_colors[size_t(r.background)]));
        return f;
    }

    const QTextCharFormat& currentCharFormat()
    {
        updateFormats();
        return charFormat(m_mainFormat);
    }

    QTextBlockFormat blockFormat(const ParaProps& p) const
    {
        QTextBlockFormat f;
        switch (p.align) {
        case 1: f.setAlignment(Qt::AlignLeft); break;
        case 2: f.setAlignment(Qt::AlignHCenter); break;
        case 3: f.setAlignment(Qt::AlignRight); break;
        case 4: f.setAlignment(Qt::AlignJustify); break;
        default: break;
        }
        if (p.left)
            f.setLeftMargin(p.left * pixelsPerTwip);
        if (p.right)
            f.setRightMargin(p.right * pixelsPerTwip);
        if (p.first)
            f.setTextIndent(p.first * pixelsPerTwip);
        if (p.before)
            f.setTopMargin(p.before * pixelsPerTwip);
        if (p.after)
            f.setBottomMargin(p.after * pixelsPerTwip);
        return f;
    }

    void flushRun()
    {
        if (m_run.isEmpty())
            return;
        // Halves of a surrogate pair that lost their partner become replacement characters.
        for (qsizetype i = 0; i < m_run.size(); ++i) {
            const QChar c = m_run[i];
            if (c.isHighSurrogate() && i + 1 < m_run.size() && m_run[i + 1].isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                m_run[i] = QChar(0xFFFD);
        }
        m_cursor.insertText(m_run, charFormat(m_runFormat));
        m_run.clear();
        m_blockEmpty = false;
    }

    void paragraphBreak()
    {
        flushRun();
        m_pendingCells = 0;
        const QTextCharFormat& mark = currentCharFormat();
        if (m_wholeDocument && m_firstBlock && m_blockEmpty)
            m_cursor.setBlockCharFormat(mark);
        applyParagraphFormat();
        m_cursor.insertBlock(m_wholeDocument ? blockFormat(m_st.para) : m_remainderFormat, mark);
        m_blockProps = m_wholeDocument ? std::optional<ParaProps>(m_st.para) : std::nullopt;
        m_firstBlock = false;
        m_blockEmpty = true;
    }

    // The paragraph that ends takes the properties in effect at its end.
    void applyParagraphFormat()
    {
        if (m_blockProps && *m_blockProps == m_st.para)
            return;
        m_cursor.setBlockFormat(blockFormat(m_st.para));
        m_blockProps = m_st.para;
    }

    void commitFont()
    {
        if (!m_fontPending)
            return;
        m_fontPending = false;
        m_fontEntry.name = m_fontEntry.name.trimmed();
        m_fonts.insert(m_fontNumber, m_fontEntry);
        m_fontEntry = FontEntry{};
    }

    void finish()
    {
        if (m_depth > 0)
            m_finalState = m_st; // truncated: what was read so far stands
        m_st = m_finalState;
        m_formatDirty = true;
        flushBytes();
        flushRun();
        // The last paragraph has no \par; in a whole document it still carries its alignment. An inserted
        // piece leaves the paragraph it ends in as it was.
        if (m_wholeDocument) {
            if (m_firstBlock && m_blockEmpty)
                m_cursor.setBlockCharFormat(currentCharFormat());
            applyParagraphFormat();
        }
    }

    QTextCursor& m_cursor;
    const bool m_wholeDocument;
    const char* m_begin = nullptr;
    const char* m_p = nullptr;
    const char* m_end = nullptr;
    QString m_error;

    GroupState m_st;
    GroupState m_finalState;
    std::vector<GroupState> m_stack;
    long long m_depth = 0;
    long long m_unsaved = 0;
    long long m_ucSkip = 0;

    const detail::Codec* m_ansi = nullptr;
    int m_defaultFont = 0;
    QHash<int, FontEntry> m_fonts;
    bool m_fontPending = false;
    int m_fontNumber = 0;
    FontEntry m_fontEntry;
    std::vector<std::optional<QRgb>> m_colors;
    bool m_colorHasValue = false;
    int m_colorRed = 0, m_colorGreen = 0, m_colorBlue = 0;

    QByteArray m_bytes;
    QString m_run;
    RunFormat m_runFormat;
    bool m_formatDirty = true;
    bool m_hasAsian = false;
    RunFormat m_mainFormat;
    RunFormat m_asianFormat;
    int m_pendingCells = 0;
    bool m_firstBlock = true;
    bool m_blockEmpty = true;
    QTextBlockFormat m_remainderFormat;
    // What the current block was given; none when it is the target's own block.
    std::optional<ParaProps> m_blockProps;
    std::unordered_map<RunFormat, QTextCharFormat, RunFormatHash> m_charFormats;
};

} // namespace

bool read(QTextDocument& document, const QByteArray& rtf, QString* error)
{
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    // Cleared inside the edit: the document is then replaced in one change, which an editor's layout lays out a
    // screen at a time as it is shown instead of all at once, line by line, before the load returns.
    cursor.beginEditBlock();
    document.clear();
    Reader reader(cursor, true);
    const bool ok = reader.run(rtf, error);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
    return ok;
}

int editorlength(const QTextDocument& document)
{
    return document.characterCount() - 1 + document.blockCount() - 1;
}

bool insert(QTextCursor& cursor, const QByteArray& rtf, QString* error)
{
    if (cursor.isNull()) {
        if (error)
            *error = QStringLiteral("没有可插入的位置。");
        return false;
    }
    if (rtfStart(rtf) == rtf.size()) {
        if (error)
            *error = notRtf();
        return false; // the selection stays
    }
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    Reader reader(cursor, false);
    const bool ok = reader.run(rtf, error);
    cursor.endEditBlock();
    return ok;
}

} // namespace rtf
