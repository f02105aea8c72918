#pragma once
// The phrase panel beside the editor (`RichTextBox5`) and its phrase file directprompt.txt: numbered ready-made
// phrases in sections, one per kind of field (soil names, state or density, water content, genesis symbols, one per
// overview field) and one per soil with the descriptions recorded for it.
//
// The file. Code page 936 text; a section head is a run of asterisks and the section's name ("*****状态密度：");
// lookups search for three asterisks and the name, so the first match of that text is the section. A section runs
// to the next "***". An item is a blank, its number, "、" and its text: "  3、可塑  ". An item's text ends at the
// next blank (in the soil names and the soil sections at the next two blanks) or at its line end. The text after
// the genesis symbols is the lithology area: the soil-name list and the soil sections, which the recorder extends.
//
// The panel shows the file's lines each ending with CR LF; saving writes the panel text and adds a line end only
// when the text does not end with one, so loading and saving never grow the file.
//
// What the panel remembers between the editor's keys and clicks is a PhrasePanelState, which the window that shows
// the panel owns and hands to the procedures below. They work on the panel and the editor, which the window's
// surface holds, and read the field the user works in; only the soil pick's follow-up moves to another field, so
// only it runs on the editing core's workspace.

#include "entry/phrasefile.h"

#include <QString>
#include <QStringList>
#include <optional>

class EditorSurface;
class RichTextBox;
struct Workspace;

namespace entry {

struct PhrasePanelState {
    bool RICHTEXTBOX5load = false; // the panel does not hold the phrases yet
    int RICHTEXTBOX5selstart = 0;  // the panel position just after the asterisks of the section shown
    // 0, or after a soil name was picked the editor position after it: the next pick is one of its descriptions.
    int RICHTEXTBOX5num = 0;
    QString RICHTEXTBOX5numstr; // what was typed in the editor since the last Enter or mouse click
    int gckcmouseup = 0;        // 1: the caret was placed by a click, so its own field is the one looked up
    // The soil name a first-stage lithology pick put in and the editor position just after it and its "：", for the
    // follow-up that then shows the soil's own descriptions.
    QString soilpicked;
    int soilpickend = 0;
    // The panel's text as it was last read from a phrase file or written to one; nothing while the panel holds no
    // phrases (the welcome text, the guide). A panel text that differs from it holds edits no file has yet.
    std::optional<QString> keptphrases;
};

// The 27 fields of the project overview, in the order the overview document holds them.
const QStringList& overviewfieldnames();

// The sections the entry fields look up, by the field selector's text: "岩性描述" → "***岩土名称：", and so on.
// Empty for a field without a section.
QString sectionheadoffield(const QString& field);

// Whether the editor's caret stands on the value line under the header label "钻孔类别：" of a borehole: its values have a section of
// their own, "***钻孔类别：", although the field selector shows the whole header.
bool caretonboreholetype(const QString& field, const QString& editorText, int caret);

// The phrase file of the data root.
QString systemphrasefile();

// Puts the system phrase file into the panel in the phrase format (left, black, 宋体 11) and clears
// `RICHTEXTBOX5load`. False, the panel untouched, when the file cannot be read.
bool loadsystemphrases(RichTextBox& panel, PhrasePanelState& state, QString* error = nullptr);

// Puts a phrase text read from a file into the panel as it is, keeping the panel's formats and enabled state.
void showphrasetext(RichTextBox& panel, PhrasePanelState& state, const QString& text);

// The panel's phrases are what a phrase file now holds: just read from it or written to it, or given up by the user.
void keepphrases(const RichTextBox& panel, PhrasePanelState& state);
// Whether the panel holds phrases changed since they were read or written (typed in 辅助输入数据编辑, recorded or
// cleared), which ending the program would lose.
bool phrasesedited(const RichTextBox& panel, const PhrasePanelState& state);

// What the lithology recorder makes of the panel text for a soil name and a description (the description may be
// empty): the soil name becomes item 1 of the soil-name list and the description item 1 of the soil's section
// (appended at the end when the soil has none); the items after them move down one number and an item equal to
// the new one disappears.
QString withrecordedlithology(const QString& text, const QString& soil, const QString& description);

// The panel text with the soil-name list emptied (the lines between its head and the next "****"); nothing when
// the text has no soil-name list followed by a head.
std::optional<QString> withoutsoilnames(const QString& text);

// The panel text with the lithology area (from the head after "***成因符号：" to the last three characters) turned
// into 40 blanks.
struct ClearedLithology {
    enum class Outcome { Cleared, NoGenesisSection, NothingToClear } outcome;
    QString text;
};
ClearedLithology withoutlithology(const QString& text);

// Shows in the panel the section of `field`, the field the user works in, and remembers where it starts; for the
// overview, the section of the overview field at the editor's caret. Ends the lithology pick.
void showauxinputsection(EditorSurface& surface, const QString& field, PhrasePanelState& state);
void showoverviewfieldprompt(EditorSurface& surface, const QString& field, PhrasePanelState& state);

// Enter in the editor: the number typed just before it (one or two characters) is replaced by the phrase of that
// number in the section the panel shows. In the lithology description a soil name comes first, followed by "：";
// the soil-details follow-up (`Timer8`) then shows that soil's descriptions, and the next number puts in one of them.
void quickinsertauxitem(EditorSurface& surface, const QString& field, PhrasePanelState& state);
// The soil-details follow-up: the caret back after the picked soil name, the field the lithology again (showfield)
// and the panel on the soil's own descriptions.
void finishsoilpick(Workspace& ws, PhrasePanelState& state);

// Records the lithology description at the editor caret ("粉质黏土：灰褐色，可塑") as phrases of the panel.
void recordlithologydescription(EditorSurface& surface, const QString& field, PhrasePanelState& state);

// The panel's clearing commands: after the user's OK, the soil-name list, or the whole lithology area.
void clearyxm(RichTextBox& panel, const PhrasePanelState& state);
void clearms(RichTextBox& panel, const PhrasePanelState& state);

} // namespace entry
