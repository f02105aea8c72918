#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>

namespace textfile {
namespace {

QTextCodec* readCodec()
{
    static QTextCodec* codec = QTextCodec::codecForName("GB18030");
    return codec;
}

QTextCodec* writeCodec()
{
    static QTextCodec* codec = QTextCodec::codecForName("GBK");
    return codec;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

QString decode(const QByteArray& bytes)
{
    return readCodec()->toUnicode(bytes);
}

std::optional<QByteArray> encode(const QString& text, QString* error)
{
    QTextCodec* codec = writeCodec();
    QByteArray bytes = codec->fromUnicode(text);
    // The codec substitutes what it cannot hold; the round trip tells.
    if (codec->toUnicode(bytes) == text)
        return bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, n);
        if (codec->toUnicode(codec->fromUnicode(one)) != one) {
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
    qsizetype start = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(t.mid(start, i - start));
            if (c == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < t.size())
        lines.append(t.mid(start));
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
    return write(path, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), error);
}

} // namespace textfile
