#include "labstats/tableprogress.h"

#include "labstats/progresswindow.h"
#include "platform/office/worddocument.h"
#include "platform/screenpaint.h"
#include "project/documentcommand.h"

#include <utility>

namespace labstats {

void WindowProgress::setAction(const QString& text)
{
    m_window.setAction(text);
}

void WindowProgress::setItem(const QString& text)
{
    m_window.setItem(text);
}

void WindowProgress::setFraction(float fraction)
{
    drawpercentbar(m_window.picStatus, fraction, true);
}

QString savingtableaction(const QString& name)
{
    return QStringLiteral("正在保存%1……").arg(name);
}

void showprogresswhilewriting(project::DocumentCommand& command, ProgressWindow& window, const QString& caption)
{
    command.open = [open = std::move(command.open), &window, caption](const QString& projectText) {
        office::WordDocument document = open(projectText);
        window.show();
        window.setWindowTitle(caption);
        // The caption goes to the window system with this paint, before the first layer is written.
        screenpaint::paintNow(&window);
        return document;
    };
    command.finish = [finish = std::move(command.finish), &window](const QString& written) {
        window.close();
        if (finish)
            finish(written);
    };
    // Keeping the finished table's rows together and writing it say nothing of their progress: the window and the
    // main window paint as they go all the same.
    command.keepPainting = [&window] { window.keepPainting(); };
}

} // namespace labstats
