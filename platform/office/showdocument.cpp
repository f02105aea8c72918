#include "platform/office/showdocument.h"

#include "platform/launcher.h"
#include "platform/office/worddocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace office {

QString freeDocumentPath(const QString& folder, const QString& baseName)
{
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? baseName + QStringLiteral(".docx")
                                    : QStringLiteral("%1(%2).docx").arg(baseName).arg(n);
        const QString path = dir.filePath(name);
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
}

ShownDocument showToUser(WordDocument& document, const QString& folder, const QString& baseName,
                         const QString& wordProgram, const std::function<void(const QString&)>& finish)
{
    // The document is written under a private name first and then renamed to its final name; the rename refuses
    // an existing name, so a file that appeared meanwhile (another run, the user) is never replaced.
    const QString temporary = QDir(folder).filePath(
        QStringLiteral(".%1.%2.docx").arg(baseName, QUuid::createUuid().toString(QUuid::Id128)));
    // Every table's layer blocks stay on one page, however the document was typed.
    document.keepRowBlocksTogether();
    document.allowBreaksAfterListCommas();
    document.save(temporary);
    ShownDocument shown;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        shown.path = freeDocumentPath(folder, baseName);
        if (QFile::rename(temporary, shown.path))
            break;
        shown.path.clear();
    }
    QFile::remove(temporary);
    if (shown.path.isEmpty())
        throw DocumentError(QStringLiteral("无法写入文件：%1").arg(QDir(folder).filePath(baseName)));
    // The finishing step (which may take long, and may be cancelled or end this program) works on the document
    // under its own name, rewriting it whole: stopped at any point, it leaves the user the document as written.
    if (finish)
        finish(shown.path);
    QString error;
    shown.opened = launcher::openInProgramOrDesktop(wordProgram, shown.path, &error);
    if (!shown.opened)
        shown.message = QStringLiteral("文档已保存为 %1，但无法打开：%2").arg(shown.path, error);
    return shown;
}

} // namespace office
