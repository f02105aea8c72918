#include "entry/phrasefile.h"

#include "platform/crlf.h"
#include "platform/textfile.h"

namespace entry {

std::optional<QString> readphrasetext(const QString& path, QString* error)
{
    const std::optional<QStringList> lines = textfile::readLines(path, error);
    if (!lines)
        return std::nullopt;
    QString text;
    for (const QString& line : *lines)
        text += line + crlf;
    return text;
}

bool writephrasetext(const QString& path, const QString& panelText, QString* error)
{
    // The panel holds every line with its line end already; one more would add an empty line at every save.
    const bool ended = panelText.isEmpty() || panelText.endsWith(crlf);
    return textfile::write(path, ended ? panelText : panelText + crlf, error);
}

} // namespace entry
