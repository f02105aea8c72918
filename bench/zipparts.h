#pragma once
// The floor every .docx writer pays: the parts of a finished document, held in memory, zipped into a file again at
// the compression the program writes them with (deflate, level 6). The report and document benchmarks are read
// against it. It goes through the program's writePackage because that is a plain loop of libzip calls (one buffer
// source and one zip_file_add a part, then zip_close); the work is zlib's deflate, the only deflate the build can
// link (libdeflate is on the machine only as another package's runtime library, without its headers).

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
