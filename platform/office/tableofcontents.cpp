// The table of contents: a TOC field over heading levels 1 and 2, its entries pre-filled with the headings' texts.

#include "platform/office/documentimpl.h"
#include "platform/office/paragraphstyles.h"

#include <QStringList>
#include <string>
#include <vector>

namespace office {

namespace {

// The package's styles part parsed into `styles`; its w:styles element, none when the package has no styles.
pugi::xml_node loadStyles(const std::vector<PackagePart>& parts, pugi::xml_document& styles)
{
    for (const PackagePart& part : parts)
        if (part.name == kStylesPart)
            styles.load_buffer(part.data.data(), part.data.size());
    return styles.child("w:styles");
}

} // namespace

bool WordDocument::Impl::isBodyText(xml_node p) const
{
    pugi::xml_document styles;
    const int level = ParagraphStyles(loadStyles(parts, styles)).outlineLevel(p);
    return level < 0 || level > 8;
}

void WordDocument::insertTableOfContents()
try {
    d->rowsChanged();
    QStringList tocStyles;
    pugi::xml_document styles;
    const pugi::xml_node stylesRoot = loadStyles(d->parts, styles);
    for (xml_node s : stylesRoot.children("w:style"))
        tocStyles << utf8(s.attribute("w:styleId").value());
    const ParagraphStyles levels(stylesRoot);
    struct Entry {
        int level;
        QString text;
    };
    std::vector<Entry> entries;
    for (xml_node p : d->body.children("w:p")) {
        const int level = levels.outlineLevel(p);
        if (level < 0 || level > 1) // levels 0 to 8 are headings, 9 is body text; other values are no level
            continue;
        const QString text = paragraphText(p).trimmed();
        if (!text.isEmpty())
            entries.push_back({level, text});
    }

    // The right tab stands at the right margin. A page's measures are at most a few tens of thousands of twips;
    // values a template cannot mean (negative, or beyond any paper) give the A4 text width instead.
    xml_node sect = d->body.child("w:sectPr");
    const long long textWidth = sect ? static_cast<long long>(sect.child("w:pgSz").attribute("w:w").as_int(11906))
                                           - sect.child("w:pgMar").attribute("w:left").as_int(1800)
                                           - sect.child("w:pgMar").attribute("w:right").as_int(1800)
                                     : 8306;
    const int width = textWidth > 0 && textWidth <= 31680 ? static_cast<int>(textWidth) : 8306;

    Gap g = d->clearSelection();
    if (offsetOf(g) > 0)
        g = d->splitParagraph(g);
    xml_node before = g.parent;
    xml_node container = before.parent();
    // The entries keep to the measure of the paragraph they are put in: a contents page set narrower than the text
    // (on a wide sheet) has its page numbers at that paragraph's right edge, not at the sheet's.
    const xml_node place = before.child("w:pPr").child("w:ind");
    const auto indent = [width](int value) { return value > 0 && value < width / 3 ? value : 0; };
    const int leftIndent = indent(place.attribute("w:left").as_int(0));
    const int rightIndent = indent(place.attribute("w:right").as_int(0));

    auto entryParagraph = [&](int level) {
        xml_node p = container.insert_child_before("w:p", before);
        xml_node ppr = p.append_child("w:pPr");
        const QString style = QStringLiteral("TOC%1").arg(level + 1);
        if (tocStyles.contains(style))
            ppr.append_child("w:pStyle").append_attribute("w:val") = style.toUtf8().constData();
        xml_node tab = ppr.append_child("w:tabs").append_child("w:tab");
        tab.append_attribute("w:val") = "right";
        tab.append_attribute("w:leader") = "dot";
        tab.append_attribute("w:pos") = width - rightIndent;
        if (level > 0 || leftIndent > 0 || rightIndent > 0) {
            xml_node ind = ppr.append_child("w:ind");
            ind.append_attribute("w:left") = leftIndent + 420 * level;
            if (rightIndent > 0)
                ind.append_attribute("w:right") = rightIndent;
        }
        return p;
    };
    auto fieldChar = [](xml_node p, const char* type) {
        xml_node fc = p.append_child("w:r").append_child("w:fldChar");
        fc.append_attribute("w:fldCharType") = type;
        if (std::strcmp(type, "begin") == 0)
            fc.append_attribute("w:dirty") = "true";
    };

    xml_node first = entryParagraph(entries.empty() ? 0 : entries.front().level);
    fieldChar(first, "begin");
    xml_node instr = first.append_child("w:r").append_child("w:instrText");
    instr.append_attribute("xml:space") = "preserve";
    instr.text().set(" TOC \\o \"1-2\" \\h \\z \\u ");
    fieldChar(first, "separate");
    xml_node last = first;
    for (size_t i = 0; i < entries.size(); ++i) {
        xml_node p = i == 0 ? first : entryParagraph(entries[i].level);
        xml_node r = p.append_child("w:r");
        setText(r.append_child("w:t"), entries[i].text);
        r.append_child("w:tab");
        last = p;
    }
    fieldChar(last, "end");
    d->fieldsToUpdate = true;
    d->setCaret(gapAt(before, 0));
} catch (...) {
    rethrowAsDocumentError();
}

} // namespace office
