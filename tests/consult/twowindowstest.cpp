// Two windows with one category loaded (MIRT's 知识库 window and Pellimor, or two Pellimors), each having read the
// catalogue before the other changed it: every change of one after every change of the other. What the category
// holds then is what it would hold had the second window opened after the first's change, or, when the second's
// change meets a title the first renamed or deleted or a document it rewrote, what the first left, the second's
// refusal said naming the title. Either way no title is left without its document, no document without its title
// and no document is replaced unasked; the second window says once that it took the other's catalogue. Measured in
// one program and with the second window in a program of its own.

#include "consult/catalogue.h"
#include "consult/catalogueedits.h"
#include "consult/knowledgebase.h"
#include "consult/pellidesk.h"
#include "platform/richtextbox.h"
#include "platform/textfile.h"
#include "testsupport/patience.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

namespace twowindowstest {

using namespace consult;
using dialogs::Answer;
using dialogs::ScriptedDialogs;

namespace {

const QString category = QStringLiteral("规范");

void writeRtf(const QString& path, const QString& text)
{
    RichTextBox box;
    box.setText(text);
    ASSERT_TRUE(box.saveFile(path));
}

// The knowledge base of one category 规范: 总则 ─┬─ 地基 ── 承载力, └─ 勘探, every title with its document (地基 with
// two), and a word document outside it.
void makeBase(const QString& root)
{
    const QString folder = root + category + u'/';
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(textfile::writeLines(folder + QStringLiteral("treedir.txt"),
                                     {"", "1", "总则", "1", "总则", "地基", "0", "地基", "承载力", "0", "总则", "勘探",
                                      "**end"}));
    for (const char* title : {"总则", "地基", "承载力"})
        writeRtf(folder + QString::fromUtf8(title) + QStringLiteral(".rtf"),
                 QString::fromUtf8(title) + QStringLiteral("的说明"));
    ASSERT_TRUE(textfile::writeBytes(folder + QStringLiteral("地基.xls"), "the sheet of 地基"));
    ASSERT_TRUE(textfile::writeBytes(folder + QStringLiteral("勘探.doc"), "勘探"));
}

// What a window said: its messages, not its questions.
QStringList saidBy(const ScriptedDialogs& answers)
{
    QStringList texts;
    for (const ScriptedDialogs::Asked& asked : answers.asked()) {
        if (asked.kind == ScriptedDialogs::Kind::Message && asked.buttons == dialogs::Buttons::Ok)
            texts << asked.text;
    }
    return texts;
}

CatalogueNode* title(Pellidesk& desk, const char* text)
{
    return desk.catalogue().find(QString::fromUtf8(text));
}

// One change of a window in two parts: what the window does while it still shows the catalogue it read (the title
// chosen, the document written, the save made pending), and the command or click that changes the category. `name`
// is the title the change gives.
struct Change {
    const char* kind;
    std::function<void(Pellidesk&, ScriptedDialogs&, const QString& name)> begin;
    std::function<void(Pellidesk&, ScriptedDialogs&, const QString& name)> finish;
    bool addsTitleWithoutDocument = false;
    bool deletes = false;
    bool rewritesDocument = false; // of 地基
};

const std::vector<Change>& changes()
{
    static const std::vector<Change> all = {
        {"add",
         [](Pellidesk& desk, ScriptedDialogs& answers, const QString& name) {
             answers.answerInput(name);
             desk.dirAdd();
         },
         [](Pellidesk& desk, ScriptedDialogs& answers, const QString&) {
             answers.answerInput(QStringLiteral("2"));
             desk.nodeClick(title(desk, "地基"));
         },
         true},
        {"delete",
         [](Pellidesk& desk, ScriptedDialogs&, const QString&) { desk.setSelectedTitle(title(desk, "地基")); },
         [](Pellidesk& desk, ScriptedDialogs& answers, const QString&) {
             answers.answer(Answer::Ok);
             desk.dirDelete();
         },
         false, true},
        {"move",
         [](Pellidesk& desk, ScriptedDialogs& answers, const QString&) {
             desk.setSelectedTitle(title(desk, "地基"));
             answers.answer(Answer::Ok);
             desk.dirMove();
         },
         [](Pellidesk& desk, ScriptedDialogs& answers, const QString&) {
             answers.answerInput(QStringLiteral("3"));
             desk.nodeClick(title(desk, "勘探"));
         }},
        {"rename",
         [](Pellidesk& desk, ScriptedDialogs&, const QString&) { desk.setSelectedTitle(title(desk, "地基")); },
         [](Pellidesk& desk, ScriptedDialogs& answers, const QString& name) {
             answers.answerInput(name);
             desk.dirModify();
         }},
        {"store",
         [](Pellidesk& desk, ScriptedDialogs& answers, const QString& name) {
             desk.fileNew();
             desk.richText().userInsert(name + QStringLiteral("的内容"));
             answers.answerInput(name);
             desk.fileSave();
         },
         [](Pellidesk& desk, ScriptedDialogs& answers, const QString&) {
             answers.answerInput(QStringLiteral("2"));
             desk.nodeClick(title(desk, "地基"));
         }},
        {"save as",
         [](Pellidesk& desk, ScriptedDialogs& answers, const QString& name) {
             desk.nodeClick(title(desk, "勘探"));
             answers.answerInput(name);
             desk.fileSaveAs();
         },
         [](Pellidesk& desk, ScriptedDialogs& answers, const QString&) {
             answers.answerInput(QStringLiteral("1"));
             desk.nodeClick(title(desk, "地基"));
         }},
        {"replace",
         [](Pellidesk& desk, ScriptedDialogs& answers, const QString& name) {
             desk.fileNew();
             desk.richText().userInsert(name + QStringLiteral("替换地基"));
             answers.answerInput(QStringLiteral("随便"));
             desk.fileSave();
         },
         [](Pellidesk& desk, ScriptedDialogs& answers, const QString&) {
             answers.answerInput(QStringLiteral("4"));
             desk.nodeClick(title(desk, "地基"));
         },
         false, false, true},
        {"save",
         [](Pellidesk& desk, ScriptedDialogs&, const QString& name) {
             desk.nodeClick(title(desk, "地基"));
             desk.richText().userInsert(name + QStringLiteral("的修改"));
         },
         [](Pellidesk& desk, ScriptedDialogs&, const QString&) { desk.fileSave(); }, false, false, true},
        // 地基's document edited, then a click on another title answered 是: the save before the click takes the
        // other window's catalogue, and the click still shows the title clicked.
        {"click",
         [](Pellidesk& desk, ScriptedDialogs&, const QString& name) {
             desk.nodeClick(title(desk, "地基"));
             desk.richText().userInsert(name + QStringLiteral("的修改"));
         },
         [](Pellidesk& desk, ScriptedDialogs& answers, const QString&) {
             answers.answer(Answer::Yes);
             desk.nodeClick(title(desk, "承载力"));
         },
         false, false, true},
    };
    return all;
}

const Change& changeOf(const QString& kind)
{
    for (const Change& change : changes()) {
        if (kind == QString::fromUtf8(change.kind))
            return change;
    }
    ADD_FAILURE() << "no change " << kind.toStdString();
    return changes().front();
}

// What the category folder holds: every file by name with its bytes (the catalogue among them), and every hidden
// entry (a journal, a private document) by name.
using Snapshot = QMap<QString, QByteArray>;

Snapshot snapshot(const QString& folder)
{
    Snapshot files;
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : QDir(folder).entryList(all))
        files.insert(name, fileBytes(folder + name));
    return files;
}

QString describe(const Snapshot& files)
{
    QStringList out;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        out << it.key();
    const Catalogue catalogue =
        Catalogue::fromLines(textfile::splitLines(textfile::decode(files.value("treedir.txt"))));
    QStringList titles;
    for (const CatalogueNode* node : catalogue.preorder())
        titles << (node->parent ? node->parent->title + u'>' : QString()) + node->title;
    return QStringLiteral("files %1; catalogue %2").arg(out.join(u' '), titles.join(u' '));
}

QStringList refusals(const QStringList& said)
{
    QStringList out;
    for (const QString& text : said) {
        if (!text.startsWith(pellideskText::caughtUp.arg(category)))
            out << text;
    }
    return out;
}

// One window's change, all of it, on a knowledge base where it opens now; nothing when a title it needs is gone.
std::optional<QStringList> changeAlone(const QString& root, const Change& change, const QString& name)
{
    ScriptedDialogs answers;
    Pellidesk desk;
    desk.setRoot(root);
    desk.load();
    for (const char* needed : {"地基", "勘探"}) {
        if (!title(desk, needed))
            return std::nullopt;
    }
    change.begin(desk, answers, name);
    change.finish(desk, answers, name);
    return saidBy(answers);
}

// The file of the document a window shows, by name.
QString shownBy(const Pellidesk& desk)
{
    return QFileInfo(desk.currentDocument().path).fileName();
}

struct Outcome {
    Snapshot files;
    QStringList saidByB;
    QString shownByB;
};

// What a second window's change, begun before the first's, must leave: the outcome checked against the category
// after the first's change alone and after both in turn.
void expectOutcome(const Change& a, const Change& b, const QString& nameB, const Outcome& both)
{
    const QString nameA = QStringLiteral("甲");
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString root = scratch.path() + QStringLiteral("/Pellimor/");
    const QString folder = root + category + u'/';
    makeBase(root);
    const Snapshot before = snapshot(folder);
    const std::optional<QStringList> saidByA = changeAlone(root, a, nameA);
    ASSERT_TRUE(saidByA);
    ASSERT_EQ(*saidByA, QStringList());
    const Snapshot afterA = snapshot(folder);
    const std::optional<QStringList> saidInTurn = changeAlone(root, b, nameB);
    const Snapshot inTurn = snapshot(folder);

    const QStringList refused = refusals(both.saidByB);
    const bool aChangedCatalogue = afterA.value("treedir.txt") != before.value("treedir.txt");
    // Said once that the catalogue was taken, whenever the other window had written it.
    const qsizetype caughtUp = both.saidByB.size() - refused.size();
    EXPECT_EQ(caughtUp, aChangedCatalogue ? 1 : 0) << both.saidByB.join(u'\n').toStdString();
    if (refused.isEmpty()) {
        ASSERT_TRUE(saidInTurn) << "B's change went through although its title was gone";
        EXPECT_TRUE(both.files == inTurn) << "both windows:  " << describe(both.files).toStdString()
                                      << "\nin turn:       " << describe(inTurn).toStdString();
        if (QByteArrayView(b.kind) == "click") {
            EXPECT_EQ(both.shownByB, QStringLiteral("承载力.rtf"));
        }
    } else {
        // Refused: the category is as the first window left it, and the message names the title.
        EXPECT_TRUE(both.files == afterA) << refused.join(u'\n').toStdString() << "\nboth windows: "
                                      << describe(both.files).toStdString()
                                      << "\nafter A:      " << describe(afterA).toStdString();
        EXPECT_TRUE(refused.join(u'\n').contains(QStringLiteral("“地基"))
                    || refused.join(u'\n').contains(QStringLiteral("“%1").arg(nameB)))
            << refused.join(u'\n').toStdString();
        // Refused only where the change in turn is refused too, or meets the document the first rewrote.
        const bool refusedInTurn = !saidInTurn || !saidInTurn->isEmpty();
        EXPECT_TRUE(refusedInTurn || (a.rewritesDocument && b.rewritesDocument))
            << "refused although it goes through in turn: " << refused.join(u'\n').toStdString();
    }
    // No title without its document but a title just added, no document without a title but a deleted one's.
    const Catalogue catalogue =
        Catalogue::fromLines(textfile::splitLines(textfile::decode(both.files.value("treedir.txt"))));
    QStringList titles;
    for (const CatalogueNode* node : catalogue.preorder())
        titles << node->title;
    QStringList added;
    if (a.addsTitleWithoutDocument)
        added << nameA;
    if (b.addsTitleWithoutDocument)
        added << nameB;
    for (const QString& t : titles) {
        const bool hasDocument = std::any_of(documentExtensions().begin(), documentExtensions().end(),
                                             [&](const QString& e) { return both.files.contains(t + e); });
        EXPECT_TRUE(hasDocument || added.contains(t)) << "title without a document: " << t.toStdString();
    }
    for (auto it = both.files.cbegin(); it != both.files.cend(); ++it) {
        if (it.key().startsWith(u'.')) {
            ADD_FAILURE() << "left behind: " << it.key().toStdString();
            continue;
        }
        if (it.key() == u"treedir.txt")
            continue;
        const QString owner = topicTitle(it.key());
        const bool deletedTitle = (a.deletes || b.deletes) && (owner == u"地基" || owner == u"承载力");
        EXPECT_TRUE(titles.contains(owner) || deletedTitle) << "document without a title: " << it.key().toStdString();
    }
}

struct Windows {
    QTemporaryDir dir;
    QString root;
    QString folder;
    ScriptedDialogs answers;
    Windows()
    {
        root = dir.path() + QStringLiteral("/Pellimor/");
        folder = root + category + u'/';
        makeBase(root);
    }
    void open(Pellidesk& desk) const
    {
        desk.setRoot(root);
        desk.load();
    }
};

} // namespace

