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
// in the document and the result is false with `error` saying what was wrong.
bool read(QTextDocument& document, const QByteArray& rtf, QString* error = nullptr);

// Inserts the RTF text at the cursor (replacing its selection), formats kept.
bool insert(QTextCursor& cursor, const QByteArray& rtf, QString* error = nullptr);

// The whole document, or the characters [from, to) in Qt positions, as RTF.
QByteArray write(const QTextDocument& document);
QByteArray write(const QTextDocument& document, int from, int to);

} // namespace rtf
