#pragma once
// An editor surface that only remembers what it was told: the editor and hidden documents are real, the field,
// the selected part, the progress, the depth list and the follow-ups asked for are values a test
// reads. Follow-ups do not run by themselves; a test runs one by asking `takeFollowUp`.

#include "core/editorsurface.h"
#include "platform/richtextbox.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

struct RecordingSurface final : EditorSurface {
    RichTextBox RichTextBox1;
    RichTextBox RichTextBox2;
    RichTextBox RichTextBox3;
    RichTextBox RichTextBox4;
    RichTextBox RichTextBox5;

    QString field;
    int fieldShows = 0; // how often a field was shown
    // What the window's field selector does when the field it shows changes (its change handling), if anything.
    std::function<void()> fieldChanged;
    QStringList labels;
    int selected = 0;
    bool boreholePickerShown = true;
    int progressValue = 0;
    int progressMaximum = 100;
    QStringList layerDepths;
    QList<FollowUp> followUps; // asked for and not yet taken or called off, oldest first
    QMap<FollowUp, int> delays; // the delay each follow-up was last asked with (-1: its usual one)
    int savedCount = 0;

    RichTextBox& editor() override { return RichTextBox1; }
    RichTextBox& scratch() override { return RichTextBox2; }
    RichTextBox& sectionTemplate() override { return RichTextBox3; }
    RichTextBox& boreholeTemplate() override { return RichTextBox4; }
    RichTextBox& sidePanel() override { return RichTextBox5; }
    QString currentField() const override { return field; }
    void showField(const QString& f) override
    {
        const bool changed = f != field;
        field = f;
        ++fieldShows;
        if (changed && fieldChanged)
            fieldChanged();
    }
    QStringList fieldLabels() const override { return labels; }
    int selectedPart() const override { return selected; }
    void showSelectedPart(int index) override { selected = index; }
    void hideBoreholePicker() override { boreholePickerShown = false; }
    void showProgress(int value, int maximum) override
    {
        progressValue = value;
        progressMaximum = maximum;
    }
    void showLayerDepths(const QStringList& depths) override { layerDepths = depths; }
    void schedule(FollowUp followUp, int delayMs = -1) override
    {
        delays[followUp] = delayMs;
        if (!followUps.contains(followUp))
            followUps << followUp;
    }
    void cancel(FollowUp followUp) override { followUps.removeAll(followUp); }
    void projectSaved() override { ++savedCount; }

    bool isScheduled(FollowUp followUp) const { return followUps.contains(followUp); }
    // True, and the follow-up no longer pending, when it had been asked for.
    bool takeFollowUp(FollowUp followUp) { return followUps.removeAll(followUp) > 0; }
};
