// The empty line after a part's last value, in the main window with real keys and clicks, offscreen: every part's
// text ends with a line break, and the line after it belongs to no field. Whatever is typed there, by numbered
// phrases, after Ctrl+End, after a click below the last value or after Enter at the end of the last value, either
// goes into the last value or is not taken; what the editor shows is what 保存工程 writes, read back field by
// field, or the save refuses it naming it (text on the sections' last spacing), and 退出 asks to save until the
// project is saved.

#include "platform/richtextedit.h"
#include "platform/textfile.h"
#include "project/opening.h"
#include "project/projectdocument.h"
#include "record/boreholeblock.h"
#include "testsupport/editorclick.h"
#include "testsupport/editortemplatefiller.h"
#include "testsupport/keyboard.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/shownmainwindow.h"
#include "testsupport/testsupport.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace trailinglinetest {

using namespace project;

namespace {

enum class Kind { NewOverview, NewDptOverview, Overview, BoreholeWithoutSeries, BoreholeWithSeries, Section };
enum class Input { TwoPhrases, CtrlEndThenText, ClickBelowThenText, EnterAtLastValue };

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::NewOverview: return "overview of a new project";
    case Kind::NewDptOverview: return "overview of a new dynamic penetration project";
    case Kind::Overview: return "overview of an existing project";
    case Kind::BoreholeWithoutSeries: return "borehole without a penetration series";
    case Kind::BoreholeWithSeries: return "borehole with a penetration series";
    case Kind::Section: return "section";
    }
    return "";
}

const char* inputName(Input input)
{
    switch (input) {
    case Input::TwoPhrases: return "2 Enter 1 Enter in the last field";
    case Input::CtrlEndThenText: return "Ctrl+End, then text";
    case Input::ClickBelowThenText: return "a click below the last value, then text";
    case Input::EnterAtLastValue: return "Enter at the end of the last value, then text";
    }
    return "";
}

// The phrases 1 and 2 of the phrase panel's 基础型式 section.
const QString phrase1 = QStringLiteral("建议采用天然地基上的独立基础。");
const QString phrase2 = QStringLiteral("建议采用钻孔灌注桩基础。");
const QString typed = QStringLiteral("TAILX");
// What is typed on a borehole's new blow reading: a count, the only value a reading keeps (a word there is refused
// at the save, see shownassavedtest.cpp).
const QString typedCount = QStringLiteral("57");

// The part under test, as the saved file holds it: the overview's values, a borehole's record, or the sections.
struct Saved {
    QStringList overview;
    QString borehole;
    QList<ProjectDocument::Section> sections;
    bool operator==(const Saved&) const = default;
};

class TrailingLine : public ::testing::Test {
protected:
    RichTextBox& editor() { return inside(*main).RichTextBox1; }
    RichTextEdit* view() { return inside(*main).editorView; }
    testdoc::TextLines lines() { return testdoc::TextLines(editor().text()); }

    static bool isNew(Kind kind) { return kind == Kind::NewOverview || kind == Kind::NewDptOverview; }
    static bool isOverview(Kind kind) { return isNew(kind) || kind == Kind::Overview; }

    static QString partOf(Kind kind)
    {
        switch (kind) {
        case Kind::BoreholeWithoutSeries: return QStringLiteral("ZK1");
        case Kind::BoreholeWithSeries: return QStringLiteral("ZK4");
        case Kind::Section: return QStringLiteral("工程地质剖面");
        default: return QStringLiteral("工程概况");
        }
    }

    void start(Kind kind)
    {
        main = shownMainWindow();
        path = root.file(QStringLiteral("trailing.txt"));
        if (kind == Kind::NewOverview)
            return;
        if (kind == Kind::NewDptOverview) {
            main->runCommand(QStringLiteral("mnufiledtgc"));
            view()->setFocus();
            return;
        }
        ASSERT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        original = ProjectDocument::read(path);
        ASSERT_TRUE(original);
        ASSERT_EQ(inside(*main).editingCore.openproject(path), OpenResult::Opened);
        const QString part = partOf(kind);
        inside(*main).Combo1->setCurrentIndex(inside(*main).Combo1->findText(part));
        ASSERT_EQ(inside(*main).state.savertfname, part);
        view()->setFocus();
    }

    Saved read(const ProjectDocument& document, Kind kind)
    {
        Saved saved;
        saved.overview = document.overviewValues();
        if (kind == Kind::BoreholeWithoutSeries || kind == Kind::BoreholeWithSeries) {
            if (const ProjectDocument::Block* record = document.findRecord(partOf(kind)))
                saved.borehole = record->text();
        }
        saved.sections = document.sectionList();
        return saved;
    }

