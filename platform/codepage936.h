#pragma once
// Code page 936 as the Windows programs that share the program's files write it: ASCII, 0x80 for "€", and the
// two-byte codes of GBK (lead 0x81..0xFE, trail 0x40..0xFE without 0x7F). One table serves both directions, so
// every character a file can be read into can be written again, and every byte sequence written reads back to the
// same text. A byte sequence the table does not hold is no text of this code page.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace codepage936 {

// The bytes of one UTF-16 unit: 0 when the code page cannot hold it (surrogates included), the byte itself for
// ASCII and for a single-byte character, otherwise lead byte << 8 | trail byte.
std::uint16_t code(char16_t c);

// The character of a single byte at or above 0x80, or of a lead and trail byte; 0 when the table has none.
char16_t character(unsigned char byte);
char16_t character(unsigned char lead, unsigned char trail);

struct Decoded {
    QString text;           // undecodable bytes each become U+FFFD
    qsizetype firstBad = -1; // the offset of the first undecodable byte, -1 when there is none
};
Decoded decode(QByteArrayView bytes);

// The bytes of `text`; nothing when a character has no code, `badIndex` then holds its index in `text`.
std::optional<QByteArray> encode(QStringView text, qsizetype* badIndex = nullptr);

} // namespace codepage936
