#include "platform/office/rowblocks.h"

#include "platform/office/xmlnodes.h"

#include <pugixml.hpp>

#include <cstring>
#include <string_view>

namespace office {
namespace {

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
    // One pass over the rows, each row read once while it is at hand: a body row may not break, and the body row
    // before it keeps with it when it continues a merge. The table's last body row keeps its row before it.
    xml_node previous;
    xml_node beforePrevious;
    for (xml_node tr = tbl.child("w:tr"); tr; tr = tr.next_sibling("w:tr")) {
        if (tr.child("w:trPr").child("w:tblHeader"))
            continue;
        xml_node pr = rowProperties(tr);
        if (!pr.child("w:cantSplit"))
            pr.prepend_child("w:cantSplit");
        if (previous && continuesMerge(tr))
            keepWithNext(previous);
        beforePrevious = previous;
        previous = tr;
    }
    if (beforePrevious)
        keepWithNext(beforePrevious);
}

} // namespace

bool holdsTextBox(const char* xml, size_t size)
{
    return std::string_view(xml, size).find("txbxContent") != std::string_view::npos;
}

void keepRowBlocksTogether(pugi::xml_node root, TablePlaces places)
{
    // Every table under the root, nested ones and those in text boxes included, by one walk of the tree (an XPath
    // query over a report of a thousand boreholes cost more than the keeping). Property elements ("w:rPr", "w:pPr",
    // …), most of a document's nodes, hold no table and are passed over; so is what the keeping adds, and so are
    // the paragraphs when no text box can hold a table.
    const bool paragraphs = places == TablePlaces::TextBoxesToo;
    xml_node n = root;
    for (;;) {
        const bool element = n.type() == pugi::node_element;
        if (element && is(n, "w:tbl"))
            keepTable(n);
        const char* name = n.name();
        const size_t length = element ? std::strlen(name) : 0;
        const bool properties = (length > 2 && name[length - 2] == 'P' && name[length - 1] == 'r')
                                || (!paragraphs && element && is(n, "w:p"));
        if (xml_node child = n.first_child(); child && !properties) {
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
    keepRowBlocksTogether(doc, holdsTextBox(documentXml.data(), documentXml.size()) ? TablePlaces::TextBoxesToo
                                                                                       : TablePlaces::BlocksOnly);
    return serialise(doc, pugi::format_raw, documentXml.size());
}

} // namespace office
