/*
 * Builds the modeless merge window: two read-only path boxes filled by browse buttons, OK and
 * Cancel, and a list that stays hidden. The full chosen paths are kept in m_fileName1 and
 * m_fileName2, apart from the boxes' shortened text. OK runs the merge callback with those paths
 * under a wait cursor and shows the message made from the result. It closes the window only when
 * the outcome says so; otherwise the window stays open with both choices kept.
 */
#include "shell/mergedialog.h"

#include "platform/dialogs.h"
#include "project/merging.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The open dialog lists only .txt project files.
const QString projectFilter = QStringLiteral("工程文件(*.txt)");

// The chosen file as the text box shows it: without ".txt".
QString displayedPath(const QString& path)
{
    // The test ignores case and cuts four characters, so "proj/site.txt" and "proj/site.TXT" both
    // show as "proj/site".
    return path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) ? path.left(path.size() - 4) : path;
}

} // namespace

MergeDialog::MergeDialog(Merge merge, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint)
    , m_merge(std::move(merge))
{
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("工程合并…"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    // Each child gets an object name equal to its member name, so it can be looked up by name with
    // findChild.
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    Label1 = new QLabel(QStringLiteral("    工程2的数据将全部合并入工程1中，对与工程1重名的钻孔编号将加入后缀--重名，"
                                       "请打开合并的工程并进行修改！"),
                        this);
    named(Label1, "Label1");
    Label1->setWordWrap(true);
    Label2 = new QLabel(QStringLiteral("工程1"), this);
    named(Label2, "Label2");
    Text1 = new QLineEdit(this);
    named(Text1, "Text1");
    Command3 = new QPushButton(QStringLiteral("…"), this);
    named(Command3, "Command3");
    Label3 = new QLabel(QStringLiteral("工程2"), this);
    named(Label3, "Label3");
    Text2 = new QLineEdit(this);
    named(Text2, "Text2");
    Command4 = new QPushButton(QStringLiteral("…"), this);
    named(Command4, "Command4");
    Command1 = new QPushButton(QStringLiteral("确    定"), this);
    named(Command1, "Command1");
    Command2 = new QPushButton(QStringLiteral("取   消"), this);
    named(Command2, "Command2");
    List1 = new QListWidget(this);
    named(List1, "List1");
    List1->hide();

    // The boxes only show the choice: a typed path would not be the file merged.
    for (QLineEdit* box : {Text1, Text2})
        box->setReadOnly(true);
    // The browse buttons are made square: their width is set to their natural height.
    for (QPushButton* browseButton : {Command3, Command4})
        browseButton->setFixedWidth(browseButton->sizeHint().height());

    auto* rows = new QGridLayout;
    rows->addWidget(Label2, 0, 0);
    rows->addWidget(Text1, 0, 1);
    rows->addWidget(Command3, 0, 2);
    rows->addWidget(Label3, 1, 0);
    rows->addWidget(Text2, 1, 1);
    rows->addWidget(Command4, 1, 2);
    rows->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addSpacing(24);
    buttons->addWidget(Command2);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(rows);
    layout->addLayout(buttons);
    // The window opens 460 wide and as tall as its layout needs, with the hidden list taking no
    // room.
    resize(460, sizeHint().height());

    connect(Command1, &QPushButton::clicked, this, &MergeDialog::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &MergeDialog::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &MergeDialog::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &MergeDialog::Command4_Click);
}

void MergeDialog::browse(QString& fileName, QLineEdit* display)
{
    // Reopens the dialog in the folder of the previous choice. Before any choice the folder is
    // empty, and the dialog service picks where to start.
    const QString folder = fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath();
    const std::optional<QString> chosen = dialogs::service().openFile(QStringLiteral("打开"), projectFilter, folder);
    // An empty path is treated like a cancel, so neither the stored path nor the box changes.
    if (!chosen || chosen->isEmpty())
        return;
    fileName = *chosen;
    display->setText(displayedPath(fileName));
}

void MergeDialog::Command3_Click()
{
    browse(m_fileName1, Text1);
}

void MergeDialog::Command4_Click()
{
    browse(m_fileName2, Text2);
}

void MergeDialog::Command2_Click()
{
    close();
}

void MergeDialog::Command1_Click()
{
    project::MergeResult result;
    {
        // The inner braces end the wait cursor before any message box appears.
        const dialogs::WaitCursor busy;
        // The list is cleared first, so it holds only the project 1 numbers of this merge.
        List1->clear();
        result = m_merge(m_fileName1, m_fileName2);
        List1->addItems(result.project1Numbers);
    }
    const QString message = project::mergeMessage(result);
    // An empty message means the outcome needs no notice, and no box is shown.
    if (!message.isEmpty())
        dialogs::message(message);
    if (project::mergeClosesWindow(result.outcome))
        close();
}
