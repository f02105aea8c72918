#pragma once
// The progress window of the lab statistics tables: what is being read or written, the current item and a percent
// bar. The tables are built inside one menu command that does not return to the event loop, so showing the window
// waits until the window system has put it on the screen, and every change is painted there at once.

#include <QString>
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

private:
    friend void drawpercentbar(PercentBar* box, float fraction, bool exact);
    void paintEvent(QPaintEvent* event) override;
    float m_fraction = 0;
    bool m_exact = true;
};

// Repaints the bar at once at `fraction` (0 nothing done, 1 all done).
void drawpercentbar(PercentBar* box, float fraction, bool exact);

class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    QLabel* lb1 = nullptr;        // reading or writing, and which layer
    QLabel* lb2 = nullptr;        // the current sample or statistics row
    PercentBar* picStatus = nullptr;
    QPushButton* cmdExit = nullptr; // the run cannot be cancelled: the button does nothing

    // Shown, the window is on the screen before the step that showed it goes on.
    void setVisible(bool visible) override;

    // Sets a label and paints the window at once.
    void setAction(const QString& text);
    void setItem(const QString& text);
};

} // namespace labstats
