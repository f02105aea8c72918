#pragma once
// A Word document made from a .docx template and typed into the way a user types: go to a bookmark, type, move to
// the next cell, split cells, delete what is selected. The table and report writers are written as the keystrokes
// they issue, so the operations here are exactly those keystrokes, with the word processor's meaning:
//
//   Selection  — always one of: a caret in a paragraph (body or table cell); a run of text (a bookmark's range, which
//                may span paragraphs and whole tables); or a block of whole cells of one table (cells of one row after
//                extendRightCells, cells of one column after moveDown(n, true), a merged cell after mergeSelectedCells).
//   Lines      — a line is a paragraph. Inside a table a line move keeps the cell's column and steps row by row (a
//                cell holding several paragraphs takes one line per paragraph); moving up out of the first row lands
//                in the paragraph above the table, down out of the last row in the paragraph below it, and entering a
//                table from outside lands in the first column.
//   Cell order — nextCell visits every cell of every row, left to right, row after row, including the continuation
//                cells of vertically merged cells (one visit per row they cover). From the table's last cell a row
//                shaped like the last row (same cells, widths and paragraph formats, empty, no merges) is appended.
//                Entering a cell selects its text, so typing replaces what the cell held.
//   Bookmarks  — listed in document order. Going to one selects what it spans (a caret when it is empty; its cells
//                when it starts and ends in different cells of one table row). Typing over a bookmark's range keeps
//                the bookmark around the typed text, so a template's number bookmark ("表4") can be typed over and
//                found again. Deleting a bookmark's range removes the bookmark with it, as the word processor does.
//   Splitting  — splitSelectedCells(n) turns each selected cell of a row into n stacked cells; the row's other cells
//                span the n rows (vertical merge). The caret then stands in the first cell of the row's first line,
//                which is where the writers type the row's label before moving on with nextCell into the block.
//
// Typed text is always written as character data: characters XML 1.0 cannot hold are dropped, and no text can add
// markup, a field or a hyperlink. CR LF (also a lone CR or LF) ends a paragraph, inside a table cell as well.
//
// Every failure (a template that is missing or is no .docx, a bookmark the template lacks, a cell move outside a
// table, a file that cannot be written) throws DocumentError, whose message() a command shows to the user. An
// operation that throws leaves the document as it was before that operation.

#include <QString>
#include <QStringList>
#include <QList>
#include <exception>
#include <memory>
#include <string>

namespace office {

class DocumentError : public std::exception {
public:
    explicit DocumentError(QString message);
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// A copy of one table, taken with copyTable and inserted with pasteTable as often as needed. It is held by the
// program, never put on the system clipboard, and later changes of the source table do not reach it.
class TableCopy {
public:
    TableCopy();
    ~TableCopy();
    TableCopy(const TableCopy&);
    TableCopy& operator=(const TableCopy&);
    bool isEmpty() const;

private:
    friend class WordDocument;
    std::string m_xml; // the table element, serialised
};

class WordDocument {
public:
    // Opens the .docx template at `path` as a new, unsaved document with the caret at its start.
    explicit WordDocument(const QString& templatePath);
    ~WordDocument();
    WordDocument(const WordDocument&) = delete;
    WordDocument& operator=(const WordDocument&) = delete;
    WordDocument(WordDocument&&) noexcept;
    WordDocument& operator=(WordDocument&&) noexcept;

    // --- bookmarks -------------------------------------------------------------------------------------------
    QStringList bookmarks() const;                // names in document order
    bool hasBookmark(const QString& name) const;
    void goToBookmark(const QString& name);       // throws when missing
    void addBookmark(const QString& name);        // over the selection; an existing one of that name is moved
    void deleteBookmark(const QString& name);     // the mark only, never the text; throws when missing
    // Deletes a section a bookmark marks: every paragraph and table the bookmark reaches into, whole, and the
    // bookmark; the paragraph its end stands at the start of stays. Throws when missing.
    void deleteBookmarkedSection(const QString& name);
    // Whether the bookmark marks a section that deleteBookmarkedSection would take a table with: it reaches from
    // a paragraph into or past a table. A bookmark that spans no table (one a word processor emptied) is none.
    bool bookmarksSectionWithTable(const QString& name) const;

