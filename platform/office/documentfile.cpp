// Opening and saving the package: a template is read, its main document part parsed and checked before any
// operation works on it; the document is written as a new package, its main part deflated as it is written out.

#include "platform/office/captions.h"
#include "platform/office/documentimpl.h"
#include "platform/office/longtables.h"
#include "platform/office/linebreaks.h"
#include "platform/office/rowblocks.h"
#include "platform/workpulse.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <exception>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <zlib.h>

namespace office {

DocumentError::DocumentError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toStdString())
{
}

TableCopy::TableCopy() = default;
TableCopy::~TableCopy() = default;
TableCopy::TableCopy(const TableCopy&) = default;
TableCopy& TableCopy::operator=(const TableCopy&) = default;
bool TableCopy::isEmpty() const
{
    return m_xml.empty();
}

namespace {

const char* const kSettingsPart = "word/settings.xml";

// Deflates the output as it comes (see PartDeflater).
class DeflatingWriter : public pugi::xml_writer {
public:
    explicit DeflatingWriter(PackagePart& part) : m_deflater(part) {}
    void write(const void* data, size_t size) override
    {
        workpulse::beat();
        m_deflater.add(static_cast<const char*>(data), size);
    }
    void finish() { m_deflater.finish(); }

private:
    PartDeflater m_deflater;
};

// Appends what is written to rows set aside.
class PieceWriter : public pugi::xml_writer {
public:
    explicit PieceWriter(RowsSetAside& rows) : m_rows(rows) {}
    void write(const void* data, size_t size) override
    {
        workpulse::beat();
        m_rows.append(static_cast<const char*>(data), size);
    }

private:
    RowsSetAside& m_rows;
};

// The package's list of content types, which a word processor reads first to find the parts.
const char* const kContentTypesPart = "[Content_Types].xml";

// An element's name without its namespace prefix.
std::string_view localName(xml_node n)
{
    const std::string_view name = n.name();
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The first element of a package's list of content types or of its relationships whose name carries a namespace
// prefix ("ct:Types"), or an empty node: LibreOffice reads those parts by the elements' names as written, not by
// their namespaces, and opens nothing of a package whose list or relationships are written under a prefix.
xml_node prefixedElement(xml_node root)
{
    if (std::strchr(root.name(), ':'))
        return root;
    for (const xml_node n : root.children())
        if (n.type() == pugi::node_element && std::strchr(n.name(), ':'))
            return n;
    return {};
}

bool sameAscii(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
           });
}

// What keeps a word processor from opening a document saved from the package, as far as the list of content types
// goes, or "" when nothing does: the save copies the list, so the list must be there, be read, and give the main
// document part a document's (or a template's, which the save turns into a document's) type. A part or an
// extension is declared once (LibreOffice takes the last of two declarations, this layer would read the first), and
// the main part under its own name, letter case and all: LibreOffice finds no type for word/document.xml in an
// override of "/Word/Document.xml" and opens nothing.
QString contentTypesFault(const std::vector<PackagePart>& parts)
{
    const auto it = std::find_if(parts.begin(), parts.end(),
                                 [](const PackagePart& p) { return p.name == kContentTypesPart; });
    if (it == parts.end())
        return QStringLiteral("缺少内容类型清单 [Content_Types].xml");
    pugi::xml_document types;
    const xml_node root = types.load_buffer(it->data.data(), it->data.size()) ? types.document_element() : xml_node();
    if (!root || localName(root) != "Types")
        return QStringLiteral("内容类型清单 [Content_Types].xml 已损坏");
    if (const xml_node prefixed = prefixedElement(root))
        return QStringLiteral("内容类型清单 [Content_Types].xml 中的元素“%1”带有命名空间前缀")
            .arg(QString::fromUtf8(prefixed.name()));
    const std::string mainPart = std::string("/") + kDocumentPart;
    std::optional<std::string_view> declared;
    std::vector<std::pair<std::string_view, std::string_view>> seen; // kind, name
    for (const xml_node n : root.children()) {
        const std::string_view kind = localName(n);
        if (kind != "Override" && kind != "Default")
            continue;
        const std::string_view name = n.attribute(kind == "Override" ? "PartName" : "Extension").value();
        for (const auto& [otherKind, other] : seen)
            if (otherKind == kind && sameAscii(other, name))
                return QStringLiteral("内容类型清单中“%1”的类型声明了不止一次")
                    .arg(QString::fromUtf8(name.data(), qsizetype(name.size())));
        seen.emplace_back(kind, name);
        if (kind == "Override" && name == mainPart)
            declared = n.attribute("ContentType").value();
        else if (kind == "Override" && sameAscii(name, mainPart))
            return QStringLiteral("内容类型清单中的“%1”与正文 word/document.xml 的大小写不同")
                .arg(QString::fromUtf8(name.data(), qsizetype(name.size())));
    }
    if (!declared) {
        for (const xml_node n : root.children())
            if (localName(n) == "Default" && sameAscii(n.attribute("Extension").value(), "xml"))
                declared = n.attribute("ContentType").value();
    }
    if (!declared)
        return QStringLiteral("内容类型清单中没有正文 word/document.xml 的类型");
    static const std::string_view mainTypes[] = {
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
        "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"};
    if (std::find(std::begin(mainTypes), std::end(mainTypes), *declared) == std::end(mainTypes))
        return QStringLiteral("正文 word/document.xml 的内容类型“%1”不是 Word 文档正文的类型")
            .arg(QString::fromUtf8(declared->data(), qsizetype(declared->size())));
    return {};
}

