// The persistent classes of properties, definitions, types and articles,
// stored and read back across a reconnect: their values, their links and
// lists, their two-way links with the partner side, and their release.

#include "schema_fixture.h"

#include "PError.h"
#include "engine/vblock.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_GlobalElements.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_TypeManager.h"
#include "ow_TypeMaster.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectTable.h"
#include "zel_Project.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_TableLabel.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_UnitElement.h"
#include "zel_WorldObject.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>

namespace schematest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The stored attributes, reached from outside the classes.
const auto kName = SCHEMA_MEMBER(zel_PropertyObject, pName);
const auto kUcName = SCHEMA_MEMBER(zel_PropertyObject, pUcName);
const auto kTypeNr = SCHEMA_MEMBER(zel_PropertyObject, pTypeNr);
const auto kType = SCHEMA_MEMBER(zel_PropertyObject, pType);
const auto kLoid1 = SCHEMA_MEMBER(zel_PropertyObject, pLoid1);
const auto kLoid2 = SCHEMA_MEMBER(zel_PropertyObject, pLoid2);
const auto kOptions = SCHEMA_MEMBER(zel_PropertyObject, pOptions);
const auto kProperties = SCHEMA_MEMBER(zel_PropertyObject, pProperties);
const auto kAccessStruct = SCHEMA_MEMBER(zel_PropertyObject, pAccessStruct);

std::wstring wide(const zel_UcString& s)
{
    return s.asWChar();
}

using PropertySchemaTest = SchemaDbTest;

TEST_F(PropertySchemaTest, PropertyObjectKeepsItsValues)
{
    zel_PropertyObject* object = newPersistent<zel_PropertyObject>();
    ow_Property* first = newPersistent<ow_Property>();
    ow_Property* second = newPersistent<ow_Property>();
    int memory = 0;
    object->*kName = "pump";
    object->*kUcName = L"Pumpe \u00fc";
    object->*kTypeNr = -12;
    object->*kType = "VCS-DB";
    object->*kLoid1 = 0x12345678;
    object->*kLoid2 = -2;
    object->*kOptions = 0x2000 | 0x100 | 3;
    (object->*kProperties).add(first);
    (object->*kProperties).add(second);
    object->*kAccessStruct = &memory;
    const odb::Loid id = loidOf(object);
    const std::vector<odb::Loid> properties = loidsOf({first, second});
    reconnect();

    object = load<zel_PropertyObject>(id);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ((object->*kName).asChar(), "pump");
    EXPECT_EQ(wide(object->*kUcName), L"Pumpe \u00fc");
    EXPECT_EQ(object->*kTypeNr, -12);
    EXPECT_STREQ((object->*kType).asChar(), "VCS-DB");
    EXPECT_EQ(object->*kLoid1, 0x12345678);
    EXPECT_EQ(object->*kLoid2, -2);
    EXPECT_EQ(object->*kOptions, 0x2000 | 0x100 | 3);
    EXPECT_EQ(loidsOf(object->*kProperties), properties);
    // The access record lives in memory only.
    EXPECT_EQ(object->*kAccessStruct, nullptr);
}

TEST_F(PropertySchemaTest, NewObjectsStartWithTheirFirstValues)
{
    zel_PropertyObject* object = newPersistent<zel_PropertyObject>();
    ow_PropertyDefinition* definition = newPersistent<ow_PropertyDefinition>();
    zel_PropertyFormat* format = newPersistent<zel_PropertyFormat>();
    ow_TypeManager* types = newPersistent<ow_TypeManager>();
    const odb::Loid ids[] = {loidOf(object), loidOf(definition), loidOf(format), loidOf(types)};
    reconnect();

    object = load<zel_PropertyObject>(ids[0]);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ((object->*kName).asChar(), "");
    EXPECT_EQ(object->*kTypeNr, 0);
    EXPECT_EQ(object->*kLoid1, 0);
    EXPECT_EQ(object->*kLoid2, 0);
    EXPECT_EQ(object->*kOptions, 0);

    definition = load<ow_PropertyDefinition>(ids[1]);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pNameNr), -1);
    EXPECT_EQ(definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pMin), -9090909090.909092);
    EXPECT_EQ(definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pMax), 9090909090.909092);
    EXPECT_EQ(definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pOptions), 0);

    format = load<zel_PropertyFormat>(ids[2]);
    ASSERT_NE(format, nullptr);
    EXPECT_STREQ((format->*SCHEMA_MEMBER(zel_PropertyFormat, pFormat)).asChar(), "@.@@");

    types = load<ow_TypeManager>(ids[3]);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->*SCHEMA_MEMBER(ow_TypeManager, pLastValue), 0);
}