    // --- typing ----------------------------------------------------------------------------------------------
    // Replaces a non-empty selection. Text typed into a table row of fixed height makes the height a minimum: the
    // row grows with what it holds instead of cutting it.
    void typeText(const QString& text);
    void typeParagraph();                         // replaces a non-empty selection, then ends the paragraph

    // --- moving ----------------------------------------------------------------------------------------------
    void nextCell();                              // throws outside a table
    // For each text, nextCell() and then, unless the text is empty, typeText(): a table's rows typed in one call.
    // Rows appended alike and typed with one line in the same cells are made in one step each (a table of
    // thousands of rows). A failure leaves the cells typed before it.
    void typeCells(const QStringList& texts);
    void extendRightCells(int n);                 // selects the current cell and the n - 1 cells right of it
    void moveRightChar();                         // one character right; from a cell's end into the next cell
    void moveUp(int lines, bool extend = false);
    void moveDown(int lines, bool extend = false);
    void goToStart();
    void goToEnd();

    // --- deleting and table structure ----------------------------------------------------------------------
    void deleteSelection();                       // a range: all it spans; a caret: the next character
    void deleteCurrentRow();                      // the row holding the selection; the caret goes to the row below
    void splitSelectedCells(int rows);            // see the head of this file
    void mergeSelectedCells();                    // cells of one column into one vertically merged cell
    // Selects the cells `firstRow` to `lastRow` of column `cell` of table `table` by their address (rows and cells
    // counted from 0), as moveDown(n, true) would select them but whatever the cells hold; throws when the table or
    // a cell is missing.
    void selectColumnCells(int table, int cell, int firstRow, int lastRow);
    TableCopy copyTable() const;                  // the table holding the selection; throws outside a table
    void pasteTable(const TableCopy& table);      // before the caret's paragraph, splitting it at the caret

    // A table of contents over heading levels 1 and 2 at the caret: dot leaders, right-aligned page numbers,
    // entries pre-filled with the headings' texts, and the document asks the word processor to refresh it on open.
    void insertTableOfContents();

    // Every table's layer blocks stay on one page when the document is laid out, and an empty paragraph closing the
    // body takes no room (platform/office/rowblocks.h): a finished document's last step before it is written.
    void keepRowBlocksTogether();
    // Asks the keeping to take each table of the document as one block: a table that fits on a page is kept on one
    // page with its caption, a longer one goes on in tables that fit, each under its caption headed "续表". For a
    // document of one table per layer.
    void keepTablesWhole();
    // Lists of numbers joined by "、" may break after each comma in any word processor, never inside a number
    // (platform/office/linebreaks.h): like the keeping, a finished document's step before it is written.
    void allowBreaksAfterListCommas();

    // A document typed once to be finished and written (a report) may have the rows of its long tables finished as
    // they are typed, instead of holding each of thousands of rows as nodes until the document is written: the
    // caller says so before typing, promising to call keepRowBlocksTogether (and, when `listCommas`,
    // allowBreaksAfterListCommas) before it saves, and to read no table back. Rows set aside are then written as
    // those steps would have left them, the same bytes.
    void finishRowsEarly(bool listCommas);
    // With finishRowsEarly, the rows of the table the caret stands in that nothing typed after them can change are
    // kept together, their list commas allowed to break, and held as the XML they are written as, out of the reach
    // of every later operation: the blocks after the last row holding a bookmark, all but the last block (and the
    // block before it when the last is one row, platform/office/rowblocks.h). The caret stands in the table's last
    // row. Without finishRowsEarly, or where the keeping cannot be done early, nothing is done. For a writer that
    // fills a long table block by block. Once rows are set aside, reading their table back (tableTexts,
    // verticalMerge, copyTable, paragraphTexts, a bookmark's text over them) or moving or selecting across them
    // throws DocumentError, never showing part of the table as the whole.
    void setAsideFinishedRows();
    // With finishRowsEarly, the body rows of the table the caret stands in, typed in whole layer blocks that no row
    // typed after them continues (the caret in the last row, where a writer goes on with the next layer), are kept
    // together as the finished document keeps them, their list commas allowed to break, and set aside, all but the
    // table's last two rows: those, kept too but for what the table's end adds, stay until the table is finished
    // (setAsideTableRows, or keepRowBlocksTogether). Rows typed after them are made as they would have been. For a
    // writer that fills a long table layer by layer: a layer's rows are set aside before the next layer is typed.
    // Where the table cannot be finished layer by layer (a body row holds a bookmark, no paragraph follows the table,
    // a layer's last row is too tall for a page) and holds no rows held, setAsideFinishedRows is done instead.
    // Without finishRowsEarly, or where the keeping cannot be done early, nothing is done.
    void setAsideTypedBlocks();
    // With finishRowsEarly, every body row of the table the caret stands in, a table nothing is typed into any more,
    // kept together as the finished document keeps it, its list commas allowed to break, and held as the XML it is
    // written as; a caret that stood in them then stands at the start of the paragraph after the table. Without
    // finishRowsEarly, or where the rows cannot all be set aside (a body row holds a bookmark, no paragraph follows
    // the table), nothing is done. For a writer that has typed a long table's last row. In a document of one table
    // per layer (keepTablesWhole, asked before), the table is kept as one block, continued under its caption where it
    // is longer than a page, and set aside whole with its continuations; where it cannot be (a table in a cell or a
    // bookmark in it, no paragraph after it) nothing is done. Once a table is set aside whole, no table is counted,
    // read or selected by its place (tableCount, tableTexts, verticalMerge, selectColumnCells throw DocumentError).
    void setAsideTableRows();

