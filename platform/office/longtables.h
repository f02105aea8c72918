#pragma once
// Long tables are written as tables of a few pages each.
//
// LibreOffice's layout of one table grows far faster than the table: a report's appendix of five thousand rows takes
// it minutes, the same rows in tables of a few pages seconds, and the contents' page numbers come from that layout of
// the whole report. So a table whose body rows would fill more than six pages goes on, after about five pages of
// them, in continuations of about five pages each: every one opens with a copy of the table's caption headed "续表"
// (the report's own form of a table continued) and the table's header rows, which repeat at the top of every page a
// piece runs over. The copy of the caption is the continuation's first row, a row without side borders that repeats
// with the header rows: a caption paragraph kept with a table of pages after it costs LibreOffice, at every seam, time
// in proportion to the pages before it (a 1,000-borehole report's layout took twice as long so). Only a table whose
// header rows hold a table (a heading set out as a small table in a cell) has its continuations' caption as a
// paragraph kept with the piece: LibreOffice repeats on the pages of a piece no header row holding a table that stands
// below another header row, the caption row. A piece holds whole
// layer blocks (no piece opens with a row that continues a merge) but for a block longer than a piece, a layer whose
// label is merged down all its rows: that block is cut between its rows, and each part opens with the merged cells
// begun again with their text, so that every piece names its layer. The rows keep together as the keeping left them
// (rowblocks.h), so the pieces flow as the whole table did: nothing is moved to a page of its own, and a seam leaves
// no page part empty but for a continuation's head, which keeps with its first three rows (a caption and header at a
// page's foot, repeated at the top of the next, would read as a table begun twice). Where a seam falls on its page
// is LibreOffice's layout's to say, not this writer's: how tall a row is comes from the keeping's estimate.
//
// The cutting is done on the document part's text as it is written out, row by row: a report's rows are held as
// text until then, and the part is never held whole. Everything but the tables cut passes on byte for byte.

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace office {

// A table whose caption stands below it (tableCaptionBelow) has its continuations' caption before it, as a processing
// instruction of this name holding the caption's paragraph as it prints (its SEQ fields' results shown): the text
// comes to the writer in document order, and the table is cut before its caption is read. The writer takes the
// instruction out.
inline constexpr std::string_view kCaptionBelow = "mirt-caption-below";

class LongTableWriter : public pugi::xml_writer {
public:
    // `pageHeight`: the text height of the document's pages in twips (shortestPageHeight); 0 passes every table on
    // as it is.
    LongTableWriter(pugi::xml_writer& out, double pageHeight);
    ~LongTableWriter() override;
    LongTableWriter(const LongTableWriter&) = delete;
    LongTableWriter& operator=(const LongTableWriter&) = delete;

    // The text may come in pieces cut anywhere: inside a tag, an entity or a character of several bytes.
    void write(const void* data, size_t size) override;
    // What is still held goes out: after the last write.
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A whole document part's text as LongTableWriter writes it, on pages of text height `pageHeight`.
std::string cutLongTables(std::string_view documentXml, double pageHeight);

} // namespace office
