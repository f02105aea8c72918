#pragma once
// What the report writers' tests share: the shipped report templates, the example project and a way to find a
// table of the typed document by a text it holds.

#include "platform/office/worddocument.h"

#include <QDir>
#include <QString>

namespace reporttest {

inline QString examplesDir()
{
    return QDir::cleanPath(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples"));
}

inline QString reportTemplate(bool a3 = false)
{
    return QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/")
           + (a3 ? QStringLiteral("勘察报告A3《岩土工程勘察规范》.docx") : QStringLiteral("勘察报告A4《岩土工程勘察规范》.docx"));
}

// The index of the first table one of whose cells contains `text`; -1 when none does.
inline int tableHolding(const office::WordDocument& document, const QString& text)
{
    for (int t = 0; t < document.tableCount(); ++t)
        for (const QStringList& row : document.tableTexts(t))
            for (const QString& cell : row)
                if (cell.contains(text))
                    return t;
    return -1;
}

} // namespace reporttest
