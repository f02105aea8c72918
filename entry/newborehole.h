#pragma once
// Entering a new borehole. In the part "输入新孔" the user types the borehole number on the line under
// "钻孔编号：" and the boundary depths one per line under "分层孔深："; Enter opens a line for the next depth, and
// Enter on the empty line that ends the list, directly above "岩性描述：", completes the entry: the number is
// checked and registered as a part of its own, the empty line is removed, and each of the seven per-layer blocks
// receives one separator per depth (the depth shown in it) with an empty value line between every two.
//
// A number is refused when it is missing or already used: used by another borehole (letter case and surrounding
// blanks aside), or reserved because the project file or the section cache could not tell it from something else
// (a fixed part's name, a block name, a path character, a value line the file cannot hold). The user then either
// corrects it (the borehole stays pending with its number refused, and the next Enter, arrow key or click settles
// it through commitnewborehole) or discards the entry. Fewer than two depths are refused as undivided layers.
//
// The separators are taken from the new-borehole template holder (`RichTextBox4`); each is a fresh copy of its
// first layer entry with the depth written into a cleared depth field, so no digits of an earlier, longer depth are
// left behind and the holder itself is never written. A depth longer than the field lengthens its separator line
// rather than running into the next line.
//
// Selections the procedures make in the part selector and the borehole list are made with their signals blocked:
// registering a borehole never runs a part switch, and no flag is left behind for the selectors' handlers.

#include "entry/editorcaret.h"

#include <QString>
#include <QStringList>

#include <optional>

#include "core/editresults.h"

struct Workspace;
namespace record {
class DocumentLines;
}
class RichTextBox;

namespace entry {

// Enter in the layer-depth field. In "输入新孔": a new line after a depth, the completion on the empty line above
// "岩性描述：", nothing on another empty line. In a registered borehole: the caret goes to the next depth line,
// and from the last one to the first lithology description (the field selector then reads "岩性描述"). A number
// refused at the completion and answered says so (`Correcting`, or `Discarded` for a fresh entry); the caret is then
// where the answer put it.
RegistrationResult enternewborehole(Workspace& ws);

// --- What the new-borehole entry shares with the registration procedures (entry/registration.h) -----------------

// Selects the number line, the line under the label "钻孔编号：", and returns its text without the blanks around
// it. Nothing when the document has no number label.
std::optional<QString> selectnumberline(RichTextBox& editor);
// The document's text with the number line (the line under "钻孔编号：") left out: what a copy is compared with its
// source by, whatever number it carries.
QString textbesidenumber(const RichTextBox& editor);

enum class NumberCheck { Free, Missing, Used, Reserved };
// The number rule. Missing: empty. Used: reading as a borehole of the part selector does (KeyedTexts::foldAsRead:
// letter case and full-width letters and digits aside; items from 3 on; the items are searched from the last one
// down to item 2 and the first equal one decides). Reserved: refused whatever the project holds
// (record::BoreholeBlock::numberReservation says why); a new borehole's entry says it as a number used, a copy
// with its own reason.
NumberCheck checknumber(const Workspace& ws, const QString& number);

// The depth list of a borehole document: the lines from the one after the "分层孔深：" label line up to the line
// before the lithology label "岩性描述：". In the new-borehole part the list ends with one empty line directly
// above that label, which is no depth.
struct DepthList {
    int firstLine = 0;
    int lithologyLine = 0;      // the line of the lithology label
    bool closingEmptyLine = false;
    int count() const { return lithologyLine - firstLine - (closingEmptyLine ? 1 : 0); }
};
// Nothing when either label is missing. `closingLineMayBeEmpty` false reads every line up to the label as a depth.
std::optional<DepthList> finddepthlist(const record::DocumentLines& document, bool closingLineMayBeEmpty = true);

// Makes `number` a borehole part of its own and the open part: appended to the part list (which the part selector
// and the two borehole lists show), shown selected in the part selector and the borehole list; `savertfname` and
// `combo1listindex` name it. Returns its part index.
int registerborehole(Workspace& ws, const QString& number);

// Removes the empty line that ends the depth list (when there is one) and lays out the seven per-layer blocks:
// under each block label, one separator per depth with an empty line between every two.
// `recolourFirstDepth` makes the first depth line black, as the Enter key leaves it.
void layoutlayerblocks(Workspace& ws, const DepthList& list, bool recolourFirstDepth);

// The separators of `depths`, as rich text: fresh copies of the holder's first layer entry, each with its depth
// written into a cleared depth field, an empty line between every two, the last separator's line break included.
QByteArray layerseparators(RichTextBox& holder, const QStringList& depths);

// The depth lines' texts, each without its surrounding blanks.
QStringList depthtexts(const record::DocumentLines& document, const DepthList& list);

// The part selector and the borehole list back on the open part, quietly: the program's own selection must not
// start a part switch.
void reselectopenpart(Workspace& ws);

} // namespace entry
