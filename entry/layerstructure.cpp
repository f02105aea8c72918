#include "entry/layerstructure.h"

#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "core/editingservices.h"
#include "core/editorsurface.h"
#include "core/workspace.h"
#include "record/boreholedocument.h"
#include "record/documentlines.h"
#include "entry/newborehole.h"
#include "platform/crlf.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"
#include "platform/runtimerules.h"

#include <optional>

namespace entry {

namespace {
const QString moveToDepthField = QStringLiteral("岩土层操作，必须将光标移至（分层孔深：）处！");
const QString moveToLayerBottom = QStringLiteral("删除岩土层请将光标移至或选中欲删除岩土层的分层层底！");
const QString lastLayer = QStringLiteral("仅剩一层，不能删除！");
const QString deleteQuestion = QStringLiteral("该岩土层数据将全部删除，操作是否继续？！");
const QString blocksOutOfStep = QStringLiteral("岩性分层未完整输入！");

// The holder's second layer entry is the model of a new one: its separator line (79 characters and the line
// break), then an empty line. An inserted layer's depth is shown as "---depth---" from this column.
constexpr int modelEntryStart = 83;
constexpr int modelEntryLength = 83;
constexpr int insertedDepthColumn = 34;

// The separators of one per-layer block: the lines after its label up to the next label text that is no
// separator (the next block's label, or the first sample list's).
struct LayerBlock {
    int label = -1;
    QList<int> separators;
};

QList<LayerBlock> layerblocks(const record::DocumentLines& document, int from)
{
    QList<LayerBlock> blocks;
    for (const record::BoreholeDocument::LayerArea& area : record::BoreholeDocument::layerAreas()) {
        LayerBlock block;
        block.label = document.findLabel(area.label, from);
        if (block.label < 0)
            return {};
        int i = block.label + 1;
        for (; document.isLine(i) && (document.isSeparator(i) || !document.startsRed(i)); ++i)
            if (document.isSeparator(i))
                block.separators << i;
        blocks << block;
        from = i;
    }
    return blocks;
}

// The depth list and the blocks, when every block holds `separatorsPerDepthLine` + the depth lines' count
// separators: the shape both procedures need.
struct LayerShape {
    DepthList depths;
    QList<LayerBlock> blocks;
};

std::optional<LayerShape> layershape(const record::DocumentLines& document, int extraSeparators)
{
    const std::optional<DepthList> depths = finddepthlist(document, false);
    if (!depths)
        return std::nullopt;
    LayerShape shape{*depths, layerblocks(document, depths->lithologyLine)};
    if (shape.blocks.size() != record::BoreholeDocument::layerAreas().size())
        return std::nullopt;
    for (const LayerBlock& block : shape.blocks)
        if (block.separators.size() != depths->count() + extraSeparators)
            return std::nullopt;
    return shape;
}

// A fresh copy of the holder's model entry with `depth` shown in its separator: the holder itself is never
// written, so nothing of an earlier, longer depth is left behind. `withEmptyLine` keeps the empty line after the
// separator's line break.
QByteArray newseparator(RichTextBox& holder, const QString& depth, bool withEmptyLine)
{
    RichTextBox entry;
    holder.select(modelEntryStart, modelEntryLength);
    entry.setSelRtf(holder.selRtf());
    const int end = entry.find(crlf);
    if (end > insertedDepthColumn) {
        entry.select(insertedDepthColumn, end - insertedDepthColumn);
        entry.setSelText(QString(end - insertedDepthColumn, u' '));
    }
    const QString shown = QStringLiteral("---") + depth + QStringLiteral("---");
    const int field = std::max(0, end - insertedDepthColumn);
    entry.select(insertedDepthColumn, std::min(int(shown.size()), field));
    entry.setSelText(shown);
    const int separatorEnd = entry.find(crlf) + 2;
    entry.select(0, withEmptyLine ? separatorEnd + 2 : separatorEnd);
    return entry.selRtf();
}

bool isRed(const std::optional<QColor>& colour)
{
    return colour && colour->red() == 255 && colour->green() == 0 && colour->blue() == 0;
}

// The line of the caret, counted in the depth field from its label line (0).
struct CaretInDepthField {
    int line = -1;     // document line of the caret
    int index = -1;    // its index in the field; -1 outside the field
    int fieldLines = 0;
};

CaretInDepthField caretindepthfield(const record::DocumentLines& document, const RichTextBox& editor)
{
    CaretInDepthField at;
    const std::optional<DepthList> depths = finddepthlist(document, false);
    if (!depths)
        return at;
    const int label = depths->firstLine - 1;
    at.line = document.lineAt(editor.selStart());
    at.fieldLines = depths->lithologyLine - label;
    if (at.line >= label && at.line < depths->lithologyLine)
        at.index = at.line - label;
    return at;
}

bool layercommandapplies(const Workspace& ws)
{
    const QString part = ws.services->partname(ws.state->selectedpart);
    const QString field = ws.state->currentfield;
    return part != partnames::newBorehole() && field != partnames::overview()
        && field != partnames::sections();
}

bool caretindepthfieldelserefuse(Workspace& ws)
{
    if (ws.state->currentfield == fieldlabels::category(fieldlabels::Depth))
        return true;
    dialogs::message(moveToDepthField);
    ws.surface->editor().setFocus();
    return false;
}

// What a separator shows of its depth, and a depth line's text as a separator shows it: without hyphens and blanks.
QString depthshown(QStringView text)
{
    QString shown;
    for (const QChar c : text)
        if (c != u'-' && c != u' ')
            shown += c;
    return shown;
}

// Every separator shows the depth of its depth line: one that shows another (a depth retyped since the layers were
// laid out, or moved down a line by an insertion) is made afresh. Needs one separator per depth line in every block.
void refreshseparators(Workspace& ws)
{
    RichTextBox& editor = ws.surface->editor();
    const record::DocumentLines document(editor);
    const std::optional<LayerShape> shape = layershape(document, 0);
    if (!shape)
        return;
    const QStringList depths = depthtexts(document, shape->depths);
    // From the last separator up, so that the positions found stay valid.
    for (auto block = shape->blocks.crbegin(); block != shape->blocks.crend(); ++block) {
        for (qsizetype i = block->separators.size() - 1; i >= 0; --i) {
            const int line = block->separators.at(i);
            if (depthshown(document.view(line)) == depthshown(depths.at(i)))
                continue;
            editor.select(document.start(line), document.start(line + 1) - document.start(line));
            editor.setSelRtf(layerseparators(ws.surface->boreholeTemplate(), {depths.at(i)}));
        }
    }
}

// A depth put above the first one is the top of the hole the layers were typed without: every value stays with
// its layer (the first description is the first layer's), the line typed under the last separator becomes the
// value of the layer that now reaches the bottom, and each block gains a separator at its end. The depth list
// holds the new line already.
void puttopofhole(Workspace& ws, const LayerShape& shape)
{
    RichTextBox& editor = ws.surface->editor();
    const record::DocumentLines document(editor);
    const QString bottom = record::trimBlanks(document.text(shape.depths.firstLine + shape.depths.count() - 1));
    const QByteArray separator = layerseparators(ws.surface->boreholeTemplate(), {bottom});
    for (auto block = shape.blocks.crbegin(); block != shape.blocks.crend(); ++block) {
        const int after = block->separators.last() + 1;
        // The line under the last separator, when it is no label, is the bottom layer's value; the new separator
        // goes under it, with the empty line a laid-out block ends with.
        const bool valueLine = document.isLine(after) && !document.startsRed(after);
        const int at = document.start(valueLine ? after + 1 : after);
        editor.setSelStart(at);
        editor.setSelText(crlf);
        editor.select(at, 2);
        editor.setSelColor(QColor(0, 0, 0));
        editor.setSelStart(valueLine ? at : at + 2);
        editor.setSelRtf(separator);
    }
    refreshseparators(ws);
}

// Whether the pending insertion below the first depth line is the top of the hole put in: the first separator
// shows the depth that is now the second line, the first line holding another.
bool istopofhole(const record::DocumentLines& document, const LayerShape& shape, int k)
{
    if (k != 1 || shape.blocks.isEmpty() || shape.blocks.first().separators.isEmpty())
        return false;
    const QString shown = depthshown(document.view(shape.blocks.first().separators.first()));
    return shown == depthshown(document.view(shape.depths.firstLine + 1))
        && shown != depthshown(document.view(shape.depths.firstLine));
}

void completependinginsertion(Workspace& ws)
{
    if (ws.state->pending.layerInsert() > 0) {
        insertlayer(ws);
        ws.state->pending.dropLayerEdit();
    }
}

} // namespace

namespace {

// The insertion of the depth that depth line k + 1 now holds, below depth line k.
LayerEditResult insertlayerbelow(Workspace& ws, int k)
{
    RichTextBox& editor = ws.surface->editor();
    if (ws.surface->boreholeTemplate().textLength() < modelEntryStart + modelEntryLength)
        return LayerEditResult::OutOfShape;
    const record::DocumentLines document(editor);
    // The new depth line is in the list, its separators not yet in the blocks.
    const std::optional<LayerShape> shape = layershape(document, -1);
    if (!shape || k >= shape->depths.count())
        return LayerEditResult::OutOfShape;

    const HiddenEditor hidden(editor);
    const int caret = editor.selStart();
    const int caretLength = editor.selLength();
    if (istopofhole(document, *shape, k)) {
        puttopofhole(ws, *shape);
        editor.select(caret, caretLength);
        editor.setVisible(true);
        editor.setFocus();
        return LayerEditResult::Done;
    }
    const QString depth = document.text(shape->depths.firstLine + k);
    const QByteArray separator = newseparator(ws.surface->boreholeTemplate(), depth, false);
    const QByteArray separatorAndLine = newseparator(ws.surface->boreholeTemplate(), depth, true);

    // From the last block up, so that the positions found stay valid.
    for (auto block = shape->blocks.crbegin(); block != shape->blocks.crend(); ++block) {
        const int line = block->separators.at(k - 1);
        const int end = document.start(line) + document.length(line);
        editor.select(std::max(end - 1, document.start(line)), end > document.start(line) ? 1 : 0);
        if (isRed(editor.selColor())) {
            const int next = document.start(line + 1);
            editor.setSelStart(next);
            editor.setSelText(crlf);
            editor.select(next, 2);
            editor.setSelColor(QColor(0, 0, 0));
            editor.setSelStart(next + 2);
            editor.setSelRtf(separator);
        } else {
            editor.setSelStart(document.start(line + 2));
            editor.setSelRtf(separatorAndLine);
        }
    }
    refreshseparators(ws);
    editor.select(caret, caretLength);
    editor.setVisible(true);
    editor.setFocus();
    return LayerEditResult::Done;
}

} // namespace

LayerEditResult insertlayer(Workspace& ws)
{
    const int k = ws.state->pending.layerInsert();
    if (k < 1)
        return LayerEditResult::NotPending;
    return insertlayerbelow(ws, k);
}

LayerEditResult deletelayer(Workspace& ws)
{
    AppState& state = *ws.state;
    RichTextBox& editor = ws.surface->editor();
    completependinginsertion(ws);
    const int j = state.pending.layerDelete();
    if (j < 2)
        return LayerEditResult::NotPending;
    const record::DocumentLines document(editor);
    // The depth line is gone from the list; its separators are still in the blocks.
    const std::optional<LayerShape> shape = layershape(document, 1);
    if (!shape || j > shape->depths.count() + 1)
        return LayerEditResult::OutOfShape;

    const HiddenEditor hidden(editor);
    const int caret = editor.selStart();
    for (auto block = shape->blocks.crbegin(); block != shape->blocks.crend(); ++block) {
        const int above = block->separators.at(j - 2);
        const int removed = block->separators.at(j - 1);
        if (removed != above + 2)
            continue; // not a value line between them: this block is left as it is
        editor.select(document.start(above + 1), document.start(removed + 1) - document.start(above + 1));
        editor.setSelText(QString());
    }
    refreshseparators(ws);
    editor.setSelStart(caret);
    editor.setVisible(true);
    editor.setFocus();
    return LayerEditResult::Done;
}

void deletesoillayer(Workspace& ws)
{
    AppState& state = *ws.state;
    RichTextBox& editor = ws.surface->editor();
    if (!layercommandapplies(ws) || !caretindepthfieldelserefuse(ws))
        return;
    completependinginsertion(ws);

    const record::DocumentLines document(editor);
    const CaretInDepthField at = caretindepthfield(document, editor);
    // The label line and the top depth are no layer's bottom: neither can be deleted.
    if (at.index < 2) {
        editor.setFocus();
        dialogs::message(moveToLayerBottom);
        editor.setFocus();
        return;
    }
    if (at.fieldLines <= 3) {
        dialogs::message(lastLayer);
        editor.setFocus();
        return;
    }
    if (!layershape(document, 0)) {
        dialogs::message(blocksOutOfStep);
        editor.setFocus();
        return;
    }
    if (dialogs::message(deleteQuestion, dialogs::Buttons::OkCancel) != dialogs::Answer::Ok) {
        editor.setFocus();
        return;
    }
    state.pending.deleteLayer(at.index);

    const int start = document.start(at.line);
    editor.select(start, document.start(at.line + 1) - start);
    editor.setSelText(QString());
    // The last depth line went: the caret stands on the lithology label and goes on to the first description.
    const record::DocumentLines after(editor);
    if (after.isLabelLine(at.line, record::BoreholeDocument::layerAreas().first().label))
        editor.setSelStart(after.start(at.line + 2));
    deletelayer(ws);
    state.pending.dropLayerEdit();
}

void insertsoillayer(Workspace& ws)
{
    AppState& state = *ws.state;
    RichTextBox& editor = ws.surface->editor();
    if (!layercommandapplies(ws) || !caretindepthfieldelserefuse(ws))
        return;
    completependinginsertion(ws);

    const record::DocumentLines document(editor);
    const CaretInDepthField at = caretindepthfield(document, editor);
    // On the label line a new line would be a depth above the first one, with no block entry to match.
    if (at.index < 1) {
        dialogs::message(moveToDepthField);
        editor.setFocus();
        return;
    }
    if (!layershape(document, 0)) {
        dialogs::message(blocksOutOfStep);
        editor.setFocus();
        return;
    }
    const int end = document.start(at.line) + document.length(at.line);
    editor.setSelStart(end);
    editor.setSelText(crlf);
    editor.select(end, 2);
    editor.setSelColor(QColor(0, 0, 0));
    editor.setSelStart(end + 2);
    state.pending.insertLayer(at.index);
    editor.setFocus();
}

LayerEditResult splitdepthline(Workspace& ws)
{
    RichTextBox& editor = ws.surface->editor();
    if (editor.selLength() != 0)
        return LayerEditResult::NotPending;
    const record::DocumentLines document(editor);
    const std::optional<LayerShape> shape = layershape(document, 0);
    if (!shape)
        return LayerEditResult::OutOfShape;
    const int caret = editor.selStart();
    const int line = document.lineAt(caret);
    const int first = shape->depths.firstLine;
    if (line < first || line >= first + shape->depths.count())
        return LayerEditResult::NotPending;
    // Only a caret with typed text on both sides splits: at either end of a depth Enter moves on.
    const int column = caret - document.start(line);
    const QStringView above = document.view(line).left(column);
    const QStringView below = document.view(line).mid(column);
    if (record::isBlankLine(above) || record::isBlankLine(below))
        return LayerEditResult::NotPending;
    // And only into two depths that rise between their neighbours: a caret left inside a depth after mending a
    // digit is no new layer, and Enter moves on from it.
    if (!runtime::isNumeric(above) || !runtime::isNumeric(below))
        return LayerEditResult::NotPending;
    const double upper = runtime::val(above);
    const double lower = runtime::val(below);
    const bool risesFromAbove = line == first || upper > runtime::val(document.view(line - 1));
    const bool risesToBelow = line + 1 == first + shape->depths.count() || lower < runtime::val(document.view(line + 1));
    if (!(upper < lower && risesFromAbove && risesToBelow))
        return LayerEditResult::NotPending;

    editor.setSelText(crlf);
    editor.select(caret, 2);
    editor.setSelColor(QColor(0, 0, 0));
    // The text before the caret is the new depth, above the one the line held: an insertion below the line
    // before it, or the top of the hole when it is the first line.
    const int index = line - first + 1;
    if (index == 1) {
        const record::DocumentLines split(editor);
        const std::optional<LayerShape> splitShape = layershape(split, -1);
        const HiddenEditor hidden(editor);
        if (splitShape)
            puttopofhole(ws, *splitShape);
    } else {
        insertlayerbelow(ws, index - 1);
    }
    editor.select(caret + 2, 0);
    editor.setVisible(true);
    editor.setFocus();
    return LayerEditResult::Done;
}

} // namespace entry
