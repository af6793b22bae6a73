// Graphic entries and their handles on real databases: type keywords, derived file names, built-in
// values, the order that decides sharing, the exchange rule, the variant-definition text, token strings
// owned by stored and by transient entries, the clean-up of their lists, and copy-on-write through the
// handle with the owner's links moved; stored and read back in a new session.

#include "project_test_support.h"

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "ow_Property.h"
#include "ow_PropertyManager.h"
#include "vc_Collection.h"
#include "vc_EnvironmentScope.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

const auto kEntryManagerEntries = SCHEMA_MEMBER(ow_GraphicEntryManager, pGraEntries);
const auto kObjectEntries = SCHEMA_MEMBER(zel_ObjectWithGraphic, pGraphicEntry);
const auto kAssignments = SCHEMA_MEMBER(ow_GraphicEntry, pPropertyAssignment);
const auto kVariants = SCHEMA_MEMBER(ow_GraphicEntry, pVariantDefinition);
const auto kExchangeName = SCHEMA_MEMBER(ow_GraphicEntry, m_sAutoGraphicExchangePropName);
const auto kNarrowFile = SCHEMA_MEMBER(ow_GraphicEntry, pGraphicFileName);
const auto kNarrowLayer = SCHEMA_MEMBER(ow_GraphicEntry, pUserLayer);
const auto kNorm = SCHEMA_MEMBER(zel_GraphicKey, pNorm);
const auto kReality = SCHEMA_MEMBER(zel_GraphicKey, pReal);
const auto kViewType = SCHEMA_MEMBER(zel_GraphicKey, pViewType);
const auto kUnits = SCHEMA_MEMBER(zel_UcString, m_pStr);
const auto kStoredValues = SCHEMA_MEMBER(zel_PropertyObject, pProperties);

zel_GraphicKey* key(int norm, int reality, const char* viewType)
{
    auto* k = new zel_GraphicKey;
    k->*kNorm = norm;
    k->*kReality = reality;
    k->*kViewType = viewType;
    return k;
}

std::wstring text(const zel_UcString& s)
{
    return s.asWChar();
}

class GraphicEntryTest : public projecttest::ProjectTest {
protected:
    std::string extraIni() const override { return "BIB_PATH=C:/lib\n"; }

    void SetUp() override
    {
        ProjectTest::SetUp();
        manager = new (PClassObject<ow_GraphicEntryManager>::Pointer()) ow_GraphicEntryManager;
        symbolKey.reset(key(2, 2, "PID"));
    }

    // A transient entry of a pump symbol: the working copy a definition reader would build.
    ow_GraphicEntry* pump(const wchar_t* layer = L"L1", std::vector<const char*> assignments = {"TAG;P_name"})
    {
        vc_Collection<vc_TokenString> lines;
        vc_Collection<vc_TokenString> variants;
        for (const char* a : assignments)
            lines.append(new vc_TokenString(vc_String(a), vc_String(L";")));
        auto* entry =
            new ow_GraphicEntry(*symbolKey, vc_String(L"\\SYM\\PUMP.dwg"), vc_String(L"ZEL-PUMP"), vc_String(L"BLOCK"),
                                vc_String(layer), 1.0, 1.0, 1.0, lines, variants, vc_String(L"PUMP"));
        lines.clearAndDestroy();
        return entry;
    }
    ow_GraphicEntry* shared(ow_GraphicEntry* working)
    {
        ow_GraphicEntry* result = manager->graphicEntryFor(working);
        delete working;
        return result;
    }
    std::size_t listed() const { return (manager->*kEntryManagerEntries).size(); }
    static std::vector<odb::Loid> linkedEntries(zel_ObjectWithGraphic* object)
    {
        std::vector<odb::Loid> loids;
        const auto& links = object->*kObjectEntries;
        for (std::size_t i = 0; i < links.size(); ++i)
            loids.push_back(links[i].loid());
        return loids;
    }
    static odb::Loid loidOf(const PObject* o) { return PLink(o).loid(); }
    std::wstring property(ow_GraphicEntry* entry, const wchar_t* name)
    {
        zel_Property* value = entry->getProperty(zel_UcString(name));
        const std::wstring result = value ? value->value().asWChar() : L"<none>";
        entry->deleteProperty(value);
        return result;
    }
    void reopen()
    {
        db->endSession();
        db->openSession();
        ASSERT_TRUE(db->isSessionOpen());
    }

    ow_GraphicEntryManager* manager = nullptr;
    std::unique_ptr<zel_GraphicKey> symbolKey;
};

// --- names ------------------------------------------------------------------------------------------------

TEST_F(GraphicEntryTest, GraphicTypeKeywordsBothWays)
{
    const struct {
        int number;
        const char* name;
    } names[] = {{0, "BLOCK"},        {9, "BLOCK"},         {21, "BLOCK"},
                 {99, "BLOCK"},       {132, "BLOCK"},       {-1, "BLOCK"},
                 {7, "CADENAS"},      {20, "VC3D_VARIANT"}, {131, "VC3D_SECTION_BOX"},
                 {8, "LAYOUTGRAPHIC"}};
    for (const auto& c : names)
        EXPECT_STREQ(ow_GraphicEntry::getGraphicTypeName(c.number), c.name) << c.number;
    const struct {
        const char* keyword;
        int number;
    } parsed[] = {{"BLOCK", 0},
                  {"rxobject", 0},
                  {"", 0},
                  {nullptr, 0},
                  {"CADENAS", 7},
                  {"VC3D_SECTION_BOX", 131},
                  {"VC3D_ROUTE_ROTATED_TEE", 115}};
    for (const auto& c : parsed)
        EXPECT_EQ(ow_GraphicEntry::parseGraphicType(c.keyword), c.number) << (c.keyword ? c.keyword : "null");
}