// The package's relationships, by which a word processor finds the main document part.
const char* const kPackageRelationshipsPart = "_rels/.rels";

// What keeps a word processor from finding the main document part of a document saved from the package, or "" when
// nothing does: the save copies the package's relationships, which must name word/document.xml as the main part,
// letter case and all (LibreOffice opens nothing of a package whose relationship names "Word/Document.xml").
QString packageRelationshipFault(const std::vector<PackagePart>& parts)
{
    const auto it = std::find_if(parts.begin(), parts.end(),
                                 [](const PackagePart& p) { return p.name == kPackageRelationshipsPart; });
    if (it == parts.end())
        return QStringLiteral("缺少包关系 _rels/.rels");
    pugi::xml_document relationships;
    const xml_node root = relationships.load_buffer(it->data.data(), it->data.size()) ? relationships.document_element()
                                                                                       : xml_node();
    if (!root || localName(root) != "Relationships")
        return QStringLiteral("包关系 _rels/.rels 已损坏");
    if (const xml_node prefixed = prefixedElement(root))
        return QStringLiteral("包关系 _rels/.rels 中的元素“%1”带有命名空间前缀").arg(QString::fromUtf8(prefixed.name()));
    static const std::string_view mainTypes[] = {
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
        "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument"};
    for (const xml_node n : root.children()) {
        const std::string_view type = n.attribute("Type").value();
        if (localName(n) != "Relationship"
            || std::find(std::begin(mainTypes), std::end(mainTypes), type) == std::end(mainTypes))
            continue;
        std::string_view target = n.attribute("Target").value();
        if (target.starts_with('/'))
            target.remove_prefix(1);
        if (target == kDocumentPart)
            return {};
        if (sameAscii(target, kDocumentPart))
            return QStringLiteral("包关系 _rels/.rels 中的正文“%1”与 word/document.xml 的大小写不同")
                .arg(QString::fromUtf8(target.data(), qsizetype(target.size())));
    }
    return QStringLiteral("包关系 _rels/.rels 中没有指向正文 word/document.xml 的关系");
}

// What keeps a word processor from reading the main document part as this layer reads it, or "" when nothing does:
// one document element, and in it the prefix w (every element this layer reads and writes) bound to
// WordprocessingML's namespace. A second element after the document's, or the namespace declared under another
// prefix (w then bound to nothing), and LibreOffice opens nothing.
QString mainPartFault(const pugi::xml_document& doc)
{
    int elements = 0;
    for (const xml_node n : doc.children())
        elements += n.type() == pugi::node_element;
    if (elements > 1)
        return QStringLiteral("正文 word/document.xml 在文档元素之后还有其他元素");
    static const std::string_view wordNamespaces[] = {"http://schemas.openxmlformats.org/wordprocessingml/2006/main",
                                                      "http://purl.oclc.org/ooxml/wordprocessingml/main"};
    const std::string_view bound = doc.document_element().attribute("xmlns:w").value();
    if (std::find(std::begin(wordNamespaces), std::end(wordNamespaces), bound) == std::end(wordNamespaces))
        return QStringLiteral("正文 word/document.xml 中的前缀 w 没有声明为 WordprocessingML 的命名空间");
    return {};
}

// How deep the elements of a main document part may nest. A word processor's deepest documents (tables in tables
// in text boxes) stay far below; the walks of this layer recurse along the nesting, and a template nested
// thousands deep would end the program instead of being refused.
constexpr int kMaxDepth = 200;

