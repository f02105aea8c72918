#include "platform/office/rowblocks.h"

#include "platform/office/xmlnodes.h"

#include <pugixml.hpp>

#include <cstring>
#include <string_view>
#include <vector>

namespace office {
namespace {

// Property elements ("w:rPr", "w:tcPr", …) hold no table.
bool isProperties(xml_node n)
{
    const char* name = n.name();
    const size_t length = std::strlen(name);
    return length > 2 && name[length - 2] == 'P' && name[length - 1] == 'r';
}

// Gathers the tables under `root`, `root` itself included, without entering them (keepTable finds the tables in their
// cells as it passes the cells). Property elements, most of a document's nodes, are passed over, and so are the
// paragraphs when no text box can hold a table; walks without recursion.
void findTables(xml_node root, TablePlaces places, std::vector<xml_node>* tables)
{
    xml_node n = root;
    for (;;) {
        bool enter = false;
        if (n.type() == pugi::node_element) {
            if (is(n, "w:tbl"))
                tables->push_back(n);
            else
                enter = !isProperties(n) && (places == TablePlaces::TextBoxesToo || !is(n, "w:p"));
        } else {
            enter = n.type() == pugi::node_document;
        }
        if (xml_node child = n.first_child(); child && enter) {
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

xml_node rowProperties(xml_node tr, xml_node pr, xml_node exceptions)
{
    if (pr)
        return pr;
    // w:trPr follows w:tblPrEx when the row has one, and comes first otherwise.
    if (exceptions)
        return tr.insert_child_after("w:trPr", exceptions);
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

// What keepTable reads of a row, in one pass over its children and its cells' children: the tables of a report are
// thousands of rows, read once at the end when none of them is in the processor's cache any more, so each node is
// visited once. Tables in the cells go to `tables`.
struct RowReading {
    xml_node properties; // the first w:trPr
    xml_node exceptions; // the first w:tblPrEx
    bool continuesMerge = false;
};

RowReading readRow(xml_node tr, TablePlaces places, std::vector<xml_node>* tables)
{
    RowReading row;
    for (xml_node c = tr.first_child(); c; c = c.next_sibling()) {
        if (is(c, "w:tc")) {
            bool cellProperties = false;
            for (xml_node content = c.first_child(); content; content = content.next_sibling()) {
                if (is(content, "w:tcPr")) {
                    if (cellProperties)
                        continue;
                    cellProperties = true;
                    for (xml_node v = content.first_child(); v; v = v.next_sibling()) {
                        if (is(v, "w:vMerge")) {
                            if (std::strcmp(v.attribute("w:val").as_string("continue"), "restart") != 0)
                                row.continuesMerge = true;
                            break;
                        }
                    }
                } else if (is(content, "w:p")) {
                    if (places == TablePlaces::TextBoxesToo)
                        findTables(content, places, tables);
                } else {
                    findTables(content, places, tables);
                }
            }
        } else if (is(c, "w:trPr")) {
            if (!row.properties)
                row.properties = c;
        } else if (is(c, "w:tblPrEx")) {
            if (!row.exceptions)
                row.exceptions = c;
        } else {
            findTables(c, places, tables);
        }
    }
    return row;
}

// The nodes of a row made in one piece (a template's row, a row copied from the row above) lie together after the row's
// own node, in the order the reading visits them but some hundred bytes apart: too far apart for the processor to
// fetch them ahead by itself. Asking for the next row's first few kilobytes while this row is read lets them arrive
// together instead of one after the other. Only a hint: nothing is read from these addresses.
void prefetchRow(xml_node tr)
{
    constexpr int kBytes = 6 * 1024;
    constexpr int kLine = 64;
    const char* at = reinterpret_cast<const char*>(tr.internal_object());
    for (int offset = 0; offset < kBytes; offset += kLine)
        __builtin_prefetch(at + offset);
}

void keepTable(xml_node tbl, TablePlaces places, std::vector<xml_node>* tables)
{
    // One pass over the rows, each row read once while it is at hand: a body row may not break, and the body row
    // before it keeps with it when it continues a merge. The table's last body row keeps its row before it.
    xml_node previous;
    xml_node beforePrevious;
    for (xml_node tr = tbl.first_child(); tr; tr = tr.next_sibling()) {
        if (const xml_node next = tr.next_sibling())
            prefetchRow(next);
        if (!is(tr, "w:tr")) {
            findTables(tr, places, tables);
            continue;
        }
        const RowReading row = readRow(tr, places, tables);
        if (row.properties.child("w:tblHeader"))
            continue;
        xml_node pr = rowProperties(tr, row.properties, row.exceptions);
        if (!pr.child("w:cantSplit"))
            pr.prepend_child("w:cantSplit");
        if (previous && row.continuesMerge)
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
    // Every table under the root, nested ones and those in text boxes included (an XPath query over a report of a
    // thousand boreholes cost more than the keeping): the tables among the blocks are gathered by one walk, and each
    // table's rows, read for the keeping, give the tables in its cells. What the keeping adds holds no table.
    std::vector<xml_node> tables;
    findTables(root, places, &tables);
    while (!tables.empty()) {
        const xml_node tbl = tables.back();
        tables.pop_back();
        keepTable(tbl, places, &tables);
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
