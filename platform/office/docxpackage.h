#pragma once
// The zip container of a .docx: its parts by name, in the order the package holds them.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace office {

// The part that holds a document's body.
inline constexpr char kDocumentPart[] = "word/document.xml";
// The part that holds its styles.
inline constexpr char kStylesPart[] = "word/styles.xml";

struct PackagePart {
    std::string name;
    std::string data;
    // When not empty, the part's content instead of `data`: a large part written in pieces, so that saving a
    // long document never needs one large block of fresh memory.
    std::vector<std::string> pieces = {};
    // When not empty, the part's content instead of `data`, deflated already (by PartDeflater, at the level
    // writePackage deflates a part), with the content's length and CRC-32: a large part compressed while it is
    // made, so that its content is never held whole.
    std::string deflated = {};
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    // When not empty, the part's content instead of `data` and `pieces`: text held elsewhere, one view after the
    // other, alive until the package is written (a copy of a part with a few changes, written without making it).
    std::vector<std::string_view> views = {};
};

// Deflates a part's content, given piece after piece, into its `deflated`, `size` and `crc` (raw deflate, level 6,
// as writePackage deflates a part). A part of up to 256 KiB is the very stream writePackage makes of it; a larger
// one is deflated in pieces on threads of their own while the caller goes on making it, one stream whose bytes
// depend only on the content.
class PartDeflater {
public:
    explicit PartDeflater(PackagePart& part);
    ~PartDeflater();
    PartDeflater(const PartDeflater&) = delete;
    PartDeflater& operator=(const PartDeflater&) = delete;

    void add(const char* data, std::size_t size); // throws std::bad_alloc when zlib runs out of memory
    void finish();                                 // the same; nothing may be added after it

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Reads every part of the package at `path`. False, with `error` in the user's language, when it cannot.
bool readPackage(const QString& path, std::vector<PackagePart>* parts, QString* error);
// How writePackage keeps the parts not deflated before: deflated (every document the user gets), or stored as they
// are (a copy only the word processor of this machine reads at once, which neither side need then deflate or
// inflate).
enum class PartCompression { Deflated, Stored };

// Writes the parts as a new package at `path`; the file appears complete or not at all.
bool writePackage(const QString& path, const std::vector<PackagePart>& parts, QString* error,
                  PartCompression compression = PartCompression::Deflated);

} // namespace office
