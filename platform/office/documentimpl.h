#pragma once
// The state behind office::WordDocument: the package, its main document part and the selection. The operations on
// it are spread over one file per concept: xmlnodes (node helpers), selection (positions, typing, line moves),
// tableaddress (cells, rows, merges), bookmarks (the mark index, ranges and their deletion), tableofcontents, and
// documentfile (opening, checking and saving the package).

#include "platform/office/docxpackage.h"
#include "platform/office/rowblocks.h"
#include "platform/office/worddocument.h"
#include "platform/office/xmlnodes.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace office {

// Rows set aside (WordDocument::setAsideFinishedRows, setAsideTypedBlocks, setAsideTableRows), per table: a
// placeholder in the table where they stood, the processing instruction <?mirt-rows N?> of its place N in the
// document's list, which saving replaces with their XML.
// The rows' XML is held in pieces of a mebibyte, each deflated once full: a 1,000-borehole report sets aside some 30 MB
// of rows, a tenth of that deflated, held until the document is saved.
class RowsSetAside {
public:
    void append(const char* data, size_t size);
    // Done appending for now: the last piece, still as written, without the slack of its growth.
    void settle();
    // The rows' XML, as appended.
    void writeTo(pugi::xml_writer& out) const;

private:
    struct Piece {
        std::string bytes;
        size_t written = 0; // the size as appended, when `bytes` holds it deflated; 0 while held as appended
    };
    std::vector<Piece> m_pieces;
};

// The name of the placeholder's processing instruction. The document holds no other: a template's processing
// instructions are dropped when it is read, and its CDATA sections become text.
inline constexpr const char* kRowsSetAside = "mirt-rows";

// The placeholder of the rows set aside from table `tbl`; none when none are. Looked up in the tree, not kept: a
// table deleted after its rows were set aside takes its placeholder with it.
xml_node placeholderOfRowsSetAside(xml_node tbl);
// The place in the document's list of the rows set aside that `placeholder` stands for.
size_t rowsSetAsideAt(xml_node placeholder);

// Whether `n` is the placeholder of rows set aside.
bool isRowsSetAside(xml_node n);

// Rows set aside are out of the reach of every operation: an operation that would read them or step over them
// throws instead of seeing only the rows still held. `what` says what could not be done.
[[noreturn]] void refuseRowsSetAside(const char* what);
// Throws when `n` holds rows set aside (a table's, or those of a table in its cells).
void requireRowsHeld(xml_node n, const char* what);
// The row after (dir > 0) or before (dir < 0) row `tr` in its table, none at its end; throws when rows set aside
// stand between.
xml_node rowBeside(xml_node tr, int dir, const char* what);

// Hands a main document part's XML on to `out`, each placeholder of rows set aside (<?mirt-rows N?>) replaced by
// the rows' XML. A placeholder cut over two writes is held back until it is whole. A processing instruction is the
// only markup after the declaration that begins with "<?": text and attribute values hold "<" escaped, and the
// document holds no CDATA section (kRowsSetAside).
class SplicingWriter : public pugi::xml_writer {
public:
    SplicingWriter(pugi::xml_writer& out, const std::vector<RowsSetAside>& rows);
    void write(const void* data, size_t size) override;
    void finish(); // hands on what was held back

private:
    // Hands `text` on, placeholders replaced; returns where the part held back begins (all of it handed on when
    // `last`).
    size_t splice(std::string_view text, bool last);

    pugi::xml_writer& m_out;
    const std::vector<RowsSetAside>& m_rows;
    std::string m_held;
};

struct WordDocument::Impl {
    std::vector<PackagePart> parts;
    pugi::xml_document doc;
    xml_node body;
    bool fieldsToUpdate = false;
    bool wholeTables = false; // keepTablesWhole(): each table is one block
    // Whether a text box may stand in the body (the template held one, or a pasted table did): typing adds none,
    // so without one every table stands among the blocks (platform/office/rowblocks.h).
    bool textBoxes = true;

