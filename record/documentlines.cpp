#include "record/documentlines.h"

#include "record/boreholedocument.h"
#include "platform/richtextbox.h"

#include <algorithm>

QString trimBlanks(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first).toString();
}

bool isBlankLine(QStringView text)
{
    for (const QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

DocumentLines::DocumentLines(const RichTextBox& box)
    : m_lines(box.textLines()), m_textLength(int(box.text().size()))
{
}

int DocumentLines::start(int i) const
{
    if (i < 0)
        return 0;
    return isLine(i) ? m_lines[i].start : m_textLength;
}

bool DocumentLines::isLabelLine(int i, QStringView label) const
{
    if (!isLine(i))
        return false;
    const Line& line = m_lines[i];
    return line.redPrefix >= label.size() && line.text.startsWith(label);
}

int DocumentLines::findLabel(QStringView label, int from) const
{
    for (int i = std::max(from, 0); i < m_lines.size(); ++i)
        if (isLabelLine(i, label))
            return i;
    return -1;
}

bool DocumentLines::isSeparator(int i) const
{
    return startsRed(i) && m_lines[i].text.contains(BoreholeDocument::separatorRun());
}

int DocumentLines::lineAt(int position) const
{
    // The last line starting at or before the position.
    auto it = std::upper_bound(m_lines.cbegin(), m_lines.cend(), position,
                               [](int p, const Line& line) { return p < line.start; });
    return it == m_lines.cbegin() ? 0 : int(it - m_lines.cbegin()) - 1;
}