// Both windows in this program, B's change begun before A's and finished after it.
TEST(TwoWindows, EachChangeAfterEachChangeOfTheOtherKeepsBothOrRefusesTheLaterOne)
{
    for (const QString& nameB : {QStringLiteral("乙"), QStringLiteral("甲")}) {
        for (const Change& a : changes()) {
            for (const Change& b : changes()) {
                SCOPED_TRACE(QStringLiteral("B %1 %2 after A %3 甲").arg(b.kind, nameB, a.kind).toStdString());
                Windows windows;
                Pellidesk deskA;
                Pellidesk deskB;
                windows.open(deskA);
                windows.open(deskB);
                b.begin(deskB, windows.answers, nameB);
                a.begin(deskA, windows.answers, QStringLiteral("甲"));
                a.finish(deskA, windows.answers, QStringLiteral("甲"));
                ASSERT_EQ(saidBy(windows.answers), QStringList());
                b.finish(deskB, windows.answers, nameB);
                expectOutcome(a, b, nameB, {snapshot(windows.folder), saidBy(windows.answers), shownBy(deskB)});
            }
        }
    }
}

// The second window of the test below, in a program of its own: opens the category, begins its change, says so and
// waits for a line on its input, then finishes the change and writes what it said, one message a line.
TEST(TwoWindowsChild, BeginsItsChangeWaitsAndFinishesIt)
{
    const QString root = qEnvironmentVariable("MIRT_TEST_TWO_WINDOWS_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "run by TwoWindows.TwoProgramsOnOneCategory";
    const Change& change = changeOf(qEnvironmentVariable("MIRT_TEST_TWO_WINDOWS_CHANGE"));
    const QString name = qEnvironmentVariable("MIRT_TEST_TWO_WINDOWS_NAME");
    ScriptedDialogs answers;
    Pellidesk desk;
    desk.setRoot(root);
    desk.load();
    change.begin(desk, answers, name);
    std::printf("begun\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    change.finish(desk, answers, name);
    for (const QString& said : saidBy(answers))
        std::printf("said:%s\n", QString(said).replace(u'\n', QStringLiteral("\\n")).toUtf8().constData());
    std::printf("shows:%s\n", shownBy(desk).toUtf8().constData());
    std::printf("finished\n");
    std::fflush(stdout);
}

// Two real programs on one category: the second begins its change, the first (this program) makes its own, then the
// second finishes its change.
TEST(TwoWindows, TwoProgramsOnOneCategory)
{
    const QString nameB = QStringLiteral("甲");
    for (const Change& a : changes()) {
        for (const Change& b : changes()) {
            SCOPED_TRACE(QStringLiteral("program B %1 %2 after A %3 甲").arg(b.kind, nameB, a.kind).toStdString());
            Windows windows;
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("MIRT_TEST_TWO_WINDOWS_ROOT"), windows.root);
            environment.insert(QStringLiteral("MIRT_TEST_TWO_WINDOWS_CHANGE"), QString::fromUtf8(b.kind));
            environment.insert(QStringLiteral("MIRT_TEST_TWO_WINDOWS_NAME"), nameB);
            child.setProcessEnvironment(environment);
            child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                        {QStringLiteral("--gtest_filter=TwoWindowsChild.BeginsItsChangeWaitsAndFinishesIt")});
            const int deadline = patience::scaled(60000);
            const auto waitFor = [&](const QByteArray& word, QByteArray* said) {
                QElapsedTimer waited;
                waited.start();
                while (!said->contains(word) && waited.elapsed() < deadline) {
                    if (child.state() == QProcess::NotRunning && !child.bytesAvailable())
                        break;
                    child.waitForReadyRead(1000);
                    *said += child.readAllStandardOutput();
                }
                return said->contains(word);
            };
            QByteArray said;
            ASSERT_TRUE(waitFor("begun\n", &said))
                << said.toStdString() << patience::ranOut(QStringLiteral("the second program"), deadline).toStdString();
            Pellidesk deskA;
            windows.open(deskA);
            a.begin(deskA, windows.answers, QStringLiteral("甲"));
            a.finish(deskA, windows.answers, QStringLiteral("甲"));
            ASSERT_EQ(saidBy(windows.answers), QStringList());
            child.write("go\n");
            child.closeWriteChannel();
            ASSERT_TRUE(waitFor("finished\n", &said)) << said.toStdString();
            ASSERT_TRUE(child.waitForFinished(deadline));
            QStringList saidByB;
            QString shownByB;
            for (const QString& line : QString::fromUtf8(said).split(u'\n')) {
                if (line.startsWith(QStringLiteral("said:")))
                    saidByB << line.mid(5).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
                else if (line.startsWith(QStringLiteral("shows:")))
                    shownByB = line.mid(6);
            }
            expectOutcome(a, b, nameB, {snapshot(windows.folder), saidByB, shownByB});
        }
    }
}

