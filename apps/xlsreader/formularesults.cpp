/*
 * Reads the results an .xls workbook cached for one worksheet's formula cells, straight from the
 * file's bytes. CompoundFile::open() parses the OLE2 header and loads the allocation table,
 * directory, mini allocation table and mini stream; stream() then joins a named stream's sectors
 * through those tables, so open() must succeed first. formulaResults() takes the Workbook stream
 * and walks its global records to find where the wanted sheet's records begin. It then walks that
 * sheet's FORMULA records, decoding each cached value and taking text results from the STRING
 * record that follows. A structure that cannot be followed gives nothing rather than a partial
 * list.
 */
#include "formularesults.h"

#include <cstring>

namespace xlsreader {

namespace {

using Bytes = std::vector<unsigned char>;

std::optional<uint32_t> u32(const Bytes& b, std::size_t at)
{
    // Written as a subtraction after the first test so that a huge `at` cannot wrap `at + 4` past
    // the size.
    if (at > b.size() || b.size() - at < 4)
        return std::nullopt;
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

std::optional<uint16_t> u16(const Bytes& b, std::size_t at)
{
    if (at > b.size() || b.size() - at < 2)
        return std::nullopt;
    return uint16_t(b[at] | b[at + 1] << 8);
}

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;

// The compound file (OLE2) container of an .xls workbook.
class CompoundFile {
public:
    explicit CompoundFile(const Bytes& file) : m_file(file) {}

    bool open()
    {
        static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (m_file.size() < 512 || std::memcmp(m_file.data(), signature, 8) != 0)
            return false;
        const auto sectorShift = u16(m_file, 0x1E);
        const auto miniShift = u16(m_file, 0x20);
        const auto fatSectors = u32(m_file, 0x2C);
        const auto directory = u32(m_file, 0x30);
        const auto cutoff = u32(m_file, 0x38);
        const auto miniFat = u32(m_file, 0x3C);
        const auto difat = u32(m_file, 0x44);
        const auto difatSectors = u32(m_file, 0x48);
        if (!sectorShift || (*sectorShift != 9 && *sectorShift != 12) || !miniShift || *miniShift != 6)
            return false;
        // Only 512- or 4096-byte sectors and 64-byte mini sectors are accepted, so later size
        // arithmetic works on these two cases alone.
        m_sectorSize = std::size_t(1) << *sectorShift;
        m_cutoff = *cutoff;

        if (m_file.size() < 2 * m_sectorSize)
            return false;
        // Counts the sectors whose first byte lies in the file: for 1536 bytes of 512-byte
        // sectors, (1535) / 512 = 2, sectors 0 and 1 at 512 and 1024; at 1537 bytes a third,
        // cut-off sector starting at 1536 also counts, and sector() pads it.
        m_sectorCount = (m_file.size() - 1) / m_sectorSize; // the header takes the first sector's place
        if (*fatSectors > m_sectorCount)
            return false;

        // The sectors holding the allocation table: 109 in the header, the rest in the DIFAT chain.
        std::vector<uint32_t> fatList;
        // The header's 109 slots end at byte 0x4C + 436 = 508, inside the 512 bytes already
        // required, so these reads cannot fail.
        for (std::size_t i = 0; i < 109 && fatList.size() < *fatSectors; ++i)
            fatList.push_back(*u32(m_file, 0x4C + 4 * i));
        uint32_t next = *difat;
        for (uint32_t n = 0; n < *difatSectors && fatList.size() < *fatSectors; ++n) {
            const auto block = sector(next);
            if (!block)
                return false;
            // A DIFAT sector's last four bytes name the next DIFAT sector, so a 512-byte sector
            // carries 127 entries and its link at byte 508.
            const std::size_t perSector = m_sectorSize / 4 - 1;
            for (std::size_t i = 0; i < perSector && fatList.size() < *fatSectors; ++i)
                fatList.push_back(*u32(*block, 4 * i));
            next = *u32(*block, 4 * perSector);
        }
        if (fatList.size() != *fatSectors)
            return false;
        for (uint32_t s : fatList) {
            const auto block = sector(s);
            if (!block)
                return false;
            for (std::size_t i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(*u32(*block, 4 * i));
        }

        // The directory is an ordinary chain through the allocation table; entry 0 must be the
        // root (type 5), whose start names the mini stream's first sector.
        const auto dir = chain(*directory, m_fat, m_sectorSize, [this](uint32_t s) { return sector(s); });
        if (!dir)
            return false;
        m_directory = *dir;
        const auto root = entry(0);
        if (!root || root->type != 5)
            return false;
        // No mini allocation table is a valid file whose streams all lie in regular sectors.
        if (*miniFat != kEndOfChain && *miniFat != kFreeSector) {
            const auto table = chain(*miniFat, m_fat, m_sectorSize, [this](uint32_t s) { return sector(s); });
            if (!table)
                return false;
            for (std::size_t i = 0; i + 4 <= table->size(); i += 4)
                m_miniFat.push_back(*u32(*table, i));
        }
        const auto mini = chain(root->start, m_fat, m_sectorSize, [this](uint32_t s) { return sector(s); });
        // A start of kEndOfChain makes chain() return empty bytes, so only a broken chain that was
        // meant to exist is refused.
        if (root->start != kEndOfChain && !mini)
            return false;
        if (mini)
            m_miniStream = *mini;
        return true;
    }

    // The stream named `name` (ASCII) in the root storage.
    std::optional<Bytes> stream(const char* name) const
    {
        // Entries are 128 bytes each; index 0 is the root and is skipped. The first stream-type
        // entry whose ASCII-folded name matches is used.
        for (std::size_t i = 1; i < m_directory.size() / 128; ++i) {
            const auto e = entry(i);
            if (!e || e->type != 2 || e->name != name)
                continue;
            std::optional<Bytes> data;
            // Streams shorter than the header's cutoff live in the mini stream, addressed by
            // 64-byte blocks through the mini table.
            if (e->size < m_cutoff)
                data = chain(e->start, m_miniFat, 64, [this](uint32_t s) { return miniSector(s); });
            else
                data = chain(e->start, m_fat, m_sectorSize, [this](uint32_t s) { return sector(s); });
            if (!data || data->size() < e->size)
                return std::nullopt;
            // Chains are whole sectors, so the joined bytes are cut to the stated size: a 100-byte
            // mini stream comes as two blocks, 128 bytes, trimmed to 100.
            data->resize(e->size);
            return data;
        }
        return std::nullopt;
    }

private:
    struct Entry {
        std::string name;
        int type = 0;
        uint32_t start = 0;
        uint32_t size = 0;
    };

    // The header fills the space of one sector before sector 0, hence the + 1.
    std::size_t sectorOffset(uint32_t s) const { return (std::size_t(s) + 1) * m_sectorSize; }

    std::optional<Bytes> sector(uint32_t s) const
    {
        if (s >= m_sectorCount)
            return std::nullopt;
        const std::size_t from = sectorOffset(s);
        const std::size_t to = std::min(from + m_sectorSize, m_file.size());
        Bytes b(m_file.begin() + std::ptrdiff_t(from), m_file.begin() + std::ptrdiff_t(to));
        // A last sector cut short by the file's end is padded with zeros, so callers always get
        // m_sectorSize bytes.
        b.resize(m_sectorSize, 0);
        return b;
    }

    std::optional<Bytes> miniSector(uint32_t s) const
    {
        const std::size_t from = std::size_t(s) * 64;
        // A mini sector must lie wholly inside the mini stream; a partial block is refused rather
        // than padded.
        if (from >= m_miniStream.size() || m_miniStream.size() - from < 64)
            return std::nullopt;
        return Bytes(m_miniStream.begin() + std::ptrdiff_t(from), m_miniStream.begin() + std::ptrdiff_t(from + 64));
    }

    // The sectors of a chain, joined; a chain longer than the table (a loop) or leaving it is refused.
    template <typename Read>
    static std::optional<Bytes> chain(uint32_t start, const std::vector<uint32_t>& table, std::size_t, Read read)
    {
        Bytes out;
        uint32_t s = start;
        for (std::size_t steps = 0; s != kEndOfChain; ++steps) {
            // A chain visits each table entry at most once, so taking more steps than the table
            // has entries means a loop.
            if (steps > table.size() || s >= table.size())
                return std::nullopt;
            const auto part = read(s);
            if (!part)
                return std::nullopt;
            out.insert(out.end(), part->begin(), part->end());
            s = table[s];
        }
        return out;
    }

    std::optional<Entry> entry(std::size_t i) const
    {
        const std::size_t base = i * 128;
        if (base + 128 > m_directory.size())
            return std::nullopt;
        Entry e;
        // The stored length is in bytes and counts the terminating null: "Workbook" stores 18, the
        // loop takes k = 0..14, eight characters. k < 64 caps a name at 32 UTF-16 units.
        const uint16_t length = *u16(m_directory, base + 0x40);
        for (std::size_t k = 0; k + 2 < length && k < 64; k += 2) {
            const uint16_t c = *u16(m_directory, base + k);
            // Non-ASCII characters become '?', so only ASCII names can match in stream().
            e.name.push_back(c < 128 ? char(c) : '?');
        }
        e.type = m_directory[base + 0x42];
        e.start = *u32(m_directory, base + 0x74);
        e.size = *u32(m_directory, base + 0x78);
        return e;
    }

    // Held by reference: the CompoundFile must not outlive the bytes it was built on.
    const Bytes& m_file;
    std::size_t m_sectorSize = 512;
    std::size_t m_sectorCount = 0;
    uint32_t m_cutoff = 4096;
    std::vector<uint32_t> m_fat;
    std::vector<uint32_t> m_miniFat;
    Bytes m_directory;
    Bytes m_miniStream;
};

// Encodes one code point as 1 to 4 UTF-8 bytes by its range: 0xE9 gives 0xC3 then 0xA9.
void appendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | c >> 6));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | c >> 12));
        out.push_back(char(0x80 | (c >> 6 & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | c >> 18));
        out.push_back(char(0x80 | (c >> 12 & 0x3F)));
        out.push_back(char(0x80 | (c >> 6 & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// Appends `count` characters stored one byte (compressed) or two bytes (UTF-16LE) each, joining surrogate pairs.
// Returns the bytes used, or nothing when the data ends first.
std::optional<std::size_t> readChars(const Bytes& b, std::size_t at, std::size_t count, bool wide,
                                     std::string& out, uint32_t& pendingHigh)
{
    const std::size_t need = count * (wide ? 2 : 1);
    if (at > b.size() || b.size() - at < need)
        return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        // Compressed characters are single bytes taken as code points 0 to 255.
        uint32_t c = wide ? uint32_t(*u16(b, at + 2 * i)) : b[at + i];
        // A high surrogate waits in pendingHigh, which the caller keeps across calls so that a
        // pair split between two CONTINUE records still joins.
        if (c >= 0xD800 && c < 0xDC00) {
            pendingHigh = c;
            continue;
        }
        if (c >= 0xDC00 && c < 0xE000) {
            // A low surrogate with no high one before it is dropped.
            if (!pendingHigh)
                continue;
            // For 0xD83D then 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((pendingHigh - 0xD800) << 10) + (c - 0xDC00);
        }
        // A high surrogate not followed by a low one is dropped here.
        pendingHigh = 0;
        appendUtf8(out, c);
    }
    return need;
}

struct Record {
    uint16_t type = 0;
    std::size_t data = 0; // offset of the record's data in the stream
    std::size_t length = 0;
};

std::optional<Record> recordAt(const Bytes& stream, std::size_t at)
{
    const auto type = u16(stream, at);
    const auto length = u16(stream, at + 2);
    // The length read at at + 2 succeeded, so at + 4 is within the stream and the subtraction
    // cannot wrap.
    if (!type || !length || stream.size() - (at + 4) < *length)
        return std::nullopt;
    return Record{*type, at + 4, *length};
}

constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kString = 0x0207;
constexpr uint16_t kContinue = 0x003C;

const char* errorText(unsigned char code)
{
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    // Codes not listed also read as "#N/A".
    default: return "#N/A";
    }
}

// The text of a STRING record (BIFF8), continued over CONTINUE records when it is long.
std::optional<std::string> stringRecord(const Bytes& stream, const Record& record)
{
    const auto count = u16(stream, record.data);
    if (!count || record.length < 3)
        return std::nullopt;
    // Bit 0 of the flags byte after the two-byte character count chooses two-byte characters.
    bool wide = stream[record.data + 2] & 1;
    std::size_t left = *count;
    std::string text;
    uint32_t pendingHigh = 0;
    std::size_t at = record.data + 3;
    std::size_t end = record.data + record.length;
    for (int pieces = 0; left > 0; ++pieces) {
        // Only the characters that fit in the rest of this record are read here; the rest come
        // from CONTINUE records.
        const std::size_t fits = std::min(left, (end - at) / (wide ? 2 : 1));
        // Copying just up to the record's end keeps readChars from reading into the following
        // record.
        const Bytes piece(stream.begin() + std::ptrdiff_t(at), stream.begin() + std::ptrdiff_t(end));
        if (!readChars(piece, 0, fits, wide, text, pendingHigh))
            return std::nullopt;
        left -= fits;
        if (left == 0)
            break;
        const auto next = recordAt(stream, end);
        if (!next || next->type != kContinue || next->length < 1 || pieces > 1000)
            return std::nullopt;
        // Each CONTINUE starts with its own flags byte, so the character width can change between
        // pieces.
        wide = stream[next->data] & 1;
        at = next->data + 1;
        end = next->data + next->length;
    }
    return text;
}

} // namespace

std::optional<std::vector<FormulaResult>> formulaResults(const Bytes& bytes, const std::string& sheetName,
                                                         std::size_t sheetIndex)
{
    CompoundFile file(bytes);
    if (!file.open())
        return std::nullopt;
    std::optional<Bytes> stream = file.stream("Workbook");
    if (!stream)
        return file.stream("Book") ? std::optional(std::vector<FormulaResult>()) : std::nullopt;

    // The workbook globals: the first record must open a BIFF8 workbook; BOUNDSHEET records name each sheet
    // and where its records begin.
    // Older formats (Excel 5/95) keep their formulas out of reach here; their constant cells are still read.
    const auto first = recordAt(*stream, 0);
    if (!first || first->type != kBof || first->length < 4)
        return std::nullopt;
    if (*u16(*stream, first->data) != 0x0600)
        return std::vector<FormulaResult>();
    std::optional<std::size_t> sheetStart;
    std::vector<std::size_t> starts;
    for (std::size_t at = 0;;) {
        const auto r = recordAt(*stream, at);
        if (!r)
            return std::nullopt;
        if (r->type == kEof)
            break;
        if (r->type == kBoundSheet && r->length >= 8) {
            const Bytes data(stream->begin() + std::ptrdiff_t(r->data),
                             stream->begin() + std::ptrdiff_t(r->data + r->length));
            std::string name;
            uint32_t pendingHigh = 0;
            // BOUNDSHEET data: the sheet's BOF offset in the first four bytes, the name's
            // character count at byte 6, its flags at byte 7, the characters from byte 8.
            const std::size_t count = data[6];
            if (!readChars(data, 8, count, data[7] & 1, name, pendingHigh))
                return std::nullopt;
            // The first sheet with this name wins; `starts` keeps every sheet in order for the
            // positional fallback below.
            if (name == sheetName && !sheetStart)
                sheetStart = *u32(data, 0);
            starts.push_back(*u32(data, 0));
        }
        at = r->data + r->length;
    }
    if (!sheetStart && sheetIndex < starts.size())
        sheetStart = starts[sheetIndex];
    if (!sheetStart)
        return std::nullopt;

    std::vector<FormulaResult> results;
    const auto bof = recordAt(*stream, *sheetStart);
    if (!bof || bof->type != kBof)
        return std::nullopt;
    // The sheet's own BOF brings depth to 1 and a chart's raises it further, so BOF, FORMULA, BOF,
    // EOF, FORMULA, EOF keeps both formulas and stops at the last EOF.
    int depth = 0; // BOF / EOF pairs of embedded charts inside the sheet
    for (std::size_t at = *sheetStart;;) {
        const auto r = recordAt(*stream, at);
        if (!r)
            return std::nullopt;
        at = r->data + r->length;
        if (r->type == kBof) {
            ++depth;
            continue;
        }
        if (r->type == kEof) {
            if (--depth == 0)
                break;
            continue;
        }
        if (r->type != kFormula || depth != 1)
            continue;
        // Twenty bytes cover the row, the column and the eight result bytes read below.
        if (r->length < 20)
            return std::nullopt;
        const std::size_t d = r->data;
        FormulaResult result;
        result.row = *u16(*stream, d);
        result.column = *u16(*stream, d + 2);
        const unsigned char* value = stream->data() + d + 6;
        // Two 0xFF bytes at the end of the result mark a non-number whose kind is in its first
        // byte; any other pattern is the double itself.
        if (value[6] == 0xFF && value[7] == 0xFF) {
            switch (value[0]) {
            case 0: { // a text, in the STRING record that follows (after any shared-formula records)
                std::optional<std::string> text;
                // At most eight records ahead are searched; reaching another FORMULA or the EOF
                // first leaves the text empty.
                for (std::size_t next = at, guard = 0; guard < 8; ++guard) {
                    const auto s = recordAt(*stream, next);
                    if (!s)
                        return std::nullopt;
                    if (s->type == kString) {
                        text = stringRecord(*stream, *s);
                        if (!text)
                            return std::nullopt;
                        break;
                    }
                    if (s->type == kFormula || s->type == kEof)
                        break;
                    next = s->data + s->length;
                }
                result.text = text.value_or(std::string());
                break;
            }
            case 1:
                result.text = value[2] ? "TRUE" : "FALSE";
                break;
            case 2:
                result.text = errorText(value[2]);
                break;
            default: // an empty text
                break;
            }
        } else {
            result.isNumber = true;
            std::memcpy(&result.number, value, 8); // little-endian IEEE double, as the host
        }
        results.push_back(std::move(result));
    }
    return results;
}

} // namespace xlsreader