    // What the saved file must hold for the part: the part as it was, with the text that the input put in the
    // editor where a field keeps it.
    Saved expected(Kind kind, Input input)
    {
        Saved want;
        if (isNew(kind)) {
            want.overview = QStringList(27, QString());
        } else {
            want = read(*original, kind);
        }
        if (isOverview(kind)) {
            // The last value takes what is typed after it, phrases in the order typed, on its one line.
            want.overview.last() += input == Input::TwoPhrases ? phrase2 + phrase1 : typed;
        } else if (kind != Kind::Section
                   && (input == Input::TwoPhrases || input == Input::EnterAtLastValue)) {
            // In the blow readings Enter makes the next reading, and the number typed in it is a blow count: kept,
            // in a series of its own in a borehole that had none (its first reading left blank when Enter was
            // pressed on the depth after it).
            std::optional<record::BoreholeBlock> block =
                record::BoreholeBlock::fromLines(original->findRecord(partOf(kind))->lines());
            if (block->series.isEmpty()) {
                block->series.append(record::PenetrationSeries{});
                block->series.last().startDepth = seriesStart; // typed before the counts
            }
            QList<QString>& blows = block->series.last().blows;
            if (input == Input::TwoPhrases)
                blows << QStringLiteral("2") << QStringLiteral("1");
            else if (kind == Kind::BoreholeWithoutSeries)
                blows << QString() << typedCount;
            else
                blows << typedCount;
            want.borehole = block->text();
        }
        // Anything typed after the last value of a borehole or a section is not taken. A section's last value is
        // its last spacing, which numbers and text typed at its end (and Enter there) stay in; the save works the
        // spacing out again from the collars, whatever it holds, as for every spacing.
        return want;
    }

    // The caret at the end of the part's last value: the last line before the empty one that ends the text.
    void toEndOfLastValue()
    {
        const testdoc::TextLines all = lines();
        ASSERT_TRUE(all.lines.last().isEmpty());
        const int last = int(all.lines.size()) - 2;
        clickAt(all.start(last) + all.length(last));
    }

    void clickAt(int position) { clickAtPosition(*view(), editor(), position, 2); }

    void clickBelowLastValue()
    {
        editor().document()->documentLayout()->documentSize(); // laid out to its end, as the user sees it
        QTextCursor end(editor().document());
        end.movePosition(QTextCursor::End);
        inside(*main).editorView->setTextCursor(end);
        inside(*main).editorView->ensureCursorVisible();
        const QRect r = inside(*main).editorView->cursorRect(end);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 40, r.bottom() + 2));
    }

    void enter()
    {
        QTest::keyClick(view(), Qt::Key_Return);
        QTest::qWait(50);
    }

    // The place where the borehole's blow readings take a number: a new reading after the last count, made by
    // Enter on it; in a borehole without a series, its first reading.
    void toBlowReading(Kind kind)
    {
        const testdoc::TextLines all = lines();
        const int label = all.find(QStringLiteral("连续动探阵击击数："));
        ASSERT_GE(label, 0);
        if (kind == Kind::BoreholeWithoutSeries) {
            clickAt(all.start(label + 2));
            return;
        }
        const int lastCount = int(all.lines.size()) - 3;
        clickAt(all.start(lastCount) + all.length(lastCount));
        enter();
    }

    void run(Input input, Kind kind)
    {
        // Counts typed into a borehole without a series need the series' start, which a save refuses blank.
        if (kind == Kind::BoreholeWithoutSeries && (input == Input::TwoPhrases || input == Input::EnterAtLastValue)) {
            const testdoc::TextLines all = lines();
            const int start = all.find(QStringLiteral("起始孔深(m)：")) + 1;
            ASSERT_GT(start, 0);
            clickAt(all.start(start));
            typeInto(view(), seriesStart);
        }
        switch (input) {
        case Input::TwoPhrases:
            if (kind == Kind::BoreholeWithoutSeries || kind == Kind::BoreholeWithSeries)
                toBlowReading(kind);
            else
                toEndOfLastValue();
            for (const char* number : {"2", "1"}) {
                typeInto(view(), QString::fromLatin1(number));
                enter();
            }
            return;
        case Input::CtrlEndThenText:
            QTest::keyClick(view(), Qt::Key_End, Qt::ControlModifier);
            typeInto(view(), typed);
            return;
        case Input::ClickBelowThenText:
            clickBelowLastValue();
            typeInto(view(), typed);
            return;
        case Input::EnterAtLastValue:
            if (kind == Kind::BoreholeWithSeries) {
                toBlowReading(kind);
            } else {
                toEndOfLastValue();
                enter();
            }
            typeInto(view(), kind == Kind::BoreholeWithSeries || kind == Kind::BoreholeWithoutSeries ? typedCount
                                                                                                     : typed);
            return;
        }
    }

    const QString seriesStart = QStringLiteral("0.00");
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> main;
    QString path;
    std::optional<ProjectDocument> original;
};

} // namespace