TEST_F(PropertySchemaTest, PropertyAndDefinitionKeepTheirValues)
{
    ow_PropertyDefinition* definition = newPersistent<ow_PropertyDefinition>();
    ow_Property* value = newPersistent<ow_Property>();
    ow_Property* standard = newPersistent<ow_Property>();
    zel_TokenString* texts = new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString("a;b", ";");
    zel_UcTokenString* ucTexts =
        new (PClassObject<zel_UcTokenString>::Pointer()) zel_UcTokenString(L"LS_DE|Pumpe", L"|");
    int rights = 0;
    value->*SCHEMA_MEMBER(ow_Property, pValue) = "12.5";
    value->*SCHEMA_MEMBER(ow_Property, pUcValue) = L"12,5 \u00b0C";
    value->*SCHEMA_MEMBER(ow_Property, pPropDef) = definition;

    definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pName) = "P_temp";
    definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pNameNr) = 42;
    definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pObjectType) = "PUMP";
    definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pDataType) = 3;
    definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pUnit) = "C";
    definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pUcUnit) = L"\u00b0C";
    definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pAccessType) = 22;
    definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pRule) = "rule";
    definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pFormula) = "a+b";
    definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pUcFormula) = L"a+\u03b2";
    zel_TokenString& step = definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pStep);
    step.setSeparator(",");
    step.assign("1,2,5");
    step.multiToken(true);
    definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pMin) = -40.25;
    definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pMax) = 180.5;
    definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pOptions) = 1 | 2 | 8 | 128;
    definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pStandardProperty) = standard;
    definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pRights) = &rights;
    (definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pProperties)).add(value);
    (definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pPropertyStrings)).add(texts);
    (definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pUcPropertyStrings)).add(ucTexts);
    const odb::Loid ids[] = {loidOf(definition), loidOf(value), loidOf(standard), loidOf(texts), loidOf(ucTexts)};
    reconnect();

    value = load<ow_Property>(ids[1]);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ((value->*SCHEMA_MEMBER(ow_Property, pValue)).asChar(), "12.5");
    EXPECT_EQ(wide(value->*SCHEMA_MEMBER(ow_Property, pUcValue)), L"12,5 \u00b0C");
    EXPECT_EQ((value->*SCHEMA_MEMBER(ow_Property, pPropDef)).loid(), ids[0]);

    definition = load<ow_PropertyDefinition>(ids[0]);
    ASSERT_NE(definition, nullptr);
    EXPECT_STREQ((definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pName)).asChar(), "P_temp");
    EXPECT_EQ(definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pNameNr), 42);
    EXPECT_STREQ((definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pObjectType)).asChar(), "PUMP");
    EXPECT_EQ(definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pDataType), 3);
    EXPECT_STREQ((definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pUnit)).asChar(), "C");
    EXPECT_EQ(wide(definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pUcUnit)), L"\u00b0C");
    EXPECT_EQ(definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pAccessType), 22);
    EXPECT_STREQ((definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pRule)).asChar(), "rule");
    EXPECT_STREQ((definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pFormula)).asChar(), "a+b");
    EXPECT_EQ(wide(definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pUcFormula)), L"a+\u03b2");
    const zel_TokenString& readStep = definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pStep);
    EXPECT_STREQ(readStep.asChar(), "1,2,5");
    EXPECT_STREQ(readStep.separator().asChar(), ",");
    EXPECT_TRUE(readStep.multiToken());
    EXPECT_EQ(readStep.wordNumber(), 3);
    EXPECT_EQ(definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pMin), -40.25);
    EXPECT_EQ(definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pMax), 180.5);
    EXPECT_EQ(definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pOptions), 1 | 2 | 8 | 128);
    EXPECT_EQ((definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pStandardProperty)).loid(), ids[2]);
    EXPECT_EQ(definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pRights), nullptr);
    EXPECT_THAT(loidsOf(definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pProperties)), ElementsAre(ids[1]));
    const auto& strings = definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pPropertyStrings);
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_STREQ(strings[0]->asChar(), "a;b");
    EXPECT_EQ(strings[0]->wordNumber(), 2);
    const auto& ucStrings = definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pUcPropertyStrings);
    ASSERT_EQ(ucStrings.size(), 1u);
    EXPECT_EQ(wide(*ucStrings[0].get()), L"LS_DE|Pumpe");
    EXPECT_EQ(ucStrings[0]->wordNumber(), 2);
}

