/*
 * Finds the knowledge base's categories and the files of a category folder: category folders under
 * the root, the catalogue file and its numbered backups, and a title's documents, each named by
 * the title plus one of six extensions compared in any letter case. Topic files are the plain
 * files, apart from catalogue files, whose names are longer than four characters, with no check of
 * their extension. A topic's title is its file name less the last four characters.
 */
#include "consult/knowledgebase.h"

#include "platform/installroot.h"

#include <QDir>
#include <QFileInfo>

namespace consult {

QString knowledgeBaseRoot()
{
    return installroot::path(u"c:\\MIRT\\Pellimor\\");
}

QStringList categories(const QString& root)
{
    // QDir leaves dot-names out unless asked for hidden entries, which is the hidden attribute here.
    return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QString categoryFolder(const QString& root, const QString& category)
{
    QString folder = root;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + category + u'/';
}

const QStringList& documentExtensions()
{
    static const QStringList extensions{".rtf", ".doc", ".xls", ".WPS", ".ppt", ".dwg"};
    return extensions;
}

bool isValidTitle(const QString& title)
{
    // Refuses names that cannot stand as one file name in a folder: empty, the two dot names,
    // control characters, and the characters Windows reserves in file names.
    if (title.isEmpty() || title == u"." || title == u"..")
        return false;
    for (const QChar c : title) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
        if (QStringView(u"/\\:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

bool isCatalogueFile(const QString& fileName)
{
    const QString catalogue = QString::fromUtf16(catalogueFileName);
    if (fileName == catalogue)
        return true;
    const QString backup = catalogue + QStringLiteral(".bak");
    // A backup is the catalogue's name plus ".bak" and any run of digits, none included, as
    // catalogueBackupPath makes them.
    if (!fileName.startsWith(backup))
        return false;
    for (const QChar c : QStringView(fileName).sliced(backup.size())) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

QString catalogueBackupPath(const QString& path)
{
    QString backup = path + QStringLiteral(".bak");
    // The first free name of .bak, .bak2, .bak3 and so on, so an existing backup is never written
    // over.
    for (int n = 2; QFileInfo::exists(backup); ++n)
        backup = path + QStringLiteral(".bak") + QString::number(n);
    return backup;
}

namespace {

QFileInfoList plainFiles(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

std::optional<QString> findDocument(const QString& folder, const QString& title)
{
    if (!isValidTitle(title))
        return std::nullopt;
    const QFileInfoList files = plainFiles(folder);
    // Extensions are tried in their listed order, so a title with both an .rtf and a .doc document
    // yields the .rtf.
    for (const QString& extension : documentExtensions()) {
        const QString wanted = title + extension;
        // The exact name first, so that of two names differing in case the one asked for wins.
        for (const QFileInfo& file : files) {
            if (file.fileName() == wanted)
                return file.filePath();
        }
        for (const QFileInfo& file : files) {
            if (file.fileName().compare(wanted, Qt::CaseInsensitive) == 0)
                return file.filePath();
        }
    }
    return std::nullopt;
}

QStringList documentFiles(const QString& folder, const QString& title)
{
    QStringList found;
    if (!isValidTitle(title))
        return found;
    for (const QFileInfo& file : plainFiles(folder)) {
        const QString name = file.fileName();
        for (const QString& extension : documentExtensions()) {
            if (name.compare(title + extension, Qt::CaseInsensitive) == 0) {
                found << file.filePath();
                break;
            }
        }
    }
    return found;
}

QStringList topicFiles(const QString& folder)
{
    QStringList names;
    for (const QFileInfo& file : plainFiles(folder)) {
        const QString name = file.fileName();
        if (isCatalogueFile(name) || name.size() <= 4)
            continue;
        names << name;
    }
    return names;
}

QString topicTitle(const QString& fileName)
{
    // Drops four characters, the length of each listed extension with its dot: "Notes.rtf" gives
    // "Notes".
    return fileName.left(fileName.size() - 4);
}

QStringList searchTopics(const QString& folder, const QString& text)
{
    QStringList titles;
    for (const QString& name : topicFiles(folder)) {
        // Matches against the whole file name, extension included, in exact letter case.
        if (name.contains(text, Qt::CaseSensitive))
            titles << topicTitle(name);
    }
    return titles;
}

} // namespace consult