TEST_F(GraphicEntryTest, FileNamesDerivedBelowTheLibraryPath)
{
    const struct {
        const wchar_t* file;
        const wchar_t* block;
        const wchar_t* slide;
        const wchar_t* metafile;
    } cases[] = {
        {L"\\SYM\\PUMP.dwg", L"C:/lib\\SYM\\PUMP.dwg", L"C:/lib\\SYM\\PUMP.sld", L"C:\\lib\\SYM\\PUMP.wmf"},
        {L"\\SYM\\P.1.dwg", L"C:/lib\\SYM\\P.1.dwg", L"C:/lib\\SYM\\P.1.sld", L"C:\\lib\\SYM\\P.1.wmf"},
        {L"\\SYM\\A.EMFX.dwg", L"C:/lib\\SYM\\A.EMFX.dwg", L"C:/lib\\SYM\\A.EMFX.dwg", L"C:\\lib\\SYM\\A.EMFX.wmf"},
        {L"\\SYM\\b.Emf", L"C:/lib\\SYM\\b.dwg", L"C:/lib\\SYM\\b.Emf", L"C:\\lib\\SYM\\b.wmf"},
        {L"\\SYM\\NODOT", L"C:/lib\\.dwg", L"C:/lib\\.sld", L"C:\\lib\\.wmf"},
        // A name without a leading separator still lies inside the library folder.
        {L"sym/v1.2/x", L"C:/lib\\sym/v1.dwg", L"C:/lib\\sym/v1.sld", L"C:\\lib\\sym\\v1.wmf"},
        // Names that lead out of the folder give no path.
        {L"\\..\\secret.dwg", L"", L"", L""},
        {L"\\SYM\\..\\..\\B.emf", L"", L"", L""},
    };
    for (const auto& c : cases) {
        ow_GraphicEntry entry;
        entry.setGraphicFileName(zel_UcString(c.file));
        EXPECT_EQ(text(entry.getBlockFileName()), c.block);
        EXPECT_EQ(text(entry.getSlideFileName()), c.slide);
        EXPECT_EQ(property(&entry, L"P_wmffilename"), c.metafile);
        EXPECT_EQ(property(&entry, L"P_blockfilename"), c.block);
    }
}

// Records what the user is shown.
class ShownMessages : public zel_ErrorManager {
public:
    void reportAndShow(const zel_UcString& text) override { shown.push_back(text.asWChar()); }
    std::vector<std::wstring> shown;
};

// The one builder of a library file's path: a name stored relative to the
// library path stays inside the library folder, and one that would lead out
// of it gives no path and tells the user why.
TEST_F(GraphicEntryTest, ALibraryFileNeverLeadsOutOfTheLibraryFolder)
{
    ShownMessages messages;
    ow_GlobalContext::instance().setErrorManager(&messages);
    const struct {
        const wchar_t* name;
        const wchar_t* path;  // "": refused
        bool told;
    } cases[] = {
        {L"\\SYM\\PUMP.dwg", L"C:/lib\\SYM\\PUMP.dwg", false},
        {L"/SYM/./PUMP.dwg", L"C:/lib/SYM/./PUMP.dwg", false},
        {L"PUMP.dwg", L"C:/lib\\PUMP.dwg", false},
        {L"..PUMP.dwg", L"C:/lib\\..PUMP.dwg", false},
        {L"", L"", false},
        {L"\\..\\..\\etc\\passwd", L"", true},
        {L"SYM/../../secret.dwg", L"", true},
        {L"SYM\\..", L"", true},
        {L"C:\\other\\PUMP.dwg", L"", true},
        {L"\\", L"", true},
        {L"\\.\\", L"", true},
    };
    for (const auto& c : cases) {
        messages.shown.clear();
        EXPECT_EQ(text(ow_GraphicEntry::libraryFilePath(c.name)), c.path) << vc_String(c.name).asChar();
        if (c.told) {
            ASSERT_EQ(messages.shown.size(), 1u) << vc_String(c.name).asChar();
            const vc_String told =
                placeArgument(zel_LangInterface::langStr(vc_String(L"ERROR_LIBRARYFILE_OUTSIDE")), vc_String(c.name));
            EXPECT_EQ(messages.shown[0], told.wstr());
        } else {
            EXPECT_TRUE(messages.shown.empty()) << vc_String(c.name).asChar();
        }
    }
    // Without a library path the name is taken as stored, and still may not climb out.
    {
        const vc_EnvironmentScope noLibrary(vc_String(L"BIB_PATH"), vc_String(L""));
        EXPECT_EQ(text(ow_GraphicEntry::libraryFilePath(L"\\SYM\\PUMP.dwg")), L"\\SYM\\PUMP.dwg");
        EXPECT_EQ(text(ow_GraphicEntry::libraryFilePath(L"\\..\\PUMP.dwg")), L"");
    }
    ow_GlobalContext::instance().setErrorManager(nullptr);
}

