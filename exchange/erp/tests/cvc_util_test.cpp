// The catalogue version check's utility: which objects are checked, their
// catalogue groups, the substitute time-stamp properties, the stamps asked of
// the selector library and the status rule over a real SQLite catalogue.

#include "catalog_test_world.h"

#include "owu_CvcUtil.h"

#include "PClass.h"
#include "zel_CadDrawing.h"
#include "zel_Project.h"
#include "zel_Property.h"

#include <gtest/gtest.h>

namespace catalogtest {
namespace {

class CvcUtilTest : public CatalogTest {
protected:
    static std::wstring names(const vc_Collection<zel_PropertyObject>& list) { return namesOf(list); }
};

TEST_F(CvcUtilTest, SelectsObjectsOfListedTypesWithACatalogueLastCollectedFirst)
{
    // Codes stand alone or among others; "ZEL-PUMPX" lists no "ZEL-PUMP", comments list nothing.
    writeCheckConfig("; ZEL-AREA\n# ZEL-AREA\nZEL-TANK;ZEL-PUMPX\n  ZEL-MOTR\nZEL-PIPE\n");
    zel_WorldObject* a = make("ZEL-PIPE", L"A");
    zel_WorldObject* b = make("ZEL-TANK", L"B");
    zel_WorldObject* c = make("ZEL-PIPE", L"C");
    zel_WorldObject* pump = make("ZEL-PUMP", L"PUMP");
    zel_WorldObject* empty = make("ZEL-PIPE", L"EMPTY");
    zel_WorldObject* none = make("ZEL-PIPE", L"NONE");
    zel_WorldObject* area = make("ZEL-AREA", L"AREA");
    zel_WorldObject* blank = make("ZEL-MOTR", L"BLANK");
    for (zel_WorldObject* o : {a, b, c, pump, area, blank})
        set(o, "CATALOG_ID", L"K1");
    set(empty, "CATALOG_ID", L"");

    owu_CvcUtil cvc;
    vc_Collection<zel_PropertyObject> list;
    for (zel_WorldObject* o : {a, empty, pump, b, none, area, blank, c, a})
        list.append(o);
    EXPECT_EQ(cvc.addObjects(list), 9);
    vc_Collection<zel_PropertyObject> out;
    out.append(none);  // emptied first
    ASSERT_TRUE(cvc.selectCheckedObjects(out));
    // "  ZEL-MOTR" is a word with its blanks: the code alone is not listed.
    EXPECT_EQ(names(out), L"A,C,B");
}

TEST_F(CvcUtilTest, FindsTheCheckConfigurationInTheConfigurationFolderBeforeTheGlobalOne)
{
    zel_WorldObject* pipe = make("ZEL-PIPE", L"P");
    zel_WorldObject* tank = make("ZEL-TANK", L"T");
    set(pipe, "CATALOG_ID", L"K1");
    set(tank, "CATALOG_ID", L"K1");
    const std::string local = cfgFolder() + "/plant.CCC";
    const std::string global = globalFolder() + "/qbr-ccc/plant.CCC";
    struct Case {
        const char* name;
        const char* local;          // null: no file
        const char* global;         // null: no file
        const wchar_t* configName;  // null: the project lacks the property
        bool selected;
        const wchar_t* names;
    } cases[] = {
        {"local wins", "ZEL-PIPE\n", "ZEL-TANK\n", L"plant", true, L"P"},
        {"global when no local", nullptr, "ZEL-TANK\n", L"plant", true, L"T"},
        {"neither", nullptr, nullptr, L"plant", false, L""},
        {"no such name", "ZEL-PIPE\n", nullptr, L"other", false, L""},
        {"no property", "ZEL-PIPE\n", nullptr, nullptr, false, L""},
        {"name leaving the folder", "ZEL-PIPE\n", nullptr, L"../cfg/plant", false, L""},
        {"nothing qualifies", "ZEL-AREA\n", nullptr, L"plant", true, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(local);
        std::filesystem::remove(global);
        if (c.local)
            writeBytes(local, c.local);
        if (c.global)
            writeBytes(global, c.global);
        if (c.configName)
            set(project, "CVC_CONFIGFILE", c.configName);
        else
            project->removePropertyValue("CVC_CONFIGFILE");
        owu_CvcUtil cvc;
        vc_Collection<zel_PropertyObject> list;
        list.append(pipe);
        list.append(tank);
        cvc.addObjects(list);
        vc_Collection<zel_PropertyObject> out;
        out.append(pipe);
        EXPECT_EQ(cvc.selectCheckedObjects(out), c.selected);
        EXPECT_EQ(names(out), c.names);
    }
}

TEST_F(CvcUtilTest, WithoutObjectsOrProjectNothingIsSelected)
{
    writeCheckConfig("ZEL-PIPE\n");
    owu_CvcUtil cvc;
    vc_Collection<zel_PropertyObject> out;
    EXPECT_FALSE(cvc.selectCheckedObjects(out));
    zel_WorldObject* homeless = worldIn(nullptr, "ZEL-PIPE");
    set(homeless, "CATALOG_ID", L"K1");
    vc_Collection<zel_PropertyObject> list;
    list.append(homeless);
    cvc.addObjects(list);
    EXPECT_FALSE(cvc.selectCheckedObjects(out));
    EXPECT_EQ(out.count(), 0u);
}

TEST_F(CvcUtilTest, GroupsByCatalogueIdInTheOrderMet)
{
    zel_WorldObject* a = make("ZEL-PIPE", L"A");
    zel_WorldObject* b = make("ZEL-PIPE", L"B");
    zel_WorldObject* c = make("ZEL-PIPE", L"C");
    zel_WorldObject* d = make("ZEL-PIPE", L"D");
    zel_WorldObject* e = make("ZEL-PIPE", L"E");
    zel_WorldObject* f = make("ZEL-PIPE", L"F");
    set(a, "CATALOG_ID", L"K2");
    set(b, "CATALOG_ID", L"K1");
    set(c, "CATALOG_ID", L"K2");
    set(d, "CATALOG_ID", L"");
    set(f, "CATALOG_ID", L"k2");  // ids compare exactly
    vc_Collection<zel_PropertyObject> list;
    for (zel_WorldObject* o : {a, b, c, d, e, f})
        list.append(o);
    owu_CvcUtil cvc;
    vc_Collection<CatalogObjects> groups;
    cvc.groupByCatalog(list, groups);
    std::vector<std::pair<std::string, std::wstring>> got;
    for (uint32_t g = 0; g < groups.count(); ++g)
        got.emplace_back(narrow(groups.at(g)->catalogId.asWChar()), names(groups.at(g)->objects));
    groups.clearAndDestroy();
    const std::vector<std::pair<std::string, std::wstring>> expected = {
        {"K2", L"A,C"}, {"K1", L"B"}, {"", L"D"}, {"k2", L"F"}};
    EXPECT_EQ(got, expected);
}

TEST_F(CvcUtilTest, ATreeIsCollectedOnceWithoutTheDrawingAtItsRoot)
{
    zel_WorldObject* plant = make("ZEL-PLNT", L"PL");
    zel_WorldObject* pipe = make("ZEL-PIPE", L"P1");
    zel_WorldObject* part = make("ZEL-PUMP", L"U1");
    link(plant, pipe, 8);
    link(pipe, part, 4);
    link(plant, part, 8);  // reached twice, collected once
    owu_CvcUtil cvc;
    cvc.collectObjectTree(plant);
    EXPECT_EQ(names(cvc.objects), L"PL,P1,U1");

    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    drawing->setType("CadDrawing");
    project->addWorldObject(drawing);
    link(drawing, pipe, 8);
    owu_CvcUtil fromDrawing;
    fromDrawing.collectObjectTree(drawing);
    EXPECT_EQ(fromDrawing.objects.find(drawing), nullptr);
    EXPECT_NE(fromDrawing.objects.find(pipe), nullptr);
    EXPECT_NE(fromDrawing.objects.find(part), nullptr);
}

TEST_F(CvcUtilTest, TheLastExactTimeStampLineWinsElseTheFirstMatchingPattern)
{
    writeUpdateConfig("; comment\n"
                      "ZEL-P*;PATTERN_FIRST\n"
                      "ZEL-PIPE;EXACT_FIRST\n"
                      "ZEL-*;PATTERN_LATER\n"
                      "zel-pipe;EXACT_LATER;ignored\n"
                      "ZEL-TANK;\n");
    struct Case {
        const char* type;
        const char* property;  // the property the object carries
        const wchar_t* value;
        const char* expected;  // null: no substitute
    } cases[] = {
        {"ZEL-PIPE", "EXACT_LATER", L"S1", "EXACT_LATER"},
        {"ZEL-PIPE", "EXACT_FIRST", L"S1", nullptr},  // the later exact line names another property
        {"ZEL-PUMP", "PATTERN_FIRST", L"S2", "PATTERN_FIRST"},
        {"ZEL-PUMP", "PATTERN_LATER", L"S2", nullptr},
        {"ZEL-MOTR", "PATTERN_LATER", L"S3", "PATTERN_LATER"},
        {"ZEL-MOTR", "PATTERN_LATER", L"", nullptr},  // empty value
        {"ZEL-TANK", "", L"x", nullptr},              // a line without a property name
        {"VCE-RCAB", "PATTERN_LATER", L"S4", nullptr},
    };
    owu_CvcUtil cvc;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.property);
        zel_WorldObject* o = make(c.type, L"X");
        if (*c.property)
            set(o, c.property, c.value);
        zel_Property* substitute = cvc.timeStampProperty(o);
        if (!c.expected) {
            EXPECT_EQ(substitute, nullptr);
            continue;
        }
        ASSERT_NE(substitute, nullptr);
        EXPECT_EQ(std::string(substitute->name().asChar()), c.expected);
        EXPECT_EQ(narrow(substitute->value().asWChar()), narrow(c.value));
        o->deleteProperty(substitute);
    }
}

TEST_F(CvcUtilTest, TheTimeStampConfigurationIsLookedForOnce)
{
    zel_WorldObject* o = make("ZEL-PIPE", L"X");
    set(o, "STAMP", L"S1");
    owu_CvcUtil cvc;
    EXPECT_EQ(cvc.timeStampProperty(o), nullptr);
    EXPECT_TRUE(cvc.updateConfigLoaded);
    writeUpdateConfig("ZEL-PIPE;STAMP\n");
    EXPECT_EQ(cvc.timeStampProperty(o), nullptr);
    owu_CvcUtil fresh;
    zel_Property* found = fresh.timeStampProperty(o);
    ASSERT_NE(found, nullptr);
    o->deleteProperty(found);
}

TEST_F(CvcUtilTest, StatusDefinitionsByNameWithoutRegardToCase)
{
    owu_CvcUtil cvc;
    struct Case {
        const char* name;
        int word;
        const char* expected;
    } cases[] = {
        {"object_status", 0, "ASSIGNED"},
        {"OBJECT_STATUS", 7,
         "999999999%:ACTUAL%:NOT_ACTUAL%:MANUAL_OK%:NOT_AVAILABLE%:CATALOGENTRY_REMOVED%:ASSIGNED%"},
        {"Object_Chk_Name", 1, "OBJECT_CHK_NAME"},
        {"OBJECT_CHK_DATE", 12, "DATE"},
        {"OBJECT_CATALOG_UPDATE", 10, "EDITABLE"},
        {"OBJECT_CATALOG_UPDATE", 13, "PGR_CVC"},
        {"OBJECT_STATUSX", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(cvc.statusDefinition(vc_String(c.name)).word(c.word).asChar()), c.expected);
    }
    EXPECT_EQ(std::string(cvc.statusDefinition(vc_String("OBJECT_STATUS")).asChar()),
              "ASSIGNED;OBJECT_STATUS;999999999;;;;;999999999%:ACTUAL%:NOT_ACTUAL%:MANUAL_OK%:NOT_AVAILABLE%:"
              "CATALOGENTRY_REMOVED%:ASSIGNED%;@;@;READONLY;;TEXT;PGR_CVC");
    EXPECT_EQ(std::string(cvc.statusDefinition(vc_String("nothing")).asChar()), "");
}

TEST_F(CvcUtilTest, AsksTheLibraryWithOneIdentifierPerObjectInOrder)
{
    writeUpdateConfig("ZEL-PUMP;PUMP_STAMP\n");
    zel_WorldObject* guid = withArticle("ZEL-PIPE", L"G", {{"CATALOG_ID", L"K1"}, {"CATALOG_GUID", L"g-1"}});
    zel_WorldObject* substitute = make("ZEL-PUMP", L"S");
    set(substitute, "CATALOG_ID", L"K1");
    set(substitute, "PUMP_STAMP", L"2024-01");
    zel_WorldObject* neither = make("ZEL-TANK", L"N");
    set(neither, "CATALOG_ID", L"K1");

    RecordingLibrary library;
    library.answerStamps = {L"s1", L"", L"s3"};
    library.result = 0;
    InstalledLibrary installed(&library);
    owu_CvcUtil cvc;
    CatalogObjects group;
    group.catalogId = zel_UcString(L"K1");
    for (zel_WorldObject* o : {guid, substitute, neither})
        group.objects.append(o);
    vc_ObjectCollection<vc_String> stamps;
    EXPECT_EQ(cvc.catalogTimeStamps(group, stamps), 0);
    ASSERT_EQ(library.calls.size(), 1u);
    EXPECT_EQ(library.calls[0].catalogId, "K1");
    EXPECT_EQ(library.calls[0].ids, (std::vector<std::string>{"g-1", "PUMP_STAMP:2024-01", "'ABC'"}));
    EXPECT_EQ(library.calls[0].types, (std::vector<std::string>{"ZEL-PIPE", "ZEL-PUMP", "ZEL-TANK"}));
    EXPECT_EQ(library.calls[0].user, narrow(ow_GlobalContext::instance().currentUserName().asWChar()));
    EXPECT_EQ(textsOf(stamps), (std::vector<std::string>{"s1", "", "s3"}));

    library.result = 7;
    vc_ObjectCollection<vc_String> more;
    EXPECT_EQ(cvc.catalogTimeStamps(group, more), 7);
}

// The status rule over the stamps of a real catalogue: an object with its own time stamp is actual when the
// catalogue has the same; one with a substitute time stamp is outdated whenever the catalogue answers.
TEST_F(CvcUtilTest, TheStatusRuleOverARealCatalogue)
{
    writeUpdateConfig("ZEL-PUMP;PUMP_STAMP\n");
    {
        SqliteCatalog file(catalogueFile(), SqliteCatalog::Mode::Create);
        ASSERT_TRUE(file.isOpen()) << file.openError();
        file.addEntry(L"K1", L"ZEL-PIPE", {{L"CATALOG_GUID", L"g-1"}, {L"CATALOG_TIMESTAMP", L"T1"}});
        file.addEntry(L"K1", L"ZEL-PIPE", {{L"CATALOG_GUID", L"g-2"}, {L"CATALOG_TIMESTAMP", L"T2"}});
        file.addEntry(L"K1", L"ZEL-PIPE", {{L"CATALOG_GUID", L"g-3"}});
        file.addEntry(L"K1", L"ZEL-PUMP", {{L"PUMP_STAMP", L"P-9"}, {L"CATALOG_TIMESTAMP", L"T7"}});
        file.addEntry(L"K2", L"ZEL-PIPE", {{L"CATALOG_GUID", L"g-1"}, {L"CATALOG_TIMESTAMP", L"T5"}});
    }
    SqliteCatalog catalog(catalogueFile());
    SqliteSelectorLibrary library(catalog);
    struct Case {
        const char* name;
        const char* type;
        Values values;
        bool installed;
        const char* status;
    } cases[] = {
        {"same stamp", "ZEL-PIPE", {{"CATALOG_GUID", L"g-1"}, {"CATALOG_TIMESTAMP", L"T1"}}, true, "ACTUAL"},
        {"other stamp", "ZEL-PIPE", {{"CATALOG_GUID", L"g-2"}, {"CATALOG_TIMESTAMP", L"T1"}}, true, "NOT_ACTUAL"},
        {"entry without stamp",
         "ZEL-PIPE",
         {{"CATALOG_GUID", L"g-3"}, {"CATALOG_TIMESTAMP", L"T1"}},
         true,
         "NOT_AVAILABLE"},
        {"unknown entry", "ZEL-PIPE", {{"CATALOG_GUID", L"g-x"}, {"CATALOG_TIMESTAMP", L"T1"}}, true, "NOT_AVAILABLE"},
        {"entry of another type",
         "ZEL-TANK",
         {{"CATALOG_GUID", L"g-1"}, {"CATALOG_TIMESTAMP", L"T1"}},
         true,
         "NOT_AVAILABLE"},
        {"catalogue not asked",
         "ZEL-PIPE",
         {{"CATALOG_GUID", L"g-1"}, {"CATALOG_TIMESTAMP", L"T1"}},
         false,
         "NOT_AVAILABLE"},
        {"substitute found", "ZEL-PUMP", {{"PUMP_STAMP", L"P-9"}}, true, "NOT_ACTUAL"},
        {"substitute not found", "ZEL-PUMP", {{"PUMP_STAMP", L"P-0"}}, true, "NOT_AVAILABLE"},
        {"no stamp at all", "ZEL-PIPE", {{"CATALOG_GUID", L"g-1"}}, true, "NOT_AVAILABLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CatalogSelectorLibrary::install(c.installed ? &library : nullptr);
        Values values = c.values;
        values.emplace_back("CATALOG_ID", L"K1");
        zel_WorldObject* o = withArticle(c.type, L"O", values);
        vc_Collection<zel_PropertyObject> list;
        list.append(o);
        owu_CvcUtil cvc;
        vc_Collection<CatalogObjects> groups;
        cvc.groupByCatalog(list, groups);
        ASSERT_EQ(groups.count(), 1u);
        vc_ObjectCollection<vc_String> stamps;
        const int result = cvc.catalogTimeStamps(*groups.at(0), stamps);
        EXPECT_EQ(result != 0, !c.installed);
        EXPECT_EQ(std::string(cvc.catalogStatus(o, stamps.at(0), result).asChar()), c.status);
        groups.clearAndDestroy();
    }
    CatalogSelectorLibrary::install(nullptr);
}

}  // namespace
}  // namespace catalogtest
