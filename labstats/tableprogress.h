#pragma once
// The progress window of the table commands (the lab, layer and workload tables here, the penetration tables in
// report/). A table of a large site takes its writer some seconds inside one menu command that does not return to
// the event loop: the window shows which layer is being written and how far the table has got, and each paint of it
// lets every window of the program paint too (labstats/progresswindow.h), so that the main window is not left as
// the menu left it.

#include "labstats/labtablewriter.h"

namespace project {
struct DocumentCommand;
}

namespace labstats {

class ProgressWindow;

// What a table writer reports, shown in `window`.
class WindowProgress : public LabTableProgress {
public:
    explicit WindowProgress(ProgressWindow& window) : m_window(window) {}
    void setAction(const QString& text) override;
    void setItem(const QString& text) override;
    void setFraction(float fraction) override;

private:
    ProgressWindow& m_window;
};

// The action line while a finished table is kept and written: "正在保存<name>……".
QString savingtableaction(const QString& name);

// Has `command` show `window` from the moment the table's template is open (a template that cannot be read leaves it
// hidden), captioned `caption`, and close it once the document is written, before it is opened or anything more is
// said. The window, and the main window with it, paints while the table is typed and written (keepPainting). The
// window must outlive the command's run.
void showprogresswhilewriting(project::DocumentCommand& command, ProgressWindow& window, const QString& caption);

} // namespace labstats
