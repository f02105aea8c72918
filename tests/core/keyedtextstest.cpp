#include "core/keyedtexts.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace keyedtextstest {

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

// The quick lowering of ASCII numbers must fold exactly as the general rule does, and numbers outside ASCII keep
// the general rule.
TEST(KeyedTexts, FoldingIsLowerCaseForEveryKindOfNumber)
{
    for (const QString& key : {QStringLiteral("ZK1"), QStringLiteral("zk1"), QStringLiteral("Zk-12A"),
                               QStringLiteral("@[`{"), QString(), QStringLiteral("钻孔ZK7"), QStringLiteral("ＺＫ３"),
                               QStringLiteral("ΣΑΣ"), QStringLiteral("İZ"), QStringLiteral("ZKⅣ")})
        EXPECT_EQ(KeyedTexts::fold(key), key.toLower()) << key.toStdString();

    KeyedTexts c;
    EXPECT_TRUE(c.add(QStringLiteral("ＺＫ３"), QStringLiteral("1")));
    EXPECT_TRUE(c.contains(QStringLiteral("ｚｋ３")));
    EXPECT_FALSE(c.contains(QStringLiteral("ZK3")));
}

// Replacing one key among many: the others keep their order and values, the replaced key goes to the end.
TEST(KeyedTexts, RemoveAndAddAmongManyKeys)
{
    KeyedTexts c;
    for (int i = 1; i <= 1000; ++i)
        c.add(QStringLiteral("ZK%1").arg(i), QString::number(i));
    EXPECT_TRUE(c.remove(QStringLiteral("zk500")));
    EXPECT_TRUE(c.add(QStringLiteral("zk500"), QStringLiteral("x")));
    const QStringList keys = c.keys();
    ASSERT_EQ(keys.size(), 1000);
    EXPECT_EQ(keys[498], QStringLiteral("ZK499"));
    EXPECT_EQ(keys[499], QStringLiteral("ZK501"));
    EXPECT_EQ(keys.last(), QStringLiteral("zk500"));
    EXPECT_EQ(c.text(QStringLiteral("ZK500")), QStringLiteral("x"));
    EXPECT_EQ(c.text(QStringLiteral("ZK1000")), QStringLiteral("1000"));
    c.clear();
    EXPECT_TRUE(c.isEmpty());
    EXPECT_TRUE(c.keys().isEmpty());
}

// A commit replaces its borehole's key again and again: the places it leaves are closed up now and then, and the
// keys keep their order, spellings and values through it, an empty key among them.
TEST(KeyedTexts, ReplacingOneKeyOverAndOverKeepsTheOthersInOrder)
{
    KeyedTexts c;
    for (const QString& key : {QStringLiteral("ZK1"), QString(), QStringLiteral("ZK3"), QStringLiteral("ZK4")})
        c.add(key, QStringLiteral("v") + key);
    for (int round = 0; round < 50; ++round) {
        EXPECT_TRUE(c.remove(QStringLiteral("zk3")));
        EXPECT_TRUE(c.add(round % 2 ? QStringLiteral("Zk3") : QStringLiteral("ZK3"), QString::number(round)));
        if (round == 20) {
            EXPECT_TRUE(c.remove(QStringLiteral("ZK1")));
            EXPECT_TRUE(c.add(QStringLiteral("ZK1"), QStringLiteral("again")));
        }
    }
    EXPECT_EQ(c.keys(), (QStringList{QString(), QStringLiteral("ZK4"), QStringLiteral("ZK1"), QStringLiteral("Zk3")}));
    EXPECT_EQ(c.size(), 4);
    EXPECT_EQ(c.text(QString()), QStringLiteral("v"));
    EXPECT_EQ(c.text(QStringLiteral("zk4")), QStringLiteral("vZK4"));
    EXPECT_EQ(c.text(QStringLiteral("zk1")), QStringLiteral("again"));
    EXPECT_EQ(c.text(QStringLiteral("zk3")), QStringLiteral("49"));
    EXPECT_TRUE(c.remove(QString()));
    EXPECT_EQ(c.keys(), (QStringList{QStringLiteral("ZK4"), QStringLiteral("ZK1"), QStringLiteral("Zk3")}));
}

} // namespace keyedtextstest
