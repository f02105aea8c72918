#include "platform/office/longtables.h"

#include "platform/office/captions.h"
#include "platform/office/rawxml.h"
#include "platform/office/rowblocks.h"
#include "platform/office/xmlnodes.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace office {
namespace {

constexpr unsigned kParsing = pugi::parse_default | pugi::parse_ws_pcdata_single;

// A table is cut when its body rows would fill more pages than this, in pieces of about `kPiecePages` pages: few
// seams, and tables LibreOffice still lays out about in proportion to their length (measured: pieces of three, five
// and six pages lay out alike, pieces of half a page or one page slower, for the seams).
constexpr double kLongTablePages = 6;
constexpr double kPiecePages = 5;
// A continuation's caption row and header rows keep with its first body rows, this many of them: a caption and a
// header with a row or two under them at a page's foot, the same again at the top of the next, read as a table
// begun twice.
constexpr std::size_t kRowsUnderHead = 3;

// How many paragraphs standing one after another before a table are held for the look for its caption
// (captionAmong): empty ones and pictures among them too.
constexpr std::size_t kParagraphsHeld = 16;

std::string printed(pugi::xml_node node)
{
    StringWriter writer;
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.out);
}

// Whether any paragraph of the row keeps with the next.
bool keepsWithNext(pugi::xml_node tr)
{
    for (pugi::xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc"))
        for (pugi::xml_node p = tc.child("w:p"); p; p = p.next_sibling("w:p"))
            if (p.child("w:pPr").child("w:keepNext"))
                return true;
    return false;
}

} // namespace

struct LongTableWriter::Impl {
    struct Row {
        std::string xml; // with what stood before it among the rows (bookmarks)
        BodyRowFacts facts;
        bool keepsWithNext = false;
    };
    enum class Phase { Deciding, Cutting, Passing };

    pugi::xml_writer& out;
    double pageHeight;
    std::string pending; // text not yet scanned
    bool broken = false; // the text is no XML this writer can follow: passed on as it comes

    // Outside a table of the body.
    int paragraphDepth = 0;
    std::string paragraph;  // the body's paragraph being read, or the last one read
    bool inParagraph = false;
    bool captionStands = false; // `paragraph` stands right before what comes next (marks aside)
    std::vector<QString> paragraphNumbers; // what the SEQ fields of `paragraph` print
    // The body's last few paragraphs read one after another, up to `paragraph`, with their SEQ fields' numbers: a
    // note or a unit line may stand between a caption and its table.
    struct Standing {
        std::string xml;
        std::vector<QString> numbers;
    };
    std::vector<Standing> standing;
    // The fields of the whole text, in order: a caption's SEQ field prints the number they count to.
    FieldReader fields;
    bool inInstruction = false;
    // The text of the instruction being read, as written: decoded once, whole, at its end tag (a write may end
    // inside a character of several bytes, or inside an entity).
    std::string instruction;

    // Inside a table of the body.
    bool inTable = false;
    int tableDepth = 0;
    Phase phase = Phase::Deciding;
    std::string caption; // the table's caption, or none
    std::string captionBelow; // the caption of the table next begun when it stands below it (kCaptionBelow)
    std::vector<QString> captionNumbers; // what its SEQ fields print
    std::string captionRow; // the continuations' first row: the caption headed "续表"; none without a caption
    // The same caption as a paragraph kept with the continuation below it, instead of the row, for a table whose
    // header holds a table: LibreOffice repeats on its pages no header row holding a table below another header row.
    std::string captionParagraph;
    bool headerHoldsTable = false;
    std::string preamble;
    std::string between; // what stands after the last row read
    std::string row;
    bool inRow = false;
    bool rowsBegun = false; // a row or a mark among the rows has begun: the table's properties are read
    bool bodyBegun = false;
    std::vector<Row> headers;
    std::string headerCopy; // the header rows as each continuation repeats them: without their bookmarks
    std::vector<Row> rows; // read while deciding
    double header = 0;
    double bodyHeight = 0;
    double room = 0;
    double continuationRoom = 0; // a continuation's room for body rows on a page: under its caption row too
    // While cutting.
    std::vector<Row> block;
    std::vector<Row> piece;
    double pieceHeight = 0;
    int pieces = 0; // pieces ended
    std::vector<Row> held; // the piece ended last, not yet sent
    double heldHeight = 0;
    bool holding = false;
    int sent = 0; // pieces sent

    Impl(pugi::xml_writer& o, double height)
        : out(o)
        , pageHeight(height)
    {
    }

