#pragma once
// The bearing-capacity parameter assignment `Form17` ("岩土体承载力计算参数"), opened by System data >
// "岩土体承载力参数配置": each soil name of the open project is given a lab table of tgczl.csv, an SPT row of
// bgczl.csv and a 重Ⅱ row of zeczl.csv, and its empirical values and pile parameters of zbjyczl.csv are listed.
// The assignments belong to the parameter folder, so they hold for every project.
//
// The dialog reads the seven parameter files when it is made and works on the texts read; "保   存" rewrites an
// assignment file (whole and atomically, tables/bearingparameters.h) only when its assignment changed, and the
// combo box whose assignment was written turns red. An item whose value is no number turns the item boxes
// magenta after every save. The soil box only shows the soil chosen in the list: a save without a chosen soil is
// refused, and so is an item name that could not be stored (empty, a comma, "——", a line break), each with a
// message; nothing is written then.

#include "layerdata/bearingassignment.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace project {
struct ProjectSource;
}

namespace settings {
struct SettingsRecord;
}

namespace layerdata {

class BearingAssignmentDialog : public QDialog {
    Q_OBJECT
public:
    // Reads the seven files; `loaded()` is false, with `loadError()` naming the file, when one is missing or
    // empty. `settings` holds the automatic-save choice (may be null).
    explicit BearingAssignmentDialog(settings::SettingsRecord* settings, QWidget* parent = nullptr);

    bool loaded() const { return m_loadError.isEmpty(); }
    QString loadError() const { return m_loadError; }

    // Fills the soil list (List1) and the states beside it (List2).
    void setEntries(const QList<AssignmentSoilEntry>& entries);

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr; // hidden: the states of each entry, "**state**" runs
    QLabel* Label2[8] = {};
    QComboBox* Combo1 = nullptr; // lab tables
    QComboBox* Combo2 = nullptr; // SPT rows
    QComboBox* Combo3 = nullptr; // super-heavy DPT: not used
    QComboBox* Combo4 = nullptr; // 重Ⅱ rows
    QComboBox* Combo5 = nullptr; // medium DPT: not used
    QComboBox* Combo6 = nullptr; // light DPT: not used
    QComboBox* Combo7 = nullptr; // CPT: not used
    QComboBox* Combo8 = nullptr; // hidden: the values of Combo9's items
    QComboBox* Combo9 = nullptr; // empirical items and pile parameters
    QCheckBox* Check1 = nullptr;
    QPushButton* Command1ok = nullptr;
    QPushButton* Command2cancel = nullptr;

    void List1_Click(int row);
    void Combo9_Click(int index);
    void Command1ok_Click();
    void Command2cancel_Click();

    // The colour a combo box's text is shown in.
    static QColor textColor(const QComboBox* box);

private:
    void setTextColor(QComboBox* box, const QColor& color);
    bool writeIfValid(const QString& file, const QString& text);

    settings::SettingsRecord* m_settings = nullptr;
    QString m_loadError;
    QString zbtgczltext, zbbgczltext, zbzeczltext, zbjyczltext;
    QString bgczltext, zeczltext;
    QString tgtablename, bgrowname, zerowname;
    QString jyitemtext, jyvaluetext;
};

// The menu command: the project must have a name and is saved first; a save that failed or was refused ends the
// command. Then the dialog is filled from the saved project and shown modally; it keeps its automatic-save choice in
// `settings` (may be null). Returns whether it was shown.
bool openbearingparamassignment(const project::ProjectSource& source, settings::SettingsRecord* settings,
                                QWidget* parent = nullptr);

} // namespace layerdata