// What is wrong with the structure of the body, or "" when the operations can work on it: cells only in rows,
// rows only in tables, no content control between a table and its rows, a row and its cells, or a paragraph and
// its runs (typing there would be lost), a paragraph of its own in every cell (where a caret or a bookmark over
// cells stands), and no nesting deeper than kMaxDepth. Counts the bookmark marks in `marks` on the way, and of them
// those in a text box in `inTextBoxes`. Walks without recursion.
QString structureFault(xml_node root, size_t* marks, size_t* inTextBoxes)
{
    int depth = 0;
    xml_node n = root;
    for (;;) {
        // Only cells, rows and content controls can stand where the operations cannot work: the parent is looked at
        // for those alone ("w:tc", "w:tr", "w:sdt", "w:customXml"), not for each of a template's thousands of elements.
        const char* name = n.type() == pugi::node_element ? n.name() : "";
        if (name[0] == 'w' && name[1] == ':' && (name[2] == 't' || name[2] == 's' || name[2] == 'c')) {
            const xml_node parent = n.parent();
            const bool wrapper = is(parent, "w:sdtContent") || is(parent, "w:customXml") || is(parent, "w:sdt");
            if (is(n, "w:tc") && !is(parent, "w:tr"))
                return wrapper ? QStringLiteral("表格单元格包在内容控件中") : QStringLiteral("表格单元格不在表格行中");
            if (is(n, "w:tr") && !is(parent, "w:tbl"))
                return wrapper ? QStringLiteral("表格行包在内容控件中") : QStringLiteral("表格行不在表格中");
            if ((is(n, "w:sdt") || is(n, "w:customXml")) && is(parent, "w:p"))
                return QStringLiteral("段落中的文字包在内容控件中");
            if (is(n, "w:tc") && !n.child("w:p"))
                return QStringLiteral("表格单元格中没有自己的段落");
        } else if (name[0] == 'w' && name[1] == ':' && name[2] == 'b'
                   && (is(n, "w:bookmarkStart") || is(n, "w:bookmarkEnd"))) {
            ++*marks;
            for (xml_node up = n.parent(); up && up != root; up = up.parent())
                if (is(up, "w:txbxContent")) {
                    ++*inTextBoxes;
                    break;
                }
        }
        if (xml_node child = n.first_child(); child && depth < kMaxDepth) {
            n = child;
            ++depth;
            continue;
        } else if (child) {
            return QStringLiteral("嵌套层次过深");
        }
        while (n != root && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (n == root)
            return QString();
        n = n.next_sibling();
    }
}

// A template's CDATA sections read as the text they hold, the way every other reader of the document reads them,
// and are written as text: the document's XML never holds one, so its only markup beginning with "<?" is its own
// (kRowsSetAside). In an element that holds elements, where WordprocessingML has no text, a section is dropped.
void cdataAsText(xml_node root)
{
    // pugixml's walk follows the nodes' links without recursion: a template nested however deep is walked.
    struct Sections : pugi::xml_tree_walker {
        std::vector<xml_node> found;
        bool for_each(xml_node& n) override
        {
            if (n.type() == pugi::node_cdata)
                found.push_back(n);
            return true;
        }
    } sections;
    root.traverse(sections);
    for (const xml_node section : sections.found) {
        xml_node parent = section.parent();
        if (parent.find_child([](xml_node c) { return c.type() == pugi::node_element; })) {
            parent.remove_child(section);
            continue;
        }
        // One text node, joined with the text beside it, as the readers of a w:t take its first.
        std::string text;
        xml_node before = section.previous_sibling();
        if (before.type() == pugi::node_pcdata)
            text = before.value();
        else
            before = parent.insert_child_before(pugi::node_pcdata, section);
        text += section.value();
        const xml_node after = section.next_sibling();
        if (after.type() == pugi::node_pcdata) {
            text += after.value();
            parent.remove_child(after);
        }
        before.set_value(text.c_str());
        parent.remove_child(section);
    }
}

} // namespace

WordDocument::WordDocument(const QString& templatePath)
    : d(std::make_unique<Impl>())
{
    try {
        QString error;
        if (!readPackage(templatePath, &d->parts, &error))
            throw DocumentError(error);
        const auto it = std::find_if(d->parts.begin(), d->parts.end(),
                                     [](const PackagePart& p) { return p.name == kDocumentPart; });
        if (it == d->parts.end())
            throw DocumentError(QStringLiteral("不是 Word 文档（缺少正文）：%1").arg(templatePath));
        QString packageFault = contentTypesFault(d->parts);
        if (packageFault.isEmpty())
            packageFault = packageRelationshipFault(d->parts);
        if (!packageFault.isEmpty())
            throw DocumentError(QStringLiteral("不是 Word 文档（%1）：%2").arg(packageFault, templatePath));
        const pugi::xml_parse_result parsed =
            d->doc.load_buffer(it->data.data(), it->data.size(), pugi::parse_default | pugi::parse_declaration
                                                                     | pugi::parse_ws_pcdata_single);
        d->textBoxes = holdsTextBox(it->data.data(), it->data.size());
        d->body = d->doc.child("w:document").child("w:body");
        if (!parsed || !d->body)
            throw DocumentError(QStringLiteral("Word 文档已损坏，无法读取：%1").arg(templatePath));
        if (const QString fault = mainPartFault(d->doc); !fault.isEmpty())
            throw DocumentError(QStringLiteral("不是 Word 文档（%1）：%2").arg(fault, templatePath));
        if (std::string_view(it->data).find("<![CDATA[") != std::string_view::npos)
            cdataAsText(d->doc);
        size_t marks = 0;
        size_t inTextBoxes = 0;
        QString fault = structureFault(d->doc, &marks, &inTextBoxes);
        // A mark the bookmark index does not reach (in a property block or a run, a text box's text among them)
        // could neither be found by its name nor be kept in its place when the text around it is typed over. A text
        // box stands in a run of the paragraph it is anchored to, and is named as the reason when it holds them all.
        if (const size_t indexed = d->marks().all.size(); fault.isEmpty() && marks != indexed)
            fault = inTextBoxes > 0 && marks - inTextBoxes == indexed ? QStringLiteral("书签标记位于文本框之中")
                                                                      : QStringLiteral("书签标记位于格式设置或文字之中");
        if (!fault.isEmpty())
            throw DocumentError(QStringLiteral("Word 模板的结构有误（%1），无法使用：%2").arg(fault, templatePath));
        goToStart();
    } catch (const DocumentError&) {
        throw;
    } catch (const std::exception&) {
        throw DocumentError(QStringLiteral("Word 模板无法打开（内存不足或文件已损坏）：%1").arg(templatePath));
    }
}

