#pragma once
// The one seam through which tests reach the main window's insides: its shared state and controls, and the
// handlers of its controls that a test runs as the window system would. The program itself reaches them only
// through the window's menus, each given the part it works with; tests run the menu commands by their items' names
// (runCommand).

#include "shell/mainwindow.h"
#include "testsupport/editingcoreaccess.h"
#include "testsupport/scriptedservices.h"

struct MainWindowTestAccess {
    static MainWindowContext& context(MainWindow& window) { return window; }
    // The menus' commands by their items' names.
    static const CommandRegistry& commands(const MainWindow& window) { return window.m_commands; }

    // A click on toolbar button `index` (from 1), as the toolbar hands it on.
    static void clickToolbar(MainWindow& window, Toolbar toolbar, int index) { window.toolbarclick(toolbar, index); }
    // The window system's handlers: closing (true when the window may close), resizing, a double click on the
    // window's surface.
    static bool Form_Unload(MainWindow& window) { return window.Form_Unload(); }
    static void Form_Resize(MainWindow& window) { window.Form_Resize(); }
    static void Form_DblClick(MainWindow& window) { window.Form_DblClick(); }
    // A pick from the field selector's list, and the field jump it runs.
    static void Combo3_Click(MainWindow& window) { window.Combo3_Click(); }
    static void combo3click(MainWindow& window) { window.combo3click(); }
    static void RichTextBox1_MouseUp(MainWindow& window, const RichTextBox::MouseEvent& event)
    {
        window.RichTextBox1_MouseUp(event);
    }
    // A switch to part `k`, as choosing it in the part selector makes it.
    static SwitchResult switchpart(MainWindow& window, int k) { return window.switchpart(k); }
    // The menus' check marks and enabled states from the settings, as the start-up shows them.
    static void mirrorDrawingOptions(MainWindow& window) { window.mirrorDrawingOptions(); }
};

// The main window's state and controls: `inside(main).RichTextBox1`.
inline MainWindowContext& inside(MainWindow& window)
{
    return MainWindowTestAccess::context(window);
}

// The workspace of the window's editing core, which a test fills or sets up directly.
inline Workspace& workspaceOf(MainWindow& window)
{
    return EditingCoreTestAccess::workspace(inside(window).editingCore);
}

// The project state behind the window's core, for a test that starts from a given state (a change flag raised, an
// entry left pending) instead of typing its way there.
inline AppState& stateOf(MainWindow& window)
{
    return *workspaceOf(window).state;
}

inline void clickToolbarButton(MainWindow& window, Toolbar toolbar, int index)
{
    MainWindowTestAccess::clickToolbar(window, toolbar, index);
}

// Editing services a test scripts, in front of the window's editing core for as long as they live: what they do
// not answer themselves the core answers, as in the window.
struct ScriptedWindowServices : ScriptedServices {
    explicit ScriptedWindowServices(MainWindow& window)
        : ScriptedServices(&inside(window).editingCore), m_workspace(workspaceOf(window))
    {
        m_workspace.services = this;
    }
    ~ScriptedWindowServices() override { m_workspace.services = behind; }
    ScriptedWindowServices(const ScriptedWindowServices&) = delete;
    ScriptedWindowServices& operator=(const ScriptedWindowServices&) = delete;

private:
    Workspace& m_workspace;
};
