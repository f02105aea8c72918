#include "platform/textfile.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>


TEST(TextFile, WritesCodePage936WithCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(textfile::writeLines(path, {QStringLiteral("钻孔编号：ZK1")}));
    const QByteArray expected = QByteArray::fromHex("D7EABFD7B1E0BAC5A3BA5A4B31") + "\r\n";
    EXPECT_EQ(fileBytes(path), expected);
    EXPECT_EQ(textfile::read(path), QStringLiteral("钻孔编号：ZK1\r\n"));
    EXPECT_EQ(textfile::readLines(path), QStringList{QStringLiteral("钻孔编号：ZK1")});
}

TEST(TextFile, SymbolsOfLayerLabelsRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.txt"));
    const QString text = QStringLiteral("Ⅱ①⒇⑾ⅩⅫ—，“”℃±×÷‰Ф");
    QString error;
    ASSERT_TRUE(textfile::write(path, text, &error)) << error.toStdString();
    EXPECT_EQ(textfile::read(path), text);
}

TEST(TextFile, RefusesCharactersGbkCannotHold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.txt"));
    ASSERT_TRUE(textfile::write(path, QStringLiteral("old")));
    QString error;
    EXPECT_FALSE(textfile::write(path, QStringLiteral("土层😀"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("😀"))) << error.toStdString();
    EXPECT_EQ(fileBytes(path), QByteArray("old"));
    EXPECT_FALSE(textfile::encode(QStringLiteral("한국")).has_value());
}

TEST(TextFile, ReadsLinesWhateverTheLineEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a\r\nb\nc\r\r\n\r\n");
    f.close();
    EXPECT_EQ(textfile::readLines(path), (QStringList{"a", "b", "c", "", ""}));
    EXPECT_FALSE(textfile::read(dir.filePath(QStringLiteral("missing.txt"))).has_value());
}

TEST(TextFile, EveryCharacterReadFromAnyByteSequenceIsWrittenBackToBytesThatReadTheSame)
{
    int characters = 0;
    const auto roundTrip = [&](const QByteArray& bytes) {
        const textfile::Decoded read = textfile::decodeChecked(bytes);
        if (read.firstBad >= 0)
            return;
        ++characters;
        QString error;
        const std::optional<QByteArray> written = textfile::encode(read.text, &error);
        ASSERT_TRUE(written.has_value()) << bytes.toHex().toStdString() << " " << error.toStdString();
        const textfile::Decoded again = textfile::decodeChecked(*written);
        ASSERT_EQ(again.firstBad, -1) << bytes.toHex().toStdString();
        ASSERT_EQ(again.text, read.text) << bytes.toHex().toStdString();
    };
    for (int b = 0; b < 0x100; ++b)
        roundTrip(QByteArray(1, char(b)));
    for (int lead = 0; lead < 0x100; ++lead) {
        for (int trail = 0; trail < 0x100; ++trail)
            roundTrip(QByteArray{char(lead), char(trail)});
    }
    EXPECT_GT(characters, 21000);

    // And the other way: every character the writer takes reads back as itself.
    for (char32_t u = 1; u < 0x10000; ++u) {
        if (u >= 0xD800 && u < 0xE000)
            continue;
        const QString one{QChar(char16_t(u))};
        if (const std::optional<QByteArray> bytes = textfile::encode(one)) {
            ASSERT_EQ(textfile::decodeChecked(*bytes).text, one) << int(u);
        }
    }
}

TEST(TextFile, TheEuroSignIsByte80BothWays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("euro.txt"));
    ASSERT_TRUE(textfile::write(path, QStringLiteral("单价€5")));
    EXPECT_EQ(fileBytes(path), QByteArray::fromHex("B5A5BCDB8035"));
    EXPECT_EQ(textfile::readChecked(path), QStringLiteral("单价€5"));
}

