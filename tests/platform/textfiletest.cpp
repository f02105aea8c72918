#include "platform/codepage936.h"
#include "platform/textfile.h"
#include "testsupport/codepage936oneatatime.h"
#include "testsupport/fulldisk.h"
#include "testsupport/mountedfolder.h"
#include "testsupport/testsupport.h"
#include "testsupport/unprivileged.h"
#include "testsupport/usersprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <random>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace textfiletest {

using testsupport::asUnprivileged;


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

TEST(TextFile, AMarkIsDroppedOnlyAtTheStartOfAFileAndWhatIsReadIsWhatIsWritten)
{
    const QByteArray fenTu = QByteArray::fromHex("B7DBCDC1"); // 粉土
    const QByteArray mark = QByteArray::fromHex("EFBBBF");
    // "锘" (EF BB) followed by a character led by BF: the code-page bytes of the text begin EF BB BF.
    const QString markLike = textfile::decodeLine(QByteArray::fromHex("EFBBBF41")).text;
    struct Case {
        const char* what;
        QByteArray bytes;
        QString text;       // what is read
        QByteArray written; // what writing that text gives
    } cases[] = {
        {"no mark", fenTu, "粉土", fenTu},
        {"a mark before code page text", mark + fenTu, "粉土", fenTu},
        {"a mark before UTF-8 text", mark + QString("粉土").toUtf8(), "粉土", fenTu},
        {"the mark twice", mark + mark + "A" + fenTu, markLike + "粉土", mark + mark + "A" + fenTu},
        {"a mark before UTF-8 text whose code page bytes begin as a mark", mark + (markLike + "粉土").toUtf8(),
         markLike + "粉土", mark + mark + "A" + fenTu},
        {"the mark twice before ASCII", mark + mark + "Abc", markLike + "bc", mark + mark + "Abc"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.txt"));
    const QString again = dir.filePath(QStringLiteral("again.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        const std::optional<QString> read = textfile::readChecked(path);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.text);
        QByteArray written;
        ASSERT_TRUE(textfile::write(again, *read, nullptr, &written));
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(fileBytes(again), c.written);
        EXPECT_EQ(textfile::readChecked(again), c.text);
    }
}

// The codec works in bulk (runs of ASCII copied sixteen at a time, the rest looked up in place); whatever the bytes
// or the text, it gives what decoding and encoding one character at a time gives, refusals and their places
// included. The fixed cases put every kind of byte at the edges of a sixteen-byte run.
TEST(CodePage936, BulkDecodingGivesWhatOneCharacterAtATimeGives)
{
    const QByteArray ascii16("0123456789abcdef");
    const QByteArray cases[] = {
        {},
        "a",
        ascii16,
        ascii16 + "g",
        ascii16.left(15) + "\xB7\xDB",          // a pair across the end of a run
        ascii16 + "\xB7\xDB" + ascii16,         // a pair right after a run
        ascii16 + "\xB7",                       // a lead byte at the end
        ascii16.left(15) + "\x95\x32\x82\x36",  // a four-byte form
        "\x80" + ascii16,                       // the euro sign, then a run
        ascii16 + "\xFF" + ascii16,             // a byte that is no character
        "\x81\x7F" + ascii16,                   // a lead before a byte that is no trail
        "\xB7\x40\xB7\xFE\xFE\xFE",             // the first and last trails
        QByteArray("a\0b", 3) + ascii16,        // NUL decodes; the file reader refuses it
        QByteArray(40, '\xB7'),                 // lead bytes in a row pair off
        ascii16 + ascii16 + "\r\n\xD7\xEA" + ascii16 + ascii16 + "\xA3",
    };
    const auto expectSame = [](const QByteArray& bytes) {
        const codepage936::Decoded bulk = codepage936::decode(bytes);
        const codepage936::Decoded single = oneatatime::decode(bytes);
        ASSERT_EQ(bulk.text, single.text) << bytes.toHex().toStdString();
        ASSERT_EQ(bulk.firstBad, single.firstBad) << bytes.toHex().toStdString();
    };
    for (const QByteArray& bytes : cases)
        expectSame(bytes);

    std::mt19937 random(936);
    const auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    for (int n = 0; n < 20000; ++n) {
        QByteArray bytes;
        for (int pieces = pick(0, 12); pieces > 0; --pieces) {
            switch (pick(0, 5)) {
            case 0: // a run of ASCII, of any length around a run's sixteen
                for (int k = pick(0, 40); k > 0; --k)
                    bytes += char(pick(0, 0x7F));
                break;
            case 1: // characters of the code page, lead and trail from their ranges
                for (int k = pick(1, 20); k > 0; --k) {
                    bytes += char(pick(0x81, 0xFE));
                    bytes += char(pick(0x40, 0xFE));
                }
                break;
            case 2: // a four-byte form
                bytes += char(pick(0x81, 0xFE));
                bytes += char(pick(0x30, 0x39));
                bytes += char(pick(0x81, 0xFE));
                bytes += char(pick(0x30, 0x39));
                break;
            case 3: // any bytes
                for (int k = pick(1, 8); k > 0; --k)
                    bytes += char(pick(0, 0xFF));
                break;
            case 4:
                bytes += "\r\n";
                break;
            default: // a single byte at or above 0x80
                bytes += char(pick(0x80, 0xFF));
                break;
            }
        }
        expectSame(bytes);
    }
}

TEST(CodePage936, BulkEncodingGivesWhatOneCharacterAtATimeGives)
{
    const QString ascii16 = QStringLiteral("0123456789abcdef");
    const QString cases[] = {
        {},
        QStringLiteral("a"),
        ascii16,
        ascii16 + QStringLiteral("粉土"),
        ascii16.left(15) + QStringLiteral("粉"),
        ascii16 + QStringLiteral("€") + ascii16,
        ascii16.left(15) + QStringLiteral("한") + ascii16, // no character of the code page
        ascii16 + QStringLiteral("😀"),                    // a surrogate pair
        ascii16 + QChar(0xD800) + ascii16,                 // a lone surrogate
        ascii16 + QChar(0x80) + ascii16,                   // the C1 control the euro sign is not
        ascii16 + QChar(0x100) + ascii16,                  // a unit whose low byte is ASCII
        QString(QChar(0)) + ascii16 + QStringLiteral("\r\n"),
        ascii16 + ascii16 + QStringLiteral("钻孔编号：ZK1\r\n") + ascii16,
    };
    const auto expectSame = [](const QString& text) {
        qsizetype bulkBad = -2;
        qsizetype singleBad = -2;
        const std::optional<QByteArray> bulk = codepage936::encode(text, &bulkBad);
        const std::optional<QByteArray> single = oneatatime::encode(text, &singleBad);
        ASSERT_EQ(bulk, single) << text.toStdString();
        ASSERT_EQ(bulkBad, singleBad) << text.toStdString();
    };
    for (const QString& text : cases)
        expectSame(text);

    const QString common = QStringLiteral("粉质黏土褐黄色可塑含铁锰结核第层①Ⅱ—，“”℃±×÷‰€：ZK");
    std::mt19937 random(936);
    const auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    for (int n = 0; n < 20000; ++n) {
        QString text;
        for (int pieces = pick(0, 12); pieces > 0; --pieces) {
            switch (pick(0, 3)) {
            case 0:
                for (int k = pick(0, 40); k > 0; --k)
                    text += QChar(char16_t(pick(0, 0x7F)));
                break;
            case 1:
                for (int k = pick(1, 20); k > 0; --k)
                    text += common[pick(0, int(common.size()) - 1)];
                break;
            case 2: // any unit, most of which the code page cannot hold, rarely
                if (pick(0, 7) == 0)
                    text += QChar(char16_t(pick(0x80, 0xFFFF)));
                break;
            default:
                text += QStringLiteral("\r\n");
                break;
            }
        }
        expectSame(text);
    }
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

// A scratch page written again and again over its older self (as a part switch does) holds the last bytes
// written, no file of the writes is left beside it, and a reader holding the old page open keeps reading the old
// bytes whole. Where a folder stands under the page's name the write fails and the folder stays as it was.
TEST(TextFile, AScratchFileReplacesItsOlderSelfWholeAndLeavesNothingBesideIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gcrtf工程概况.rtf"));
    ASSERT_TRUE(textfile::writeScratchBytes(path, QByteArray("first")));
    QFile reader(path);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    const QList<QByteArray> pages{QByteArray(6840, 'a'), QByteArray("b"), QByteArray(40000, 'c'), QByteArray()};
    for (const QByteArray& page : pages) {
        SCOPED_TRACE(page.size());
        QString error;
        EXPECT_TRUE(textfile::writeScratchBytes(path, page, &error)) << error.toStdString();
        EXPECT_EQ(fileBytes(path), page);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
    }
    EXPECT_EQ(reader.readAll(), QByteArray("first"));

    const QString folder = dir.filePath(QStringLiteral("ZK1.rtf"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    QString error;
    EXPECT_FALSE(textfile::writeScratchBytes(folder, QByteArray("page"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法写入文件：") + folder)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
}

// Every way a text file is replaced, with a short file (held in the device's buffer until the commit) and a long
// one (written through at once): on a full disk each says so, naming the file, and the old file stays byte for
// byte.
TEST(TextFile, AWriteOntoAFullDiskFailsAndKeepsTheOldFile)
{
    using Writer = std::function<bool(const QString& path, const QString& text, QString* error)>;
    struct Case {
        const char* name;
        Writer write;
    };
    const QList<Case> writers{
        {"write", [](const QString& p, const QString& t, QString* e) { return textfile::write(p, t, e); }},
        {"writeLines", [](const QString& p, const QString& t, QString* e) {
             return textfile::writeLines(p, textfile::splitLines(t), e);
         }},
        {"writeBytes", [](const QString& p, const QString& t, QString* e) {
             return textfile::writeBytes(p, *textfile::encode(t), e);
         }},
        {"writeScratchBytes", [](const QString& p, const QString& t, QString* e) {
             return textfile::writeScratchBytes(p, *textfile::encode(t), e);
         }},
    };
    const QList<qsizetype> lengths{1, 6840, 16 * 1024, 40000};
    for (const Case& writer : writers) {
        for (const qsizetype length : lengths) {
            SCOPED_TRACE(std::string(writer.name) + " " + std::to_string(length));
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("工程.txt"));
            const QByteArray old = textfile::encode(QStringLiteral("原来的工程\r\n")).value();
            ASSERT_TRUE(textfile::writeBytes(path, old));
            const QString text = QString(length, u'土') + QStringLiteral("\r\n");
            QString error;
            bool written = true;
            {
                FullDisk full;
                ASSERT_TRUE(full.active());
                written = writer.write(path, text, &error);
            }
            EXPECT_FALSE(written);
            EXPECT_TRUE(error.startsWith(QStringLiteral("无法写入文件：") + path)) << error.toStdString();
            EXPECT_EQ(fileBytes(path), old);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("工程.txt")});
            // Space freed, the same write goes through.
            EXPECT_TRUE(writer.write(path, text, &error)) << error.toStdString();
            EXPECT_EQ(textfile::read(path), text);
        }
    }
}

// The same on a real file system that has run full: a small tmpfs, filled up, in a mount namespace of a child
// process of its own, so nothing outside the test sees it. Skipped where such a mount is not allowed.
TEST(TextFile, AWriteOntoARealFullFileSystemKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child: 77 when the file system cannot be made, 0 when every check held, a check's number otherwise.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
            _exit(77);
        const QString path = dir.filePath(QStringLiteral("工程.txt"));
        const QByteArray old = QByteArray(2000, 'a');
        if (!textfile::writeBytes(path, old))
            _exit(1);
        const int filler = ::open(dir.filePath(QStringLiteral("filler")).toLocal8Bit().constData(),
                                  O_WRONLY | O_CREAT, 0600);
        const QByteArray block(4096, 'x');
        while (::write(filler, block.constData(), block.size()) > 0) {
        }
        while (::write(filler, block.constData(), 1) > 0) {
        }
        ::close(filler);
        for (const qsizetype length : {qsizetype(1), qsizetype(6840), qsizetype(40000)}) {
            QString error;
            if (textfile::write(path, QString(length, u'土'), &error))
                _exit(2);
            if (!error.startsWith(QStringLiteral("无法写入文件：") + path))
                _exit(3);
            if (fileBytes(path) != old)
                _exit(4);
        }
        if (QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() != 2)
            _exit(5);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "a small tmpfs cannot be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the check that failed";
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

// A write that fails names what stands in the way where the user can see it, for every writer that replaces a file:
// a folder under the file's name, a folder the user may not write to (with or without the file in it), a file that
// is read-only. Where the place is fine the system's reason stays (a full disk). The permissions hold for root
// too: the writes are made in a process of another user, in a folder that user can reach whatever the temporary
// folder is.
TEST(TextFile, AFailedWriteNamesWhatStandsInTheWay)
{
    QTemporaryDir dir(usersTemporaryFolder() + QStringLiteral("/textfiletest-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                     | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                          | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readOnly | QFile::WriteOwner));
    auto folder = [&](const char* name) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_TRUE(QFile::setPermissions(path, all));
        return path;
    };
    const QString inTheWay = folder("在此") + QStringLiteral("/工程.txt");
    EXPECT_TRUE(QDir().mkpath(inTheWay + QStringLiteral("/里面")));
    const QString lockedEmpty = folder("空的");
    const QString lockedFull = folder("有文件");
    const QString open = folder("开着");
    EXPECT_TRUE(textfile::write(lockedFull + QStringLiteral("/工程.txt"), QStringLiteral("原来的\r\n")));
    EXPECT_TRUE(textfile::write(open + QStringLiteral("/工程.txt"), QStringLiteral("原来的\r\n")));
    EXPECT_TRUE(textfile::write(dir.filePath(QStringLiteral("工程.txt")), QStringLiteral("原来的\r\n")));
    EXPECT_TRUE(QFile::setPermissions(lockedFull + QStringLiteral("/工程.txt"), all));
    EXPECT_TRUE(QFile::setPermissions(open + QStringLiteral("/工程.txt"),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_TRUE(QFile::setPermissions(lockedEmpty, readOnly));
    EXPECT_TRUE(QFile::setPermissions(lockedFull, readOnly));

    enum class As { User, UserOnAFullDisk, Owner, OwnerOnAFullDisk };
    const struct {
        const char* name;
        QString path;
        As as;
        const char16_t* reason;
        // A scratch file is renamed into place, which a read-only file does not stop.
        const char16_t* scratchReason;
    } cases[] = {
        {"a folder in the file's place", inTheWay, As::Owner, u"该位置是一个文件夹", u"该位置是一个文件夹"},
        {"a read-only folder, the file new", lockedEmpty + QStringLiteral("/工程.txt"), As::User, u"文件夹不可写入",
         u"文件夹不可写入"},
        {"a read-only folder, its file writable", lockedFull + QStringLiteral("/工程.txt"), As::User,
         u"文件夹不可写入", u"文件夹不可写入"},
        {"a read-only file", open + QStringLiteral("/工程.txt"), As::User, u"文件是只读的", nullptr},
        {"a read-only file, the disk full", open + QStringLiteral("/工程.txt"), As::UserOnAFullDisk, u"文件是只读的",
         u"文件太大"},
        {"a full disk", dir.filePath(QStringLiteral("工程.txt")), As::OwnerOnAFullDisk, u"文件太大", u"文件太大"},
    };
    for (const auto& c : cases) {
        for (const int writer : {0, 1, 2}) {
            const char16_t* const reason = writer == 2 ? c.scratchReason : c.reason;
            if (!reason)
                continue;
            SCOPED_TRACE(std::string(c.name) + ", writer " + std::to_string(writer));
            const QByteArray before = fileBytes(c.path);
            const QString text = QString(6840, u'土');
            bool written = true;
            QString error;
            auto attempt = [&] {
                switch (writer) {
                case 0:
                    written = textfile::write(c.path, text, &error);
                    break;
                case 1:
                    written = textfile::writeBytes(c.path, *textfile::encode(text), &error);
                    break;
                default:
                    written = textfile::writeScratchBytes(c.path, *textfile::encode(text), &error);
                    break;
                }
            };
            if (c.as == As::User || c.as == As::UserOnAFullDisk) {
                const QByteArray told = inAUsersProcess([&] {
                    FullDisk full;
                    if (c.as == As::User)
                        full.free();
                    attempt();
                    return QByteArray(written ? "1" : "0") + error.toUtf8();
                });
                ASSERT_FALSE(told.isEmpty()) << "the child process gave no answer";
                written = told.startsWith('1');
                error = QString::fromUtf8(told.mid(1));
            } else if (c.as == As::OwnerOnAFullDisk) {
                FullDisk full;
                ASSERT_TRUE(full.active());
                attempt();
            } else {
                attempt();
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(error, QStringLiteral("无法写入文件：%1（%2）").arg(c.path, QString::fromUtf16(reason)));
            EXPECT_EQ(fileBytes(c.path), before);
        }
    }
    for (const QString& f : {lockedEmpty, lockedFull})
        QFile::setPermissions(f, all);
}

// A folder on a file system mounted read-only stops a save as a folder without write rights does, and is named so
// with its cause: the user can do something about a mount, nothing about "the system could not do it".
TEST(TextFile, ASaveOntoAReadOnlyFileSystemNamesIt)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("工程.txt"));
    ASSERT_TRUE(textfile::write(project, QStringLiteral("原来的工程\r\n")));
    const QByteArray before = fileBytes(project);
    MountedFolder readOnly(dir.path(), MountedFolder::Kind::ReadOnly);
    if (!readOnly.active())
        GTEST_SKIP() << "no read-only mount can be made here";
    for (const QString& path : {project, dir.filePath(QStringLiteral("新工程.txt"))}) {
        for (const bool scratch : {false, true}) {
            SCOPED_TRACE((path + (scratch ? " scratch" : "")).toStdString());
            QString error;
            EXPECT_FALSE(scratch ? textfile::writeScratchBytes(path, "x", &error)
                                 : textfile::write(path, QStringLiteral("新的"), &error));
            EXPECT_EQ(error, QStringLiteral("无法写入文件：%1（文件夹不可写入：文件系统是只读的）").arg(path));
        }
    }
    EXPECT_EQ(fileBytes(project), before);
}

// A proposed file name fits the 255 bytes a name may hold, cut at a whole character, its suffix kept, with room
// for the temporary name a save writes beside it: a file saved under it can be saved over again.
TEST(TextFile, AProposedFileNameFitsWhatTheFileSystemTakes)
{
    const QString longName(100, u'岩');
    const QString withPair = QString(81, u'岩') + QString::fromUcs4(U"\U00020000");
    const struct {
        const char* name;
        QString stem;
        QString expected;
    } cases[] = {
        {"short", QStringLiteral("测试楼"), QStringLiteral("测试楼.txt")},
        {"a hundred Chinese characters", longName, QString(81, u'岩') + QStringLiteral(".txt")},
        {"a hundred and five Chinese characters", QString(105, u'岩'), QString(81, u'岩') + QStringLiteral(".txt")},
        {"a character outside the basic plane cut whole", withPair, QString(81, u'岩') + QStringLiteral(".txt")},
        {"letters", QString(300, u'a'), QString(244, u'a') + QStringLiteral(".txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fitted = textfile::fittingfilename(c.stem, QStringLiteral(".txt"));
        EXPECT_EQ(fitted, c.expected);
        EXPECT_LE(QFile::encodeName(fitted).size(), 255);
    }
    // Saved, and saved over: the second write replaces the file by way of a temporary name beside it.
    QTemporaryDir dir;
    for (const QString& stem : {longName, QString(300, u'a')}) {
        const QString path = dir.filePath(textfile::fittingfilename(stem, QStringLiteral(".txt")));
        QString error;
        EXPECT_TRUE(textfile::write(path, QStringLiteral("x"), &error)) << error.toStdString();
        EXPECT_TRUE(textfile::write(path, QStringLiteral("y"), &error)) << error.toStdString();
        EXPECT_EQ(textfile::read(path).value_or(QString()), QStringLiteral("y"));
    }
}

// Any name the file system takes, up to its 255 bytes, is saved over again, by the safe write and by the scratch
// write alike: the new text goes beside the file under a short name of its own, which leaves nothing behind. The
// file replaced keeps its rights, a link keeps leading to the file it named, and a new file gets the rights the
// process's mask leaves.
TEST(TextFile, AnyNameTheFileSystemTakesIsSavedOverAgain)
{
    QTemporaryDir dir;
    const QString longest = dir.filePath(QString(83, u'岩') + QStringLiteral("aa.txt"));
    ASSERT_EQ(QFile::encodeName(QFileInfo(longest).fileName()).size(), 255);
    for (const bool scratch : {false, true}) {
        SCOPED_TRACE(scratch ? "scratch" : "safe");
        for (const QString& text : {QStringLiteral("第一次"), QStringLiteral("第二次"), QStringLiteral("第三次")}) {
            QString error;
            EXPECT_TRUE(scratch ? textfile::writeScratchBytes(longest, textfile::encode(text).value_or(""), &error)
                                : textfile::write(longest, text, &error))
                << error.toStdString();
            EXPECT_EQ(textfile::read(longest).value_or(QString()), text);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QFileInfo(longest).fileName()});
        }
    }

    const QString shared = dir.filePath(QStringLiteral("共享.txt"));
    ASSERT_TRUE(textfile::write(shared, QStringLiteral("一")));
    const QFile::Permissions rights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
    ASSERT_TRUE(QFile::setPermissions(shared, rights));
    ASSERT_TRUE(textfile::write(shared, QStringLiteral("二")));
    EXPECT_EQ(QFileInfo(shared).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), rights);

    const QString link = dir.filePath(QStringLiteral("链接.txt"));
    ASSERT_TRUE(QFile::link(shared, link));
    ASSERT_TRUE(textfile::write(link, QStringLiteral("三")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(textfile::read(shared).value_or(QString()), QStringLiteral("三"));

    const mode_t mask = ::umask(022);
    const QString fresh = dir.filePath(QStringLiteral("新.txt"));
    ASSERT_TRUE(textfile::write(fresh, QStringLiteral("四")));
    ::umask(mask);
    EXPECT_EQ(QFileInfo(fresh).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

namespace {

// What `body` returns, run in a process of its own whose file system refuses a rename that must not replace, as
// some FUSE mounts do: every renameat2 with flags answers EINVAL. Empty when the child could not say; "no filter"
// where the system lets no process filter its calls.
QByteArray onAFileSystemWithoutNoReplace(const std::function<QByteArray()>& body)
{
    return inAProcessOfItsOwn(
        body,
        [] {
#if defined(__x86_64__)
            constexpr __u32 arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
            constexpr __u32 arch = AUDIT_ARCH_AARCH64;
#else
            constexpr __u32 arch = 0;
#endif
            static sock_filter filter[] = {
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 3),
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            };
            sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
            return arch != 0 && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
                   && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
        },
        "no filter");
}

} // namespace

// Where the file system cannot rename without replacing (EINVAL to the flag), a file the program keeps for itself
// still takes a free name, by a link, and still never takes one that is held; nothing private stays behind.
TEST(TextFile, AFreeNameIsTakenWhereRenameCannotRefuseToReplace)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("新的.txt"));
    const QString held = dir.filePath(QStringLiteral("已有.txt"));
    ASSERT_TRUE(textfile::writeBytes(held, "held"));
    const QByteArray said = onAFileSystemWithoutNoReplace([&] {
        QByteArray result;
        // The filter works: the flag is refused as such a file system refuses it.
        const int refused = ::syscall(SYS_renameat2, AT_FDCWD, "/nonexistent-a", AT_FDCWD, "/nonexistent-b",
                                      RENAME_NOREPLACE) == 0 ? 0 : errno;
        result += refused == EINVAL ? "measured " : "unmeasured ";
        result += textfile::writeOwnBytes(fresh, "kept", false) ? "written " : "refused ";
        result += textfile::writeOwnBytes(held, "other", false) ? "overwritten" : "left";
        return result;
    });
    if (said == "no filter")
        GTEST_SKIP() << "this system lets no process filter its calls";
    EXPECT_EQ(said, "measured written left");
    EXPECT_EQ(fileBytes(fresh), "kept");
    EXPECT_EQ(fileBytes(held), "held");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
}

} // namespace textfiletest