    // Writes the document as a .docx at `path` (replacing what is there; choosing a free name is the caller's).
    void save(const QString& path) const;

    // --- what a template offers the writers -----------------------------------------------------------------
    // Why the table holding bookmark `name` cannot be typed row by row from it, named by its caption (captions.h) or
    // its bookmark: a writer types the row the bookmark stands in (with `nextRow`, the row after it: the bookmark ends
    // the header, in its last cell; a cell merged down ends at the merge's last row) and from its last cell appends
    // rows like it, so that row must be the table's last and no header row, no header row may stand below a body row
    // (the word processor would repeat it, and rows appended after it take its mark), no table may stand in the row
    // typed (its cells would take the values) nor the table in a cell of another (its continuations could not be
    // cut). With `nextRow` the row after the bookmark's must be empty: one with text (a units row under the header) is
    // named with the row the bookmark goes to instead. `columns` are the header words of the values typed into each
    // row, left to right (none: not checked): the typed row must have a cell for each, merged with none above it, and
    // each stand under its header; a column missing, added or moved is named with what to do in a word processor
    // (插入列, 删除列, 取消合并). Each fault says which rows to move and where, never to delete a row. Empty when it
    // can be typed; throws when the bookmark is missing.
    QString rowTypingFault(const QString& name, bool nextRow, const QStringList& columns = {}) const;
    // Every row above the row a writer types from bookmark `name` (as rowTypingFault takes it) is made a header row,
    // repeated at the top of every page and of every continuation of a long table: a units row under the header is
    // part of the table's head whether the template marks it to repeat or not. A bookmark in a header cell merged
    // down moves to the merge's last row, where the writer's move to the next cell enters the row typed. Nothing is
    // done where rowTypingFault finds a fault, and throws as it does.
    void repeatRowsAboveTyped(const QString& name, bool nextRow, const QStringList& columns = {});
    // The SEQ fields of the tables' captions another word processor may number otherwise (captions.h): one line
    // each, the caption's text and why.
    QStringList captionFieldFaults() const;

    // --- reading back (for the writers' tests and checks) --------------------------------------------------
    int tableCount() const;
    // The cells of table `table` (0-based, document order of top-level and nested tables alike): one list per row,
    // one text per cell, its paragraphs joined with "\n". A continuation cell of a vertical merge reads as "".
    QList<QStringList> tableTexts(int table) const;
    // "restart", "continue" or "" for the cell (row, cell index) of table `table`.
    QString verticalMerge(int table, int row, int cell) const;
    QStringList paragraphTexts() const;           // every paragraph of the body in document order, cells included
    QString bookmarkText(const QString& name) const; // the text a bookmark spans, paragraphs joined with "\n"
    QString selectedText() const;                 // the text of the selection; "" for a caret
    QString caretCellText() const;                // the text of the cell holding the caret; "" outside a table

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace office
