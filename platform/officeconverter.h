#pragma once
// Converts office documents with the office suite in headless mode (never through a shell, with its own profile,
// so no macro runs and no window of the user's office program is touched). Used to preview documents that only
// their own program can show, and to take the text of a word-processor document.

#include <QString>
#include <optional>

namespace officeconverter {

// The converter program, or an empty text when none is installed.
QString program();

// Converts `input` into `outputFolder` to `filter` ("pdf", "txt:Text (encoded):UTF8", …) and returns the path of
// the file made. Nothing, with `error` saying why, when there is no converter, the conversion fails or it runs
// longer than `timeoutMs`.
std::optional<QString> convert(const QString& input, const QString& filter, const QString& outputFolder,
                               QString* error = nullptr, int timeoutMs = 120000);

// A PDF preview of `input`, kept in the user's cache and made again when the file changed.
std::optional<QString> pdfPreview(const QString& input, QString* error = nullptr);

// The plain text of a document.
std::optional<QString> plainText(const QString& input, QString* error = nullptr);

} // namespace officeconverter
