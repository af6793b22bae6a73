// The selection manager's map entries read from the environment's map files,
// and a typed text split into value and unit through the unit elements.

#include "property_store_fixture.h"

#include "vc_Collection.h"
#include "zel_MapEntry.h"
#include "zel_SelectionManager.h"
#include "zel_String.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace storetest {
namespace {

class SelectionManagerTest : public UnitsTest {
protected:
    void SetUp() override
    {
        UnitsTest::SetUp();
        ::mkdir(dir.file("cfg").c_str(), 0755);
        rewriteIni("GLOBAL_CFG_PATH=" + dir.file("cfg") + "\n");
        manager().clearMapEntries();
    }
    void TearDown() override
    {
        manager().clearMapEntries();
        UnitsTest::TearDown();
    }
    static zel_SelectionManager& manager() { return zel_SelectionManager::instance(); }
    void mapFile(const std::string& name, const std::string& lines)
    {
        wintest::writeBytes(dir.file("cfg/" + name), lines);
    }

    // The entries of a type and point as "property direction group" words.
    std::vector<std::string> found(const char* type, const char* point)
    {
        vc_Collection<zel_MapEntry> entries;
        manager().findMapEntries(zel_String(type), zel_String(point), entries);
        std::vector<std::string> result;
        for (std::uint32_t i = 0; i < entries.count(); ++i) {
            const zel_MapEntry* e = entries.at(i);
            result.push_back(std::string(e->propertyName().asChar()) + " " + std::to_string(e->direction()) + " " +
                             e->groupKey().asChar());
        }
        return result;
    }
};

TEST_F(SelectionManagerTest, MapFilesAreReadOnceSortedAndWithoutRepeatedLines)
{
    mapFile("a.map", "; pipes\n"
                     "ZEL-PIPE;P_dn;>;A;G2\n"
                     "ZEL-PIPE;P_pn;<>;A;G1\n"
                     "\n"
                     "ZEL-VALVE;P_dn;<;B;G1\n");
    mapFile("b.map", "  # the same line again, and a third entry of the pipe's point A\n"
                     "ZEL-PIPE;P_dn;>;A;G2\n"
                     "ZEL-PIPE;P_medium;>;A;G1\n");
    mapFile("c.txt", "ZEL-PIPE;P_other;>;A;G0\n");  // not a map file

    EXPECT_EQ(found("ZEL-PIPE", "A"), (std::vector<std::string>{"P_medium 1 G1", "P_pn 3 G1", "P_dn 1 G2"}));
    EXPECT_EQ(found("ZEL-VALVE", "B"), (std::vector<std::string>{"P_dn 2 G1"}));
    EXPECT_TRUE(found("ZEL-PIPE", "B").empty());
    EXPECT_TRUE(found("ZEL-TANK", "A").empty());

    // Read once: a new file is seen only after the entries are cleared.
    mapFile("d.map", "ZEL-TANK;P_level;>;A;G1\n");
    EXPECT_TRUE(found("ZEL-TANK", "A").empty());
    manager().clearMapEntries();
    EXPECT_EQ(found("ZEL-TANK", "A"), (std::vector<std::string>{"P_level 1 G1"}));
}

// Lines that differ in their direction alone are distinct entries, kept in the
// order read; a line repeated next to such a twin is still found and held once.
TEST_F(SelectionManagerTest, LinesDifferingInDirectionAloneDoNotHideARepeatedLine)
{
    const struct {
        const char* name;
        const char* lines;
        std::vector<std::string> pipeA;
    } cases[] = {
        {"smallest",
         "ZEL-PIPE;P_dn;<;A;G1\n"
         "ZEL-PIPE;P_dn;>;A;G1\n"
         "ZEL-TANK;P_level;>;A;G1\n"
         "ZEL-PIPE;P_dn;<;A;G1\n",
         {"P_dn 2 G1", "P_dn 1 G1"}},
        {"every direction, each repeated, among neighbours",
         "ZEL-AAA;P;>;A;G\n"
         "ZEL-PIPE;P_dn;<>;A;G1\n"
         "ZEL-PIPE;P_dn;;A;G1\n"
         "ZEL-PIPE;P_dn;<;A;G1\n"
         "ZEL-TANK;P_level;>;A;G1\n"
         "ZEL-PIPE;P_dn;>;A;G1\n"
         "ZEL-ZZZ;P;>;A;G\n"
         "ZEL-PIPE;P_dn;>;A;G1\n"
         "ZEL-PIPE;P_dn;<;A;G1\n"
         "ZEL-PIPE;P_dn;;A;G1\n"
         "ZEL-PIPE;P_dn;<>;A;G1\n",
         {"P_dn 3 G1", "P_dn 0 G1", "P_dn 2 G1", "P_dn 1 G1"}},
        {"twins beside other entries of the same point",
         "ZEL-PIPE;P_a;>;A;G1\n"
         "ZEL-PIPE;P_dn;>;A;G1\n"
         "ZEL-PIPE;P_dn;<;A;G1\n"
         "ZEL-PIPE;P_z;>;A;G1\n"
         "ZEL-PIPE;P_dn;<;A;G1\n"
         "ZEL-PIPE;P_dn;>;A;G1\n"
         "ZEL-PIPE;P_a;>;A;G1\n",
         {"P_a 1 G1", "P_dn 1 G1", "P_dn 2 G1", "P_z 1 G1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager().clearMapEntries();
        mapFile("a.map", c.lines);
        EXPECT_EQ(found("ZEL-PIPE", "A"), c.pipeA);
        // Each held entry is found by the full search where it is held.
        for (const char* line : {"ZEL-PIPE;P_dn;<;A;G1", "ZEL-PIPE;P_dn;>;A;G1"}) {
            int position = -1;
            const zel_MapEntry key(vc_String(line).asWChar());
            const zel_MapEntry* hit = manager().findMapEntry(key, position, true);
            ASSERT_NE(hit, nullptr) << line;
            EXPECT_TRUE(*hit == key) << line;
        }
    }
}

TEST_F(SelectionManagerTest, FindMapEntryGivesTheHitOrWhereTheKeyBelongs)
{
    int position = -1;
    EXPECT_EQ(manager().findMapEntry(zel_MapEntry(L"B;;;X"), position, false), nullptr);
    EXPECT_EQ(position, 0);

    mapFile("a.map", "B;P;>;X;G\nD;P;>;X;G\nF;P;>;X;G\n");
    manager().loadMapFiles();
    const struct {
        const wchar_t* key;
        bool hit;
        int position;
    } cases[] = {{L"A;;;X", false, 0}, {L"B;;;X", true, 0},  {L"C;;;X", false, 1},
                 {L"D;;;X", true, 1},  {L"E;;;X", false, 2}, {L"G;;;X", false, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(vc_String(c.key).asChar()));
        EXPECT_EQ(manager().findMapEntry(zel_MapEntry(c.key), position, false) != nullptr, c.hit);
        EXPECT_EQ(position, c.position);
    }
}

TEST_F(SelectionManagerTest, TypedTextsSplitIntoValueAndTheShortestTrailingUnit)
{
    ASSERT_TRUE(elementsOf(definitions())
                    ->addUnitElement(makeIn<zel_UnitElement>(definitions(), zel_UcString(L"kg m"),
                                                             zel_UcString(L"kg m"), 1.0, 0.0)));
    const struct {
        const wchar_t* text;
        bool found;
        const wchar_t* value;
        const wchar_t* unit;
    } cases[] = {
        {L"12 m", true, L"12", L"m"},         {L"  12   mm ", true, L"12", L"mm"},
        {L"12 kg m", true, L"12 kg", L"m"},   {L"12", false, L"(value)", L"(unit)"},
        {L"m", false, L"(value)", L"(unit)"}, {L"12 furlong", false, L"(value)", L"(unit)"},
        {L"", false, L"(value)", L"(unit)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(vc_String(c.text).asChar()));
        vc_String value(L"(value)");
        vc_String unit(L"(unit)");
        EXPECT_EQ(manager().splitValueAndUnit(vc_String(c.text), value, unit), c.found);
        EXPECT_EQ(std::wstring(value.asWChar()), c.value);
        EXPECT_EQ(std::wstring(unit.asWChar()), c.unit);
    }
}

}  // namespace
}  // namespace storetest
