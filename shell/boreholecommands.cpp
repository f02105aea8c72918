// Borehole entry in the main window: the part list, cache and loader services borehole entry reaches through the
// workspace, and the Input-option commands that start a new borehole or copy the open one.

#include "shell/mainwindow.h"
#include "shell/inputmenu.h"

#include "entry/registration.h"
#include "platform/dialogs.h"
#include "platform/textfile.h"
#include "project/committing.h"
#include "project/loading.h"
#include "project/sectioncache.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>

void MainWindow::wireBoreholeEntry()
{
    // After the key rules' own handling of the key (the typed font), so that Enter is handled last.
    connect(&RichTextBox1, &RichTextBox::keyPress, this, &MainWindow::RichTextBox1_EnterKey);
}

void InputMenu::mnuoptionnewzk_Click()
{
    c.core.newboreholeentry();
}

void InputMenu::mnuoptioncopy_Click()
{
    if (c.core.openPartKind() != project::PartKind::Borehole)
        return;
    c.core.copywholeborehole(QStringLiteral("原孔编号出错，取消复制！"));
}
