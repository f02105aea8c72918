#pragma once
// Enter in a list field. Lists are entered with the keyboard alone: Enter on the value line of a list's closing
// entry (its label and one line, directly above the next list's label) makes that entry a full one, with all its
// value lines, and adds a new closing entry after it; Enter on any other value moves on to the next value. The
// penetration readings, the series and the holes of a section grow the same way.
//
// Each procedure is one entry of the Enter dispatch (MainWindow::entryprocedures, chosen by the field selector's
// text); the dispatcher then moves the caret past label lines and selects the rest of the caret's line. What is
// added is copied, with its red labels, from the template holder `RichTextBox4`: an entry's label line with its
// line break, the series from "连续动力触探类型：" up to the section head, the empty reading, the section head
// and the empty hole group. Labels are recognised as red text at a line start; every walk is bounded.

struct Workspace;

namespace entry {

// The sample and test lists: undisturbed, disturbed and rock samples (three value lines: number and two depths),
// SPT (a fourth line, the rod length, while the automatic SPT correction is on). A value of any length typed on
// the closing entry's line is kept: the entry grows around it.
void repeatundisturbedsampleline(Workspace& ws);
void repeatdisturbedsampleline(Workspace& ws);
void repeatrocksampleline(Workspace& ws);
void repeatsptline(Workspace& ws);
// The 重Ⅱ list, the last before the penetration series: on its closing line an empty value ends the list (the
// caret goes to the first series' start depth), a typed one grows it (four value lines while the automatic 重Ⅱ
// correction is on), split at the caret.
void repeatheavydptline(Workspace& ws);
// A series' blow counts: after a filled last count a new reading with the next depth is added; on the empty last
// count of the document's last series a new series is added (the field selector then names the series' head); on
// the empty last count of another series the caret goes to the next series' start depth.
void repeatdptblowline(Workspace& ws);
// The sections: on a filled hole number of a section's last hole an empty hole group is added; on an empty one
// the list ends (at the document's end a new section head is added) and the caret goes to the next section's
// number.
void repeatsectionholeline(Workspace& ws);

} // namespace entry
