#include "consult/pellideskwindow.h"
#include "shell/mainwindow.h"

// 勘察方案 > Pellidesk: the knowledge-base window, modeless and without an owner, on its catalogue or its index tab.
void MainWindow::wireKnowledgeBaseMenu()
{
    for (const auto& [name, frame] : {std::pair{"kcfaml", 1}, std::pair{"kcfasy", 2}}) {
        QAction* item = menuItem(QString::fromLatin1(name));
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [frame = frame] {
            consult::Form3::state().mintCurFrame = frame;
            consult::Form3::showWindow(frame);
        });
    }
}
