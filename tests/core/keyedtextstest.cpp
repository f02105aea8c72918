#include "core/keyedtexts.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

TEST(KeyedTexts, KeysIgnoreLetterCaseAndKeepTheirFirstSpelling)
{
    KeyedTexts c;
    EXPECT_TRUE(c.add(QStringLiteral("ZK1"), QStringLiteral("100.5")));
    EXPECT_FALSE(c.add(QStringLiteral("zk1"), QStringLiteral("7")));
    EXPECT_EQ(c.text(QStringLiteral("zK1")), QStringLiteral("100.5"));
    EXPECT_EQ(c.keys(), QStringList{QStringLiteral("ZK1")});
    c.set(QStringLiteral("zk1"), QStringLiteral("8"));
    EXPECT_EQ(c.value(QStringLiteral("ZK1")), QStringLiteral("8"));
    EXPECT_EQ(c.value(QStringLiteral("ZK2")), std::nullopt);
    EXPECT_EQ(c.text(QStringLiteral("ZK2")), QString());
}

TEST(KeyedTexts, RemovingKeepsTheOrderOfTheRest)
{
    KeyedTexts c;
    for (const char* k : {"ZK1", "ZK2", "ZK3"})
        c.add(QString::fromLatin1(k), QString());
    EXPECT_TRUE(c.remove(QStringLiteral("zk2")));
    EXPECT_FALSE(c.remove(QStringLiteral("zk2")));
    EXPECT_EQ(c.keys(), (QStringList{QStringLiteral("ZK1"), QStringLiteral("ZK3")}));
    EXPECT_TRUE(c.add(QStringLiteral("Zk2"), QString()));
    EXPECT_EQ(c.keys().last(), QStringLiteral("Zk2"));
}