    void send(std::string_view text)
    {
        if (!text.empty())
            out.write(text.data(), text.size());
    }

    // Text read at the current place: to the output, or held with the table.
    void take(std::string_view text)
    {
        if (!inTable) {
            send(text);
            if (inParagraph)
                paragraph.append(text);
            return;
        }
        if (phase == Phase::Passing)
            send(text);
        else if (inRow)
            row.append(text);
        else if (!rowsBegun)
            preamble.append(text);
        else
            between.append(text);
    }

    void scan(bool last);
    void readField(std::string_view name, std::string_view tag, bool closing);
    void numbered(const std::optional<QString>& number);
    void chooseCaption();
    void paragraphStood();
    void openTag(std::string_view name, bool empty, std::string_view tag);
    void closeTag(std::string_view name, std::string_view tag);
    void rowRead();
    void tableEnded(std::string_view tag);
    void passHeld();
    void startCutting();
    void place(std::vector<Row>&& rows);
    void placeWhole(std::vector<Row>&& rows);
    void endPiece();
    void sendPiece(std::vector<Row>& rowsOfPiece, bool lastPiece);
    void makeCaptionRow();
    void fail();
};

void LongTableWriter::Impl::fail()
{
    // From here on the text goes out as it comes; what was held goes first, in its order.
    if (inTable && phase != Phase::Passing)
        passHeld();
    broken = true;
    send(pending);
    pending.clear();
}

void LongTableWriter::Impl::scan(bool last)
{
    const std::string_view text(pending);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) {
            if (inInstruction)
                instruction.append(text.substr(i));
            take(text.substr(i));
            i = text.size();
            break;
        }
        if (inInstruction && lt > i)
            instruction.append(text.substr(i, lt - i));
        take(text.substr(i, lt - i));
        i = lt;
        if (const std::size_t past = rawPastOther(text, lt); past != lt) {
            if (past == std::string_view::npos)
                break; // cut off: the rest comes with the next write
            const std::string_view other = text.substr(lt, past - lt);
            const std::size_t named = 2 + kCaptionBelow.size();
            if (!inTable && paragraphDepth == 0 && other.size() > named + 2
                && other.substr(2, kCaptionBelow.size()) == kCaptionBelow
                && (other[named] == ' ' || other[named] == '?')) {
                captionBelow.assign(other.substr(named, other.size() - named - 2));
                i = past;
                continue;
            }
            take(other);
            i = past;
            continue;
        }
        if (lt + 1 < text.size() && text[lt + 1] == '/') {
            const std::size_t gt = text.find('>', lt);
            if (gt == std::string_view::npos)
                break;
            std::string_view name = text.substr(lt + 2, gt - lt - 2);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\n' || name.back() == '\r'))
                name.remove_suffix(1);
            readField(name, {}, true);
            closeTag(name, text.substr(lt, gt + 1 - lt));
            i = gt + 1;
            continue;
        }
        std::string_view name;
        std::size_t end = 0;
        bool empty = false;
        if (!rawStartTag(text, lt, &name, &end, &empty)) {
            // Cut off, unless a '<' stands inside it before the text ends.
            bool cutOff = true;
            for (std::size_t k = lt + 1; k < text.size(); ++k) {
                const char c = text[k];
                if (c == '"' || c == '\'') {
                    const std::size_t close = text.find(c, k + 1);
                    if (close == std::string_view::npos)
                        break;
                    k = close;
                } else if (c == '<') {
                    cutOff = false;
                    break;
                }
            }
            if (cutOff && !last)
                break;
            pending.erase(0, i);
            fail();
            return;
        }
        readField(name, text.substr(lt, end - lt), false);
        if (empty)
            readField(name, {}, true);
        openTag(name, empty, text.substr(lt, end - lt));
        i = end;
    }
    if (last && i < text.size()) {
        pending.erase(0, i);
        fail();
        return;
    }
    pending.erase(0, i);
}

namespace {

// The text of an element whose content is `content` (text and entities), read.
QString elementText(const std::string& content)
{
    const std::string element = "<t>" + content + "</t>";
    pugi::xml_document doc;
    doc.load_buffer(element.data(), element.size(), kParsing); // what reads as no element's content is no text
    return QString::fromUtf8(doc.first_child().child_value());
}

// The value of attribute `attribute` of start tag `tag`, its entities read.
QString attributeOf(std::string_view tag, const char* attribute)
{
    // Closed in itself, so that it reads alone.
    std::string element;
    if (tag.size() < 2)
        return {};
    element.reserve(tag.size() + 1);
    element.append(tag.substr(0, tag.size() - 1));
    if (element.back() != '/')
        element.push_back('/');
    element.push_back('>');
    pugi::xml_document doc;
    if (!doc.load_buffer(element.data(), element.size(), kParsing))
        return {};
    return QString::fromUtf8(doc.first_child().attribute(attribute).value());
}

} // namespace

