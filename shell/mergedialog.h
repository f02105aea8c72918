#pragma once
// The merge window `Form14` ("工程合并…"), modeless: the user picks project 1 and project 2 with the browse
// buttons, and OK merges project 2 into project 1 (project/merging.h). The text boxes show the chosen files
// without ".txt"; the merge takes the files the dialogs chose. The window deletes itself when closed.

#include "project/merging.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class MergeDialog : public QDialog {
    Q_OBJECT
public:
    // `merge` merges project 2 into project 1: the editing core's merge, which knows the project open in the main
    // window at the moment of the merge (the project may change while the window stays open).
    using Merge = std::function<project::MergeResult(const QString& project1, const QString& project2)>;
    explicit MergeDialog(Merge merge, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command3 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command1 = nullptr; // OK: merge
    QPushButton* Command2 = nullptr; // Cancel
    QListWidget* List1 = nullptr;    // project 1's borehole numbers, filled by the merge; never shown

    // The files the two browse dialogs chose.
    QString fileName1() const { return m_fileName1; }
    QString fileName2() const { return m_fileName2; }

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

private:
    // Asks for a project file; a cancelled dialog keeps the earlier choice.
    void browse(QString& fileName, QLineEdit* display);

    Merge m_merge;
    QString m_fileName1;
    QString m_fileName2;
};
