// The part open in the editor when a recovery copy was kept comes back after 是 as the window showed it: in its
// part, its text and caret as typed, its pending entry with it, a new borehole registered by its Enter and not yet
// committed included. A copy whose part cannot come back stays, and the user is told which part and why; a copy
// damaged or made up is named as damaged at the offer and recovers nothing.

#include "core/pendingcontract.h"
#include "platform/textfile.h"
#include "project/recovery.h"
#include "project/sectioncache.h"
#include "tests/project/pendingrun.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

namespace recoveredparttest {

using namespace pendingcontract;
using dialogs::Answer;

namespace {

const QString newNumber = QStringLiteral("ZK11");
const QString description = QStringLiteral("素填土：杂色，含植物根系");
const QString marker = QStringLiteral("9.87"); // typed as the groundwater depth

// Number and depths typed into the new-borehole entry, the caret on the empty line that closes the depth list.
void typeNewBorehole(PendingRun& run, const QString& number, const QStringList& depths)
{
    ASSERT_EQ(run.core.switchpart(project::PartModel::newBoreholeIndex), SwitchResult::Switched);
    run.typeNewBorehole(number, depths);
}

// What is typed before the copy is kept. Each leaves the part open as the user would.
enum class Typing {
    BoreholeEdited,     // a value typed into ZK1
    InNewBoreholePart,  // number and depths on 输入新孔, before the Enter that registers them
    RegisteredByEnter,  // the Enter on the empty line after the depths registered ZK11, a description typed after it
    RefusedNumber,      // a used number refused, then corrected
    UndividedLayers,    // one depth only, refused at the Enter
    LayerInsertion,     // a layer inserted into ZK1, its blocks still to follow
    CopyWaiting,        // ZK1 copied, the copy's number typed but not settled
    Discarded,          // a new borehole given up at its refused number
};

struct Case {
    const char* name;
    Typing typing;
    QString part; // the open part after the restore
    Pending pending;
};

void typeFor(PendingRun& run, Typing typing)
{
    switch (typing) {
    case Typing::BoreholeEdited:
        ASSERT_EQ(run.show(QStringLiteral("ZK1")), SwitchResult::Switched);
        break;
    case Typing::InNewBoreholePart:
        typeNewBorehole(run, newNumber, {QStringLiteral("0.00"), QStringLiteral("2.50")});
        break;
    case Typing::RegisteredByEnter: {
        typeNewBorehole(run, newNumber, {QStringLiteral("0.00"), QStringLiteral("2.50")});
        ASSERT_EQ(run.core.enternewborehole(), RegistrationResult::Registered);
        ASSERT_EQ(run.state.savertfname, newNumber);
        run.RichTextBox1.setSelText(description);
        // The one layer's number, below its separator, for the save to take the borehole.
        const record::DocumentLines d(run.RichTextBox1);
        run.RichTextBox1.setSelStart(d.start(run.lineUnder(QStringLiteral("分层号：")) + 1));
        run.RichTextBox1.setSelText(QStringLiteral("1"));
        break;
    }
    case Typing::RefusedNumber:
        typeNewBorehole(run, QStringLiteral("ZK2"), {QStringLiteral("0.00"), QStringLiteral("2.50")});
        run.dialogs.answer(Answer::Ok);
        ASSERT_EQ(run.core.commitnewborehole(), RegistrationResult::Correcting);
        run.typeNumber(newNumber);
        break;
    case Typing::UndividedLayers:
        typeNewBorehole(run, newNumber, {QStringLiteral("0.00")});
        ASSERT_EQ(run.core.commitnewborehole(), RegistrationResult::LayersUndivided);
        break;
    case Typing::LayerInsertion:
        ASSERT_EQ(run.show(QStringLiteral("ZK1")), SwitchResult::Switched);
        run.insertLayerBelow(1, QStringLiteral("1.00"));
        break;
    case Typing::CopyWaiting:
        ASSERT_EQ(run.show(QStringLiteral("ZK1")), SwitchResult::Switched);
        run.startCopy();
        run.typeNumber(newNumber);
        break;
    case Typing::Discarded:
        typeNewBorehole(run, QStringLiteral("ZK2"), {QStringLiteral("0.00"), QStringLiteral("2.50")});
        run.dialogs.answer(Answer::Cancel);
        ASSERT_EQ(run.core.commitnewborehole(), RegistrationResult::Discarded);
        break;
    }
    run.typeUnder(QStringLiteral("水位埋深："), marker);
    // What the window's editor marks at every keystroke.
    run.state.richtextbox1change = true;
    run.dialogs.clear();
}

// What the window showed when the copy was kept.
struct Shown {
    QString part;
    QString text;
    int caret = 0;
    Pending pending = Pending::Nothing;
    bool typed = false;
};

Shown shownNow(const PendingRun& run)
{
    return {run.state.savertfname, run.RichTextBox1.text(), run.RichTextBox1.selStart(), pendingof(run.state.pending),
            run.state.pending.typed()};
}

// The copy kept now of the project as the window shows it, as the end of a session keeps it; the run then forgets
// it, as the next start of the program knows no copy of its own, and shows a new project.
QString keepAndForget(PendingRun& run)
{
    QString error;
    EXPECT_TRUE(run.core.keeprecoverycopy(project::recovery::Occasion::Signal, &error)) << error.toStdString();
    const QString copy = project::recovery::sessioncopy().value_or(QString());
    EXPECT_TRUE(QFileInfo(copy).isFile());
    project::recovery::forget();
    EXPECT_EQ(run.core.newproject(QString()), OpenResult::Opened);
    run.dialogs.clear();
    return copy;
}

// The copy's own lines rewritten by `change`, the project's text before them kept as it is.
void rewriteTrailer(const QString& copy, const std::function<void(project::recovery::Kept&)>& change)
{
    const QString text = textfile::read(copy).value_or(QString());
    const qsizetype end = text.indexOf(QStringLiteral("**end") + crlf + QStringLiteral("**恢复副本"));
    ASSERT_GE(end, 0);
    std::optional<project::recovery::Kept> kept = project::recovery::parsecopy(text);
    ASSERT_TRUE(kept);
    change(*kept);
    const QString project = text.left(end) + QStringLiteral("**end") + crlf;
    ASSERT_TRUE(textfile::write(copy, project + project::recovery::copytrailer(*kept, QString())));
}

} // namespace

// Every state of the part being typed comes back as the window showed it, in its part, with its pending entry; the
// copy stays until the save, which writes what came back.
TEST(RecoveredPart, ThePartBeingTypedComesBackAsShownWithItsPendingEntry)
{
    const Case cases[] = {
        {"a borehole edited", Typing::BoreholeEdited, QStringLiteral("ZK1"), Pending::Nothing},
        {"a new borehole before its Enter", Typing::InNewBoreholePart, QStringLiteral("输入新孔"), Pending::Nothing},
        {"a new borehole registered by its Enter", Typing::RegisteredByEnter, newNumber, Pending::Nothing},
        {"a refused number", Typing::RefusedNumber, QStringLiteral("输入新孔"), Pending::RefusedNumber},
        {"undivided layers", Typing::UndividedLayers, QStringLiteral("输入新孔"), Pending::UndividedLayers},
        {"a layer insertion", Typing::LayerInsertion, QStringLiteral("ZK1"), Pending::Insertion},
        {"a copy waiting for its number", Typing::CopyWaiting, QStringLiteral("ZK1"), Pending::Copy},
        {"a new borehole given up", Typing::Discarded, QStringLiteral("输入新孔"), Pending::Discarded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PendingRun run;
        ASSERT_NO_FATAL_FAILURE(typeFor(run, c.typing));
        const Shown before = shownNow(run);
        ASSERT_EQ(before.part, c.part);
        ASSERT_EQ(before.pending, c.pending);
        const QStringList boreholes = run.parts.boreholeNumbers();
        const QString copy = keepAndForget(run);

        ASSERT_EQ(run.core.openrecovered(copy), OpenResult::Opened);
        EXPECT_TRUE(run.dialogs.messages().isEmpty()) << run.dialogs.messages().join(u'\n').toStdString();
        const Shown after = shownNow(run);
        EXPECT_EQ(after.part, before.part);
        EXPECT_EQ(after.text, before.text);
        EXPECT_EQ(after.caret, before.caret);
        EXPECT_EQ(after.pending, before.pending);
        EXPECT_EQ(after.typed, before.typed);
        EXPECT_EQ(run.parts.boreholeNumbers(), boreholes) << "the part list is not the one shown";
        EXPECT_EQ(run.services.partname(run.surface.selected), before.part) << "the selector shows another part";
        EXPECT_TRUE(run.state.richtextbox1change);
        EXPECT_EQ(project::recovery::sessioncopy(), copy) << "the recovered project does not keep to its copy";
        EXPECT_TRUE(QFileInfo(copy).isFile());

        // A borehole typed in its own part is saved as it came back, and the copy goes with the save.
        if (c.typing == Typing::BoreholeEdited || c.typing == Typing::RegisteredByEnter) {
            ASSERT_EQ(run.core.saveproject(), SaveResult::Saved) << run.dialogs.messages().join(u'\n').toStdString();
            const QString saved = run.savedRecord(c.part).join(crlf);
            EXPECT_TRUE(saved.contains(marker)) << "the save did not write the part that came back";
            if (c.typing == Typing::RegisteredByEnter) {
                EXPECT_TRUE(saved.contains(description)) << "the description was not saved";
            }
            EXPECT_FALSE(QFileInfo::exists(copy)) << "the copy outlived the save";
        }
        project::recovery::forget();
    }
}

// A new borehole's entry is known by its pending state, whatever place the copy gives it: it comes back on
// 输入新孔, not over the borehole at that place.
TEST(RecoveredPart, ANewBoreholesEntryIsKnownByItsPendingStateNotByItsPlace)
{
    for (const Typing typing : {Typing::RefusedNumber, Typing::UndividedLayers, Typing::Discarded}) {
        SCOPED_TRACE(int(typing));
        PendingRun run;
        ASSERT_NO_FATAL_FAILURE(typeFor(run, typing));
        const Shown before = shownNow(run);
        const QString copy = keepAndForget(run);
        ASSERT_NO_FATAL_FAILURE(rewriteTrailer(copy, [&](project::recovery::Kept& kept) {
            kept.open.index = project::PartModel::firstBoreholeIndex + 2; // ZK3 of the example
            kept.open.name = QStringLiteral("ZK3");
        }));

        ASSERT_EQ(run.core.openrecovered(copy), OpenResult::Opened);
        const Shown after = shownNow(run);
        EXPECT_EQ(after.part, QStringLiteral("输入新孔"));
        EXPECT_EQ(after.text, before.text);
        EXPECT_EQ(after.pending, before.pending);
        project::recovery::forget();
    }
}

// A part the restore cannot show keeps the copy, which is offered again, and the user is told which part and why.
TEST(RecoveredPart, APartThatCannotComeBackKeepsTheCopyAndIsNamed)
{
    struct Refusal {
        const char* name;
        Typing typing;
        std::optional<QString> number; // the number the copy is made to give the registered borehole
        bool cacheBlocked;             // a file where the part pages' folder should be: no part can be opened
        QString part;
        QString why;
    };
    const Refusal refusals[] = {
        {"a number another borehole reads as", Typing::RegisteredByEnter, QStringLiteral("zk1"), false,
         QStringLiteral("zk1"), QStringLiteral("重复")},
        {"no number", Typing::RegisteredByEnter, QString(), false, QStringLiteral("（没有编号的钻孔）"),
         QStringLiteral("没有记录它的钻孔编号")},
        {"a number no borehole may carry", Typing::RegisteredByEnter, QStringLiteral("a/b"), false,
         QStringLiteral("a/b"), QStringLiteral("不能使用")},
        {"a registered borehole where no part opens", Typing::RegisteredByEnter, std::nullopt, true, newNumber,
         QStringLiteral("无法打开")},
        {"a borehole where no part opens", Typing::BoreholeEdited, std::nullopt, true, QStringLiteral("ZK1"),
         QStringLiteral("无法打开")},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        PendingRun run;
        ASSERT_NO_FATAL_FAILURE(typeFor(run, r.typing));
        const QString copy = keepAndForget(run);
        if (r.number) {
            ASSERT_NO_FATAL_FAILURE(
                rewriteTrailer(copy, [&](project::recovery::Kept& kept) { kept.open.name = *r.number; }));
        }
        if (r.cacheBlocked) {
            QDir(project::SectionCache::folder()).removeRecursively();
            ASSERT_TRUE(textfile::write(QDir::cleanPath(project::SectionCache::folder()), QStringLiteral("x")));
        }
        const QByteArray bytes = fileBytes(copy);

        ASSERT_EQ(run.core.openrecovered(copy), OpenResult::Opened);
        const QStringList said = run.dialogs.messages().filter(QStringLiteral("没有恢复"));
        ASSERT_EQ(said.size(), 1) << run.dialogs.messages().join(u'\n').toStdString();
        EXPECT_TRUE(said.first().contains(QStringLiteral("正在输入的部分“%1”没有恢复").arg(r.part)))
            << said.first().toStdString();
        EXPECT_TRUE(said.first().contains(r.why)) << said.first().toStdString();
        EXPECT_TRUE(said.first().contains(QFileInfo(copy).absoluteFilePath())) << said.first().toStdString();
        EXPECT_NE(project::recovery::sessioncopy(), copy);
        if (r.cacheBlocked)
            QFile::remove(QDir::cleanPath(project::SectionCache::folder()));

        // The rest of the project is saved; the copy holding the part stays, as it was, and is offered again.
        run.dialogs.clear();
        ASSERT_EQ(run.core.saveproject(), SaveResult::Saved) << run.dialogs.messages().join(u'\n').toStdString();
        EXPECT_EQ(fileBytes(copy), bytes) << "the copy holding the part went or changed";
        EXPECT_TRUE(project::recovery::copiesof(run.path).contains(copy));
        EXPECT_TRUE(project::recovery::offered().contains(copy));
        project::recovery::forget();
    }
}

// A copy damaged or made up (a caret outside its part, rich text that is no RTF, a NUL) is refused as damaged when
// it is offered, named once, and the project's own file opens; nothing is recovered from it and it is not removed.
TEST(RecoveredPart, ADamagedCopyIsNamedOnceAndRecoversNothing)
{
    struct Damage {
        const char* name;
        std::function<void(QByteArray&)> make;
        QString why;
    };
    auto line = [](const char* key, const QByteArray& value) {
        return [=](QByteArray& bytes) {
            const QByteArray from = QByteArray(key) + '=';
            const qsizetype at = bytes.indexOf("\r\n" + from);
            ASSERT_GE(at, 0) << key;
            const qsizetype start = at + 2 + from.size();
            bytes.replace(start, bytes.indexOf("\r\n", start) - start, value);
        };
    };
    const Damage damages[] = {
        {"a negative caret", line("caret", "-1"), QStringLiteral("光标位置（-1）")},
        {"a caret past the part's end", line("caret", "100000"), QStringLiteral("光标位置（100000）")},
        {"a caret that is no number", line("caret", "x"), QStringLiteral("光标位置有误")},
        {"rich text that is no RTF", line("rtf", QByteArray("ZK1 typed").toBase64()), QStringLiteral("不是可读的RTF")},
        {"no rich text", line("rtf", ""), QStringLiteral("不是可读的RTF")},
        {"a part index that is no number", line("part", "x"), QStringLiteral("正在输入的部分有误")},
        {"a part index below any part", line("part", "-5"), QStringLiteral("正在输入的部分有误")},
        {"a NUL in the project's text",
         [](QByteArray& bytes) {
             const qsizetype at = bytes.indexOf("**zzt");
             ASSERT_GE(at, 0);
             bytes.insert(at, '\0');
         },
         QStringLiteral("无法识别的字符")},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        PendingRun run;
        ASSERT_NO_FATAL_FAILURE(typeFor(run, Typing::BoreholeEdited));
        const QString copy = keepAndForget(run);
        QByteArray bytes = fileBytes(copy);
        ASSERT_NO_FATAL_FAILURE(d.make(bytes));
        ASSERT_TRUE(textfile::writeBytes(copy, bytes));

        QString error;
        EXPECT_FALSE(project::recovery::readcopy(copy, &error));
        EXPECT_TRUE(error.contains(d.why)) << error.toStdString();

        // 是 at the question about a damaged copy keeps it for later; the project opens from its file.
        run.dialogs.answer(Answer::Yes);
        ASSERT_EQ(run.core.openproject(run.path), OpenResult::Opened);
        ASSERT_EQ(run.dialogs.messages().size(), 1) << run.dialogs.messages().join(u'\n').toStdString();
        const QString said = run.dialogs.messages().first();
        EXPECT_TRUE(said.startsWith(QStringLiteral("恢复副本不完整或已损坏，不能恢复"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QFileInfo(copy).absoluteFilePath()));
        EXPECT_TRUE(said.contains(d.why)) << said.toStdString();
        EXPECT_FALSE(run.state.richtextbox1change) << "something was recovered from a damaged copy";
        EXPECT_FALSE(run.RichTextBox1.text().contains(marker));
        EXPECT_EQ(fileBytes(copy), bytes);
        project::recovery::forget();
    }
}

} // namespace recoveredparttest
