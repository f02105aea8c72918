// Part switching: the open part is committed to its text slot and cached as rich text, and the chosen part is
// brought into the editor from its cache page, a template or the project file. Code opens a part the same way as
// the user, by assigning the part selector's index (the switch runs before the assignment returns), or calls
// switchpart, whose result says whether the switch was made.
//
// Selections the program makes itself (putting the selector back after a refusal, following the part list, showing
// the open borehole in the borehole list) are made with the selectors' signals blocked, so they never run a switch
// and no flag is left behind to swallow the user's next choice.

#include "shell/mainwindow.h"

#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "platform/crlf.h"
#include "project/partlistmirror.h"

#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/richtextedit.h"
#include "platform/textfile.h"
#include "project/committing.h"
#include "project/loading.h"
#include "project/projectdocument.h"
#include "project/sectioncache.h"

#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSet>
#include <QThread>

#include <optional>

namespace {

const QString overviewName = partnames::overview();
const QString sectionsName = partnames::sections();
const QString newOverviewCaption = partnames::newOverviewCaption();
const QString newSectionsCaption = partnames::newSectionsCaption();
const QString newBoreholeName = partnames::newBorehole();

// A sections page shorter than this holds no section.
constexpr int shortestSectionsPage = 30;

// Keys typed into the selectors never reach them: the part selector would otherwise jump to the part whose name
// starts with the letter (and switch to it), and the field selector would take free text. A wheel turned over the
// part selector does not switch parts either. A mouse release over the borehole list gives the editor the focus.
class SelectorGuard : public QObject {
public:
    SelectorGuard(RichTextBox& editor, std::function<void()> listMouseUp, QObject* parent)
        : QObject(parent), m_editor(editor), m_listMouseUp(std::move(listMouseUp))
    {
    }
    void guardKeys(QObject* o, bool wheelToo)
    {
        o->installEventFilter(this);
        if (wheelToo)
            m_wheel.insert(o);
    }
    void watchList(QObject* viewport)
    {
        viewport->installEventFilter(this);
        m_list = viewport;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_list) {
            if (event->type() == QEvent::MouseButtonRelease)
                m_listMouseUp();
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            if (!text.isEmpty() && (text.at(0).isPrint() || text.at(0) == u'\r' || text.at(0) == u'\b')) {
                m_editor.setFocus();
                return true;
            }
        }
        if (event->type() == QEvent::Wheel && m_wheel.contains(watched))
            return true;
        return false;
    }

private:
    RichTextBox& m_editor;
    std::function<void()> m_listMouseUp;
    QSet<QObject*> m_wheel;
    QObject* m_list = nullptr;
};

// Where the editor document of part k comes from.
struct IncomingPart {
    enum class From {
        File,           // a template or a cache page
        BoreholeRecord, // built from a borehole record
        SectionsBlock,  // built from the sections block
    };
    From from = From::File;
    QString file;
    QStringList lines; // the record or sections block
};

} // namespace

void MainWindow::setupPartSwitching()
{
    // The selectors follow the part list when it is replaced and when items are renamed or swapped; these updates
    // can be repeated by the code that changed the model without harm. Code that adds or removes a part updates
    // the selectors itself.
    mirrorPartList(workspace);
    keepPartListMirrored(workspace);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &MainWindow::Combo1_Click);
    connect(List4, &QListWidget::currentRowChanged, this, &MainWindow::List4_Click);

    auto* guard = new SelectorGuard(RichTextBox1, [this] { List4_MouseUp(); }, this);
    guard->guardKeys(Combo1, true);
    guard->guardKeys(Combo2, false);
    guard->guardKeys(Combo3, false);
    if (Combo3->lineEdit())
        guard->guardKeys(Combo3->lineEdit(), false);
    guard->watchList(List4->viewport());

    connect(&Timer4, &QTimer::timeout, this, &MainWindow::Timer4_Timer);
    connect(&Timer6, &QTimer::timeout, this, &MainWindow::Timer6_Timer);
    connect(&Timer7, &QTimer::timeout, this, &MainWindow::Timer7_Timer);
    connect(&Timer12, &QTimer::timeout, this, &MainWindow::Timer12_Timer);

    // `addnewzk` makes the part switch ignore one selection that code makes right after setting it. A flag left
    // set would swallow the user's next choice, so it is dropped once the event that set it is over: when the
    // outermost event loop goes idle (a message box's own loop does not count).
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (QThread::currentThread()->loopLevel() <= 1)
                state.addnewzk = false;
        });
    }
}

void MainWindow::showOpenPartInSelectors()
{
    const QSignalBlocker b1(Combo1), b4(List4);
    Combo1->setCurrentIndex(state.combo1listindex);
    if (state.combo1listindex >= PartModel::firstBoreholeIndex)
        List4->setCurrentRow(state.combo1listindex - PartModel::firstBoreholeIndex);
    else
        List4->setCurrentRow(-1);
}

