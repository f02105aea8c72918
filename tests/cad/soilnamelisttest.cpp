#include "cad/soilnamelist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace soilnamelisttest {

using namespace cad;

TEST(SoilNameList, ReadsNamesAsListedAndWritesTheCountOfTheNames)
{
    EXPECT_EQ(soilNamesOf("\r\n粉质黏土\r\n **x\r\n**注释\r\n  细砂 \r\n\r\n   \r\n**9\r\n"),
              (QStringList{"粉质黏土", " **x", "  细砂 "}));
    EXPECT_EQ(soilNameListText({}), "\r\n**0\r\n");
    EXPECT_EQ(soilNameListText({"粉土", "  细砂 ", "卵石"}), "\r\n粉土\r\n  细砂 \r\n卵石\r\n**3\r\n");
    QTemporaryDir dir;
    EXPECT_FALSE(readSoilNameList(dir.filePath("missing.txt")));
    ASSERT_TRUE(writeSoilNameList(dir.filePath("list.txt"), {"粉土", "  细砂 "}));
    EXPECT_EQ(readSoilNameList(dir.filePath("list.txt")).value(), (QStringList{"粉土", "  细砂 "}));
}

TEST(SoilNameList, AListWithAByteOrderMarkOrAEuroSignIsSavedAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList names;
    } cases[] = {
        {"UTF-8 with its byte-order mark", "\xEF\xBB\xBF" + QString("\r\n粉土\r\n**1\r\n").toUtf8(), {"粉土"}},
        {"code page 936 behind the mark", QByteArray::fromHex("EFBBBF0D0AB7DBCDC10D0A2A2A310D0A"), {"粉土"}},
        {"the euro sign of code page 936", QByteArray::fromHex("0D0A80310D0A2A2A310D0A"), {"€1"}},
    };
    for (const Case& c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        const QStringList names = readSoilNameList(path).value_or(QStringList());
        EXPECT_EQ(names, c.names) << c.name;
        QString error;
        ASSERT_TRUE(writeSoilNameList(path, names + QStringList{"细砂"}, &error)) << c.name << error.toStdString();
        EXPECT_EQ(readSoilNameList(path).value_or(QStringList()), names + QStringList{"细砂"}) << c.name;
    }
}

TEST(SoilNameList, DeletesOnlyTheNamedDrawingInItsFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("岩土花纹");
    QDir().mkpath(folder);
    for (const QString& name : {QString("粉土.dwg"), QString(" 细砂 .dwg"), QString("细砂.dwg"), QString("x.dwg")}) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile outside(dir.filePath("outside.dwg"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();

    deletePatternDrawing(folder, " 细砂 ");
    deletePatternDrawing(folder, "../outside");
    deletePatternDrawing(folder, "*");
    deletePatternDrawing(folder, "不存在");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"x.dwg", "粉土.dwg", "细砂.dwg"}));
    EXPECT_TRUE(QFile::exists(dir.filePath("outside.dwg")));
}

} // namespace soilnamelisttest
