// The .docx layer under arbitrary templates. An input that starts like a zip ("PK") is the template file itself;
// any other input is the main document part, wrapped in a package with styles (two heading levels) and settings,
// so that the fuzzer mutates WordprocessingML directly. Each template is opened and put through the operations
// the table and report writers use, half of them with rows set aside as a report sets them aside. The only exception
// allowed out of the layer is DocumentError.

#include "platform/office/docxpackage.h"
#include "platform/office/worddocument.h"
#include "tests/fuzz/scratchfolder.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kNs = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

std::vector<office::PackagePart> wrapped(std::string document)
{
    return {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"word/document.xml\"/></Relationships>"},
        {"word/styles.xml",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:styles ") + kNs
             + "><w:style w:styleId=\"Heading1\"><w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr></w:style>"
               "<w:style w:styleId=\"Heading2\"><w:basedOn w:val=\"Heading1\"/><w:pPr><w:outlineLvl w:val=\"1\"/>"
               "</w:pPr></w:style><w:style w:styleId=\"TOC1\"/></w:styles>"},
        {"word/settings.xml",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:settings ") + kNs
             + "><w:zoom w:percent=\"100\"/><w:compat/></w:settings>"},
        {"word/document.xml", std::move(document)},
    };
}

// The writers' keystrokes, in an order that reaches tables, bookmarks and the table of contents; with `setAside`,
// rows are finished early and set aside where a row was typed.
void exercise(office::WordDocument& doc, const QString& out, bool setAside)
{
    const auto step = [](auto&& operation) {
        try {
            operation();
        } catch (const office::DocumentError&) {
            // A refused operation leaves the document as it was; the next one goes on from there.
        }
    };
    if (setAside)
        doc.finishRowsEarly(true);
    const QStringList names = doc.bookmarks();
    // The checks a report template passes before anything is typed: its captions' fields, its typed tables.
    step([&] { (void)doc.captionFieldFaults(); });
    for (int i = 0; i < names.size() && i < 4; ++i) {
        // The columns' headers are looked for in the rows above, merged across and down or holding tables.
        const QStringList columns{QStringLiteral("孔号"), QStringLiteral("X（m）"), QStringLiteral("修正后击数")};
        step([&] { (void)doc.rowTypingFault(names[i], i % 2 == 1, columns); });
        step([&] { doc.repeatRowsAboveTyped(names[i], i % 2 == 1, columns); });
        step([&] { doc.goToBookmark(names[i]); });
        step([&] { (void)doc.selectedText(); });
        step([&] { doc.typeText(QStringLiteral("文字\r\n第二段\t")); });
        step([&] { doc.nextCell(); });
        step([&] { doc.extendRightCells(2); });
        step([&] { doc.splitSelectedCells(2); });
        step([&] { doc.moveDown(2, true); });
        step([&] { doc.mergeSelectedCells(); });
        step([&] { doc.moveUp(1); });
        step([&] { doc.moveRightChar(); });
        step([&] { doc.setAsideFinishedRows(); });
    }
    if (!names.isEmpty()) {
        step([&] { doc.goToBookmark(names.last()); });
        step([&] { doc.deleteSelection(); });
        step([&] { doc.addBookmark(QStringLiteral("新")); });
        step([&] { (void)doc.bookmarkText(QStringLiteral("新")); });
    }
    step([&] { doc.goToStart(); });
    step([&] { doc.moveDown(3); });
    step([&] { doc.nextCell(); });
    step([&] { doc.setAsideFinishedRows(); });
    step([&] { doc.deleteCurrentRow(); });
    step([&] { doc.insertTableOfContents(); });
    step([&] { doc.goToEnd(); });
    step([&] { doc.typeParagraph(); });
    step([&] { (void)doc.paragraphTexts(); });
    for (int t = 0; t < doc.tableCount() && t < 3; ++t) {
        step([&] { (void)doc.tableTexts(t); });
        // A bookmark over a column of cells, as the table writers mark a column.
        step([&] { doc.selectColumnCells(t, 0, 0, 1); });
        step([&] { doc.addBookmark(QStringLiteral("列%1").arg(t)); });
        step([&] { doc.typeText(QStringLiteral("列")); });
    }
    if (setAside)
        step([&] { doc.keepRowBlocksTogether(); });
    // Lists marked for the word processor's line breaks, as every document shown to the user is before it is written.
    step([&] { doc.allowBreaksAfterListCommas(); });
    step([&] { doc.save(out); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString folder = fuzzScratchFolder("docx");
    const QString templatePath = folder + QStringLiteral("/template.docx");
    const QString outPath = folder + QStringLiteral("/out.docx");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.rfind("PK", 0) == 0) {
        QFile file(templatePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0)
            std::abort();
    } else {
        QString error;
        if (!office::writePackage(templatePath, wrapped(bytes), &error))
            std::abort();
    }
    QStringList live;
    try {
        office::WordDocument doc(templatePath);
        QFile::remove(outPath);
        exercise(doc, outPath, size % 2 == 1);
        live = doc.bookmarks();
    } catch (const office::DocumentError&) {
        // A template refused with a message is the right answer to a bad one.
        return 0;
    }
    // What was written opens again, and its bookmarks are those the document's own index listed.
    if (QFile::exists(outPath)) {
        try {
            if (office::WordDocument(outPath).bookmarks() != live)
                std::abort();
        } catch (const office::DocumentError&) {
            std::abort();
        }
    }
    return 0;
}
