// The table of what the commands do with the entry pending in the editor (core/pendingcontract.h), through the
// window: each pending state is brought about with the window's keys and menu items, a value is typed into the
// document, the command runs from its menu item (the part switch from the part selector), the questions on the way
// are answered so that the command goes on, and what was registered, committed and left pending is read back.
// The commands that give the whole project up (open, new project, exit) and the merge are run on the core alone.

#include "core/pendingcontract.h"
#include "platform/installroot.h"
#include "platform/richtextedit.h"
#include "platform/textfile.h"
#include "record/boreholedocument.h"
#include "record/documentlines.h"
#include "testsupport/keyboard.h"
#include "testsupport/mainwindowaccess.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace pendingcontractwindowtest {

namespace {

using namespace pendingcontract;
using dialogs::Answer;
using record::DocumentLines;

const QString copyNumber = QStringLiteral("ZK11");
const QString marker = QStringLiteral("9.87"); // typed as the groundwater depth before the command
const QString newBoreholePart = QStringLiteral("输入新孔");

bool runInTheWindow(Command c)
{
    return c != Command::Open && c != Command::NewProject && c != Command::Exit && c != Command::Merge;
}

class PendingThroughTheWindow {
public:
    PendingThroughTheWindow()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        main = std::make_unique<MainWindow>();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(*main).Timer1.isActive(); }, 2000));
        path = root.file(QStringLiteral("example-project.txt"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(inside(*main).editingCore.openproject(path), OpenResult::Opened);
        dialogs.clear();
    }

    RichTextBox& editor() { return inside(*main).RichTextBox1; }
    void type(const QString& text) { typeInto(inside(*main).editorView, text); }
    void enter() { QTest::keyClick(inside(*main).editorView, Qt::Key_Return); }
    void trigger(const char* item) { main->menuItem(QString::fromLatin1(item))->trigger(); }
    void choose(const QString& part) { inside(*main).Combo1->setCurrentIndex(inside(*main).Combo1->findText(part)); }
    int index(const QString& part) const { return inside(*main).parts.findBoreholeIgnoringCase(part); }
    const PendingEntry& pending() { return stateOf(*main).pending; }

    // The value line under `label` selected and `value` typed over it.
    void typeUnder(const QString& label, const QString& value)
    {
        const DocumentLines lines(editor());
        const int line = lines.findLabel(label) + 1;
        ASSERT_GT(line, 0) << label.toStdString();
        editor().select(lines.start(line), lines.length(line));
        type(value);
    }
    QString textUnder(const QString& label)
    {
        const DocumentLines lines(editor());
        return lines.text(lines.findLabel(label) + 1);
    }
    // The start of the line `offset` lines below the label line `label`.
    int lineStart(const QString& label, int offset)
    {
        const DocumentLines lines(editor());
        return lines.start(lines.findLabel(label) + offset);
    }

    // A new borehole typed into the new-borehole part: its number, and its depths with Enter after each.
    void typeBorehole(const QString& number, const QStringList& depths)
    {
        trigger("mnuoptionzkgk");
        type(number);
        trigger("mnuoptionks");
        for (const QString& depth : depths) {
            type(depth);
            enter();
        }
    }

    void bringAbout(Pending p)
    {
        if (inNewBoreholePart(p)) {
            choose(newBoreholePart);
            ASSERT_EQ(inside(*main).state.savertfname, newBoreholePart);
            if (p == Pending::UndividedLayers) {
                typeBorehole(copyNumber, {QStringLiteral("0")});
                enter(); // 岩土层未划分！
            } else {
                // Another borehole's number: OK at its refusal, the entry stays with its number refused.
                typeBorehole(QStringLiteral("ZK2"), {QStringLiteral("0"), QStringLiteral("2.50")});
                dialogs.answer(Answer::Ok);
                enter();
                ASSERT_TRUE(pending().numberPending());
                if (p == Pending::RefusedNumber) {
                    trigger("mnuoptionzkgk");
                    editor().select(editor().selStart(), 3);
                    type(copyNumber); // corrected
                } else {
                    // Refused again at the next Enter, and 取消: the entry is given up.
                    dialogs.answer(Answer::Cancel);
                    enter();
                }
            }
        } else {
            choose(QStringLiteral("ZK1"));
            ASSERT_EQ(inside(*main).state.savertfname, QStringLiteral("ZK1"));
            if (hasCopy(p)) {
                trigger("mnuoptioncopy"); // 请输入复制后的新孔号！
                trigger("mnuoptionzkgk");
                editor().select(editor().selStart(), 3);
                type(copyNumber);
            }
            if (hasInsertion(p)) {
                trigger("mnuoptionks");
                editor().setSelStart(lineStart(record::BoreholeDocument::depthLabel(), 1));
                trigger("mnumodifyinsert");
                type(QStringLiteral("1.00"));
            }
        }
        typeUnder(QStringLiteral("水位埋深："), marker);
        ASSERT_EQ(pendingof(pending()), p) << dialogs.messages().join(u'\n').toStdString();
        dialogs.clear();
    }

    void run(Command c, Pending p)
    {
        switch (c) {
        case Command::PartSwitch:
            choose(QStringLiteral("ZK3"));
            break;
        case Command::Save:
        case Command::SaveAs:
            if (hasCopy(p)) {
                dialogs.answer(Answer::Cancel); // 取消复制: the save goes on
                dialogs.answer(Answer::Ok);     // what was typed for the copy given up with it
            }
            if (p == Pending::Discarded)
                dialogs.answer(Answer::Cancel); // the number asked for again: left given up
            if (c == Command::SaveAs)
                dialogs.answerFile(root.file(QStringLiteral("saved-as.txt")));
            trigger(c == Command::Save ? "mnufilesave" : "mnufilesaveas");
            break;
        case Command::DeleteBorehole:
            dialogs.answer(Answer::Ok); // 即将进行钻孔删除操作！！…
            trigger("muneditdel");
            break;
        case Command::MoveBorehole:
            trigger("mnueditdown");
            break;
        case Command::InsertLayer:
            trigger("mnuoptionks");
            if (inside(*main).state.combo1listindex >= project::PartModel::firstBoreholeIndex)
                editor().setSelStart(lineStart(record::BoreholeDocument::depthLabel(), 4));
            trigger("mnumodifyinsert");
            if (pending().layerInsert() > 0)
                type(QStringLiteral("3.00"));
            break;
        case Command::DeleteLayer:
            trigger("mnuoptionks");
            if (inside(*main).state.combo1listindex >= project::PartModel::firstBoreholeIndex)
                editor().setSelStart(lineStart(record::BoreholeDocument::depthLabel(), 6));
            dialogs.answer(Answer::Ok);
            trigger("mnumodifydelete");
            break;
        case Command::NewBorehole:
            if (p == Pending::Discarded)
                dialogs.answer(Answer::Cancel); // the number asked for again: left given up
            trigger("mnuoptionnewzk");
            break;
        case Command::Copy:
            trigger("mnuoptioncopy");
            break;
        case Command::Open:
        case Command::NewProject:
        case Command::Exit:
        case Command::Merge:
            break;
        }
    }

    std::optional<QString> committed(const QString& part) const
    {
        const int i = index(part);
        return i < 0 ? std::nullopt : inside(*main).parts.committedText(i);
    }
    QStringList committedSet() const
    {
        QStringList texts;
        for (int i = 0; i < inside(*main).parts.count(); ++i)
            texts << inside(*main).parts.committedText(i).value_or(QStringLiteral("(none)"));
        texts.sort();
        return texts;
    }
    bool anyCommittedWith(const QString& line) const
    {
        for (int i = 0; i < inside(*main).parts.count(); ++i)
            if (textfile::splitLines(inside(*main).parts.committedText(i).value_or(QString())).contains(line))
                return true;
        return false;
    }

    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> main;
    QString path;
};