// Edits a window holds unwritten (the catalogue file was read damaged, and the user put its write off) when another
// window writes the catalogue: leaving the category, closing the window or the program's end without questions (a
// signal, a logout) takes the other's catalogue, carries each edit over where its titles still stand and names the
// title of each it cannot (to the log when no one may answer), and writes the result.
TEST(TwoWindows, UnwrittenEditsAreCarriedOverWhereTheirTitlesStand)
{
    struct EditCase {
        const char* name;
        std::function<void(Pellidesk&, ScriptedDialogs&)> make;
        QString shows; // what the catalogue shows when the edit is kept
    };
    const std::vector<EditCase> edits = {
        {"add 乙 under 勘探",
         [](Pellidesk& desk, ScriptedDialogs& answers) {
             answers.answerInput(QStringLiteral("乙"));
             desk.dirAdd();
             answers.answerInput(QStringLiteral("3"));
             answers.answer(Answer::No);
             desk.nodeClick(title(desk, "勘探"));
         },
         QStringLiteral("勘探>乙")},
        {"delete 地基",
         [](Pellidesk& desk, ScriptedDialogs& answers) {
             desk.setSelectedTitle(title(desk, "地基"));
             answers.answer(Answer::Ok);
             answers.answer(Answer::No);
             desk.dirDelete();
         },
         QStringLiteral("-地基")},
        {"move 勘探 under 地基",
         [](Pellidesk& desk, ScriptedDialogs& answers) {
             desk.setSelectedTitle(title(desk, "勘探"));
             answers.answer(Answer::Ok);
             desk.dirMove();
             answers.answerInput(QStringLiteral("3"));
             answers.answer(Answer::No);
             desk.nodeClick(title(desk, "地基"));
         },
         QStringLiteral("地基>勘探")},
    };
    const auto rename = [](const char* from, const char* to) {
        return [=](Pellidesk& desk, ScriptedDialogs& answers) {
            desk.setSelectedTitle(title(desk, from));
            answers.answerInput(QString::fromUtf8(to));
            answers.answer(Answer::Yes);
            desk.dirModify();
        };
    };
    const auto addUnderRoot = [](const char* name) {
        return [=](Pellidesk& desk, ScriptedDialogs& answers) {
            answers.answerInput(QString::fromUtf8(name));
            desk.dirAdd();
            answers.answerInput(QStringLiteral("3"));
            answers.answer(Answer::Yes);
            desk.nodeClick(desk.catalogue().root());
        };
    };
    using Reason = EditRefusal::Reason;
    struct OtherCase {
        const char* name;
        std::function<void(Pellidesk&, ScriptedDialogs&)> make;
        QString shows;
        // What refuses each edit of this window, by the edit's name; an edit not named is kept.
        QMap<QString, EditRefusal> refusals;
    };
    const std::vector<OtherCase> others = {
        {"rename 地基",
         rename("地基", "甲"),
         QStringLiteral("总则>甲"),
         {{"delete 地基", {Reason::TitleGone, "地基", {}}}, {"move 勘探 under 地基", {Reason::TitleGone, "地基", {}}}}},
        {"delete 地基",
         [](Pellidesk& desk, ScriptedDialogs& answers) {
             desk.setSelectedTitle(title(desk, "地基"));
             answers.answer(Answer::Ok);
             answers.answer(Answer::Yes);
             desk.dirDelete();
         },
         QStringLiteral("-地基"),
         {{"delete 地基", {Reason::TitleGone, "地基", {}}}, {"move 勘探 under 地基", {Reason::TitleGone, "地基", {}}}}},
        {"add 甲 under 总则", addUnderRoot("甲"), QStringLiteral("总则>甲"), {}},
        // The same title as this window's add, and the name this window's add would take.
        {"add 乙 under 总则", addUnderRoot("乙"), QStringLiteral("总则>乙"),
         {{"add 乙 under 勘探", {Reason::TitleTaken, "乙", {}}}}},
        {"rename 勘探 to 乙",
         rename("勘探", "乙"),
         QStringLiteral("总则>乙"),
         {{"add 乙 under 勘探", {Reason::TitleTaken, "乙", {}}},
          {"move 勘探 under 地基", {Reason::TitleGone, "勘探", {}}}}},
        // The anchor of this window's move moved into the branch being moved.
        {"move 地基 under 勘探",
         [](Pellidesk& desk, ScriptedDialogs& answers) {
             desk.setSelectedTitle(title(desk, "地基"));
             answers.answer(Answer::Ok);
             desk.dirMove();
             answers.answerInput(QStringLiteral("3"));
             answers.answer(Answer::Yes);
             desk.nodeClick(title(desk, "勘探"));
         },
         QStringLiteral("-总则>地基"),
         {{"move 勘探 under 地基", {Reason::IntoOwnBranch, "地基", "勘探"}}}},
    };
    const auto titles = [](const QString& folder) {
        QStringList out;
        const Catalogue catalogue = Catalogue::load(folder + QStringLiteral("treedir.txt"));
        for (const CatalogueNode* node : catalogue.preorder())
            out << (node->parent ? node->parent->title + u'>' : QString()) + node->title;
        return out;
    };
    const auto shown = [&](const QString& folder, const QString& what) {
        const QStringList all = titles(folder);
        if (what.startsWith(u'-'))
            return std::none_of(all.begin(), all.end(), [&](const QString& t) { return t.endsWith(what.mid(1)); });
        return all.contains(what);
    };
    enum class Leaving { Switch, Close, ProgramEnd };
    for (const Leaving leaving : {Leaving::Switch, Leaving::Close, Leaving::ProgramEnd}) {
        for (const EditCase& edit : edits) {
            for (const OtherCase& other : others) {
                SCOPED_TRACE(QStringLiteral("B %1 unwritten, A %2, B %3")
                                 .arg(edit.name, other.name,
                                      leaving == Leaving::Switch  ? "leaves"
                                      : leaving == Leaving::Close ? "closes"
                                                                  : "ends")
                                 .toStdString());
                Windows windows;
                ASSERT_TRUE(QDir().mkpath(windows.root + QStringLiteral("资料")));
                // A record whose parent no title has: the file reads damaged, and each write asks first.
                ASSERT_TRUE(textfile::writeLines(windows.folder + QStringLiteral("treedir.txt"),
                                                 {"", "1", "总则", "1", "总则", "地基", "0", "地基", "承载力", "0",
                                                  "总则", "勘探", "0", "无此标题", "孤儿", "**end"}));
                Pellidesk deskA;
                Pellidesk deskB;
                windows.open(deskA);
                windows.open(deskB);
                edit.make(deskB, windows.answers);
                ASSERT_TRUE(deskB.isCatalogueChanged());
                other.make(deskA, windows.answers);
                ASSERT_FALSE(deskA.isCatalogueChanged());
                ASSERT_TRUE(shown(windows.folder, other.shows));
                windows.answers.clear();
                if (leaving == Leaving::Close)
                    EXPECT_TRUE(deskB.unload());
                else if (leaving == Leaving::Switch)
                    EXPECT_TRUE(deskB.selectCategory(QStringLiteral("资料")));
                else
                    EXPECT_TRUE(deskB.keepEdits(false));
                const std::optional<EditRefusal> refusal =
                    other.refusals.contains(edit.name) ? std::optional(other.refusals.value(edit.name)) : std::nullopt;
                const bool kept = !refusal;
                EXPECT_TRUE(shown(windows.folder, other.shows)) << titles(windows.folder).join(u' ').toStdString();
                if (kept) {
                    EXPECT_TRUE(shown(windows.folder, edit.shows)) << titles(windows.folder).join(u' ').toStdString();
                }
                if (leaving == Leaving::ProgramEnd) {
                    EXPECT_TRUE(windows.answers.asked().isEmpty());
                    continue;
                }
                const QStringList said = saidBy(windows.answers);
                ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
                EXPECT_TRUE(said[0].startsWith(pellideskText::caughtUp.arg(category))) << said[0].toStdString();
                if (kept) {
                    EXPECT_FALSE(said[0].contains(catalogueEditsText::editsDropped)) << said[0].toStdString();
                } else {
                    EXPECT_EQ(said[0], pellideskText::caughtUp.arg(category) + u'\n' + catalogueEditsText::editsDropped
                                           + u'\n' + refusal->text() + QStringLiteral("。"));
                }
                EXPECT_EQ(windows.answers.asked().size(), 1) << "no question: the catalogue the other wrote is whole";
            }
        }
    }
}

