#pragma once
// What the rich text box's editing code and its user-edit protection (richtextboxuseredits.cpp) share: the label
// colour test and the scope that groups one operation's changes. Included by those two files only.

#include "platform/richtextbox.h"

#include <QBrush>
#include <QColor>
#include <QTextCharFormat>

namespace richtextboxdetail {

inline const QColor labelRed(255, 0, 0);

inline QColor colourOf(const QTextCharFormat& format)
{
    const QBrush brush = format.foreground();
    if (brush.style() == Qt::NoBrush)
        return QColor(0, 0, 0);
    const QColor c = brush.color();
    return QColor(c.red(), c.green(), c.blue());
}

inline bool isRed(const QTextCharFormat& format)
{
    return colourOf(format) == labelRed;
}

} // namespace richtextboxdetail

// Groups the document changes of one operation: the Change event is raised once, after it, and only when the text
// changed (format changes raise none).
class RichTextBox::EditScope {
public:
    explicit EditScope(RichTextBox& box) : m_box(box) { ++m_box.m_operationDepth; }
    ~EditScope()
    {
        if (--m_box.m_operationDepth == 0 && m_box.m_textEdited) {
            m_box.m_textEdited = false;
            emit m_box.change();
        }
    }
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;

private:
    RichTextBox& m_box;
};
