#pragma once
// The window around the editor, as the editing procedures see it: the editor and the hidden documents they build
// in, the field the user works in, the part the selector shows, the progress bar, the layer-depth
// list, and the follow-ups the window runs once the current event is over. The main window provides one over its
// controls; a test provides one that only remembers what it was told. None of it is a control of its own here, so
// the procedures neither know nor depend on how the window shows it.

#include <QString>
#include <QStringList>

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

    // The field the user works in, as the field selector names it, and the field labels it offers.
    virtual QString currentField() const = 0;
    virtual void showField(const QString& field) = 0;
    virtual QStringList fieldLabels() const = 0;

    // The part the part selector shows: while a switch is being decided it is the part asked for, not yet the open
    // one. Showing a part selects it in the selector and the borehole list without starting a switch.
    virtual int selectedPart() const = 0;
    virtual void showSelectedPart(int index) = 0;
    // The borehole picker of the sections part goes away (a project was opened).
    virtual void hideBoreholePicker() = 0;

    // The progress bar at `value` of `maximum`, redrawn at once: the long operations run inside one event.
    virtual void showProgress(int value, int maximum) = 0;
    // The layer depths of the borehole in the editor, in the depth list beside the field selector.
    virtual void showLayerDepths(const QStringList& depths) = 0;

    // Asks for a follow-up after `delayMs` milliseconds (its usual delay when negative), or calls one off.
    virtual void schedule(FollowUp followUp, int delayMs = -1) = 0;
    virtual void cancel(FollowUp followUp) = 0;

    // The project was written: the window shows the new recent-project list and the option marks.
    virtual void projectSaved() = 0;
};
