#pragma once
// The combined drawing options `Form12` ("图件格式综合选项…"): the 24 drawing and correction switches of the
// drawing-format and automatic-function menus as check boxes in four frames, each bound to the same flag as its
// menu item. A box applies at once; there are no buttons, the close box ends the dialog. Four boxes are bound to
// nothing. The dialog keeps no state beyond its boxes: the flags are the state, and the boxes are taken from them
// whenever the dialog is shown, so a dialog kept hidden while something else changed a flag never shows a stale box.

#include <QDialog>

#include <functional>

class QCheckBox;

namespace settings {
struct DrawingOptionSet;
}

namespace cad {

class DrawingOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `optionsChanged` runs after a box changed a flag, so that the main window's menu marks follow.
    DrawingOptionsDialog(settings::DrawingOptionSet& options, std::function<void()> optionsChanged = {},
                         QWidget* parent = nullptr);

    // Box `n` (1 to 28).
    QCheckBox* Check(int n) const { return m_boxes[n - 1]; }
    QCheckBox* box(const char* name) const;

    // Sets every bound box from its flag, and greys out single-hole output while the log style demands it.
    void syncFromFlags();

    // A menu switch sets its bound box (a change runs the box's handling, which writes the same flag again).
    void setBox(const char* name, bool ticked);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void boxClicked(const QString& name, bool ticked);

    settings::DrawingOptionSet& m_options;
    std::function<void()> m_optionsChanged;
    QCheckBox* m_boxes[28] = {};
};

} // namespace cad
