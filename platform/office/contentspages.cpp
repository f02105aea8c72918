#include "platform/office/contentspages.h"

#include "platform/office/docxpackage.h"
#include "platform/office/paragraphstyles.h"
#include "platform/office/rawxml.h"
#include "platform/office/xmlnodes.h"

#include "platform/officeconverter.h"
#include "platform/runfiles.h"
#include "platform/workpulse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

namespace office {
namespace {


// Headings and entries are compared without their spaces: the outline keeps a heading's spaces as typed, an entry
// holds them as typed too, but a converter may fold runs of blanks.
QString compared(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

void collectOutline(const QPdfBookmarkModel& model, const QModelIndex& parent, std::vector<HeadingPage>* headings,
                    std::vector<int>* pages)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        pages->push_back(model.data(index, int(QPdfBookmarkModel::Role::Page)).toInt());
        headings->push_back({model.data(index, int(QPdfBookmarkModel::Role::Title)).toString(), QString()});
        collectOutline(model, index, headings, pages);
    }
}

// The text of a paragraph's runs (field instructions are no text).
QString entryText(pugi::xml_node paragraph)
{
    QString text;
    for (pugi::xml_node run : paragraph.children("w:r"))
        for (pugi::xml_node t : run.children("w:t"))
            text += QString::fromUtf8(t.text().get());
    return text;
}

// Follows the body's paragraphs, one after the other, through its table-of-contents field: which of them show the
// field's result (the contents' entries), and where the field ends.
class ContentsField {
public:
    // Whether `p`, the body's next paragraph, shows the result.
    bool showsResult(pugi::xml_node p)
    {
        bool entry = m_inResult;
        for (pugi::xml_node run : p.children("w:r")) {
            for (pugi::xml_node c : run.children()) {
                if (is(c, "w:fldChar")) {
                    const char* type = c.attribute("w:fldCharType").value();
                    if (std::strcmp(type, "begin") == 0) {
                        ++m_depth;
                    } else if (std::strcmp(type, "separate") == 0) {
                        if (m_tocDepth != 0 && m_depth == m_tocDepth)
                            m_inResult = entry = true;
                    } else if (std::strcmp(type, "end") == 0) {
                        if (m_tocDepth != 0 && m_depth == m_tocDepth) {
                            m_ended = true;
                            return m_inResult;
                        }
                        --m_depth;
                    }
                } else if (is(c, "w:instrText") && m_tocDepth == 0) {
                    if (QString::fromUtf8(c.text().get()).trimmed().startsWith(QStringLiteral("TOC ")))
                        m_tocDepth = m_depth;
                }
            }
        }
        return entry;
    }
    // Whether the field has ended: no later paragraph is an entry.
    bool ended() const { return m_ended; }

private:
    int m_depth = 0;
    int m_tocDepth = 0; // the field depth of the table of contents once its instruction is read
    bool m_inResult = false;
    bool m_ended = false;
};

// Each entry names the first heading of its text after the one the entry before it named (a heading's text may
// come back under another chapter); `named(e, k)` is called for each entry e of `entries` that names heading k of
// `titles` (entries and headings as compared()).
template <class Named>
void matchEntries(const std::vector<QString>& entries, const std::vector<QString>& titles, Named named)
{
    size_t next = 0;
    for (size_t e = 0; e < entries.size(); ++e) {
        size_t found = next;
        while (found < titles.size() && titles[found] != entries[e])
            ++found;
        if (found == titles.size())
            continue;
        next = found + 1;
        named(e, found);
    }
}

constexpr unsigned kPartParsing = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

// A part's content as one block (a part written in pieces is joined first).
std::string& joined(PackagePart& part)
{
    for (const std::string& piece : part.pieces)
        part.data += piece;
    part.pieces.clear();
    return part.data;
}

// The document part's body, walked in the part's text: each of its elements is parsed on its own when it is read,
// never the whole part. The elements' text is taken as it stands, so what a step changes is spliced into the text
// and the rest stays byte for byte (a part this program wrote is as pugixml writes it, so the same as a tree of the
// whole part would have been saved).
class RawBody {
public:
    // `nesting`: whether the part's elements are checked to nest first (read whole once), or known to nest (a walk
    // of the same text found them so). The body is found without reading it to its end: a long report's part is
    // tens of megabytes, each reading of it whole a tenth of a second.
    enum class Nesting { Checked, Known };
    explicit RawBody(std::string_view xml, Nesting nesting = Nesting::Checked) : m_xml(xml)
    {
        RawElement root;
        RawElement body;
        if ((nesting == Nesting::Known || rawRoot(xml, &root)) && rawRootAndChildStart(xml, "w:body", &root, &body)
            && root.name == "w:document")
            m_body = body;
    }

