// The order of the boreholes and their deletion in the Modify menu, on the example project in the main window,
// offscreen: the part selector, the borehole list and the sections' picker always show the same order, the open
// borehole stays open when it moves, and a deleted borehole takes nothing of another with it.

#include "platform/installroot.h"
#include "testsupport/scripteddialogs.h"
#include "project/opening.h"
#include "project/projectdocument.h"
#include "project/saving.h"
#include "project/sectioncache.h"
#include "record/documentlines.h"
#include "testsupport/mainwindowaccess.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace boreholeordertest {

using namespace project;
using namespace record;

namespace {

// Each test gets a fresh temporary root, scripted dialogs and a main window with its own copy of
// the example project opened. The `original` field keeps that project as read from disk before any
// edit, so saved records can later be compared line by line against it.
class BoreholeOrder : public ::testing::Test {
protected:
    // The install root must exist before the window is built. The wait of up to 2000 ms for Timer1
    // lets the window's start-up timer stop before the project is opened.
    BoreholeOrder()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        main = std::make_unique<MainWindow>();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(*main).Timer1.isActive(); }, 2000));
        path = root.file(QStringLiteral("example-project.txt"));
        // The example is copied into the temporary root, so the saves in these tests write to the
        // copy and never to the example under the source tree.
        EXPECT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), path));
        // Owner read and write are set so that later saves to the copy can succeed, whatever
        // permissions the source file had.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(inside(*main).editingCore.openproject(path), OpenResult::Opened);
        // This is read after opening and before any edit. It is a std::optional, and the
        // refused-commit test asserts it is present before using it.
        original = ProjectDocument::read(path);
        // Cleared so that messages and questions raised during start-up and opening do not count
        // toward what the tests expect of asked() and messages().
        dialogs.clear();
    }

    // Opens a part by its selector text, as a user would. If the text is absent, findText gives -1
    // and the assertion on savertfname fails. Resetting richtextbox1change means a later check of
    // the flag sees only what the test's own command did.
    void choose(const QString& part)
    {
        inside(*main).Combo1->setCurrentIndex(inside(*main).Combo1->findText(part));
        ASSERT_EQ(inside(*main).state.savertfname, part);
        stateOf(*main).richtextbox1change = false;
    }
    void trigger(const char* item) { main->menuItem(QString::fromLatin1(item))->trigger(); }

    // Collects the item texts in display order, so List4 and list5 can be compared with the
    // expected order as plain string lists.
    static QStringList texts(const QListWidget* list)
    {
        QStringList t;
        for (int i = 0; i < list->count(); ++i)
            t << list->item(i)->text();
        return t;
    }
    // The three lists agree with the part model, and the open borehole is the one selected.
    void expectOrder(const QStringList& order, const QString& open)
    {
        EXPECT_EQ(inside(*main).parts.boreholeNumbers(), order);
        QStringList selector;
        // Selector entries before firstBoreholeIndex are the fixed parts, so only the entries from
        // that index on are compared with the borehole order.
        for (int i = PartModel::firstBoreholeIndex; i < inside(*main).Combo1->count(); ++i)
            selector << inside(*main).Combo1->itemText(i);
        EXPECT_EQ(selector, order);
        EXPECT_EQ(texts(inside(*main).List4), order);
        EXPECT_EQ(texts(inside(*main).list5), order);
        EXPECT_EQ(inside(*main).state.savertfname, open);
        EXPECT_EQ(inside(*main).Combo1->currentText(), open);
        // combo1listindex is the selector index of the open part. With ZK3 open in the order ZK1,
        // ZK2, ZK3, … it must be firstBoreholeIndex + 2.
        EXPECT_EQ(inside(*main).state.combo1listindex, PartModel::firstBoreholeIndex + order.indexOf(open));
        // With no current item this compares an empty string, so a missing selection fails the
        // check instead of dereferencing null.
        EXPECT_EQ(inside(*main).List4->currentItem() ? inside(*main).List4->currentItem()->text() : QString(), open);
    }

    // Builds ZK<from> through ZK<to> inclusive. For example, numbers(3, 5) gives ZK3, ZK4, ZK5,
    // and from > to gives an empty list.
    static QStringList numbers(int from, int to, std::initializer_list<int> moved = {})
    {
        QStringList n;
        for (int k = from; k <= to; ++k)
            n << QStringLiteral("ZK%1").arg(k);
        Q_UNUSED(moved);
        return n;
    }

    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> main;
    QString path;
    std::optional<ProjectDocument> original;
};

} // namespace

