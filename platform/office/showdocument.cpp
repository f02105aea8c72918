#include "platform/office/showdocument.h"

#include "platform/heapreuse.h"
#include "platform/launcher.h"
#include "platform/office/worddocument.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <utility>

namespace office {

QString freeDocumentPath(const QString& folder, const DocumentName& name)
{
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString ending =
            (n == 1 ? QString() : QStringLiteral("(%1)").arg(n)) + QStringLiteral(".docx");
        const QString path =
            dir.filePath(textfile::fittingfilename(name.shortenable, name.own + ending, longestDocumentName));
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
}

ShownDocument showToUser(WordDocument& document, const QString& folder, const QString& baseName,
                         const QString& wordProgram, const std::function<void(const QString&)>& finish)
{
    return showToUser(document, folder, DocumentName{QString(), baseName}, wordProgram, finish);
}

ShownDocument showToUser(WordDocument& document, const QString& folder, const DocumentName& name,
                         const QString& wordProgram, const std::function<void(const QString&)>& finish)
{
    // The document is written under a private name first and then renamed to its final name; the rename refuses
    // an existing name, so a file that appeared meanwhile (another run, the user) is never replaced. The private
    // name is short whatever the document's own: a name that fits must not fail for the one it is written under.
    const QString temporary =
        QDir(folder).filePath(QStringLiteral(".%1.docx").arg(QUuid::createUuid().toString(QUuid::Id128)));
    // Every table's layer blocks stay on one page, however the document was typed.
    document.keepRowBlocksTogether();
    document.allowBreaksAfterListCommas();
    try {
        document.save(temporary);
    } catch (const DocumentError& e) {
        // The user knows the document by its own name, and the private one is gone.
        throw DocumentError(QString(e.message()).replace(temporary, freeDocumentPath(folder, name)));
    }
    ShownDocument shown;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        shown.path = freeDocumentPath(folder, name);
        if (QFile::rename(temporary, shown.path))
            break;
        shown.path.clear();
    }
    QFile::remove(temporary);
    if (shown.path.isEmpty())
        throw DocumentError(QStringLiteral("无法写入文件：%1").arg(freeDocumentPath(folder, name)));
    // The finishing step (which may take long, and may be cancelled or end this program) works on the document
    // under its own name, rewriting it whole: stopped at any point, it leaves the user the document as written.
    if (finish) {
        // The step needs only the file, and a long report's typed tree is tens of megabytes: let go first, so that
        // what the step takes comes from it instead of adding to it.
        { const WordDocument written = std::move(document); }
        // Given back too, not only freed: the step reads the document's text into one block of tens of megabytes,
        // which the freed tree's scattered blocks cannot hold, and which would otherwise come on top of them.
        heapreuse::giveBackFreedMemory();
        finish(shown.path);
    }
    QString error;
    shown.opened = launcher::openInProgramOrDesktop(wordProgram, shown.path, &error);
    if (!shown.opened)
        shown.message = QStringLiteral("文档已保存为 %1，但无法打开：%2").arg(shown.path, error);
    return shown;
}

} // namespace office