    // False when the part has no body, or (unless known) its elements do not nest.
    bool valid() const { return !m_body.name.empty(); }

    // Calls `visit` with each element of the body in order (those after the one that ends at `from`), as long as
    // it returns true.
    bool forEachBlock(const std::function<bool(const RawElement&)>& visit, std::size_t from = 0) const
    {
        // A report's body holds tens of thousands of blocks: the windows paint as they are read.
        return forEachRawChild(
            m_xml, m_body,
            [&visit](const RawElement& block) {
                workpulse::beat();
                return visit(block);
            },
            from);
    }

    // The element parsed on its own (valid until the next one is); null when pugixml cannot read it.
    pugi::xml_node parsed(const RawElement& element)
    {
        if (!m_doc.load_buffer(m_xml.data() + element.begin, element.end - element.begin, kPartParsing))
            return {};
        return m_doc.document_element();
    }

private:
    std::string_view m_xml;
    RawElement m_body;
    pugi::xml_document m_doc;
};

// Calls `visit` with each paragraph of the body's block `block`, in order, as long as it returns true: the block
// itself when it is one, else those in its content (a content control's, as Word wraps its own contents in one, a
// table's cells, tables in them too). False when `visit` stopped the walk.
bool forEachParagraph(std::string_view xml, const RawElement& block,
                      const std::function<bool(const RawElement&)>& visit)
{
    if (block.name == "w:p")
        return visit(block);
    static constexpr std::string_view holders[] = {"w:sdt", "w:sdtContent", "w:customXml", "w:tbl", "w:tr", "w:tc"};
    if (std::find(std::begin(holders), std::end(holders), block.name) == std::end(holders))
        return true;
    bool going = true;
    forEachRawChild(xml, block, [&](const RawElement& child) { return going = forEachParagraph(xml, child, visit); });
    return going;
}

// The run that shows an entry's number, as a tree of the whole part would save it.
std::string numberRun(const QString& number)
{
    pugi::xml_document run;
    run.append_child("w:r").append_child("w:t").text().set(number.toUtf8().constData());
    return serialise(run, pugi::format_raw | pugi::format_no_declaration);
}

// Where the number of `entry` (the paragraph `element` of `xml`, parsed) goes: after its last run that holds a tab,
// the dot leader's end. npos when it has none.
std::size_t numberPlace(std::string_view xml, const RawElement& element, pugi::xml_node entry)
{
    int tabRun = -1;
    int runs = 0;
    for (pugi::xml_node run : entry.children("w:r")) {
        if (run.child("w:tab"))
            tabRun = runs;
        ++runs;
    }
    if (tabRun < 0)
        return std::string_view::npos;
    std::size_t place = std::string_view::npos;
    int run = 0;
    forEachRawChild(xml, element, [&](const RawElement& child) {
        if (child.name != "w:r")
            return true;
        if (run++ < tabRun)
            return true;
        place = child.end;
        return false;
    });
    return place;
}

PackagePart* partNamed(std::vector<PackagePart>& parts, const char* name)
{
    for (PackagePart& part : parts)
        if (part.name == name)
            return &part;
    return nullptr;
}

} // namespace