WordDocument::~WordDocument() = default;
WordDocument::WordDocument(WordDocument&&) noexcept = default;
WordDocument& WordDocument::operator=(WordDocument&&) noexcept = default;

void rethrowAsDocumentError()
{
    try {
        throw;
    } catch (const DocumentError&) {
        throw;
    } catch (...) {
        throw DocumentError(QStringLiteral("内存不足或文档已损坏，文档操作未能完成。"));
    }
}

bool isRowsSetAside(xml_node n)
{
    return n.type() == pugi::node_pi && std::strcmp(n.name(), kRowsSetAside) == 0;
}

void refuseRowsSetAside(const char* what)
{
    throw DocumentError(QStringLiteral("表格的部分行已完成并移出文档，无法%1。").arg(QString::fromUtf8(what)));
}

xml_node placeholderOfRowsSetAside(xml_node tbl)
{
    for (xml_node n = tbl.first_child(); n; n = n.next_sibling())
        if (isRowsSetAside(n))
            return n;
    return {};
}

size_t rowsSetAsideAt(xml_node placeholder)
{
    return size_t(std::strtoull(placeholder.value(), nullptr, 10));
}

void requireRowsHeld(xml_node n, const char* what)
{
    if (n.find_node(isRowsSetAside))
        refuseRowsSetAside(what);
}

xml_node rowBeside(xml_node tr, int dir, const char* what)
{
    for (xml_node n = dir > 0 ? tr.next_sibling() : tr.previous_sibling(); n;
         n = dir > 0 ? n.next_sibling() : n.previous_sibling()) {
        if (is(n, "w:tr"))
            return n;
        if (isRowsSetAside(n))
            refuseRowsSetAside(what);
    }
    return {};
}

namespace {
constexpr size_t kAsidePieceBytes = 1024 * 1024;
}

