#pragma once
// Checking what the program writes with the real reader: LibreOffice converts each .docx, .rtf or .xls the tests
// made, and the tests look at the text it read. The files go to the program's own converter, kept for the test
// process (start-up costs seconds, paid once), in a profile of this process so parallel test programs never share
// one. A machine without
// LibreOffice fails these checks instead of skipping them: tools/setup.sh installs it.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct OfficeConversion {
    bool ok = false;
    QString error;       // why the batch failed: no soffice, a timeout, a file that gave no output
    QStringList outputs; // per input, in order: the text read ("txt") or the path of the file written
};

// Converts every file to `format`: "txt" (documents as UTF-8 text, workbooks as UTF-8 CSV of the first sheet),
// "pdf", or "docx" (a document saved by LibreOffice in Word's format, as a user saving it there makes it). The
// outputs live until the process ends. The waits on LibreOffice stretch with the machine's load
// (testsupport/patience.h); a batch LibreOffice fails of itself (an exit with an error, a file without output) is
// tried once more, one that runs out of time is not.
OfficeConversion convertWithOffice(const QStringList& files, const QString& format);

// The texts LibreOffice reads from `files`; records a test failure (and returns empty texts) when it cannot.
QStringList officeTexts(const QStringList& files);
// The paths of `files` saved by LibreOffice as .docx, in order; records a test failure (and returns none) when it
// cannot.
QStringList savedByOffice(const QStringList& files);
// Whether every file converts to a non-empty PDF; records a test failure naming the problem when not.
bool officeMakesPdfs(const QStringList& files);

// A conversion by the program's own converter (officeconverter), tried once more when LibreOffice failed of itself;
// never after a time-out, which a second try would only repeat.
std::optional<QString> convertedByOffice(const std::function<std::optional<QString>(QString* error)>& conversion,
                                         QString* error);