TEST_F(PropertySchemaTest, ManagersFormatsAndArticlesKeepTheirValues)
{
    ow_PropertyManager* properties = newPersistent<ow_PropertyManager>();
    ow_PropertyDefinition* definition = newPersistent<ow_PropertyDefinition>();
    int definitionManager = 0;
    (properties->*SCHEMA_MEMBER(ow_PropertyManager, pPropDefs)).add(definition);
    properties->*SCHEMA_MEMBER(ow_PropertyManager, pDefMgr) = &definitionManager;

    zel_PropertyFormat* format = newPersistent<zel_PropertyFormat>();
    format->*kName = "LENGTH";
    format->*SCHEMA_MEMBER(zel_PropertyFormat, pUnit) = "mm";
    format->*SCHEMA_MEMBER(zel_PropertyFormat, pUcUnit) = L"mm";
    format->*SCHEMA_MEMBER(zel_PropertyFormat, pFormat) = "@.@";
    zel_TokenString& sheets = format->*SCHEMA_MEMBER(zel_PropertyFormat, pSheets);
    sheets.setSeparator(";");
    sheets.assign("S1;S2");
    format->*SCHEMA_MEMBER(zel_PropertyFormat, pUcUnitImperial) = L"in";
    format->*SCHEMA_MEMBER(zel_PropertyFormat, pFormatImperial) = "@.@@@";

    ow_ArticleManager* articles = newPersistent<ow_ArticleManager>();
    ow_Article* article = newPersistent<ow_Article>();
    ow_Property* price = newPersistent<ow_Property>();
    article->*kName = "A-100";
    article->*kType = "ARTICLE";
    (article->*kProperties).add(price);
    (articles->*SCHEMA_MEMBER(ow_ArticleManager, pArticles)).add(article);

    const odb::Loid ids[] = {loidOf(properties), loidOf(definition), loidOf(format),
                             loidOf(articles),   loidOf(article),    loidOf(price)};
    reconnect();

    properties = load<ow_PropertyManager>(ids[0]);
    ASSERT_NE(properties, nullptr);
    EXPECT_THAT(loidsOf(properties->*SCHEMA_MEMBER(ow_PropertyManager, pPropDefs)), ElementsAre(ids[1]));
    EXPECT_EQ(properties->*SCHEMA_MEMBER(ow_PropertyManager, pDefMgr), nullptr);

    format = load<zel_PropertyFormat>(ids[2]);
    ASSERT_NE(format, nullptr);
    EXPECT_STREQ((format->*kName).asChar(), "LENGTH");
    EXPECT_STREQ((format->*SCHEMA_MEMBER(zel_PropertyFormat, pUnit)).asChar(), "mm");
    EXPECT_EQ(wide(format->*SCHEMA_MEMBER(zel_PropertyFormat, pUcUnit)), L"mm");
    EXPECT_STREQ((format->*SCHEMA_MEMBER(zel_PropertyFormat, pFormat)).asChar(), "@.@");
    EXPECT_STREQ((format->*SCHEMA_MEMBER(zel_PropertyFormat, pSheets)).word(1).asChar(), "S2");
    EXPECT_EQ(wide(format->*SCHEMA_MEMBER(zel_PropertyFormat, pUcUnitImperial)), L"in");
    EXPECT_STREQ((format->*SCHEMA_MEMBER(zel_PropertyFormat, pFormatImperial)).asChar(), "@.@@@");

    articles = load<ow_ArticleManager>(ids[3]);
    ASSERT_NE(articles, nullptr);
    const auto& list = articles->*SCHEMA_MEMBER(ow_ArticleManager, pArticles);
    ASSERT_EQ(list.size(), 1u);
    article = list[0].get();
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(loidOf(article), ids[4]);
    EXPECT_STREQ((article->*kName).asChar(), "A-100");
    EXPECT_STREQ((article->*kType).asChar(), "ARTICLE");
    EXPECT_THAT(loidsOf(article->*kProperties), ElementsAre(ids[5]));
}

