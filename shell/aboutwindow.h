#pragma once
// The about window `Form9`: one picture of the program, its name and version, and nothing else. It has no caption
// text and is shown modally, without an owner.

#include <QDialog>

class QLabel;

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    AboutWindow();

    QLabel* Image1 = nullptr;

    // The picture, compiled into the program.
    static QString picturefile();
};
