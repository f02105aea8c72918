#pragma once
// The install root: every fixed path of the program ("c:\MIRT\...") lives below one folder, $MIRT_ROOT when it
// is set, else ~/MIRT. A missing root is created from the shipped data tree; an existing one is never overwritten.

#include <QString>
#include <QByteArray>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace installroot {

// The root folder, without a trailing slash.
QString root();

// The home folder of the user the program works for: the one who ran sudo when started through it as root, else
// the process's own. "c:\\my documents\\" stands for it.
QString userHome();

// Maps a path in the original's notation ("c:\MIRT\Quorvane\gcrtf\", "c:\MIRT\gcwz.txt") to the real path
// below the root; a trailing backslash stays a trailing slash. Components are matched without regard to letter
// case when the exact name does not exist, so "NEW输入新孔.rtf" and "new输入新孔.rtf" name one file.
// "c:\my documents\" maps to the home folder. Any other text is returned with "\" turned into "/".
QString path(QStringView windowsPath);

// The existing entry of `folder` whose name equals `name` ignoring letter case (the exact name first);
// folder + "/" + name when there is none.
QString findCaseInsensitive(const QString& folder, const QString& name);

// The root's record of the shipped folders and files copied into it: one path below the root a line ("a/b/" for a
// folder, "a/b/c.txt" for a file), UTF-8.
QString seededListName();
// The record's paths; nothing for text that is no such record (not UTF-8, a path leaving the root).
std::optional<QStringList> parseSeededList(const QByteArray& bytes);
QByteArray seededListBytes(const QStringList& paths);

// The shipped data tree that seeds a new root.
QString seedFolder();

// Creates the root from `seed` when it is missing (copying the whole tree), and records in it what was copied. An
// existing root gains only what is shipped and it never had (what the record does not name and the root lacks):
// a shipped file the user renamed, deleted or edited stays so, and a file the root holds is never overwritten, nor
// anything written through a link leading out of the root. A record that cannot be read (no UTF-8, a path leaving
// the root, CR LF line ends, a link, a folder) is set aside under a name saying so, `notice` says where (once: the
// record is whole after), and the record starts again from everything shipped now, so that nothing the user
// deleted comes back and what is shipped later is still added. Folders the program needs (the section cache) are
// added when missing. False with `error` on failure.
bool ensure(const QString& seed = seedFolder(), QString* error = nullptr, QString* notice = nullptr);

} // namespace installroot
