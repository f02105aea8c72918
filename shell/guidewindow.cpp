#include "shell/guidewindow.h"

#include "platform/richtextbox.h"
#include "platform/richtextedit.h"
#include "shell/guide.h"
#include "shell/layoutrule.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

GuideWindow::GuideWindow(RichTextBox& panel, QWidget* owner)
    : QWidget(owner, Qt::Tool)
    , m_panel(panel)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("操作指南"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSortingEnabled(false);
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { List1_Click(List1->row(item)); });
    // Keys move through the headings as clicks do.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (List1->hasFocus())
            List1_Click(row);
    });
    Command1 = new QPushButton(QStringLiteral("关闭"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    const double perPixel = layoutrule::twipsPerPixel(logicalDpiX());
    resize(int(3600 / perPixel), int(5400 / perPixel));
    List1->move(int(120 / perPixel), int(120 / perPixel));
    Form_Resize();
}

void GuideWindow::Form_Load()
{
    for (const QString& heading : guide::readheadings(guide::textfile()))
        List1->addItem(heading);
}

void GuideWindow::Form_Resize()
{
    const double perPixel = layoutrule::twipsPerPixel(logicalDpiX());
    const QSize outer = frameGeometry().size();
    const std::optional<QSize> list =
        guide::listsize(QSize(int(outer.width() * perPixel), int(outer.height() * perPixel)));
    if (list)
        List1->resize(int(list->width() / perPixel), int(list->height() / perPixel));
    // The close button under the list, at its right edge; the list gives up the room it needs.
    const QSize button = Command1->sizeHint();
    const int gap = int(60 / perPixel);
    const int listHeight = std::max(0, std::min(List1->height(), height() - List1->y() - button.height() - 2 * gap));
    List1->resize(List1->width(), listHeight);
    Command1->setGeometry(List1->x() + List1->width() - button.width(), List1->y() + listHeight + gap,
                          button.width(), button.height());
}

void GuideWindow::List1_Click(int row)
{
    const QListWidgetItem* item = List1->item(row);
    if (!item)
        return;
    const std::optional<guide::TextRange> line = guide::headingline(m_panel.text(), item->text());
    if (!line)
        return;
    m_panel.select(line->start, line->length);
    if (RichTextEdit* view = m_panel.view())
        view->ensureCursorVisible();
}

void GuideWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void GuideWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit unloaded();
}
