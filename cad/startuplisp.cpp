#include "cad/startuplisp.h"

#include "cad/acadrelease.h"
#include "settings/drawingoptionset.h"
#include "platform/installroot.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace cad {
namespace {

QByteArray pieceBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void report(const std::function<void(int)>& progress, int value)
{
    if (progress)
        progress(value);
}

} // namespace

QString lispPiecesFolder()
{
    return installroot::path(u"c:\\MIRT\\Quorvane\\mirtcad\\");
}

QByteArray composeStartupLisp(const QByteArray& startText, const QString& acaddir, int sectionsheetstyle,
                              int logsheetstyle, const QString& piecesFolder, const std::function<void(int)>& progress)
{
    const QString folder = piecesFolder.endsWith(QLatin1Char('/')) ? piecesFolder : piecesFolder + QLatin1Char('/');
    QByteArray text = startText;
    text += pieceBytes(folder + acadlispclass(acaddir) + QStringLiteral(".lsp"));
    report(progress, 25);
    text += pieceBytes(folder + QStringLiteral("pmt%1.lsp").arg(sectionsheetstyle));
    report(progress, 40);
    text += pieceBytes(folder + QStringLiteral("zzt%1.lsp").arg(logsheetstyle));
    report(progress, 65);
    text += pieceBytes(folder + QStringLiteral("ppandp.lsp"));
    report(progress, 85);
    return text;
}

bool CadStartupLispInstaller(const QByteArray& startText, const QString& acaddir, const settings::DrawingOptionSet& options,
                             const std::function<void(int)>& progress, const QString& piecesFolder)
{
    report(progress, 10);
    const QByteArray text =
        composeStartupLisp(startText, acaddir, options.sectionsheetstyle, options.logsheetstyle, piecesFolder, progress);

    bool written = false;
    const QString target = acadsupportfile(acaddir);
    // The CAD program's own file stands for the release being installed; a folder without it is not replaced into.
    // A link is followed so that the file it names is replaced, not the link.
    const QFileInfo info(target);
    if (!target.isEmpty() && info.isFile()) {
        QSaveFile file(info.canonicalFilePath());
        // A support folder the user may not write into still has its file replaced in place.
        file.setDirectWriteFallback(true);
        // Flushed before the commit: a commit whose own flush fails still puts the short file in place.
        written = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush()
                  && file.error() == QFileDevice::NoError && file.commit();
    }
    report(progress, 95);
    return written;
}

} // namespace cad
