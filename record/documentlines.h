#pragma once
// A snapshot of an editor document as the committers read it: line by line, each line with its position in the
// box (every line break counting two characters, as RichTextBox positions do) and the length of the red run at
// its start.
//
// The committers find labels as red text at the start of a line, never by a bare text search: a value the user
// typed ("含水量：" inside a lithology description, say) is black, so it can never be taken for the label that
// opens a field. Separator lines of the per-layer areas are label text too: a red line holding the run of 18
// hyphens.
//
// Line i runs from start(i) to the CR LF that ends it; the last line is the text after the last line break (an
// empty line when the document ends with a line break).

#include "platform/richtextbox.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

namespace record {

// The text without the blanks (the space character, nothing else) at both ends. Other white space, a tab or the
// full-width space, is text the user typed and stays.
QString trimBlanks(QStringView text);
// The same text to look at, without a copy.
QStringView blanksTrimmed(QStringView text);
bool isBlankLine(QStringView text);

class DocumentLines {
public:
    explicit DocumentLines(const RichTextBox& box);

    int count() const { return int(m_lines.size()); }
    bool isLine(int i) const { return i >= 0 && i < m_lines.size(); }
    // The text of line i; the empty text for a line beyond the document.
    QString text(int i) const { return isLine(i) ? m_lines[i].text : QString(); }
    // The same text to look at, without a copy.
    QStringView view(int i) const { return isLine(i) ? QStringView(m_lines[i].text) : QStringView(); }
    // Position of the line's first character; the end of the text for a line beyond the document.
    int start(int i) const;
    int length(int i) const { return isLine(i) ? int(m_lines[i].text.size()) : 0; }
    // Whether a line break ends line i (every line but the last).
    bool endsWithLineBreak(int i) const { return i >= 0 && i + 1 < m_lines.size(); }
    int textLength() const { return m_textLength; }

    // The line begins with red text. An empty line never does: the only character there is its line break.
    bool startsRed(int i) const { return isLine(i) && m_lines[i].redPrefix > 0; }
    // The line begins with `label`, all of it red.
    bool isLabelLine(int i, QStringView label) const;
    // The first line at or after `from` that begins with `label` in red; -1 when there is none.
    int findLabel(QStringView label, int from = 0) const;
    // A separator of a per-layer area: a red line holding the run of 18 hyphens.
    bool isSeparator(int i) const { return isLine(i) && m_byLine[std::size_t(i)].separator; }
    // The line that holds position `position` (a position inside a line break belongs to the line it ends).
    int lineAt(int position) const;

private:
    using Line = RichTextBox::TextLine;
    static bool holdsSeparatorRun(QStringView text);
    // What a label search needs of a line that starts red, side by side with the others: a search looks at the line
    // itself only when its first character is the label's.
    struct RedLine {
        int line;
        int redPrefix;
        char16_t first;
    };
    // What the searches ask of each line again and again: where the red lines at or after it begin in
    // m_redLines (a label search starts there), and whether it is a separator.
    struct LineFacts {
        int firstRed = 0;
        bool separator = false;
    };
    QList<Line> m_lines;
    std::vector<RedLine> m_redLines; // in order
    std::vector<LineFacts> m_byLine;
    int m_textLength = 0;
};

} // namespace record
