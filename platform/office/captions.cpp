#include "platform/office/captions.h"

#include "platform/office/xmlnodes.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <string>

namespace office {
namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x3000) || c == QChar(0xA0);
}

bool isDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= QChar(0xFF10) && c <= QChar(0xFF19));
}

// Gathers the printed text of what `n` holds up to its first field (the field's begin mark or a simple field); true
// once a field is met. Deleted text, instructions and properties print nothing.
bool textBeforeField(pugi::xml_node n, QString* text)
{
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        if (is(c, "w:fldSimple"))
            return true;
        if (is(c, "w:fldChar")) {
            if (std::strcmp(c.attribute("w:fldCharType").value(), "begin") == 0)
                return true;
            continue;
        }
        if (is(c, "w:t")) {
            text->append(utf8(c.child_value()));
            continue;
        }
        if (is(c, "w:tab")) {
            text->append(u'\t');
            continue;
        }
        if (is(c, "w:pPr") || is(c, "w:rPr") || is(c, "w:del") || is(c, "w:moveFrom") || is(c, "w:instrText")
            || is(c, "w:sdtPr") || is(c, "w:drawing") || is(c, "w:pict") || is(c, "w:object"))
            continue;
        if (textBeforeField(c, text))
            return true;
    }
    return false;
}

bool holdsText(pugi::xml_node p)
{
    QString text;
    const bool field = textBeforeField(p, &text);
    if (field)
        return true;
    for (QChar c : text)
        if (!isBlank(c) && c != u'\n')
            return true;
    return false;
}

// The words of a field instruction: blanks part them, quotes keep blanks in one (the quotes stay).
QStringList instructionWords(QStringView instruction)
{
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    for (QChar c : instruction) {
        if (c == u'"') {
            quoted = !quoted;
            inWord = true;
            word.append(c);
        } else if (!quoted && isBlank(c)) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            word.append(c);
        }
    }
    if (inWord)
        words << word;
    return words;
}

bool isSequence(const QStringList& words)
{
    return !words.isEmpty() && words.front().compare(QStringLiteral("SEQ"), Qt::CaseInsensitive) == 0;
}

