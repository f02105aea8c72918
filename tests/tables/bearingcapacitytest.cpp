#include "tables/bearingcapacity.h"
#include "tables/bearingparameters.h"
#include "testsupport/testsupport.h"

#include "platform/installroot.h"

#include <gtest/gtest.h>

namespace bearingcapacitytest {

using namespace tables;
using Status = CapacityLookup::Status;

namespace {

// An assignment file with a heading of at least nine characters and lines of every shape the lookup meets.
const QString kTable = QStringLiteral(
    "岩土名称,承载力行名,N=1起各击数的承载力\r\n"
    "粉土质砂,松散,50,60,70,\r\n"
    "粉土,中密,100,120,140,160,180,200,\r\n"
    "粘土,可塑,,,,150,170,190,210,230,250,\r\n"
    "单值土,一值,,,,,300,\r\n"
    "两值土,两值,100,110,\r\n"
    "含文字土,未定值,100,未定,140,未定,未定,200,\r\n"
    "空土,无值,未定,,\r\n"
    "末行土,末行,100,120");

struct LookupCase {
    QString soil;
    QString blows;
    Status status;
    QString capacity;
};

const std::vector<LookupCase> kLookupCases = {
    // Values for blow counts 1 to 6.
    {"粉土", "3", Status::Capacity, "140"},
    {"粉土", "3.5", Status::Capacity, "150"},
    {"粉土", "3.50", Status::Capacity, "150"},
    {"粉土", "3.75", Status::Capacity, "155"},
    {"粉土", "6", Status::Capacity, "200"},
    {"粉土", "6.5", Status::Capacity, "200"},
    {"粉土", "9", Status::Capacity, "200"},
    {"粉土", "0", Status::Capacity, "100"},
    {"粉土", "0.5", Status::Capacity, "110"},
    {"粉土", "1.5", Status::Capacity, "110"},
    {"粉土", " 4.25 ", Status::Capacity, "165"},
    // No number, no capacity: never the line's first value.
    {"粉土", "", Status::NoBlowCount, ""},
    {"粉土", "—", Status::NoBlowCount, ""},
    {"粉土", "反弹", Status::NoBlowCount, ""},
    // Values for blow counts 4 to 9: below the first one it holds, above the last one too.
    {"粘土", "1", Status::Capacity, "150"},
    {"粘土", "2", Status::Capacity, "150"},
    {"粘土", "3", Status::Capacity, "150"},
    {"粘土", "3.9", Status::Capacity, "150"},
    {"粘土", "4.5", Status::Capacity, "160"},
    {"粘土", "12", Status::Capacity, "250"},
    // A single value (blow count 5) holds on both sides.
    {"单值土", "3", Status::Capacity, "300"},
    {"单值土", "4", Status::Capacity, "300"},
    {"单值土", "5", Status::Capacity, "300"},
    {"单值土", "7", Status::Capacity, "300"},
    // Values for 1 and 2 only.
    {"两值土", "1.5", Status::Capacity, "105"},
    {"两值土", "3", Status::Capacity, "110"},
    {"两值土", "40", Status::Capacity, "110"},
    // Text in the line: a single gap takes the neighbour, a wider one the line between the values around it.
    {"含文字土", "2", Status::Capacity, "140"},
    {"含文字土", "2.5", Status::Capacity, "140"},
    {"含文字土", "4", Status::Capacity, "160"},
    {"含文字土", "4.5", Status::Capacity, "170"},
    // A line without any value: the file is wrong.
    {"空土", "3", Status::Unusable, ""},
    // The last line's last value has no closing comma and does not count.
    {"末行土", "1", Status::Capacity, "100"},
    {"末行土", "2", Status::Capacity, "100"},
    // A soil the file does not name, and a name that is only the beginning of a line's soil.
    {"中砂", "10", Status::NoLine, ""},
    {"粉土质", "3", Status::NoLine, ""},
};

TEST(CapacityLookup, InterpolatesHoldsAndRefusesAsTheTableSays)
{
    const PenetrationCapacities capacities(kTable);
    for (const LookupCase& c : kLookupCases) {
        SCOPED_TRACE((c.soil + " @ " + c.blows).toStdString());
        const CapacityLookup result = capacities.lookup(c.soil, c.blows);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.capacity, c.capacity);
        // The single lookup reads the text the same way.
        EXPECT_EQ(lookupbearingcapacity(c.soil, c.blows, kTable).capacity, c.capacity);
    }
}

TEST(CapacityLookup, TheHeadingIsLineOneWhateverItsLength)
{
    struct Case {
        const char* what;
        QString text;
        const char* capacity; // at blow count 1.5
    } cases[] = {
        {"heading of nine characters", QStringLiteral("岩土名称与承载力行\r\n粉土,中密,100,120,\r\n"), "110"},
        {"heading of three characters", QStringLiteral("短标题\r\n粉土,中密,100,120,\r\n"), "110"},
        {"empty heading", QStringLiteral("\r\n粉土,中密,100,120,\r\n"), "110"},
        {"heading that begins with the soil", QStringLiteral("粉土,中密,1,1,\r\n粉土,中密,100,120,\r\n"), "110"},
        {"only a heading that begins with the soil", QStringLiteral("粉土,中密,100,120,\r\n"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lookupbearingcapacity("粉土", "1.5", c.text).capacity, c.capacity);
    }
}

TEST(CapacityLookup, TruncatesNeverRounds)
{
    const QString table = QStringLiteral("岩土名称,承载力行名\r\n砂,行,,175,200,\r\n");
    EXPECT_EQ(lookupbearingcapacity("砂", "2.5", table).capacity, "187");
    EXPECT_EQ(lookupbearingcapacity("砂", "2.98", table).capacity, "199");
}

TEST(CapacityLookup, TheFirstLineOfASoilCounts)
{
    const QString table = QStringLiteral("岩土名称,承载力行名\r\n砂,新,300,\r\n砂,旧,100,\r\n");
    EXPECT_EQ(lookupbearingcapacity("砂", "1", table).capacity, "300");
}

TEST(CapacityLookup, TheMessageNamesTheFileAndTheSoil)
{
    EXPECT_EQ(capacityLineFault("/root/zbbgczl.csv", "粉土"),
              QStringLiteral("文件/root/zbbgczl.csv\r\n有错，请用EXCEL打开检查该文件中岩土名为粉土的承载力表"));
}

// The shipped assignment files give the tabulated values at the tabulated blow counts, the straight line
// between them, and hold outside.
TEST(CapacityLookup, ShippedAssignmentFilesGiveTheTabulatedValues)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    const std::optional<QString> spt = readParameterFile(kSptAssignmentFile);
    const std::optional<QString> heavy = readParameterFile(kHeavyAssignmentFile);
    ASSERT_TRUE(spt && heavy);
    const PenetrationCapacities sptCapacities(*spt);
    const PenetrationCapacities heavyCapacities(*heavy);
    struct Case {
        const PenetrationCapacities* table;
        QString soil;
        QString blows;
        QString capacity;
    };
    const std::vector<Case> cases = {
        {&sptCapacities, "粉质黏土", "3", "105"},
        {&sptCapacities, "粉质黏土", "6", "167"},
        {&sptCapacities, "粘土", "23", "680"},
        {&sptCapacities, "粘土", "30", "680"},
        {&sptCapacities, "粉质黏土", "1", "105"},
        {&sptCapacities, "中砂", "15", "250"},
        {&sptCapacities, "中砂", "8", "180"},
        {&sptCapacities, "细砂", "30", "250"},
        {&sptCapacities, "粉砂", "50", "340"},
        {&sptCapacities, "粉土", "10", ""},
        {&heavyCapacities, "卵石", "10", "400"},
        {&heavyCapacities, "圆砾", "7", "280"},
        {&heavyCapacities, "碎石", "45", "1000"},
        {&heavyCapacities, "中砂", "6", "240"},
        {&heavyCapacities, "粗砂", "12", "400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.soil + " @ " + c.blows).toStdString());
        EXPECT_EQ(c.table->lookup(c.soil, c.blows).capacity, c.capacity);
    }
}

} // namespace

} // namespace bearingcapacitytest
