#pragma once
// Small steps the editing procedures share on the open part's editor: the colour at the caret, the start of the
// next line, and hiding the editor while a procedure rewrites it.

class RichTextBox;

namespace entry {

// The colour at the caret is the red of a label.
bool redatcaret(const RichTextBox& editor);

// Position of the start of the line after the caret's line (whose end is the first line break at or after the
// character before the caret); -1 when no line break follows.
int nextlinestart(const RichTextBox& editor, int caret);

// Hides the editor while a procedure rewrites it, and shows it again on every way out.
class HiddenEditor {
public:
    explicit HiddenEditor(RichTextBox& editor);
    ~HiddenEditor();
    HiddenEditor(const HiddenEditor&) = delete;
    HiddenEditor& operator=(const HiddenEditor&) = delete;

private:
    RichTextBox& m_editor;
};

} // namespace entry