QString roman(int n, bool upper)
{
    if (n <= 0 || n >= 4000)
        return QString::number(n);
    static const struct {
        int value;
        const char* letters;
    } steps[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                 {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString out;
    for (const auto& step : steps)
        while (n >= step.value) {
            out += QLatin1String(step.letters);
            n -= step.value;
        }
    return upper ? out.toUpper() : out;
}

QString alphabetic(int n, bool upper)
{
    if (n <= 0)
        return QString::number(n);
    // A, …, Z, AA, BB, …: the letter repeated once more for every turn of the alphabet.
    const QChar letter(char16_t((upper ? u'A' : u'a') + (n - 1) % 26));
    return QString((n - 1) / 26 + 1, letter);
}

// Whether `text` holds a stop that ends or parts a sentence.
bool holdsSentenceStop(QStringView text, bool colons)
{
    static const QString stops = QStringLiteral("，。；？！,;");
    for (QChar c : text)
        if (stops.contains(c) || (colons && (c == u'：' || c == u':')))
            return true;
    return false;
}

// A table's title without a number, as a writer types one over each table of a document of tables
// ("②粉质黏土—岩土特征一览表") and a template may give a table ("地下水腐蚀性评价表"): a line that ends in 表.
bool readsAsTableTitle(pugi::xml_node p)
{
    constexpr qsizetype kLongestTitle = 80;
    const QString text = paragraphText(p).trimmed();
    if (text.size() > kLongestTitle || !text.endsWith(u'表') || text.contains(u'\n'))
        return false;
    // A sentence that points to a table ("…见下表", "…列于附表") is body text, and so is any with a sentence's stops.
    if (holdsSentenceStop(text, true))
        return false;
    for (const char16_t* pointer : {u"下表", u"上表", u"附表", u"此表", u"该表", u"本表", u"见表"})
        if (text.endsWith(QStringView(pointer)))
            return false;
    return true;
}

enum class CaptionKind { None, Numbered, Title };

bool isOpeningBracket(QChar c)
{
    return c == u'（' || c == u'(' || c == u'【' || c == u'[' || c == u'〔' || c == u'［';
}

bool isClosingBracket(QChar c)
{
    return c == u'）' || c == u')' || c == u'】' || c == u']' || c == u'〕' || c == u'］';
}

// Whether what follows a table's number in the printed text `text` of a paragraph that begins with 表 or 附表 and a
// number is a caption's title, not a sentence going on from the number. A title may say more in brackets, with any
// stops there ("勘探点测量成果表（1980西安坐标系，1985国家高程基准）"), and may end in a stop ("各土层标贯测试成果
// 汇总表。"); outside brackets it holds no stop that parts a sentence. A title stands apart from its number (blanks,
// a colon, a list comma): one written right after it does not go on with a word that joins it into a sentence
// ("表2为各勘探点坐标及孔口高程", "表2中坐标为…", "表2所列…").
bool titleAfterNumber(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    at += text.mid(at).startsWith(u"附表") || text.mid(at).startsWith(u"续表") ? 2 : 1;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    // The number: digits (a field's result may be letters), parts of it joined by a dash or a point ("表2-1").
    const auto numberPart = [](QChar c) {
        return isDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    };
    while (at < text.size()) {
        if (numberPart(text[at])) {
            ++at;
        } else if ((text[at] == u'-' || text[at] == u'.' || text[at] == u'－' || text[at] == u'．')
                   && at + 1 < text.size() && isDigit(text[at + 1])) {
            at += 2;
        } else {
            break;
        }
    }
    bool apart = false;
    while (at < text.size()
           && (isBlank(text[at]) || text[at] == u'：' || text[at] == u':' || text[at] == u'、' || text[at] == u'.')) {
        apart = true;
        ++at;
    }
    QStringView title = text.mid(at).trimmed();
    static const QString joining = QStringLiteral("为中是系即所列示给可已由按对在及和与的见内上下");
    if (!apart && !title.isEmpty() && joining.contains(title.front()))
        return false;
    while (!title.isEmpty() && (title.back() == u'。' || title.back() == u'.' || isBlank(title.back())))
        title.chop(1);
    int depth = 0;
    QString outside;
    for (QChar c : title) {
        if (isOpeningBracket(c))
            ++depth;
        else if (isClosingBracket(c))
            depth = std::max(0, depth - 1);
        else if (depth == 0)
            outside.append(c);
    }
    return !holdsSentenceStop(outside, false);
}

// Whether a bookmark of paragraph `p` spans just its opening 表 or 附表 and number ("表4", "附表2"): the template ties the
// paragraph to its table's number, where a writer types it, and the paragraph is a caption whatever its title says.
bool numberBookmarked(pugi::xml_node p)
{
    QString text;
    std::vector<std::string> open; // the ids of the bookmarks begun before any text
    for (pugi::xml_node c = p.first_child(); c; c = c.next_sibling()) {
        if (is(c, "w:bookmarkStart")) {
            if (text.trimmed().isEmpty())
                open.emplace_back(c.attribute("w:id").value());
        } else if (is(c, "w:bookmarkEnd")) {
            if (std::find(open.begin(), open.end(), c.attribute("w:id").value()) == open.end())
                continue;
            QStringView number = QStringView(text).trimmed();
            number = number.mid(number.startsWith(u"附表") ? 2 : number.startsWith(u"表") ? 1 : number.size());
            number = number.trimmed();
            if (!number.isEmpty() && std::all_of(number.begin(), number.end(), [](QChar d) { return isDigit(d); }))
                return true;
        } else {
            appendText(c, &text);
        }
    }
    return false;
}

CaptionKind captionKind(pugi::xml_node p)
{
    if (!is(p, "w:p"))
        return CaptionKind::None;
    if (numberBookmarked(p))
        return CaptionKind::Numbered;
    QString text;
    const bool field = textBeforeField(p, &text);
    qsizetype at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    const QStringView rest = QStringView(text).mid(at);
    qsizetype prefix = 0;
    if (rest.startsWith(QStringLiteral("附表")) || rest.startsWith(QStringLiteral("续表")))
        prefix = 2;
    else if (rest.startsWith(QStringLiteral("表")))
        prefix = 1;
    else
        return readsAsTableTitle(p) ? CaptionKind::Title : CaptionKind::None;
    at += prefix;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    if (at < text.size() ? !isDigit(text[at]) : !field)
        return CaptionKind::None;
    return titleAfterNumber(paragraphText(p)) ? CaptionKind::Numbered : CaptionKind::None;
}

} // namespace

bool readsAsTableCaption(pugi::xml_node p)
{
    return captionKind(p) != CaptionKind::None;
}

std::optional<std::size_t> captionAmong(const std::vector<pugi::xml_node>& nearestFirst)
{
    // The numbered caption nearest the table is its caption, whatever else stands between them: a title that ends in
    // 表 there is a heading or a sentence ("四、原位测试成果汇总表", "…详见本报告所附钻孔一览表"). The nearest title
    // is the caption only of a table without a numbered one.
    std::optional<std::size_t> title;
    std::size_t texts = 0;
    for (std::size_t k = 0; k < nearestFirst.size(); ++k) {
        const pugi::xml_node p = nearestFirst[k];
        const CaptionKind kind = captionKind(p);
        if (kind == CaptionKind::Numbered)
            return k;
        if (kind == CaptionKind::Title && !title)
            title = k;
        // A paragraph that ends a section ends what stands before the table.
        if (p.child("w:pPr").child("w:sectPr") || (holdsText(p) && ++texts == kCaptionLookBack))
            break;
    }
    return title;
}

pugi::xml_node tableCaption(pugi::xml_node tbl)
{
    std::vector<pugi::xml_node> standing;
    for (pugi::xml_node n = tbl.previous_sibling(); n; n = n.previous_sibling()) {
        if (n.type() != pugi::node_element || isMarker(n))
            continue;
        if (!is(n, "w:p"))
            break;
        standing.push_back(n);
    }
    const std::optional<std::size_t> at = captionAmong(standing);
    return at ? standing[*at] : pugi::xml_node();
}

pugi::xml_node tableCaptionBelow(pugi::xml_node tbl)
{
    pugi::xml_node below;
    pugi::xml_node n = tbl.next_sibling();
    for (; n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && isMarker(n))
            continue;
        if (!is(n, "w:p"))
            break;
        if (!holdsText(n)) {
            if (n.child("w:pPr").child("w:sectPr"))
                return {};
            continue;
        }
        if (captionKind(n) != CaptionKind::Numbered)
            return {};
        below = n;
        break;
    }
    if (!below)
        return {};
    // What stands after it: a table it is the caption of takes it (anything else than a paragraph or a mark may be
    // a table set aside, and is taken for one).
    std::size_t texts = 0;
    for (n = below.next_sibling(); n; n = n.next_sibling()) {
        if ((n.type() == pugi::node_element && isMarker(n)) || n.type() == pugi::node_comment)
            continue;
        if (is(n, "w:tbl"))
            return tableCaption(n) == below ? pugi::xml_node() : below;
        if (is(n, "w:sectPr"))
            break;
        if (!is(n, "w:p"))
            return {};
        if (n.child("w:pPr").child("w:sectPr") || (holdsText(n) && ++texts == kCaptionLookBack))
            break;
    }
    return below;
}

