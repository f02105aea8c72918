#pragma once
// The progress bar the committers drive: a maximum, steps of 10, a redraw after every change (the commit runs
// inside one event, so nothing else would repaint it), and back to 0 when the commit ends. A workspace without a
// progress bar (a test, a hidden work box) simply has none.

#include <QProgressBar>

#include <algorithm>

class CommitProgress {
public:
    CommitProgress(QProgressBar* bar, int maximum) : m_bar(bar)
    {
        if (!m_bar)
            return;
        m_bar->setMaximum(maximum);
        m_bar->setValue(0);
        m_bar->repaint();
    }
    void advance(int step = 10)
    {
        if (!m_bar)
            return;
        m_bar->setValue(std::min(m_bar->value() + step, m_bar->maximum()));
        m_bar->repaint();
    }
    void reset()
    {
        if (!m_bar)
            return;
        m_bar->setValue(0);
        m_bar->repaint();
    }
    int value() const { return m_bar ? m_bar->value() : 0; }

private:
    QProgressBar* m_bar;
};
