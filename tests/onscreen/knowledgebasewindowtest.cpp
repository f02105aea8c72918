// The knowledge-base window on an X server, clicked, typed into and answered with the pointer and the keyboard
// (xdotool), while another window changes its category: a click answered 是 that takes the other window's catalogue
// shows the title clicked, and a Save after a rename leaves the other window's text in place. The questions and
// messages are the real ones, answered as a user answers them.

#include "consult/catalogue.h"
#include "consult/knowledgebase.h"
#include "consult/pellideskwindow.h"
#include "platform/installroot.h"
#include "platform/richtextbox.h"
#include "platform/richtextedit.h"
#include "testsupport/patience.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"
#include "xdotool.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <deque>

namespace knowledgebasewindowtest {

using namespace consult;

namespace {

using onscreen::xdotool;

// The pointer moved onto `widget` at `local` (keys go where the pointer is on a server without a window manager).
void pointAt(const QWidget* widget, QPoint local)
{
    const QPoint global = widget->mapToGlobal(local);
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

void clickAt(const QWidget* widget, QPoint local)
{
    pointAt(widget, local);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// The user at the window's questions: each modal box or input dialog that opens is answered in turn (a box by its
// button 是, 否 or 确定, an input dialog by typing the answer and Enter), and what it said is kept. A question is
// answered once the server shows its window: Qt calls it visible as soon as it asks the server to show it, and a
// click or keys sent before the server has are taken by the window beneath. One still open a while after its answer
// (a click or a key lost all the same on a busy machine) is answered again, and one still open after three answers
// is closed unanswered, so that the test fails where it stands instead of waiting in the question for good. An
// answer counts once its question has closed.
class User : public QObject {
public:
    explicit User(std::deque<QString> answers) : m_answers(std::move(answers))
    {
        connect(&m_ticks, &QTimer::timeout, this, &User::look);
        m_ticks.start(100);
    }
    QStringList said;
    bool done() const { return m_answers.empty(); }

private:
    void look()
    {
        if (m_tries > 0) {
            if (m_asking && m_asking->isVisible()) {
                if (m_answeredAt.elapsed() < patience::scaled(5000))
                    return;
                if (m_tries == 3) {
                    said << QStringLiteral("(still open after three answers, closed)");
                    m_answers.clear();
                    m_tries = 0;
                    m_asking->done(QDialog::Rejected);
                    return;
                }
                answer();
                return;
            }
            m_tries = 0;
            m_answers.pop_front();
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || m_answers.empty() || !modal->windowHandle()
            || !modal->windowHandle()->isExposed())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            said << box->text();
        else if (auto* input = qobject_cast<QInputDialog*>(modal))
            said << input->labelText();
        else
            return;
        m_asking = static_cast<QDialog*>(modal);
        answer();
    }

    void answer()
    {
        ++m_tries;
        m_answeredAt.start();
        if (auto* box = qobject_cast<QMessageBox*>(m_asking.data())) {
            // By the button's role: its caption is the Qt translation's.
            const QMessageBox::StandardButton role = m_answers.front() == u"是" ? QMessageBox::Yes
                                                     : m_answers.front() == u"否" ? QMessageBox::No
                                                                                 : QMessageBox::Ok;
            if (QAbstractButton* button = box->button(role))
                clickAt(button, button->rect().center());
        } else if (auto* input = qobject_cast<QInputDialog*>(m_asking.data())) {
            pointAt(input, input->rect().center());
            if (input->textValue() != m_answers.front()) {
                xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
                xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), m_answers.front()});
            }
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        }
    }

