#include "project/companiondocument.h"

#include "platform/dialogs.h"
#include "platform/office/showdocument.h"
#include "platform/office/worddocument.h"
#include "platform/textfile.h"
#include "project/companionfiles.h"

#include <QFileInfo>

namespace project {

QString companiondocumentstem(const QString& projectName)
{
    return textfile::fittingfilename(projectName, QString(), office::longestDocumentName - companiondocumentending);
}

QString showbesideproject(office::WordDocument& document, const QString& projectPath, const QString& name,
                          const QString& wordProgram, const std::function<void(const QString&)>& finish)
{
    // The project's part of the name gives way when the whole is too long for the file system, at one place for
    // every document of the project; the document's own part is what tells the documents apart.
    const QFileInfo stem(companionpath(projectPath, QString()));
    try {
        const office::ShownDocument shown = office::showToUser(
            document, stem.absolutePath(), {companiondocumentstem(stem.fileName()), QStringLiteral("—") + name},
            wordProgram, finish);
        if (!shown.opened)
            dialogs::message(shown.message);
        return shown.path;
    } catch (const office::DocumentError& e) {
        dialogs::message(e.message());
        return {};
    }
}

} // namespace project