// Objects read with equal lists of stored values share one list in memory
// (the engine's vector sharing); looking values up by name reads the list
// and must keep it shared, while a change gives the changed object a list
// of its own and leaves the others theirs.
TEST_F(PropertySchemaTest, LookingValuesUpKeepsAListSharedWithOtherObjects)
{
    const auto definitionNamed = [&](const char* name) {
        ow_PropertyDefinition* d = newPersistent<ow_PropertyDefinition>();
        d->*SCHEMA_MEMBER(ow_PropertyDefinition, pName) = name;
        ow_Property* v = newPersistent<ow_Property>();
        v->*SCHEMA_MEMBER(ow_Property, pPropDef) = d;
        return v;
    };
    ow_Property* first = definitionNamed("P_a");
    ow_Property* second = definitionNamed("P_b");
    std::vector<odb::Loid> ids;
    for (int i = 0; i < 100; ++i) {
        zel_PropertyObject* object = newPersistent<zel_PropertyObject>();
        (object->*kProperties).add(first);
        (object->*kProperties).add(second);
        ids.push_back(loidOf(object));
    }
    const std::vector<odb::Loid> values = loidsOf({first, second});
    reconnect();

    const auto sharedList = [](zel_PropertyObject* o) {
        const auto* b = static_cast<const odb::VBlock*>((o->*kProperties)._v_block());
        return b && odb::vblockShared(b);
    };
    std::vector<zel_PropertyObject*> objects;
    for (odb::Loid id : ids)
        objects.push_back(load<zel_PropertyObject>(id));
    for (zel_PropertyObject* o : objects) {
        long position = -1;
        EXPECT_TRUE(o->findPropertyIndex("P_b", position));
        EXPECT_EQ(position, 1);
        EXPECT_FALSE(o->findPropertyIndex("P_0", position));
        EXPECT_EQ(position, 0);
        EXPECT_TRUE(sharedList(o));
    }
    // A change to one: its own list, the others unchanged.
    zel_PropertyObject* changed = objects[7];
    changed->dirty();
    (changed->*kProperties).remove_at(0);
    EXPECT_FALSE(sharedList(changed));
    EXPECT_EQ(loidsOf(changed->*kProperties), std::vector<odb::Loid>{values[1]});
    for (zel_PropertyObject* o : objects) {
        if (o != changed) {
            EXPECT_EQ(loidsOf(o->*kProperties), values);
        }
    }
}

