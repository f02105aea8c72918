// A whole editing run on the editing core, with no window: a project is opened, parts are switched, values are
// typed into a borehole in the editor, the part is committed and the project saved, and the file written is the
// golden one, byte for byte. The golden file is examples/example-project.txt with the two values typed here, ZK2's
// groundwater depth 9.99 and ZK3's 2.75, and nothing else changed.

#include "platform/crlf.h"
#include "project/committing.h"
#include "project/editingcore.h"
#include "tables/rodcorrection.h"
#include "tests/project/projectworkspace.h"

#include <QDir>
#include <QFile>

namespace editingcoretest {

using namespace project;

namespace {

// Types `value` over the value line under `labelLine` of the document in the editor.
void typeUnder(RichTextBox& editor, const QString& labelLine, const QString& value)
{
    const int at = editor.find(labelLine + crlf);
    ASSERT_GE(at, 0) << labelLine.toStdString();
    const int line = at + int(labelLine.size()) + 2;
    editor.select(line, editor.find(crlf, line) - line);
    editor.setSelText(value);
}

struct EditingRun : ProjectWorkspace {
    tables::RodCorrectionTables tables;

    EditingRun()
    {
        tables.loadTextCopies();
        ws.correctionTables = &tables;
        services.commit = nullptr; // the core's own commit
    }
    int index(const QString& part) const { return partIndex(part); }
};

TEST(EditingCore, AWholeEditingRunWithoutAWindowWritesTheGoldenFile)
{
    EditingRun run;
    const QString path = run.example(QStringLiteral("example-project.txt"));
    ASSERT_EQ(run.core.openproject(path), OpenResult::Opened);
    EXPECT_EQ(run.state.savertfname, QStringLiteral("工程概况"));

    // The open part again, then a borehole: the overview is committed on the way out.
    EXPECT_EQ(run.core.switchpart(0), SwitchResult::AlreadyOpen);
    ASSERT_EQ(run.core.switchpart(run.index(QStringLiteral("ZK2"))), SwitchResult::Switched);
    EXPECT_EQ(run.state.savertfname, QStringLiteral("ZK2"));
    // The part selector and the borehole list show it.
    EXPECT_EQ(run.services.partname(run.surface.selected), QStringLiteral("ZK2"));
    EXPECT_EQ(run.parts.boreholeNumbers().value(run.surface.selected - PartModel::firstBoreholeIndex),
              QStringLiteral("ZK2"));

    // Typed into ZK2: a value the commit refuses keeps it open, the mended one lets the switch go on.
    typeUnder(run.RichTextBox1, QStringLiteral("水位埋深：  "), QStringLiteral("9.99"));
    typeUnder(run.RichTextBox1, QStringLiteral("分层孔深：  "), QStringLiteral("abc"));
    EXPECT_EQ(run.core.switchpart(run.index(QStringLiteral("ZK3"))), SwitchResult::RefusedByCommit);
    EXPECT_EQ(run.state.savertfname, QStringLiteral("ZK2"));
    EXPECT_EQ(run.dialogs.messages().size(), 1);
    typeUnder(run.RichTextBox1, QStringLiteral("分层孔深：  "), QStringLiteral("0.00"));
    ASSERT_EQ(run.core.switchpart(run.index(QStringLiteral("ZK3"))), SwitchResult::Switched);

    // Typed into ZK3 and committed where it stands.
    typeUnder(run.RichTextBox1, QStringLiteral("水位埋深：  "), QStringLiteral("2.75"));
    ASSERT_EQ(run.core.commitcurrentblock(), CommitResult::Committed);

    ASSERT_EQ(run.core.saveproject(), SaveResult::Saved);
    EXPECT_EQ(run.dialogs.messages().size(), 1) << run.dialogs.messages().join(u'\n').toStdString();
    EXPECT_FALSE(run.state.richtextbox1change);
    const QByteArray written = fileBytes(path);
    const QByteArray golden = fileBytes(QStringLiteral(MIRT_FIXTURES_DIR "/editing-run-golden.txt"));
    if (written != golden) {
        // Kept for a look at what differs.
        const QString kept = QDir::temp().filePath(QStringLiteral("editing-run-written.txt"));
        QFile::remove(kept);
        QFile::copy(path, kept);
        ADD_FAILURE() << "the file written differs from the golden one; it is kept as " << kept.toStdString();
    }
}

// The same run with the project file emptied or replaced by another project right after the open: the boreholes
// visited and those never visited come from the project as it was opened, and the save, once 是 is given to its
// question, writes the same golden file.
TEST(EditingCore, AFileChangedWhileOpenReachesNoPart)
{
    const QByteArray other = fileBytes(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-dpt-project.txt"));
    for (const QByteArray& replacement : {QByteArray(), other}) {
        SCOPED_TRACE(replacement.isEmpty() ? "emptied" : "replaced");
        EditingRun run;
        const QString path = run.example(QStringLiteral("example-project.txt"));
        ASSERT_EQ(run.core.openproject(path), OpenResult::Opened);
        ASSERT_TRUE(textfile::writeBytes(path, replacement));

        ASSERT_EQ(run.core.switchpart(run.index(QStringLiteral("ZK2"))), SwitchResult::Switched)
            << run.dialogs.messages().join(u'\n').toStdString();
        typeUnder(run.RichTextBox1, QStringLiteral("水位埋深：  "), QStringLiteral("9.99"));
        ASSERT_EQ(run.core.switchpart(run.index(QStringLiteral("ZK3"))), SwitchResult::Switched);
        typeUnder(run.RichTextBox1, QStringLiteral("水位埋深：  "), QStringLiteral("2.75"));
        ASSERT_EQ(run.core.commitcurrentblock(), CommitResult::Committed);

        run.dialogs.answer(dialogs::Answer::Yes);
        ASSERT_EQ(run.core.saveproject(), SaveResult::Saved);
        ASSERT_EQ(run.dialogs.messages().size(), 1) << run.dialogs.messages().join(u'\n').toStdString();
        EXPECT_TRUE(run.dialogs.messages().first().startsWith(QStringLiteral("工程文件在打开或上次保存后已被其他程序修改")));
        EXPECT_EQ(fileBytes(path), fileBytes(QStringLiteral(MIRT_FIXTURES_DIR "/editing-run-golden.txt")));
    }
}

} // namespace

} // namespace editingcoretest