std::optional<QString> SequenceNumbers::field(QStringView instruction)
{
    const QStringList words = instructionWords(instruction);
    if (!isSequence(words) || words.size() < 2)
        return std::nullopt;
    const QString& name = words[1];
    auto it = std::find_if(m_last.begin(), m_last.end(), [&](const auto& entry) { return entry.first == name; });
    if (it == m_last.end()) {
        m_last.emplace_back(name, 0);
        it = m_last.end() - 1;
    }
    int number = it->second + 1;
    bool set = false;
    QString format;
    for (qsizetype k = 2; k < words.size(); ++k) {
        const QString& w = words[k];
        if (w.compare(QStringLiteral("\\c"), Qt::CaseInsensitive) == 0 && !set) {
            number = it->second;
        } else if (w.compare(QStringLiteral("\\r"), Qt::CaseInsensitive) == 0 && k + 1 < words.size()) {
            bool ok = false;
            const int value = words[k + 1].toInt(&ok);
            if (ok) {
                number = value;
                set = true;
                ++k;
            }
        } else if (w == QStringLiteral("\\*") && k + 1 < words.size()) {
            const QString& f = words[++k];
            if (f == QStringLiteral("ROMAN") || f == QStringLiteral("roman") || f == QStringLiteral("ALPHABETIC")
                || f == QStringLiteral("alphabetic"))
                format = f;
        }
    }
    it->second = number;
    if (format == QStringLiteral("ROMAN") || format == QStringLiteral("roman"))
        return roman(number, format == QStringLiteral("ROMAN"));
    if (format == QStringLiteral("ALPHABETIC") || format == QStringLiteral("alphabetic"))
        return alphabetic(number, format == QStringLiteral("ALPHABETIC"));
    return QString::number(number);
}

