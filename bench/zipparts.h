#pragma once
// The floor every .docx writer pays: the parts of a finished document written again by libzip alone. The report and
// document benchmarks are read against it.

#include "platform/office/docxpackage.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

inline void zipPartsOf(benchmark::State& state, const QString& written)
{
    std::vector<office::PackagePart> parts;
    QString error;
    if (!office::readPackage(written, &parts, &error)) {
        state.SkipWithError("cannot read the written document");
        return;
    }
    QTemporaryDir dir;
    const QString out = dir.filePath("zipped.docx");
    for (auto _ : state)
        office::writePackage(out, parts, &error);
    double bytes = 0;
    for (const auto& part : parts)
        bytes += static_cast<double>(part.data.size());
    state.counters["xml_kB"] = bytes / 1024;
}
