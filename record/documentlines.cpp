#include "record/documentlines.h"

#include "record/boreholedocument.h"
#include "platform/crlf.h"
#include "platform/richtextbox.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace {

bool isLabelRed(const QTextCharFormat& format)
{
    const QBrush brush = format.foreground();
    if (brush.style() == Qt::NoBrush)
        return false; // text without a colour of its own is black
    const QColor c = brush.color();
    return c.red() == 255 && c.green() == 0 && c.blue() == 0;
}

// Whether the document's character formats are label red, looked at once per format: a document of a thousand
// lines has a handful of formats.
class RedFormats {
public:
    bool isRed(const QTextFragment& fragment)
    {
        const int index = fragment.charFormatIndex();
        if (index < 0)
            return isLabelRed(fragment.charFormat());
        if (std::size_t(index) >= m_known.size())
            m_known.resize(std::size_t(index) + 1, Unknown);
        if (m_known[std::size_t(index)] == Unknown)
            m_known[std::size_t(index)] = isLabelRed(fragment.charFormat()) ? Red : NotRed;
        return m_known[std::size_t(index)] == Red;
    }

private:
    enum Known : signed char { Unknown, Red, NotRed };
    std::vector<Known> m_known;
};

// Characters of red text at the start of the block, from its first character on.
int redRunAtStart(const QTextBlock& block, RedFormats& formats)
{
    int run = 0;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        if (!formats.isRed(fragment))
            break;
        run += fragment.length();
    }
    return run;
}

} // namespace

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
{
    const QString text = box.text();
    m_textLength = int(text.size());
    const char16_t* const data = QStringView(text).utf16();
    const qsizetype size = text.size();
    qsizetype from = 0;
    while (true) {
        // The next CR LF; a lone CR or LF is text of the line.
        qsizetype end = from;
        while (end + 1 < size && !(data[end] == u'\r' && data[end + 1] == u'\n'))
            ++end;
        const bool lineBreak = end + 1 < size;
        Line& line = m_lines.emplaceBack();
        line.start = int(from);
        line.text = text.mid(from, (lineBreak ? end : size) - from);
        if (!lineBreak)
            break;
        from = end + 2;
    }

    // One document block per line is the rule of the box; should the two ever disagree (a table, a frame), each
    // line looks up its own block. An empty line never starts red: the only character there is its line break.
    const QTextDocument* document = box.document();
    RedFormats formats;
    if (document->blockCount() == m_lines.size()) {
        int i = 0;
        for (QTextBlock b = document->begin(); b.isValid() && i < m_lines.size(); b = b.next(), ++i)
            if (!m_lines[i].text.isEmpty())
                m_lines[i].redPrefix = std::min(redRunAtStart(b, formats), int(m_lines[i].text.size()));
    } else {
        for (Line& line : m_lines) {
            if (line.text.isEmpty())
                continue;
            const int qtStart = box.toQtPosition(line.start);
            const QTextBlock b = document->findBlock(qtStart);
            const int offset = qtStart - b.position();
            int run = 0;
            for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const int fStart = f.position() - b.position();
                const int fEnd = fStart + f.length();
                if (fEnd <= offset)
                    continue;
                if (!formats.isRed(f))
                    break;
                run += fEnd - std::max(fStart, offset);
            }
            line.redPrefix = std::min(run, int(line.text.size()));
        }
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
