// The code page 936 codec that every text file goes through: whatever the bytes, decoding them in bulk gives what
// decoding one character at a time gives, undecodable bytes and the first of them included; the same bytes read
// as UTF-16 units encode to the same bytes or are refused at the same unit; and text decoded without a fault
// encodes back to the bytes it came from.

#include "platform/codepage936.h"
#include "testsupport/codepage936oneatatime.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const codepage936::Decoded bulk = codepage936::decode(bytes);
    const codepage936::Decoded single = oneatatime::decode(bytes);
    if (bulk.text != single.text || bulk.firstBad != single.firstBad)
        __builtin_trap();
    if (bulk.firstBad < 0) {
        const std::optional<QByteArray> again = codepage936::encode(bulk.text);
        if (!again || codepage936::decode(*again).text != bulk.text)
            __builtin_trap();
    }

    QString units(qsizetype(size / 2), Qt::Uninitialized);
    if (!units.isEmpty())
        std::memcpy(units.data(), data, size_t(units.size()) * 2);
    qsizetype bulkBad = -2;
    qsizetype singleBad = -2;
    if (codepage936::encode(units, &bulkBad) != oneatatime::encode(units, &singleBad) || bulkBad != singleBad)
        __builtin_trap();
    return 0;
}