void RowsSetAside::append(const char* data, size_t size)
{
    while (size > 0) {
        if (m_pieces.empty() || m_pieces.back().written != 0) {
            m_pieces.emplace_back();
            m_pieces.back().bytes.reserve(kAsidePieceBytes);
        }
        Piece& piece = m_pieces.back();
        const size_t taken = std::min(size, kAsidePieceBytes - piece.bytes.size());
        piece.bytes.append(data, taken);
        data += taken;
        size -= taken;
        if (piece.bytes.size() < kAsidePieceBytes)
            continue;
        // Full: deflated at the fastest level, a few milliseconds a mebibyte.
        std::string deflated(compressBound(uLong(piece.bytes.size())), '\0');
        uLongf length = uLongf(deflated.size());
        const int result = compress2(reinterpret_cast<Bytef*>(deflated.data()), &length,
                                     reinterpret_cast<const Bytef*>(piece.bytes.data()), uLong(piece.bytes.size()),
                                     Z_BEST_SPEED);
        if (result == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (result != Z_OK)
            throw std::runtime_error("rows set aside could not be deflated");
        deflated.resize(length);
        deflated.shrink_to_fit();
        piece.written = piece.bytes.size();
        piece.bytes = std::move(deflated);
    }
}

void RowsSetAside::settle()
{
    if (!m_pieces.empty() && m_pieces.back().written == 0)
        m_pieces.back().bytes.shrink_to_fit();
}

void RowsSetAside::writeTo(pugi::xml_writer& out) const
{
    std::string inflated;
    for (const Piece& piece : m_pieces) {
        if (piece.written == 0) {
            out.write(piece.bytes.data(), piece.bytes.size());
            continue;
        }
        inflated.resize(piece.written);
        uLongf length = uLongf(inflated.size());
        if (uncompress(reinterpret_cast<Bytef*>(inflated.data()), &length,
                       reinterpret_cast<const Bytef*>(piece.bytes.data()), uLong(piece.bytes.size())) != Z_OK
            || length != piece.written)
            throw std::runtime_error("rows set aside could not be inflated");
        out.write(inflated.data(), inflated.size());
    }
}

SplicingWriter::SplicingWriter(pugi::xml_writer& out, const std::vector<RowsSetAside>& rows)
    : m_out(out)
    , m_rows(rows)
{
}

void SplicingWriter::write(const void* data, size_t size)
{
    if (m_rows.empty()) {
        m_out.write(data, size);
        return;
    }
    const std::string_view given(static_cast<const char*>(data), size);
    if (m_held.empty()) {
        // Most writes: passed on as they come, only a placeholder cut at their end held back.
        m_held = given.substr(splice(given, false));
    } else {
        std::string text = std::move(m_held);
        text.append(given);
        m_held = std::string_view(text).substr(splice(text, false));
    }
}

void SplicingWriter::finish()
{
    const std::string text = std::move(m_held);
    m_held.clear();
    splice(text, true);
}

size_t SplicingWriter::splice(std::string_view text, bool last)
{
    static constexpr std::string_view kOpening = "<?mirt-rows "; // kRowsSetAside
    size_t done = 0;
    size_t keep = text.size(); // from here on held back for the next write
    for (size_t question = done;;) {
        // Found by its '?', which the XML of a document holds hardly anywhere else (a full-width "？" is other bytes),
        // where a search for its '<' would stop at every element.
        const void* found = question < text.size() ? std::memchr(text.data() + question, '?', text.size() - question)
                                                   : nullptr;
        if (!found)
            break;
        question = size_t(static_cast<const char*>(found) - text.data()) + 1;
        if (question < 2 || text[question - 2] != '<')
            continue;
        const size_t at = question - 2;
        const std::string_view opening = text.substr(at, kOpening.size());
        if (opening != kOpening.substr(0, opening.size()))
            continue;
        if (opening.size() < kOpening.size()) {
            keep = at; // the placeholder's opening, cut
            break;
        }
        const size_t close = text.find("?>", at + kOpening.size());
        if (close == std::string_view::npos) {
            keep = at;
            break;
        }
        question = close + 2;
        m_out.write(text.data() + done, at - done);
        const std::string_view number = text.substr(at + kOpening.size(), close - at - kOpening.size());
        size_t index = 0;
        bool known = !number.empty() && number.size() < 10;
        for (const char c : number) {
            known = known && c >= '0' && c <= '9';
            index = index * 10 + size_t(c - '0');
        }
        if (known && index < m_rows.size())
            m_rows[index].writeTo(m_out);
        else
            m_out.write(text.data() + at, close + 2 - at);
        done = close + 2;
    }
    if (keep == text.size()) {
        // The end may be the beginning of a placeholder.
        for (size_t from = std::max(done, text.size() >= kOpening.size() ? text.size() - kOpening.size() + 1 : 0);
             from < text.size(); ++from)
            if (kOpening.substr(0, text.size() - from) == text.substr(from)) {
                keep = from;
                break;
            }
    }
    if (last)
        keep = text.size();
    m_out.write(text.data() + done, keep - done);
    return keep;
}

void WordDocument::Impl::setRowsAside(xml_node tbl, const std::vector<xml_node>& rows)
{
    const xml_node placeholder = placeholderOfRowsSetAside(tbl);
    size_t index = 0;
    if (placeholder) {
        index = rowsSetAsideAt(placeholder);
    } else {
        index = rowsSetAside.size();
        xml_node made = tbl.insert_child_before(pugi::node_pi, rows.front());
        made.set_name(kRowsSetAside);
        made.set_value(std::to_string(index).c_str());
        rowsSetAside.emplace_back();
    }
    RowsSetAside& aside = rowsSetAside[index];
    PieceWriter xml(aside);
    for (const xml_node row : rows) {
        if (finishListCommas)
            office::allowBreaksAfterListCommas(row);
        row.print(xml, "", pugi::format_raw, pugi::encoding_utf8);
    }
    aside.settle();
    for (const xml_node row : rows)
        tbl.remove_child(row);
}

void WordDocument::keepRowBlocksTogether()
try {
    d->finishHeldTables();
    d->rowsChanged();
    office::keepRowBlocksTogether(d->doc, d->textBoxes ? TablePlaces::TextBoxesToo : TablePlaces::BlocksOnly,
                                  d->wholeTables ? TableBlocks::WholeTables : TableBlocks::MergedRows);
    office::closingParagraphTakesNoRoom(d->body);
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::keepTablesWhole()
{
    d->wholeTables = true;
}

void WordDocument::allowBreaksAfterListCommas()
try {
    office::allowBreaksAfterListCommas(d->body);
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::finishRowsEarly(bool listCommas)
{
    d->finishEarly = true;
    d->finishListCommas = listCommas;
}

void WordDocument::setAsideFinishedRows()
try {
    if (!d->finishEarly || d->wholeTables || d->kind != Impl::Kind::Text)
        return;
    // The caret stands in the table's last row, which stays with its block (platform/office/rowblocks.h).
    const xml_node tr = ancestor(d->a.parent, "w:tr");
    xml_node tbl = tr.parent();
    if (!tr || tr.next_sibling("w:tr") || ancestor(d->b.parent, "w:tr") != tr
        || (d->logical && d->logical.parent() != tr))
        return;
    // A table whose rows are set aside as they are typed (setAsideTypedBlocks) is finished by that keeping alone.
    if (d->heldRowsOf(tbl) != d->heldRows.end())
        return;
    const xml_node placeholder = placeholderOfRowsSetAside(tbl);
    xml_node from = placeholder ? placeholder.next_sibling() : xml_node();
    // Rows that hold a bookmark stay where the bookmarks are found: the rows set aside are those after the last.
    for (const xml_node mark : d->marks().all) {
        xml_node row = mark;
        while (row && row.parent() != tbl)
            row = row.parent();
        if (!row)
            continue;
        bool after = !from;
        for (xml_node n = from; n && !after; n = n.next_sibling())
            after = n == row;
        if (after)
            from = row.next_sibling();
        if (!from)
            return;
    }
    // The rows set aside of a table stand together: once a row that stays stands after them, none joins them, and
    // the rows after it are kept with the rest of the document.
    if (placeholder && from != placeholder.next_sibling())
        return;
    if (!d->pagesRead) {
        d->pageHeight = uniformPageHeight(d->doc);
        d->pagesRead = true;
    }
    if (!d->pageHeight)
        return;
    const std::vector<xml_node> rows = keepFinishedBlocks(
        tbl, from, *d->pageHeight, d->textBoxes ? TablePlaces::TextBoxesToo : TablePlaces::BlocksOnly);
    if (rows.empty())
        return;
    if (placeholder && placeholder.next_sibling() != rows.front())
        return; // cannot be: the rows set aside before and these must stand together
    d->setRowsAside(tbl, rows);
} catch (...) {
    rethrowAsDocumentError();
}

namespace {

bool isBodyRow(xml_node n)
{
    return is(n, "w:tr") && !n.child("w:trPr").child("w:tblHeader");
}

// The paragraph right after table `tbl` (past bookmark marks), where the caret goes once its rows are set aside.
xml_node paragraphAfter(xml_node tbl)
{
    xml_node after = tbl.next_sibling();
    while (isMarker(after))
        after = after.next_sibling();
    return is(after, "w:p") ? after : xml_node();
}

} // namespace

bool WordDocument::Impl::bodyRowHoldsMark(xml_node tbl) const
{
    for (const xml_node mark : marks().all) {
        xml_node row = mark;
        while (row && row.parent() != tbl)
            row = row.parent();
        if (isBodyRow(row))
            return true;
    }
    return false;
}

xml_node WordDocument::Impl::finishableTable(bool lastRow)
{
    if (!finishEarly || wholeTables || kind != Kind::Text)
        return {};
    const xml_node tr = ancestor(a.parent, "w:tr");
    const xml_node tbl = tr.parent();
    if (!tr || ancestor(b.parent, "w:tr") != tr || (logical && logical.parent() != tr)
        || ancestor(tbl.parent(), "w:tbl") || (lastRow && tr.next_sibling("w:tr")) || !paragraphAfter(tbl))
        return {};
    // The body rows, from the first, are those set aside before (where the placeholder stands), those held, and
    // those typed after them; none of them may hold a bookmark (a header row may: it stays).
    xml_node firstBody = tbl.child("w:tr");
    while (firstBody && !isBodyRow(firstBody))
        firstBody = firstBody.next_sibling("w:tr");
    const xml_node placeholder = placeholderOfRowsSetAside(tbl);
    if (!firstBody || (placeholder && placeholder.next_sibling() != firstBody))
        return {};
    if (bodyRowHoldsMark(tbl))
        return {};
    if (!pagesRead) {
        pageHeight = uniformPageHeight(doc);
        pagesRead = true;
    }
    return pageHeight ? tbl : xml_node();
}

bool WordDocument::Impl::finishTable(xml_node tbl)
{
    const auto held = heldRowsOf(tbl);
    if (held != heldRows.end() && bodyRowHoldsMark(tbl)) {
        // A bookmark made in a row held or typed since must still be found: the rows after those set aside are left
        // to the keeping of the whole document.
        heldRows.erase(held);
        return false;
    }
    const TablePlaces places = textBoxes ? TablePlaces::TextBoxesToo : TablePlaces::BlocksOnly;
    rowsChanged();
    std::vector<xml_node> rows;
    if (held == heldRows.end()) {
        rows = keepWholeTable(tbl, *pageHeight, places);
    } else {
        // The rows typed after those held are whole blocks of their own; the table's end is that of the last two.
        std::vector<KeptRow> all = std::move(held->rows);
        double room = held->room;
        heldRows.erase(held);
        if (const xml_node from = all.back().tr.next_sibling()) {
            const std::vector<KeptRow> typed = keepWholeBlocks(tbl, from, *pageHeight, places, false, &room);
            if (typed.empty()) {
                // The rows after them are left to the keeping of the whole document; those held are finished.
                for (const KeptRow& row : all)
                    rows.push_back(row.tr);
                setTableRowsAside(tbl, rows);
                return false;
            }
            all.insert(all.end(), typed.begin(), typed.end());
        }
        keepHead(all, room);
        keepTableEnd({all.end() - std::min<size_t>(all.size(), 2), all.end()}, room);
        for (const KeptRow& row : all)
            rows.push_back(row.tr);
    }
    if (rows.empty())
        return false;
    setTableRowsAside(tbl, rows);
    return true;
}

void WordDocument::Impl::setTableRowsAside(xml_node tbl, const std::vector<xml_node>& rows)
{
    const xml_node caretRow = ancestor(a.parent, "w:tr");
    if (std::find(rows.begin(), rows.end(), caretRow) != rows.end())
        if (const xml_node after = paragraphAfter(tbl))
            setCaret(gapAt(after, 0));
    setRowsAside(tbl, rows);
}

std::vector<WordDocument::Impl::HeldRows>::iterator WordDocument::Impl::heldRowsOf(xml_node tbl)
{
    return std::find_if(heldRows.begin(), heldRows.end(), [&tbl](const HeldRows& rows) { return rows.table == tbl; });
}

void WordDocument::Impl::forgetHeldRowsIn(xml_node removed)
{
    std::erase_if(heldRows, [&removed](const HeldRows& held) {
        for (xml_node n = held.table; n; n = n.parent())
            if (n == removed)
                return true;
        return std::any_of(held.rows.begin(), held.rows.end(), [&removed](const KeptRow& row) { return row.tr == removed; });
    });
}

void WordDocument::Impl::finishHeldTables()
{
    // Each is taken off the list as it is finished, or found unfinishable.
    while (!heldRows.empty())
        finishTable(heldRows.back().table);
}

void WordDocument::setAsideTypedBlocks()
try {
    xml_node tbl = d->finishableTable(true);
    if (!tbl) {
        // Where the table cannot be finished layer by layer (a bookmark in a body row, no paragraph after it), the
        // blocks nothing typed after them can change are set aside; a table holding rows held is left to its end.
        setAsideFinishedRows();
        return;
    }
    const xml_node last = ancestor(d->a.parent, "w:tr");
    auto held = d->heldRowsOf(tbl);
    if (held != d->heldRows.end() && held->rows.back().tr == last)
        return; // nothing typed since
    const xml_node from = held != d->heldRows.end() ? held->rows.back().tr.next_sibling() : xml_node();
    // The next row is made like the last as it stands now, before its keeping: made here and kept as the model
    // appendRowLike copies.
    d->rowsChanged();
    const xml_node fresh = Impl::makeRowLike(tbl, last);
    const xml_node model = d->doc.append_copy(fresh);
    tbl.remove_child(fresh);
    double room = 0;
    const std::vector<KeptRow> typed = keepWholeBlocks(
        tbl, from, *d->pageHeight, d->textBoxes ? TablePlaces::TextBoxesToo : TablePlaces::BlocksOnly, true, &room);
    if (typed.empty()) {
        d->doc.remove_child(model);
        setAsideFinishedRows();
        return;
    }
    std::vector<KeptRow> all;
    if (held != d->heldRows.end())
        all = std::move(held->rows);
    else
        held = d->heldRows.insert(d->heldRows.end(), {tbl, {}, 0});
    all.insert(all.end(), typed.begin(), typed.end());
    keepHead(all, room);
    // All but the table's last two rows are finished: only its end may still change those.
    const size_t staying = std::min<size_t>(all.size(), 2);
    std::vector<xml_node> finished;
    for (size_t k = 0; k + staying < all.size(); ++k)
        finished.push_back(all[k].tr);
    held->rows.assign(all.end() - staying, all.end());
    held->room = room;
    if (!finished.empty())
        d->setRowsAside(tbl, finished);
    d->rowModel.row = model;
    d->rowModel.table = tbl;
    d->rowModel.made = last;
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::setAsideTableRows()
try {
    if (d->wholeTables) {
        if (d->finishEarly && d->kind == Impl::Kind::Text)
            if (const xml_node tr = ancestor(d->a.parent, "w:tr"); tr && ancestor(d->b.parent, "w:tr") == tr)
                d->setAsideWholeTable(tr.parent());
        return;
    }
    if (const xml_node tbl = d->finishableTable(false))
        d->finishTable(tbl);
} catch (...) {
    rethrowAsDocumentError();
}

bool WordDocument::Impl::setAsideWholeTable(xml_node tbl)
{
    if (tbl.parent() != body || placeholderOfRowsSetAside(tbl) || heldRowsOf(tbl) != heldRows.end())
        return false;
    const xml_node after = paragraphAfter(tbl);
    if (!after)
        return false;
    // Bookmarks are found in the tree, and a caption's copies leave them behind: a table holding one stays.
    for (const xml_node mark : marks().all)
        for (xml_node n = mark.parent(); n; n = n.parent())
            if (n == tbl)
                return false;
    if (!pagesRead) {
        pageHeight = uniformPageHeight(doc);
        pagesRead = true;
    }
    if (!pageHeight)
        return false;
    const TablePlaces places = textBoxes ? TablePlaces::TextBoxesToo : TablePlaces::BlocksOnly;
    rowsChanged();
    const std::vector<std::vector<xml_node>> tables = keepTableAsOneBlock(tbl, *pageHeight, places);
    if (tables.empty())
        return false;
    // Each continuation opens with the same caption and header rows: made once, written as they would be written
    // each time, and the continuations' rows written after them, instead of thousands of copies made as nodes.
    StringWriter caption;
    StringWriter head;
    if (tables.size() > 1) {
        const auto [paragraph, table] = continuationHead(tbl, tbl);
        if (finishListCommas) {
            office::allowBreaksAfterListCommas(paragraph);
            office::allowBreaksAfterListCommas(table);
        }
        paragraph.print(caption, "", pugi::format_raw, pugi::encoding_utf8);
        table.print(head, "", pugi::format_raw, pugi::encoding_utf8);
        body.remove_child(paragraph);
        body.remove_child(table);
    }
    static const std::string_view tableEnd = "</w:tbl>";
    if (tables.size() > 1 && !std::string_view(head.out).ends_with(tableEnd))
        return false; // cannot be: the head holds the table's properties
    if (tables.size() > 1)
        head.out.resize(head.out.size() - tableEnd.size());

    if (ancestor(a.parent, "w:tbl") == tbl || ancestor(b.parent, "w:tbl") == tbl)
        setCaret(gapAt(after, 0));
    const size_t index = rowsSetAside.size();
    xml_node placeholder = body.insert_child_before(pugi::node_pi, tbl);
    placeholder.set_name(kRowsSetAside);
    placeholder.set_value(std::to_string(index).c_str());
    rowsSetAside.emplace_back();
    PieceWriter xml(rowsSetAside.back());
    // The continuations' rows first, each written and let go, then the table with the rows it keeps.
    std::vector<StringWriter> continuations(tables.size());
    for (size_t t = 1; t < tables.size(); ++t) {
        for (const xml_node row : tables[t]) {
            if (finishListCommas)
                office::allowBreaksAfterListCommas(row);
            row.print(continuations[t], "", pugi::format_raw, pugi::encoding_utf8);
            tbl.remove_child(row);
        }
    }
    if (finishListCommas)
        office::allowBreaksAfterListCommas(tbl);
    tbl.print(xml, "", pugi::format_raw, pugi::encoding_utf8);
    for (size_t t = 1; t < tables.size(); ++t) {
        xml.write(caption.out.data(), caption.out.size());
        xml.write(head.out.data(), head.out.size());
        xml.write(continuations[t].out.data(), continuations[t].out.size());
        std::string().swap(continuations[t].out);
        xml.write(tableEnd.data(), tableEnd.size());
    }
    rowsSetAside.back().settle();
    forgetHeldRowsIn(tbl);
    marksChanged();
    body.remove_child(tbl);
    tablesSetAside = true;
    return true;
}

namespace {

// Before each table of the body whose caption stands below it, the caption as its continuations print it, for the
// writer of long tables (kCaptionBelow); the instructions made, to be taken away once the document is written.
std::vector<xml_node> markCaptionsBelow(xml_node body)
{
    std::vector<xml_node> marks;
    for (xml_node tbl = body.child("w:tbl"); tbl; tbl = tbl.next_sibling("w:tbl")) {
        if (tableCaption(tbl))
            continue;
        const xml_node below = tableCaptionBelow(tbl);
        if (!below)
            continue;
        pugi::xml_document copy;
        const xml_node p = copy.append_copy(below);
        showSequenceNumbers(p, sequenceNumbersOf(below));
        StringWriter printed;
        p.print(printed, "", pugi::format_raw, pugi::encoding_utf8);
        xml_node mark = body.insert_child_before(pugi::node_pi, tbl);
        mark.set_name(std::string(kCaptionBelow).c_str());
        mark.set_value(printed.out.c_str());
        marks.push_back(mark);
    }
    return marks;
}

} // namespace

void WordDocument::save(const QString& path) const
try {
    d->finishHeldTables();
    d->rowsChanged(); // the model row is no part of the document
    const std::vector<xml_node> captionsBelow = markCaptionsBelow(d->body);
    const auto unmark = qScopeGuard([&] {
        for (const xml_node mark : captionsBelow)
            mark.parent().remove_child(mark);
    });
    std::vector<PackagePart> parts;
    parts.reserve(d->parts.size());
    for (const PackagePart& original : d->parts)
        parts.push_back(original.name == kDocumentPart ? PackagePart{original.name, std::string()} : original);
    for (PackagePart& part : parts) {
        if (part.name == kDocumentPart) {
            // Deflated as it is written out: the tree and its text are never held side by side. The rows set
            // aside go in where their placeholders stand, and long tables are written in pieces of a page.
            DeflatingWriter w(part);
            LongTableWriter cutting(w, shortestPageHeight(d->doc));
            SplicingWriter splicing(cutting, d->rowsSetAside);
            d->doc.save(splicing, "", pugi::format_raw, pugi::encoding_utf8);
            splicing.finish();
            cutting.finish();
            w.finish();
        } else if (part.name == kContentTypesPart) {
            // A template package announces a template; what is written is a document.
            const std::string from = "wordprocessingml.template.main+xml";
            if (const size_t at = part.data.find(from); at != std::string::npos)
                part.data.replace(at, from.size(), "wordprocessingml.document.main+xml");
        } else if (part.name == kSettingsPart) {
            if (!d->fieldsToUpdate)
                continue;
            pugi::xml_document settings;
            settings.load_buffer(part.data.data(), part.data.size(),
                                 pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single);
            xml_node root = settings.child("w:settings");
            if (!root || root.child("w:updateFields"))
                continue;
            // w:settings is a sequence: the instruction goes before the first element the schema puts after it.
            static const char* const later[] = {
                "w:hdrShapeDefaults", "w:footnotePr", "w:endnotePr", "w:compat", "w:docVars", "w:rsids",
                "m:mathPr", "w:attachedSchema", "w:themeFontLang", "w:clrSchemeMapping",
                "w:doNotIncludeSubdocsInStats", "w:doNotAutoCompressPictures", "w:forceUpgrade", "w:captions",
                "w:readModeInkLockDown", "w:smartTagType", "sl:schemaLibrary", "w:shapeDefaults",
                "w:doNotEmbedSmartTags", "w:decimalSymbol", "w:listSeparator"};
            xml_node at;
            for (xml_node c : root.children()) {
                for (const char* name : later)
                    if (is(c, name))
                        at = c;
                if (at)
                    break;
            }
            xml_node u = at ? root.insert_child_before("w:updateFields", at) : root.append_child("w:updateFields");
            u.append_attribute("w:val") = "true";
            part.data = serialise(settings);
        }
    }
    QString error;
    if (!writePackage(path, parts, &error))
        throw DocumentError(error);
} catch (...) {
    rethrowAsDocumentError();
}

} // namespace office
