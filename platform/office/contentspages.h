#pragma once
// The page numbers of a document's table of contents, as the word processor of this machine lays the document out.
//
// A table of contents written by WordDocument::insertTableOfContents holds its entries without page numbers: only a
// word processor knows on which page a heading falls, and LibreOffice does not refresh fields when it opens a file.
// So the kept converter lays out a copy of the finished package as it lays a document out to export it (no page is
// exported, nothing in the copy is changed) and gives the page of each marked heading, and the number that page
// prints is written into our entry of the same heading as the field's result. Where no converter can be kept, the
// copy is converted to PDF instead, each heading is found in the PDF's outline (which the converter makes from the
// headings) and the number printed in that page's footer ("— n —") is read. The field stays marked for refreshing,
// so Word numbers it itself.

#include "platform/office/docxpackage.h"
#include "platform/officeconverter.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace office {

// A heading of the converted document: its text and the page number printed in the footer of its page (empty when
// that page prints none).
struct HeadingPage {
    QString title;
    QString pageNumber;
};

// The headings of the PDF at `pdfPath`, in document order, each with its printed page number. False, with `error`,
// when the PDF cannot be read.
bool readHeadingPages(const QString& pdfPath, std::vector<HeadingPage>* headings, QString* error);

// The number the footer of a page's text prints ("— 12 —" gives "12"); empty when it prints none.
QString footerPageNumber(const QString& pageText);

// The number of page `page` given the footer numbers read from the pages (empty where none was read): its own, else
// one more than the page before it, else one less than the page after it. A page beside a long table in two columns
// can come out of the converter with its footer's pieces apart, so that its own number cannot be read although it
// prints one. Empty when neither neighbour helps.
QString pageNumberAt(const std::vector<QString>& footers, int page);

// The entries of tables of contents as the word processor numbered them ("heading\tpage" per line; the number is
// what follows the last tab), as headings with their page numbers; lines without a number are left out.
std::vector<HeadingPage> contentsHeadingPages(const QString& contents);

// Writes the page numbers into the table-of-contents entries of the package's document part: each entry takes the
// number of the first heading of the same text after the previous entry's; an entry without a heading stays without
// a number. Returns how many entries were numbered. The part is not read into a tree: its text is walked up to the
// end of the contents' field, only their paragraphs are parsed, and the numbers are spliced into the text, which
// stays as it was everywhere else. The part then holds two pieces, the text up to the last number and the rest (a
// report's part of tens of megabytes is never copied whole). Left as it was when nothing is numbered or the part
// cannot be read.
int fillContentsPageNumbers(std::vector<PackagePart>& parts, const std::vector<HeadingPage>& headings);

// A copy of the package's document part for the word processor to lay out, and the marks set in it (bookmarks
// named ContentsPageMark0, ContentsPageMark1, ... in document order, their prefix made longer when a bookmark of the
// part's own begins with it, so that none of the part's is ever read as one of them): one at each heading a contents
// entry is matched to (as fillContentsPageNumbers matches them), and one at the start of each section that numbers its pages from a
// number of its own. The copy is the whole document: the word processor places a heading by what follows it too (a
// heading kept with the next, a column balanced at a section's end, a long table dozens of pages later), so no
// copy cut short is laid out as the document is printed. Nothing when the package has no contents matched to a
// heading or the part cannot be read. Parts written in pieces are joined.
//
// The part is walked in its text, each of the body's blocks parsed on its own, never read into a tree, and the copy
// is described by what changes, so that it is written from the document part itself and never held whole: the
// part with each insertion made.
struct ContentsLayout {
    struct Mark {
        QString title; // of the heading; null for the start of a section's numbering
        int restart;   // the number that section's first page prints
    };
    struct Insertion {
        std::size_t at;       // where in the part, in bytes
        std::size_t replaced; // how many bytes from there give way to `text`
        std::string text;
    };
    std::vector<Insertion> insertions; // in the order of the part
    std::vector<Mark> marks;
    QString markPrefix; // what the marks' names begin with: no name of the part's own marks does

    // Hands the copy's part, piece by piece, to `add`, given the document part's text `xml`.
    void write(std::string_view xml, const std::function<void(const char*, std::size_t)>& add) const;
    // The copy's part whole.
    std::string documentPart(std::string_view xml) const;
};
std::optional<ContentsLayout> contentsLayout(std::vector<PackagePart>& parts);

// The headings of `layout` with the page numbers printed on them, from the pages the word processor gave the marks
// ("<prefix>N\tpage" per line, pages counted from the document's first; only a name the layout gave is read, its
// number as written, no "00" for 0): a page prints its count from the document's first page until a section
// restarts the numbering.
std::vector<HeadingPage> markedHeadingPages(const ContentsLayout& layout, const QString& pages);

// How long the converter may lay out the .docx at `path` before the step gives up: ten minutes, and two more for
// each started megabyte of its text part (word/document.xml as written, not as compressed), so that a long report
// is never stopped by a limit that suits a short one. (On a quiet eight-core machine the suite lays out the
// 3.6 MB text part of a 1,000-borehole report in about 12 s.) A file that is no package counts by its own size.
int contentsConversionTimeoutMs(const QString& path);

// The whole step on the .docx at `path`, rewritten in place; the converter lays out the copy contentsLayout makes
// and gives the pages of its marks (officeconverter::markedPages), else exports it. False, with `error`, when the
// file cannot be read as a package (then before any conversion), there is no converter, the conversion or a read
// fails, or the conversion is cancelled or runs out of time (`watch` tells which); the file is then left as it
// was. With `watch` the conversion is waited on in an event loop (officeconverter::Watch);
// without, blocked. Without `timeoutMs` (0) the limit is contentsConversionTimeoutMs(path).
//
// With `times`, where the step's time went (for measuring it beside LibreOffice's own load and layout).
struct NumberingTimes {
    double readMs = 0;      // the report's package read
    double marksMs = 0;     // its body walked and the marks set (contentsLayout)
    double copyMs = 0;      // the marked copy written (stored)
    double converterMs = 0; // the converter's job, from the request to its answer
    double fillMs = 0;      // the numbers written into the report's parts
    double writeMs = 0;     // the report's package written again
    // The converter's own account of its job ("queued 12 load 9000 layout 7000 marks 80 written 1 closed 300",
    // milliseconds: the wait for the suite's main thread, the load, the layout, the marks' pages read, their file
    // written, and the close of the job's document before it); empty when it gave none.
    QString converterPhases;
};
bool numberContentsPages(const QString& path, QString* error, officeconverter::Watch* watch, int timeoutMs = 0,
                         NumberingTimes* times = nullptr);
bool numberContentsPages(const QString& path, QString* error);

} // namespace office
