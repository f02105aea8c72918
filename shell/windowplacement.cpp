#include "shell/windowplacement.h"

#include "platform/installroot.h"

#include <QSettings>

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
    QSettings file(filePath(), QSettings::IniFormat);
    file.setValue(QStringLiteral("MainWindow/geometry"), placement.geometry);
    file.setValue(QStringLiteral("MainWindow/maximized"), placement.maximized);
    file.sync();
    return file.status() == QSettings::NoError;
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

} // namespace windowplacement
