#pragma once
// The field the user works in (the state's `currentfield`). While a borehole (or the new-borehole entry) is open it
// is the field of the editor's caret: the Enter key, the continuous-penetration bookkeeping and the phrase panel
// all act on it, and the window's field selector shows it. The editor's key and mouse release handling keep it in
// step through updatefieldcontext.
//
// The field is that of the label nearest before the caret, counting only each label's first occurrence in the
// document: a label that repeats on every entry of a sample or test list therefore governs all of its entries up
// to the next field's label. In the continuous penetration series the readings below a series' blow-count label
// are the blow field, and the head of every series (type, curve scale, penetration, start depth) is the series
// type's field. Labels are red text at the start of a line, so a label text typed into a value never counts.

#include <QList>
#include <QString>

struct Workspace;

namespace entry {

// Makes `field` the field the user works in. A new field has its bookkeeping run (entering the readings of a
// continuous penetration series renumbers the series' depths, entering a series' head remembers its penetration
// and start depth) and is then shown by the window; the field it is already is nothing new, and nothing runs.
void showfield(Workspace& ws, const QString& field);

// Recomputes the field at the caret: `fcfhprompt` becomes the governing label (it keeps the previous run's label
// when no label stands before the caret), and its field becomes the current one (showfield). Nothing happens while
// the overview or the sections are open. As long as no label has ever governed (a first run with the caret above
// every label), the field is the borehole's header, "钻孔概况".
void updatefieldcontext(Workspace& ws);

} // namespace entry
