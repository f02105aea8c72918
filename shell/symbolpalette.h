#pragma once
// The symbol palette `Form13` ("符号输入"): 56 buttons that type a special character at the editor's caret — Roman
// numerals, circled and parenthesized numbers, relational and angle signs, and Greek letters.

#include <QWidget>

class QButtonGroup;
class RichTextBox;

class SymbolPalette : public QWidget {
    Q_OBJECT
public:
    // The palette types into `editor`; `owner` is the main window, which stays in front of nothing and takes the
    // focus back when a symbol is clicked.
    SymbolPalette(RichTextBox& editor, QWidget* owner);

    // The symbol of button `index` (1 to 56), the empty text for any other index.
    static QString symbol(int index);
    static constexpr int buttonCount = 56;

    // A click on button `index` (the button order is the users' own).
    void Toolbar3_ButtonClick(int index);

signals:
    // The palette was closed (by its own close button or by the menu item): the main window updates its mark.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    RichTextBox& m_editor;
    QWidget* m_owner;
};
