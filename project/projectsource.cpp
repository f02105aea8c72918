/*
 * Checks that the project has a file before a command runs, and takes the layer label style from
 * the window's settings, or style 1 without them.
 */
#include "project/projectsource.h"

#include "platform/dialogs.h"
#include "settings/settingsrecord.h"

namespace project {

bool ProjectSource::hasname() const
{
    if (!projectFile.trimmed().isEmpty())
        return true;
    dialogs::message(QStringLiteral("工程未取名保存！请先保存工程！"));
    return false;
}

int ProjectSource::layerlabelstyle() const
{
    return settings ? settings->options.layerlabelstyle : 1;
}

} // namespace project