// A window renames a title whose document it shows edited, after another window rewrote that document: the rename
// carries the document as the other window left it, and this window's edits stay in the view, unsaved, for the user
// to store; the other window's text is not replaced unasked.
TEST(TwoWindows, ARenameCarriesTheDocumentAsTheOtherWindowLeftIt)
{
    Windows windows;
    Pellidesk deskA;
    Pellidesk deskB;
    windows.open(deskA);
    windows.open(deskB);
    changeOf(QStringLiteral("save")).begin(deskB, windows.answers, QStringLiteral("乙"));
    ASSERT_TRUE(deskB.documentEdited());
    const Change& save = changeOf(QStringLiteral("save"));
    save.begin(deskA, windows.answers, QStringLiteral("甲"));
    save.finish(deskA, windows.answers, QStringLiteral("甲"));
    const QByteArray written = fileBytes(windows.folder + QStringLiteral("地基.rtf"));
    deskB.setSelectedTitle(title(deskB, "地基"));
    windows.answers.answerInput(QStringLiteral("地基基础"));
    deskB.dirModify();
    EXPECT_EQ(saidBy(windows.answers), QStringList());
    EXPECT_EQ(fileBytes(windows.folder + QStringLiteral("地基基础.rtf")), written);
    EXPECT_FALSE(QFileInfo::exists(windows.folder + QStringLiteral("地基.rtf")));
    EXPECT_TRUE(deskB.documentEdited());
    EXPECT_TRUE(deskB.richText().text().contains(QStringLiteral("乙的修改")));

    // Save then writes over no text the view did not load: refused as any save of a changed file, the edits kept.
    deskB.fileSave();
    EXPECT_EQ(saidBy(windows.answers), QStringList{pellideskText::documentChanged.arg(QStringLiteral("地基基础.rtf"))});
    EXPECT_EQ(fileBytes(windows.folder + QStringLiteral("地基基础.rtf")), written);
    EXPECT_TRUE(deskB.documentEdited());
    EXPECT_TRUE(deskB.richText().text().contains(QStringLiteral("乙的修改")));
    // So does the question on leaving it, and 否 leaves the file alone.
    windows.answers.clear();
    windows.answers.answer(Answer::Yes);
    deskB.nodeClick(title(deskB, "勘探"));
    EXPECT_EQ(saidBy(windows.answers), QStringList{pellideskText::documentChanged.arg(QStringLiteral("地基基础.rtf"))});
    EXPECT_EQ(fileBytes(windows.folder + QStringLiteral("地基基础.rtf")), written);
    EXPECT_TRUE(deskB.richText().text().contains(QStringLiteral("乙的修改")));

    // A rename in a window whose file no other window touched carries the view's edits, and the next Save writes.
    deskA.nodeClick(title(deskA, "总则"));
    deskA.richText().userInsert(QStringLiteral("甲再改"));
    deskA.setSelectedTitle(title(deskA, "总则"));
    windows.answers.clear();
    windows.answers.answerInput(QStringLiteral("总则与说明"));
    deskA.dirModify();
    deskA.richText().userInsert(QStringLiteral("又改"));
    deskA.fileSave();
    EXPECT_EQ(saidBy(windows.answers), QStringList{pellideskText::caughtUp.arg(category)});
    EXPECT_FALSE(deskA.documentEdited());
    RichTextBox saved;
    ASSERT_TRUE(saved.loadFile(windows.folder + QStringLiteral("总则与说明.rtf")));
    EXPECT_TRUE(saved.text().contains(QStringLiteral("甲再改又改"))) << saved.text().toStdString();
}

