#pragma once
// The editor surface over the main window's controls: the field selector, the part selector and the borehole
// list, the progress bar, the depth list and the one-shot timers of the follow-ups.

#include "core/editorsurface.h"

#include <functional>

struct MainWindowContext;

class MainWindowSurface final : public EditorSurface {
public:
    // `saved` runs after a project was written (the window's recent list and option marks).
    MainWindowSurface(MainWindowContext& controls, std::function<void()> saved)
        : m_c(controls), m_saved(std::move(saved))
    {
    }

    RichTextBox& editor() override;
    RichTextBox& scratch() override;
    RichTextBox& sectionTemplate() override;
    RichTextBox& boreholeTemplate() override;
    RichTextBox& sidePanel() override;
    QString currentField() const override;
    void showField(const QString& field) override;
    QStringList fieldLabels() const override;
    int selectedPart() const override;
    void showSelectedPart(int index) override;
    void hideBoreholePicker() override;
    void showProgress(int value, int maximum) override;
    void showLayerDepths(const QStringList& depths) override;
    void schedule(FollowUp followUp, int delayMs = -1) override;
    void cancel(FollowUp followUp) override;
    void projectSaved() override;

private:
    MainWindowContext& m_c;
    std::function<void()> m_saved;
};
