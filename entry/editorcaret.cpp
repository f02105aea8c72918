/*
 * Caret helpers for the editing procedures: a pure red (255, 0, 0) colour at the caret marks a
 * label, a line's end is a two-character break, and the editor stays hidden for one scope.
 */
#include "entry/editorcaret.h"

#include "platform/crlf.h"
#include "platform/richtextbox.h"

#include <QColor>

#include <algorithm>
#include <optional>

namespace entry {

bool redatcaret(const RichTextBox& editor)
{
    const std::optional<QColor> colour = editor.selColor();
    // No single colour at the caret leaves the optional empty and counts as not red.
    return colour && colour->red() == 255 && colour->green() == 0 && colour->blue() == 0;
}

int nextlinestart(const RichTextBox& editor, int caret)
{
    // The search starts one character back, so a break that begins at the caret itself is still
    // found.
    const int end = editor.find(crlf, std::max(caret - 1, 0));
    return end < 0 ? -1 : end + 2;
}

HiddenEditor::HiddenEditor(RichTextBox& editor) : m_editor(editor)
{
    m_editor.setVisible(false);
}

HiddenEditor::~HiddenEditor()
{
    m_editor.setVisible(true);
}

} // namespace entry