QString footerPageNumber(const QString& pageText)
{
    // "— n —" on one line; a table's "—" cells around a number on lines of their own are no footer.
    static const QRegularExpression footer(QStringLiteral("—[^\\S\\n]*(\\d+)[^\\S\\n]*—"));
    QString number;
    for (auto it = footer.globalMatch(pageText); it.hasNext();)
        number = it.next().captured(1); // the footer is the page's last text
    return number;
}

QString pageNumberAt(const std::vector<QString>& footers, int page)
{
    const auto numberOf = [&footers](int p) {
        bool ok = false;
        const int n = p >= 0 && p < int(footers.size()) ? footers[size_t(p)].toInt(&ok) : 0;
        return ok ? n : 0;
    };
    if (page < 0 || page >= int(footers.size()))
        return {};
    if (!footers[size_t(page)].isEmpty())
        return footers[size_t(page)];
    // Counted only from the page right before or after: across a page that prints no number the count may restart.
    if (const int before = numberOf(page - 1); before > 0)
        return QString::number(before + 1);
    if (const int after = numberOf(page + 1); after > 1)
        return QString::number(after - 1);
    return {};
}

bool readHeadingPages(const QString& pdfPath, std::vector<HeadingPage>* headings, QString* error)
{
    QPdfDocument pdf;
    if (pdf.load(pdfPath) != QPdfDocument::Error::None || pdf.pageCount() == 0) {
        *error = QStringLiteral("无法读取排版结果：%1").arg(pdfPath);
        return false;
    }
    QPdfBookmarkModel model;
    model.setDocument(&pdf);
    headings->clear();
    std::vector<int> pages;
    collectOutline(model, QModelIndex(), headings, &pages);
    // The footers of the pages headings stand on and of their neighbours, each read once.
    std::vector<QString> footers(size_t(pdf.pageCount()));
    std::vector<bool> read(footers.size(), false);
    for (const int page : pages)
        for (int p = page - 1; p <= page + 1; ++p)
            if (p >= 0 && p < int(footers.size()) && !read[size_t(p)]) {
                footers[size_t(p)] = footerPageNumber(pdf.getAllText(p).text());
                read[size_t(p)] = true;
            }
    for (size_t k = 0; k < headings->size(); ++k)
        (*headings)[k].pageNumber = pageNumberAt(footers, pages[k]);
    return true;
}

std::vector<HeadingPage> contentsHeadingPages(const QString& contents)
{
    std::vector<HeadingPage> headings;
    for (const QStringView line : QStringView(contents).split(u'\n')) {
        const qsizetype tab = line.lastIndexOf(u'\t');
        if (tab < 0)
            continue;
        const QString number = line.mid(tab + 1).trimmed().toString();
        if (!number.isEmpty())
            headings.push_back({line.left(tab).toString(), number});
    }
    return headings;
}

namespace {

// fillContentsPageNumbers, on a document part whose elements are known to nest or not.
int fillNumbers(std::vector<PackagePart>& parts, const std::vector<HeadingPage>& headings, RawBody::Nesting nesting)
{
    PackagePart* part = partNamed(parts, kDocumentPart);
    if (!part)
        return 0;
    std::string& xml = joined(*part);
    RawBody body(xml, nesting);
    if (!body.valid())
        return 0;
    // The entries (their texts, as compared()) and where each one's number goes; the walk ends with the field.
    ContentsField field;
    std::vector<QString> entries;
    std::vector<std::size_t> places;
    bool read = true;
    const bool walked = body.forEachBlock([&](const RawElement& block) {
        return forEachParagraph(xml, block, [&](const RawElement& paragraph) {
            const pugi::xml_node p = body.parsed(paragraph);
            if (!p)
                return read = false;
            if (field.showsResult(p)) {
                entries.push_back(compared(entryText(p)));
                places.push_back(numberPlace(xml, paragraph, p));
            }
            return !field.ended();
        });
    });
    if (!walked || !read)
        return 0;
    std::vector<QString> titles;
    titles.reserve(headings.size());
    for (const HeadingPage& heading : headings)
        titles.push_back(compared(heading.title));
    std::vector<std::pair<std::size_t, std::string>> numbers; // in the order of the part
    matchEntries(entries, titles, [&](size_t entry, size_t found) {
        if (!headings[found].pageNumber.isEmpty() && places[entry] != std::string_view::npos)
            numbers.emplace_back(places[entry], numberRun(headings[found].pageNumber));
    });
    if (numbers.empty())
        return 0;
    // The contents stand at the part's start: the text up to the last number is made anew with the numbers in it,
    // and the rest, moved down in its own block, follows it as the part's second piece (no second block of the
    // part's size is taken).
    std::string head;
    std::size_t added = 0;
    for (const auto& number : numbers)
        added += number.second.size();
    head.reserve(numbers.back().first + added);
    std::size_t from = 0;
    for (const auto& [place, run] : numbers) {
        head.append(xml, from, place - from);
        head += run;
        from = place;
    }
    xml.erase(0, from);
    part->pieces.push_back(std::move(head));
    part->pieces.push_back(std::move(xml));
    part->data.clear();
    return int(numbers.size());
}

} // namespace