    // finishRowsEarly: whether rows may be set aside, and whether their list commas are then broken.
    bool finishEarly = false;
    bool finishListCommas = false;
    std::vector<RowsSetAside> rowsSetAside;
    // Whether a whole table was set aside (setAsideWholeTable): the tables still in the tree are then not all the
    // document's, and counting or reading them by their place is refused.
    bool tablesSetAside = false;
    // A document of one table per layer (keepTablesWhole): table `tbl`, finished, kept as one block with its
    // continuations and held as the XML they are written as, a placeholder standing in the body where it stood; the
    // caret, when it stood in it, goes to the paragraph after it. False, and nothing done, where it cannot be (a
    // table in a cell or a text box, a bookmark in it, no paragraph after it, pages unlike or of no size).
    bool setAsideWholeTable(xml_node tbl);
    // The pages' text height for the rows set aside (uniformPageHeight), read at the first rows set aside.
    bool pagesRead = false;
    std::optional<double> pageHeight;
    // Writes `rows` of `tbl` (standing together, after the rows set aside from it before) into the table's rows set
    // aside, their list commas allowed to break when the document asks for it, and takes them out of the table.
    void setRowsAside(xml_node tbl, const std::vector<xml_node>& rows);
    // Rows kept as whole blocks as they were typed (setAsideTypedBlocks) but for what their table's end adds: the
    // table's last two body rows, still in it until the table is finished (setAsideTableRows, or the keeping or
    // saving of the document), with the room its rows have on a page.
    struct HeldRows {
        xml_node table;
        std::vector<KeptRow> rows;
        double room = 0;
    };
    std::vector<HeldRows> heldRows;
    // The rows held of table `tbl`, heldRows.end() when none are.
    std::vector<HeldRows>::iterator heldRowsOf(xml_node tbl);
    // Held rows name nodes of the document: before `removed` (a row, a table, or anything holding one) is taken out
    // of it, the rows held of the tables it takes or of the row itself are forgotten, left to the keeping of the whole
    // document as unheld rows are, instead of named once freed.
    void forgetHeldRowsIn(xml_node removed);
    // The table the caret stands in (in its last row when `lastRow`) when its rows may be finished early: typed to
    // be finished, pages alike, a paragraph after it, its body rows standing together after those set aside from it
    // before, none holding a bookmark; none otherwise.
    xml_node finishableTable(bool lastRow);
    // Whether a body row of `tbl` holds a bookmark's mark (a header row may: it stays in the document).
    bool bodyRowHoldsMark(xml_node tbl) const;
    // Keeps the body rows of `tbl` as the finished document keeps them, those held among them with what the table's
    // end adds, and sets them aside; the caret, when it stood in one of them, goes to the paragraph after the table.
    // False when they cannot be kept early (a body row holds a bookmark), and nothing more was done.
    bool finishTable(xml_node tbl);
    // setRowsAside, the caret first going to the paragraph after the table when it stood in one of the rows.
    void setTableRowsAside(xml_node tbl, const std::vector<xml_node>& rows);
    // Finishes every table holding rows held; those that cannot be are left to the keeping of the whole document.
    void finishHeldTables();

    enum class Kind { Text, Cells };
    Kind kind = Kind::Text;
    Gap a, b;            // Text: the range (a == b: a caret)
    xml_node tbl;        // Cells: the table and the block of cells
    int r0 = 0, r1 = 0, c0 = 0, c1 = 0;

    // A continuation cell of a vertical merge the selection stands at. Such a place is one cell with the cell that
    // starts the merge, so the caret is in that cell (typing lands in the merged cell); cell moves go on from here.
    xml_node logical;

    // --- positions ---------------------------------------------------------------------------------------------
    std::vector<xml_node> paragraphs() const;
    void setCaret(Gap g);

    // A caret always stands in a paragraph; a place between blocks is moved into the nearest one.
    Gap inParagraph(Gap g);
    xml_node caretParagraph();

    // --- tables ------------------------------------------------------------------------------------------------
    static xml_node rowAt(xml_node t, int r);
    static xml_node cellAt(xml_node t, int r, int c);
    static int rowCount(xml_node t) { return static_cast<int>(childrenNamed(t, "w:tr").size()); }
    static int cellCount(xml_node tr) { return static_cast<int>(childrenNamed(tr, "w:tc").size()); }

    // The cell that starts the vertical merge `tc` continues (`tc` itself when it continues none).
    static xml_node mergeHead(xml_node tc);

