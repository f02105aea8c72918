#pragma once
// An editor surface that only remembers what it was told: the editor and hidden documents are real, the field and
// the part shown, the progress and the follow-ups asked for are values a test reads. Follow-ups do not run by
// themselves; a test runs one by asking `takeFollowUp`.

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

    QString field;      // the field last shown
    int fieldShows = 0; // how often a field was shown
    // What the window does besides when it shows a new field (its phrase panel), if anything.
    std::function<void()> fieldChanged;
    int selected = 0; // the part last shown selected
    bool boreholePickerShown = true;
    int progressValue = 0;
    int progressMaximum = 100;
    QList<FollowUp> followUps; // asked for and not yet taken or called off, oldest first
    QMap<FollowUp, int> delays; // the delay each follow-up was last asked with (-1: its usual one)
    int savedCount = 0;

    RichTextBox& editor() override { return RichTextBox1; }
    RichTextBox& scratch() override { return RichTextBox2; }
    RichTextBox& sectionTemplate() override { return RichTextBox3; }
    RichTextBox& boreholeTemplate() override { return RichTextBox4; }
    RichTextBox& sidePanel() override { return RichTextBox5; }
    void showField(const QString& f) override
    {
        const bool changed = f != field;
        field = f;
        ++fieldShows;
        if (changed && fieldChanged)
            fieldChanged();
    }
    void showSelectedPart(int index) override { selected = index; }
    void hideBoreholePicker() override { boreholePickerShown = false; }
    void showProgress(int value, int maximum) override
    {
        progressValue = value;
        progressMaximum = maximum;
    }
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
