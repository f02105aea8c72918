#pragma once
// Code pages of the RTF reader and writer: which character set decodes the \'hh bytes of a font's character set, and the
// per-character table with which the writer puts a character as code page 936 bytes.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace rtf::detail {

// A character set the reader decodes; found once per code page and never freed.
struct Codec;

// The codec of a Windows code page (\ansicpgN, \cpgN); windows-1252 for one this system does not know.
const Codec* codecForCodePage(int codePage);
// The codec of a font's \fcharsetN; nullptr for DEFAULT_CHARSET (1) and unknown values, which mean the
// document's \ansicpg.
const Codec* codecForCharset(int charset);

// The code page 936 bytes of one UTF-16 unit at or above 0x80 (platform/codepage936.h): 0 when the code page
// cannot hold it (surrogates included), a value up to 0xFF for a single byte, otherwise lead byte << 8 | trail
// byte. The reader decodes code page 936 with the same table, so every \'hh the writer puts reads back unchanged.
std::uint16_t gbkCode(char16_t c);

// Decodes bytes in `codec`; plain ASCII, and code page 936 through its table, without a converter.
QString decode(const Codec* codec, const char* bytes, qsizetype size);

} // namespace rtf::detail
