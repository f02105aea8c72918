#pragma once
// An editing core over a copy of the example project, committing for real, for the tests of what becomes of the
// entry left pending in the editor: a borehole copy waiting for its number, a layer insertion, a new borehole
// whose number or layers were refused. Values are typed into the editor's document as the user types them; the
// core's operations are what the window's commands run.

#include "entry/layerstructure.h"
#include "platform/crlf.h"
#include "project/editingcore.h"
#include "project/projectdocument.h"
#include "record/boreholedocument.h"
#include "record/documentlines.h"
#include "tables/rodcorrection.h"
#include "testsupport/editortemplatefiller.h"
#include "tests/project/projectworkspace.h"

struct PendingRun : ProjectWorkspace {
    tables::RodCorrectionTables tables;
    QString path;

    PendingRun()
    {
        tables.loadTextCopies();
        ws.correctionTables = &tables;
        services.commit = nullptr; // the core's own commit
        EXPECT_TRUE(surface.RichTextBox4.loadFile(testdoc::templateFile(QStringLiteral("NEW输入新孔.rtf"))));
        path = example(QStringLiteral("example-project.txt"));
        EXPECT_EQ(core.openproject(path), OpenResult::Opened);
        dialogs.clear();
    }

    int index(const QString& part) const { return partIndex(part); }
    SwitchResult show(const QString& part) { return core.switchpart(index(part)); }
    // The example with continuous penetration series opened, its first borehole in the editor.
    void showFirstDptBorehole()
    {
        ASSERT_EQ(core.openproject(example(QStringLiteral("example-dpt-project.txt"))), OpenResult::Opened);
        ASSERT_EQ(show(parts.boreholeNumbers().value(0)), SwitchResult::Switched)
            << dialogs.messages().join(u'\n').toStdString();
    }

    // The line under the label line `label` of the document in the editor; -1 when there is no such label.
    int lineUnder(const QString& label) const
    {
        const record::DocumentLines d(RichTextBox1);
        const int at = d.findLabel(label);
        return at < 0 ? -1 : at + 1;
    }
    QString textUnder(const QString& label) const { return record::DocumentLines(RichTextBox1).text(lineUnder(label)); }
    void typeUnder(const QString& label, const QString& value)
    {
        const int line = lineUnder(label);
        ASSERT_GE(line, 0) << label.toStdString();
        const record::DocumentLines d(RichTextBox1);
        RichTextBox1.select(d.start(line), int(d.text(line).size()));
        RichTextBox1.setSelText(value);
    }
    QString number() const { return textUnder(record::BoreholeDocument::numberLabel()); }
    void typeNumber(const QString& number) { typeUnder(record::BoreholeDocument::numberLabel(), number); }
    // A new borehole typed into the new-borehole part: its number and its depths, the empty line closing the list.
    void typeNewBorehole(const QString& number, const QStringList& depths)
    {
        typeNumber(number);
        const int line = lineUnder(record::BoreholeDocument::depthLabel());
        ASSERT_GE(line, 0);
        RichTextBox1.setSelStart(record::DocumentLines(RichTextBox1).start(line));
        RichTextBox1.setSelText(depths.join(crlf) + crlf);
        state.pending.setTyped(true);
    }

    // The caret at the start of depth line `k` (0 the label line), the field selector on the depth field.
    void caretOnDepthLine(int k)
    {
        const record::DocumentLines d(RichTextBox1);
        RichTextBox1.setSelStart(d.start(d.findLabel(record::BoreholeDocument::depthLabel()) + k));
        core.showfield(QStringLiteral("分层孔深"));
    }
    // 插入新岩土层 below depth line `k`, and `depth` typed on the line it opens.
    void insertLayerBelow(int k, const QString& depth)
    {
        caretOnDepthLine(k);
        entry::insertsoillayer(ws);
        RichTextBox1.setSelText(depth);
    }
    // What Enter settles before its field's own procedure: a pending number, then a pending layer insertion.
    void enterSettles()
    {
        if (state.pending.numberPending() && core.commitnewborehole() != RegistrationResult::Registered)
            return;
        if (state.pending.layerInsert() > 0) {
            core.insertlayer();
        }
    }
    // The copy command on the open borehole: the source committed and cached, then the copy started, its
    // question for a new number answered.
    void startCopy() { ASSERT_EQ(core.copywholeborehole(QStringLiteral("原孔编号出错，取消复制！")), CopyResult::Pending); }

    QString committed(const QString& part) const
    {
        const int i = index(part);
        return i < 0 ? QString() : parts.committedText(i).value_or(QString());
    }
    // A record of the project file as saved; empty when the file has none.
    QStringList savedRecord(const QString& number) const
    {
        const std::optional<project::ProjectDocument> saved = project::ProjectDocument::read(path);
        const project::ProjectDocument::Block* record = saved ? saved->findRecord(number) : nullptr;
        return record ? record->lines() : QStringList();
    }
};

// A committed text's lines.
inline QStringList committedLines(const QString& text)
{
    return textfile::splitLines(text);
}