void MainWindow::Combo1_Click()
{
    switchpart(Combo1->currentIndex());
}

SwitchResult MainWindow::switchpart(int k)
{
    AppState& s = state;
    if (k == s.combo1listindex)
        return SwitchResult::AlreadyOpen;

    // A pending borehole copy is settled first. When that succeeds the copy is a part of its own, open now, and
    // the switch to k commits it; when the user cancels it, the switch to k skips the commit of the discarded copy.
    if (s.zkcopy && workspace.commitnewborehole) {
        if (workspace.commitnewborehole() == RegistrationResult::Correcting) {
            showOpenPartInSelectors();
            return SwitchResult::CopyPending;
        }
        {
            const QSignalBlocker blocker(Combo1);
            Combo1->setCurrentIndex(k);
        }
        const SwitchResult result = switchpart(k);
        // The switch just run did all there is to do; the skip-commit request set for it ends with this event.
        s.dontcopy = false;
        return result;
    }

    // Code that selects an item itself sets this first.
    if (s.addnewzk) {
        s.addnewzk = false;
        return SwitchResult::AlreadyOpen;
    }

    if (k < 0 || k >= Combo1->count()) {
        {
            const QSignalBlocker blocker(Combo1);
            Combo1->setCurrentIndex(PartModel::newBoreholeIndex);
        }
        return switchpart(PartModel::newBoreholeIndex);
    }

    // The part's source is checked before anything changes: a part that cannot be shown is reported and the open
    // part stays open, the selectors on it.
    const int slot = parts.itemData(k);
    QString t = parts.itemText(k);
    if (k == PartModel::sectionsIndex && projectPath.isEmpty() && slot == 0)
        t = newSectionsCaption;
    IncomingPart incoming;
    {
        QString problem;
        if (t == newBoreholeName)
            incoming.file = loading::templatePath(parts.templateFileName(PartModel::EditorTemplate::NewBorehole));
        else if (t == newSectionsCaption)
            // The empty sections document, also for sections whose committed text was found empty: the section
            // template of the same name is the loader's, with a few hundred empty borehole pairs.
            incoming.file = loading::templatePath(parts.templateFileName(PartModel::EditorTemplate::EmptySections));
        else if (t == newOverviewCaption)
            incoming.file = loading::templatePath(t + QStringLiteral(".rtf"));
        else
            incoming.file = SectionCache::filePath(t);

        if (slot != 0) {
            if (k != PartModel::overviewIndex && k != PartModel::newBoreholeIndex && t != newSectionsCaption
                && !QFileInfo(incoming.file).isFile()) {
                incoming.from = k == PartModel::sectionsIndex ? IncomingPart::From::SectionsBlock
                                                              : IncomingPart::From::BoreholeRecord;
                // The page is gone: the part's committed text rebuilds its document.
                incoming.lines = textfile::splitLines(parts.blockText(slot));
            }
        } else if (k > PartModel::newBoreholeIndex
                   || (k == PartModel::sectionsIndex && t == sectionsName && !projectPath.isEmpty())) {
            QString why;
            const std::optional<ProjectDocument> document = ProjectDocument::read(projectPath, &why);
            if (!document) {
                problem = QStringLiteral("工程文件“%1”无法读取！").arg(projectPath);
            } else if (k == PartModel::sectionsIndex) {
                if (const ProjectDocument::Block* block = document->sections()) {
                    incoming.from = IncomingPart::From::SectionsBlock;
                    incoming.lines = block->lines();
                } else {
                    problem = QStringLiteral("工程文件中没有工程地质剖面数据，无法打开！");
                }
            } else if (const ProjectDocument::Block* record = document->findRecord(t)) {
                incoming.from = IncomingPart::From::BoreholeRecord;
                incoming.lines = record->lines();
            } else {
                problem = QStringLiteral("工程文件中没有钻孔“%1”的数据，无法打开！").arg(t);
            }
        }
        if (!problem.isEmpty()) {
            showOpenPartInSelectors();
            dialogs::message(problem);
            RichTextBox1.setFocus();
            return SwitchResult::Unavailable;
        }
    }

    // Loading the chosen part is no edit; what a refused commit leaves in the editor is.
    ChangeFlagKeeper keptChangeFlag(s);
    const QString id = parts.itemText(k);
    const QString fieldBefore = Combo3->currentText();

    if (k == PartModel::overviewIndex) {
        Combo3->setEditText(overviewName);
    } else if (k == PartModel::sectionsIndex) {
        if (projectPath.isEmpty() && slot == 0)
            parts.setItemText(PartModel::sectionsIndex, newSectionsCaption);
        Combo3->setEditText(sectionsName);
    } else {
        Combo3->setEditText(fieldlabels::category(fieldlabels::Number));
    }

    if (t == newBoreholeName) {
        const QString holder = parts.templateFileName(PartModel::EditorTemplate::LineTemplates);
        RichTextBox4.loadFile(loading::templatePath(holder));
    }

    RichTextBox1.setVisible(false);
    std::optional<dialogs::WaitCursor> busy(std::in_place);

    const CommitResult committed = s.dontcopy ? CommitResult::Committed : commitEditorPart(workspace);
    s.dontcopy = false;

    if (committed == CommitResult::Refused) {
        keptChangeFlag.dismiss();
        // The committer has shown its message and placed the caret; the focus comes back through Timer4. The field
        // selector goes back to the open part's field: left on the target's, the next Enter would run the target
        // field's procedure in this part.
        Combo3->setEditText(fieldBefore);
        Timer4.start();
        RichTextBox1.setVisible(true);
        busy.reset();
        showOpenPartInSelectors();
        return SwitchResult::RefusedByCommit;
    }

    // From here a failure leaves the part that was open in the editor, committed and cached.
    const QString outgoingName = s.savertfname;
    const int outgoingIndex = s.combo1listindex;
    auto stayOnOpenPart = [&](const QString& message) {
        s.savertfname = outgoingName;
        s.combo1listindex = outgoingIndex;
        Combo3->setEditText(fieldBefore);
        RichTextBox1.setVisible(true);
        busy.reset();
        showOpenPartInSelectors();
        dialogs::message(message);
        RichTextBox1.setFocus();
        return SwitchResult::Unavailable;
    };

    if (s.savertfname == overviewName)
        parts.setItemText(PartModel::overviewIndex, overviewName);
    if (s.savertfname == sectionsName)
        parts.setItemText(PartModel::sectionsIndex, sectionsName);
    {
        QString why;
        const QString page = SectionCache::filePath(s.savertfname);
        if (!SectionCache::ensureFolder(&why) || !RichTextBox1.saveFile(page, &why)) {
            return stayOnOpenPart(QStringLiteral("无法保存文件：%1").arg(page));
        }
    }

    // The name of the part in the editor: the fixed names for the overview and the sections whatever their caption.
    s.savertfname = t == newOverviewCaption ? overviewName : t == newSectionsCaption ? sectionsName : t;
    s.combo1listindex = k;

    const QString outgoingText = RichTextBox1.text();
    QString error;
    bool loaded = true;
    switch (incoming.from) {
    case IncomingPart::From::BoreholeRecord:
        loaded = loading::loadboreholeblock(workspace, id, incoming.lines, &error);
        break;
    case IncomingPart::From::SectionsBlock:
        loaded = loading::loadsectionsblock(workspace, incoming.lines, &error);
        break;
    case IncomingPart::From::File:
        loaded = RichTextBox1.loadFile(incoming.file, &error);
        if (!loaded)
            error = QStringLiteral("无法读取文件：%1").arg(incoming.file);
        break;
    }
    if (loaded && k == PartModel::sectionsIndex && slot != 0 && RichTextBox1.textLength() < shortestSectionsPage) {
        loaded = RichTextBox1.loadFile(
            loading::templatePath(parts.templateFileName(PartModel::EditorTemplate::EmptySections)), &error);
        parts.setItemText(PartModel::sectionsIndex, newSectionsCaption);
    }
    if (!loaded) {
        if (RichTextBox1.text() != outgoingText)
            RichTextBox1.loadFile(SectionCache::filePath(outgoingName));
        return stayOnOpenPart(error);
    }

    RichTextBox1.setVisible(true);
    busy.reset();
    RichTextBox1.setSelStart(6);
    RichTextBox1.upTo(crlf);
    RichTextBox1.setSelStart(RichTextBox1.selStart() + 2);
    RichTextBox1.setFocus();

    showOpenPartInSelectors();

    s.newzk = false;
    s.newzkpmt = false;
    // A layer insertion or deletion left pending belongs to the document just given up.
    s.fcinsert = 0;
    s.fcdel = 0;
    return SwitchResult::Switched;
}

void MainWindow::List4_Click()
{
    const dialogs::WaitCursor busy;
    const int row = List4->currentRow();
    if (!state.zkupdown && row >= 0)
        Combo1->setCurrentIndex(row + PartModel::firstBoreholeIndex);
}

void MainWindow::List4_MouseUp()
{
    RichTextBox1.setFocus();
}

void MainWindow::Timer4_Timer()
{
    Timer4.stop();
    if (partnames::isSections(state.savertfname))
        Combo3->setEditText(sectionsName);
    RichTextBox1.setFocus();
}

void MainWindow::Timer6_Timer()
{
    Timer6.stop();
    Combo3->setEditText(fieldlabels::category(fieldlabels::Depth));
}

void MainWindow::Timer7_Timer()
{
    Timer7.stop();
    const QString part = Combo1->currentText();
    Combo3->setEditText(partnames::isSections(part) ? sectionsName : overviewName);
}

void MainWindow::Timer12_Timer()
{
    Timer12.stop();
    Combo3->setEditText(fieldlabels::category(fieldlabels::Series));
}