QString sequenceFieldFault(QStringView instruction)
{
    const QStringList words = instructionWords(instruction);
    if (!isSequence(words))
        return {};
    // LibreOffice computes a field named in capitals with a switch, and prints what the file keeps of any other.
    if (words.front() != QStringLiteral("SEQ"))
        return QStringLiteral("域名不是大写的 SEQ");
    if (words.size() < 2 || words[1].contains(u'"') || words[1].startsWith(u'\\'))
        return QStringLiteral("没有序列名或序列名带引号");
    if (words.size() == 2)
        return QStringLiteral("没有编号开关（如 \\* ARABIC）");
    for (qsizetype k = 2; k < words.size(); ++k) {
        const QString w = words[k].toLower();
        if (w == QStringLiteral("\\c") || w == QStringLiteral("\\n"))
            continue;
        if (w == QStringLiteral("\\r") && k + 1 < words.size()) {
            bool ok = false;
            words[k + 1].toInt(&ok);
            if (ok) {
                ++k;
                continue;
            }
        }
        if (w == QStringLiteral("\\*") && k + 1 < words.size()) {
            static const QStringList formats = {QStringLiteral("ARABIC"),     QStringLiteral("ROMAN"),
                                                QStringLiteral("roman"),      QStringLiteral("ALPHABETIC"),
                                                QStringLiteral("alphabetic"), QStringLiteral("MERGEFORMAT"),
                                                QStringLiteral("CHARFORMAT")};
            if (formats.contains(words[k + 1])) {
                ++k;
                continue;
            }
        }
        if (w == QStringLiteral("\\h"))
            return QStringLiteral("隐藏编号的开关 \\h");
        if (w == QStringLiteral("\\s"))
            return QStringLiteral("按章节重新编号的开关 \\s");
        return QStringLiteral("开关“%1”").arg(words[k]);
    }
    return {};
}

void FieldReader::begin()
{
    m_open.push_back({});
}

void FieldReader::instruction(QStringView text)
{
    if (gathering())
        m_open.back().instruction += text;
}

QString FieldReader::instructionRead() const
{
    return m_open.empty() ? QString() : m_open.back().instruction;
}

std::optional<QString> FieldReader::separate()
{
    if (m_open.empty() || m_open.back().done)
        return std::nullopt;
    m_open.back().done = true;
    return m_numbers.field(m_open.back().instruction);
}

void FieldReader::end()
{
    if (!m_open.empty())
        m_open.pop_back();
}

std::optional<QString> FieldReader::simple(QStringView instruction)
{
    return m_numbers.field(instruction);
}

namespace {

// Calls `seen` with each field's mark (the w:fldChar that ends its instruction, or the w:fldSimple), its instruction
// and, for a SEQ field, its number, in document order from `root`, as long as it returns true.
template<typename Seen>
void readFields(pugi::xml_node root, Seen seen)
{
    FieldReader reader;
    for (pugi::xml_node n = root; n;) {
        bool enter = true;
        if (n.type() == pugi::node_element) {
            bool ended = false;
            std::optional<QString> number;
            QString instruction;
            if (is(n, "w:fldChar")) {
                const char* type = n.attribute("w:fldCharType").value();
                if (std::strcmp(type, "begin") == 0) {
                    reader.begin();
                } else if (std::strcmp(type, "separate") == 0 || std::strcmp(type, "end") == 0) {
                    ended = reader.gathering();
                    instruction = reader.instructionRead();
                    number = reader.separate();
                    if (std::strcmp(type, "end") == 0)
                        reader.end();
                }
            } else if (is(n, "w:instrText")) {
                reader.instruction(utf8(n.child_value()));
                enter = false;
            } else if (is(n, "w:fldSimple")) {
                ended = true;
                instruction = utf8(n.attribute("w:instr").value());
                number = reader.simple(instruction);
            } else if (is(n, "w:del") || is(n, "w:moveFrom")) {
                enter = false;
            }
            if (ended && !seen(n, instruction, number))
                return;
        }
        n = nextInDocumentOrder(n, root, enter);
    }
}

} // namespace