TEST_F(GraphicEntryTest, BuiltInValuesOfAStoredEntryReadBackInANewSession)
{
    ow_GraphicEntry* entry = shared(pump());
    ASSERT_NE(entry, nullptr);
    const odb::Loid loid = loidOf(entry);
    reopen();
    entry = PLink::fromLoid(loid).as<ow_GraphicEntry>();
    ASSERT_NE(entry, nullptr);
    const struct {
        const wchar_t* name;
        const wchar_t* value;
    } cases[] = {{L"P_reality", L"SYMBOL"},
                 {L"P_norm", L"DIN"},
                 {L"P_viewtype", L"PID"},
                 {L"P_graphicfilename", L"\\SYM\\PUMP.dwg"},
                 {L"P_graphictype", L"BLOCK"},
                 {L"P_objecttype", L"ZEL-PUMP"},
                 {L"P_isdefaultentry", L"0"},
                 {L"P_userlayer", L"L1"},
                 {L"P_graphicelementname", L"PUMP"},
                 {L"P_slidefilename", L"C:/lib\\SYM\\PUMP.sld"},
                 {L"P_nosuchthing", L"<none>"}};
    for (const auto& c : cases)
        EXPECT_EQ(property(entry, c.name), c.value) << vc_String(c.name).asChar();
    EXPECT_EQ(text(entry->getDefaultLayerName()), L"ZEL-PUMP_SYMBOL");
    vc_Collection<zel_TokenString> assignments;
    EXPECT_EQ(entry->getPropertyAssignments(assignments), 1);
    EXPECT_STREQ(assignments.at(0)->asChar(), "TAG;P_name");
}

// --- the order of entries ------------------------------------------------------------------------------

TEST_F(GraphicEntryTest, CompareDecidesByTheFirstDifference)
{
    using Change = void (*)(ow_GraphicEntry&);
    const struct {
        const char* what;
        Change change;
        int sign;  // of pump.compare(changed)
    } cases[] = {
        {"type", [](ow_GraphicEntry& e) { e.setGraphicType(3); }, -1},
        {"scale x", [](ow_GraphicEntry& e) { e.setScales(0.5, 9, 9); }, 1},
        {"scale z", [](ow_GraphicEntry& e) { e.setScales(1, 1, 2); }, -1},
        {"default mark", [](ow_GraphicEntry& e) { e.setDefaultEntry(true); }, -1},
        {"layer", [](ow_GraphicEntry& e) { e.setUserLayer(zel_UcString(L"L0")); }, 1},
        {"element", [](ow_GraphicEntry& e) { e.setGraphicElementName(zel_String("PUMPZ")); }, -1},
        {"longer assignments", [](ow_GraphicEntry& e) { e.addPropertyAssignment(new zel_TokenString("A;B", ";")); },
         -1},
        {"exchange name", [](ow_GraphicEntry& e) { e.setExchangeRule(zel_UcString(L"X"), zel_UcString(L"")); }, -1},
    };
    for (const auto& c : cases) {
        std::unique_ptr<ow_GraphicEntry> base(pump());
        std::unique_ptr<ow_GraphicEntry> other(pump());
        EXPECT_EQ(base->compare(other.get()), 0) << c.what;
        c.change(*other);
        const int r = base->compare(other.get());
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.what;
        const int back = other->compare(base.get());
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.what;
    }
    // Assignment lists of different lengths compare by length before any text.
    std::unique_ptr<ow_GraphicEntry> shortList(pump(L"L1", {"ZZZ;Z"}));
    std::unique_ptr<ow_GraphicEntry> longList(pump(L"L1", {"AAA;A", "AAA;A"}));
    EXPECT_LT(shortList->compare(longList.get()), 0);
}

TEST_F(GraphicEntryTest, AbsentAndEmptyExchangeTextsAreEqualAndANamedRuleSortsFirst)
{
    std::unique_ptr<ow_GraphicEntry> empty(pump());
    std::unique_ptr<ow_GraphicEntry> absent(pump());
    (absent.get()->*kExchangeName.*kUnits).set_size_bytes(0);
    EXPECT_EQ(empty->compare(absent.get()), 0);
    EXPECT_EQ(absent->compare(empty.get()), 0);
    std::unique_ptr<ow_GraphicEntry> named(pump());
    named->setExchangeRule(zel_UcString(L"MEDIUM"), zel_UcString(L"*"));
    EXPECT_LT(named->compare(absent.get()), 0);
    EXPECT_GT(absent->compare(named.get()), 0);
}

TEST_F(GraphicEntryTest, EntriesDifferingOnlyInTheirTimeStampAreNotShared)
{
    ow_GraphicEntry* plain = shared(pump());
    ow_GraphicEntry* stampedWorking = pump();
    stampedWorking->setType("ZEL-PUMP");
    // The reader of external model definitions stores the stamp as a value of the entry.
    ow_Property* stamp =
        project->propertyManager()->makeProperty("P_timestamp", "ZEL-PUMP", zel_UcString(L"2026-01-01"));
    ASSERT_NE(stamp, nullptr);
    (stampedWorking->*kStoredValues).add(stamp);
    EXPECT_EQ(property(stampedWorking, L"P_timestamp"), L"2026-01-01");
    ow_GraphicEntry* stamped = shared(stampedWorking);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(stamped, nullptr);
    EXPECT_NE(plain, stamped);
    EXPECT_LT(stamped->compare(plain), 0);
    EXPECT_EQ(listed(), 2u);
    // The manager keeps its order: the stamped entry stands first.
    EXPECT_EQ((manager->*kEntryManagerEntries)[0].loid(), loidOf(stamped));
}

// --- exchange rule ---------------------------------------------------------------------------------------

