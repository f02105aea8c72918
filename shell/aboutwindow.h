#pragma once
// The about window `Form9`: the picture of the program, and below it the program's name and version as text and a
// button that closes it. Escape or a click anywhere on the window closes it too. It has no caption text and is
// shown modally, without an owner.

#include <QDialog>

class QLabel;
class QPushButton;

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    AboutWindow();

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;    // "MIRT 版本 …"
    QPushButton* Command1 = nullptr; // 确定

    // The picture, compiled into the program.
    static QString picturefile();
    // The name and version as the window shows them.
    static QString nameandversion();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