int fillContentsPageNumbers(std::vector<PackagePart>& parts, const std::vector<HeadingPage>& headings)
{
    return fillNumbers(parts, headings, RawBody::Nesting::Checked);
}

namespace {

const char* const kMarkName = "ContentsPageMark";

// Sets the mark `name` at the start of the first paragraph of `block`.
void setMark(pugi::xml_node block, const std::string& name, int id)
{
    pugi::xml_node p = is(block, "w:p") ? block : firstParagraph(block);
    if (!p)
        return;
    pugi::xml_node properties = p.child("w:pPr");
    pugi::xml_node start = properties ? p.insert_child_after("w:bookmarkStart", properties)
                                      : p.prepend_child("w:bookmarkStart");
    start.append_attribute("w:id").set_value(id);
    start.append_attribute("w:name").set_value(name.c_str());
    p.insert_child_after("w:bookmarkEnd", start).append_attribute("w:id").set_value(id);
}

// An element as a tree of the whole part would save it.
std::string printed(pugi::xml_node node)
{
    StringWriter writer;
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.out);
}

// How the marks set for the layout stay clear of the part's own (a template's bookmarks stay in the report, named
// as its maker chose): their names begin with a prefix that begins no name of the part's, and their ids are ids no
// mark of the part takes, the next ones after the highest where they fit in an int.
struct MarkNaming {
    std::string prefix;
    std::vector<int> ids; // for `count` marks, in order
};

MarkNaming markNaming(std::string_view xml, std::size_t count)
{
    long long highest = 0;
    std::vector<long long> taken;
    std::size_t longest = 0; // of the names that begin with kMarkName
    forEachRawStartTag(xml, "w:bookmarkStart", [&](const RawTag& tag) {
        std::string element(xml.substr(tag.begin, tag.end - tag.begin));
        if (!tag.empty)
            element.insert(element.size() - 1, "/");
        pugi::xml_document mark;
        if (!mark.load_buffer(element.data(), element.size(), kPartParsing))
            return true;
        const pugi::xml_node start = mark.document_element();
        const long long id = start.attribute("w:id").as_llong();
        highest = std::max(highest, id);
        taken.push_back(id);
        if (const std::string_view name = start.attribute("w:name").value(); name.starts_with(kMarkName))
            longest = std::max(longest, name.size());
        return true;
    });
    MarkNaming naming;
    const std::size_t base = std::strlen(kMarkName);
    naming.prefix = kMarkName + std::string(longest < base ? 0 : longest - base + 1, '_');
    naming.ids.reserve(count);
    if (highest <= std::numeric_limits<int>::max() - static_cast<long long>(count)) {
        for (std::size_t k = 1; k <= count; ++k)
            naming.ids.push_back(int(highest + static_cast<long long>(k)));
        return naming;
    }
    // The highest id leaves no room above it: the lowest ids no mark takes.
    std::sort(taken.begin(), taken.end());
    long long next = 0;
    for (auto it = taken.begin(); naming.ids.size() < count; ++next) {
        while (it != taken.end() && *it < next)
            ++it;
        if (it == taken.end() || *it != next)
            naming.ids.push_back(int(next));
    }
    return naming;
}

} // namespace

