#pragma once
// Rows that belong together stay on one page.
//
// The tables of the reports set a layer (or a corrosivity criterion) as a block of rows under one vertically merged
// label cell. A word processor breaks a table between any two rows, so without help three rows of a layer, or a
// lone "腐蚀等级" row, open the next page under empty label cells and the reader cannot tell which layer they
// belong to. So a body row that fits on a page is kept from breaking inside itself, and each row of a block but the
// last keeps with the next: a block that fits on a page moves to the next page whole. A row taller than a page may
// break (kept whole it would leave the page before it empty), or is cut into rows that fit when its cells hold one
// line per item; a block longer than a page goes on in pieces, each opening with the block's label. A table's last
// row keeps its row before it, so no table ends with one row alone on a page. Header rows, which repeat at the top of
// every page, are left as they are. How tall a row is comes from an estimate of its text (rowblocks.cpp).

#include <QString>

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace office {

// Where the tables under a root can stand. A table inside a paragraph is always in a text box (w:txbxContent);
// a tree that holds no text box has its tables among the blocks (body, cells, content controls) alone, and its
// paragraphs, most of a document's nodes, need not be walked.
enum class TablePlaces { BlocksOnly, TextBoxesToo };

// What makes a block: the rows under one vertically merged label (the layers of a statistics table), or each whole
// table (a document of one table per layer, each under its caption). A table longer than a page is then continued in
// tables that fit, each under a copy of the caption headed "续表".
enum class TableBlocks { MergedRows, WholeTables };

// The body's closing paragraph, when it holds nothing but bookmarks (the paragraph a document ending in a table must
// have after it), is set a point high with no room above or below, so that it goes on the page the body ends on:
// left a line of the body's text high, it went on alone to a page of its own, which then held only its page number,
// whenever the last table filled its page to within a line of the foot. A closing paragraph that holds text, or a
// section break of its own, is left as it is.
void closingParagraphTakesNoRoom(pugi::xml_node body);

// Sets the keeping in every table under `root` (a parsed document part). WordDocument::keepRowBlocksTogether works
// on the tree typed into, so the document is written once, already kept.
void keepRowBlocksTogether(pugi::xml_node root, TablePlaces places = TablePlaces::TextBoxesToo,
                           TableBlocks blocks = TableBlocks::MergedRows);

// The text height of the document's pages (the room keepRowBlocksTogether gives a table's rows) when every page
// has the same, 0 when the document gives no page size; none when the pages differ. Typing adds no section unlike
// the template's, and taking sections away leaves alike pages alike: what this gives holds for the finished document.
std::optional<double> uniformPageHeight(pugi::xml_node root);

// The rows of table `tbl` that no row added after them changes the keeping of, kept now as keepRowBlocksTogether
// would keep them in the finished table on pages of `pageHeight` (uniformPageHeight): every block but the last (and
// the one before it when the last is one row, which keeps with the row before it if the table ends there), from the
// table's first body row on, or from the first block that begins at row `from` or after it. The rows are returned
// in order, a row cut to fit a page as its pieces. None when anything but rows stands among them, a table stands in
// a cell, a header row stands below a body row, or the rows from `from` all continue a block begun before it.
std::vector<pugi::xml_node> keepFinishedBlocks(pugi::xml_node tbl, pugi::xml_node from, double pageHeight,
                                               TablePlaces places);

// The body rows of table `tbl`, a table nothing is added to any more, kept now as keepRowBlocksTogether would keep
// them on pages of `pageHeight` (uniformPageHeight), in layer blocks: returned in order, a row cut to fit a page as
// its pieces. None, and nothing done, when a table stands in a cell or a header row stands below a body row.
std::vector<pugi::xml_node> keepWholeTable(pugi::xml_node tbl, double pageHeight, TablePlaces places);

// Table `tbl`, a table nothing is added to any more, kept as one block (TableBlocks::WholeTables) on pages of
// `pageHeight` (uniformPageHeight) as keepRowBlocksTogether would keep it, but its continuations not made: the body
// rows of each of the tables it is written as, the first being `tbl`'s own, a row cut to fit a page as its pieces.
// None, and nothing done, when a table stands in a cell, a header row below a body row, anything but rows among its
// body rows, or the pages give no room.
std::vector<std::vector<pugi::xml_node>> keepTableAsOneBlock(pugi::xml_node tbl, double pageHeight,
                                                             TablePlaces places);

// The paragraph and the table that open a continuation of table `tbl` kept a page at a time, made after `after`
// (`tbl` or the continuation before): the paragraph that parts two tables (kContinuationSeam) when the table has a
// caption, an empty paragraph when it has none; and a table of copies of its properties, of its caption (above `tbl`,
// or below `after`, under which the continuations go) as a first row that opens a page (appendContinuationCaptionRow)
// and of its header rows, with no body row yet.
std::pair<pugi::xml_node, pugi::xml_node> continuationHead(pugi::xml_node tbl, pugi::xml_node after);

// A body row as kept, with the height of its text the keeping took (before a label was repeated into it).
struct KeptRow {
    pugi::xml_node tr;
    double height = 0;
};

// The rows of table `tbl` from `from` (its first body row when null) to its end, whole blocks that no row added after
// them continues (a writer's layers, each typed whole), kept now as keepRowBlocksTogether would keep them in layer
// blocks on pages of `pageHeight` (uniformPageHeight), but for what the table's end adds to its last two rows
// (keepTableEnd): returned in order, a row cut to fit a page as its pieces, and `room` set to the room the rows have
// on a page. None, and nothing done, when anything but rows stands among them, a table stands in a cell, a header
// row below a body row, `from` continues a block, or, when `lastUncut` (rows are still to be made like the last),
// the last row would be cut.
std::vector<KeptRow> keepWholeBlocks(pugi::xml_node tbl, pugi::xml_node from, double pageHeight, TablePlaces places,
                                     bool lastUncut, double* room);

// A table's head (its header rows, and the caption kept with them) keeps with its first three body rows, where they
// fit on a page together (`room`, as keepWholeBlocks gives it): set on `rows` when they begin with the table's first
// body row. The keeping of whole tables does so itself; a writer that keeps rows as they are typed, a block at a time
// (keepWholeBlocks), does so on the rows it holds.
template<typename Row>
void keepHead(std::vector<Row>& rows, double room);

// What a table's end adds to its last body rows `last` (the last two, or its only one), in layer blocks whose rows
// have `room` on a page: the last keeps with nothing after the table, and the one before it keeps with the last when
// the two fit on a page.
void keepTableEnd(const std::vector<KeptRow>& last, double room);

// What the writing of long tables in pieces (platform/office/longtables.h) takes of the keeping, so that a piece is
// kept as a table is kept:
// A copy of a table's caption made the caption of its continuation: headed "续表", the caption's text as printed in
// plain runs (a field's result without the field), without anything a document counts or holds once: no field,
// bookmark, comment, note reference, drawing, revision or paragraph id, and no list number.
void makeContinuationCaption(pugi::xml_node paragraph);
// Appends to `table`, which holds its properties and grid but no row yet, a first row holding a copy of `caption`
// made the caption of a continuation: one cell across the table without the borders above and beside it, so that it
// reads as a caption over the header rows, and a header row itself, repeated with them at the top of every page the
// continuation runs over. The copy ends no section, and opens a page only with `opensPage` (the continuation of a
// table kept a page at a time, which fills a page of its own). A caption paragraph kept with the table after it would
// cost LibreOffice, at every continuation, time in proportion to the pages before it, and so would a continuation a
// page long that LibreOffice must find will not fit below the one before. The caption's SEQ fields print `numbers`
// (captions.h). Returns the row; none, and nothing appended, when the table has no grid.
pugi::xml_node appendContinuationCaptionRow(pugi::xml_node table, pugi::xml_node caption, bool opensPage = false,
                                            const std::vector<QString>& numbers = {});
// The paragraph between a table and its continuation, of no height to speak of: the two would join into one table
// without one.
extern const std::string_view kContinuationSeam;
// What a row is to the keeping: a header row (repeated at the top of every page), a row that continues a vertical
// merge of the row above (no table may begin with it), whether a table stands in its cells, and the height of its
// text as the keeping estimates it (twips).
struct BodyRowFacts {
    bool header = false;
    bool continuesMerge = false;
    bool holdsTable = false;
    double height = 0;
};
BodyRowFacts readBodyRowFacts(pugi::xml_node tr);
// Every paragraph of the row kept with the next, or none.
void setKeptWithNext(pugi::xml_node tr, bool keep);
// The room a table's body rows have on a page of text height `pageHeight` below header rows `header` tall and a
// caption.
double roomForBodyRows(double pageHeight, double header);
// The text height of the shortest page of the document (0 when it gives no page size).
double shortestPageHeight(pugi::xml_node root);

// Whether serialised XML holds a text box, which may hold a table inside a paragraph.
bool holdsTextBox(const char* xml, size_t size);

// The same on a document part's XML; the part is returned unchanged when it holds no table or cannot be read.
std::string keepRowBlocksTogether(const std::string& documentXml);

} // namespace office