TEST_F(GraphicEntryTest, ExchangeRuleMatchesByValueOrStarAndReadsOncePerObject)
{
    zel_WorldObject* object = world("ZEL-PUMP");
    object->setPropertyText(vc_String(L"MEDIUM"), vc_String(L"WATER"), false);
    zel_WorldObject* star = world("ZEL-PUMP");
    star->setPropertyText(vc_String(L"MEDIUM"), vc_String(L"*"), false);
    zel_WorldObject* without = world("ZEL-VALV");

    std::unique_ptr<ow_GraphicEntry> anyValue(pump());
    anyValue->setExchangeRule(zel_UcString(L"MEDIUM"), zel_UcString(L"*"));
    std::unique_ptr<ow_GraphicEntry> water(pump());
    water->setExchangeRule(zel_UcString(L"MEDIUM"), zel_UcString(L"WATER"));
    std::unique_ptr<ow_GraphicEntry> noRule(pump());

    EXPECT_EQ(anyValue->matchesExchangeRule(object), 2);
    EXPECT_EQ(anyValue->matchesExchangeRule(star), 1);
    EXPECT_EQ(anyValue->matchesExchangeRule(without), 0);
    EXPECT_EQ(water->matchesExchangeRule(object), 1);
    EXPECT_EQ(water->matchesExchangeRule(star), 0);
    EXPECT_EQ(noRule->matchesExchangeRule(object), 0);

    // The value is remembered for the object and name until no object is passed.
    EXPECT_EQ(water->matchesExchangeRule(object), 1);
    object->setPropertyText(vc_String(L"MEDIUM"), vc_String(L"OIL"), false);
    EXPECT_EQ(water->matchesExchangeRule(object), 1);
    EXPECT_EQ(water->matchesExchangeRule(nullptr), 0);
    EXPECT_EQ(water->matchesExchangeRule(object), 0);
}

TEST_F(GraphicEntryTest, TheRememberedValueNeverPassesToAnotherObjectAtTheSameAddress)
{
    std::unique_ptr<ow_GraphicEntry> water(pump());
    water->setExchangeRule(zel_UcString(L"MEDIUM"), zel_UcString(L"WATER"));
    // Objects made, asked and deleted one after the other: the store hands a freed block to the next
    // object of its size, so the next object often lies where the last one lay.
    int sameAddress = 0;
    const void* last = nullptr;
    for (const wchar_t* medium : {L"WATER", L"OIL", L"WATER", L"OIL", L"OIL"}) {
        zel_WorldObject* object = world("ZEL-PUMP");
        object->setPropertyText(vc_String(L"MEDIUM"), vc_String(medium), false);
        sameAddress += object == last;
        last = object;
        EXPECT_EQ(water->matchesExchangeRule(object), std::wstring(medium) == L"WATER" ? 1 : 0);
        delete object;
        db->commit();
    }
    RecordProperty("objectsAtTheSameAddress", sameAddress);
}

// --- variant definition --------------------------------------------------------------------------------

TEST_F(GraphicEntryTest, VariantDefinitionTextHeaderAndLinesCopyToAnotherEntry)
{
    std::unique_ptr<ow_GraphicEntry> entry(pump(L"L1", {"TAG;P_name", "DN;P_dn"}));
    entry->addVariantDefinitionLine(new zel_TokenString("D=100|L=200", "|"));
    vc_Collection<vc_TokenString> lines;
    entry->getVariantDefinition(lines);
    ASSERT_EQ(lines.count(), 2u);
    EXPECT_EQ(std::wstring(lines.at(0)->asWChar()),
              L"SYMBOL;PID;\\SYM\\PUMP.dwg;BLOCK;1.00000000000000000000;1.00000000000000000000;"
              L"1.00000000000000000000;0;L1;TAG;P_name.DN;P_dn;ZEL-PUMP");
    EXPECT_EQ(std::wstring(lines.at(1)->asWChar()), L"D=100|L=200");
    EXPECT_EQ(std::wstring(lines.at(1)->token().asWChar()), L"|");

    // A stored entry takes the lines (not the header) as stored token strings of its own.
    ow_GraphicEntry* target = shared(pump());
    ASSERT_TRUE(target->prepareChange());
    target->setVariantDefinition(lines);
    ASSERT_EQ((target->*kVariants).size(), 1u);
    EXPECT_STREQ((target->*kVariants)[0].get()->asChar(), "D=100|L=200");
    lines.clearAndDestroy();

    // Only the header: no variant lines.
    target->getVariantDefinition(lines);
    vc_Collection<vc_TokenString> header;
    header.append(lines.at(0));
    target->setVariantDefinition(header);
    EXPECT_EQ((target->*kVariants).size(), 0u);
    lines.clearAndDestroy();
    target->getVariantDefinition(lines);
    EXPECT_EQ(lines.count(), 1u);
    lines.clearAndDestroy();
}

// --- token strings -----------------------------------------------------------------------------------------

TEST_F(GraphicEntryTest, CopiesOwnTheirTokenStringsStoredOrTransient)
{
    ow_GraphicEntry* source = shared(pump(L"L1", {"TAG;P_name", "DN;P_dn"}));
    ASSERT_NE(source, nullptr);
    ASSERT_EQ((source->*kAssignments).size(), 2u);

    // A transient working copy carries its own transient assignments: it still compares equal.
    {
        ow_GraphicEntry working(*source);
        EXPECT_EQ(working.compare(source), 0);
        vc_Collection<zel_TokenString> mine;
        working.getPropertyAssignments(mine);
        ASSERT_EQ(mine.count(), 2u);
        EXPECT_FALSE(mine.at(0)->checkPersistent());
    }
    // A stored copy gets stored copies; deleting it leaves the source's lists intact.
    auto* copy = new (PClassObject<ow_GraphicEntry>::Pointer()) ow_GraphicEntry(*source);
    ASSERT_EQ((copy->*kAssignments).size(), 2u);
    EXPECT_NE((copy->*kAssignments)[0].loid(), (source->*kAssignments)[0].loid());
    delete copy;
    db->commit();
    vc_Collection<zel_TokenString> left;
    EXPECT_EQ(source->getPropertyAssignments(left), 2);
    ASSERT_EQ(left.count(), 2u);
    EXPECT_STREQ(left.at(1)->asChar(), "DN;P_dn");

    // A transient assignment given to a stored entry is stored there; only the first of a text goes.
    ASSERT_TRUE(source->prepareChange());
    source->addPropertyAssignment(new zel_TokenString("TAG;P_name", ";"));
    EXPECT_TRUE((source->*kAssignments)[2].get()->checkPersistent());
    source->removePropertyAssignment(zel_String("TAG;P_name"));
    vc_Collection<zel_TokenString> after;
    source->getPropertyAssignments(after);
    ASSERT_EQ(after.count(), 2u);
    EXPECT_STREQ(after.at(0)->asChar(), "DN;P_dn");
    EXPECT_STREQ(after.at(1)->asChar(), "TAG;P_name");
}