TEST(TextFile, BytesThatAreNoTextAreReportedWithTheirLine)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text; // what is read; empty when the bytes are refused
        int badLine;
    } cases[] = {
        {"UTF-8 byte-order mark dropped", QByteArray::fromHex("EFBBBF") + "a\r\nb\r\n", "a\r\nb\r\n", 0},
        {"UTF-8 text after the mark", QByteArray::fromHex("EFBBBF") + QString("粉土\r\n").toUtf8(), "粉土\r\n", 0},
        {"mark followed by code page 936", QByteArray::fromHex("EFBBBFB7DBCDC1"), "粉土", 0},
        {"UTF-8 text the code page cannot hold, on line 2", "\xEF\xBB\xBF" + QString("a\r\n한\r\n").toUtf8(), {}, 2},
        {"UTF-16 byte-order mark", QByteArray::fromHex("FFFE31000D000A00"), {}, 1},
        {"NUL on the second line", QByteArray("a\r\nb\0c\r\n", 8), {}, 2},
        {"four-byte GB18030 form on line 3", QByteArray("a\r\nb\r\n") + QByteArray::fromHex("95328236"), {}, 3},
        {"lead byte at the end", QByteArray("a\nb") + QByteArray::fromHex("B7"), {}, 2},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const textfile::Decoded decoded = textfile::decodeChecked(c.bytes);
        EXPECT_EQ(decoded.firstBadLine, c.badLine) << c.name;
        const QString path = dir.filePath(QStringLiteral("f.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        QString error;
        const std::optional<QString> read = textfile::readChecked(path, &error);
        if (c.badLine == 0) {
            EXPECT_EQ(read, c.text) << c.name;
        } else {
            EXPECT_FALSE(read.has_value()) << c.name;
            EXPECT_TRUE(error.contains(QStringLiteral("第%1行").arg(c.badLine))) << c.name << error.toStdString();
            EXPECT_TRUE(error.contains(path)) << c.name;
            EXPECT_TRUE(textfile::read(path).has_value()) << c.name << ": the lenient reader still reads";
        }
    }
}

// Runs the body without root's rights, so folder permissions hold also when the tests run as root.
template <typename F>
void asUnprivileged(F body)
{
    if (geteuid() != 0) {
        body();
        return;
    }
    ASSERT_EQ(seteuid(65534), 0);
    body();
    ASSERT_EQ(seteuid(0), 0);
}

TEST(TextFile, FailedWriteIsReportedAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                          | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    const QString folder = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/gcwz.txt");
    ASSERT_TRUE(textfile::write(path, QStringLiteral("原来的\r\n")));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                                      | QFile::ReadGroup | QFile::ExeGroup);
    bool written = true;
    QString error;
    asUnprivileged([&] { written = textfile::write(path, QStringLiteral("新的\r\n"), &error); });
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(textfile::read(path), QStringLiteral("原来的\r\n"));
}

// Whatever the file system refuses, the reason reads in Chinese; no English word of the system's is left in it.
TEST(TextFile, EveryFailureReasonIsGivenInChinese)
{
    QTemporaryDir dir;
    const QString plainFile = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(textfile::write(plainFile, QStringLiteral("x\r\n")));
    const struct {
        const char* name;
        QString path;
        const char16_t* reason;
    } cases[] = {
        {"name too long", dir.filePath(QString(100, u'岩') + QStringLiteral(".txt")), u"文件名太长"},
        {"folder missing", dir.filePath(QStringLiteral("没有/工程.txt")), u"文件或文件夹不存在"},
        {"a file where a folder should be", plainFile + QStringLiteral("/工程.txt"), u"路径中有一部分不是文件夹"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool scratch : {false, true}) {
            QString error;
            const bool written = scratch ? textfile::writeScratchBytes(c.path, "x", &error)
                                         : textfile::write(c.path, QStringLiteral("x"), &error);
            EXPECT_FALSE(written);
            EXPECT_TRUE(error.contains(QString::fromUtf16(c.reason))) << error.toStdString();
            bool latin = false;
            for (const QChar ch : error.mid(error.indexOf(u'（')))
                latin = latin || (ch.isLetter() && ch.unicode() < 128);
            EXPECT_FALSE(latin) << error.toStdString();
        }
    }
    // A reason the table does not hold still reads in Chinese, with its number.
    EXPECT_EQ(textfile::systemreason(qt_error_string(ENOSPC)), QStringLiteral("磁盘空间不足"));
    EXPECT_EQ(textfile::systemreason(QStringLiteral("Some words")), QStringLiteral("系统未能完成文件操作"));
    EXPECT_TRUE(textfile::systemreason(EPROTO).startsWith(QStringLiteral("系统错误")));
}

// A proposed file name fits the 255 bytes a name may hold, cut at a whole character, its suffix kept.
TEST(TextFile, AProposedFileNameFitsWhatTheFileSystemTakes)
{
    const QString longName(100, u'岩');
    const QString withPair = QString(84, u'岩') + QString::fromUcs4(U"\U00020000");
    const struct {
        const char* name;
        QString stem;
        QString expected;
    } cases[] = {
        {"short", QStringLiteral("测试楼"), QStringLiteral("测试楼.txt")},
        {"a hundred Chinese characters", longName, QString(83, u'岩') + QStringLiteral(".txt")},
        {"a character outside the basic plane cut whole", withPair, QString(83, u'岩') + QStringLiteral(".txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fitted = textfile::fittingfilename(c.stem, QStringLiteral(".txt"));
        EXPECT_EQ(fitted, c.expected);
        EXPECT_LE(QFile::encodeName(fitted).size(), 255);
    }
    QTemporaryDir dir;
    EXPECT_TRUE(textfile::write(dir.filePath(textfile::fittingfilename(longName, QStringLiteral(".txt"))),
                                QStringLiteral("x")));
}
