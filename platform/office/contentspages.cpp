#include "platform/office/contentspages.h"

#include "platform/office/docxpackage.h"
#include "platform/office/paragraphstyles.h"
#include "platform/office/xmlnodes.h"

#include "platform/officeconverter.h"
#include "platform/runfiles.h"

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
#include <cstring>
#include <limits>
#include <optional>
#include <sstream>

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

// The paragraphs of the body that show the result of the table-of-contents field, in order.
std::vector<pugi::xml_node> contentsEntries(pugi::xml_node body)
{
    std::vector<pugi::xml_node> entries;
    int depth = 0;
    int tocDepth = 0; // the field depth of the table of contents while inside its result
    bool inResult = false;
    for (pugi::xml_node p : body.children("w:p")) {
        bool entry = inResult;
        for (pugi::xml_node run : p.children("w:r")) {
            for (pugi::xml_node c : run.children()) {
                if (is(c, "w:fldChar")) {
                    const char* type = c.attribute("w:fldCharType").value();
                    if (std::strcmp(type, "begin") == 0) {
                        ++depth;
                    } else if (std::strcmp(type, "separate") == 0) {
                        if (tocDepth != 0 && depth == tocDepth)
                            inResult = entry = true;
                    } else if (std::strcmp(type, "end") == 0) {
                        if (tocDepth != 0 && depth == tocDepth) {
                            if (inResult)
                                entries.push_back(p);
                            return entries;
                        }
                        --depth;
                    }
                } else if (is(c, "w:instrText") && tocDepth == 0) {
                    if (QString::fromUtf8(c.text().get()).trimmed().startsWith(QStringLiteral("TOC ")))
                        tocDepth = depth;
                }
            }
        }
        if (entry)
            entries.push_back(p);
    }
    return entries;
}

