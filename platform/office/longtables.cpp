#include "platform/office/longtables.h"

#include "platform/office/rawxml.h"
#include "platform/office/rowblocks.h"
#include "platform/office/xmlnodes.h"

#include <cstring>
#include <vector>

namespace office {
namespace {

constexpr unsigned kParsing = pugi::parse_default | pugi::parse_ws_pcdata_single;

// A table is cut when its body rows would fill more pages than this, in pieces of about `kPiecePages` pages: few
// seams, and tables LibreOffice still lays out about in proportion to their length.
constexpr double kLongTablePages = 4;
constexpr double kPiecePages = 3;

// Between two pieces: a paragraph of no height to speak of, or the two tables would join into one.
constexpr std::string_view kSeamParagraph =
    "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" w:lineRule=\"exact\"/><w:rPr>"
    "<w:sz w:val=\"2\"/><w:szCs w:val=\"2\"/></w:rPr></w:pPr></w:p>";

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

    // Inside a table of the body.
    bool inTable = false;
    int tableDepth = 0;
    Phase phase = Phase::Deciding;
    std::string caption; // the paragraph right before the table, which may be its caption
    std::string captionRow; // the continuations' first row: the caption headed "续表"; none without a caption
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
    int pieces = 0;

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
    void openTag(std::string_view name, bool empty, std::string_view tag);
    void closeTag(std::string_view name, std::string_view tag);
    void rowRead();
    void tableEnded(std::string_view tag);
    void passHeld();
    void startCutting();
    void place(std::vector<Row>&& rows);
    void writePiece(bool lastPiece);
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
            take(text.substr(i));
            i = text.size();
            break;
        }
        take(text.substr(i, lt - i));
        i = lt;
        if (const std::size_t past = rawPastOther(text, lt); past != lt) {
            if (past == std::string_view::npos)
                break; // cut off: the rest comes with the next write
            take(text.substr(lt, past - lt));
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

void LongTableWriter::Impl::openTag(std::string_view name, bool empty, std::string_view tag)
{
    if (!inTable) {
        if (name == "w:tbl" && !empty && paragraphDepth == 0) {
            // A table of the body (one in a paragraph stands in a text box, and is passed on).
            inTable = true;
            tableDepth = 1;
            phase = pageHeight > 0 ? Phase::Deciding : Phase::Passing;
            caption = captionStands ? paragraph : std::string();
            captionStands = false;
            take(tag);
            return;
        }
        if (name == "w:p" && paragraphDepth == 0) {
            paragraph.clear();
            inParagraph = !empty;
            captionStands = false;
            paragraph.append(tag);
            send(tag);
            if (!empty)
                ++paragraphDepth;
            return;
        }
        if (paragraphDepth == 0 && name != "w:bookmarkStart" && name != "w:bookmarkEnd")
            captionStands = false;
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
            captionStands = true;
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
    if (pieces == 0) {
        send(preamble);
        for (const Row& r : headers)
            send(r.xml);
    }
    for (const std::vector<Row>* held : {&rows, &piece, &block})
        for (const Row& r : *held)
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
    if (read.facts.holdsTable || (read.facts.header && bodyBegun)) {
        rows.push_back(std::move(read));
        passHeld();
        return;
    }
    if (read.facts.header) {
        header += read.facts.height;
        std::vector<pugi::xml_node> marks;
        for (const pugi::xpath_node& n : tr.select_nodes(".//w:bookmarkStart | .//w:bookmarkEnd"))
            marks.push_back(n.node());
        for (pugi::xml_node n : marks)
            n.parent().remove_child(n);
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
    if (!piece.empty() && pieceHeight + height > kPiecePages * (pieces == 0 ? room : continuationRoom))
        writePiece(false);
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
        || !tableDoc.load_buffer(table.data(), table.size(), kParsing))
        return;
    const pugi::xml_node p = captionDoc.first_child();
    if (paragraphText(p).trimmed().isEmpty())
        return;
    int columns = 0;
    long long width = 0;
    for (pugi::xml_node col : tableDoc.child("w:tbl").child("w:tblGrid").children("w:gridCol")) {
        ++columns;
        width += col.attribute("w:w").as_llong();
    }
    if (columns == 0)
        return;
    makeContinuationCaption(p);
    // Inside a row the copy neither opens a page nor ends a section.
    p.child("w:pPr").remove_child("w:pageBreakBefore");
    p.child("w:pPr").remove_child("w:sectPr");

    // One cell across the table, without the borders above and beside it: it reads as the caption above the header
    // rows, and repeats with them at the top of every page the continuation runs over.
    pugi::xml_document rowDoc;
    pugi::xml_node tr = rowDoc.append_child("w:tr");
    pugi::xml_node trPr = tr.append_child("w:trPr");
    trPr.append_child("w:cantSplit");
    trPr.append_child("w:tblHeader");
    pugi::xml_node tc = tr.append_child("w:tc");
    pugi::xml_node tcPr = tc.append_child("w:tcPr");
    pugi::xml_node tcW = tcPr.append_child("w:tcW");
    tcW.append_attribute("w:w") = width;
    tcW.append_attribute("w:type") = "dxa";
    if (columns > 1)
        tcPr.append_child("w:gridSpan").append_attribute("w:val") = columns;
    pugi::xml_node borders = tcPr.append_child("w:tcBorders");
    for (const char* side : {"w:top", "w:left", "w:right"})
        borders.append_child(side).append_attribute("w:val") = "nil";
    tc.append_copy(p);
    captionRow = printed(tr);
    continuationRoom = roomForBodyRows(pageHeight, header + readBodyRowFacts(tr).height);
}

void LongTableWriter::Impl::writePiece(bool lastPiece)
{
    if (pieces == 0) {
        send(preamble);
    } else {
        send("</w:tbl>");
        send(kSeamParagraph);
        // The preamble opens with the table's start tag.
        send(preamble);
        send(captionRow);
    }
    if (pieces == 0)
        for (const Row& r : headers)
            send(r.xml);
    else
        send(headerCopy);
    // The rows keep together as the keeping left them, but a piece's last row keeps with nothing: what follows it is
    // the next piece, or what follows the table.
    for (std::size_t k = 0; k < piece.size(); ++k) {
        const Row& r = piece[k];
        if (k + 1 < piece.size() || lastPiece || !r.keepsWithNext) {
            send(r.xml);
            continue;
        }
        const std::size_t at = r.xml.find("<w:tr");
        pugi::xml_document doc;
        doc.load_buffer(r.xml.data() + at, r.xml.size() - at, kParsing);
        setKeptWithNext(doc.first_child(), false);
        send(std::string_view(r.xml).substr(0, at));
        send(printed(doc.first_child()));
    }
    piece.clear();
    pieceHeight = 0;
    ++pieces;
}

void LongTableWriter::Impl::tableEnded(std::string_view tag)
{
    if (phase == Phase::Cutting) {
        if (!block.empty())
            place(std::move(block));
        if (!piece.empty())
            writePiece(true);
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
    pieces = 0;
    caption.clear();
    captionStands = false;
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
