#include "entry/sectionstructure.h"

#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "core/editorsurface.h"
#include "core/workspace.h"
#include "record/documentlines.h"
#include "platform/crlf.h"
#include "platform/richtextbox.h"
#include "platform/runtimerules.h"

#include <cmath>

namespace entry {

const QString sectionLabel = QStringLiteral("工程地质剖面编号：");
const QString spacingLabel = QStringLiteral("钻孔间距：");

namespace {

const QString holeLabel = fieldlabels::label(fieldlabels::Number);

bool islabel(const record::DocumentLines& document, int line, const QString& label)
{
    return document.isLabelLine(line, label) && record::trimBlanks(document.text(line)) == label;
}

void replaceline(RichTextBox& editor, int line, const QString& text)
{
    const record::DocumentLines document(editor);
    editor.select(document.start(line), document.length(line));
    editor.setSelText(text);
}

void showeditor(RichTextBox& editor)
{
    editor.setVisible(true);
    editor.setEnabled(true);
    editor.setFocus();
}

} // namespace

QString sectionspacing(const QString& x1, const QString& y1, const QString& x2, const QString& y2)
{
    const double dx = runtime::val(x2) - runtime::val(x1);
    const double dy = runtime::val(y2) - runtime::val(y1);
    QString text = runtime::generalText(std::sqrt(dy * dy + dx * dx) + 0.005);
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? text : text.left(point + 3);
}

void pickboreholeintosection(Workspace& ws, const QString& number)
{
    RichTextBox& editor = ws.surface->editor();
    const AppState& state = *ws.state;
    const record::DocumentLines document(editor);
    const int idLine = document.lineAt(editor.selStart());
    if (!islabel(document, idLine - 1, holeLabel) || !document.isLine(idLine + 2)) {
        showeditor(editor);
        return;
    }
    const int spacingLine = idLine + 2;

    // An empty group for the next borehole, unless one follows already. A group ending the document without a
    // line break gets one first.
    if (!islabel(document, idLine + 3, holeLabel)) {
        RichTextBox& holder = ws.surface->boreholeTemplate();
        const record::DocumentLines model(holder);
        const int group = model.findLabel(holeLabel);
        if (group >= 0 && model.endsWithLineBreak(group + 3)) {
            if (!document.endsWithLineBreak(spacingLine)) {
                editor.setSelStart(document.textLength());
                editor.setSelText(crlf);
            }
            holder.select(model.start(group), model.start(group + 4) - model.start(group));
            const QByteArray empty = holder.selRtf();
            const record::DocumentLines now(editor);
            editor.setSelStart(now.start(idLine + 3));
            editor.setSelRtf(empty);
        }
    }
    replaceline(editor, idLine, number);

    // The previous borehole of the section: the number two lines above this group's label, when a spacing label
    // stands between them.
    QString spacing;
    if (!islabel(document, idLine - 3, spacingLabel)) {
        spacing = QStringLiteral("0.00");
    } else {
        const QString previous = record::trimBlanks(document.text(idLine - 4));
        const std::optional<QString> x1 = state.xcollection.value(previous);
        const std::optional<QString> y1 = state.ycollection.value(previous);
        const std::optional<QString> x2 = state.xcollection.value(number);
        const std::optional<QString> y2 = state.ycollection.value(number);
        if (!x1 || !y1 || !x2 || !y2) {
            showeditor(editor);
            return;
        }
        if (x1->isEmpty() || y1->isEmpty() || x2->isEmpty() || y2->isEmpty()) {
            const record::DocumentLines now(editor);
            editor.select(now.start(spacingLine), now.length(spacingLine));
            showeditor(editor);
            return;
        }
        spacing = sectionspacing(*x1, *y1, *x2, *y2);
    }
    replaceline(editor, spacingLine, spacing);
    const record::DocumentLines now(editor);
    editor.setSelStart(now.start(spacingLine + 2));
    showeditor(editor);
}

void insertsection(Workspace& ws)
{
    if (ws.state->currentfield != partnames::sections())
        return;
    RichTextBox& editor = ws.surface->editor();
    RichTextBox& holder = ws.surface->boreholeTemplate();
    const record::DocumentLines document(editor);
    const int caret = editor.selStart();
    int target = -1;
    for (int i = document.findLabel(sectionLabel); i >= 0; i = document.findLabel(sectionLabel, i + 1))
        if (caret <= 1 || document.start(i) >= caret - 1) {
            target = i;
            break;
        }
    if (target < 0)
        return;
    const record::DocumentLines model(holder);
    const int head = model.findLabel(sectionLabel);
    if (head < 0 || holder.textLength() < 2)
        return;
    holder.select(model.start(head), holder.textLength() - 2 - model.start(head));
    const QByteArray section = holder.selRtf();
    const int at = document.start(target);
    editor.setSelStart(at);
    editor.setSelRtf(section);
    const record::DocumentLines now(editor);
    editor.setSelStart(now.start(target + 1));
    editor.setFocus();
}

} // namespace entry
