// The library built-ins "P_definitionobject" and "P_defaultobject" against
// the session's real object manager and the formula engine's condition
// lists: default objects in the definition database, filtered by trade,
// type, library and conditions.

#include "managers_test_support.h"

#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_CalculationManager.h"
#include "zel_ListProperty.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <string>
#include <vector>

namespace managerstest {
namespace builtins_library_test {

constexpr int kInteger = 1;

class BuiltinsLibraryManagersTest : public ManagersDbTest {
protected:
    void SetUp() override
    {
        ManagersDbTest::SetUp();
        m_dom->set_default_db("plant.def");
        manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager();
        ow_GlobalContext::instance().setObjectManager(manager);
        asking = world("ZEL-PLNT", L"P1");
        integer(asking, "LIMIT", L"12");
        pumpSmall = entry("ZEL-PUMP", L"PumpSmall", L"8", L"Standard", L"5");
        pumpLarge = entry("ZEL-PUMP", L"PumpLarge", L"8", L"Standard", L"20");
        pumpUser = entry("ZEL-PUMP", L"PumpUser", L"9", L"User", L"11");
        valve = entry("ZEL-VALV", L"Valve", L"1", L"Standard", L"5");
    }
    void TearDown() override
    {
        zel_ObjectManager::discardSessionTables();
        ow_GlobalContext::instance().setObjectManager(nullptr);
        ManagersDbTest::TearDown();
    }
    zel_WorldObject* world(const char* type, const wchar_t* name)
    {
        auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), 2);
        object->setName(zel_UcString(name));
        return object;
    }
    static void set(zel_PropertyObject* object, const char* name, const wchar_t* value)
    {
        object->setPropertyText(vc_String(name), vc_String(value), false);
    }
    static void integer(zel_PropertyObject* object, const char* name, const wchar_t* value)
    {
        set(object, name, value);
        ow_PropertyDefinition* definition = object->propertyManager()->definition(name, object->type());
        ASSERT_NE(definition, nullptr) << name;
        definition->setDataType(kInteger);
    }
    // A registered default object with trades, library and an INTEGER "SIZE".
    zel_WorldObject* entry(const char* type, const wchar_t* name, const wchar_t* trades, const wchar_t* library,
                           const wchar_t* size)
    {
        zel_WorldObject* object = world(type, name);
        set(object, "GEWERK", trades);
        set(object, "DEFAULTOBJBIB", library);
        integer(object, "SIZE", size);
        object->setObjectState(0);
        EXPECT_EQ(manager->addDefaultObject(object), object);
        return object;
    }
    // The sorted names of the answer, joined with ","; "<null>" without one.
    std::wstring answerOf(const std::wstring& name)
    {
        zel_Property* value = asking->getProperty(zel_UcString(name.c_str()));
        auto* list = dynamic_cast<zel_ListProperty*>(value);
        if (!list) {
            asking->deleteProperty(value);
            return L"<null>";
        }
        std::vector<std::wstring> names;
        if (const vc_Collection<zel_PropertyObject>* objects = list->valueList())
            for (std::uint32_t i = 0; i < objects->count(); ++i)
                names.push_back(objects->at(i)->name().asWChar());
        asking->deleteProperty(value);
        std::sort(names.begin(), names.end());
        std::wstring text;
        for (const std::wstring& n : names)
            text += (text.empty() ? L"" : L",") + n;
        return text;
    }

    zel_ObjectManager* manager = nullptr;
    zel_WorldObject* asking = nullptr;
    zel_WorldObject* pumpSmall = nullptr;
    zel_WorldObject* pumpLarge = nullptr;
    zel_WorldObject* pumpUser = nullptr;
    zel_WorldObject* valve = nullptr;
};

struct Case {
    const wchar_t* name;
    const wchar_t* expected;
};

TEST_F(BuiltinsLibraryManagersTest, DefaultObjectsByTradeTypeLibraryAndConditions)
{
    const Case cases[] = {
        {L"P_definitionobject.ET", L"PumpLarge,PumpSmall,PumpUser"},
        {L"P_definitionobject.AT;ZEL-PUMP:ZEL-VALV", L"PumpUser,Valve"},
        {L"P_definitionobject.XX", L""},
        {L"P_defaultobject.ET;ZEL-PUMP;Standard", L"PumpLarge,PumpSmall"},
        {L"P_defaultobject.;;Stan*", L"PumpLarge,PumpSmall,Valve"},
        // The conditions after the third ";": literals read as INTEGER, the
        // asking object's value, alternatives and conjunctions.
        {L"P_defaultobject.;;;SIZE:GREATER:value.10", L"PumpLarge,PumpUser"},
        {L"P_defaultobject.;ZEL-PUMP;;SIZE:LESS:P_treeobject.LIMIT", L"PumpSmall,PumpUser"},
        {L"P_defaultobject.;;Standard;SIZE:EQUAL:value.5,SIZE:EQUAL:value.20", L"PumpLarge,PumpSmall,Valve"},
        {L"P_defaultobject.ET;;;SIZE:GREATER:value.6&SIZE:LESS:value.12", L"PumpUser"},
        {L"P_defaultobject.;;;MISSING:EQUAL:value.5", L""},
        // No conditions at all: no filter.
        {L"P_defaultobject.;;;", L"PumpLarge,PumpSmall,PumpUser,Valve"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answerOf(c.name), c.expected) << vc_String(c.name).asChar();
}

TEST_F(BuiltinsLibraryManagersTest, AnEmptyConditionListHoldsForNoObject)
{
    zel_CalculationManager* engine = ow_GlobalContext::instance().calculationManager();
    ASSERT_NE(engine, nullptr);
    vc_Collection<zel_PropertyObject> objects;
    objects.append(pumpSmall);
    objects.append(pumpLarge);
    objects.append(valve);
    vc_Collection<zel_PropertyObject> filtered = objects;
    engine->filterByConditions(asking, filtered, zel_UcString(L"SIZE:<:value.10"));
    ASSERT_EQ(filtered.count(), 2u);
    EXPECT_EQ(filtered.at(0), pumpSmall);
    EXPECT_EQ(filtered.at(1), valve);
    engine->filterByConditions(asking, objects, zel_UcString(L""));
    EXPECT_EQ(objects.count(), 0u);
}

TEST_F(BuiltinsLibraryManagersTest, WithoutObjectManagerThereAreNoCandidates)
{
    ow_GlobalContext::instance().setObjectManager(nullptr);
    EXPECT_EQ(answerOf(L"P_definitionobject.ET"), L"");
    EXPECT_EQ(answerOf(L"P_defaultobject.;;;"), L"");
    ow_GlobalContext::instance().setObjectManager(manager);
}

}  // namespace builtins_library_test
}  // namespace managerstest