void LongTableWriter::Impl::readField(std::string_view name, std::string_view tag, bool closing)
{
    if (name == "w:instrText") {
        if (closing && inInstruction && !instruction.empty()) {
            fields.instruction(elementText(instruction));
            instruction.clear();
        }
        inInstruction = !closing;
    } else if (!closing && name == "w:fldChar") {
        const QString type = attributeOf(tag, "w:fldCharType");
        if (type == QLatin1String("begin")) {
            fields.begin();
        } else if (type == QLatin1String("separate")) {
            numbered(fields.separate());
        } else if (type == QLatin1String("end")) {
            numbered(fields.separate());
            fields.end();
        }
    } else if (!closing && name == "w:fldSimple") {
        numbered(fields.simple(attributeOf(tag, "w:instr")));
    }
}

void LongTableWriter::Impl::numbered(const std::optional<QString>& number)
{
    if (number && !inTable && inParagraph)
        paragraphNumbers.push_back(*number);
}

void LongTableWriter::Impl::paragraphStood()
{
    captionStands = true;
    if (standing.size() == kParagraphsHeld)
        standing.erase(standing.begin());
    standing.push_back({paragraph, std::move(paragraphNumbers)});
    paragraphNumbers.clear();
}

void LongTableWriter::Impl::chooseCaption()
{
    caption.clear();
    captionNumbers.clear();
    if (!captionStands)
        return;
    std::vector<pugi::xml_document> docs(standing.size());
    std::vector<pugi::xml_node> nearestFirst;
    for (std::size_t k = standing.size(); k-- > 0;) {
        pugi::xml_document& doc = docs[k];
        if (!doc.load_buffer(standing[k].xml.data(), standing[k].xml.size(), kParsing))
            break;
        nearestFirst.push_back(doc.first_child());
    }
    if (const std::optional<std::size_t> at = captionAmong(nearestFirst)) {
        const Standing& found = standing[standing.size() - 1 - *at];
        caption = found.xml;
        captionNumbers = found.numbers;
    }
}

void LongTableWriter::Impl::openTag(std::string_view name, bool empty, std::string_view tag)
{
    if (!inTable) {
        if (name == "w:tbl" && !empty && paragraphDepth == 0) {
            // A table of the body (one in a paragraph stands in a text box, and is passed on).
            inTable = true;
            tableDepth = 1;
            phase = pageHeight > 0 ? Phase::Deciding : Phase::Passing;
            chooseCaption();
            if (caption.empty() && !captionBelow.empty()) {
                caption = std::move(captionBelow);
                const std::size_t at = caption.find('<');
                caption.erase(0, at == std::string::npos ? caption.size() : at);
            }
            captionBelow.clear();
            captionStands = false;
            take(tag);
            return;
        }
        if (name == "w:p" && paragraphDepth == 0) {
            captionBelow.clear();
            if (!captionStands)
                standing.clear();
            paragraph.clear();
            paragraphNumbers.clear();
            inParagraph = !empty;
            captionStands = false;
            paragraph.append(tag);
            send(tag);
            if (!empty) {
                ++paragraphDepth;
            } else {
                // An empty paragraph stands between a caption and its table as any other.
                paragraphStood();
            }
            return;
        }
        if (paragraphDepth == 0 && name != "w:bookmarkStart" && name != "w:bookmarkEnd") {
            captionStands = false;
            captionBelow.clear();
        }
        if (name == "w:p" && !empty)
            ++paragraphDepth;
        take(tag);
        return;
    }
    if (phase == Phase::Passing) {
        if (name == "w:tbl" && !empty)
            ++tableDepth;
        send(tag);
        return;
    }
    const bool mark = name == "w:bookmarkStart" || name == "w:bookmarkEnd";
    if (name == "w:tbl" && !empty) {
        ++tableDepth;
    } else if (name == "w:tr" && !empty && tableDepth == 1) {
        inRow = true;
        rowsBegun = true;
        row = std::move(between);
        between.clear();
    } else if (tableDepth == 1 && !inRow && mark) {
        // A mark among the rows goes with the row after it, never into the properties every piece repeats.
        rowsBegun = true;
    } else if (tableDepth == 1 && !inRow && rowsBegun) {
        // Among the rows stands something else than a row or a mark (a content control, custom markup): the table is
        // written as it stands.
        take(tag);
        passHeld();
        return;
    }
    take(tag);
}