TEST(PendingContractInTheWindow, EachCommandDoesWithThePendingEntryWhatItsRowSays)
{
    for (const Rule& rule : rules) {
        if (!runInTheWindow(rule.command))
            continue;
        SCOPED_TRACE(testing::Message() << "pending " << int(rule.pending) << " × command " << int(rule.command));
        PendingThroughTheWindow w;
        w.bringAbout(rule.pending);
        if (::testing::Test::HasFatalFailure())
            return;
        const QString open = inside(*w.main).state.savertfname;
        const QStringList before = w.committedSet();
        const std::optional<QString> sourceBefore = w.committed(QStringLiteral("ZK1"));

        w.run(rule.command, rule.pending);
        const std::string log = w.dialogs.messages().join(u'\n').toStdString();

        EXPECT_EQ(w.index(copyNumber) >= 0, rule.number == Number::Registered) << log;
        switch (rule.document) {
        case Document::Untouched:
            EXPECT_EQ(w.committedSet(), before) << log;
            break;
        case Document::Committed: {
            const QString as = rule.number == Number::Registered ? copyNumber : open;
            const QStringList text = textfile::splitLines(w.committed(as).value_or(QString()));
            EXPECT_TRUE(text.contains(marker)) << as.toStdString() << '\n' << log;
            if (hasInsertion(rule.pending)) {
                EXPECT_TRUE(text.contains(QStringLiteral("1.00"))) << "the insertion completed";
            }
            if (rule.number == Number::Registered && !inNewBoreholePart(rule.pending)
                && rule.command != Command::DeleteBorehole) {
                EXPECT_EQ(w.committed(QStringLiteral("ZK1")), sourceBefore) << "the source keeps its text";
            }
            break;
        }
        case Document::NotCommitted:
            EXPECT_FALSE(w.anyCommittedWith(marker)) << log;
            if (rule.number == Number::GivenBack) {
                EXPECT_EQ(w.committed(QStringLiteral("ZK1")), sourceBefore) << "the source as committed";
                EXPECT_EQ(inside(*w.main).state.savertfname, QStringLiteral("ZK1"));
                EXPECT_EQ(w.textUnder(record::BoreholeDocument::numberLabel()), QStringLiteral("ZK1"));
                EXPECT_NE(w.textUnder(QStringLiteral("水位埋深：")), marker);
            }
            break;
        case Document::Refused:
            EXPECT_FALSE(w.anyCommittedWith(marker)) << log;
            EXPECT_EQ(inside(*w.main).state.savertfname, rule.number == Number::Registered ? copyNumber : open);
            // The message the row's note names is the one the window shows.
            if (QString::fromUtf8(rule.note).endsWith(u'！')) {
                EXPECT_EQ(w.dialogs.messages().value(0), QString::fromUtf8(rule.note)) << log;
            }
            EXPECT_FALSE(w.dialogs.messages().isEmpty());
            break;
        }
        EXPECT_EQ(pendingof(w.pending()), rule.after) << int(pendingof(w.pending())) << '\n' << log;
        EXPECT_EQ(w.pending().layerDelete(), 0);
    }
}

} // namespace

} // namespace pendingcontractwindowtest
