// Field navigation: the field jump to the first value line of a field of the open borehole, run by a pick in the
// field selector's list (Combo3_Click), the single-field items of the Input-option menu and the main toolbar.
//
// A field is found by its label, red text at the start of a line, so a label text the user typed into a value is
// never taken for it. The caret is put just after the label's first character and then moved down past every line
// that begins red: it ends on the value line under the label, or for a per-layer field on the first layer's
// value line under the block's first separator.

#include "shell/mainwindow.h"
#include "shell/inputmenu.h"

#include "core/editorsurface.h"
#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "record/boreholedocument.h"
#include "record/documentlines.h"
#include "entry/newborehole.h"
#include "platform/commandlog.h"
#include "platform/crlf.h"
#include "platform/runtimerules.h"
#include "project/editingcore.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>

#include <exception>

namespace {

const QString overviewName = partnames::overview();
const QString seriesField = fieldlabels::category(fieldlabels::Blows);
const QString seriesHeadField = fieldlabels::category(fieldlabels::Series);

// The single-field items of the Input-option menu, the field each selects and the label the jump looks for. The
// continuous penetration item (lsdt) chooses its label by the start-depth rule below.
struct FieldItem {
    const char* item;
    fieldlabels::Field field;
};
const FieldItem fieldItems[] = {
    {"mnuoptionzkgk", fieldlabels::Number},
    {"mnuoptionks", fieldlabels::Depth},
    {"mnuoptionyxms", fieldlabels::Lithology},
    {"mnuoptionztmd", fieldlabels::StateDensity},
    {"mnuoptionhsl", fieldlabels::WaterContent},
    {"mnuoptionczl", fieldlabels::AllowableBearing},
    {"mnuoptionmzl", fieldlabels::SideFriction},
    {"mnuoptionfch", fieldlabels::LayerNumber},
    {"mnuoptioncyfh", fieldlabels::Genesis},
    {"mnuoptionyzy", fieldlabels::Undisturbed},
    {"mnuoptionldy", fieldlabels::Disturbed},
    {"rock", fieldlabels::Rock},
    {"mnuoptionbg", fieldlabels::Spt},
    {"mnuoptionze", fieldlabels::Heavy},
};

// Position (from 1) of the first label `label` in the box; 0 when there is none.
int labelPosition(const RichTextBox& box, const QString& label)
{
    const record::DocumentLines document(box);
    const int line = document.findLabel(label);
    return line < 0 ? 0 : document.start(line) + 1;
}

// The start-depth rule of the continuous penetration series: the line after the first start-depth label line is
// empty, so the series' readings cannot be numbered yet and the start depth is asked for first.
bool startdepthempty(const RichTextBox& box)
{
    const QString text = box.text();
    const int label = labelPosition(box, record::BoreholeDocument::startDepthLabel());
    const int labelEnd = runtime::instr(label + 2, text, crlf);
    const int nextEnd = runtime::instr(labelEnd + 1, text, crlf);
    return nextEnd == labelEnd + 2;
}

// Moves the caret down past the lines that begin with label text, as every field jump ends: down to the start of
// the next line as long as the caret stands on label text; the end of the text stops it.
void skiplabellines(RichTextBox& box)
{
    while (entry::redatcaret(box)) {
        const int before = box.selStart();
        box.upTo(crlf);
        box.setSelStart(box.selStart() + 2);
        if (box.selStart() <= before || box.selStart() >= box.textLength())
            break;
    }
}

} // namespace

void MainWindow::combo3click()
{
    const project::PartKind open = editingCore.openPartKind();
    if (open == project::PartKind::Overview || open == project::PartKind::Sections) {
        // No field of a borehole here: the selector goes back to the part's name once this event is over.
        Timer7.start();
        RichTextBox1.setFocus();
        return;
    }
    try {
        const QString field = editingCore.currentField();
        Text1->setPlainText(QStringLiteral("        请输入") + field);

        QString label;
        for (const FieldItem& item : fieldItems)
            if (field == fieldlabels::category(item.field))
                label = fieldlabels::label(item.field);
        if (field == seriesField) {
            if (startdepthempty(RichTextBox1)) {
                label = record::BoreholeDocument::startDepthLabel();
                Timer12.start();
            } else {
                label = record::BoreholeDocument::blowsLabel();
            }
        }

        // A selector text that names no field has no label: it counts as found at the first position.
        const int position = label.isEmpty() ? (RichTextBox1.textLength() > 0 ? 1 : 0)
                                              : labelPosition(RichTextBox1, label);
        if (position > 0)
            RichTextBox1.setSelStart(position);
        skiplabellines(RichTextBox1);
    } catch (const std::exception& e) {
        commandlog::failed("The field jump", e);
    }
    RichTextBox1.setFocus();
}

// A single-field item: its field, then the jump; nothing on the overview or the sections.
void InputMenu::jumptofield(const char* item)
{
    if (!boreholefieldsopen())
        return;
    for (const FieldItem& f : fieldItems)
        if (qstrcmp(f.item, item) == 0) {
            c.core.showfield(fieldlabels::category(f.field));
            w.fieldjump();
            return;
        }
}

void InputMenu::mnuoptionzkgk_Click() { jumptofield("mnuoptionzkgk"); }
void InputMenu::mnuoptionks_Click() { jumptofield("mnuoptionks"); }
void InputMenu::mnuoptionyxms_Click() { jumptofield("mnuoptionyxms"); }
void InputMenu::mnuoptionztmd_Click() { jumptofield("mnuoptionztmd"); }
void InputMenu::mnuoptionhsl_Click() { jumptofield("mnuoptionhsl"); }
void InputMenu::mnuoptionczl_Click() { jumptofield("mnuoptionczl"); }
void InputMenu::mnuoptionmzl_Click() { jumptofield("mnuoptionmzl"); }
void InputMenu::mnuoptionfch_Click() { jumptofield("mnuoptionfch"); }
void InputMenu::mnuoptioncyfh_Click() { jumptofield("mnuoptioncyfh"); }
void InputMenu::mnuoptionyzy_Click() { jumptofield("mnuoptionyzy"); }
void InputMenu::mnuoptionldy_Click() { jumptofield("mnuoptionldy"); }
void InputMenu::rock_Click() { jumptofield("rock"); }
void InputMenu::mnuoptionbg_Click() { jumptofield("mnuoptionbg"); }
void InputMenu::mnuoptionze_Click() { jumptofield("mnuoptionze"); }

void InputMenu::lsdt_Click()
{
    if (!boreholefieldsopen())
        return;
    RichTextBox& editor = c.surface.editor();
    try {
        if (startdepthempty(editor)) {
            c.core.showfield(seriesHeadField);
            const int position = labelPosition(editor, record::BoreholeDocument::startDepthLabel());
            if (position > 0)
                editor.setSelStart(position);
            skiplabellines(editor);
            editor.setFocus();
            return;
        }
    } catch (const std::exception& e) {
        commandlog::failed("The series field jump", e);
        editor.setFocus();
        return;
    }
    c.core.showfield(seriesField);
    w.fieldjump();
}
