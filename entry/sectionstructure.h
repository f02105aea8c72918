#pragma once
// Building the engineering-geological sections with the lists beside the editor. A section is its label line
// "工程地质剖面编号：" with its number and scales, then one group of four lines per borehole: "钻孔编号：", the
// number, "钻孔间距：", the horizontal distance to the borehole before it in the section (0.00 for the first).

#include <QString>
#include <optional>

struct Workspace;

namespace entry {

// The labels of a section's own line and of the spacing line of each of its boreholes.
extern const QString sectionLabel;
extern const QString spacingLabel;

// The distance between two collars, to two decimals with halves going up, as the section shows it ("12.34",
// "7.50", "100"). Coordinates are read as the number at the start of their text.
QString sectionspacing(const QString& x1, const QString& y1, const QString& x2, const QString& y2);

// A borehole picked from the list beside the editor while the caret is on a section's number line of a hole: the
// number goes there, the spacing to the previous hole of the section is computed from the borehole index (when
// either collar lacks a coordinate the spacing line is selected for typing; when a number is not in the index
// the spacing is left as it is), an empty group follows when none does, and the caret goes to its number line.
// A caret anywhere else changes nothing.
void pickboreholeintosection(Workspace& ws, const QString& number);

// "插入工程地质剖面": an empty section from the template holder goes in before the section that begins at or
// after the caret (the first one with the caret at the document's start); nothing after the last section's label.
void insertsection(Workspace& ws);

} // namespace entry
