#pragma once
// The part selector `Combo1` and the borehole lists `List4` and `list5` show the part model and nothing else: every
// change of the model's items refills them, so no code keeps them in step by hand. Filling them is no user's
// choice, so their handlers do not run, and the selection stays on the open part. The committed-text slots are
// the model's (PartModel::itemData); the selector's item data only shows them as they were at the last refill.

namespace project {
class PartModel;
}
class QComboBox;
class QListWidget;

// The widgets that show the part list; any of them may be missing.
struct PartListWidgets {
    QComboBox* selector = nullptr;    // the part selector, every part
    QListWidget* boreholes = nullptr; // the borehole list, the boreholes
    QListWidget* picker = nullptr;    // the sections' borehole picker, the boreholes
};

// Refills the widgets from the part model now.
void mirrorPartList(const project::PartModel& parts, const PartListWidgets& widgets);

// From now on refills them whenever the part model's items change. The widgets must outlive the part model's
// signals.
void keepPartListMirrored(const project::PartModel& parts, const PartListWidgets& widgets);