void LongTableWriter::Impl::closeTag(std::string_view name, std::string_view tag)
{
    if (!inTable) {
        take(tag);
        if (name == "w:p" && paragraphDepth > 0 && --paragraphDepth == 0 && inParagraph) {
            inParagraph = false;
            paragraphStood();
        }
        return;
    }
    if (name == "w:tbl" && --tableDepth == 0) {
        tableEnded(tag);
        return;
    }
    take(tag);
    if (phase != Phase::Passing && name == "w:tr" && tableDepth == 1 && inRow) {
        inRow = false;
        rowRead();
    }
}

void LongTableWriter::Impl::passHeld()
{
    // While cutting, the pieces written so far stand, and the last one, still open, takes the rest as it comes.
    if (holding) {
        sendPiece(held, false);
        holding = false;
    }
    if (sent == 0) {
        send(preamble);
        for (const Row& r : headers)
            send(r.xml);
    }
    for (const std::vector<Row>* kept : {&rows, &piece, &block})
        for (const Row& r : *kept)
            send(r.xml);
    send(row);
    send(between);
    preamble.clear();
    headers.clear();
    rows.clear();
    piece.clear();
    block.clear();
    row.clear();
    between.clear();
    phase = Phase::Passing;
}

void LongTableWriter::Impl::rowRead()
{
    pugi::xml_document doc;
    const std::size_t at = row.find("<w:tr");
    if (at == std::string::npos || !doc.load_buffer(row.data() + at, row.size() - at, kParsing)) {
        passHeld();
        return;
    }
    const pugi::xml_node tr = doc.first_child();
    Row read{std::move(row), readBodyRowFacts(tr), keepsWithNext(tr)};
    row.clear();
    // A header row may hold a table (a heading set out as a small table in its cell): it is repeated with it.
    if ((read.facts.holdsTable && !read.facts.header) || (read.facts.header && bodyBegun)) {
        // A row the pieces cannot take goes out after every row read before it, and the table as it stands.
        (phase == Phase::Cutting ? block : rows).push_back(std::move(read));
        passHeld();
        return;
    }
    if (read.facts.header) {
        header += read.facts.height;
        headerHoldsTable = headerHoldsTable || read.facts.holdsTable;
        std::vector<pugi::xml_node> marks;
        for (const pugi::xpath_node& n : tr.select_nodes(".//w:bookmarkStart | .//w:bookmarkEnd"))
            marks.push_back(n.node());
        for (pugi::xml_node n : marks)
            n.parent().remove_child(n);
        setKeptWithNext(tr, true);
        headerCopy += printed(tr);
        headers.push_back(std::move(read));
        return;
    }
    if (!bodyBegun) {
        bodyBegun = true;
        room = roomForBodyRows(pageHeight, header);
    }
    if (phase == Phase::Cutting) {
        if (!read.facts.continuesMerge && !block.empty())
            place(std::move(block));
        block.push_back(std::move(read));
        return;
    }
    bodyHeight += read.facts.height;
    rows.push_back(std::move(read));
    if (bodyHeight > kLongTablePages * room)
        startCutting();
}

void LongTableWriter::Impl::startCutting()
{
    phase = Phase::Cutting;
    makeCaptionRow();
    std::vector<Row> read = std::move(rows);
    rows.clear();
    for (Row& r : read) {
        if (!r.facts.continuesMerge && !block.empty())
            place(std::move(block));
        block.push_back(std::move(r));
    }
}

