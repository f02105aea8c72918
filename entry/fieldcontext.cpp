#include "entry/fieldcontext.h"

#include "core/workspace.h"
#include "entry/boreholedocument.h"
#include "entry/documentlines.h"
#include "platform/richtextbox.h"

#include <QComboBox>
#include <QListWidget>

namespace {

// Position (from 1) of the first label `label` that starts at or after the 0-based position `from`; 0 when none.
int labelPositionFrom(const DocumentLines& document, const QString& label, int from)
{
    for (int i = document.lineAt(from); i < document.count(); ++i)
        if (document.start(i) >= from && document.isLabelLine(i, label))
            return document.start(i) + 1;
    return 0;
}

bool isOverviewOrSections(const QString& part)
{
    return part == QStringLiteral("工程概况") || part == QStringLiteral("新建工程概况")
           || part == QStringLiteral("工程地质剖面") || part == QStringLiteral("新建工程地质剖面");
}

} // namespace

const QList<FieldLabelCategory>& fieldlabelcategories()
{
    static const QList<FieldLabelCategory> table = {
        {QStringLiteral("钻孔编号："), QStringLiteral("钻孔概况")},
        {QStringLiteral("分层孔深："), QStringLiteral("分层孔深")},
        {QStringLiteral("岩性描述："), QStringLiteral("岩性描述")},
        {QStringLiteral("分层号："), QStringLiteral("分层号")},
        {QStringLiteral("成因符号："), QStringLiteral("成因符号")},
        {QStringLiteral("状态密度："), QStringLiteral("状态密度")},
        {QStringLiteral("含水量："), QStringLiteral("含水量")},
        {QStringLiteral("容许承载力："), QStringLiteral("容许承载力")},
        {QStringLiteral("极限摩阻力："), QStringLiteral("极限摩阻力")},
        {QStringLiteral("原状样样品编号及取样深度："), QStringLiteral("原状样")},
        {QStringLiteral("扰动样样品编号及取样深度："), QStringLiteral("扰动样")},
        {QStringLiteral("岩样样品编号及取样深度："), QStringLiteral("岩样")},
        {QStringLiteral("标贯击数、测试深度及杆长："), QStringLiteral("标贯测试")},
        {QStringLiteral("重Ⅱ击数、测试深度及杆长："), QStringLiteral("重Ⅱ测试")},
        {QStringLiteral("连续动力触探类型："), QStringLiteral("连续动力触探")},
        {QStringLiteral("连续动探阵击击数："), QStringLiteral("连续动探阵击击数")},
        {QStringLiteral("工程名称："), QStringLiteral("工程概况")},
    };
    return table;
}

void updatefieldcontext(Workspace& ws)
{
    AppState& state = *ws.state;
    if (ws.Combo1 && isOverviewOrSections(ws.Combo1->currentText()))
        return;

    // The labels as the hidden list holds them (the main window fills it); the same 17 without it.
    QStringList labels;
    if (ws.List3)
        for (int i = 0; i < ws.List3->count(); ++i)
            labels << ws.List3->item(i)->text();
    if (labels.isEmpty())
        for (const FieldLabelCategory& row : fieldlabelcategories())
            labels << row.label;

    const RichTextBox& editor = *ws.RichTextBox1;
    const DocumentLines document(editor);
    const int caret = editor.selStart();

    // Before any label has governed, the caret is in the borehole's header.
    QString category = fieldlabelcategories().first().category;
    state.fcfhwz = 0;
    for (const QString& label : labels) {
        const int line = document.findLabel(label);
        if (line < 0)
            continue;
        // A label governs from its second character on: position (from 1) below the caret offset.
        const int position = document.start(line) + 1;
        if (position < caret && position > state.fcfhwz) {
            state.fcfhwz = position;
            state.fcfhprompt = label;
        }
    }

    if (state.fcfhprompt == BoreholeDocument::blowsLabel()) {
        // A search from the character before the caret has nothing to start from at the very beginning.
        if (caret == 0)
            return;
        const int nextType = labelPositionFrom(document, BoreholeDocument::seriesLabel(), caret - 1);
        const int nextBlows = labelPositionFrom(document, BoreholeDocument::blowsLabel(), caret - 1);
        // A blow label still ahead of the caret, and no series type label before it: the caret is in the head of
        // a later series (type, scale, penetration, start depth), where the series type governs.
        if (nextBlows > 0 && (nextType < 10 || nextBlows < nextType))
            state.fcfhprompt = BoreholeDocument::seriesLabel();
    }

    for (const FieldLabelCategory& row : fieldlabelcategories())
        if (row.label == state.fcfhprompt) {
            category = row.category;
            break;
        }

    if (ws.Combo3 && ws.Combo3->currentText() != category)
        ws.Combo3->setCurrentText(category);
}