TEST_F(PropertySchemaTest, GlobalElementsKeepTheirListsButNotTheirCopies)
{
    ow_GlobalElements* elements = newPersistent<ow_GlobalElements>();
    zel_PropertyFormat* format = newPersistent<zel_PropertyFormat>();
    auto* millimetre = new (PClassObject<zel_UnitElement>::Pointer())
        zel_UnitElement(zel_UcString(L"m"), zel_UcString(L"mm"), 0.001, 0.0);
    auto* inch = new (PClassObject<zel_UnitElement>::Pointer())
        zel_UnitElement(zel_UcString(L"m"), zel_UcString(L"in"), 0.0254, 0.0);
    zel_TableLabel* label = newPersistent<zel_TableLabel>();
    zel_ObjectTable* table = newPersistent<zel_ObjectTable>();
    zel_ConnectionPoint* point = newPersistent<zel_ConnectionPoint>();
    auto* key = new (PClassObject<zel_String>::Pointer()) zel_String("PUMP_inlet");
    auto* kind = new (PClassObject<zel_String>::Pointer()) zel_String("FLANGE");
    (elements->*SCHEMA_MEMBER(ow_GlobalElements, pFormats)).add(format);
    ASSERT_TRUE(elements->addUnitElement(millimetre));
    ASSERT_TRUE(elements->addUnitElement(inch));  // sorted before "mm"
    EXPECT_FALSE(elements->addUnitElement(millimetre));
    (elements->*SCHEMA_MEMBER(ow_GlobalElements, pLabels)).add(label);
    (elements->*SCHEMA_MEMBER(ow_GlobalElements, pTables)).add(table);
    (elements->*SCHEMA_MEMBER(ow_GlobalElements, pPoints)).add(point);
    (elements->*SCHEMA_MEMBER(ow_GlobalElements, pTypeAndNames)).add(key);
    (elements->*SCHEMA_MEMBER(ow_GlobalElements, pConnPntTypes)).add(kind);
    // Stand-ins for the in-memory copies: they must not reach the next session.
    int copy = 0;
    elements->*SCHEMA_MEMBER(ow_GlobalElements, pFormatList) = &copy;
    elements->*SCHEMA_MEMBER(ow_GlobalElements, pElementList) = &copy;
    elements->*SCHEMA_MEMBER(ow_GlobalElements, pLabelList) = &copy;
    elements->*SCHEMA_MEMBER(ow_GlobalElements, pTableList) = &copy;
    const odb::Loid id = loidOf(elements);
    const std::vector<odb::Loid> lists = loidsOf({format, inch, millimetre, label, table, point, key, kind});
    reconnect();

    elements = load<ow_GlobalElements>(id);
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(elements->*SCHEMA_MEMBER(ow_GlobalElements, pFormatList), nullptr);
    EXPECT_EQ(elements->*SCHEMA_MEMBER(ow_GlobalElements, pElementList), nullptr);
    EXPECT_EQ(elements->*SCHEMA_MEMBER(ow_GlobalElements, pLabelList), nullptr);
    EXPECT_EQ(elements->*SCHEMA_MEMBER(ow_GlobalElements, pTableList), nullptr);
    std::vector<odb::Loid> read;
    for (const PLinkVstr* list :
         {static_cast<const PLinkVstr*>(&(elements->*SCHEMA_MEMBER(ow_GlobalElements, pFormats))),
          static_cast<const PLinkVstr*>(&(elements->*SCHEMA_MEMBER(ow_GlobalElements, pElements))),
          static_cast<const PLinkVstr*>(&(elements->*SCHEMA_MEMBER(ow_GlobalElements, pLabels))),
          static_cast<const PLinkVstr*>(&(elements->*SCHEMA_MEMBER(ow_GlobalElements, pTables))),
          static_cast<const PLinkVstr*>(&(elements->*SCHEMA_MEMBER(ow_GlobalElements, pPoints))),
          static_cast<const PLinkVstr*>(&(elements->*SCHEMA_MEMBER(ow_GlobalElements, pTypeAndNames))),
          static_cast<const PLinkVstr*>(&(elements->*SCHEMA_MEMBER(ow_GlobalElements, pConnPntTypes)))})
        for (odb::Loid l : loidsOf(*list))
            read.push_back(l);
    EXPECT_EQ(read, lists);
    // The stored unit elements are found by their calculation unit, with case.
    EXPECT_EQ(loidOf(elements->unitElement(zel_UcString(L"in"))), lists[1]);
    EXPECT_EQ(loidOf(elements->unitElement(zel_UcString(L"mm"))), lists[2]);
    EXPECT_EQ(elements->unitElement(zel_UcString(L"IN")), nullptr);
}