TEST_F(BoreholeOrder, MovesKeepTheThreeListsInStepAndMarkTheProjectChanged)
{
    const QStringList all = numbers(1, 10);
    const struct {
        const char* open;
        const char* item;
        bool moves;
        QStringList order;
    } cases[] = {
        {"ZK1", "mnueditup", false, all},
        {"ZK10", "mnueditdown", false, all},
        {"ZK2", "mnueditup", true, QStringList{"ZK2", "ZK1"} + numbers(3, 10)},
        {"ZK1", "mnueditdown", true, QStringList{"ZK2", "ZK1"} + numbers(3, 10)},
        // The one before the last moves down too.
        {"ZK9", "mnueditdown", true, numbers(1, 8) + QStringList{"ZK10", "ZK9"}},
        {"ZK10", "mnueditup", true, numbers(1, 8) + QStringList{"ZK10", "ZK9"}},
    };
    // Each case reopens the unsaved file from disk, which discards the previous case's move, so
    // every case starts from ZK1 to ZK10 in order.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.open) + " " + c.item);
        ASSERT_EQ(inside(*main).editingCore.openproject(path), OpenResult::Opened);
        const QString open = QString::fromUtf8(c.open);
        choose(open);
        // Taken before the move: moving a borehole must reorder the lists without changing the
        // open borehole's text.
        const QString document = inside(*main).RichTextBox1.text();
        trigger(c.item);
        expectOrder(c.order, open);
        // The first two cases move nothing, ZK1 up and ZK10 down, so the flag must stay false. It
        // must be set only when the order actually changed.
        EXPECT_EQ(inside(*main).state.richtextbox1change, c.moves);
        EXPECT_EQ(inside(*main).RichTextBox1.text(), document);
    }

    // Nothing moves while the overview or the sections are open: the items are not offered there, and their
    // commands run all the same do nothing.
    for (const QString& part : {QStringLiteral("工程概况"), QStringLiteral("工程地质剖面")}) {
        SCOPED_TRACE(part.toStdString());
        ASSERT_EQ(inside(*main).editingCore.openproject(path), OpenResult::Opened);
        choose(QStringLiteral("ZK3"));
        choose(part);
        for (const char* item : {"mnueditup", "mnueditdown"}) {
            EXPECT_FALSE(main->menuItem(QString::fromLatin1(item))->isEnabled()) << item;
            trigger(item);
            // Both the disabled item's trigger and a direct runCommand are tried, so a command
            // reached without the menu is checked too.
            main->runCommand(QString::fromLatin1(item));
        }
        EXPECT_EQ(inside(*main).parts.boreholeNumbers(), all);
        EXPECT_FALSE(inside(*main).state.richtextbox1change);
    }

    // The new order is what a save writes.
    ASSERT_EQ(inside(*main).editingCore.openproject(path), OpenResult::Opened);
    // ZK3 moved up swaps with ZK2, giving ZK1, ZK3, ZK2, ZK4 … ZK10, which must be what the file
    // holds after the save.
    choose(QStringLiteral("ZK3"));
    trigger("mnueditup");
    ASSERT_EQ(inside(*main).editingCore.saveproject(), SaveResult::Saved);
    const std::optional<ProjectDocument> saved = ProjectDocument::read(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->boreholeNumbers(), (QStringList{"ZK1", "ZK3", "ZK2"} + numbers(4, 10)));
}