// The steps that once read a freed title: a window shows a title's document edited, the other window changes the
// catalogue, and a click on a third title is answered 是. The document is saved, the other's catalogue taken and
// said once, and the title clicked is shown, found again by its text; a click on a title the other window renamed
// or deleted is dropped with the notice, and the view keeps the document saved.
TEST(TwoWindows, AClickAnsweredYesAfterTheOtherWindowsChangeShowsTheTitleClicked)
{
    struct OtherChange {
        const char* name;
        std::function<void(Pellidesk&, ScriptedDialogs&)> make;
        QString shown; // what the clicking window shows after the click
    };
    const std::vector<OtherChange> others = {
        {"renames 勘探",
         [](Pellidesk& desk, ScriptedDialogs& answers) {
             desk.setSelectedTitle(title(desk, "勘探"));
             answers.answerInput(QStringLiteral("勘探工作"));
             desk.dirModify();
         },
         QStringLiteral("承载力.rtf")},
        {"adds a title",
         [](Pellidesk& desk, ScriptedDialogs& answers) { changeOf(QStringLiteral("add")).begin(desk, answers, "甲");
             changeOf(QStringLiteral("add")).finish(desk, answers, "甲"); },
         QStringLiteral("承载力.rtf")},
        {"stores a document",
         [](Pellidesk& desk, ScriptedDialogs& answers) { changeOf(QStringLiteral("store")).begin(desk, answers, "甲");
             changeOf(QStringLiteral("store")).finish(desk, answers, "甲"); },
         QStringLiteral("承载力.rtf")},
        {"deletes 勘探",
         [](Pellidesk& desk, ScriptedDialogs& answers) {
             desk.setSelectedTitle(title(desk, "勘探"));
             answers.answer(Answer::Ok);
             desk.dirDelete();
         },
         QStringLiteral("承载力.rtf")},
        {"renames the title clicked",
         [](Pellidesk& desk, ScriptedDialogs& answers) {
             desk.setSelectedTitle(title(desk, "承载力"));
             answers.answerInput(QStringLiteral("地基承载力"));
             desk.dirModify();
         },
         QStringLiteral("地基.rtf")},
    };
    for (const OtherChange& other : others) {
        SCOPED_TRACE(other.name);
        Windows windows;
        Pellidesk deskA;
        Pellidesk deskB;
        windows.open(deskA);
        windows.open(deskB);
        deskB.nodeClick(title(deskB, "地基"));
        deskB.richText().userInsert(QStringLiteral("乙的修改"));
        other.make(deskA, windows.answers);
        ASSERT_EQ(saidBy(windows.answers), QStringList());
        windows.answers.answer(Answer::Yes);
        deskB.nodeClick(title(deskB, "承载力"));
        EXPECT_EQ(saidBy(windows.answers), QStringList{pellideskText::caughtUp.arg(category)});
        EXPECT_EQ(deskB.view(), Pellidesk::View::RichText);
        EXPECT_EQ(shownBy(deskB), other.shown);
        EXPECT_FALSE(deskB.documentEdited());
        RichTextBox saved;
        ASSERT_TRUE(saved.loadFile(windows.folder + QStringLiteral("地基.rtf")));
        EXPECT_TRUE(saved.text().startsWith(QStringLiteral("乙的修改"))) << saved.text().toStdString();
        if (other.shown == u"承载力.rtf") {
            EXPECT_TRUE(deskB.richText().text().startsWith(QStringLiteral("承载力的说明")));
            ASSERT_TRUE(deskB.selectedTitle());
            EXPECT_EQ(deskB.selectedTitle()->title, QStringLiteral("承载力"));
        }
        EXPECT_TRUE(deskB.catalogue().contains(deskB.selectedTitle()) || !deskB.selectedTitle());
    }
}

