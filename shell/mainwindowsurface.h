#pragma once
// The editor surface over the main window's controls: the field selector with the prompt and the phrase panel, the
// part selector and the borehole list, the progress bar and the one-shot timers of the follow-ups.
//
// The progress bar is driven by steps that run inside one event: a part switch commits the part it leaves in some
// forty steps of a few hundredths of a millisecond each. Every step sets the bar, but the bar is painted at the pace
// of a screen (screenpaint::PaintPace): a step that falls due paints it at once, the others only mark it, and the
// event loop paints the last state when the step has ended.

#include "core/editorsurface.h"
#include "platform/screenpaint.h"

#include <functional>

struct MainWindowContext;

class MainWindowSurface final : public EditorSurface {
public:
    // `fieldShown` shows a new current field (the window's selector, prompt, picker and phrase panel); `saved` runs
    // after a project was written (the window's recent list and option marks).
    MainWindowSurface(MainWindowContext& controls, std::function<void(const QString&)> fieldShown,
                      std::function<void()> saved)
        : m_c(controls), m_fieldShown(std::move(fieldShown)), m_saved(std::move(saved))
    {
    }

    RichTextBox& editor() override;
    RichTextBox& scratch() override;
    RichTextBox& sectionTemplate() override;
    RichTextBox& boreholeTemplate() override;
    RichTextBox& sidePanel() override;
    void showField(const QString& field) override;
    void showSelectedPart(int index) override;
    void hideBoreholePicker() override;
    void showProgress(int value, int maximum) override;
    void schedule(FollowUp followUp, int delayMs = -1) override;
    void cancel(FollowUp followUp) override;
    void projectSaved() override;

private:
    MainWindowContext& m_c;
    std::function<void(const QString&)> m_fieldShown;
    std::function<void()> m_saved;
    screenpaint::PaintPace m_progressPace;
};
