#pragma once
// The system configuration `Form10` ("系统配置"): the programs MIRT starts (the CAD program, the word processor and
// the spreadsheet) and the CAD start mode. OK checks the three programs, takes them into the settings, changes the
// working hatch-pattern library when the new CAD program belongs to another library root, installs the start-up
// LISP and the DWF output piece for the new CAD program and writes the settings file.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace settings {
struct SettingsRecord;
}

namespace cad {

class SystemConfigDialog : public QDialog {
    Q_OBJECT
public:
    SystemConfigDialog(settings::SettingsRecord& settings, const QString& projectFileName, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Text1 = nullptr; // the CAD program
    QLineEdit* Text2 = nullptr; // the word processor
    QLineEdit* Text3 = nullptr; // the spreadsheet
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr; // OK
    QPushButton* Command5 = nullptr; // Cancel
    QRadioButton* Option1 = nullptr; // start mode "VBA"
    QRadioButton* Option2 = nullptr; // start mode "Shell"
    QProgressBar* Animation1 = nullptr; // the busy indicator while the configuration is applied

    void Command4_Click();

private:
    void browse(QLineEdit* target);
    void showBusy();

    settings::SettingsRecord& m_settings;
    QString m_projectFileName;
};

} // namespace cad