// A copy, transient or stored, takes the variant definition's lines with their own separators and texts,
// letters beyond ASCII included, and takes nothing of the header as a line.
TEST_F(GraphicEntryTest, ACopyTakesTheVariantLinesAsTheyAre)
{
    std::unique_ptr<ow_GraphicEntry> source(pump(L"L1", {"TAG;P_name"}));
    source->addVariantDefinitionLine(new zel_TokenString("D=100|L=\xc3\x98"
                                                         "200",
                                                         "|"));
    source->addVariantDefinitionLine(new zel_TokenString("K;V", ";"));
    const auto variantLines = [](ow_GraphicEntry& entry) {
        vc_Collection<vc_TokenString> lines;
        entry.getVariantDefinition(lines);
        std::vector<std::wstring> out;
        for (std::uint32_t i = 1; i < lines.count(); ++i)
            out.push_back(std::wstring(lines.at(i)->asWChar()) + L" by " + lines.at(i)->token().asWChar());
        lines.clearAndDestroy();
        return out;
    };
    const std::vector<std::wstring> expected{L"D=100|L=\u00d8200 by |", L"K;V by ;"};
    ASSERT_EQ(variantLines(*source), expected);
    {
        ow_GraphicEntry working(*source);
        EXPECT_EQ(variantLines(working), expected);
    }
    auto* stored = new (PClassObject<ow_GraphicEntry>::Pointer()) ow_GraphicEntry(*source);
    EXPECT_EQ(variantLines(*stored), expected);
    ASSERT_EQ((stored->*kVariants).size(), 2u);
    EXPECT_TRUE((stored->*kVariants)[0].get()->checkPersistent());
    delete stored;
}

TEST_F(GraphicEntryTest, CleanReportsUnreachableTokenStringsAndTakesThemOutOnlyWithRepair)
{
    ow_GraphicEntry* entry = shared(pump(L"L1", {"TAG;P_name", "DN;P_dn"}));
    ASSERT_NE(entry, nullptr);
    zel_TokenString* doomed = (entry->*kAssignments)[0].get();
    delete doomed;
    db->commit();
    EXPECT_TRUE(entry->clean(false, 0));
    EXPECT_EQ((entry->*kAssignments).size(), 2u);
    EXPECT_TRUE(entry->clean(true, 0));
    ASSERT_EQ((entry->*kAssignments).size(), 1u);
    EXPECT_STREQ((entry->*kAssignments)[0].get()->asChar(), "DN;P_dn");
    EXPECT_FALSE(entry->clean(true, 0));
}

TEST_F(GraphicEntryTest, WideTextsTakeTheNarrowOnesOnce)
{
    auto* entry = new (PClassObject<ow_GraphicEntry>::Pointer()) ow_GraphicEntry;
    entry->*kNarrowFile = "\\SYM\\OLD.dwg";
    entry->*kNarrowLayer = "OLDLAYER";
    EXPECT_TRUE(entry->upgradeToWideTexts());
    EXPECT_EQ(text(entry->getGraphicFileName()), L"\\SYM\\OLD.dwg");
    EXPECT_EQ(text(entry->getUserLayer()), L"OLDLAYER");
    EXPECT_EQ((entry->*kNarrowFile).length(), 0);
    // A wide text present already is kept.
    entry->*kNarrowLayer = "AGAIN";
    EXPECT_TRUE(entry->upgradeToWideTexts());
    EXPECT_EQ(text(entry->getUserLayer()), L"OLDLAYER");
}

TEST_F(GraphicEntryTest, DeletingAStoredEntryLeavesATraceWhenAsked)
{
    delete shared(pump(L"QUIET"));
    EXPECT_EQ(errorFile().find("DEL_PERSISTENT_OW_GRAPHIC_ENTRY"), std::string::npos);
    rewriteIni("BIB_PATH=C:/lib\nSTACKDUMP_KERNEL_DESTRUCTORS=ON\n");
    delete shared(pump(L"TRACED"));
    EXPECT_THAT(errorFile(), ::testing::HasSubstr("DEL_PERSISTENT_OW_GRAPHIC_ENTRY"));
    EXPECT_THAT(errorFile(), ::testing::HasSubstr("ow_GraphicEntry::~ow_GraphicEntry()"));
    // A transient working copy leaves none.
    const std::size_t before = errorFile().size();
    delete pump(L"WORKING");
    EXPECT_EQ(errorFile().size(), before);
    rewriteIni("BIB_PATH=C:/lib\n");
}

// --- the handle ---------------------------------------------------------------------------------------------

class GraphicEntryHandleTest : public GraphicEntryTest {
protected:
    zel_WorldObject* linkedTo(ow_GraphicEntry* entry)
    {
        zel_WorldObject* object = world("ZEL-PUMP");
        object->linkGraphicEntry(entry);
        return object;
    }
};