    std::deque<QString> m_answers;
    QPointer<QDialog> m_asking;
    int m_tries = 0; // the answers given to the question open now
    QElapsedTimer m_answeredAt;
    QTimer m_ticks;
};

class KnowledgeBaseWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString why = onscreen::whyNoKeyboard(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        Form3::state().setRoot(knowledgeBaseRoot());
        window = Form3::showWindow(1);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->Combo1->setCurrentText(QStringLiteral("规范要点"));
        emit window->Combo1->textActivated(QStringLiteral("规范要点"));
        window->TreeView1->expandAll();
        folder = knowledgeBaseRoot() + QStringLiteral("规范要点/");
    }
    void TearDown() override
    {
        if (window) {
            dialogs::ScriptedDialogs answers;
            answers.answer(dialogs::Answer::No);
            Form3::closeWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QTreeWidgetItem* item(const QString& title) const
    {
        const auto found = window->TreeView1->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // A click on the title's item, as the user clicks it.
    void clickTitle(const QString& title) const
    {
        QTreeWidgetItem* it = item(title);
        ASSERT_TRUE(it) << title.toStdString();
        window->TreeView1->scrollToItem(it);
        clickAt(window->TreeView1->viewport(), window->TreeView1->visualItemRect(it).center());
    }
    QString shown() const { return QFileInfo(Form3::state().currentDocument().path).fileName(); }
    // The user clicks the title and the document shows; then he types `text` at its start.
    void openAndType(const QString& title, const QString& text) const
    {
        clickTitle(title);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == title + QStringLiteral(".rtf"); }, patience::scaled(30000)));
        clickAt(window->RichTextBox1, QPoint(40, 20));
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Home")});
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
        ASSERT_TRUE(QTest::qWaitFor([] { return Form3::state().documentEdited(); }, patience::scaled(30000)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form3::state().richText().text().startsWith(text); },
                                    patience::scaled(30000)));
    }
    // The other window (another program's, shown elsewhere) on the same category.
    void openOther(Pellidesk& other) const
    {
        other.setRoot(knowledgeBaseRoot());
        other.load();
        ASSERT_TRUE(other.selectCategory(QStringLiteral("规范要点")));
    }

    TemporaryRoot root;
    QPointer<Form3> window;
    QString folder;
};

} // namespace

TEST_F(KnowledgeBaseWindow, AClickAnsweredYesAfterTheOtherWindowsRenameShowsTheTitleClicked)
{
    openAndType(QStringLiteral("地下水"), QStringLiteral("MIRTEDIT"));
    {
        dialogs::ScriptedDialogs answers;
        Pellidesk other;
        openOther(other);
        other.setSelectedTitle(other.catalogue().find(QStringLiteral("勘察阶段划分")));
        answers.answerInput(QStringLiteral("勘察阶段"));
        other.dirModify();
        ASSERT_TRUE(answers.messages().isEmpty());
    }
    User user({QStringLiteral("是"), QStringLiteral("确定")});
    clickTitle(QStringLiteral("标准贯入试验"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return user.done() && shown() == u"标准贯入试验.rtf"; }, patience::scaled(60000)))
        << user.said.join(u'\n').toStdString();
    EXPECT_EQ(user.said, (QStringList{QStringLiteral("“地下水”已修改，是否保存？"), pellideskText::caughtUp.arg("规范要点")}));
    EXPECT_EQ(window->documentArea->currentWidget(), window->RichTextBox1);
    EXPECT_TRUE(Form3::state().richText().text().startsWith(QStringLiteral("标准贯入试验")));
    ASSERT_TRUE(window->TreeView1->currentItem());
    EXPECT_EQ(window->TreeView1->currentItem()->text(0), QStringLiteral("标准贯入试验"));
    EXPECT_TRUE(item(QStringLiteral("勘察阶段")));
    EXPECT_TRUE(item(QStringLiteral("勘探点布置"))->isExpanded());
    EXPECT_TRUE(fileBytes(folder + QStringLiteral("地下水.rtf")).contains("MIRTEDIT"));
}

