#include "project/companiondocument.h"

#include "platform/dialogs.h"
#include "platform/office/showdocument.h"
#include "platform/office/worddocument.h"
#include "project/companionfiles.h"

#include <QFileInfo>

namespace project {

QString showbesideproject(office::WordDocument& document, const QString& projectPath, const QString& name,
                          const QString& wordProgram, const std::function<void(const QString&)>& finish)
{
    const QFileInfo target(companionpath(projectPath, QStringLiteral("—") + name));
    try {
        const office::ShownDocument shown =
            office::showToUser(document, target.absolutePath(), target.fileName(), wordProgram, finish);
        if (!shown.opened)
            dialogs::message(shown.message);
        return shown.path;
    } catch (const office::DocumentError& e) {
        dialogs::message(e.message());
        return {};
    }
}

} // namespace project