// A move whose place the other window moved into the branch being moved: refused with what the other window did,
// not as the user's own mistake; a place the user chose in the branch himself is refused as ever.
TEST(TwoWindows, AMoveIntoABranchTheOtherWindowMadeSaysWhatItDid)
{
    Windows windows;
    Pellidesk deskA;
    Pellidesk deskB;
    windows.open(deskA);
    windows.open(deskB);
    deskB.setSelectedTitle(title(deskB, "地基"));
    windows.answers.answer(Answer::Ok);
    deskB.dirMove();
    deskA.setSelectedTitle(title(deskA, "勘探"));
    windows.answers.answer(Answer::Ok);
    deskA.dirMove();
    windows.answers.answerInput(QStringLiteral("3"));
    deskA.nodeClick(title(deskA, "承载力")); // 勘探 under 承载力, in 地基's branch
    ASSERT_EQ(saidBy(windows.answers), QStringList());
    const QByteArray written = fileBytes(windows.folder + QStringLiteral("treedir.txt"));
    windows.answers.answerInput(QStringLiteral("3"));
    deskB.nodeClick(title(deskB, "勘探"));
    EXPECT_EQ(saidBy(windows.answers),
              (QStringList{pellideskText::caughtUp.arg(category),
                           catalogueEditsText::intoOwnBranch.arg(QStringLiteral("勘探"), QStringLiteral("地基"))
                               + QStringLiteral("，这项修改未做。")}));
    EXPECT_EQ(fileBytes(windows.folder + QStringLiteral("treedir.txt")), written);

    windows.answers.clear();
    deskB.setSelectedTitle(title(deskB, "地基"));
    windows.answers.answer(Answer::Ok);
    deskB.dirMove();
    windows.answers.answerInput(QStringLiteral("1"));
    deskB.nodeClick(title(deskB, "承载力"));
    EXPECT_EQ(saidBy(windows.answers), QStringList{QStringLiteral("不能把标题移到它自己或它的下级标题处！")});
    EXPECT_EQ(fileBytes(windows.folder + QStringLiteral("treedir.txt")), written);
}