TEST_F(PropertySchemaTest, TypeManagerKeepsItsNumbersInTheirOrder)
{
    ow_TypeManager* types = newPersistent<ow_TypeManager>();
    auto* pump = new (PClassObject<zel_String>::Pointer()) zel_String("PUMP");
    auto* valve = new (PClassObject<zel_String>::Pointer()) zel_String("VALVE");
    (types->*SCHEMA_MEMBER(ow_TypeManager, pTypeNameList)).add(pump);
    (types->*SCHEMA_MEMBER(ow_TypeManager, pTypeNameList)).add(valve);
    VEList<o_2b>& numbers = types->*SCHEMA_MEMBER(ow_TypeManager, pTypeNrList);
    numbers.add(7);
    numbers.insert(0, 3);  // logical order differs from the order added
    numbers.add(-1);
    types->*SCHEMA_MEMBER(ow_TypeManager, pLastValue) = 7;
    const odb::Loid id = loidOf(types);
    const std::vector<odb::Loid> names = loidsOf({pump, valve});
    reconnect();

    types = load<ow_TypeManager>(id);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(loidsOf(types->*SCHEMA_MEMBER(ow_TypeManager, pTypeNameList)), names);
    const VEList<o_2b>& read = types->*SCHEMA_MEMBER(ow_TypeManager, pTypeNrList);
    EXPECT_THAT(valuesOf(read), ElementsAre(3, 7, -1));
    EXPECT_EQ(types->*SCHEMA_MEMBER(ow_TypeManager, pLastValue), 7);
    // The list is usable after activation: it grows and marks its owner.
    EXPECT_FALSE(types->is_dirty());
    (types->*SCHEMA_MEMBER(ow_TypeManager, pTypeNrList)).add(9);
    EXPECT_TRUE(types->is_dirty());
    reconnect();
    types = load<ow_TypeManager>(id);
    EXPECT_THAT(valuesOf(types->*SCHEMA_MEMBER(ow_TypeManager, pTypeNrList)), ElementsAre(3, 7, -1, 9));
}

// --- the type master's two-way links ------------------------------------------------------------------------

const auto kTmProject = SCHEMA_MEMBER(ow_TypeMaster, pProject);
const auto kTmObjects = SCHEMA_MEMBER(ow_TypeMaster, pWorldObjects);
const auto kProjectMasters = SCHEMA_MEMBER(zel_Project, pTypeMasters);
const auto kObjectMaster = SCHEMA_MEMBER(zel_WorldObject, pTypeMaster);

class TypeMasterTest : public SchemaDbTest {
protected:
    // A project with one type master over two world objects, stored.
    void makeProject()
    {
        zel_Project* project = newPersistent<zel_Project>();
        ow_TypeMaster* master = newPersistent<ow_TypeMaster>();
        zel_WorldObject* pump = newPersistent<zel_WorldObject>();
        zel_WorldObject* valve = newPersistent<zel_WorldObject>();
        master->*kType = "PUMP";
        master->*kTmProject = project;
        (master->*kTmObjects).add(pump);
        (master->*kTmObjects).add(valve);
        projectId = loidOf(project);
        masterId = loidOf(master);
        pumpId = loidOf(pump);
        valveId = loidOf(valve);
    }

    odb::Loid projectId = 0, masterId = 0, pumpId = 0, valveId = 0;
};

TEST_F(TypeMasterTest, BothSidesAreStored)
{
    makeProject();
    reconnect();

    ow_TypeMaster* master = load<ow_TypeMaster>(masterId);
    ASSERT_NE(master, nullptr);
    EXPECT_STREQ((master->*kType).asChar(), "PUMP");
    EXPECT_EQ(loidOf((master->*kTmProject).get()), projectId);
    EXPECT_EQ(loidsOf(master->*kTmObjects), (std::vector<odb::Loid>{pumpId, valveId}));
    zel_Project* project = load<zel_Project>(projectId);
    ASSERT_NE(project, nullptr);
    EXPECT_THAT(loidsOf(project->*kProjectMasters), ElementsAre(masterId));
    for (odb::Loid object : {pumpId, valveId}) {
        zel_WorldObject* o = load<zel_WorldObject>(object);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(loidOf((o->*kObjectMaster).get()), masterId);
    }
}

