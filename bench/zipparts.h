#pragma once
// The floor every .docx writer pays: the parts of a finished document, held in memory, zipped into a file again at
// the compression the program writes them with (deflate, level 6). The report and document benchmarks are read
// against it. It goes through the program's writePackage because that is a plain loop of libzip calls (one buffer
// source and one zip_file_add a part, then zip_close); the work is zlib's deflate, the only deflate the build can
// link (libdeflate is on the machine only as another package's runtime library, without its headers).

#include "platform/office/docxpackage.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zip.h>

#include <memory>
#include <string>
#include <vector>

// Reads every part of a written document into pieces of 1 MiB (PackagePart::pieces), for a floor that runs after
// the program has let its document go. The program's heap keeps what it freed (platform/heapreuse.h); the package
// reader grows a part by doubling, and a main part beyond 16 MiB then asks for a block larger than the heap hands
// out, fresh pages beside all the heap kept: a peak of the benchmark's own, not of the program. Pieces come from the
// memory the heap kept. False when the package cannot be read.
inline bool readPartsInPieces(const QString& path, std::vector<office::PackagePart>* parts)
{
    parts->clear();
    int code = 0;
    const std::unique_ptr<zip_t, void (*)(zip_t*)> zip(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code),
                                                        zip_discard);
    if (!zip)
        return false;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        office::PackagePart part;
        part.name = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0);
        zip_file_t* f = zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(i), 0);
        if (!f)
            return false;
        constexpr std::size_t kPiece = 1024 * 1024;
        for (;;) {
            std::string piece(kPiece, '\0');
            const zip_int64_t got = zip_fread(f, piece.data(), kPiece);
            if (got <= 0) {
                zip_fclose(f);
                if (got < 0)
                    return false;
                break;
            }
            piece.resize(static_cast<std::size_t>(got));
            part.pieces.push_back(std::move(piece));
        }
        // A part of one piece is held as its data, as the package reader holds it.
        if (part.pieces.size() <= 1) {
            part.data = part.pieces.empty() ? std::string() : std::move(part.pieces.front());
            part.pieces.clear();
        }
        parts->push_back(std::move(part));
    }
    return true;
}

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
