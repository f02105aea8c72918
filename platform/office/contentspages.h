#pragma once
// The page numbers of a document's table of contents, as the word processor of this machine lays the document out.
//
// A table of contents written by WordDocument::insertTableOfContents holds its entries without page numbers: only a
// word processor knows on which page a heading falls, and LibreOffice does not refresh fields when it opens a file.
// So the kept converter lays out a copy of the finished package and updates its own table of contents from that
// layout (no page is exported), and each number it gives is written into our entry of the same heading as the
// field's result. Where no converter can be kept, the copy is converted to PDF instead, each heading is found in
// the PDF's outline (which the converter makes from the headings) and the number printed in that page's footer
// ("— n —") is read. The field stays marked for refreshing, so Word numbers it itself.

#include "platform/office/docxpackage.h"
#include "platform/officeconverter.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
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

// The document part of a copy of the package that lays its contents' headings out on the pages they take in the
// whole document: the body up to the last heading a contents entry is matched to (as fillContentsPageNumbers matches
// them), the block after it and every further block moved to the next page with the one before it (kept with the
// next), then the section settings of the last kept blocks. Nothing after them can move a heading, and only the
// footers' page fields are laid out from what the copy holds: a long report's appendix tables are left out of the
// layout. Nothing when the copy would be the whole body (no contents, no heading matched, a chain to the end) or
// the part cannot be read. Parts written in pieces are joined. The part is walked in its text, each of the body's
// paragraphs parsed on its own, never read into a tree; the copy's part is the document part's first `kept` bytes
// as they stand, then `tail` (the section settings it ends with and the body's end), so that it is deflated from
// the document part itself and never copied whole.
struct ContentsLayout {
    std::size_t kept = 0;
    std::string tail;
};
std::optional<ContentsLayout> contentsLayoutPart(std::vector<PackagePart>& parts);

// How long the converter may lay out the .docx at `path` before the step gives up: ten minutes, and two more for
// each started megabyte of its text part (word/document.xml as written, not as compressed), so that a long report
// is never stopped by a limit that suits a short one. (On a quiet eight-core machine the suite lays out the
// 3.6 MB text part of a 1,000-borehole report in about 12 s.) A file that is no package counts by its own size.
int contentsConversionTimeoutMs(const QString& path);

// The whole step on the .docx at `path`, rewritten in place; the converter lays out the copy contentsLayoutPart makes
// (the file as it is when it is no package, so that the converter says what is wrong with it) and numbers its
// contents itself (officeconverter::numberedContents), else exports it. False, with `error`, when there is no converter, the conversion or a read
// fails, or the conversion is cancelled or runs out of time (`watch` tells which); the file is then left as it was.
// With `watch` the conversion is waited on in an event loop (officeconverter::Watch); without, blocked. Without
// `timeoutMs` (0) the limit is contentsConversionTimeoutMs(path).
bool numberContentsPages(const QString& path, QString* error, officeconverter::Watch* watch, int timeoutMs = 0);
bool numberContentsPages(const QString& path, QString* error);

} // namespace office
