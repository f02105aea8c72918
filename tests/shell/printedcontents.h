#pragma once
// The report's contents as printed: each chapter's and section's entry carries the number printed on the page where
// its heading stands, for the tests that write a report from the menu and print it with LibreOffice.

#include "platform/office/contentspages.h"
#include "testsupport/pdfcheck.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace printedcontents {

// The headings of levels 0 and 1 of the exported `pdf` against the entries of its contents; `headings` is how many
// the template has.
inline void expectContentsAsPrinted(const QString& pdf, int headings)
{
    const QStringList pages = pdfPageTexts(pdf);
    ASSERT_GT(pages.size(), 4);
    // The contents stand on the page titled 目录 (and perhaps the next), one entry a line.
    const QString contents = contentsLines(pages);
    ASSERT_FALSE(contents.isEmpty());
    int checked = 0;
    for (const PdfHeading& heading : pdfHeadings(pdf)) {
        if (heading.level > 1)
            continue;
        const QString printed = office::footerPageNumber(pages.value(heading.page));
        ASSERT_FALSE(printed.isEmpty()) << heading.title.toStdString() << " stands on a page without a number";
        // The entry: the heading, the dot leader, the number.
        const QRegularExpression entry(QStringLiteral("^") + QRegularExpression::escape(withoutSpaces(heading.title))
                                           + QStringLiteral("[.·…]*(\\d+)$"),
                                       QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = entry.match(contents);
        ASSERT_TRUE(match.hasMatch()) << heading.title.toStdString() << " has no numbered entry in\n"
                                      << contents.toStdString();
        EXPECT_EQ(match.captured(1), printed) << heading.title.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, headings);
}

} // namespace printedcontents
