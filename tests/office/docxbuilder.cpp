/*
 * Builds the WordprocessingML text the tests put together into a body, then writes it through
 * office::writePackage with fixed content types, relationships, styles and settings parts. The
 * builders return XML strings, not nodes, so they nest by concatenation: runs inside para,
 * paragraphs inside table cells, and the whole body into write. Run text and bookmark names are
 * escaped. Style ids and cell XML that starts with "<" are inserted as given.
 */
#include "tests/office/docxbuilder.h"

#include "platform/office/docxpackage.h"

#include <gtest/gtest.h>

namespace docx {

namespace {
// Declares the w and r prefixes. It is spliced into the root elements of styles, settings and
// document.
const char* const kNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

QString escaped(const QString& t)
{
    // QString::toHtmlEscaped replaces <, >, & and the double quote, which covers both element text
    // and the double-quoted w:name attribute.
    return t.toHtmlEscaped();
}
} // namespace

QString run(const QString& t)
{
    // Every run is bold. xml:space="preserve" keeps leading and trailing spaces of the text.
    return QStringLiteral("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">%1</w:t></w:r>").arg(escaped(t));
}

QString para(const QString& inner, const QString& style)
{
    // An empty style gives no pPr, so the paragraph falls back to the default Normal style from
    // styles.xml.
    const QString ppr = style.isEmpty() ? QString()
                                        : QStringLiteral("<w:pPr><w:pStyle w:val=\"%1\"/></w:pPr>").arg(style);
    // The two-argument arg substitutes both markers in one pass, so a "%1" inside the inner XML is
    // not replaced again.
    return QStringLiteral("<w:p>%1%2</w:p>").arg(ppr, inner);
}

QString start(int id, const QString& name)
{
    return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>").arg(id).arg(escaped(name));
}

QString end(int id)
{
    // The id must equal the matching start's id, because expectWellFormed pairs the marks by w:id
    // alone.
    return QStringLiteral("<w:bookmarkEnd w:id=\"%1\"/>").arg(id);
}

QString text(const QString& t)
{
    // An empty text still gives a paragraph, only without a run, so a cell built from "" still
    // ends with w:p.
    return para(t.isEmpty() ? QString() : run(t));
}

QString table(const QList<QStringList>& rows)
{
    int columns = 0;
    for (const QStringList& r : rows)
        columns = std::max(columns, static_cast<int>(r.size()));
    // 9000 twips are shared equally, with any remainder dropped: 4 columns give 2250 each, 7 give
    // 1285 (8995 in all). With no rows the zero guard avoids dividing by zero and leaves an empty
    // grid.
    const int width = columns ? 9000 / columns : 9000;
    QString x = QStringLiteral(
        "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>"
        "<w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>"
        "<w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>"
        "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>"
        "<w:right w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>"
        "<w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>"
        "<w:insideV w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>"
        "</w:tblBorders></w:tblPr><w:tblGrid>");
    for (int c = 0; c < columns; ++c)
        x += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(width);
    x += QStringLiteral("</w:tblGrid>");
    for (const QStringList& r : rows) {
        x += QStringLiteral("<w:tr>");
        for (const QString& cell : r) {
            // Text starting with "<" is taken as ready paragraph XML, such as para(...) or
            // labelBody(). Anything else, including text that should literally start with "<", is
            // wrapped by text().
            const QString content = cell.startsWith(QLatin1Char('<')) ? cell : text(cell);
            // tcW comes before vAlign, which keeps the schema order expectWellFormed checks
            // (indices 1 and 11). The cell's content follows its properties.
            x += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/><w:vAlign w:val=\"center\"/>"
                                "</w:tcPr>%2</w:tc>")
                     .arg(width)
                     .arg(content);
        }
        x += QStringLiteral("</w:tr>");
    }
    return x + QStringLiteral("</w:tbl>");
}

void write(const QString& path, const QString& body)
{
    using office::PackagePart;
    std::vector<PackagePart> parts;
    // Default entries cover every .rels and .xml part. Overrides give the three word parts their
    // WordprocessingML content types.
    parts.push_back({"[Content_Types].xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                     "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                     "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                     "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                     "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                     "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                     "<Override PartName=\"/word/settings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
                     "</Types>"});
    // The package relationship names word/document.xml as the main document.
    parts.push_back({"_rels/.rels",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
                     "</Relationships>"});
    // Links the document to styles.xml (rId1) and settings.xml (rId2). These are the two parts the
    // overrides above declare alongside the document.
    parts.push_back({"word/_rels/document.xml.rels",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                     "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" Target=\"settings.xml\"/>"
                     "</Relationships>"});
    // Normal is the default paragraph style. Heading1 to Heading3 carry outline levels 0 to 2.
    // Kept sets no properties of its own and gets keepNext only through its basedOn KeptBase.
    parts.push_back({"word/styles.xml",
                     std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:styles ") + kNs + ">"
                     "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
                     "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/>"
                     "<w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>"
                     "<w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:name w:val=\"heading 2\"/><w:basedOn w:val=\"Normal\"/>"
                     "<w:pPr><w:outlineLvl w:val=\"1\"/></w:pPr><w:rPr><w:b/></w:rPr></w:style>"
                     "<w:style w:type=\"paragraph\" w:styleId=\"Heading3\"><w:name w:val=\"heading 3\"/><w:basedOn w:val=\"Normal\"/>"
                     "<w:pPr><w:outlineLvl w:val=\"2\"/></w:pPr></w:style>"
                     "<w:style w:type=\"paragraph\" w:styleId=\"TOC1\"><w:name w:val=\"toc 1\"/><w:basedOn w:val=\"Normal\"/></w:style>"
                     "<w:style w:type=\"paragraph\" w:styleId=\"TOC2\"><w:name w:val=\"toc 2\"/><w:basedOn w:val=\"Normal\"/></w:style>"
                     "<w:style w:type=\"paragraph\" w:styleId=\"KeptBase\"><w:name w:val=\"kept base\"/><w:basedOn w:val=\"Normal\"/>"
                     "<w:pPr><w:keepNext/></w:pPr></w:style>"
                     "<w:style w:type=\"paragraph\" w:styleId=\"Kept\"><w:name w:val=\"kept\"/><w:basedOn w:val=\"KeptBase\"/></w:style>"
                     "</w:styles>"});
    // Sets zoom, a 420-twip default tab stop and compatibility mode 15.
    parts.push_back({"word/settings.xml",
                     std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:settings ") + kNs + ">"
                     "<w:zoom w:percent=\"100\"/><w:defaultTabStop w:val=\"420\"/>"
                     "<w:compat><w:compatSetting w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat>"
                     "</w:settings>"});
    // QString::toStdString gives UTF-8, matching the declared encoding. The sectPr goes after the
    // body, so it is always the body's last child, as expectWellFormed requires.
    parts.push_back({"word/document.xml",
                     std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document ") + kNs
                         + "><w:body>" + body.toStdString()
                         + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" "
                           "w:bottom=\"1440\" w:left=\"1800\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/></w:sectPr>"
                           "</w:body></w:document>"});
    QString error;
    // ASSERT returns from write on failure, with writePackage's error message attached.
    ASSERT_TRUE(office::writePackage(path, parts, &error)) << error.toStdString();
}

} // namespace docx
