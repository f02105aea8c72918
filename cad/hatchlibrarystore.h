#pragma once
// The hatch-pattern libraries: the working library (the drawings folder 岩土花纹 and the soil-name list
// 标准岩土名称.txt in the data root), which the CAD program's drawing side reads, and the saved libraries, one
// folder per name under the library root of each CAD release (`acadlibraryroot`), each laid out like the working
// library. Every replacement is staged: the new content is copied beside its place and checked before the old
// content gives way, so a copy that fails leaves the library as it was.

#include <QString>

namespace cad {

inline constexpr char16_t standardLibraryName[] = u"标准岩土花纹";
inline constexpr char16_t unsavedLibraryName[] = u"新建岩土花纹";

// The working library's drawings folder and soil-name list.
QString workingPatternFolder();
QString workingSoilNameList();

// Whether `name` can name a library folder: one path component, not empty, not "." or "..", without separators,
// wildcards, quotes, control characters or blanks at either end.
bool isValidLibraryName(const QString& name);

// Whether the working library counts as never saved under a name: the marker name, or no name at all.
bool isUnsavedLibraryName(const QString& name);

// Whether `root` (ending in "/") holds library `name` with its drawings folder and soil-name list.
bool hasLibrary(const QString& root, const QString& name);

// What a store does with the rest of a library folder: whatever else it holds besides the drawings and the list.
enum class LibraryRest {
    // The library window's save: the files lying directly in the library folder give way to the list, and its
    // sub-folders stay, a user's own folder among them, as do the sub-folders of its drawings folder.
    KeepFolders,
    // The configuration's swap when the CAD release changes: the library folder's other sub-folders are removed,
    // the files lying in it stay.
    KeepFiles,
};

// Replaces the drawings and the soil-name list of the existing library `name` under `root` with the working
// library's, the rest of the library folder treated as `rest` says. False, with `error` and the stored library
// unchanged, when the name is invalid, the library folder is missing or a copy fails.
bool storeWorkingLibrary(const QString& root, const QString& name, LibraryRest rest, QString* error);

// Makes library `name` under `root` the working library. False, with `error` and the working library unchanged,
// when the name is invalid, the library is incomplete or a copy fails.
bool loadLibrary(const QString& root, const QString& name, QString* error);

} // namespace cad
