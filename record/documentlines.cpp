#include "record/documentlines.h"

#include "record/boreholedocument.h"
#include "platform/richtextbox.h"

#include <algorithm>
#include <cstring>

namespace record {

QString trimBlanks(QStringView text)
{
    return blanksTrimmed(text).toString();
}

QStringView blanksTrimmed(QStringView text)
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
    // Read through a const list only: the lines stay shared with the box's own reading, where a non-const
    // access would copy every line.
    const QList<Line>& lines = m_lines;
    // Every line ends where the next one starts, less its line break.
    m_textLength = lines.isEmpty() ? 0 : lines.constLast().start + int(lines.constLast().text.size());
    m_byLine.resize(std::size_t(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        LineFacts& facts = m_byLine[std::size_t(i)];
        facts.firstRed = int(m_redLines.size());
        if (line.redPrefix <= 0)
            continue;
        m_redLines.push_back({i, line.redPrefix, line.text.front().unicode()});
        facts.separator = holdsSeparatorRun(line.text);
    }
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
    if (from >= count())
        return -1;
    const char16_t first = label.front().unicode();
    for (auto it = m_redLines.cbegin() + m_byLine[std::size_t(from)].firstRed; it != m_redLines.cend(); ++it) {
        // The red run never outlasts the text: a line with a red run as long as the label holds as many characters.
        if (it->first == first && it->redPrefix >= label.size()
            && std::equal(label.begin() + 1, label.end(), m_lines[it->line].text.cbegin() + 1))
            return it->line;
    }
    return -1;
}

bool DocumentLines::holdsSeparatorRun(QStringView text)
{
    static const QString run = BoreholeDocument::separatorRun();
    const qsizetype runLength = run.size();
    if (text.size() < runLength)
        return false;
    // As the box writes a separator: the run first, then the depth.
    if (std::memcmp(text.data(), run.constData(), std::size_t(runLength) * sizeof(QChar)) == 0)
        return true;
    // The run of hyphens anywhere in the line. Any such run covers one of the characters runLength apart: only
    // around a hyphen there is the run measured.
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

} // namespace record
