#pragma once
// The progress window of the table commands: what is being read or written, the current item and a percent bar.
// The tables are built inside one menu command that does not return to the event loop, so showing the window waits
// until the window system has put it on the screen, and changes are painted there without the event loop: a new
// caption or action at once, the item and the bar at the pace of a screen (screenpaint::PaintPace), the last state
// always. Each paint lets the program's other windows paint what they have pending (never taking the user's input),
// so the main window stays painted while a table is made.
//
// The report's contents page numbers use the same window while another program lays the report out: the step cannot
// say how far it has got, so the bar runs to and fro and the item line shows the time gone, and 取消 stops it.
//
// The window is its command's own (screenpaint::setCommandWindow): while the step takes events it alone takes the
// user's input. A close asked of another window meanwhile is held until the command ends, and the window says so.

#include "platform/screenpaint.h"

#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace labstats {

// The percentage a fraction shows: the fraction × 100 rounded half up; without `exact`, 0 shows as 1 and 100 as 99
// (nothing shown as not begun or as finished while work goes on).
int percentShown(float fraction, bool exact);

// The percent bar: the percentage centred, the bar filled from the left; text under the bar turns white on the
// dark bar, the rest stays dark on white.
class PercentBar : public QWidget {
    Q_OBJECT
public:
    explicit PercentBar(QWidget* parent = nullptr);
    float fraction() const { return m_fraction; }
    QString text() const;

    static QColor barColor();        // dark blue
    static QColor backgroundColor(); // white

    // A step of unknown length: a block that runs to and fro, one place further at each call, no percentage. The
    // next drawpercentbar ends it.
    void stepRunning();
    bool running() const { return m_runningStep >= 0; }
    int runningStep() const { return m_runningStep; }

private:
    friend void drawpercentbar(PercentBar* box, float fraction, bool exact);
    void paintEvent(QPaintEvent* event) override;
    float m_fraction = 0;
    bool m_exact = true;
    int m_runningStep = -1;
};

// Draws the bar at `fraction` (0 nothing done, 1 all done): at once on its own, at the window's pace in the
// progress window.
void drawpercentbar(PercentBar* box, float fraction, bool exact);

class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    QLabel* lb1 = nullptr;        // reading or writing, and which layer
    QLabel* lb2 = nullptr;        // the current sample or statistics row
    PercentBar* picStatus = nullptr;
    QPushButton* cmdExit = nullptr; // disabled: a lab table's run cannot be cancelled
    QLabel* lbClose = nullptr;      // shown once a close of another window waits for the command's end

    // Shown, the window is on the screen before the step that showed it goes on. Hidden, it paints a held update
    // first.
    void setVisible(bool visible) override;

    // Sets the action line and paints the window at once.
    void setAction(const QString& text);
    // Sets the item line; painted when due.
    void setItem(const QString& text);

    // While another program works: the item line shows the time gone and the bar steps on; painted when due.
    void showRunning(qint64 elapsedMilliseconds);
    static QString elapsedText(qint64 elapsedMilliseconds);

    // With cancelling on, a click on 取消 asks for the step to stop (cancelRequested), and so does closing the window
    // once `stopQuestion` is answered Yes; the window stays until the step ends. No key stops the step: a key meant
    // for another window may land here. Without cancelling, the window stays until the step ends.
    void setCancellable(bool cancellable, const QString& stopQuestion = {});

    static QString closeHeldText();

    // Paints the window now when the pace allows, else holds the update for later.
    void paintWhenDue();
    // While the step goes on without news (a finished table kept together and written): the window paints when due,
    // and every window of the program with it; once it is hidden, the other windows paint.
    void keepPainting();

signals:
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showCloseHeld();
    void paintHeld();
    void paintWindow();

    screenpaint::PaintPace m_pace;
    QTimer m_heldPaint; // paints a held update once the event loop runs again
    bool m_cancellable = false;
    QString m_stopQuestion;
};

} // namespace labstats
