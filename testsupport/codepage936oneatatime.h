#pragma once
// Code page 936 decoded and encoded one character at a time through the table's single-character lookups: the
// plain statement of what the bulk decoder and encoder of platform/codepage936.h must give, byte for byte and
// refusal for refusal. Header-only; the codec's tests and its fuzz harness compare the two.

#include "platform/codepage936.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace oneatatime {

inline codepage936::Decoded decode(QByteArrayView bytes)
{
    codepage936::Decoded out;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (b[i] < 0x80) {
            out.text.append(QChar(b[i]));
            continue;
        }
        char16_t u = 0;
        if (i + 1 < size && (u = codepage936::character(b[i], b[i + 1])) != 0)
            ++i;
        else
            u = codepage936::character(b[i]);
        if (!u) {
            if (out.firstBad < 0)
                out.firstBad = i;
            u = QChar::ReplacementCharacter;
        }
        out.text.append(QChar(u));
    }
    return out;
}

inline std::optional<QByteArray> encode(QStringView text, qsizetype* badIndex = nullptr)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const std::uint16_t bytes = codepage936::code(c);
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

} // namespace oneatatime
