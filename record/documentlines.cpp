#include "record/documentlines.h"

#include "record/boreholedocument.h"
#include "platform/richtextbox.h"

#include <algorithm>

QString trimBlanks(QStringView text)
{
    return blankTrimmed(text).toString();
}

QStringView blankTrimmed(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

bool isBlankLine(QStringView text)
{
    for (const QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

DocumentLines::DocumentLines(const RichTextBox& box)
    : m_lines(box.textLines())
{
    // Every line ends where the next one starts, less its line break.
    m_textLength = m_lines.isEmpty() ? 0 : m_lines.last().start + int(m_lines.last().text.size());
    // Read through a const list: the lines stay shared with the box's own reading.
    const QList<Line>& lines = m_lines;
    m_redLines.reserve(std::size_t(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].redPrefix > 0)
            m_redLines.push_back(i);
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
    // The red run never outlasts the text, so a line that passes the first test is as long as the label.
    if (line.redPrefix < label.size())
        return false;
    return label.isEmpty() || (line.text.front() == label.front() && QStringView(line.text).startsWith(label));
}

int DocumentLines::findLabel(QStringView label, int from) const
{
    from = std::max(from, 0);
    if (label.isEmpty()) // every line begins with nothing
        return isLine(from) ? from : -1;
    for (auto it = std::lower_bound(m_redLines.cbegin(), m_redLines.cend(), from); it != m_redLines.cend(); ++it)
        if (isLabelLine(*it, label))
            return *it;
    return -1;
}

bool DocumentLines::isSeparator(int i) const
{
    if (!startsRed(i))
        return false;
    if (m_separators.empty())
        m_separators.resize(std::size_t(m_lines.size()), Separator::Unknown);
    Separator& known = m_separators[std::size_t(i)];
    if (known == Separator::Unknown)
        known = holdsSeparatorRun(m_lines[i].text) ? Separator::Yes : Separator::No;
    return known == Separator::Yes;
}

bool DocumentLines::holdsSeparatorRun(QStringView text)
{
    // The run of hyphens anywhere in the line. Any such run covers one of the characters runLength apart: only
    // around a hyphen there is the run measured.
    static const qsizetype runLength = BoreholeDocument::separatorRun().size();
    for (qsizetype at = runLength - 1; at < text.size(); at += runLength) {
        if (text[at] != u'-')
            continue;
        qsizetype first = at;
        while (first > 0 && text[first - 1] == u'-')
            --first;
        qsizetype end = at + 1;
        while (end < text.size() && end - first < runLength && text[end] == u'-')
            ++end;
        if (end - first >= runLength)
            return true;
    }
    return false;
}

int DocumentLines::lineAt(int position) const
{
    // The last line starting at or before the position.
    auto it = std::upper_bound(m_lines.cbegin(), m_lines.cend(), position,
                               [](int p, const Line& line) { return p < line.start; });
    return it == m_lines.cbegin() ? 0 : int(it - m_lines.cbegin()) - 1;
}
