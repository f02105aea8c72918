#include "entry/dptseries.h"

#include "core/fieldlabels.h"
#include "core/editorsurface.h"
#include "core/workspace.h"
#include "record/boreholedocument.h"
#include "record/documentlines.h"
#include "entry/editorcaret.h"
#include "platform/crlf.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"
#include "platform/runtimerules.h"

#include <algorithm>
#include <optional>

namespace entry {

namespace {
const QString blowField = fieldlabels::category(fieldlabels::Blows);
const QString seriesField = fieldlabels::category(fieldlabels::Series);
const QString lastReading = QStringLiteral("不能删除最后一个数据！");
const QString clearQuestion = QStringLiteral("将删除该列连续动力触探数据，删除后无法恢复！是否删除？");

// Lines of the series whose penetration label is line `penetrationLabel`.
struct SeriesLines {
    int penetration = -1;
    int startDepth = -1;
    int firstDepth = -1;
};

// The series the caret works in: the last penetration label that begins more than one character before the
// caret, or the first one of the document.
std::optional<SeriesLines> seriesatcaret(const record::DocumentLines& document, int caret)
{
    const QString label = record::BoreholeDocument::penetrationLabel();
    int found = document.findLabel(label);
    if (found < 0)
        return std::nullopt;
    for (int next = document.findLabel(label, found + 1); next >= 0 && document.start(next) < caret - 1;
         next = document.findLabel(label, next + 1))
        found = next;
    return SeriesLines{found + 1, found + 3, found + 5};
}

// The last line of the series whose readings begin at `firstDepth`: the line before the next series' label, or
// the document's last line (an empty remainder after the final line break does not count).
int lastseriesline(const record::DocumentLines& document, int firstDepth)
{
    const int next = document.findLabel(record::BoreholeDocument::seriesLabel(), firstDepth);
    if (next >= 0)
        return next - 1;
    int last = document.count() - 1;
    if (last > firstDepth && document.length(last) == 0 && !document.endsWithLineBreak(last))
        --last;
    return last;
}

float penetrationof(const record::DocumentLines& document, const SeriesLines& series)
{
    return float(runtime::val(document.text(series.penetration)));
}

void selectrestofline(RichTextBox& editor, int caret, int minimumEnd)
{
    const int end = editor.find(crlf, std::max(caret - 1, 0));
    if (end >= minimumEnd && end >= caret)
        editor.select(caret, end - caret);
    else
        editor.setSelStart(caret);
}

bool fieldis(const Workspace& ws, const QString& field)
{
    return ws.state->currentfield == field;
}

} // namespace

std::optional<DptReadingLine> seriesReadingAt(const record::DocumentLines& document, int line)
{
    const QString label = record::BoreholeDocument::seriesLabel();
    int series = -1;
    for (int next = document.findLabel(label); next >= 0 && next <= line; next = document.findLabel(label, next + 1))
        series = next;
    const int firstDepth = series + record::BoreholeDocument::SeriesFirstDepthLine;
    if (series < 0 || line < firstDepth)
        return std::nullopt;
    int end = firstDepth;
    while (document.isLine(end) && !document.startsRed(end))
        ++end;
    if (end == document.count() && document.length(end - 1) == 0 && !document.endsWithLineBreak(end - 1))
        --end;
    if (line >= end)
        return std::nullopt;
    return DptReadingLine{series, firstDepth, end, (line - firstDepth) % 2 == 0};
}

QString dptDepthOfReading(const record::DocumentLines& document, int series, int k)
{
    const float penetration =
        float(runtime::val(document.text(series + record::BoreholeDocument::SeriesPenetration)));
    const float start = float(runtime::val(document.text(series + record::BoreholeDocument::SeriesStartDepth)));
    return record::dptdepthtext(start, penetration, k);
}

bool holdsDptDepthLine(const record::DocumentLines& document, int firstLine, int lastLine)
{
    for (int line = firstLine; line <= lastLine; ++line) {
        const std::optional<DptReadingLine> reading = seriesReadingAt(document, line);
        if (reading && reading->depth)
            return true;
    }
    return false;
}

namespace {

// The series whose depth lines do not show what their head gives, for which `rewrite(series, counted)` holds:
// each wrong depth line with its right text, from the first line of the document down.
struct DepthRewrite {
    int line;
    QString text;
};
template <typename Rule>
QList<DepthRewrite> staledepths(const record::DocumentLines& document, Rule rewrite)
{
    QList<DepthRewrite> rewrites;
    const QString label = record::BoreholeDocument::seriesLabel();
    for (int series = document.findLabel(label); series >= 0; series = document.findLabel(label, series + 1)) {
        const int first = series + record::BoreholeDocument::SeriesFirstDepthLine;
        const std::optional<DptReadingLine> readings = seriesReadingAt(document, first);
        if (!readings)
            continue;
        bool counted = false;
        for (int line = first + 1; line < readings->end && !counted; line += 2)
            counted = !record::isBlankLine(document.view(line));
        if (!rewrite(series, counted))
            continue;
        for (int line = first, k = 0; line < readings->end; line += 2, ++k) {
            const QString text = dptDepthOfReading(document, series, k);
            if (text != document.text(line))
                rewrites << DepthRewrite{line, text};
        }
    }
    return rewrites;
}

// Writes the rewrites into the editor, from the last line up so that the positions of the snapshot stay valid.
void writedepths(RichTextBox& editor, const record::DocumentLines& document, const QList<DepthRewrite>& rewrites)
{
    for (auto r = rewrites.crbegin(); r != rewrites.crend(); ++r) {
        editor.select(document.start(r->line), document.length(r->line));
        editor.setSelText(r->text);
    }
}

} // namespace

void rewriteStaleDptDepths(RichTextBox& editor)
{
    const record::DocumentLines document(editor);
    writedepths(editor, document, staledepths(document, [](int, bool counted) { return counted; }));
}

void followdptheads(Workspace& ws)
{
    RichTextBox& editor = ws.surface->editor();
    const record::DocumentLines document(editor);
    const int selStart = editor.selStart();
    const int selEnd = selStart + editor.selLength();
    // A series with neither a count nor a start typed keeps its lines, so that merely looking at a borehole changes
    // nothing.
    const QList<DepthRewrite> rewrites = staledepths(document, [&](int series, bool counted) {
        return counted || !record::isBlankLine(document.view(series + record::BoreholeDocument::SeriesStartDepth));
    });
    if (rewrites.isEmpty())
        return;
    // The caret and the selection stay on the same characters of the text.
    auto shifted = [&](int position) {
        int shift = 0;
        for (const DepthRewrite& r : rewrites)
            if (document.start(r.line) + document.length(r.line) <= position)
                shift += int(r.text.size()) - document.length(r.line);
        return position + shift;
    };
    const int start = shifted(selStart);
    const int end = shifted(selEnd);
    {
        const HiddenEditor hidden(editor);
        writedepths(editor, document, rewrites);
        editor.select(start, end - start);
    }
}

void rememberdptparameters(Workspace& ws)
{
    DptSeriesMemory& dpt = *ws.dpt;
    RichTextBox& editor = ws.surface->editor();
    const HiddenEditor hidden(editor);
    const int s0 = editor.selStart();
    const record::DocumentLines document(editor);
    if (const std::optional<SeriesLines> series = seriesatcaret(document, s0)) {
        dpt.dptlastpenetration = penetrationof(document, *series);
        const QString start = document.text(series->startDepth);
        dpt.dptstartnotnumeric = !runtime::isNumeric(start);
        if (!dpt.dptstartnotnumeric)
            dpt.dptlaststartdepth = float(runtime::val(start));
        dpt.dptforcerenumber = false;
    }
    int caret = s0;
    if (s0 < 5) {
        const int blows = document.findLabel(record::BoreholeDocument::blowsLabel());
        if (blows >= 0 && document.isLine(blows + 2))
            caret = document.start(blows + 2);
    }
    selectrestofline(editor, caret, 0);
}

void renumberdptdepths(Workspace& ws)
{
    DptSeriesMemory& dpt = *ws.dpt;
    RichTextBox& editor = ws.surface->editor();
    const HiddenEditor hidden(editor);
    int s0 = editor.selStart();
    const record::DocumentLines document(editor);
    const std::optional<SeriesLines> series = seriesatcaret(document, s0);
    if (series && document.isLine(series->firstDepth)) {
        dpt.dptpenetration = penetrationof(document, *series);
        dpt.dptstartdepth = float(runtime::val(document.text(series->startDepth)));
        if (dpt.dptpenetration == 0)
            dpt.dptpenetration = 10.0f;
        const bool rewrite = dpt.dptforcerenumber || dpt.dptstartnotnumeric
            || dpt.dptpenetration != dpt.dptlastpenetration || dpt.dptstartdepth != dpt.dptlaststartdepth;
        if (rewrite) {
            struct Rewrite {
                int line;
                QString text;
            };
            QList<Rewrite> rewrites;
            int shift = 0;
            const int last = lastseriesline(document, series->firstDepth);
            for (int line = series->firstDepth, k = 0; line <= last; line += 2, ++k) {
                const QString text = record::dptdepthtext(dpt.dptstartdepth, dpt.dptpenetration, k);
                if (text != document.text(line)) {
                    rewrites << Rewrite{line, text};
                    if (document.start(line) < s0)
                        shift += int(text.size()) - document.length(line);
                }
            }
            // From the last line up, so that the positions of the snapshot stay valid.
            for (auto r = rewrites.crbegin(); r != rewrites.crend(); ++r) {
                editor.select(document.start(r->line), document.length(r->line));
                editor.setSelText(r->text);
            }
            s0 += shift;
        }
        dpt.dptlastpenetration = dpt.dptpenetration;
        dpt.dptlaststartdepth = dpt.dptstartdepth;
        dpt.dptforcerenumber = false;
        dpt.dptstartnotnumeric = false;
    }
    int caret = s0;
    editor.setSelStart(caret);
    for (int twice = 0; twice < 2 && redatcaret(editor); ++twice) {
        const int next = nextlinestart(editor, caret);
        if (next < 0)
            break;
        caret = next;
        editor.setSelStart(caret);
    }
    selectrestofline(editor, caret, 10);
}

void insertdptreading(Workspace& ws)
{
    if (!fieldis(ws, blowField))
        return;
    RichTextBox& editor = ws.surface->editor();
    RichTextBox& holder = ws.surface->boreholeTemplate();
    const record::DocumentLines document(editor);
    const int caretLine = document.lineAt(editor.selStart());
    const std::optional<SeriesLines> series = seriesatcaret(document, editor.selStart());
    if (!series || caretLine < series->firstDepth || caretLine > lastseriesline(document, series->firstDepth))
        return;

    // The holder's empty reading: the two lines after its first depth line, with their line breaks.
    const record::DocumentLines model(holder);
    const int blows = model.findLabel(record::BoreholeDocument::blowsLabel());
    if (blows < 0 || !model.endsWithLineBreak(blows + 3))
        return;
    holder.select(model.start(blows + 2), model.start(blows + 4) - model.start(blows + 2));
    const QByteArray reading = holder.selRtf();

    {
        const HiddenEditor hidden(editor);
        const int at = document.start(caretLine);
        editor.setSelStart(at);
        editor.setSelRtf(reading);
        editor.setSelStart(at);
    }
    ws.dpt->dptforcerenumber = true;
    renumberdptdepths(ws);
    editor.setFocus();
}

void deletedptreading(Workspace& ws)
{
    if (!fieldis(ws, blowField))
        return;
    RichTextBox& editor = ws.surface->editor();
    const record::DocumentLines document(editor);
    const int caretLine = document.lineAt(editor.selStart());
    const std::optional<SeriesLines> series = seriesatcaret(document, editor.selStart());
    if (!series || caretLine < series->firstDepth || !document.endsWithLineBreak(caretLine))
        return;
    const int last = lastseriesline(document, series->firstDepth);
    if (caretLine > last)
        return;
    // Two lines go, and a depth line must stay after them: the last blow count of a series (the next series' label
    // or the end of the document two lines below) and the closing depth line cannot go. A series' only reading can:
    // the closing depth line stays, ready for a first count again.
    if (caretLine + 2 > last || !document.endsWithLineBreak(caretLine + 2)) {
        dialogs::message(lastReading);
        editor.setFocus();
        return;
    }
    {
        const HiddenEditor hidden(editor);
        const int at = document.start(caretLine);
        editor.select(at, document.start(caretLine + 2) - at);
        editor.setSelText(QString());
        editor.setSelStart(at);
    }
    ws.dpt->dptforcerenumber = true;
    renumberdptdepths(ws);
    editor.setFocus();
}

void cleardptcolumn(Workspace& ws)
{
    if (!fieldis(ws, blowField) && !fieldis(ws, seriesField))
        return;
    RichTextBox& editor = ws.surface->editor();
    if (dialogs::message(clearQuestion, dialogs::Buttons::OkCancel) != dialogs::Answer::Ok)
        return;
    const record::DocumentLines document(editor);
    QList<int> labels;
    for (int i = document.findLabel(record::BoreholeDocument::seriesLabel()); i >= 0;
         i = document.findLabel(record::BoreholeDocument::seriesLabel(), i + 1))
        labels << i;
    if (labels.isEmpty())
        return;
    const int caret = editor.selStart();
    qsizetype at = 0;
    while (at + 1 < labels.size() && document.start(labels[at + 1]) < caret)
        ++at;
    const int label = labels[at];

    const HiddenEditor hidden(editor);
    if (labels.size() == 1) {
        // The only series stays as an empty one: type and penetration kept, start depth and first reading
        // emptied, nothing after them.
        const int start = document.findLabel(record::BoreholeDocument::startDepthLabel(), label) + 1;
        if (start <= 0)
            return;
        if (document.isLine(start + 5)) {
            editor.select(document.start(start + 5), document.textLength() - document.start(start + 5));
            editor.setSelText(QString());
        }
        for (int line : {start + 4, start + 3, start + 2, start}) {
            if (!document.isLine(line))
                continue;
            editor.select(document.start(line), document.length(line));
            editor.setSelText(QString());
        }
    } else {
        const int from = document.start(label);
        const int to = at + 1 < labels.size() ? document.start(labels[at + 1]) : document.textLength();
        editor.select(from, to - from);
        editor.setSelText(QString());
    }
    editor.setSelStart(std::min(caret, editor.textLength()));
    editor.setVisible(true);
    editor.setFocus();
}

} // namespace entry
