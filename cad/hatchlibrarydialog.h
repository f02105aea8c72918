#pragma once
// The hatch-pattern library window `Form11`: in load mode ("岩土花纹调入") a saved library of the release's root
// becomes the working library; in save-as mode ("岩土花纹外存") the working library is saved under a name. The
// window is modeless and loads afresh each time it is opened: name box, root and list are those of that moment.

#include <QDialog>
#include <QString>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace settings {
struct SettingsRecord;
}

namespace cad {

class HatchLibraryDialog : public QDialog {
    Q_OBJECT
public:
    HatchLibraryDialog(settings::SettingsRecord& settings, const QString& projectFileName, QWidget* parent = nullptr);

    // The two ways of opening: each adds its own OK button and caption to the window as it is.
    void openForLoading();
    void openForSavingAs();

    QLineEdit* Text1 = nullptr;     // the library name
    QListWidget* List1 = nullptr;   // the saved libraries of the root
    QPushButton* Command1 = nullptr; // OK of load mode
    QPushButton* Command2 = nullptr; // cancel
    QPushButton* Command3 = nullptr; // OK of save-as mode
    QString hwpath;                  // the library root in force, ending in "/"

    void Command1_Click();
    void Command3_Click();

private:
    settings::SettingsRecord& m_settings;
    QString m_projectFileName;
};

} // namespace cad