    // The cell the caret's place is: the logical continuation cell while the caret is in its merged cell.
    xml_node caretCell();

    // The cell the selection stands in: the last cell of a block, or the cell holding the caret or the range start.
    xml_node currentCell(const char* what);
    void selectCells(xml_node t, int rowFrom, int rowTo, int colFrom, int colTo);

    // Entering a cell selects its text, so typing replaces it; an empty cell gets a caret.
    void enterCell(xml_node place);
    void caretInCell(xml_node place);
    void enterOwnCell(xml_node tc);
    xml_node appendRowLike(xml_node t);
    static xml_node makeRowLike(xml_node t, xml_node last);

    // A table typed row after row grows by rows made alike: appendRowLike keeps a copy of the row it made last, fresh
    // as it made it, and the next row made after that one is a copy of it, made in one step instead of cell by cell.
    // The copy stands in the document itself, after its root element, since a copy within one document shares the
    // names and values the template's text holds instead of copying each; it is taken away before the document is
    // kept or written. A row's typed text leaves what appendRowLike takes from it (row and cell properties, the first
    // paragraph's properties) as it was; every other operation that changes a document may change them or take the
    // row away, and forgets the copy (rowsChanged()).
    //
    // typeCells goes one step further for rows typed alike: a row made from the copy and typed is kept as well, as it
    // stands after the typing, and a later row whose texts have the same lines in the same cells (its shape) is a
    // copy of that one with the lines' texts set, instead of a row made and typed cell by cell. Those copies go with
    // the row's.
    struct TypedRow {
        std::string shape; // per cell its lines, '1' for one with text and '0' for an empty one, then '|'
        xml_node row;      // the row as typed, a child of the document node
    };
    struct RowModel {
        xml_node row;   // the copy, a child of the document node
        xml_node table;
        xml_node made;  // the row made last, the table's last row while nothing else was done
        std::vector<TypedRow> typedRows;
    };
    RowModel rowModel;
    void rowsChanged()
    {
        if (rowModel.row)
            doc.remove_child(rowModel.row);
        for (const TypedRow& typed : rowModel.typedRows)
            doc.remove_child(typed.row);
        rowModel = RowModel();
    }
    // Types one whole row of `texts`, from `k` on, when the caret stands in the last cell of a table grown by rows
    // made alike and each of the row's texts is one line (or empty): see typeCells. The number of texts typed; 0
    // when the row is not one of those, and nothing was done.
    qsizetype typeRowAlike(const QStringList& texts, qsizetype k);

    // --- deleting a range --------------------------------------------------------------------------------------
    struct Mark {
        bool start;
        std::string id;
        std::string name;
        pugi::xml_node_struct* node; // the mark's node, gone once the cut is made
    };
    std::vector<Mark> cutMarks;
    void takeMarks(xml_node n);

    // Removes the children of `parent` from `from` up to (not including) `to`; property elements stay.
    void removeSiblings(xml_node parent, xml_node from, xml_node to);

    // Removes everything between a and b; returns the place where the cut closed.
    Gap cut(Gap from, Gap to);

    // An end of the range inside a table the other end is outside of takes in the whole table: a bookmark that
    // starts in a table's first cell and ends after it spans the table.
    void widenOverTables(Gap* from, Gap* to);

    // Deletes the range [from, to): what it spans goes, bookmarks wholly inside go with it, bookmarks reaching out
    // of it keep their other end and close on the cut. Returns the caret.
    Gap deleteRange(Gap from, Gap to);
    bool rangeIsEmpty() const { return kind == Kind::Text && (a == b || !rangeHasText(a, b)); }

    // Whether textBetween(from, to) would give any text: a character, a tab or break, or the end of a paragraph
    // inside the range. Walks from `from` only as far as it must, not from the top of the document.
    bool rangeHasText(Gap from, Gap to) const;
    // Whether paragraph `p` is body text by its own outline level or its style's: no heading the contents list.
    bool isBodyText(xml_node p) const;
    QString textBetween(Gap from, Gap to) const;

    // Clears what the selection spans and leaves a caret where typing goes. The marks of a bookmark whose range
    // was selected stand on either side of the cut, so what is typed next lands inside the bookmark.
    Gap clearSelection();

