#pragma once
// The operation guide's window `Form4` ("操作指南"): the list of the guide's headings beside the side panel, which
// shows the guide itself. A click on a heading brings that heading into view in the panel. Closing the window
// hands the panel back to its phrases (the main window does that on `unloaded`).

#include <QWidget>

class QListWidget;
class QPushButton;
class RichTextBox;

class GuideWindow : public QWidget {
    Q_OBJECT
public:
    // Modeless, owned by `owner`; the headings are searched for in `panel`.
    GuideWindow(RichTextBox& panel, QWidget* owner);

    QListWidget* List1 = nullptr;
    QPushButton* Command1 = nullptr; // 关闭: closes the window as its frame's close button does

    // Fills the list with the headings of the guide text file, once, when the window is first loaded.
    void Form_Load();
    // The list follows the window's size (in twips) while the window is large enough.
    void Form_Resize();
    // The heading of row `row` is looked for in the panel's text; found, its line is selected and scrolled to.
    void List1_Click(int row);

signals:
    void unloaded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    RichTextBox& m_panel;
};
