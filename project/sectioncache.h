#pragma once
// The section cache: the folder c:\MIRT\Quorvane\gcrtf\ of the data root, holding the rich text of each part while
// the program runs, one file per part named after the part ("工程概况.rtf", "ZK1.rtf"). The project file is never
// read from it; the program empties it when it ends.
//
// A part name is a borehole number typed by the user or read from a project file, so it is never used as a path
// as it stands: the file name is the part name with every character that could leave the folder, fail as a file
// name or hide the file percent-encoded ("%" itself, "/", "\", ":", wildcards "*" "?", quotes, "<", ">", "|",
// control characters, and a leading "."), then ".rtf". Plain names stay readable ("ZK1" -> "ZK1.rtf"), different
// names never share a file, and "..\新建工程概况" becomes "%2E.%5C新建工程概况.rtf" inside the folder. A name
// too long for a file name is shortened and completed with a digest of the whole name.

#include <QString>
#include <QStringView>

namespace project {

class SectionCache {
public:
    // The cache folder below the data root, with a trailing "/".
    static QString folder();
    // The file name (no folder) of a part's cache file.
    static QString fileName(QStringView partName);
    // The cache file of a part: always a file directly inside folder().
    static QString filePath(QStringView partName);

    // Creates the folder when it is missing. False (with `error`) when it cannot be created.
    static bool ensureFolder(QString* error = nullptr);

    // Empties the cache: removes the .rtf files directly inside the folder, nothing else (no sub-folder, no other
    // file, nothing a link points to). The folder itself must be a real folder inside the data root; when it is a
    // link or lies elsewhere, nothing is removed and false is returned. Returns false (with `error`) also when a
    // file could not be removed.
    static bool clear(QString* error = nullptr);
};

} // namespace project