TEST_F(GraphicEntryHandleTest, ChangeMovesOnlyTheOwnersLinkAndSharesAnEqualEntry)
{
    ow_GraphicEntry* common = shared(pump(L"L1"));
    ow_GraphicEntry* third = shared(pump(L"L2"));
    zel_WorldObject* a = linkedTo(common);
    zel_WorldObject* b = linkedTo(common);
    zel_WorldObject* c = linkedTo(third);
    ASSERT_EQ(listed(), 2u);

    zel_GraphicEntry handle(common, manager, a);
    handle.setUserLayer(zel_UcString(L"L2"));
    EXPECT_EQ(handle.entry(), third);
    EXPECT_THAT(linkedEntries(a), ElementsAre(loidOf(third)));
    EXPECT_THAT(linkedEntries(b), ElementsAre(loidOf(common)));
    EXPECT_THAT(linkedEntries(c), ElementsAre(loidOf(third)));
    EXPECT_EQ(text(common->getUserLayer()), L"L1");
    EXPECT_EQ(listed(), 2u);

    // A new content is shared as a new entry; changing back returns the entry it had.
    handle.setUserLayer(zel_UcString(L"L3"));
    EXPECT_EQ(listed(), 3u);
    ow_GraphicEntry* made = handle.entry();
    EXPECT_EQ(text(made->getUserLayer()), L"L3");
    handle.setUserLayer(zel_UcString(L"L2"));
    EXPECT_EQ(handle.entry(), third);
    EXPECT_THAT(linkedEntries(a), ElementsAre(loidOf(third)));

    // The same value again: the same entry, no new one, no relink.
    handle.setUserLayer(zel_UcString(L"L2"));
    EXPECT_EQ(handle.entry(), third);
    EXPECT_EQ(listed(), 3u);
}

TEST_F(GraphicEntryHandleTest, EachCopyOnWriteChangeTouchesItsOwnAttribute)
{
    ow_GraphicEntry* common = shared(pump());
    using Change = void (*)(zel_GraphicEntry&);
    using Check = bool (*)(const zel_GraphicEntry&);
    const struct {
        const char* what;
        Change change;
        Check check;
    } cases[] = {
        {"file", [](zel_GraphicEntry& h) { h.setGraphicFileName(zel_UcString(L"\\SYM\\X.dwg")); },
         [](const zel_GraphicEntry& h) { return std::wstring(h.graphicFileName().asWChar()) == L"\\SYM\\X.dwg"; }},
        {"type name", [](zel_GraphicEntry& h) { h.setGraphicTypeName("CADENAS"); },
         [](const zel_GraphicEntry& h) { return h.graphicType() == 7; }},
        {"element", [](zel_GraphicEntry& h) { h.setGraphicElementName(zel_String("E2")); },
         [](const zel_GraphicEntry& h) { return std::string(h.graphicElementName().asChar()) == "E2"; }},
        {"scales", [](zel_GraphicEntry& h) { h.setScale(2, 3, 4); },
         [](const zel_GraphicEntry& h) { return h.scaleX() == 2 && h.scaleY() == 3 && h.scaleZ() == 4; }},
        {"scale y", [](zel_GraphicEntry& h) { h.setScaleY(5); },
         [](const zel_GraphicEntry& h) { return h.scaleX() == 1 && h.scaleY() == 5 && h.scaleZ() == 1; }},
        {"default", [](zel_GraphicEntry& h) { h.setDefaultEntry(true); },
         [](const zel_GraphicEntry& h) { return h.isDefaultEntry(); }},
        {"no assignments", [](zel_GraphicEntry& h) { h.deletePropertyAssignments(); },
         [](const zel_GraphicEntry& h) {
             vc_Collection<zel_TokenString> list;
             return h.getPropertyAssignments(list) == 0;
         }},
    };
    for (const auto& c : cases) {
        zel_GraphicEntry handle(common, manager, nullptr);
        c.change(handle);
        ASSERT_NE(handle.entry(), nullptr) << c.what;
        EXPECT_NE(handle.entry(), common) << c.what;
        EXPECT_TRUE(c.check(handle)) << c.what;
        EXPECT_EQ(text(common->getGraphicFileName()), L"\\SYM\\PUMP.dwg") << c.what;
        EXPECT_EQ(common->getGraphicType(), 0) << c.what;
        vc_Collection<zel_TokenString> kept;
        EXPECT_EQ(common->getPropertyAssignments(kept), 1) << c.what;
    }
}

TEST_F(GraphicEntryHandleTest, AssignmentsByCopyOnWriteLeaveTheSharedEntryAlone)
{
    ow_GraphicEntry* common = shared(pump(L"L1", {"A;1", "B;2", "A;1"}));
    zel_WorldObject* owner = linkedTo(common);
    zel_GraphicEntry handle(common, manager, owner);
    vc_Collection<zel_TokenString> handedOut;
    handle.getPropertyAssignments(handedOut);
    handle.removePropertyAssignment(handedOut.at(0));
    vc_Collection<zel_TokenString> now;
    handle.getPropertyAssignments(now);
    ASSERT_EQ(now.count(), 2u);
    EXPECT_STREQ(now.at(0)->asChar(), "B;2");
    EXPECT_STREQ(now.at(1)->asChar(), "A;1");
    vc_Collection<zel_TokenString> original;
    common->getPropertyAssignments(original);
    ASSERT_EQ(original.count(), 3u);
    EXPECT_STREQ(original.at(0)->asChar(), "A;1");
    EXPECT_THAT(linkedEntries(owner), ElementsAre(loidOf(handle.entry())));

    // Replacing the list: the caller keeps its token strings.
    zel_TokenString mine("C;3", ";");
    vc_Collection<zel_TokenString> given;
    given.append(&mine);
    handle.setPropertyAssignments(given);
    vc_Collection<zel_TokenString> replaced;
    handle.getPropertyAssignments(replaced);
    ASSERT_EQ(replaced.count(), 1u);
    EXPECT_STREQ(replaced.at(0)->asChar(), "C;3");
    EXPECT_NE(replaced.at(0), &mine);
    EXPECT_THAT(linkedEntries(owner), ElementsAre(loidOf(handle.entry())));
}

