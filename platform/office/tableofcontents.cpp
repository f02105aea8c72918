// The table of contents: a TOC field over heading levels 1 and 2, its entries pre-filled with the headings' texts.

#include "platform/office/documentimpl.h"

#include <QHash>
#include <QStringList>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace office {

namespace {

const char* const kStylesPart = "word/styles.xml";

} // namespace

void WordDocument::insertTableOfContents()
try {
    d->rowsChanged();
    // Outline levels of the styles, following their basedOn chains.
    QHash<QString, int> styleLevel;
    QHash<QString, QString> basedOn;
    QStringList tocStyles;
    std::vector<std::pair<std::string, QString>> ids; // as the part holds them, and decoded
    for (const PackagePart& part : d->parts) {
        if (part.name != kStylesPart)
            continue;
        pugi::xml_document styles;
        styles.load_buffer(part.data.data(), part.data.size());
        for (xml_node s : styles.child("w:styles").children("w:style")) {
            const QString id = utf8(s.attribute("w:styleId").value());
            if (xml_node lvl = s.child("w:pPr").child("w:outlineLvl"))
                styleLevel[id] = lvl.attribute("w:val").as_int();
            if (xml_node base = s.child("w:basedOn"))
                basedOn[id] = utf8(base.attribute("w:val").value());
            tocStyles << id;
            ids.emplace_back(s.attribute("w:styleId").value(), id);
        }
    }
    auto levelOfStyle = [&](QString id) {
        for (int guard = 0; guard < 20 && !id.isEmpty(); ++guard) {
            if (styleLevel.contains(id))
                return styleLevel.value(id);
            id = basedOn.value(id);
        }
        return 9;
    };
    // Each style's level is followed up its chain once, not for every paragraph that uses it; a style the part
    // does not define has none (9), as its chain ends at once.
    // By the style name as the document part holds it, so that a paragraph's style is looked up without decoding it.
    std::map<std::string, int, std::less<>> levelOf;
    for (const auto& [raw, id] : ids)
        levelOf.emplace(raw, levelOfStyle(id));
    struct Entry {
        int level;
        QString text;
    };
    std::vector<Entry> entries;
    for (xml_node p : d->body.children("w:p")) {
        xml_node ppr = p.child("w:pPr");
        const xml_node outline = ppr.child("w:outlineLvl");
        int level = 9;
        if (outline) {
            level = outline.attribute("w:val").as_int();
        } else if (const auto it = levelOf.find(std::string_view(ppr.child("w:pStyle").attribute("w:val").value()));
                   it != levelOf.end()) {
            level = it->second;
        }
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
