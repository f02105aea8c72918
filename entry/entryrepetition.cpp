#include "entry/entryrepetition.h"

#include "settings/settingsrecord.h"
#include "core/fieldlabels.h"
#include "core/editorsurface.h"
#include "core/workspace.h"
#include "entry/fieldcontext.h"
#include "record/boreholedocument.h"
#include "record/documentlines.h"
#include "entry/dptseries.h"
#include "entry/newborehole.h"
#include "entry/sectionstructure.h"
#include "platform/commandlog.h"
#include "platform/crlf.h"
#include "platform/richtextbox.h"
#include "platform/runtimerules.h"

#include <exception>
#include <functional>

namespace entry {

namespace {
const QString boreholeLabel = fieldlabels::label(fieldlabels::Number);

// A procedure ends on any failure with the editor shown again and the failure logged.
void quietly(Workspace& ws, const std::function<void()>& procedure)
{
    try {
        procedure();
    } catch (const std::exception& e) {
        commandlog::failed("Repeating an entry line", e);
        ws.surface->editor().setVisible(true);
    }
}

// Rich text of the holder from `from` to `to`.
QByteArray holderpiece(RichTextBox& holder, int from, int to)
{
    holder.select(from, std::max(0, to - from));
    return holder.selRtf();
}

// The holder's label line of `label` with its line break; empty when the holder lacks it.
QByteArray labelline(RichTextBox& holder, const QString& label)
{
    const record::DocumentLines model(holder);
    const int line = model.findLabel(label);
    if (line < 0 || !model.endsWithLineBreak(line))
        return {};
    return holderpiece(holder, model.start(line), model.start(line + 1));
}

// On to the start of the next line, and past it too when it begins with label text.
void moveon(RichTextBox& editor)
{
    const int next = nextlinestart(editor, editor.selStart());
    if (next < 0)
        return;
    editor.setSelStart(next);
    if (redatcaret(editor)) {
        const int further = nextlinestart(editor, next);
        if (further >= 0)
            editor.setSelStart(further);
    }
}

// The closing entry of the list `own` takes `valueLines` value lines and a new closing entry follows it.
void repeatlistline(Workspace& ws, int list, int valueLines)
{
    RichTextBox& editor = ws.surface->editor();
    const QList<record::BoreholeDocument::EntryArea>& areas = record::BoreholeDocument::entryAreas();
    const QString own = areas.at(list).label;
    const QString next = areas.at(list + 1).label;
    if (editor.selStart() < 13)
        return;
    const record::DocumentLines document(editor);
    const int line = document.lineAt(editor.selStart());
    const bool closingEntry = document.isLabelLine(line - 1, own) && document.isLabelLine(line + 1, next)
        && !record::isBlankLine(document.text(line));
    if (!closingEntry) {
        moveon(editor);
        return;
    }
    const QByteArray label = labelline(ws.surface->boreholeTemplate(), own);
    if (label.isEmpty())
        return;
    const HiddenEditor hidden(editor);
    const int end = document.start(line) + document.length(line);
    editor.setSelStart(end);
    editor.setSelText(crlf.repeated(valueLines));
    editor.setSelRtf(label);
    editor.setSelStart(end + 2);
    editor.setVisible(true);
    editor.setFocus();
}

bool optionon(const Workspace& ws, std::int16_t settings::DrawingOptionSet::*option)
{
    return !ws.settings || ws.settings->options.*option != 0;
}

// The start of the value line of the first "起始孔深(m)：" label at or after line `from`; -1 when there is none.
int startdepthvalue(const record::DocumentLines& document, int from)
{
    const int label = document.findLabel(record::BoreholeDocument::startDepthLabel(), from);
    return label < 0 || !document.isLine(label + 1) ? -1 : document.start(label + 1);
}

} // namespace

void repeatundisturbedsampleline(Workspace& ws)
{
    quietly(ws, [&] { repeatlistline(ws, 0, 3); });
}

void repeatdisturbedsampleline(Workspace& ws)
{
    quietly(ws, [&] { repeatlistline(ws, 1, 3); });
}

void repeatrocksampleline(Workspace& ws)
{
    quietly(ws, [&] { repeatlistline(ws, 2, 3); });
}

void repeatsptline(Workspace& ws)
{
    quietly(ws, [&] { repeatlistline(ws, 3, optionon(ws, &settings::DrawingOptionSet::optautocorrectspt) ? 4 : 3); });
}

void repeatheavydptline(Workspace& ws)
{
    quietly(ws, [&] {
        RichTextBox& editor = ws.surface->editor();
        const record::DocumentLines document(editor);
        const int caret = editor.selStart();
        const int line = document.lineAt(caret);
        const int firstSeries = document.findLabel(record::BoreholeDocument::seriesLabel());
        if (firstSeries < 0 || line + 1 != firstSeries) {
            if (caret < document.textLength())
                moveon(editor);
            return;
        }
        if (record::isBlankLine(document.text(line))) {
            const int start = startdepthvalue(document, firstSeries);
            if (start >= 0)
                editor.setSelStart(start);
            return;
        }
        const QString own = record::BoreholeDocument::entryAreas().at(4).label;
        const QByteArray label = labelline(ws.surface->boreholeTemplate(), own);
        if (label.isEmpty())
            return;
        const int lines = optionon(ws, &settings::DrawingOptionSet::optautocorrectheavydpt) ? 4 : 3;
        const HiddenEditor hidden(editor);
        editor.setSelStart(caret);
        editor.setSelText(crlf.repeated(lines));
        editor.setSelRtf(label);
        editor.setSelStart(caret + 2);
        editor.setVisible(true);
        editor.setFocus();
    });
}

void repeatdptblowline(Workspace& ws)
{
    quietly(ws, [&] {
        RichTextBox& editor = ws.surface->editor();
        RichTextBox& holder = ws.surface->boreholeTemplate();
        const record::DocumentLines document(editor);
        const int line = document.lineAt(editor.selStart());
        if (!document.endsWithLineBreak(line))
            return;
        const record::DocumentLines model(holder);
        const std::optional<DptReadingLine> reading = seriesReadingAt(document, line);

        // A new reading whose blow count is line `blowLine`, put in there with the depth line under it. Its depth is
        // worked out as every depth of the series is, and as the record's readers work it out again: what the
        // window shows is what is saved.
        auto addReading = [&](int blowLine) {
            const int blows = model.findLabel(record::BoreholeDocument::blowsLabel());
            if (!reading || blows < 0 || !model.endsWithLineBreak(blows + 3))
                return;
            const int q = document.start(blowLine);
            const int k = (blowLine + 1 - reading->firstDepth) / 2;
            const HiddenEditor hidden(editor);
            editor.setSelStart(q);
            editor.setSelRtf(holderpiece(holder, model.start(blows + 2), model.start(blows + 4)));
            editor.setSelStart(q + 2);
            editor.setSelText(dptDepthOfReading(document, reading->series, k));
            editor.setSelStart(q);
            editor.setVisible(true);
            editor.setFocus();
        };

        if (reading && reading->depth) {
            // A depth line is worked out, not typed: Enter there goes on to its reading's blow count, and on the
            // series' last depth, whose count is still to be measured, makes that count's line first.
            if (line + 1 < reading->end) {
                editor.setSelStart(document.start(line + 1));
                editor.setFocus();
            } else {
                addReading(line + 1);
            }
            return;
        }

        const HiddenEditor hidden(editor);
        const bool empty = document.length(line) == 0;
        const bool lastOfDocument = !document.endsWithLineBreak(line + 2);

        if (empty && lastOfDocument) {
            // A new series after the last one, its head to be typed next.
            const int from = model.findLabel(record::BoreholeDocument::seriesLabel());
            const int to = model.findLabel(sectionLabel, from + 1);
            if (from < 0 || to < 0)
                return;
            const int at = document.start(line + 2);
            editor.setSelStart(at);
            editor.setSelRtf(holderpiece(holder, model.start(from), model.start(to)));
            const record::DocumentLines grown(editor);
            const int start = startdepthvalue(grown, grown.lineAt(at));
            if (start >= 0)
                editor.setSelStart(start);
            editor.setVisible(true);
            editor.setFocus();
            showfield(ws, fieldlabels::category(fieldlabels::Series));
            return;
        }

        const int q = document.start(line + 2);
        const bool nextSeries = document.isLabelLine(line + 2, record::BoreholeDocument::seriesLabel());
        if (!empty && (nextSeries || lastOfDocument)) {
            // A new reading below the series' last depth: its empty blow count, then the next depth line.
            addReading(line + 2);
            return;
        } else if (nextSeries) {
            const int start = startdepthvalue(document, line + 2);
            editor.setSelStart(start >= 0 ? start : q);
        } else {
            editor.setSelStart(q);
        }
        editor.setVisible(true);
        editor.setFocus();
    });
}

void repeatsectionholeline(Workspace& ws)
{
    quietly(ws, [&] {
        RichTextBox& editor = ws.surface->editor();
        RichTextBox& holder = ws.surface->boreholeTemplate();
        const record::DocumentLines document(editor);
        const int line = document.lineAt(editor.selStart());
        if (!document.endsWithLineBreak(line) || !document.endsWithLineBreak(line + 1))
            return;
        const bool onHoleNumber = document.isLabelLine(line + 1, spacingLabel)
            && record::trimBlanks(document.text(line + 1)) == spacingLabel;
        if (!onHoleNumber) {
            if (document.start(line + 1) != document.textLength()) {
                editor.setSelStart(document.start(line + 2));
                if (redatcaret(editor)) {
                    const int further = nextlinestart(editor, editor.selStart());
                    if (further >= 0)
                        editor.setSelStart(further);
                }
            }
            editor.setFocus();
            return;
        }

        // The line after the spacing value: the end of the document, the next section or the next hole.
        const int r = document.endsWithLineBreak(line + 2) ? document.start(line + 3) : document.textLength();
        const bool atEnd = !document.endsWithLineBreak(line + 2)
            || (record::isBlankLine(document.text(line + 3)) && !document.endsWithLineBreak(line + 3));
        const bool sectionFollows = document.isLabelLine(line + 3, sectionLabel);
        auto breakAtEnd = [&] {
            if (!document.endsWithLineBreak(line + 2)) {
                editor.setSelStart(document.textLength());
                editor.setSelText(crlf);
            }
        };
        const record::DocumentLines model(holder);
        if (record::isBlankLine(document.text(line))) {
            // The section's holes end here: on to the next section's number, made first at the document's end.
            if (atEnd) {
                const int head = model.findLabel(sectionLabel);
                const int hole = model.findLabel(boreholeLabel, head + 1);
                if (head < 0 || hole < 0 || !model.endsWithLineBreak(hole + 3))
                    return;
                breakAtEnd();
                editor.setSelStart(r);
                editor.setSelRtf(holderpiece(holder, model.start(head), model.start(hole + 4)));
            }
            if (atEnd || sectionFollows) {
                const record::DocumentLines now(editor);
                editor.setSelStart(now.start(line + 4));
            }
        } else {
            if (atEnd || sectionFollows) {
                const int hole = model.findLabel(boreholeLabel);
                if (hole < 0 || !model.endsWithLineBreak(hole + 3))
                    return;
                breakAtEnd();
                editor.setSelStart(r);
                editor.setSelRtf(holderpiece(holder, model.start(hole), model.start(hole + 4)));
            }
            editor.setSelStart(document.start(line + 2));
        }
        editor.setVisible(true);
        editor.setFocus();
    });
}

void repeatentryline(Workspace& ws, RepeatedLine line)
{
    switch (line) {
    case RepeatedLine::UndisturbedSample: repeatundisturbedsampleline(ws); return;
    case RepeatedLine::DisturbedSample: repeatdisturbedsampleline(ws); return;
    case RepeatedLine::RockSample: repeatrocksampleline(ws); return;
    case RepeatedLine::Spt: repeatsptline(ws); return;
    case RepeatedLine::HeavyDpt: repeatheavydptline(ws); return;
    case RepeatedLine::DptBlows: repeatdptblowline(ws); return;
    case RepeatedLine::SectionHole: repeatsectionholeline(ws); return;
    }
}

} // namespace entry