TEST_F(KnowledgeBaseWindow, SaveAfterARenameLeavesTheOtherWindowsTextInPlace)
{
    openAndType(QStringLiteral("勘探孔深度"), QStringLiteral("BVIEW"));
    QByteArray written;
    {
        dialogs::ScriptedDialogs answers;
        Pellidesk other;
        openOther(other);
        other.nodeClick(other.catalogue().find(QStringLiteral("勘探孔深度")));
        other.richText().userInsert(QStringLiteral("AVIEW"));
        other.fileSave();
        ASSERT_TRUE(answers.messages().isEmpty());
        written = fileBytes(folder + QStringLiteral("勘探孔深度.rtf"));
        ASSERT_TRUE(written.contains("AVIEW"));
    }
    // 目录操作 > 标题修改, a new title typed; then the toolbar's Save.
    User user({QStringLiteral("Depth"), QStringLiteral("确定")});
    QMenuBar* bar = window->menuBar();
    clickAt(bar, bar->actionGeometry(window->menuItem(QStringLiteral("mnudir"))).center());
    QMenu* menu = window->menuItem(QStringLiteral("mnudir"))->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, patience::scaled(30000)));
    clickAt(menu, menu->actionGeometry(window->menuItem(QStringLiteral("mnudirmodify"))).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(folder + QStringLiteral("Depth.rtf")); },
                                patience::scaled(60000)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == u"Depth.rtf"; }, patience::scaled(30000)));
    EXPECT_EQ(fileBytes(folder + QStringLiteral("Depth.rtf")), written);
    QWidget* save = window->Toolbar1->widgetForAction(window->Toolbar1->actions().at(2));
    clickAt(save, save->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return user.done() && !QApplication::activeModalWidget(); },
                                patience::scaled(60000)))
        << user.said.join(u'\n').toStdString();
    EXPECT_EQ(user.said, (QStringList{QStringLiteral("请输入新的目录标题！"),
                                      pellideskText::documentChanged.arg(QStringLiteral("Depth.rtf"))}));
    EXPECT_EQ(fileBytes(folder + QStringLiteral("Depth.rtf")), written);
    EXPECT_TRUE(Form3::state().documentEdited());
    EXPECT_TRUE(Form3::state().richText().text().startsWith(QStringLiteral("BVIEW")));
}

// A new document (the toolbar's 新建) typed into, then a title clicked: the question; 是 asks for a title, and the
// next click places it after the title clicked. The document is stored under the title: read back from its file, and
// in the catalogue file and the tree.
TEST_F(KnowledgeBaseWindow, ANewDocumentTypedAndATitleClickedIsAskedAboutThenStoredUnderATitle)
{
    QWidget* fresh = window->Toolbar1->widgetForAction(window->Toolbar1->actions().at(0));
    clickAt(fresh, fresh->rect().center());
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return Form3::state().currentDocument().path.isEmpty() && Form3::state().richText().text().isEmpty(); },
        patience::scaled(30000)));
    clickAt(window->RichTextBox1, QPoint(40, 20));
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("NEWTEXT")});
    ASSERT_TRUE(
        QTest::qWaitFor([] { return Form3::state().richText().text() == u"NEWTEXT"; }, patience::scaled(30000)));
    ASSERT_TRUE(Form3::state().documentEdited());
    {
        User user({QStringLiteral("是"), QStringLiteral("NewPoint")});
        clickTitle(QStringLiteral("地下水"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return user.done() && !QApplication::activeModalWidget(); },
                                    patience::scaled(60000)))
            << user.said.join(u'\n').toStdString();
        EXPECT_EQ(user.said, (QStringList{QStringLiteral("新建的文档已修改，是否保存？"), pellideskText::saveTitlePrompt}));
        RecordProperty("asked", user.said.join(QStringLiteral(" / ")).toStdString());
    }
    EXPECT_TRUE(Form3::state().savetotree);
    EXPECT_EQ(Form3::state().richText().text(), QStringLiteral("NEWTEXT"));
    EXPECT_EQ(window->documentArea->currentWidget(), window->RichTextBox1);
    {
        User user({QStringLiteral("2")});
        clickTitle(QStringLiteral("标准贯入试验"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return user.done() && QFileInfo::exists(folder + QStringLiteral("NewPoint.rtf")); },
            patience::scaled(60000)))
            << user.said.join(u'\n').toStdString();
        EXPECT_EQ(user.said, QStringList{pellideskText::placementPromptWithReplace});
    }
    RichTextBox stored;
    ASSERT_TRUE(stored.loadFile(folder + QStringLiteral("NewPoint.rtf")));
    EXPECT_EQ(stored.text(), QStringLiteral("NEWTEXT"));
    RecordProperty("stored", stored.text().toStdString());
    const Catalogue saved = Catalogue::load(folder + QStringLiteral("treedir.txt"));
    const CatalogueNode* placed = saved.find(QStringLiteral("NewPoint"));
    ASSERT_TRUE(placed);
    const CatalogueNode* clicked = saved.find(QStringLiteral("标准贯入试验"));
    ASSERT_TRUE(clicked);
    EXPECT_EQ(placed->parent, clicked->parent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("NewPoint")); }, patience::scaled(30000)));
    EXPECT_FALSE(Form3::state().documentEdited());
}

} // namespace knowledgebasewindowtest
