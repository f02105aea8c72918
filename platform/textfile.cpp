#include "platform/textfile.h"
#include "platform/crlf.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace textfile {
namespace {

// Files are read as GB18030, which holds every GBK file and more, and written as GBK, which every reader of the
// program's files understands.
constexpr const char* readEncoding = "GB18030";
constexpr const char* writeEncoding = "GBK";

// The GBK bytes of `text`, or nothing when some character has no GBK form.
std::optional<QByteArray> gbkBytes(QStringView text)
{
    QStringEncoder encoder(writeEncoding, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

QString decode(const QByteArray& bytes)
{
    QStringDecoder decoder(readEncoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

std::optional<QByteArray> encode(const QString& text, QString* error)
{
    if (std::optional<QByteArray> bytes = gbkBytes(text))
        return bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, n);
        if (!gbkBytes(one)) {
            setError(error, QStringLiteral("文字“%1”无法以GBK编码保存。").arg(one));
            return std::nullopt;
        }
        i += n - 1;
    }
    setError(error, QStringLiteral("文字无法以GBK编码保存。"));
    return std::nullopt;
}

std::optional<QString> read(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("无法读取文件：%1").arg(path));
        return std::nullopt;
    }
    return decode(file.readAll());
}

QStringList splitLines(const QString& t)
{
    QStringList lines;
    forEachLine(t, [&lines](QStringView line) {
        lines.append(line.toString());
        return true;
    });
    return lines;
}

std::optional<QStringList> readLines(const QString& path, QString* error)
{
    std::optional<QString> text = read(path, error);
    if (!text)
        return std::nullopt;
    return splitLines(*text);
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("无法写入文件：%1（%2）").arg(path, file.errorString()));
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        setError(error, QStringLiteral("无法写入文件：%1（%2）").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

bool write(const QString& path, const QString& text, QString* error)
{
    QString encodeError;
    std::optional<QByteArray> bytes = encode(text, &encodeError);
    if (!bytes) {
        setError(error, QStringLiteral("无法写入文件：%1\n%2").arg(path, encodeError));
        return false;
    }
    return writeBytes(path, *bytes, error);
}

bool writeLines(const QString& path, const QStringList& lines, QString* error)
{
    return write(path, lines.join(crlf) + crlf, error);
}

} // namespace textfile