void ContentsLayout::write(std::string_view xml, const std::function<void(const char*, std::size_t)>& add) const
{
    std::size_t from = 0;
    for (const Insertion& insertion : insertions) {
        add(xml.data() + from, insertion.at - from);
        add(insertion.text.data(), insertion.text.size());
        from = insertion.at + insertion.replaced;
    }
    add(xml.data() + from, xml.size() - from);
}

std::string ContentsLayout::documentPart(std::string_view xml) const
{
    std::string part;
    write(xml, [&](const char* data, std::size_t size) { part.append(data, size); });
    return part;
}

std::optional<ContentsLayout> contentsLayout(std::vector<PackagePart>& parts)
{
    PackagePart* document = partNamed(parts, kDocumentPart);
    if (!document)
        return std::nullopt;
    pugi::xml_document styles;
    if (PackagePart* part = partNamed(parts, kStylesPart)) {
        const std::string& xml = joined(*part);
        styles.load_buffer(xml.data(), xml.size());
    }
    const std::string& xml = joined(*document);
    RawBody body(xml);
    if (!body.valid())
        return std::nullopt;

    // The contents' entries, the headings as the converter's outline lists them (every paragraph of the body with a
    // level), each entry matched to them as fillContentsPageNumbers matches it, and the blocks that end a section or
    // start one. Blocks are counted in the order of the body; only those are kept, not a list of every block.
    struct Block {
        size_t index;
        RawElement element;
    };
    const ParagraphStyles paragraphStyles(styles.child("w:styles"));
    ContentsField field;
    std::vector<QString> entries;
    std::vector<Block> headings;
    std::vector<QString> titles;
    std::vector<QString> headingTexts;
    std::vector<Block> sectionEnds;   // paragraphs holding a section break
    std::vector<Block> sectionStarts; // the first block, and each after a section break
    Block lastBlock{0, {}};
    size_t count = 0;
    bool read = true;
    bool walked = body.forEachBlock([&](const RawElement& block) {
        const size_t index = count++;
        lastBlock = {index, block};
        if (index == 0 || (!sectionEnds.empty() && sectionEnds.back().index == index - 1))
            sectionStarts.push_back({index, block});
        if (block.name != "w:p") {
            // Contents in a content control or a table are read there; only the body's own paragraphs are headings.
            if (!field.ended())
                forEachParagraph(xml, block, [&](const RawElement& paragraph) {
                    const pugi::xml_node p = body.parsed(paragraph);
                    if (!p)
                        return read = false;
                    if (field.showsResult(p))
                        entries.push_back(compared(entryText(p)));
                    return !field.ended();
                });
            return read;
        }
        const pugi::xml_node p = body.parsed(block);
        if (!p)
            return read = false;
        if (p.child("w:pPr").child("w:sectPr"))
            sectionEnds.push_back({index, block});
        if (!field.ended() && field.showsResult(p))
            entries.push_back(compared(entryText(p)));
        if (const int level = paragraphStyles.outlineLevel(p); level >= 0 && level <= 8) {
            headings.push_back({index, block});
            titles.push_back(compared(paragraphText(p)));
            headingTexts.push_back(paragraphText(p));
        }
        return true;
    });
    if (!walked || !read || entries.empty())
        return std::nullopt;
    std::vector<size_t> named;
    matchEntries(entries, titles, [&](size_t, size_t k) { named.push_back(k); });
    if (named.empty())
        return std::nullopt;
    constexpr size_t none = size_t(-1);
    const bool hasFinalSection = count > 0 && lastBlock.element.name == "w:sectPr";
    const size_t finalSection = hasFinalSection ? lastBlock.index : none;

    // The settings of the section block `n` lies in: those of the first section break at or after it.
    const auto sectionSettings = [&](size_t n) -> pugi::xml_node {
        for (const Block& end : sectionEnds)
            if (end.index >= n)
                return body.parsed(end.element).child("w:pPr").child("w:sectPr");
        return hasFinalSection ? body.parsed(lastBlock.element) : pugi::xml_node();
    };

    // A mark at each heading named and at the start of each section that numbers its pages from a number of its
    // own, so that the pages the word processor gives them can be read as printed. A block given a mark is made
    // anew with it, as a tree of the whole part would have saved it.
    ContentsLayout layout;
    const size_t marked = hasFinalSection ? finalSection : count;
    std::map<size_t, std::pair<RawElement, std::vector<size_t>>> marks; // by block, the marks' numbers
    size_t nextNamed = 0;
    size_t nextStart = 0;
    while (true) {
        const size_t startAt = nextStart < sectionStarts.size() ? sectionStarts[nextStart].index : none;
        const size_t headingAt = nextNamed < named.size() ? headings[named[nextNamed]].index : none;
        const size_t n = std::min(startAt, headingAt);
        if (n == none || n >= marked)
            break;
        if (n == startAt) {
            const pugi::xml_attribute start = sectionSettings(n).child("w:pgNumType").attribute("w:start");
            if (start) {
                auto& block = marks[n];
                block.first = sectionStarts[nextStart].element;
                block.second.push_back(layout.marks.size());
                layout.marks.push_back({QString(), start.as_int()});
            }
            ++nextStart;
        }
        if (n == headingAt) {
            auto& block = marks[n];
            block.first = headings[named[nextNamed]].element;
            block.second.push_back(layout.marks.size());
            layout.marks.push_back({headingTexts[named[nextNamed]], -1});
            ++nextNamed;
        }
    }
    const MarkNaming naming = markNaming(xml, layout.marks.size());
    layout.markPrefix = QString::fromStdString(naming.prefix);
    for (const auto& [n, block] : marks) {
        const pugi::xml_node node = body.parsed(block.first);
        if (!node)
            return std::nullopt;
        for (const size_t k : block.second)
            setMark(node, naming.prefix + std::to_string(k), naming.ids[k]);
        layout.insertions.push_back({block.first.begin, block.first.end - block.first.begin, printed(node)});
    }

    return layout;
}

