#include "platform/codepage936.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <cstddef>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace codepage936 {
namespace {

bool isLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool isTrail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

struct Tables {
    std::array<std::uint16_t, 0x10000> encode{};
    std::array<char16_t, 0x80> single{}; // bytes 0x80..0xFF
    // Indexed by (first byte - 0x80) << 8 | second byte: the rows of 0x80 and 0xFF and the second bytes that are
    // no trail stay 0, so the decoder looks a pair up without testing its bytes first.
    std::array<char16_t, 0x80 * 0x100> pair{};
};

std::size_t pairIndex(unsigned char lead, unsigned char trail)
{
    return std::size_t(lead - 0x80) << 8 | trail;
}

// The table is taken from the system's converter for Windows code page 936, keeping only what it maps both ways:
// a character is writable when its bytes read back as the character, and a byte sequence is readable only when
// the character it reads as is writable. So reading and writing can never disagree.
const Tables& tables()
{
    static const std::unique_ptr<Tables> built = [] {
        auto t = std::make_unique<Tables>();
        const char* name = "windows-936";
        // The converter's error flag outlives a reset, so nothing here relies on it: a character counts only when
        // its bytes read back as itself, and a byte sequence only when it reads as a character that does.
        QStringDecoder decoder(name, QStringConverter::Flag::Stateless);
        const auto decodeOne = [&decoder](QByteArrayView bytes) -> char16_t {
            decoder.resetState();
            const QString text = decoder.decode(bytes);
            if (text.size() != 1 || text[0] == QChar::ReplacementCharacter)
                return 0;
            return text[0].unicode();
        };
        QStringEncoder encoder(name, QStringConverter::Flag::Stateless);
        for (char32_t u = 0x80; u < 0x10000; ++u) {
            if (u >= 0xD800 && u < 0xE000)
                continue;
            const QChar ch(static_cast<char16_t>(u));
            encoder.resetState();
            const QByteArray bytes = encoder.encode(QStringView(&ch, 1));
            const auto b0 = bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes[0]);
            const bool single = bytes.size() == 1 && b0 >= 0x80;
            const bool twoBytes = bytes.size() == 2 && isLead(b0) && isTrail(static_cast<unsigned char>(bytes[1]));
            if ((single || twoBytes) && decodeOne(bytes) == u)
                t->encode[u] = single ? b0 : static_cast<std::uint16_t>(b0 << 8 | static_cast<unsigned char>(bytes[1]));
        }
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char byte = static_cast<char>(b);
            const char16_t u = decodeOne(QByteArrayView(&byte, 1));
            if (u && t->encode[u])
                t->single[b - 0x80] = u;
        }
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const char16_t u = decodeOne(QByteArrayView(bytes, 2));
                if (u && t->encode[u])
                    t->pair[pairIndex(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail))] = u;
            }
        }
        return t;
    }();
    return *built;
}

// Copies the run of ASCII that starts at b[i] (bytes below 0x80, or UTF-16 units below 0x80) to `w`, widened or
// narrowed, and returns where the run ends.
template <class From, class To>
qsizetype copyAscii(const From* b, qsizetype i, qsizetype size, To*& w)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    if constexpr (sizeof(From) == 1) {
        while (i + 16 <= size) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            if (_mm_movemask_epi8(v) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 8), _mm_unpackhi_epi8(v, zero));
            w += 16;
            i += 16;
        }
    } else {
        const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
        while (i + 16 <= size) {
            const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 8));
            const __m128i any = _mm_and_si128(_mm_or_si128(v0, v1), high);
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) != 0xFFFF)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_packus_epi16(v0, v1));
            w += 16;
            i += 16;
        }
    }
#endif
    while (i < size && b[i] < 0x80)
        *w++ = static_cast<To>(b[i++]);
    return i;
}

} // namespace

std::uint16_t code(char16_t c)
{
    return c < 0x80 ? c : tables().encode[c];
}

char16_t character(unsigned char byte)
{
    return byte < 0x80 ? byte : tables().single[byte - 0x80];
}

char16_t character(unsigned char lead, unsigned char trail)
{
    if (!isLead(lead) || !isTrail(trail))
        return 0;
    return tables().pair[pairIndex(lead, trail)];
}

// Both directions copy runs of ASCII, the bulk of a project file, sixteen characters at a time, and look every
// other character up in the tables without a call per character.

Decoded decode(QByteArrayView bytes)
{
    const Tables& t = tables();
    Decoded out;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    // One character per byte at most; the text is cut to what was written at the end.
    out.text = QString(size, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.text.data());
    char16_t* w = begin;
    qsizetype i = 0;
    while (i < size) {
        i = copyAscii(b, i, size, w);
        if (i == size)
            break;
        const unsigned char lead = b[i];
        char16_t u = 0;
        if (i + 1 < size && (u = t.pair[pairIndex(lead, b[i + 1])]) != 0) {
            i += 2;
        } else {
            u = t.single[lead - 0x80];
            if (!u) {
                if (out.firstBad < 0)
                    out.firstBad = i;
                u = QChar::ReplacementCharacter;
            }
            ++i;
        }
        *w++ = u;
    }
    out.text.truncate(w - begin);
    return out;
}

std::optional<QByteArray> encode(QStringView text, qsizetype* badIndex)
{
    const Tables& t = tables();
    const char16_t* const s = text.utf16();
    const qsizetype size = text.size();
    // Two bytes per character at most; the bytes are cut to what was written at the end.
    QByteArray out(size * 2, Qt::Uninitialized);
    auto* const begin = reinterpret_cast<unsigned char*>(out.data());
    unsigned char* w = begin;
    qsizetype i = 0;
    while (i < size) {
        i = copyAscii(s, i, size, w);
        if (i == size)
            break;
        const std::uint16_t bytes = t.encode[s[i]];
        if (!bytes) {
            if (badIndex)
                *badIndex = i;
            return std::nullopt;
        }
        if (bytes > 0xFF)
            *w++ = static_cast<unsigned char>(bytes >> 8);
        *w++ = static_cast<unsigned char>(bytes & 0xFF);
        ++i;
    }
    out.truncate(w - begin);
    return out;
}

} // namespace codepage936