// A change meeting a title the other window deleted is refused in the words a carried-over edit meeting it is
// refused in, the change left undone.
TEST(TwoWindows, ATitleGoneIsSaidAlikeByAChangeAndByACarriedOverEdit)
{
    Windows windows;
    Pellidesk deskA;
    Pellidesk deskB;
    windows.open(deskA);
    windows.open(deskB);
    deskB.setSelectedTitle(title(deskB, "勘探"));
    deskA.setSelectedTitle(title(deskA, "勘探"));
    windows.answers.answer(Answer::Ok);
    deskA.dirDelete();
    windows.answers.clear();
    windows.answers.answer(Answer::Ok);
    deskB.dirDelete();
    const EditRefusal gone{EditRefusal::Reason::TitleGone, QStringLiteral("勘探"), {}};
    EXPECT_EQ(saidBy(windows.answers),
              (QStringList{pellideskText::caughtUp.arg(category), gone.text() + QStringLiteral("，这项修改未做。")}));
    EXPECT_EQ(pellideskText::titleGone.arg(QStringLiteral("勘探")), gone.text());
}

// A window's first title, its write put off (the catalogue file read damaged, and the user answered 否 to writing
// it), meets the other window's first title: the notice says the other window gave the category its first title,
// and the other's catalogue stands.
TEST(TwoWindows, AFirstTitlePutOffMeetsTheOtherWindowsFirstTitle)
{
    Windows windows;
    // One line: a file cut short, read as an empty catalogue.
    ASSERT_TRUE(textfile::writeBytes(windows.folder + QStringLiteral("treedir.txt"), "\r\n"));
    ASSERT_TRUE(QDir().mkpath(windows.root + QStringLiteral("资料")));
    Pellidesk deskA;
    Pellidesk deskB;
    windows.open(deskA);
    windows.open(deskB);
    ASSERT_TRUE(deskB.catalogue().isEmpty());
    ASSERT_TRUE(deskB.catalogueDamage().isDamaged());
    windows.answers.clear();
    windows.answers.answerInput(QStringLiteral("乙"));
    windows.answers.answer(Answer::No);
    deskB.dirAdd();
    ASSERT_TRUE(deskB.isCatalogueChanged());
    windows.answers.answerInput(QStringLiteral("甲"));
    windows.answers.answer(Answer::Yes);
    deskA.dirAdd();
    ASSERT_EQ(saidBy(windows.answers), QStringList());
    EXPECT_TRUE(deskB.selectCategory(QStringLiteral("资料")));
    EXPECT_EQ(saidBy(windows.answers),
              QStringList{pellideskText::caughtUp.arg(category) + u'\n' + catalogueEditsText::editsDropped + u'\n'
                          + catalogueEditsText::rootTaken.arg(QStringLiteral("甲")) + QStringLiteral("。")});
    const Catalogue saved = Catalogue::load(windows.folder + QStringLiteral("treedir.txt"));
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(saved.root()->title, QStringLiteral("甲"));
    EXPECT_EQ(saved.preorder().size(), 1u);
}

