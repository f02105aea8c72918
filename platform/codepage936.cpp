#include "platform/codepage936.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <memory>

namespace codepage936 {
namespace {

constexpr int trailCount = 0xFF - 0x40; // trail bytes 0x40..0xFE

bool isLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool isTrail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

struct Tables {
    std::array<std::uint16_t, 0x10000> encode{};
    std::array<char16_t, 0x80> single{};          // bytes 0x80..0xFF
    std::array<char16_t, 126 * trailCount> pair{}; // leads 0x81..0xFE
};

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
                    t->pair[(lead - 0x81) * trailCount + (trail - 0x40)] = u;
            }
        }
        return t;
    }();
    return *built;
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
    return tables().pair[(lead - 0x81) * trailCount + (trail - 0x40)];
}

Decoded decode(QByteArrayView bytes)
{
    Decoded out;
    out.text.reserve(bytes.size());
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (b[i] < 0x80) {
            out.text.append(QChar(b[i]));
            continue;
        }
        char16_t u = 0;
        if (i + 1 < size && (u = character(b[i], b[i + 1])) != 0) {
            ++i;
        } else {
            u = character(b[i]);
        }
        if (!u) {
            if (out.firstBad < 0)
                out.firstBad = i;
            u = QChar::ReplacementCharacter;
        }
        out.text.append(QChar(u));
    }
    return out;
}

std::optional<QByteArray> encode(QStringView text, qsizetype* badIndex)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const std::uint16_t bytes = code(c);
        if (c >= 0x80 && !bytes) {
            if (badIndex)
                *badIndex = i;
            return std::nullopt;
        }
        if (bytes > 0xFF)
            out.append(static_cast<char>(bytes >> 8));
        out.append(static_cast<char>(bytes & 0xFF));
    }
    return out;
}

} // namespace codepage936