// Each entry names the first heading of its text after the one the entry before it named (a heading's text may
// come back under another chapter); `named(entry, k)` is called for each entry that names heading k of `titles`
// (the headings' texts as compared()).
template <class Named>
void matchEntries(const std::vector<pugi::xml_node>& entries, const std::vector<QString>& titles, Named named)
{
    size_t next = 0;
    for (const pugi::xml_node entry : entries) {
        const QString text = compared(entryText(entry));
        size_t found = next;
        while (found < titles.size() && titles[found] != text)
            ++found;
        if (found == titles.size())
            continue;
        next = found + 1;
        named(entry, found);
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

// Whether the block after `block` of the body moves with it to the next page: a paragraph kept with the next, or a
// table whose last row is (Word and LibreOffice keep a table with what follows it by its last row's paragraphs).
// Anything else the body holds (a content control, a mark) is taken as moving with what follows.
bool keptWithNext(pugi::xml_node block, const ParagraphStyles& styles)
{
    if (is(block, "w:p"))
        return styles.keepsWithNext(block);
    if (is(block, "w:tbl")) {
        std::vector<pugi::xml_node> paragraphs;
        collectParagraphs(block.last_child(), &paragraphs);
        for (const pugi::xml_node p : paragraphs)
            if (styles.keepsWithNext(p))
                return true;
        return false;
    }
    return true;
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

int fillContentsPageNumbers(std::vector<PackagePart>& parts, const std::vector<HeadingPage>& headings)
{
    for (PackagePart& part : parts) {
        if (part.name != kDocumentPart)
            continue;
        pugi::xml_document doc;
        const std::string& xml = joined(part);
        if (!doc.load_buffer(xml.data(), xml.size(), kPartParsing))
            return 0;
        std::vector<QString> titles;
        titles.reserve(headings.size());
        for (const HeadingPage& heading : headings)
            titles.push_back(compared(heading.title));
        int numbered = 0;
        matchEntries(contentsEntries(doc.child("w:document").child("w:body")), titles, [&](pugi::xml_node entry,
                                                                                            size_t found) {
            if (headings[found].pageNumber.isEmpty())
                return;
            // The number stands after the entry's tab, the dot leader's end.
            pugi::xml_node tabRun;
            for (pugi::xml_node run : entry.children("w:r"))
                if (run.child("w:tab"))
                    tabRun = run;
            if (!tabRun)
                return;
            pugi::xml_node number = entry.insert_child_after("w:r", tabRun);
            number.append_child("w:t").text().set(headings[found].pageNumber.toUtf8().constData());
            ++numbered;
        });
        StringWriter writer;
        doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
        part.data = std::move(writer.out);
        return numbered;
    }
    return 0;
}

namespace {

const char* const kMarkName = "ContentsPageMark";

// Whether the paragraph `block` starts on a new page: set to break before it, or opening with a page break.
bool startsPage(pugi::xml_node block)
{
    if (!is(block, "w:p"))
        return false;
    if (const pugi::xml_node before = block.child("w:pPr").child("w:pageBreakBefore")) {
        const char* value = before.attribute("w:val").value();
        return std::strcmp(value, "0") != 0 && std::strcmp(value, "false") != 0;
    }
    for (pugi::xml_node run : block.children("w:r"))
        for (pugi::xml_node c : run.children()) {
            if (is(c, "w:br"))
                return std::strcmp(c.attribute("w:type").value(), "page") == 0;
            if (!is(c, "w:rPr"))
                return false;
        }
    return false;
}

// The section settings a block of the body lies in: the first section break at or after it.
pugi::xml_node sectionOf(pugi::xml_node block)
{
    for (pugi::xml_node n = block; n; n = n.next_sibling()) {
        if (is(n, "w:sectPr"))
            return n;
        if (const pugi::xml_node section = n.child("w:pPr").child("w:sectPr"))
            return section;
    }
    return {};
}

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

} // namespace

std::optional<ContentsLayout> contentsLayout(std::vector<PackagePart>& parts, size_t leastCutAway)
{
    PackagePart* document = nullptr;
    pugi::xml_document styles;
    for (PackagePart& part : parts) {
        if (part.name == kDocumentPart) {
            document = &part;
        } else if (part.name == kStylesPart) {
            const std::string& xml = joined(part);
            styles.load_buffer(xml.data(), xml.size());
        }
    }
    if (!document)
        return std::nullopt;
    pugi::xml_document doc;
    const std::string& xml = joined(*document);
    if (!doc.load_buffer(xml.data(), xml.size(), kPartParsing))
        return std::nullopt;
    pugi::xml_node body = doc.child("w:document").child("w:body");
    const std::vector<pugi::xml_node> entries = contentsEntries(body);
    if (entries.empty())
        return std::nullopt;

    // The headings as the converter's outline lists them (every paragraph of the body with a level), each entry
    // matched to them as fillContentsPageNumbers matches it.
    const ParagraphStyles paragraphStyles(styles.child("w:styles"));
    std::vector<pugi::xml_node> headings;
    std::vector<QString> titles;
    for (const pugi::xml_node p : body.children("w:p")) {
        if (const int level = paragraphStyles.outlineLevel(p); level >= 0 && level <= 8) {
            headings.push_back(p);
            titles.push_back(compared(paragraphText(p)));
        }
    }
    std::vector<pugi::xml_node> named;
    matchEntries(entries, titles, [&](pugi::xml_node, size_t k) { named.push_back(headings[k]); });
    if (named.empty())
        return std::nullopt;

    // The last heading falls where it falls in the whole document when the copy holds every block that moves with
    // it to the next page (the block after it, then block after block as long as the last one is kept with the
    // next), and then everything up to a place where what follows can move nothing before it: a block that starts
    // a page, or the end of a section, kept with its break (columns balanced at a section's end are balanced over
    // all the section holds). Else the copy is the whole body.
    pugi::xml_node finalSection = body.last_child();
    if (!is(finalSection, "w:sectPr"))
        finalSection = pugi::xml_node();
    pugi::xml_node cut; // the first block cut away
    bool afterSectionEnd = false;
    pugi::xml_node last = named.back().next_sibling();
    while (last && last != finalSection && keptWithNext(last, paragraphStyles))
        last = last.next_sibling();
    for (pugi::xml_node n = last; n && n != finalSection; n = n.next_sibling()) {
        if (n != last && startsPage(n)) {
            cut = n;
            break;
        }
        if (n.child("w:pPr").child("w:sectPr")) {
            cut = n.next_sibling();
            afterSectionEnd = true;
            break;
        }
    }
    if (cut == finalSection)
        cut = pugi::xml_node();
    // A short rest is laid out all the same: the word processor's layout of a copy cut even at a page that starts
    // anew can differ from the whole document's before the cut (seen with headings kept with the next paragraph at
    // a page foot), and only the whole document is laid out exactly as it is printed.
    if (cut && size_t(xml.size() - std::max<ptrdiff_t>(0, cut.offset_debug())) < leastCutAway)
        cut = pugi::xml_node();

    // A mark at each heading named and at the start of each section that numbers its pages from a number of its
    // own, so that the pages the word processor gives them can be read as printed.
    ContentsLayout layout;
    int id = 0;
    for (const pugi::xpath_node mark : body.select_nodes("//w:bookmarkStart"))
        id = std::max(id, mark.node().attribute("w:id").as_int());
    size_t nextNamed = 0;
    bool sectionStarts = true;
    for (pugi::xml_node n = body.first_child(); n && n != cut && n != finalSection; n = n.next_sibling()) {
        if (sectionStarts) {
            const pugi::xml_attribute start = sectionOf(n).child("w:pgNumType").attribute("w:start");
            if (start) {
                setMark(n, kMarkName + std::to_string(layout.marks.size()), ++id);
                layout.marks.push_back({QString(), start.as_int()});
            }
        }
        sectionStarts = bool(n.child("w:pPr").child("w:sectPr"));
        if (nextNamed < named.size() && n == named[nextNamed]) {
            setMark(n, kMarkName + std::to_string(layout.marks.size()), ++id);
            layout.marks.push_back({paragraphText(n), -1});
            ++nextNamed;
        }
    }

    if (cut) {
        // The kept blocks' last section closes with the body: the settings of the section the cut lies in (paper,
        // margins, footers, numbering) become the body's own, after an empty paragraph when the kept blocks end
        // with a section break of their own.
        const pugi::xml_node section = sectionOf(cut);
        pugi::xml_node keptEnd = cut.previous_sibling();
        if (afterSectionEnd)
            keptEnd = body.insert_child_after("w:p", keptEnd);
        pugi::xml_node staying = finalSection;
        if (section != finalSection) {
            keptEnd = body.insert_copy_after(section, keptEnd);
            staying = pugi::xml_node();
        }
        while (keptEnd.next_sibling() != staying)
            body.remove_child(keptEnd.next_sibling());
        layout.cut = true;
    }
    layout.documentPart = serialise(doc);
    return layout;
}

std::vector<HeadingPage> markedHeadingPages(const ContentsLayout& layout, const QString& pages)
{
    std::vector<int> physical(layout.marks.size(), 0);
    const QString prefix = QString::fromLatin1(kMarkName);
    for (const HeadingPage& line : contentsHeadingPages(pages)) {
        bool number = false;
        const size_t k = line.title.startsWith(prefix) ? line.title.mid(prefix.size()).toULong(&number) : 0;
        if (number && k < physical.size())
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
                         size_t leastCutAway)
{
    if (timeoutMs <= 0)
        timeoutMs = contentsConversionTimeoutMs(path);
    QTemporaryDir work(runfiles::temporaryFolderTemplate(QStringLiteral("contents")));
    if (!work.isValid()) {
        *error = QStringLiteral("无法建立临时文件夹。");
        return false;
    }
    // Converted under a neutral name: the converter names its output after its input.
    const QString copy = work.filePath(QStringLiteral("document.docx"));
    std::vector<PackagePart> parts;
    QString readError;
    const bool package = readPackage(path, &parts, &readError);
    std::optional<ContentsLayout> layout;
    if (package && (layout = contentsLayout(parts, leastCutAway))) {
        std::vector<PackagePart> copied;
        copied.reserve(parts.size());
        for (const PackagePart& part : parts)
            copied.push_back(part.name == kDocumentPart ? PackagePart{part.name, std::move(layout->documentPart)}
                                                        : PackagePart{part.name, part.data});
        layout->documentPart.clear();
        if (!writePackage(copy, copied, error))
            return false;
    } else if (!QFile::copy(path, copy)) {
        *error = QStringLiteral("无法读取文件：%1").arg(path);
        return false;
    }
    // The pages the word processor lays the marked headings on, as it lays the document out to export or print
    // it; where it cannot give them (no converter kept, or no marks), the pages of the headings in an export.
    std::vector<HeadingPage> headings;
    bool notTaken = !layout;
    if (layout) {
        if (const auto pages = officeconverter::markedPages(copy, work.filePath(QStringLiteral("out")), &notTaken,
                                                            error, timeoutMs, watch))
            headings = markedHeadingPages(*layout, *pages);
        else if (!notTaken)
            return false;
    }
    if (headings.empty()) {
        const auto pdf = officeconverter::convert(copy, QStringLiteral("pdf"), work.filePath(QStringLiteral("out")),
                                                  error, timeoutMs, watch);
        if (!pdf || !readHeadingPages(*pdf, &headings, error))
            return false;
    }
    if (!package) {
        *error = readError;
        return false;
    }
    fillContentsPageNumbers(parts, headings);
    return writePackage(path, parts, error);
}

bool numberContentsPages(const QString& path, QString* error)
{
    return numberContentsPages(path, error, nullptr);
}

} // namespace office
