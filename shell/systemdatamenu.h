#pragma once
// The menu "系统数据录入(&R)": the hatch-pattern library (its name, preview, loading, saving as, deletion panel and
// the pattern editor in the CAD program), the parameter workbooks and the bearing-capacity assignment, and the
// phrase items of the side panel. The phrase items are in shell/phrasepanelcommands.cpp beside the panel's own
// handlers, the deletion panel in shell/hatchdeletepanel.cpp; the rest in shell/systemdatamenu.cpp. Besides its
// command context the menu sees the side panel's flags and mode selector, the deletion panel's controls, the
// sections' borehole picker and the library window.

#include "shell/commandcontext.h"

#include <QPointer>
#include <QString>

#include <functional>

class CommandRegistry;
class QComboBox;
class QListWidget;
class QPushButton;
struct EditorPanelState;
namespace entry {
struct PhrasePanelState;
}
namespace cad {
class HatchLibraryDialog;
}

class SystemDataMenu {
public:
    struct Window {
        // The side panel's flags (loaded, protected), its mode selector, its protection set with the box's refusal
        // of user edits, and its text written to the system phrase file (false, reported, when that failed).
        EditorPanelState& editorpanel;
        entry::PhrasePanelState& phrasepanel;
        QComboBox& panelMode;
        std::function<void(bool on)> setpanelprotect;
        std::function<bool()> savephrasestosystemfile;
        // The deletion panel: the soil names with its buttons 删除 and 退出.
        QListWidget& soilNames;
        QPushButton& deleteButton;
        QPushButton& exitButton;
        // The sections' borehole picker, shown again with the sections when the deletion panel closes.
        QListWidget& boreholePicker;
        // The hatch-pattern library window, modeless and one at a time.
        QPointer<cad::HatchLibraryDialog>& hatchLibrary;
    };

    SystemDataMenu(const CommandContext& context, Window window, CommandRegistry& commands);

private:
    // 当前岩土花纹: the current library's name; 岩土花纹调入 and 岩土花纹外存: the library window `Form11`
    // (modeless, one at a time) for loading and for saving as.
    void mnudatacur_Click();
    void mnuhwdl_Click();
    void mnudatahwwc_Click();
    cad::HatchLibraryDialog& hatchLibraryDialog();
    // 岩土花纹预览 and 岩土花纹编辑: handed to the CAD program.
    void mnudatahwyl_Click();
    void mnudatayxms_Click();
    // 岩土花纹删除: the deletion panel over the side panel, with its buttons 删除 (`Command7`) and 退出
    // (`Command8`).
    void mnudatadel_Click();
    void Command7_Click();
    void Command8_Click();

    // The correction and bearing-capacity parameter workbooks, opened in the spreadsheet program of the settings,
    // and 桩基计算参数表 / 地基计算参数表, which start that program. Each is true when the program was asked to open
    // the workbook or to start.
    bool openparameterworkbook(const QString& fileName);
    bool startspreadsheet();
    // 岩土体承载力参数配置: the bearing-capacity assignment `Form17`; true when it was shown.
    bool yttcspz_Click();

    // The phrase items: the panel made editable, protected, saved, loaded from the system's or another phrase file,
    // saved as; the phrase lists cleared; a lithology description recorded.
    void mnudataedit_Click();
    void mnudataprotect_Click();
    void mnudatasave_Click();
    void mnudatasys_Click();
    void mnudatainput_Click();
    void mnudatasaveas_Click();
    void clearyxm_Click();
    void clearms_Click();
    void record_Click();

    CommandContext c;
    Window w;
    QString combo4text;              // the side panel's mode while the hatch deletion panel covers it
    bool m_soilNameListRead = false; // whether the deletion panel holds the list as read
};
