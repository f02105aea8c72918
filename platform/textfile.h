#pragma once
// Text files as the program keeps them: code page 936 with CR LF line ends. Reading decodes GB18030 (a superset
// of what the original wrote); writing encodes GBK and is atomic, so a failed write leaves the old file whole.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace textfile {

// Decodes bytes of code page 936 (read as GB18030).
QString decode(const QByteArray& bytes);

// Encodes as GBK. A character GBK cannot hold makes it fail; `error` then names the character.
std::optional<QByteArray> encode(const QString& text, QString* error = nullptr);

// The whole file as text, line ends kept as stored. Nothing when the file cannot be read (`error` says why).
std::optional<QString> read(const QString& path, QString* error = nullptr);

// The lines of a text, split at CR LF (a lone LF or CR also ends a line). A text that ends with a line break
// has no empty last entry for it.
QStringList splitLines(const QString& text);

// The same lines handed one by one to `take(QStringView line)`, without a list; `take` returns false to stop.
template <class Take>
void forEachLine(QStringView text, Take&& take)
{
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c != u'\r' && c != u'\n')
            continue;
        if (!take(QStringView(data + start, i - start)))
            return;
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        take(QStringView(data + start, size - start));
}

// The lines of a file, split at CR LF (a lone LF or CR also ends a line). A file that ends with a line break has
// no empty last entry for it.
std::optional<QStringList> readLines(const QString& path, QString* error = nullptr);

// Writes exactly `text`, GBK-encoded, replacing the file atomically. False (with `error`) leaves the old file.
bool write(const QString& path, const QString& text, QString* error = nullptr);

// Writes the lines joined by CR LF and followed by one CR LF, so the file ends with an empty last line.
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr);

// Writes bytes atomically (for files that are not text in code page 936, such as RTF).
bool writeBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace textfile
