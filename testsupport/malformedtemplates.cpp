#include "testsupport/malformedtemplates.h"

#include <cstdint>

namespace malformed {

namespace {

uint32_t crc32(const std::string& data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : data) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put16(std::string* out, uint32_t v)
{
    out->push_back(static_cast<char>(v & 0xFF));
    out->push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string* out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void put64(std::string* out, unsigned long long v)
{
    put32(out, static_cast<uint32_t>(v & 0xFFFFFFFFu));
    put32(out, static_cast<uint32_t>(v >> 32));
}

std::string repeated(const std::string& s, int n)
{
    std::string out;
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

const char* const kDocumentHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
const char* const kDocumentTail = "<w:sectPr/></w:body></w:document>";

std::string cell(const std::string& inner)
{
    return "<w:tc><w:p>" + inner + "</w:p></w:tc>";
}

} // namespace

QByteArray zip(const std::vector<Entry>& entries)
{
    std::string local, central;
    for (const Entry& e : entries) {
        const unsigned long long size = e.overrideSize ? e.declaredSize : e.data.size();
        const uint32_t crc = crc32(e.data);
        std::string extra;
        if (e.zip64) {
            put16(&extra, 0x0001);
            put16(&extra, 16);
            put64(&extra, size);
            put64(&extra, e.data.size());
        }
        const uint32_t size32 = e.zip64 ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
        const uint32_t compressed32 = e.zip64 ? 0xFFFFFFFFu : static_cast<uint32_t>(e.data.size());
        const uint32_t offset = static_cast<uint32_t>(local.size());
        put32(&local, 0x04034b50);
        put16(&local, e.zip64 ? 45 : 20); // version needed
        put16(&local, 0x0800);            // UTF-8 names
        put16(&local, 0);                 // stored
        put32(&local, 0);                 // time, date
        put32(&local, crc);
        put32(&local, compressed32);
        put32(&local, size32);
        put16(&local, static_cast<uint32_t>(e.name.size()));
        put16(&local, static_cast<uint32_t>(extra.size()));
        local += e.name + extra + e.data;

        put32(&central, 0x02014b50);
        put16(&central, e.zip64 ? 45 : 20); // made by
        put16(&central, e.zip64 ? 45 : 20); // needed
        put16(&central, 0x0800);
        put16(&central, 0);
        put32(&central, 0);
        put32(&central, crc);
        put32(&central, compressed32);
        put32(&central, size32);
        put16(&central, static_cast<uint32_t>(e.name.size()));
        put16(&central, static_cast<uint32_t>(extra.size()));
        put16(&central, 0); // comment
        put16(&central, 0); // disk
        put16(&central, 0); // internal attributes
        put32(&central, 0); // external attributes
        put32(&central, offset);
        central += e.name + extra;
    }
    std::string out = local + central;
    put32(&out, 0x06054b50);
    put16(&out, 0);
    put16(&out, 0);
    put16(&out, static_cast<uint32_t>(entries.size()));
    put16(&out, static_cast<uint32_t>(entries.size()));
    put32(&out, static_cast<uint32_t>(central.size()));
    put32(&out, static_cast<uint32_t>(local.size()));
    put16(&out, 0);
    return QByteArray::fromStdString(out);
}

std::vector<Entry> templateParts(const std::string& bodyXml)
{
    return {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"word/document.xml\"/></Relationships>"},
        {"word/document.xml", kDocumentHead + bodyXml + kDocumentTail},
    };
}

std::vector<Case> templateCases()
{
    const std::string paragraph = "<w:p><w:r><w:t>正文</w:t></w:r></w:p>";
    std::vector<Case> cases;
    cases.push_back({"a well-formed template", zip(templateParts(paragraph))});

    auto withSize = [&](unsigned long long size, bool zip64) {
        std::vector<Entry> parts = templateParts(paragraph);
        parts.back().declaredSize = size;
        parts.back().overrideSize = true;
        parts.back().zip64 = zip64;
        return zip(parts);
    };
    cases.push_back({"a part declaring 0xFFFFFFF0 bytes", withSize(0xFFFFFFF0ull, false)});
    cases.push_back({"a part declaring a few bytes more than it holds",
                     withSize(templateParts(paragraph).back().data.size() + 100, false)});
    cases.push_back({"a ZIP64 size of 2^62", withSize(1ull << 62, true)});
    cases.push_back({"a ZIP64 size of 2^64 - 1", withSize(~0ull, true)});

    cases.push_back({"a cell directly in the body", zip(templateParts(cell("") + paragraph))});
    cases.push_back({"a cell in a paragraph", zip(templateParts("<w:p>" + cell("") + "</w:p>"))});
    cases.push_back({"a row directly in the body", zip(templateParts("<w:tr>" + cell("") + "</w:tr>" + paragraph))});
    cases.push_back({"18,000 nested tables",
                     zip(templateParts(repeated("<w:tbl><w:tr><w:tc><w:p/>", 18000) + paragraph
                                       + repeated("</w:tc></w:tr></w:tbl>", 18000) + paragraph))});
    cases.push_back({"26,000 nested content controls",
                     zip(templateParts(repeated("<w:sdt><w:sdtContent>", 26000) + paragraph
                                       + repeated("</w:sdtContent></w:sdt>", 26000)))});
    cases.push_back({"cells in a content control",
                     zip(templateParts("<w:tbl><w:tr><w:sdt><w:sdtContent>" + cell("<w:r><w:t>甲</w:t></w:r>")
                                       + "</w:sdtContent></w:sdt></w:tr></w:tbl>" + paragraph))});
    cases.push_back({"rows in a content control",
                     zip(templateParts("<w:tbl><w:sdt><w:sdtContent><w:tr>" + cell("")
                                       + "</w:tr></w:sdtContent></w:sdt></w:tbl>" + paragraph))});
    cases.push_back({"runs in a content control",
                     zip(templateParts("<w:p><w:sdt><w:sdtContent><w:r><w:t>乙</w:t></w:r></w:sdtContent></w:sdt>"
                                       "</w:p>"))});
    cases.push_back({"a cell without a paragraph of its own",
                     zip(templateParts("<w:tbl><w:tr><w:tc><w:tcPr/><w:sdt><w:sdtContent>" + paragraph
                                       + "</w:sdtContent></w:sdt></w:tc><w:tc>" + paragraph
                                       + "</w:tc></w:tr></w:tbl>" + paragraph))});
    cases.push_back({"a bookmark in a cell's properties",
                     zip(templateParts("<w:tbl><w:tr><w:tc><w:tcPr><w:bookmarkStart w:id=\"1\" w:name=\"甲\"/>"
                                       "</w:tcPr>" + paragraph + "<w:bookmarkEnd w:id=\"1\"/></w:tc></w:tr></w:tbl>"
                                       + paragraph))});
    cases.push_back({"a bookmark in a text box",
                     zip(templateParts("<w:p><w:r><w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp><wps:txbx>"
                                       "<w:txbxContent><w:p><w:bookmarkStart w:id=\"1\" w:name=\"甲\"/><w:r><w:t>框中"
                                       "</w:t></w:r><w:bookmarkEnd w:id=\"1\"/></w:p></w:txbxContent></wps:txbx>"
                                       "</wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>"
                                       + paragraph))});
    {
        std::vector<Entry> parts = templateParts(paragraph);
        parts.pop_back();
        cases.push_back({"no main document part", zip(parts)});
    }
    {
        std::vector<Entry> parts = templateParts(paragraph);
        parts.erase(parts.begin());
        cases.push_back({"no list of content types", zip(parts)});
    }
    {
        // The main part announced as plain XML: a word processor finds no document in the package.
        std::vector<Entry> parts = templateParts(paragraph);
        std::string& types = parts.front().data;
        const std::string main = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
        types.replace(types.find(main), main.size(), "application/xml");
        cases.push_back({"a main document part typed as plain XML", zip(parts)});
    }
    // Packages LibreOffice opens nothing of, although this layer could read them.
    const auto changed = [&](const char* part, const std::string& from, const std::string& to) {
        std::vector<Entry> parts = templateParts(paragraph);
        for (Entry& e : parts)
            if (e.name == part)
                e.data.replace(e.data.find(from), from.size(), to);
        return zip(parts);
    };
    {
        std::vector<Entry> parts = templateParts(paragraph);
        parts.erase(parts.begin() + 1);
        cases.push_back({"no package relationships", zip(parts)});
    }
    cases.push_back({"the main part named in other letter case in the package relationships",
                     changed("_rels/.rels", "Target=\"word/document.xml\"", "Target=\"Word/Document.xml\"")});
    cases.push_back({"the main part named in other letter case in the list of content types",
                     changed("[Content_Types].xml", "\"/word/document.xml\"", "\"/Word/Document.xml\"")});
    cases.push_back({"a duplicated content-type override",
                     changed("[Content_Types].xml", "</Types>",
                             "<Override PartName=\"/word/document.xml\" ContentType=\"application/xml\"/></Types>")});
    {
        // Each element written under a prefix of the same namespace: a namespace-aware reader finds the same list.
        std::vector<Entry> parts = templateParts(paragraph);
        std::string& types = parts.front().data;
        for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
                 {"<Types xmlns=", "<ct:Types xmlns:ct="}, {"</Types>", "</ct:Types>"},
                 {"<Default ", "<ct:Default "}, {"<Override ", "<ct:Override "}})
            types.replace(types.find(from), from.size(), to);
        cases.push_back({"the list of content types under a namespace prefix", zip(parts)});
    }
    cases.push_back({"the package relationships under a namespace prefix",
                     changed("_rels/.rels", "<Relationship Id=",
                             "<r:Relationship xmlns:r=\"http://schemas.openxmlformats.org/package/2006/relationships\" "
                             "Id=")});
    cases.push_back({"a second root element after the document",
                     changed("word/document.xml", "</w:document>",
                             "</w:document><w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/"
                             "2006/main\"/>")});
    cases.push_back({"the WordprocessingML namespace under another prefix",
                     changed("word/document.xml", "xmlns:w=", "xmlns:x=")});
    {
        std::vector<Entry> parts = templateParts(paragraph);
        parts.back().data = "<w:document><w:body>";
        cases.push_back({"a main document part that is not XML", zip(parts)});
    }
    cases.push_back({"a file that is not a zip", QByteArray("这不是 Word 文档，只是一段文字。\r\n")});
    cases.push_back({"an empty file", QByteArray()});
    return cases;
}

} // namespace malformed