// A type master owns its world objects: deleting it deletes them, and the
// project lets go of it.
TEST_F(TypeMasterTest, DeletingTheTypeMasterDeletesItsObjectsAndLeavesTheProject)
{
    makeProject();
    reconnect();

    delete load<ow_TypeMaster>(masterId);
    EXPECT_THAT(loidsOf(load<zel_Project>(projectId)->*kProjectMasters), IsEmpty());
    reconnect();

    for (odb::Loid gone : {masterId, pumpId, valveId})
        EXPECT_TRUE(PLink::fromLoid(gone).is_deleted()) << gone;
    EXPECT_THAT(loidsOf(load<zel_Project>(projectId)->*kProjectMasters), IsEmpty());
}

TEST_F(TypeMasterTest, DeletingAWorldObjectLeavesTheMasterAndTheOthers)
{
    makeProject();
    reconnect();

    delete load<zel_WorldObject>(pumpId);
    reconnect();

    ow_TypeMaster* master = load<ow_TypeMaster>(masterId);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(loidOf((master->*kTmProject).get()), projectId);
    EXPECT_THAT(loidsOf(master->*kTmObjects), ElementsAre(valveId));
    EXPECT_EQ(loidOf((load<zel_WorldObject>(valveId)->*kObjectMaster).get()), masterId);
}

TEST_F(TypeMasterTest, PartnerThatCannotBeReadRaises40413)
{
    m_dom->connectdb("beta");
    m_dom->set_default_db("beta");
    zel_Project* far = newPersistent<zel_Project>();
    m_dom->set_default_db("alpha");
    ow_TypeMaster* master = newPersistent<ow_TypeMaster>();
    zel_WorldObject* pump = newPersistent<zel_WorldObject>();
    master->*kTmProject = far;
    (master->*kTmObjects).add(pump);
    masterId = loidOf(master);
    pumpId = loidOf(pump);
    reconnect();  // beta is not connected again

    master = load<ow_TypeMaster>(masterId);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(errorOf([&] { delete master; }), PError::LinkTargetMissing);
    // The objects it owns went before the project link failed.
    EXPECT_TRUE(PLink::fromLoid(pumpId).is_deleted());
}

// Deleting an object changes nothing it refers to through plain links,
// except what it owns: a stored value leaves its definition, a property
// manager takes its definitions and their values with it.
TEST_F(PropertySchemaTest, DeletingLeavesObjectsReachedByPlainLinks)
{
    ow_PropertyManager* manager = newPersistent<ow_PropertyManager>();
    ow_PropertyDefinition* definition = newPersistent<ow_PropertyDefinition>();
    ow_Property* value = newPersistent<ow_Property>();
    ow_Property* other = newPersistent<ow_Property>();
    (manager->*SCHEMA_MEMBER(ow_PropertyManager, pPropDefs)).add(definition);
    (definition->*SCHEMA_MEMBER(ow_PropertyDefinition, pProperties)).add(value);
    value->*SCHEMA_MEMBER(ow_Property, pPropDef) = definition;
    other->*SCHEMA_MEMBER(ow_Property, pPropDef) = definition;
    const odb::Loid ids[] = {loidOf(manager), loidOf(definition), loidOf(value), loidOf(other)};
    reconnect();

    delete load<ow_Property>(ids[3]);
    reconnect();
    EXPECT_TRUE(PLink::fromLoid(ids[3]).is_deleted());
    EXPECT_NE(load<ow_PropertyDefinition>(ids[1]), nullptr);

    delete load<ow_PropertyManager>(ids[0]);
    reconnect();
    for (odb::Loid id : {ids[0], ids[1], ids[2]})
        EXPECT_TRUE(PLink::fromLoid(id).is_deleted()) << id;
}

}  // namespace
}  // namespace schematest