TEST_F(TrailingLine, WhatIsTypedAfterThePartsLastValueIsSavedAsShownOrNotTaken)
{
    for (const Kind kind : {Kind::NewOverview, Kind::NewDptOverview, Kind::Overview, Kind::BoreholeWithoutSeries,
                            Kind::BoreholeWithSeries, Kind::Section}) {
        for (const Input input :
             {Input::TwoPhrases, Input::CtrlEndThenText, Input::ClickBelowThenText, Input::EnterAtLastValue}) {
            SCOPED_TRACE(std::string(kindName(kind)) + ", " + inputName(input));
            dialogs.clear();
            start(kind);
            if (HasFatalFailure())
                return;
            run(input, kind);

            // Nothing stands on the line after the last value, and what the last value line shows is in the file.
            EXPECT_TRUE(lines().lines.last().isEmpty()) << lines().lines.last().toStdString();
            const QString lastValueShown = lines().lines[lines().lines.size() - 2];

            // Whatever was taken changed the project, and until it is saved 退出 asks. (Moving into the blow
            // readings rewrites their depth lines, which changes the part too.)
            const Saved want = expected(kind, input);
            const bool taken = isNew(kind) || !(want == read(*original, kind));
            if (taken) {
                EXPECT_TRUE(inside(*main).editingCore.modified());
            }
            if (inside(*main).editingCore.modified()) {
                dialogs.answer(dialogs::Answer::Cancel);
                main->runCommand(QStringLiteral("mnufileexit"));
                EXPECT_EQ(dialogs.messages().size(), 1) << dialogs.messages().join(u'|').toStdString();
                dialogs.clear();
            }

            if (isNew(kind))
                dialogs.answerFile(path);
            main->runCommand(QStringLiteral("mnufilesave"));
            if (kind == Kind::Section && input == Input::EnterAtLastValue) {
                // Text on the last spacing, which the save works out anew: refused, naming what was typed, and
                // kept in the editor; the file stays as it was.
                EXPECT_EQ(dialogs.messages(),
                          QStringList{QStringLiteral("钻孔间距——“%1”不是数字，必须输有效的数字值，请予更改！")
                                          .arg(lastValueShown.trimmed())});
                EXPECT_TRUE(lines().lines[lines().lines.size() - 2].endsWith(typed));
                const std::optional<ProjectDocument> file = ProjectDocument::read(path);
                ASSERT_TRUE(file);
                EXPECT_EQ(read(*file, kind).sections, read(*original, kind).sections);
                dialogs.clear();
                dialogs.answer(dialogs::Answer::No);
                main->runCommand(QStringLiteral("mnufileexit"));
                main.reset();
                QFile::remove(path);
                continue;
            }
            EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
            const std::optional<ProjectDocument> file = ProjectDocument::read(path);
            ASSERT_TRUE(file);
            const Saved saved = read(*file, kind);
            EXPECT_EQ(saved.overview, want.overview);
            // The record from its series on, where the input lands, and the record as a whole.
            const auto seriesOn = [](const QString& record) { return record.mid(record.indexOf(u"---14")); };
            EXPECT_EQ(seriesOn(saved.borehole).toStdString(), seriesOn(want.borehole).toStdString());
            EXPECT_TRUE(saved.borehole == want.borehole);
            EXPECT_EQ(saved.sections, want.sections);
            if (isOverview(kind)) {
                EXPECT_EQ(saved.overview.last(), lastValueShown);
            }
            if (kind == Kind::Section && input == Input::TwoPhrases) {
                EXPECT_TRUE(lastValueShown.endsWith(QStringLiteral("21"))) << lastValueShown.toStdString();
            }
            if (kind == Kind::NewDptOverview) {
                EXPECT_EQ(file->projectkind(), ProjectDocument::dptProjectKind());
            }

            // Saved: 退出 asks nothing and ends.
            dialogs.clear();
            main->runCommand(QStringLiteral("mnufileexit"));
            EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
            main.reset();
            QFile::remove(path);
        }
    }
}

} // namespace trailinglinetest