TEST_F(GraphicEntryHandleTest, AManagerThatGivesNoEntryLeavesHandleAndOwnerAsTheyWere)
{
    ow_GraphicEntry* common = shared(pump());
    zel_WorldObject* owner = linkedTo(common);
    ow_GraphicEntryManager unstored;  // transient: it cannot list a stored copy
    zel_GraphicEntry handle(common, &unstored, owner);
    handle.setUserLayer(zel_UcString(L"ELSEWHERE"));
    EXPECT_EQ(handle.entry(), common);
    EXPECT_THAT(linkedEntries(owner), ElementsAre(loidOf(common)));
    EXPECT_EQ(text(common->getUserLayer()), L"L1");
}

TEST_F(GraphicEntryHandleTest, EqualityAssignmentAndTheOperationsSafeWithoutEntry)
{
    ow_GraphicEntry* one = shared(pump(L"L1"));
    ow_GraphicEntry* two = shared(pump(L"L2"));
    ow_GraphicEntry working(*one);
    zel_GraphicEntry onOne(one, manager, nullptr);
    zel_GraphicEntry onEqual(&working, manager, nullptr);
    zel_GraphicEntry onTwo(two, manager, nullptr);
    zel_GraphicEntry none;
    EXPECT_TRUE(onOne == onEqual);
    EXPECT_FALSE(onOne == onTwo);
    EXPECT_FALSE(onOne == none);
    EXPECT_FALSE(none == zel_GraphicEntry());
    EXPECT_TRUE(none == none);
    EXPECT_TRUE(none.timestamp().isEmpty());
    EXPECT_TRUE(onOne.timestamp().isEmpty());
    EXPECT_EQ(none.exchangePropertyName(), nullptr);
    EXPECT_FALSE(none.hasExchangeRule());
    vc_Collection<vc_TokenString> lines;
    none.getVariantDefinition(lines);
    EXPECT_EQ(lines.count(), 0u);

    // A keyword that names no type sets type 0: back to the entry it came from.
    zel_GraphicEntry typed(one, manager, nullptr);
    typed.setGraphicTypeName("CADENAS");
    EXPECT_EQ(typed.graphicType(), 7);
    typed.setGraphicTypeName("nonsense");
    EXPECT_EQ(typed.entry(), one);

    // Assigning moves the owner's link; to a handle with the same entry nothing moves.
    zel_WorldObject* owner = linkedTo(one);
    zel_GraphicEntry owned(one, manager, owner);
    owned = onOne;
    EXPECT_THAT(linkedEntries(owner), ElementsAre(loidOf(one)));
    owned = onTwo;
    EXPECT_EQ(owned.owner(), owner);
    EXPECT_THAT(linkedEntries(owner), ElementsAre(loidOf(two)));
    zel_GraphicEntry copied(owned);
    EXPECT_EQ(copied.owner(), nullptr);
    EXPECT_EQ(copied.entry(), two);
}

TEST_F(GraphicEntryHandleTest, AHandleFromValuesSharesOneEntryAndDeletingHandlesKeepsEntries)
{
    vc_Collection<zel_TokenString> none;
    vc_Collection<zel_GraphicEntry> handles;
    for (int i = 0; i < 200; ++i)
        handles.append(new zel_GraphicEntry(manager, *symbolKey, zel_UcString(L"\\SYM\\V.dwg"), zel_String("ZEL-VALV"),
                                            int(ow_GraphicEntry::CONNECTION), zel_UcString(L"L"), 1, 1, 1, none,
                                            zel_String("V")));
    EXPECT_EQ(listed(), 1u);
    ow_GraphicEntry* entry = handles.at(0)->entry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(handles.at(199)->entry(), entry);
    EXPECT_EQ(text(handles.at(0)->graphicTypeName()), L"CONNECTION");
    EXPECT_TRUE(zel_GraphicEntry::deleteAll(handles));
    EXPECT_EQ(handles.count(), 0u);
    EXPECT_EQ(listed(), 1u);
    EXPECT_EQ(entry->getGraphicType(), 3);
    zel_GraphicEntry* single = new zel_GraphicEntry(entry, manager, nullptr);
    EXPECT_TRUE(zel_GraphicEntry::deleteEntry(&single));
    EXPECT_EQ(single, nullptr);
    EXPECT_FALSE(zel_GraphicEntry::deleteEntry(&single));
}