std::vector<HeadingPage> markedHeadingPages(const ContentsLayout& layout, const QString& pages)
{
    std::vector<int> physical(layout.marks.size(), 0);
    for (const HeadingPage& line : contentsHeadingPages(pages)) {
        // Only a name the layout gave: its prefix and a number as written, no sign, no leading zero.
        if (!line.title.startsWith(layout.markPrefix))
            continue;
        const QStringView digits = QStringView(line.title).mid(layout.markPrefix.size());
        if (digits.isEmpty() || digits.size() > 9 || (digits.size() > 1 && digits.front() == u'0')
            || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        const size_t k = digits.toULong();
        if (k < physical.size())
            physical[k] = line.pageNumber.toInt();
    }
    // Pages count from the document's first until a section numbers its own.
    std::vector<HeadingPage> headings;
    int restartPage = 1;
    int restartNumber = 1;
    for (size_t k = 0; k < layout.marks.size(); ++k) {
        const ContentsLayout::Mark& mark = layout.marks[k];
        if (physical[k] <= 0)
            continue;
        if (mark.title.isNull()) {
            restartPage = physical[k];
            restartNumber = mark.restart;
        } else {
            headings.push_back({mark.title, QString::number(restartNumber + physical[k] - restartPage)});
        }
    }
    return headings;
}

int contentsConversionTimeoutMs(const QString& path)
{
    qint64 bytes = QFileInfo(path).size();
    if (zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr)) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(zip, kDocumentPart, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
            bytes = qint64(stat.size);
        zip_discard(zip);
    }
    constexpr qint64 base = 10 * 60000;
    constexpr qint64 perMegabyte = 2 * 60000;
    const qint64 megabytes = (std::max<qint64>(0, bytes) + (1 << 20) - 1) >> 20;
    return int(std::min<qint64>(base + megabytes * perMegabyte, std::numeric_limits<int>::max()));
}

