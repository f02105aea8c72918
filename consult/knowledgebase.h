#pragma once
// The knowledge base on disk: one folder per category below the root, each holding its catalogue file and its
// documents side by side, a document named by its title and one of six extensions. Titles name files, so every
// lookup here compares names literally (never as a pattern) and a title that is not a single file-name component
// is refused before it reaches a path.

#include <QString>
#include <QStringList>
#include <optional>

namespace consult {

// The knowledge-base root below the data root, with a trailing slash.
QString knowledgeBaseRoot();

// The category folders of `root` in name order; hidden (dot) folders are no categories.
QStringList categories(const QString& root);

// `root` + category + "/".
QString categoryFolder(const QString& root, const QString& category);

// The extensions a title's document may have, in the order a document is looked for.
const QStringList& documentExtensions();

// The catalogue file of a category folder.
inline constexpr char16_t catalogueFileName[] = u"treedir.txt";

// Whether a file name is the catalogue file or a backup the window kept of it ("treedir.txt.bak", then
// "treedir.txt.bak2" and on); neither is a topic.
bool isCatalogueFile(const QString& fileName);

// A name for a backup of the catalogue file `path` that no file has yet.
QString catalogueBackupPath(const QString& path);

// Whether `title` can name a document: not empty, not "." or "..", no path separator, wildcard, quote, colon or
// control character. Such a title cannot leave its category folder nor widen a lookup.
bool isValidTitle(const QString& title);

// The document of a title: the first of the six types that exists as a file in `folder` (names compared without
// regard to letter case, as the knowledge bases were written on such file systems). Nothing when none exists or
// the title is not valid.
std::optional<QString> findDocument(const QString& folder, const QString& title);

// Every file of `folder` that is the title's document of one of the six types.
QStringList documentFiles(const QString& folder, const QString& title);

// The topic files of a category folder in name order: its files, without sub-folders, hidden files and the
// catalogue file and its backups; names of four characters or fewer carry no title and are left out.
QStringList topicFiles(const QString& folder);

// The title of a topic file: its name less the last four characters.
QString topicTitle(const QString& fileName);

// The titles of the topic files whose name contains `text` (case-sensitive, extension included; an empty text
// matches every name).
QStringList searchTopics(const QString& folder, const QString& text);

} // namespace consult