void LongTableWriter::Impl::place(std::vector<Row>&& blockRows)
{
    double height = 0;
    for (const Row& r : blockRows)
        height += r.facts.height;
    const double limit = kPiecePages * continuationRoom;
    if (height <= limit || blockRows.size() < 2) {
        placeWhole(std::move(blockRows));
        return;
    }
    // A block longer than a piece (a layer whose label is merged down all its rows) is cut between its rows: each
    // part opens with the merged cells begun again, holding what the cells that begin them hold, so every piece shows
    // the layer it goes on with, and no merge runs over pages LibreOffice must lay out as one.
    std::map<int, pugi::xml_document> begun; // by grid column: the cell a merge still running begins with
    std::vector<Row> part;
    double partHeight = 0;
    for (Row& r : blockRows) {
        const std::size_t at = r.xml.find("<w:tr");
        pugi::xml_document doc;
        if (at == std::string::npos || !doc.load_buffer(r.xml.data() + at, r.xml.size() - at, kParsing)) {
            part.push_back(std::move(r)); // cannot be: it was read as a row
            continue;
        }
        const pugi::xml_node tr = doc.first_child();
        if (!part.empty() && partHeight + r.facts.height > limit) {
            placeWhole(std::move(part));
            part.clear();
            partHeight = 0;
            bool changed = false;
            for (auto& [column, tc] : cellsByColumn(tr)) {
                const auto from = begun.find(column);
                if (!continuesMerge(tc) || from == begun.end())
                    continue;
                // The cell's own bookmarks stay in it: a bookmark is in a document once, and marks what it marks.
                pugi::xml_document ownMarks;
                for (const pugi::xpath_node& n : tc.select_nodes(".//w:bookmarkStart | .//w:bookmarkEnd"))
                    ownMarks.append_copy(n.node());
                for (pugi::xml_node c = tc.first_child(); c;) {
                    const pugi::xml_node next = c.next_sibling();
                    if (!is(c, "w:tcPr"))
                        tc.remove_child(c);
                    c = next;
                }
                for (pugi::xml_node c = from->second.first_child().first_child(); c; c = c.next_sibling())
                    if (!is(c, "w:tcPr"))
                        tc.append_copy(c);
                std::vector<pugi::xml_node> marks;
                for (const pugi::xpath_node& n : tc.select_nodes(".//w:bookmarkStart | .//w:bookmarkEnd"))
                    marks.push_back(n.node());
                for (pugi::xml_node n : marks)
                    n.parent().remove_child(n);
                if (ownMarks.first_child()) {
                    pugi::xml_node p = tc.child("w:p");
                    if (!p)
                        p = tc.append_child("w:p");
                    pugi::xml_node at = p.child("w:pPr");
                    for (pugi::xml_node m = ownMarks.first_child(); m; m = m.next_sibling())
                        at = at ? p.insert_copy_after(m, at) : p.prepend_copy(m);
                }
                pugi::xml_node merge = tc.child("w:tcPr").child("w:vMerge");
                merge.remove_attribute("w:val");
                merge.append_attribute("w:val") = "restart";
                changed = true;
            }
            if (changed) {
                setKeptWithNext(tr, r.keepsWithNext);
                r.xml.resize(at);
                r.xml += printed(tr);
                r.facts.continuesMerge = false;
            }
        }
        for (auto& [column, tc] : cellsByColumn(tr)) {
            if (continuesMerge(tc))
                continue;
            if (tc.child("w:tcPr").child("w:vMerge")) {
                begun[column].reset();
                begun[column].append_copy(tc);
            } else {
                begun.erase(column);
            }
        }
        partHeight += r.facts.height;
        part.push_back(std::move(r));
    }
    blockRows.clear();
    placeWhole(std::move(part));
}

void LongTableWriter::Impl::placeWhole(std::vector<Row>&& blockRows)
{
    double height = 0;
    for (const Row& r : blockRows)
        height += r.facts.height;
    // A piece of one row ends at no block: it takes the next one however long, as a piece is about five pages of
    // six a table may run to before it is cut.
    if (piece.size() > 1 && pieceHeight + height > kPiecePages * (pieces == 0 ? room : continuationRoom))
        endPiece();
    for (Row& r : blockRows)
        piece.push_back(std::move(r));
    pieceHeight += height;
    blockRows.clear();
}

void LongTableWriter::Impl::makeCaptionRow()
{
    continuationRoom = room;
    captionRow.clear();
    if (caption.empty())
        return;
    pugi::xml_document captionDoc;
    pugi::xml_document tableDoc;
    const std::string table = preamble + "</w:tbl>";
    if (!captionDoc.load_buffer(caption.data(), caption.size(), kParsing)
        || !tableDoc.load_buffer(table.data(), table.size(), kParsing)
        || paragraphText(captionDoc.first_child()).trimmed().isEmpty())
        return;
    if (const pugi::xml_node tr
        = appendContinuationCaptionRow(tableDoc.child("w:tbl"), captionDoc.first_child(), false, captionNumbers)) {
        setKeptWithNext(tr, true);
        captionRow = printed(tr);
        continuationRoom = roomForBodyRows(pageHeight, header + readBodyRowFacts(tr).height);
        if (headerHoldsTable) {
            captionParagraph = printed(tr.child("w:tc").child("w:p"));
            captionRow.clear();
        }
    }
}

