/*
 * Turns the recent-project list file into menu captions and back: loading keeps the captions whose
 * project file still exists, an update puts the saved path first and renumbers the others, and
 * saving writes each caption as a CR LF line plus one more line end. Paths are always found by
 * pathOfCaption and compared exactly, never by their numbers.
 */
#include "project/recentprojects.h"

#include "platform/crlf.h"
#include "platform/installroot.h"
#include "platform/textfile.h"

#include <QFileInfo>

namespace project {

namespace recentprojects {

namespace {

const QString separator = QStringLiteral("、");
} // namespace

QString listFilePath()
{
    return installroot::path(u"c:\\MIRT\\Quorvane\\RTmnufilename.text");
}

QString pathOfCaption(const QString& caption)
{
    const qsizetype at = caption.indexOf(separator);
    // For "3、d:\a.txt" the separator is at 1, so the path starts at 2; a caption without one is
    // its own path.
    return at < 0 ? caption : caption.mid(at + separator.size());
}

QStringList captionsFromLines(const QStringList& lines, const std::function<bool(const QString&)>& projectExists)
{
    QStringList captions{lines.value(0)};
    // Line 2 is always looked at; a later line only when more text follows it, so the empty line that ends a
    // written list never becomes an item (and a hand-written list without it loses its last line).
    for (qsizetype at = 1; at < lines.size(); ++at) {
        if (at > 1 && at == lines.size() - 1)
            break;
        const QString& line = lines[at];
        if (line == captions.last())
            break;
        if (projectExists(pathOfCaption(line)))
            captions.append(line);
    }
    return captions;
}

QStringList loadrecentfiles(const QString& file)
{
    const std::optional<QStringList> lines = textfile::readLines(file);
    if (!lines)
        return QStringList{QString()};
    // An empty path never counts as an existing project.
    return captionsFromLines(*lines, [](const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); });
}

QStringList updaterecentfiles(const QStringList& captions, const QString& projectPath)
{
    QStringList others;
    for (const QString& caption : captions) {
        const QString path = pathOfCaption(caption);
        if (path != projectPath)
            others.append(path);
    }
    QStringList updated{QStringLiteral("1") + separator + projectPath};
    for (const QString& path : others) {
        // An empty path stops collecting, dropping every caption after it; with the new path
        // first, at most 15 items result.
        if (path.isEmpty() || updated.size() >= maximumItems)
            break;
        updated.append(QString::number(updated.size() + 1) + separator + path);
    }
    return updated;
}

QString recentFilesText(const QStringList& captions)
{
    QString text;
    for (qsizetype i = 0; i < captions.size() && i < maximumItems; ++i)
        text += captions[i] + crlf;
    // This extra CR LF is the empty last line that loadrecentfiles does not make an item when the
    // list is read back.
    return text + crlf;
}

bool saverecentfiles(const QStringList& captions, const QString& file, QString* error)
{
    return textfile::write(file, recentFilesText(captions), error);
}

} // namespace recentprojects

} // namespace project
