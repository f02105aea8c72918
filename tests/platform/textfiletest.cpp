#include "platform/textfile.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

TEST(TextFile, ReadsGb18030BeyondGbk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("e.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromHex("95328236")); // U+20000 in GB18030's four-byte form
    f.close();
    EXPECT_EQ(textfile::read(path), QString::fromUcs4(U"\U00020000", 1));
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
