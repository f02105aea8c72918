#include "shell/windowplacement.h"

#include "platform/installroot.h"
#include "platform/textfile.h"

#include <QSettings>

#include <algorithm>

namespace windowplacement {

QString filePath()
{
    return installroot::path(u"c:\\MIRT\\mainwindow.ini");
}

std::optional<Placement> read()
{
    const QSettings file(filePath(), QSettings::IniFormat);
    const QRect geometry = file.value(QStringLiteral("MainWindow/geometry")).toRect();
    if (!geometry.isValid())
        return std::nullopt;
    return Placement{geometry, file.value(QStringLiteral("MainWindow/maximized")).toBool()};
}

bool write(const Placement& placement)
{
    // The text QSettings writes for the two values, written whole and checked: QSettings' own write of so short
    // a file puts an empty one in its place when the disk is full, and says nothing.
    const QRect& g = placement.geometry;
    const QString text = QStringLiteral("[MainWindow]\ngeometry=@Rect(%1 %2 %3 %4)\nmaximized=%5\n")
                             .arg(g.x())
                             .arg(g.y())
                             .arg(g.width())
                             .arg(g.height())
                             .arg(placement.maximized ? QStringLiteral("true") : QStringLiteral("false"));
    return textfile::writeBytes(filePath(), text.toUtf8());
}

std::optional<Placement> fitting(const std::optional<Placement>& remembered, const QList<QRect>& screens)
{
    if (!remembered || !remembered->geometry.isValid())
        return std::nullopt;
    for (const QRect& screen : screens)
        if (screen.contains(remembered->geometry))
            return remembered;
    return std::nullopt;
}

QPoint keptOnScreen(QPoint wanted, QSize size, const QRect& screen)
{
    const int x = std::max(screen.left(), std::min(wanted.x(), screen.left() + screen.width() - size.width()));
    const int y = std::max(screen.top(), std::min(wanted.y(), screen.top() + screen.height() - size.height()));
    return {x, y};
}

QPoint besideMainWindow(const QRect& main, QSize size, const QRect& screen, QPoint wanted)
{
    const int right = main.left() + main.width();
    if (right + size.width() <= screen.left() + screen.width())
        return keptOnScreen({right, main.top()}, size, screen);
    if (main.left() - size.width() >= screen.left())
        return keptOnScreen({main.left() - size.width(), main.top()}, size, screen);
    return keptOnScreen(wanted, size, screen);
}

} // namespace windowplacement
