#pragma once
// Access to texts whose items are joined by a separator text: the cells of a csv line (","), the lines of a file
// (CR LF), the tables of a parameter file ("**"), the paragraph marks of an overview value ("//"). Every such
// access in the program goes through these functions. They hold no state; positions and field numbers count
// from 1, and every search compares characters exactly.

#include <QString>
#include <optional>

namespace tables {

// What follows the first occurrence of `separator`; "" when it does not occur or ends the text.
QString afterfirst(const QString& text, const QString& separator);

// What precedes the first occurrence of `separator`; "" when it does not occur or begins the text.
QString beforefirst(const QString& text, const QString& separator);

// Field n of `text`: field 1 is what stands before the first separator, the last field what follows the last one,
// adjacent separators enclose an empty field, and the empty text is one empty field. "" when the separator is
// empty, n < 1 or the text has fewer than n fields. Separators are found left to right without overlapping.
QString fieldn(int n, const QString& text, const QString& separator);

// Field n as `fieldn` gives it, found by restarting each search one character after the previous hit. A hit
// that begins inside the separator just found (with "**", a field that begins with "*") is passed over, so such a
// field comes out as `fieldn` gives it and never with a negative length. An empty separator gives "".
QString fieldnfrom(int n, const QString& text, const QString& separator);

// Replaces occurrence n of `find` in `text` by `replacement` and writes the result back into `text`. n is a text
// whose leading number, rounded half to even, says which occurrence (16-bit range). Occurrences may overlap
// ("aa" occurs in "aaaa" at 1, 2 and 3). False, with `text` unchanged, when `find` is empty or does not occur,
// when n is below 1 or out of range, or when there are fewer than n occurrences.
bool replacenth(const QString& n, QString& text, const QString& find, const QString& replacement);

// How often `separator` occurs in `text`, overlapping occurrences included ("aa" twice in "aaa"); 0 for an empty
// separator.
int countoccurrences(const QString& text, const QString& separator);

// The whole content of a code page 936 text file, line ends kept as stored. Nothing when the file is missing or
// cannot be read: what that means is the caller's to decide (a missing parameter table, for instance, stops the
// caller's work before it begins).
std::optional<QString> readwholetextfile(const QString& path);

} // namespace tables
