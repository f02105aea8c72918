#pragma once
// The window around the editor, as the editing procedures see it: the editor and the hidden documents they build
// in, the display of the field the user works in, the part the selector shows, the progress bar, and the
// follow-ups the window runs once the current event is over. The main window provides one over its
// controls; a test provides one that only remembers what it was told. None of it is a control of its own here, so
// the procedures neither know nor depend on how the window shows it.

#include "core/appstate.h"
#include "core/workspace.h"

#include <QString>

class RichTextBox;

// What the window does on its own a moment later, once the event that asked for it has been handled (a one-shot
// timer): the procedure asking leaves that part of its work to the window.
enum class FollowUp {
    FocusBack,     // the editor gets the focus back (in the sections part the field selector names it again)
    DepthField,    // the field selector shows the depth category
    SoilDetails,   // the side panel shows the descriptions of the soil just picked
    Drawing,       // the CAD program is asked whether it is ready for the drawing command
    HatchPreview,  // ... for the hatch preview
    HatchEdit,     // ... for the hatch editing
};

class EditorSurface {
public:
    virtual ~EditorSurface() = default;

    // The editor, and the hidden documents the loaders and the new-borehole entry build in.
    virtual RichTextBox& editor() = 0;
    virtual RichTextBox& scratch() = 0;         // the part loaders' work document
    virtual RichTextBox& sectionTemplate() = 0; // the sections loader's template holder
    virtual RichTextBox& boreholeTemplate() = 0; // the new-borehole template holder
    virtual RichTextBox& sidePanel() = 0;

    // The field the user works in has become `field` (the state's `currentfield`, which showfield of
    // entry/fieldcontext.h has set): the window names it in its field selector and its prompt, shows the sections'
    // borehole picker when it is the sections' field, turns the phrase panel to its phrases and gives the editor
    // the focus. Display only: nothing here decides or reads back the field.
    virtual void showField(const QString& field) = 0;

    // Part `index` selected in the part selector and the borehole list, without starting a switch (the state's
    // `selectedpart`, which showselectedpart below has set). Display only.
    virtual void showSelectedPart(int index) = 0;
    // The borehole picker of the sections part goes away (a project was opened).
    virtual void hideBoreholePicker() = 0;

    // The progress bar at `value` of `maximum`, redrawn at once: the long operations run inside one event.
    virtual void showProgress(int value, int maximum) = 0;

    // Asks for a follow-up after `delayMs` milliseconds (its usual delay when negative), or calls one off.
    virtual void schedule(FollowUp followUp, int delayMs = -1) = 0;
    virtual void cancel(FollowUp followUp) = 0;

    // The project was written: the window shows the new recent-project list and the option marks.
    virtual void projectSaved() = 0;
};

// Part `index` is the part the selectors show (the state's `selectedpart`), and the window shows it selected.
inline void showselectedpart(Workspace& ws, int index)
{
    ws.state->selectedpart = index;
    ws.surface->showSelectedPart(index);
}