    // --- typing ------------------------------------------------------------------------------------------------
    static xml_node formatRun(Gap g);
    Gap insertRun(Gap g, QStringView text);
    Gap splitParagraph(Gap g);
    void type(const QString& raw);

    // --- bookmarks ---------------------------------------------------------------------------------------------
    // Bookmarks are looked up in an index of the body's marks, gathered by one walk and kept until an operation
    // adds, removes or reorders marks (marksChanged()). A report visits dozens of bookmarks in a document of
    // thousands of nodes; walking the body for each of them cost more than everything typed.
    static bool isBookmarkNode(xml_node n, const char* name)
    {
        const char* own = n.name();
        return own[0] == 'w' && own[1] == ':' && own[2] == 'b' && std::strcmp(own, name) == 0;
    }

    // Elements that never hold a bookmark: runs and the property blocks. The walks below do not enter them.
    static bool holdsNoBookmark(xml_node n);

    // The node after `n` in document order within `body`, passing over what cannot hold a bookmark.
    xml_node following(xml_node n) const;
    struct MarkIndex {
        std::vector<xml_node> all;                                        // every mark, in document order
        std::vector<xml_node> starts;                                     // the starts among them
        std::unordered_map<std::string, xml_node> firstStart;            // by name
        std::unordered_map<pugi::xml_node_struct*, size_t> order;        // place in `all`
        std::unordered_map<std::string, std::vector<xml_node>> endsById; // document order

        void derive()
        {
            starts.clear();
            firstStart.clear();
            order.clear();
            endsById.clear();
            for (size_t k = 0; k < all.size(); ++k) {
                const xml_node n = all[k];
                order.emplace(n.internal_object(), k);
                if (isBookmarkNode(n, "w:bookmarkStart"))
                    starts.push_back(n);
                else
                    endsById[n.attribute("w:id").value()].push_back(n);
            }
            // A name is the first of its starts that has an end, as a word processor reads it: LibreOffice writes
            // a bookmark at a paragraph's start twice, a start without an end and then the whole mark. A name
            // whose starts all lack an end keeps its first, which no lookup takes for a bookmark.
            for (const xml_node n : starts) {
                const auto [at, added] = firstStart.emplace(n.attribute("w:name").value(), n);
                if (!added && !endsById.count(at->second.attribute("w:id").value())
                    && endsById.count(n.attribute("w:id").value()))
                    at->second = n;
            }
        }
    };
    mutable std::unique_ptr<MarkIndex> markIndex;
    void marksChanged() { markIndex.reset(); }
    const MarkIndex& marks() const;

    // Keeps the index right across a change that took marks away or put new ones in their place: `replaced` maps
    // each mark taken away (by its former node) to the node that now stands where it stood, or to none. A mark
    // the index never held means a new walk.
    void replaceMarks(const std::unordered_map<pugi::xml_node_struct*, xml_node>& replaced);
    // Keeps the index right across marks just put into the body, each placed in document order among the marks
    // it holds; a mark standing where the walk does not look means a new walk.
    void marksAdded(std::initializer_list<xml_node> added);

    // Every bookmark start of the body in document order.
    std::vector<xml_node> bookmarkStarts() const { return marks().starts; }
    xml_node findStart(const QString& name) const;
    xml_node findEnd(xml_node start) const;
    xml_node requireStart(const QString& name) const;

    // One above the highest id in use; a template whose ids reach the top of the range gets the lowest free one.
    long long nextBookmarkId() const;

    // Removes a node the selection may point at, keeping the selection on its neighbour.
    void removeNode(xml_node n);
    void removeBookmark(xml_node start);

    // --- lines -------------------------------------------------------------------------------------------------
    // One line from paragraph `p` in direction `dir` (-1 up, +1 down): see the head of worddocument.h.
    xml_node lineFrom(xml_node p, int dir);
    xml_node besideTable(xml_node t, int dir);

    // Coming into a table from above lands in its first cell, from below in the first cell of its last row.
    xml_node enterFromOutside(xml_node p, int dir);
    void moveLines(int lines, int dir, bool extend);
};

// Rethrows the exception being handled as a DocumentError: whatever fails inside an operation (memory running out
// included) reaches the caller as one, so the commands show its message and go on.
[[noreturn]] void rethrowAsDocumentError();

} // namespace office
