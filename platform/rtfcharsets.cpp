#include "platform/rtfcharsets.h"
#include "platform/codepage936.h"

#include <QHash>
#include <QStringDecoder>
#include <memory>
#include <unordered_map>

namespace rtf::detail {

struct Codec {
    QByteArray name;
};

namespace {

const Codec* named(const char* name)
{
    // Every converter is made from a name known to be valid; an unknown one falls back to windows-1252.
    const char* use = QStringDecoder(name).isValid() ? name : "windows-1252";
    return new Codec{QByteArray(use)};
}

const Codec* gbkCodec()
{
    // Windows code page 936 as Windows maps it (0x80 is the euro sign), which is what RTF writers mean by it.
    static const Codec* const codec = named("windows-936");
    return codec;
}

// Converting is stateless between calls; each thread keeps one converter per character set, since making one
// looks the name up in the converter library's alias tables.
QString convert(const Codec* codec, const char* bytes, qsizetype size)
{
    thread_local std::unordered_map<const Codec*, std::unique_ptr<QStringDecoder>> decoders;
    std::unique_ptr<QStringDecoder>& decoder = decoders[codec];
    if (!decoder)
        decoder = std::make_unique<QStringDecoder>(codec->name.constData(), QStringConverter::Flag::Stateless);
    return decoder->decode(QByteArrayView(bytes, size));
}

} // namespace

const Codec* codecForCodePage(int codePage)
{
    // Looking a codec up by name is slow (the converter library compares alias names), so each is found once. The
    // table lives as long as the codecs it holds, to the program's very end: a table destroyed at the exit would
    // leave them unreachable to a leak check that runs after it.
    static const QHash<int, const Codec*>& codecs = *new QHash<int, const Codec*>([] {
        const std::pair<int, const char*> names[] = {
            {54936, "GB18030"},     {950, "Big5"},          {932, "windows-31j"},
            {949, "windows-949"},   {874, "windows-874"},   {437, "IBM437"},        {850, "IBM850"},
            {866, "IBM866"},        {1250, "windows-1250"}, {1251, "windows-1251"}, {1252, "windows-1252"},
            {1253, "windows-1253"}, {1254, "windows-1254"}, {1255, "windows-1255"}, {1256, "windows-1256"},
            {1257, "windows-1257"}, {1258, "windows-1258"}, {10000, "macintosh"},   {65001, "UTF-8"},
        };
        QHash<int, const Codec*> map;
        for (const auto& [page, name] : names)
            map.insert(page, named(name));
        map.insert(936, gbkCodec()); // the one whose table decode() uses
        return map;
    }());
    static const Codec* const fallback = named("windows-1252");
    return codecs.value(codePage, fallback);
}

const Codec* codecForCharset(int charset)
{
    switch (charset) {
    case 0: return codecForCodePage(1252);
    case 2: {
        static const Codec* const latin1 = named("ISO-8859-1"); // symbol fonts: the byte is the glyph index
        return latin1;
    }
    case 77: return codecForCodePage(10000);
    case 128: return codecForCodePage(932);
    case 129: return codecForCodePage(949);
    case 134: return codecForCodePage(936);
    case 136: return codecForCodePage(950);
    case 161: return codecForCodePage(1253);
    case 162: return codecForCodePage(1254);
    case 163: return codecForCodePage(1258);
    case 177: return codecForCodePage(1255);
    case 178: return codecForCodePage(1256);
    case 186: return codecForCodePage(1257);
    case 204: return codecForCodePage(1251);
    case 222: return codecForCodePage(874);
    case 238: return codecForCodePage(1250);
    case 255: return codecForCodePage(437);
    default: return nullptr;
    }
}

std::uint16_t gbkCode(char16_t c)
{
    return c < 0x80 ? 0 : codepage936::code(c);
}

QString decode(const Codec* codec, const char* bytes, qsizetype size)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    bool ascii = true;
    for (qsizetype i = 0; i < size && ascii; ++i)
        ascii = b[i] < 0x80;
    if (ascii)
        return QString::fromLatin1(bytes, size);
    // Code page 936 is read with the table its characters are written with, so \'hh bytes read back unchanged.
    if (codec == gbkCodec())
        return codepage936::decode(QByteArrayView(bytes, size)).text;
    return convert(codec, bytes, size);
}

} // namespace rtf::detail