TEST_F(GraphicEntryHandleTest, ChangedLinksAndEntriesReadBackInANewSession)
{
    ow_GraphicEntry* common = shared(pump(L"L1", {"TAG;P_name"}));
    zel_WorldObject* a = linkedTo(common);
    zel_WorldObject* b = linkedTo(common);
    zel_GraphicEntry handle(common, manager, a);
    handle.setUserLayer(zel_UcString(L"MOVED"));
    zel_TokenString added("DN;P_dn", ";");
    handle.addPropertyAssignment(new zel_TokenString(added));
    const odb::Loid aLoid = loidOf(a);
    const odb::Loid bLoid = loidOf(b);
    const odb::Loid commonLoid = loidOf(common);
    db->commit();
    reopen();

    auto* a2 = PLink::fromLoid(aLoid).as<zel_WorldObject>();
    auto* b2 = PLink::fromLoid(bLoid).as<zel_WorldObject>();
    ASSERT_NE(a2, nullptr);
    ASSERT_NE(b2, nullptr);
    EXPECT_THAT(linkedEntries(b2), ElementsAre(commonLoid));
    ASSERT_EQ(linkedEntries(a2).size(), 1u);
    auto* moved = PLink::fromLoid(linkedEntries(a2)[0]).as<ow_GraphicEntry>();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(text(moved->getUserLayer()), L"MOVED");
    vc_Collection<zel_TokenString> assignments;
    ASSERT_EQ(moved->getPropertyAssignments(assignments), 2);
    EXPECT_STREQ(assignments.at(0)->asChar(), "TAG;P_name");
    EXPECT_STREQ(assignments.at(1)->asChar(), "DN;P_dn");
    auto* old = PLink::fromLoid(commonLoid).as<ow_GraphicEntry>();
    EXPECT_EQ(text(old->getUserLayer()), L"L1");
    vc_Collection<zel_TokenString> oldAssignments;
    EXPECT_EQ(old->getPropertyAssignments(oldAssignments), 1);
}

}  // namespace

TEST_F(GraphicEntryHandleTest, TheDefinitionLineDescribesTheEntryAndIsAppendedAfterWhatTheListHolds)
{
    const std::wstring scales = L"1.00000000000000000000;1.00000000000000000000;1.00000000000000000000;";
    struct Case {
        const char* name;
        const wchar_t* layer;
        std::vector<const char*> assignments;
        bool isDefault;
        std::wstring line;
    };
    const std::vector<Case> cases = {
        {"one assignment",
         L"L1",
         {"TAG;P_name"},
         false,
         L"SYMBOL;PID;\\SYM\\PUMP.dwg;BLOCK;" + scales + L"0;L1;TAG;P_name;ZEL-PUMP"},
        {"assignments joined by a dot",
         L"L2",
         {"TAG;P_name", "DN;P_dn"},
         false,
         L"SYMBOL;PID;\\SYM\\PUMP.dwg;BLOCK;" + scales + L"0;L2;TAG;P_name.DN;P_dn;ZEL-PUMP"},
        {"no assignment, the default entry",
         L"",
         {},
         true,
         L"SYMBOL;PID;\\SYM\\PUMP.dwg;BLOCK;" + scales + L"1;;;ZEL-PUMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ow_GraphicEntry* working = pump(c.layer, c.assignments);
        working->setDefaultEntry(c.isDefault);
        working->addVariantDefinitionLine(new zel_TokenString("D=100|L=200", "|"));
        ow_GraphicEntry* entry = shared(working);
        zel_GraphicEntry handle(entry, manager, nullptr);
        vc_Collection<vc_TokenString> lines;
        lines.append(new vc_TokenString(vc_String(L"before"), vc_String(L";")));
        handle.appendDefinition(lines);
        // One line, after the one the list held; the variant lines stay out.
        ASSERT_EQ(lines.count(), 2u);
        EXPECT_EQ(std::wstring(lines.at(0)->asWChar()), L"before");
        EXPECT_EQ(std::wstring(lines.at(1)->asWChar()), c.line);
        EXPECT_EQ(std::wstring(lines.at(1)->token().asWChar()), L";");
        // It is the line the variant text begins with, so a reader of that text skips it.
        vc_Collection<vc_TokenString> variant;
        handle.getVariantDefinition(variant);
        ASSERT_EQ(variant.count(), 2u);
        EXPECT_EQ(std::wstring(variant.at(0)->asWChar()), c.line);
        variant.clearAndDestroy();
        lines.clearAndDestroy();
    }
    zel_GraphicEntry none;
    vc_Collection<vc_TokenString> lines;
    none.appendDefinition(lines);
    EXPECT_EQ(lines.count(), 0u);
}

TEST_F(GraphicEntryHandleTest, AnOwnerSetLaterHasItsLinkFollowTheElementName)
{
    ow_GraphicEntry* common = shared(pump());
    zel_WorldObject* owner = linkedTo(common);
    zel_WorldObject* other = linkedTo(common);

    // Without owner only the handle's own entry changes.
    zel_GraphicEntry handle(common, manager, nullptr);
    EXPECT_EQ(handle.owner(), nullptr);
    handle.setGraphicElementName(zel_String("VALVE"));
    ow_GraphicEntry* valve = handle.entry();
    EXPECT_NE(valve, common);
    EXPECT_STREQ(handle.graphicElementName().asChar(), "VALVE");
    EXPECT_STREQ(common->getGraphicElementName().asChar(), "PUMP");
    EXPECT_THAT(linkedEntries(owner), ElementsAre(loidOf(common)));

    struct Step {
        const char* name;
        zel_ObjectWithGraphic* owner;
        const char* elementName;
        ow_GraphicEntry* ownersEntry;  // the entry the owner links afterwards
    };
    handle = zel_GraphicEntry(common, manager, nullptr);
    const std::vector<Step> steps = {
        {"the owner set: its link moves", owner, "VALVE", valve},
        {"the same name: the same entry, nothing moves", owner, "VALVE", valve},
        {"back to the first name: back to the shared entry", owner, "PUMP", common},
        {"the owner taken away: its link stays", nullptr, "VALVE", common},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        handle.setOwner(s.owner);
        EXPECT_EQ(handle.owner(), s.owner);
        handle.setGraphicElementName(zel_String(s.elementName));
        EXPECT_STREQ(handle.graphicElementName().asChar(), s.elementName);
        EXPECT_THAT(linkedEntries(owner), ElementsAre(loidOf(s.ownersEntry)));
        EXPECT_THAT(linkedEntries(other), ElementsAre(loidOf(common)));
    }
    EXPECT_EQ(handle.isDefaultEntry(), false);
}
