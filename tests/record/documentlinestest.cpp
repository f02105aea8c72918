#include "record/documentlines.h"
#include "platform/richtextbox.h"
#include "testsupport/colouredtext.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace documentlinestest {

using namespace record;

namespace {

const QColor red(255, 0, 0);
const QColor black(0, 0, 0);


} // namespace

// Labels are red text at a line start, never the same words typed in black or only partly red.
TEST(DocumentLines, FindsLabelsByTheirRedStartOnly)
{
    RichTextBox box;
    testdoc::writeRuns(box, {{QStringLiteral("钻孔编号：\r\n"), black},            // 0: typed, black
                {QStringLiteral("钻孔"), red},                        // 1: only partly red
                {QStringLiteral("编号：\r\n"), black},
                {QStringLiteral("钻孔编号：附注"), red},             // 2: the label, more red after it
                {QStringLiteral("\r\nZK1\r\n"), black},               // 3: its value
                {QStringLiteral("x------------------1.50\r\n"), red}, // 4: a separator, the run inside
                {QStringLiteral("-----\r\n"), red},                   // 5: too short a run
                {QStringLiteral("------------------"), black}});      // 6: a run typed in black
    const DocumentLines d(box);
    ASSERT_EQ(d.count(), 7);
    EXPECT_EQ(d.textLength(), box.textLength());
    for (int i = 0; i < d.count(); ++i) {
        EXPECT_EQ(box.text().mid(d.start(i), d.length(i)), d.text(i)) << i;
        EXPECT_EQ(d.view(i), d.text(i)) << i;
    }

    const QString label = QStringLiteral("钻孔编号：");
    const struct {
        int from;
        int found;
    } searches[] = {{0, 2}, {-5, 2}, {1, 2}, {2, 2}, {3, -1}, {6, -1}, {7, -1}, {99, -1}};
    for (const auto& s : searches)
        EXPECT_EQ(d.findLabel(label, s.from), s.found) << "from " << s.from;
    EXPECT_EQ(d.findLabel(QStringLiteral("钻孔编码："), 0), -1) << "the same first character, other words";
    EXPECT_EQ(d.findLabel(QStringLiteral("钻孔编号：附注"), 0), 2) << "all of it red";
    EXPECT_EQ(d.findLabel(QStringLiteral("钻孔编号：附注二"), 0), -1) << "longer than the red run";
    EXPECT_EQ(d.findLabel(QStringLiteral("x---"), 3), 4);
    EXPECT_EQ(d.findLabel(QStringLiteral("-----"), 0), 5);
    EXPECT_EQ(d.findLabel(QStringLiteral("钻孔"), 0), 1) << "a red start long enough is a label";
    EXPECT_EQ(d.findLabel(QString(), 3), 3) << "every line begins with nothing";
    EXPECT_FALSE(d.isLabelLine(0, label));
    EXPECT_FALSE(d.isLabelLine(1, label));
    EXPECT_TRUE(d.isLabelLine(2, label));

    const bool separators[] = {false, false, false, false, true, false, false};
    for (int i = 0; i < d.count(); ++i)
        EXPECT_EQ(d.isSeparator(i), separators[i]) << i;
}

} // namespace documentlinestest
