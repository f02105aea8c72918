#pragma once
// What the part loaders share: the failure that ends a load, the reading of a record's lines, the caret walk over
// a work box, the progress bar, the work boxes and the saving of the built document as the part's cache page.
// Used by the borehole walk (boreholewalk.cpp) and the sections walk (loading.cpp) only.

#include "core/partnames.h"
#include "core/editorsurface.h"
#include "core/workspace.h"
#include "platform/crlf.h"
#include "platform/richtextbox.h"
#include "platform/runtimerules.h"
#include "record/commitprogress.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace project {

namespace loading::walking {

inline const QString headPrefix = QStringLiteral("**");

// Ends a load; the message is the one the user sees.
struct LoadFailure {
    QString message;
};

inline QString damagedTemplate(const QString& fileName)
{
    return QStringLiteral("模板文件“%1”已损坏，无法载入！").arg(fileName);
}

// The record's lines one after the other, as the walk reads them from the file. The line after the record is the
// head of the next block: a record of the older layout is recognised by it.
class LineReader {
public:
    LineReader(const QStringList& lines, QString cutShort) : m_lines(lines), m_cutShort(std::move(cutShort)) {}
    QString next()
    {
        if (m_at < m_lines.size())
            return m_lines[m_at++];
        if (m_at++ == m_lines.size())
            return headPrefix;
        throw LoadFailure{m_cutShort};
    }

private:
    const QStringList& m_lines;
    QString m_cutShort;
    qsizetype m_at = 0;
};

// The caret walk over a work box, with the moves the loaders are written in.
class Walk {
public:
    Walk(RichTextBox& box, QString templateName) : m_box(box), m_template(std::move(templateName)) {}

    int caret() const { return m_box.selStart(); }
    void setCaret(int position) { m_box.setSelStart(std::max(0, position)); }
    void move(int characters) { setCaret(caret() + characters); }
    void insert(const QString& text) { m_box.setSelText(text); }
    void insertRtf(const QByteArray& rtf)
    {
        if (!m_box.setSelRtf(rtf))
            throw LoadFailure{damagedTemplate(m_template)};
    }

    int find(const QString& label, int from = 0) const
    {
        const int at = m_box.find(label, std::max(0, from));
        if (at < 0)
            throw LoadFailure{damagedTemplate(m_template)};
        return at;
    }
    // The end of the line the position stands on (its CR, or the end of the text).
    int lineEnd(int position) const
    {
        const QString text = m_box.text();
        const qsizetype at = text.indexOf(crlf, position);
        return at < 0 ? int(text.size()) : int(at);
    }
    // The start of the line that follows the line of the label's first occurrence.
    int lineAfter(const QString& label) const
    {
        const int end = lineEnd(find(label));
        if (end >= m_box.textLength())
            throw LoadFailure{damagedTemplate(m_template)};
        return end + 2;
    }
    void nextLineStart() { setCaret(lineEnd(caret()) + 2); }
    // Replaces from the caret to the end of its line.
    void replaceToLineEnd(const QString& text)
    {
        const int from = caret();
        m_box.select(from, lineEnd(from) - from);
        m_box.setSelText(text);
    }
    // Deletes from the caret up to, not including, the label's next occurrence.
    void deleteUpTo(const QString& label)
    {
        const int from = caret();
        const int to = find(label, from);
        m_box.select(from, to - from);
        m_box.setSelText(QString());
    }
    void deleteRange(int from, int to)
    {
        m_box.select(from, std::max(0, to - from));
        m_box.setSelText(QString());
    }

private:
    RichTextBox& m_box;
    QString m_template;
};

// The loaders' progress bar: 130 in steps of 10.
class Progress : public record::CommitProgress {
public:
    explicit Progress(Workspace& ws) : record::CommitProgress(ws.surface, 130) {}
    void step() { advance(); }
};

bool failWith(QString* error, const QString& message);
// Saves the work box as the part's cache page and shows the page in the editor.
void saveAndShow(Workspace& ws, RichTextBox& work, const QString& partName);
void loadTemplate(RichTextBox& box, const QString& fileName);

// The hidden boxes the loaders work in, the editor surface's.
struct WorkBoxes {
    RichTextBox& work;
    RichTextBox& sectionTemplate;
    RichTextBox& holder;
    explicit WorkBoxes(Workspace& ws)
        : work(ws.surface->scratch()), sectionTemplate(ws.surface->sectionTemplate()),
          holder(ws.surface->boreholeTemplate())
    {
    }
    // The template holder's pieces are needed only for records with penetration series; a holder nothing was
    // loaded into yet gets the line templates then.
    RichTextBox& loadedHolder()
    {
        if (holder.textLength() == 0)
            loadTemplate(holder, partnames::templates::lineTemplates());
        return holder;
    }
};

// Builds the borehole's document from its record in the work box and shows it (loadboreholeblock).
void walkBorehole(Workspace& ws, const QString& number, const QStringList& record, const QString& templateName);

} // namespace loading::walking

} // namespace project
