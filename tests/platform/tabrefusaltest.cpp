// A tab character is kept off the lines the line-break guard keeps in place, typed or dropped there, with its own
// reason; other lines take it.
#include "platform/richtextbox.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace tabrefusaltest {

TEST(TabRefusal, ATabIsRefusedWhereALineBreakIs)
{
    using Why = RichTextBox::Refusal;
    struct Case {
        const char* what;
        bool drop;
        int start;
        int length;
        int target; // of a drop
        std::optional<Why> refused;
    };
    // Lines: 0 empty, 1 "A1" (kept in place), 2 "B<tab>2", 3 "C3" (takes anything).
    const QString original = QStringLiteral("\r\nA1\r\nB\t2\r\nC3\r\n");
    const Case cases[] = {
        {"a tab typed on the line kept", false, 3, 0, 0, Why::Tab},
        {"a tab typed on another line", false, 12, 0, 0, std::nullopt},
        {"text holding a tab dropped on the line kept", true, 6, 3, 3, Why::Tab},
        {"text without one dropped there", true, 11, 2, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RichTextBox box;
        box.setText(original);
        box.setLineBreakGuard([](int firstLine, int lastLine) { return !(firstLine <= 1 && lastLine >= 1); });
        box.select(c.start, c.length);
        QSignalSpy refused(&box, &RichTextBox::editRefused);
        const bool done = c.drop ? box.userMoveSelection(c.target) : box.userInsert(QStringLiteral("\t"));
        EXPECT_EQ(done, !c.refused);
        if (c.refused) {
            EXPECT_EQ(box.text(), original);
            ASSERT_EQ(refused.count(), 1);
            EXPECT_EQ(refused.first().first().value<Why>(), *c.refused);
        } else {
            EXPECT_NE(box.text(), original);
        }
    }
}

} // namespace tabrefusaltest
