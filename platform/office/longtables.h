#pragma once
// Long tables are written as tables of about a page each.
//
// LibreOffice's layout of one table grows far faster than the table: a report's appendix of five thousand rows takes
// it minutes, the same rows in tables of a page a few seconds, and the contents' page numbers come from that layout
// of the whole report. So a table whose body rows would fill more than three pages is written as a first table and
// its continuations, each holding whole layer blocks (a block never opens a table with a row that continues a
// merge) that fit on one page, kept together on it, under a copy of the table's caption headed "续表" and the table's
// header rows: the report's own form of a table continued, and each page of the table opens with its header as
// before. The first piece takes three quarters of a page, as it begins below what stands before it on its page,
// unless its caption starts a page. How tall a row is comes from the keeping's estimate (rowblocks.h), which errs
// on the tall side, so that a piece fits where it is placed.
//
// The cutting is done on the document part's text as it is written out, row by row: a report's rows are held as
// text until then, and the part is never held whole. Everything but the tables cut passes on byte for byte.

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace office {

class LongTableWriter : public pugi::xml_writer {
public:
    // `pageHeight`: the text height of the document's pages in twips (shortestPageHeight); 0 passes every table on
    // as it is.
    LongTableWriter(pugi::xml_writer& out, double pageHeight);
    ~LongTableWriter() override;
    LongTableWriter(const LongTableWriter&) = delete;
    LongTableWriter& operator=(const LongTableWriter&) = delete;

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
