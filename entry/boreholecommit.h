#pragma once
// Committing a borehole part: the borehole document in the editor (see boreholedocument.h) is read in one pass,
// top to bottom, into a complete BoreholeBlock, whose text is given back for the part's slot.
//
// On the way the values the record needs as numbers are checked: boundary depths (numbers, each greater than the
// one above it), layer numbers (blank or a number, "3.1" for a sub-layer), the depths of samples and tests
// (blank or a number) and the groundwater depth (a number, blank, or words without a digit such as "未见"). A
// penetration series that holds a blow count must start at a depth that is a number and not negative, step by a
// penetration that is blank, 0 (10 cm) or a positive number, and neither its start nor the depth each reading
// reaches may lie below the hole's bottom. So is what the project file cannot hold: a
// value line that begins with "**" or equals a record marker, and a borehole number the project reserves. Every per-layer area must hold one separator per
// boundary depth with one value line between each two, or the layer division is unfinished. A refusal shows its
// message with the offending line selected in the visible editor and gives back no text: nothing half-built is
// ever left for the caller to store. Any failure while reading counts as such a refusal.
//
// Tests carry the blow count corrected for the rod length: the typed rod length when it is a number, else depth 1
// plus 2.0 m (SPT) or 1.5 m (重Ⅱ); a 重Ⅱ test at or below the groundwater depth (a non-numeric groundwater depth
// counts as 1000 m) takes the groundwater rule when `optheavydptwatercorrection` is on. The correction tables are
// refreshed from their workbooks first, so a workbook the user has just saved is in force.
//
// Every entry of a sample or test list whose first value line is not blank is read, the list's last (closing)
// entry included: a sample typed there is never dropped. An entry's value lines run up to the next label line.

#include <QString>

#include <optional>

namespace record {
class DocumentLines;
}
struct Workspace;

namespace entry {

// The record's text, or nothing when it was refused. A record read leaves the editor hidden with the curve-scale
// value line selected, and showing it again is the caller's.
std::optional<QString> commitborehole(Workspace& ws);
// The same from the lines of the editor's document as the caller has just read them (the document unchanged
// since): a commit splits the editor's text into lines once.
std::optional<QString> commitborehole(Workspace& ws, const record::DocumentLines& document);

} // namespace entry
