// Graphic keys: defaults, keyword tables, short codes, order and equality,
// the report of an unknown reality, stored copies, and a round trip of keys
// through the store.

#include "cad_test_fixture.h"

#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"

#include <gmock/gmock.h>

namespace cadtest {
namespace {

// Counts what goes to the console.
class ConsoleCount : public zel_ErrorManager {
public:
    void showText(const wchar_t* text) override { shown.push_back(narrow(zel_UcString(text))); }
    std::vector<std::string> shown;
};

class GraphicKeyTest : public CadObjectTest {
protected:
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        CadObjectTest::TearDown();
    }
    static zel_GraphicKey key(const wchar_t* norm, const wchar_t* reality, const char* viewType = "")
    {
        return zel_GraphicKey(zel_UcString(norm), zel_UcString(reality), zel_String(viewType));
    }
};

TEST_F(GraphicKeyTest, ANewKeyIsOenormSymbolWithoutViewType)
{
    zel_GraphicKey fresh;
    EXPECT_EQ(fresh.getNorm(), 1);
    EXPECT_EQ(fresh.getReality(), 2);
    EXPECT_EQ(narrow(fresh.getNormName()), "?NORM");
    EXPECT_EQ(std::wstring(fresh.getNormName().asWChar()), L"\u00D6NORM");
    EXPECT_EQ(narrow(fresh.getRealityName()), "SYMBOL");
    EXPECT_STREQ(fresh.getViewType().asChar(), "");
    EXPECT_STREQ(fresh.shortCode().asChar(), "CB");
    EXPECT_FALSE(fresh.is3D());
}

TEST_F(GraphicKeyTest, KeywordsMapToTheirNumbersExactly)
{
    struct Case {
        const wchar_t* norm;
        const wchar_t* reality;
        int normNumber, realityNumber;
        const char* shortCode;
    } cases[] = {
        {L"DIN", L"3D", 2, 0, "AC"},     {L"ISA", L"LAYOUT", 10, 4, "EK"}, {L"\u00D6NORM", L"2D", 1, 1, "BB"},
        {L"ANSI", L"TEXT", 3, 3, "DD"},  {L"GOST", L"SYMBOL", 4, 2, "CE"}, {L"NFPA", L"2D", 9, 1, "BJ"},
        {L"din", L"Layout", 1, 2, "CB"},  // case-sensitive: the defaults stay
        {L"OENORM", L"4D", 1, 2, "CB"},   // unknown keywords: the defaults stay
    };
    for (const Case& c : cases) {
        const zel_GraphicKey k = key(c.norm, c.reality);
        const std::string label = narrow(zel_UcString(c.norm)) + "/" + narrow(zel_UcString(c.reality));
        EXPECT_EQ(k.getNorm(), c.normNumber) << label;
        EXPECT_EQ(k.getReality(), c.realityNumber) << label;
        EXPECT_STREQ(k.shortCode().asChar(), c.shortCode) << label;
        EXPECT_EQ(k.is3D(), c.realityNumber == 0) << label;
    }
    zel_GraphicKey k;
    EXPECT_TRUE(k.setNormName(zel_UcString(L"din")));  // always true, unchanged
    EXPECT_EQ(k.getNorm(), 1);
    EXPECT_FALSE(k.setRealityName(zel_UcString(L"Layout")));
    EXPECT_EQ(k.getReality(), 2);
    EXPECT_TRUE(k.setRealityName(zel_UcString(L"3D")));
    EXPECT_TRUE(k.is3D());
}

TEST_F(GraphicKeyTest, NormsTheGlobalContextKnowsAreNamedAndWin)
{
    ow_GlobalContext::instance().addNormName(77, zel_UcString(L"KEYTEST77"));
    zel_GraphicKey k;
    EXPECT_TRUE(k.setNormName(zel_UcString(L"KEYTEST77")));
    EXPECT_EQ(k.getNorm(), 77);
    EXPECT_EQ(narrow(k.getNormName()), "KEYTEST77");
    k.setNorm(78);
    EXPECT_EQ(narrow(k.getNormName()), "");
    EXPECT_STREQ(k.shortCode().asChar(), "CA");  // 78 % 26 == 0
}

TEST_F(GraphicKeyTest, AnUnknownRealityIsEmptyAndReportedOnlyToARegisteredManager)
{
    zel_GraphicKey k;
    k.setReality(7);
    EXPECT_EQ(narrow(k.getRealityName()), "");
    EXPECT_STREQ(k.shortCode().asChar(), "HB");
    ConsoleCount console;
    ow_GlobalContext::instance().setErrorManager(&console);
    EXPECT_EQ(narrow(k.getRealityName()), "");
    EXPECT_EQ(narrow(k.getRealityName()), "");
    EXPECT_EQ(console.shown.size(), 2u);
    k.setReality(-1);
    EXPECT_EQ(narrow(k.getRealityName()), "");
    EXPECT_EQ(console.shown.size(), 3u);
    k.set3D(false);
    EXPECT_EQ(narrow(k.getRealityName()), "2D");
    EXPECT_EQ(console.shown.size(), 3u);
}

TEST_F(GraphicKeyTest, KeysOrderByRealityThenNormThenViewTypeBytes)
{
    struct Case {
        const wchar_t *normA, *realA;
        const char* viewA;
        const wchar_t *normB, *realB;
        const char* viewB;
        int sign;
    } cases[] = {
        {L"DIN", L"2D", "", L"ISO", L"3D", "", 1},  // reality decides before norm
        {L"ISO", L"2D", "", L"DIN", L"2D", "", 1},          {L"DIN", L"2D", "a", L"DIN", L"2D", "b", -1},
        {L"DIN", L"2D", "Pipe", L"DIN", L"2D", "pipe", -1},  // bytes, not letters
        {L"DIN", L"2D", "x", L"DIN", L"2D", "x", 0},        {L"DIN", L"2D", "", L"DIN", L"2D", "x", -1},
    };
    for (const Case& c : cases) {
        const zel_GraphicKey a = key(c.normA, c.realA, c.viewA);
        const zel_GraphicKey b = key(c.normB, c.realB, c.viewB);
        const int got = a.compare(b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.viewA << "/" << c.viewB;
        EXPECT_EQ(a == b, c.sign == 0);
        EXPECT_EQ(a != b, c.sign != 0);
        const int back = b.compare(a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

TEST_F(GraphicKeyTest, CopiesTakeOverAllThreeParts)
{
    const zel_GraphicKey source = key(L"EN", L"TEXT", "Front");
    zel_GraphicKey copy(source);
    EXPECT_TRUE(copy == source);
    zel_GraphicKey assigned;
    assigned = source;
    EXPECT_TRUE(assigned == source);
    // Assigned to itself, through a second name for the object.
    const zel_GraphicKey& itself = assigned;
    assigned = itself;
    EXPECT_TRUE(assigned == source);

    zel_GraphicKey* stored = zel_GraphicKey::createPersistentCopy(source);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->checkPersistent());
    EXPECT_TRUE(*stored == source);
}

TEST_F(GraphicKeyTest, StoredKeysComeBackFromTheStore)
{
    struct Entry {
        const wchar_t* norm;
        const wchar_t* reality;
        const char* viewType;
        uint64_t loid = 0;
    } entries[] = {{L"DIN", L"3D", "Top"},
                   {L"ISA", L"LAYOUT", ""},
                   {L"\u00D6NORM", L"SYMBOL",
                    "S\xC3\xBC"
                    "d"}};
    for (Entry& e : entries) {
        zel_GraphicKey* stored = zel_GraphicKey::createPersistentCopy(key(e.norm, e.reality, e.viewType));
        ASSERT_NE(stored, nullptr);
        const PLink link(stored);
        e.loid = link.loid();
    }
    zel_GraphicKey* odd = zel_GraphicKey::createPersistentCopy(zel_GraphicKey());
    odd->setNorm(42);
    odd->setReality(9);
    const uint64_t oddLoid = PLink(odd).loid();
    db->commit();
    db->closeSession(false);
    db->openSession();
    for (const Entry& e : entries) {
        zel_GraphicKey* again = PLink::fromLoid(e.loid).as<zel_GraphicKey>();
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(*again == key(e.norm, e.reality, e.viewType)) << e.viewType;
        EXPECT_STREQ(again->getViewType().asChar(), e.viewType);
    }
    zel_GraphicKey* again = PLink::fromLoid(oddLoid).as<zel_GraphicKey>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getNorm(), 42);
    EXPECT_EQ(again->getReality(), 9);
}

}  // namespace
}  // namespace cadtest