// A store whose catalogue write the user declines, in the window that took another program's catalogue for it (one
// with a record the reader had to leave out, so that the write asks): the store is undone in the catalogue taken,
// the file keeps the other's catalogue byte for byte, no document or private file is left, and the view keeps the
// document.
TEST(TwoWindows, AStoreUndoneUnderACatchUpLeavesTheCatalogueTaken)
{
    Windows windows;
    Pellidesk deskB;
    windows.open(deskB);
    deskB.fileNew();
    deskB.richText().userInsert(QStringLiteral("乙的内容"));
    windows.answers.answerInput(QStringLiteral("乙"));
    deskB.fileSave();
    // The other program's catalogue: 勘探 renamed, and a record whose parent no title has.
    ASSERT_TRUE(textfile::writeLines(windows.folder + QStringLiteral("treedir.txt"),
                                     {"", "1", "总则", "1", "总则", "地基", "0", "地基", "承载力", "0", "总则",
                                      "勘探工作", "0", "无此标题", "孤儿", "**end"}));
    ASSERT_TRUE(QFile::rename(windows.folder + QStringLiteral("勘探.doc"), windows.folder + QStringLiteral("勘探工作.doc")));
    const Snapshot before = snapshot(windows.folder);
    windows.answers.answerInput(QStringLiteral("2"));
    windows.answers.answer(Answer::No);
    deskB.nodeClick(title(deskB, "地基"));
    const QStringList said = saidBy(windows.answers);
    ASSERT_EQ(said.size(), 2) << said.join(u'\n').toStdString();
    EXPECT_TRUE(said[0].startsWith(pellideskText::caughtUp.arg(category)));
    EXPECT_EQ(said[1], QStringLiteral("目录文件未保存，“乙”未存入目录。"));
    EXPECT_TRUE(snapshot(windows.folder) == before) << describe(snapshot(windows.folder)).toStdString();
    EXPECT_FALSE(title(deskB, "乙"));
    EXPECT_TRUE(title(deskB, "勘探工作"));
    EXPECT_FALSE(deskB.isCatalogueChanged());
    EXPECT_TRUE(deskB.richText().text().startsWith(QStringLiteral("乙的内容")));
    // Nothing of the catalogue left to write: closing asks only about the document the view kept, not stored, and
    // with 否 leaves the file as the other program wrote it.
    windows.answers.clear();
    windows.answers.answer(Answer::No);
    EXPECT_TRUE(deskB.unload());
    EXPECT_EQ(windows.answers.messages(), QStringList{QStringLiteral("新建的文档已修改，是否保存？")});
    EXPECT_TRUE(snapshot(windows.folder) == before);
}

} // namespace twowindowstest