void LongTableWriter::Impl::endPiece()
{
    // The piece is held until the next one ends or the table does: a last piece of a row or two joins it.
    if (holding)
        sendPiece(held, false);
    held = std::move(piece);
    heldHeight = pieceHeight;
    holding = true;
    piece.clear();
    pieceHeight = 0;
    ++pieces;
}

void LongTableWriter::Impl::sendPiece(std::vector<Row>& rowsOfPiece, bool lastPiece)
{
    if (sent == 0) {
        send(preamble);
    } else {
        send("</w:tbl>");
        // Either parts the two tables, which would join into one without a paragraph between them.
        send(captionParagraph.empty() ? kContinuationSeam : std::string_view(captionParagraph));
        // The preamble opens with the table's start tag.
        send(preamble);
        send(captionRow);
    }
    if (sent == 0)
        for (const Row& r : headers)
            send(r.xml);
    else
        send(headerCopy);
    // The rows keep together as the keeping left them, but a piece's last row keeps with nothing: what follows it is
    // the next piece, or what follows the table. A piece's first rows keep with its head (kRowsUnderHead), the
    // table's first head too.
    for (std::size_t k = 0; k < rowsOfPiece.size(); ++k) {
        const Row& r = rowsOfPiece[k];
        bool keep = r.keepsWithNext;
        if (k + 1 == rowsOfPiece.size() && !lastPiece)
            keep = false;
        else if (k + 1 < kRowsUnderHead && k + 1 < rowsOfPiece.size())
            keep = true;
        const std::size_t at = r.xml.find("<w:tr");
        pugi::xml_document doc;
        if (keep == r.keepsWithNext || at == std::string::npos
            || !doc.load_buffer(r.xml.data() + at, r.xml.size() - at, kParsing)) {
            send(r.xml);
            continue;
        }
        setKeptWithNext(doc.first_child(), keep);
        send(std::string_view(r.xml).substr(0, at));
        send(printed(doc.first_child()));
    }
    rowsOfPiece.clear();
    ++sent;
}

void LongTableWriter::Impl::tableEnded(std::string_view tag)
{
    if (phase == Phase::Cutting) {
        if (!block.empty())
            place(std::move(block));
        // A last piece of fewer rows than keep with a head joins the piece before it, where the page allows.
        if (holding && !piece.empty() && piece.size() < kRowsUnderHead
            && heldHeight + pieceHeight <= kLongTablePages * (pieces == 1 ? room : continuationRoom)) {
            for (Row& r : piece)
                held.push_back(std::move(r));
            piece.clear();
        }
        if (holding)
            sendPiece(held, piece.empty());
        if (!piece.empty())
            sendPiece(piece, true);
        send(between);
        send(tag);
    } else if (phase == Phase::Deciding) {
        passHeld();
        send(tag);
    } else {
        send(tag);
    }
    inTable = false;
    inRow = false;
    rowsBegun = false;
    bodyBegun = false;
    headerCopy.clear();
    preamble.clear();
    between.clear();
    row.clear();
    headers.clear();
    rows.clear();
    block.clear();
    piece.clear();
    header = bodyHeight = room = continuationRoom = pieceHeight = 0;
    captionRow.clear();
    captionParagraph.clear();
    headerHoldsTable = false;
    pieces = 0;
    held.clear();
    heldHeight = 0;
    holding = false;
    sent = 0;
    caption.clear();
    captionNumbers.clear();
    captionStands = false;
    standing.clear();
}

LongTableWriter::LongTableWriter(pugi::xml_writer& out, double pageHeight)
    : d(std::make_unique<Impl>(out, pageHeight))
{
}

LongTableWriter::~LongTableWriter() = default;

void LongTableWriter::write(const void* data, size_t size)
{
    if (d->broken) {
        d->out.write(data, size);
        return;
    }
    d->pending.append(static_cast<const char*>(data), size);
    d->scan(false);
}

void LongTableWriter::finish()
{
    if (!d->broken)
        d->scan(true);
    if (d->inTable && !d->broken)
        d->fail();
}

std::string cutLongTables(std::string_view documentXml, double pageHeight)
{
    StringWriter out;
    LongTableWriter writer(out, pageHeight);
    writer.write(documentXml.data(), documentXml.size());
    writer.finish();
    return std::move(out.out);
}

} // namespace office
