#pragma once
// The progress bar the committers and the part loaders drive: a maximum, steps of 10, shown after every change
// (the work runs inside one event, so nothing else would redraw it), and back to 0 when the work ends. The value
// is kept here; the editor surface only shows it. A workspace without a surface (a hidden work box) simply has
// no progress bar.

#include "core/editorsurface.h"

#include <algorithm>

namespace record {

class CommitProgress {
public:
    CommitProgress(EditorSurface* surface, int maximum) : m_surface(surface), m_maximum(maximum) { show(); }
    void advance(int step = 10)
    {
        m_value = std::min(m_value + step, m_maximum);
        show();
    }
    void reset()
    {
        m_value = 0;
        show();
    }
    int value() const { return m_value; }

private:
    void show()
    {
        if (m_surface)
            m_surface->showProgress(m_value, m_maximum);
    }

    EditorSurface* m_surface;
    int m_maximum;
    int m_value = 0;
};

} // namespace record