TEST_F(BoreholeOrder, DeletionOpensTheNextBoreholeAndDropsTheDeletedOneWhole)
{
    // Deleting ZK5 opens ZK6. Deleting the last, ZK10, opens the first, ZK1. Cancel keeps ZK5 open
    // and all ten boreholes.
    const struct {
        const char* open;
        dialogs::Answer answer;
        const char* next;
    } cases[] = {
        {"ZK5", dialogs::Answer::Ok, "ZK6"},
        {"ZK10", dialogs::Answer::Ok, "ZK1"},
        {"ZK5", dialogs::Answer::Cancel, "ZK5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        ASSERT_EQ(inside(*main).editingCore.openproject(path), OpenResult::Opened);
        const QString open = QString::fromUtf8(c.open);
        choose(open);
        // Cleared for each case, so asked() holds only the deletion's confirmation, which must be
        // the one question shown.
        dialogs.clear();
        dialogs.answer(c.answer);
        trigger("muneditdel");
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_EQ(dialogs.asked().first().text,
                  QStringLiteral("即将进行钻孔删除操作！！\r\n按确定将删除选中的钻孔，该钻数据将全部删除！\r\n"
                                 "按取消，则取消钻孔删除操作。"));
        QStringList order = numbers(1, 10);
        // Only an accepted deletion removes the open borehole from the expected order.
        if (c.answer == dialogs::Answer::Ok)
            order.removeOne(open);
        expectOrder(order, QString::fromUtf8(c.next));
        EXPECT_EQ(inside(*main).state.richtextbox1change, c.answer == dialogs::Answer::Ok);
    }
}

TEST_F(BoreholeOrder, DeletingABoreholeWhoseCommitIsRefusedChangesNoOtherBorehole)
{
    choose(QStringLiteral("ZK3"));
    // After these two choices ZK2 is open, and its next borehole, ZK3, is the one the deletion
    // must open.
    choose(QStringLiteral("ZK2"));
    // A depth that is no number: this borehole's commit would be refused.
    const DocumentLines d(inside(*main).RichTextBox1);
    // The value edited is the line two after the depth label, whose text is replaced by "abc".
    const int depths = d.findLabel(QStringLiteral("分层孔深："));
    inside(*main).RichTextBox1.select(d.start(depths + 2), d.length(depths + 2));
    inside(*main).RichTextBox1.setSelText(QStringLiteral("abc"));
    dialogs.answer(dialogs::Answer::Ok);
    trigger("muneditdel");
    // The deletion still goes through after exactly one message. ZK2 must be gone from every list,
    // ZK3 must be open, and no section cache file may remain for ZK2.
    EXPECT_EQ(dialogs.messages().size(), 1) << dialogs.messages().join(u'\n').toStdString();
    QStringList order = numbers(1, 10);
    order.removeOne(QStringLiteral("ZK2"));
    expectOrder(order, QStringLiteral("ZK3"));
    EXPECT_FALSE(QFile::exists(SectionCache::filePath(u"ZK2")));

    // Saved: the borehole is gone, every other record is as it was.
    ASSERT_EQ(inside(*main).editingCore.saveproject(), SaveResult::Saved);
    const std::optional<ProjectDocument> saved = ProjectDocument::read(path);
    ASSERT_TRUE(saved && original);
    EXPECT_EQ(saved->boreholeNumbers(), order);
    EXPECT_EQ(saved->findRecord(QStringLiteral("ZK2")), nullptr);
    // Every remaining record must match the original line for line, so the refused commit of ZK2
    // left no trace in any other borehole.
    for (const QString& number : order) {
        SCOPED_TRACE(number.toStdString());
        ASSERT_NE(saved->findRecord(number), nullptr);
        EXPECT_EQ(saved->findRecord(number)->lines(), original->findRecord(number)->lines());
    }

    // Down to the last borehole: deleting it opens the new-borehole entry.
    while (inside(*main).parts.boreholeNumbers().size() > 1) {
        dialogs.answer(dialogs::Answer::Ok);
        trigger("muneditdel");
    }
    dialogs.answer(dialogs::Answer::Ok);
    trigger("muneditdel");
    EXPECT_TRUE(inside(*main).parts.boreholeNumbers().isEmpty());
    EXPECT_EQ(inside(*main).state.savertfname, QStringLiteral("输入新孔"));
}

TEST_F(BoreholeOrder, PendingLayerInsertionEndsWithItsDocument)
{
    // Opens ZK4, puts the caret on the line three after the depth label, shows the depth field and
    // starts a layer insertion. The pending value must then read 3.
    auto openInsertion = [&] {
        choose(QStringLiteral("ZK4"));
        const DocumentLines d(inside(*main).RichTextBox1);
        inside(*main).RichTextBox1.setSelStart(d.start(d.findLabel(QStringLiteral("分层孔深：")) + 3));
        inside(*main).editingCore.showfield(QStringLiteral("分层孔深"));
        trigger("mnumodifyinsert");
        ASSERT_EQ(stateOf(*main).pending.layerInsert(), 3);
    };
    // The borehole deleted with it: the next borehole's Enter must not complete it there.
    openInsertion();
    dialogs.answer(dialogs::Answer::Ok);
    // ZK4 is deleted while its insertion is pending. ZK5 opens and the pending insertion must be
    // reset to 0, so an Enter there cannot complete it.
    trigger("muneditdel");
    ASSERT_EQ(inside(*main).state.savertfname, QStringLiteral("ZK5"));
    EXPECT_EQ(stateOf(*main).pending.layerInsert(), 0);

    // A new project.
    ASSERT_EQ(inside(*main).editingCore.openproject(path), OpenResult::Opened);
    openInsertion();
    // The new-project command's question is answered No. The overview opens and the pending
    // insertion must again be 0.
    dialogs.answer(dialogs::Answer::No);
    main->runCommand(QStringLiteral("mnufilenew"));
    EXPECT_EQ(inside(*main).state.savertfname, QStringLiteral("工程概况"));
    EXPECT_EQ(stateOf(*main).pending.layerInsert(), 0);
}

} // namespace boreholeordertest
