// The main window hands the editing code below it its editing core, whose commit commits the open part.

#include "platform/installroot.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/mainwindowaccess.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace commitwiringtest {

TEST(CommitWiring, TheWorkspaceCommitsTheOpenPartIntoItsSlot)
{
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    MainWindow window;
    ASSERT_EQ(workspaceOf(window).services, &inside(window).editingCore);

    // The window starts on the empty overview; a name typed at its value position is committed.
    inside(window).RichTextBox1.setSelStart(11);
    inside(window).RichTextBox1.setSelText(QStringLiteral("  某工程"));
    EXPECT_EQ(workspaceOf(window).services->commitcurrentblock(), CommitResult::Committed);

    EXPECT_EQ(inside(window).state.gcmc, QStringLiteral("某工程"));
    const std::optional<QString> text = inside(window).parts.committedText(project::PartModel::overviewIndex);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->startsWith(QStringLiteral("**gcgk\r\n  某工程\r\n")));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

} // namespace commitwiringtest
