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


#include <optional>

using namespace boreholeentry;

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

QList<LayerBlock> layerblocks(const DocumentLines& document, int from)
{
    QList<LayerBlock> blocks;
    for (const BoreholeDocument::LayerArea& area : BoreholeDocument::layerAreas()) {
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

std::optional<LayerShape> layershape(const DocumentLines& document, int extraSeparators)
{
    const std::optional<DepthList> depths = finddepthlist(document, false);
    if (!depths)
        return std::nullopt;
    LayerShape shape{*depths, layerblocks(document, depths->lithologyLine)};
    if (shape.blocks.size() != BoreholeDocument::layerAreas().size())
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

CaretInDepthField caretindepthfield(const DocumentLines& document, const RichTextBox& editor)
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
    const QString part = ws.services->partname(ws.surface->selectedPart());
    const QString field = ws.surface->currentField();
    return part != partnames::newBorehole() && field != partnames::overview()
        && field != partnames::sections();
}

bool caretindepthfieldelserefuse(Workspace& ws)
{
    if (ws.surface->currentField() == fieldlabels::category(fieldlabels::Depth))
        return true;
    dialogs::message(moveToDepthField);
    ws.surface->editor().setFocus();
    return false;
}

void completependinginsertion(Workspace& ws)
{
    if (ws.state->pending.layerInsert() > 0) {
        insertlayer(ws);
        ws.state->pending.dropLayerEdit();
    }
}

} // namespace

LayerEditResult insertlayer(Workspace& ws)
{
    RichTextBox& editor = ws.surface->editor();
    const int k = ws.state->pending.layerInsert();
    if (k < 1)
        return LayerEditResult::NotPending;
    if (ws.surface->boreholeTemplate().textLength() < modelEntryStart + modelEntryLength)
        return LayerEditResult::OutOfShape;
    const DocumentLines document(editor);
    // The new depth line is in the list, its separators not yet in the blocks.
    const std::optional<LayerShape> shape = layershape(document, -1);
    if (!shape || k >= shape->depths.count())
        return LayerEditResult::OutOfShape;

    const HiddenEditor hidden(editor);
    const int caret = editor.selStart();
    const int caretLength = editor.selLength();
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
    editor.select(caret, caretLength);
    editor.setVisible(true);
    editor.setFocus();
    return LayerEditResult::Done;
}

LayerEditResult deletelayer(Workspace& ws)
{
    AppState& state = *ws.state;
    RichTextBox& editor = ws.surface->editor();
    completependinginsertion(ws);
    const int j = state.pending.layerDelete();
    if (j < 2)
        return LayerEditResult::NotPending;
    const DocumentLines document(editor);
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

    const DocumentLines document(editor);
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
    const DocumentLines after(editor);
    if (after.isLabelLine(at.line, BoreholeDocument::layerAreas().first().label))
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

    const DocumentLines document(editor);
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
