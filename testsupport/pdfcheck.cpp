#include "testsupport/pdfcheck.h"

#include "testsupport/patience.h"

#include <QDir>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

void collect(const QPdfBookmarkModel& model, const QModelIndex& parent, QList<PdfHeading>* out)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        out->append({model.data(index, int(QPdfBookmarkModel::Role::Title)).toString(),
                     model.data(index, int(QPdfBookmarkModel::Role::Level)).toInt(),
                     model.data(index, int(QPdfBookmarkModel::Role::Page)).toInt()});
        collect(model, index, out);
    }
}

} // namespace

QStringList pdfPageTexts(const QString& path)
{
    QPdfDocument pdf;
    QStringList pages;
    if (pdf.load(path) != QPdfDocument::Error::None)
        return pages;
    for (int page = 0; page < pdf.pageCount(); ++page)
        pages << pdf.getAllText(page).text();
    return pages;
}

QList<PdfHeading> pdfHeadings(const QString& path)
{
    QPdfDocument pdf;
    QList<PdfHeading> headings;
    if (pdf.load(path) != QPdfDocument::Error::None)
        return headings;
    QPdfBookmarkModel model;
    model.setDocument(&pdf);
    collect(model, QModelIndex(), &headings);
    return headings;
}

QList<PdfText> pdfTextPieces(const QString& path)
{
    QList<PdfText> pieces;
    QProcess process;
    process.start(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"),
                                                QStringLiteral("-q"), path});
    const int deadline = patience::scaled(120000);
    if (!process.waitForFinished(deadline)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << patience::ranOut(QStringLiteral("pdftohtml reading ") + path, deadline).toStdString();
        return pieces;
    }
    if (process.exitCode() != 0) {
        ADD_FAILURE() << "pdftohtml could not read " << path.toStdString() << " (tools/setup.sh installs poppler-utils)";
        return pieces;
    }
    std::map<QString, QString> fonts;
    QXmlStreamReader xml(process.readAllStandardOutput());
    int page = -1;
    double pageWidth = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            page = a.value(QLatin1String("number")).toInt() - 1;
            pageWidth = a.value(QLatin1String("width")).toDouble();
        } else if (xml.name() == QLatin1String("fontspec")) {
            fonts[a.value(QLatin1String("id")).toString()] = a.value(QLatin1String("family")).toString();
        } else if (xml.name() == QLatin1String("text")) {
            PdfText piece;
            piece.page = page;
            piece.pageWidth = pageWidth;
            piece.left = a.value(QLatin1String("left")).toDouble();
            piece.width = a.value(QLatin1String("width")).toDouble();
            piece.top = a.value(QLatin1String("top")).toDouble();
            piece.height = a.value(QLatin1String("height")).toDouble();
            piece.font = fonts[a.value(QLatin1String("font")).toString()];
            piece.text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            pieces << piece;
        }
    }
    return pieces;
}

QStringList renderPdfPages(const QStringList& paths, const QString& folder, const QStringList& prefixes)
{
    if (!QDir().mkpath(folder))
        return prefixes;
    // A report of a hundred pages takes pdftoppm seconds, and the pictures are only for a person to look at: the
    // files are rendered at once rather than one after another.
    std::vector<std::unique_ptr<QProcess>> renderers;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        auto& renderer = renderers.emplace_back(std::make_unique<QProcess>());
        renderer->start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                                                     paths[i], QDir(folder).filePath(prefixes.value(i))});
    }
    QStringList failed;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QProcess& renderer = *renderers[static_cast<size_t>(i)];
        if (!renderer.waitForFinished(-1) || renderer.exitStatus() != QProcess::NormalExit || renderer.exitCode() != 0)
            failed << prefixes.value(i);
    }
    return failed;
}

QString withoutSpaces(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

QString contentsLines(const QStringList& pages)
{
    for (qsizetype p = 0; p < pages.size(); ++p) {
        if (!withoutSpaces(pages[p]).contains(QStringLiteral("目录")))
            continue;
        QStringList lines;
        for (const QString& line : pages.mid(p, 2).join(u'\n').split(u'\n'))
            lines << withoutSpaces(line);
        return lines.join(u'\n');
    }
    return QString();
}
