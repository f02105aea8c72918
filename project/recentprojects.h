#pragma once
// The recent-project list: the projects saved last, newest first, shown at the bottom of the File menu and kept
// between runs in c:\MIRT\Quorvane\RTmnufilename.text. The list is its menu captions, each "n、path" (n the list
// position when it was written, 1 for the newest; the path is everything after the first "、"). Item 0 always
// exists, with an empty caption when nothing is listed. The file holds one caption per line and ends with one
// more line end.
//
// Everything here works on the captions alone; the main window turns them into menu items.

#include <QString>
#include <QStringList>

#include <functional>

namespace project {

namespace recentprojects {

// An update keeps at most this many projects.
inline constexpr int maximumItems = 15;

// The list file in the data root.
QString listFilePath();

// The path a caption names: the text after its first "、", or the whole caption when it has none.
QString pathOfCaption(const QString& caption);

// The captions the list file's lines give. Line 1 is item 0 as it stands, whether its project exists or not.
// From line 2 on, a line becomes the next item when its project exists and is skipped otherwise; a line equal to
// the caption of the item made last ends the list, and so does the file's last line, which is never made an item
// (in a file the program wrote it is the empty line after the last caption). The numbers are kept as written.
QStringList captionsFromLines(const QStringList& lines, const std::function<bool(const QString&)>& projectExists);

// The captions of the list file; item 0 alone, empty, when the file is missing or cannot be read.
QStringList loadrecentfiles(const QString& file = listFilePath());

// The list after `projectPath` was saved: it comes first as "1、" + path, the other listed projects follow in
// their order renumbered from 2, a caption naming the same path (letter case counts) is dropped, and so is what
// would come after the 15th. Collecting stops at the first caption without a path.
QStringList updaterecentfiles(const QStringList& captions, const QString& projectPath);

// The list file's text: each caption of items 0 to 14 followed by CR LF, then one more CR LF.
QString recentFilesText(const QStringList& captions);

// Writes the list file (code page 936, atomically). False, with `error`, when it cannot be written.
bool saverecentfiles(const QStringList& captions, const QString& file = listFilePath(), QString* error = nullptr);

} // namespace recentprojects

} // namespace project
