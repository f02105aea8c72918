#include "platform/dialogs.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace dialogstest {

using namespace dialogs;

namespace {

// A command in the manner of the program's own: asks whether to save before going on.
struct CloseCommand {
    int saves = 0;
    bool closed = false;
    void run(bool changed)
    {
        // Only Yes or No goes on to close; Cancel, or no answer at all, returns with closed left
        // false, so nothing is done.
        if (changed) {
            switch (message(QStringLiteral("文件已改变，是否保存？"), Buttons::YesNoCancel,
                            QStringLiteral("退出工程提示"))) {
            case Answer::Yes: ++saves; break;
            case Answer::No: break;
            default: return;
            }
        }
        closed = true;
    }
};

} // namespace

TEST(ScriptedDialogs, AnswersAYesNoCancelQuestionFromTheScript)
{
    const struct {
        std::optional<Answer> answer;
        int saves;
        bool closed;
    } cases[] = {
        {Answer::Yes, 1, true},
        {Answer::No, 0, true},
        {Answer::Cancel, 0, false},
        {std::nullopt, 0, false}, // an unscripted question cancels
    };
    for (const auto& c : cases) {
        ScriptedDialogs script;
        if (c.answer)
            script.answer(*c.answer);
        CloseCommand command;
        command.run(true);
        EXPECT_EQ(command.saves, c.saves);
        EXPECT_EQ(command.closed, c.closed);
        // run(true) always reaches message, so each case records exactly one question, answered or
        // not.
        ASSERT_EQ(script.asked().size(), 1);
        EXPECT_EQ(script.asked()[0].text, QStringLiteral("文件已改变，是否保存？"));
        EXPECT_EQ(script.asked()[0].title, QStringLiteral("退出工程提示"));
        EXPECT_EQ(script.asked()[0].buttons, Buttons::YesNoCancel);
        EXPECT_EQ(script.asked()[0].answered, c.answer.has_value());
    }
}

TEST(ScriptedDialogs, UntitledBoxShowsTheApplicationTitle)
{
    ScriptedDialogs script;
    setApplicationTitle(QStringLiteral("MIRT"));
    // With no answer scripted, a plain box still gives Ok, and with no title given it takes the
    // one set just before.
    EXPECT_EQ(message(QStringLiteral("工程未取名保存！请先保存工程！")), Answer::Ok);
    EXPECT_EQ(script.asked()[0].title, QStringLiteral("MIRT"));
    EXPECT_EQ(script.messages(), QStringList{QStringLiteral("工程未取名保存！请先保存工程！")});
}

TEST(ScriptedDialogs, InputAndFileAnswersIncludingCancel)
{
    ScriptedDialogs script;
    script.answerInput(QStringLiteral("ZK9"));
    script.answerInput(std::nullopt);
    script.answerFile(QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(input(QStringLiteral("请输入钻孔编号")), QStringLiteral("ZK9"));
    EXPECT_EQ(input(QStringLiteral("请输入钻孔编号")), std::nullopt);
    EXPECT_EQ(service().saveFile(QStringLiteral("另存为"), QStringLiteral("工程文件 (*.txt)"), {}, {}),
              QStringLiteral("/tmp/a.txt"));
    // The single answerFile answer was used up by saveFile, so openFile meets none and gives
    // nullopt.
    EXPECT_EQ(service().openFile(QStringLiteral("打开"), {}, {}), std::nullopt);
    EXPECT_FALSE(script.asked().last().answered);
}

TEST(WaitCursor, IsRestoredOnEveryWayOut)
{
    ScriptedDialogs script;
    try {
        // The throw unwinds this scope, and WaitCursor's destructor turns the cursor off again.
        WaitCursor busy;
        EXPECT_TRUE(script.waitCursorOn());
        throw 1;
    } catch (int) {
    }
    EXPECT_FALSE(script.waitCursorOn());
}

} // namespace dialogstest
