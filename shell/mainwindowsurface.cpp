/*
 * Implements the editor surface by handing each request to a control of the shared window context.
 * The five rich text boxes are returned by reference. Field and save notices go to the callbacks
 * given at construction, and an empty callback is skipped. A part switch moves both the part
 * selector and the borehole list with their signals blocked. Each follow-up kind maps to one fixed
 * context timer, so scheduling a follow-up that is already pending restarts its single timer.
 */
#include "shell/mainwindowsurface.h"

#include "project/partmodel.h"
#include "shell/mainwindowcontext.h"

#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// Drawing, HatchPreview and HatchEdit map to Timer5, Timer9 and Timer10, the follow-ups that
// address the CAD process id in ReturnValue.
QTimer& timerOf(MainWindowContext& c, FollowUp followUp)
{
    switch (followUp) {
    case FollowUp::FocusBack:
        return c.Timer4;
    case FollowUp::DepthField:
        return c.Timer6;
    case FollowUp::SoilDetails:
        return c.Timer8;
    case FollowUp::Drawing:
        return c.Timer5;
    case FollowUp::HatchPreview:
        return c.Timer9;
    case FollowUp::HatchEdit:
        return c.Timer10;
    }
    // Reached only for a value matching no listed enumerator, such as a cast integer; it falls
    // back to the focus timer.
    return c.Timer4;
}

} // namespace

RichTextBox& MainWindowSurface::editor()
{
    return m_c.RichTextBox1;
}

RichTextBox& MainWindowSurface::scratch()
{
    return m_c.RichTextBox2;
}

RichTextBox& MainWindowSurface::sectionTemplate()
{
    return m_c.RichTextBox3;
}

RichTextBox& MainWindowSurface::boreholeTemplate()
{
    return m_c.RichTextBox4;
}

RichTextBox& MainWindowSurface::sidePanel()
{
    return m_c.RichTextBox5;
}

void MainWindowSurface::showField(const QString& field)
{
    if (m_fieldShown)
        m_fieldShown(field);
}

void MainWindowSurface::showSelectedPart(int index)
{
    // An index past the selector's items leaves the selector as it was. Blocking signals moves it
    // to match the part without emitting a change signal.
    if (index < m_c.Combo1->count()) {
        const QSignalBlocker blocker(m_c.Combo1);
        m_c.Combo1->setCurrentIndex(index);
    }
    // Part indexes start the borehole rows: index firstBoreholeIndex + 3 gives row 3. A part
    // before the first borehole, or past the list's end, clears the list's selection with -1.
    const int row = index - project::PartModel::firstBoreholeIndex;
    const QSignalBlocker blocker(m_c.List4);
    m_c.List4->setCurrentRow(row >= 0 && row < m_c.List4->count() ? row : -1);
}

void MainWindowSurface::hideBoreholePicker()
{
    m_c.list5->hide();
}

void MainWindowSurface::showProgress(int value, int maximum)
{
    QProgressBar* bar = m_c.ProgressBar1;
    // The bar's own setters repaint it at once whenever the change shows; held off, they only mark it, and turning
    // updates back on marks the whole bar for the event loop's next paint, which then shows the last state.
    bar->setUpdatesEnabled(false);
    bar->setMaximum(maximum);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
    // A hidden bar, or a step not yet due, is left marked, and the event loop paints its last
    // state.
    if (!bar->isVisible() || !m_progressPace.due())
        return;
    screenpaint::paintNow(bar);
    m_progressPace.painted();
}

void MainWindowSurface::schedule(FollowUp followUp, int delayMs)
{
    QTimer& timer = timerOf(m_c, followUp);
    // The default -1 starts the timer with its own interval. Any other value replaces it; 0 fires
    // on the event loop's next pass.
    if (delayMs >= 0)
        timer.start(delayMs);
    else
        timer.start();
}

void MainWindowSurface::cancel(FollowUp followUp)
{
    timerOf(m_c, followUp).stop();
}

void MainWindowSurface::projectSaved()
{
    if (m_saved)
        m_saved();
}