bool numberContentsPages(const QString& path, QString* error, officeconverter::Watch* watch, int timeoutMs,
                         NumberingTimes* times)
{
    NumberingTimes untimed;
    NumberingTimes& spent = times ? *times : untimed;
    spent = {};
    auto lapStart = std::chrono::steady_clock::now();
    // The time since the last lap, added to `phase`.
    const auto lap = [&lapStart](double& phase) {
        const auto now = std::chrono::steady_clock::now();
        phase += std::chrono::duration<double, std::milli>(now - lapStart).count();
        lapStart = now;
    };
    if (timeoutMs <= 0)
        timeoutMs = contentsConversionTimeoutMs(path);
    QTemporaryDir work(runfiles::temporaryFolderTemplate(QStringLiteral("contents")));
    if (!work.isValid()) {
        *error = QStringLiteral("无法建立临时文件夹。");
        return false;
    }
    // Converted under a neutral name: the converter names its output after its input.
    const QString copy = work.filePath(QStringLiteral("document.docx"));
    // A report that cannot be read is no report to lay out: nothing is handed to the converter.
    std::vector<PackagePart> parts;
    if (!readPackage(path, &parts, error))
        return false;
    lap(spent.readMs);
    std::optional<ContentsLayout> layout = contentsLayout(parts);
    lap(spent.marksMs);
    bool copied = false;
    if (layout) {
        // The copy is written from the report's own parts, its document part with the marks spliced in as it is
        // written: never made, never held whole. It is stored, not deflated: the converter reads it at once, and
        // a report's body of tens of megabytes took the program longer to deflate (on a machine of two processors,
        // beside the suite closing the report before it) than its file takes to write, and the suite to inflate.
        std::vector<PackagePart> copiedParts;
        copiedParts.reserve(parts.size());
        for (const PackagePart& part : parts) {
            copiedParts.push_back(PackagePart{part.name, std::string()});
            if (part.name != kDocumentPart) {
                copiedParts.back().views.emplace_back(part.data);
                continue;
            }
            layout->write(part.data, [&](const char* data, std::size_t size) {
                copiedParts.back().views.emplace_back(data, size);
            });
        }
        copied = writePackage(copy, copiedParts, error, PartCompression::Stored);
        if (!copied)
            return false;
    }
    if (!copied && !QFile::copy(path, copy)) {
        *error = QStringLiteral("无法读取文件：%1").arg(path);
        return false;
    }
    lap(spent.copyMs);
    // The pages the word processor lays the marked headings on, as it lays the document out to export or print
    // it; where it cannot give them (no converter kept, or no marks), the pages of the headings in an export.
    std::vector<HeadingPage> headings;
    bool notTaken = !layout;
    if (layout) {
        const auto pages = officeconverter::markedPages(copy, layout->markPrefix, work.filePath(QStringLiteral("out")),
                                                        &notTaken, error, timeoutMs, watch);
        lap(spent.converterMs);
        if (times)
            spent.converterPhases = officeconverter::lastJobPhases();
        if (pages)
            headings = markedHeadingPages(*layout, *pages);
        else if (!notTaken)
            return false;
    }
    if (headings.empty()) {
        const auto pdf = officeconverter::convert(copy, QStringLiteral("pdf"), work.filePath(QStringLiteral("out")),
                                                  error, timeoutMs, watch);
        if (!pdf || !readHeadingPages(*pdf, &headings, error))
            return false;
        lap(spent.converterMs);
    }
    // The walk that set the marks found the part's elements to nest; the part is as it read it.
    fillNumbers(parts, headings, layout ? RawBody::Nesting::Known : RawBody::Nesting::Checked);
    lap(spent.fillMs);
    const bool written = writePackage(path, parts, error);
    lap(spent.writeMs);
    return written;
}

bool numberContentsPages(const QString& path, QString* error)
{
    return numberContentsPages(path, error, nullptr);
}

} // namespace office
