#include "tables/bearingcapacity.h"

#include "platform/installroot.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace labcapacitytest {

using namespace tables;

namespace {

LabCapacityInputs inputs(const char* w, const char* e, const char* il)
{
    auto text = [](const char* t) { return t ? std::optional<QString>(QString::fromUtf8(t)) : std::nullopt; };
    return {text(w), text(e), text(il)};
}

} // namespace

TEST(LabCapacity, TheShippedTablesByTheLayersOwnIndices)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    dialogs::ScriptedDialogs dialogs;
    QString error;
    const std::optional<LabCapacityTables> tables = LabCapacityTables::read(&error);
    ASSERT_TRUE(tables.has_value()) << error.toStdString();
    const struct {
        const char* soil;
        LabCapacityInputs inputs;
        const char* capacity;
    } cases[] = {
        // Table 1, e × IL.
        {"粉质黏土", inputs("25.00", "0.800", "0.50"), "220"},
        {"黏土", inputs(nullptr, "0.850", "0.25"), "225"},
        // Table 2, e × w.
        {"粉土", inputs("20.00", "0.800", nullptr), "180"},
        // Table 3, w alone.
        {"淤泥质黏土", inputs("45.00", nullptr, nullptr), "80"},
        {"淤泥质黏土", inputs("42.50", "1.200", "1.30"), "85"},
        // A value its table needs is missing: no capacity, and no lookup (so no message).
        {"粉质黏土", inputs("25.00", nullptr, "0.50"), ""},
        {"粉质黏土", inputs("25.00", "0.800", nullptr), ""},
        {"粉土", inputs(nullptr, "0.800", "0.50"), ""},
        {"淤泥质黏土", inputs(nullptr, "1.200", "1.30"), ""},
        // Not on the lines of the three tables, or only as a table's name.
        {"素填土", inputs("25.00", "0.800", "0.50"), ""},
        {"黏性土承载力基本值(e-IL)", inputs("25.00", "0.800", "0.50"), ""},
        {"质黏土", inputs("25.00", "0.800", "0.50"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tables->capacity(QString::fromUtf8(c.soil), c.inputs).toStdString(), c.capacity) << c.soil;
    EXPECT_TRUE(dialogs.asked().isEmpty());

    // A missing file is named.
    ASSERT_TRUE(QFile::remove(root.file(QStringLiteral("Quorvane/计算参数表/zbtgczl.csv"))));
    EXPECT_FALSE(LabCapacityTables::read(&error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("zbtgczl.csv"))) << error.toStdString();
}

TEST(LabCapacity, WholeNumbersAndTheFirstAssignmentWins)
{
    const QString tables = QStringLiteral(
        "说明\r\n**表一,\r\n0,0,1\r\n0.5,100,200\r\n1,300,400\r\n**表二,\r\n0,10,20\r\n0.5,0,0\r\n"
        "**表三,\r\nw,10,20\r\nf0,185,186\r\n");
    // 甲 stands on the lines of table 1 and table 3: the first line wins.
    const QString assignments = QStringLiteral("\r\n表一,甲,\r\n表二,乙,\r\n表三,丙,甲,\r\n表四,丁,\r\n");
    const LabCapacityTables t(tables, assignments);
    EXPECT_EQ(t.capacity(QStringLiteral("甲"), inputs("15", "0.75", "0.5")), "250");
    EXPECT_EQ(t.capacity(QStringLiteral("丙"), inputs("15", nullptr, nullptr)), "186"); // 185.5
    EXPECT_EQ(t.capacity(QStringLiteral("乙"), inputs("15", "0.5", nullptr)), "");      // 0
    EXPECT_EQ(t.capacity(QStringLiteral("丁"), inputs("15", "0.5", "0.5")), "");        // a fourth table
}

} // namespace labcapacitytest
