#include "platform/office/rowblocks.h"

#include <pugixml.hpp>

#include <cstring>
#include <vector>

namespace office {
namespace {

using pugi::xml_node;

bool continuesMerge(xml_node tr)
{
    for (xml_node tc : tr.children("w:tc")) {
        const xml_node v = tc.child("w:tcPr").child("w:vMerge");
        if (v && std::strcmp(v.attribute("w:val").as_string("continue"), "restart") != 0)
            return true;
    }
    return false;
}

xml_node rowProperties(xml_node tr)
{
    if (xml_node pr = tr.child("w:trPr"))
        return pr;
    // w:trPr follows w:tblPrEx when the row has one, and comes first otherwise.
    if (xml_node ex = tr.child("w:tblPrEx"))
        return tr.insert_child_after("w:trPr", ex);
    return tr.prepend_child("w:trPr");
}

void keepWithNext(xml_node tr)
{
    for (xml_node tc : tr.children("w:tc")) {
        for (xml_node p : tc.children("w:p")) {
            xml_node ppr = p.child("w:pPr");
            if (!ppr)
                ppr = p.prepend_child("w:pPr");
            if (ppr.child("w:keepNext"))
                continue;
            // In w:pPr only the style stands before w:keepNext.
            if (xml_node style = ppr.child("w:pStyle"))
                ppr.insert_child_after("w:keepNext", style);
            else
                ppr.prepend_child("w:keepNext");
        }
    }
}

void keepTable(xml_node tbl)
{
    std::vector<xml_node> rows;
    for (xml_node tr : tbl.children("w:tr")) {
        if (tr.child("w:trPr").child("w:tblHeader"))
            continue;
        rows.push_back(tr);
        xml_node pr = rowProperties(tr);
        if (!pr.child("w:cantSplit"))
            pr.prepend_child("w:cantSplit");
    }
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        if (continuesMerge(rows[i + 1]) || i + 2 == rows.size())
            keepWithNext(rows[i]);
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

} // namespace

void keepRowBlocksTogether(pugi::xml_node root)
{
    // Every table under the root, nested ones and those in text boxes included, by one walk of the tree (an XPath
    // query over a report of a thousand boreholes cost more than the keeping). What the keeping adds holds no table.
    xml_node n = root;
    for (;;) {
        if (n.type() == pugi::node_element && std::strcmp(n.name(), "w:tbl") == 0)
            keepTable(n);
        if (xml_node child = n.first_child()) {
            n = child;
            continue;
        }
        while (n != root && !n.next_sibling())
            n = n.parent();
        if (n == root)
            return;
        n = n.next_sibling();
    }
}

std::string keepRowBlocksTogether(const std::string& documentXml)
{
    if (documentXml.find("<w:tbl>") == std::string::npos && documentXml.find("<w:tbl ") == std::string::npos)
        return documentXml;
    pugi::xml_document doc;
    if (!doc.load_buffer(documentXml.data(), documentXml.size(),
                         pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single))
        return documentXml;
    keepRowBlocksTogether(doc);
    StringWriter writer;
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.out);
}

} // namespace office
