#pragma once
// The kept converter started on the shipped A4 report template before anything is timed: its start and first
// conversion are the run's, not the first document's.

#include "platform/officeconverter.h"

#include <QString>
#include <QTemporaryDir>

// True when the template was converted; `error` takes the converter's words otherwise.
inline bool startConverterOnTheShippedTemplate(const QTemporaryDir& dir, QString* error)
{
    return officeconverter::convert(
               QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/勘察报告A4《岩土工程勘察规范》.docx"),
               QStringLiteral("pdf"), dir.filePath(QStringLiteral("out")), error)
        .has_value();
}