std::vector<QString> sequenceNumbersOf(pugi::xml_node p)
{
    std::vector<QString> numbers;
    bool reached = false;
    readFields(p.root(), [&](pugi::xml_node mark, const QString&, const std::optional<QString>& number) {
        if (!number)
            return true;
        if (contains(p, mark)) {
            numbers.push_back(*number);
            reached = true;
            return true;
        }
        return !reached;
    });
    return numbers;
}

void showSequenceNumbers(pugi::xml_node p, const std::vector<QString>& numbers)
{
    if (numbers.empty())
        return;
    // The marks and texts of the paragraph in order, gathered first: the results are changed as they are met.
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node n = p.first_child(); n; n = nextInDocumentOrder(n, p, !is(n, "w:del")))
        nodes.push_back(n);
    struct Open {
        QString instruction;
        bool result = false;
        bool sequence = false;
        bool shown = false; // its number written
    };
    std::vector<Open> open;
    std::size_t next = 0;
    const auto write = [](pugi::xml_node t, bool* shown, const QString& number) {
        t.text().set(*shown ? "" : number.toUtf8().constData());
        *shown = true;
    };
    for (pugi::xml_node n : nodes) {
        if (n.type() != pugi::node_element)
            continue;
        if (is(n, "w:fldChar")) {
            const char* type = n.attribute("w:fldCharType").value();
            if (std::strcmp(type, "begin") == 0) {
                open.push_back({});
            } else if (!open.empty() && (std::strcmp(type, "separate") == 0 || std::strcmp(type, "end") == 0)) {
                Open& field = open.back();
                if (!field.result) {
                    field.result = true;
                    field.sequence = isSequence(instructionWords(field.instruction)) && next < numbers.size();
                }
                if (std::strcmp(type, "end") == 0) {
                    if (field.sequence && !field.shown) {
                        // A field without a result: its number goes right before its end.
                        pugi::xml_node run = n.parent();
                        pugi::xml_node shownRun = run.parent().insert_child_before("w:r", run);
                        if (pugi::xml_node props = run.child("w:rPr"))
                            shownRun.append_copy(props);
                        shownRun.append_child("w:t").text().set(numbers[next].toUtf8().constData());
                    }
                    if (field.sequence)
                        ++next;
                    open.pop_back();
                }
            }
        } else if (is(n, "w:instrText")) {
            if (!open.empty() && !open.back().result)
                open.back().instruction += utf8(n.child_value());
        } else if (is(n, "w:t")) {
            if (!open.empty() && open.back().result && open.back().sequence)
                write(n, &open.back().shown, numbers[next]);
        } else if (is(n, "w:fldSimple")) {
            if (isSequence(instructionWords(utf8(n.attribute("w:instr").value()))) && next < numbers.size()) {
                bool shown = false;
                for (const pugi::xpath_node& t : n.select_nodes(".//w:t"))
                    write(t.node(), &shown, numbers[next]);
                if (!shown)
                    n.append_child("w:r").append_child("w:t").text().set(numbers[next].toUtf8().constData());
                ++next;
            }
        }
    }
}

std::vector<std::pair<QString, QString>> captionFieldFaults(pugi::xml_node root)
{
    std::vector<std::pair<QString, QString>> faults;
    std::vector<pugi::xml_node> tables;
    collectTables(root, &tables);
    for (const pugi::xml_node tbl : tables) {
        const pugi::xml_node caption = tableCaption(tbl);
        if (!caption)
            continue;
        QStringList instructions;
        readFields(caption, [&](pugi::xml_node, const QString& instruction, const std::optional<QString>&) {
            instructions << instruction;
            return true;
        });
        for (const QString& instruction : instructions)
            if (const QString fault = sequenceFieldFault(instruction); !fault.isEmpty())
                faults.emplace_back(paragraphText(caption).trimmed(),
                                    QStringLiteral("“%1”：%2").arg(instruction.trimmed(), fault));
    }
    return faults;
}

} // namespace office
