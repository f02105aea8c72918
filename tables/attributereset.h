#pragma once
// Once per start, after the correction tables are loaded, the program makes the files under the data root usable
// for the rest of the run: a data or template file copied from read-only media, or marked read-only by hand,
// would otherwise fail at its first save.
//
// On this system that means owner rights only, and only where they are the user's to give:
//   - every file and folder below the root (the root itself is left as it is) that the user owns gets owner
//     read and write, and a folder also owner search (u+x), so that its content can be reached; files get no
//     execute right;
//   - group and other rights are never added, and entries owned by someone else are left alone;
//   - symbolic links are neither changed nor followed, so the walk never leaves the root (a link to a folder
//     outside is not entered, a link to a file outside keeps that file's rights); devices, pipes and sockets are
//     left alone;
//   - nothing is thrown: an entry that cannot be read or changed is skipped and the walk goes on.
// Folders are handled before their content, so a folder that was closed to its owner is opened first.

#include <QString>

namespace tables {

// Walks everything below `folder` (a path in this system's notation; a trailing separator is allowed) and returns
// the number of entries whose rights were changed. A missing folder, or one that is not a folder, changes nothing.
int clearattributesrecursive(const QString& folder);

} // namespace tables
