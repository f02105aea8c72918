// Enter in the editor. It never types a line break: it completes the value the caret is in. A numbered phrase typed
// before it is put in first, a pending new or copied borehole is settled and a pending layer inserted; then the
// field selector's field decides: the layer depths run the new-borehole entry, the sample, test, reading and section
// fields their own entry procedures (MainWindow::entryprocedures, each once it is there), and every other field
// moves on to the next line that is not label text. Afterwards the caret goes on past label lines to the next
// value, whose rest of line is selected, and it never ends above the place where Enter was pressed, nor on the
// empty line after the part's last value.

#include "shell/mainwindow.h"

#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "entry/newborehole.h"
#include "entry/registration.h"
#include "platform/commandlog.h"
#include "platform/crlf.h"

#include <QComboBox>

#include <exception>
#include <functional>
#include <utility>

namespace {
// Position (from 1) of the CR that ends the caret's line: the first line break found from the character just
// before the caret, or from the first character at the very start. 0 when no line break follows.
int endOfLine(const RichTextBox& box, int caret)
{
    const int at = box.find(crlf, std::max(caret - 1, 0));
    return at < 0 ? 0 : at + 1;
}

bool isValueColour(const RichTextBox& box)
{
    const std::optional<QColor> colour = box.selColor();
    if (!colour)
        return false;
    const QColor black(0, 0, 0);
    const QColor blue(0, 0, 255);
    return colour->rgb() == black.rgb() || colour->rgb() == blue.rgb();
}

} // namespace

void MainWindow::RichTextBox1_EnterKey(RichTextBox::KeyPressEvent& event)
{
    if (event.key.unicode() != 13)
        return;
    const AppState& s = state;
    RichTextBox& box = RichTextBox1;
    event.cancel();

    // A refused number answered by this key's entry steers this key's caret steps.
    bool refusalAnswered = false;

    // Where Enter was pressed; a phrase put in for the number typed moves it to after the phrase.
    int m = box.selStart();
    const QString c = editingCore.currentField();
    // Never above the place Enter was pressed: back there, at the end of its line, in its field.
    // Nor on the empty line after the part's last value, which keeps nothing: Enter at the end of the last value
    // leaves the caret there, where the next number or text goes on in that value.
    auto backToWhereEnterWasPressed = [&] {
        const bool pastLastValue = box.trailingLine() != RichTextBox::TrailingLine::Free
                                   && box.isOnTrailingLine(box.selStart()) && !box.isOnTrailingLine(m);
        if ((m > box.selStart() || pastLastValue) && m > 0) {
            const int p = endOfLine(box, m);
            box.setSelStart(p > 0 ? p - 1 : m);
            editingCore.showfield(c);
        }
    };

    try {
        phrasepanel.gckcmouseup = 0;
        if (entryprocedures.quickinsertauxitem) {
            entryprocedures.quickinsertauxitem();
            backToWhereEnterWasPressed();
            // The last field has no line after it to end at: coming back, the caret must stand after the phrase, not
            // inside it where the number was.
            m = box.selStart();
        }
        phrasepanel.RICHTEXTBOX5numstr.clear();

        // A borehole not registered now (its number refused again, or discarded) keeps the caret where that left it.
        if (s.pending.numberPending() && editingCore.commitnewborehole() != RegistrationResult::Registered)
            return;
        if (s.pending.layerInsert() != 0 && entryprocedures.insertlayer) {
            box.setVisible(false);
            entryprocedures.insertlayer();
        }

        const QString part = parts.itemText(state.selectedpart);
        if (partnames::isSections(part))
            editingCore.showfield(partnames::sections());

        // The field's own Enter: a new borehole's depths, a new sample, test, reading or section borehole.
        const QString field = editingCore.currentField();
        using namespace fieldlabels;
        const std::pair<QString, std::function<void()>*> procedures[] = {
            {category(Undisturbed), &entryprocedures.repeatundisturbedsampleline},
            {category(Disturbed), &entryprocedures.repeatdisturbedsampleline},
            {category(Rock), &entryprocedures.repeatrocksampleline},
            {category(Spt), &entryprocedures.repeatsptline},
            {category(Blows), &entryprocedures.repeatdptblowline},
            {category(Heavy), &entryprocedures.repeatheavydptline},
            {partnames::sections(), &entryprocedures.repeatsectionholeline},
        };
        std::function<void()> procedure;
        if (field == fieldlabels::category(fieldlabels::Depth))
            procedure = [this, &refusalAnswered] {
                const RegistrationResult entered = editingCore.enternewborehole();
                refusalAnswered = entered == RegistrationResult::Correcting || entered == RegistrationResult::Discarded;
            };
        for (const auto& [name, slot] : procedures)
            if (field == name)
                procedure = *slot;
        if (procedure) {
            procedure();
        } else {
            // Any other field: on to the start of the next line that does not begin with label text. Past the last
            // line the walk goes on from the top, once.
            int p = endOfLine(box, box.selStart() > 2 ? box.selStart() : 0);
            bool wrapped = false;
            for (int guard = box.lineCount() + 2; guard > 0; --guard) {
                if (p == 0) {
                    if (wrapped)
                        break;
                    wrapped = true;
                }
                box.setSelStart(p == 0 ? 1 : p + 1);
                if (!entry::redatcaret(box))
                    break;
                p = endOfLine(box, box.selStart());
            }
        }

        if (refusalAnswered)
            return; // the entry was refused and is being typed again: the caret stays

        // The next value: down past lines in neither black nor blue.
        for (int guard = box.lineCount() + 1; guard > 0 && box.selStart() > 0 && !isValueColour(box); --guard) {
            const int p = endOfLine(box, box.selStart());
            if (p < 3) {
                box.setSelStart(box.textLength());
                backToWhereEnterWasPressed();
                return;
            }
            box.setSelStart(p + 1);
        }
        // Its rest of line selected.
        const int caret = box.selStart();
        if (caret > 0) {
            const int p = endOfLine(box, caret);
            if (p > 1 && p - caret - 1 >= 0)
                box.select(caret, p - caret - 1);
        } else {
            const int first = box.find(crlf);
            if (first >= 0)
                box.select(0, first);
        }
        backToWhereEnterWasPressed();
    } catch (const std::exception& e) {
        commandlog::failed("The editor's Enter key", e);
        box.setVisible(true);
    }
}
