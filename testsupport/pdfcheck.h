#pragma once
// Reading back the PDF LibreOffice made of a document: the text of each page, the headings of its outline, and where
// and in which face each piece of text was set (poppler's pdftohtml, installed by tools/setup.sh), so that tests
// can look at the laid-out pages as a reader does.

#include <QList>
#include <QString>
#include <QStringList>

struct PdfHeading {
    QString title;
    int level = 0; // 0 for a chapter, 1 for a section, …
    int page = 0;  // 0-based
};

// The positions and sizes of PdfText are pdftohtml's, at its zoom: 1.5 to a point.
inline constexpr double kPdfUnitsPerPoint = 1.5;

struct PdfText {
    int page = 0; // 0-based
    double left = 0;
    double width = 0;
    double top = 0;
    double height = 0;
    double pageWidth = 0;
    QString font; // the face's PostScript name, e.g. "NotoSerifCJKjp-Regular-VKana"
    QString text;
};

// The text of every page, in page order; empty when the file cannot be read.
QStringList pdfPageTexts(const QString& path);
// The text with every blank (spaces, line breaks) taken out, as a word processor's layout spreads CJK text.
QString withoutSpaces(QString text);
// The contents of a laid-out document: the lines of the page titled 目录 and the page after it, blanks taken out,
// one entry a line; empty when no page is titled 目录.
QString contentsLines(const QStringList& pages);
// The outline the converter made from the headings, in document order.
QList<PdfHeading> pdfHeadings(const QString& path);
// Every piece of text with its position and face; records a test failure when pdftohtml cannot read the file.
QList<PdfText> pdfTextPieces(const QString& path);
// Renders every page of each file `paths[i]` as a PNG "<prefixes[i]>-<n>.png" into `folder` (pdftoppm), the files
// side by side; the prefixes of the files it could not render.
QStringList renderPdfPages(const QStringList& paths, const QString& folder, const QStringList& prefixes);
