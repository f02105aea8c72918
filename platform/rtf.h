#pragma once
// The program's own RTF reader and writer (Qt has none): editor templates, the section cache, the guide and the
// knowledge-base documents are RTF. The writer writes what the reader reads back unchanged in text, colours,
// fonts and sizes; the reader also takes the RTF that common word processors write.

#include <QByteArray>
#include <QString>

class QTextCursor;
class QTextDocument;

namespace rtf {

// Replaces the whole document by the RTF text. Malformed input never crashes or hangs: as much as could be read is
// in the document and the result is false with `error` saying what was wrong. Bytes that are not RTF at all (no
// "{\rtf" at the start) leave the document empty.
//
// How RTF maps onto the document:
// - RTF paragraphs are blocks; \line (and \page, \sect) also starts a new block, since every line break is a
//   paragraph break to the editor. Table rows are blocks with their cells separated by a tab.
// - Every run gets the font family (when the font table names it) and the point size explicitly; bold, italic,
//   underline, strike-out and super/subscript are set when on.
// - \cf0 with the usual "auto" colour-table entry 0 sets no foreground, so such text has the default colour; any
//   other colour, black included, is set as read.
// - The format in effect at a \par is the block separator's, i.e. the format a caret in the following empty line
//   types with (for an empty first line, the first block's own).
bool read(QTextDocument& document, const QByteArray& rtf, QString* error = nullptr);

// Inserts the RTF text at the cursor (replacing its selection), formats kept; the cursor ends after it. Each
// paragraph the RTF ends with \par takes its alignment; the text after the last \par joins the paragraph the
// cursor was in, which keeps its own. Bytes that are not RTF insert nothing and keep the selection.
bool insert(QTextCursor& cursor, const QByteArray& rtf, QString* error = nullptr);

// The whole document, or the characters [from, to) in Qt positions, as RTF: 7-bit ASCII, code page 936 (\'hh,
// and \uN for what code page 936 cannot hold), N blocks as N-1 \par; a range that ends with a block separator
// ends with \par. Formats are written resolved against the document's default font, so read() or insert() gives
// the same text, colours, fonts, sizes, bold, italic, underline and alignment, in any document. A run without a
// foreground of its own is written \cf0 and reads back without one. Sizes keep half points.
QByteArray write(const QTextDocument& document);
QByteArray write(const QTextDocument& document, int from, int to);

// The document's length as the editor counts its positions, in which every line break is two characters (CR LF).
int editorlength(const QTextDocument& document);

} // namespace rtf
