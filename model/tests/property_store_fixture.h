#pragma once
// The property store on real databases: the session's three databases (the
// definition database "plant.def" among them) and a project database
// "work.prj", with helpers that make objects, definitions and values in
// either, and reach the stored members the classes keep to themselves.

#include "db_test_support.h"

#include "PClass.h"
#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_PropertyObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace storetest {

// The stored members, reached as a derived class may.
struct ObjectMembers : zel_PropertyObject {
    static constexpr auto properties = &ObjectMembers::pProperties;
    static constexpr auto options = &ObjectMembers::pOptions;
};
struct DefinitionMembers : ow_PropertyDefinition {
    static constexpr auto pool = &DefinitionMembers::pProperties;
    static constexpr auto name = &DefinitionMembers::pName;
    static constexpr auto formula = &DefinitionMembers::pFormula;
    static constexpr auto ucFormula = &DefinitionMembers::pUcFormula;
    static constexpr auto unit = &DefinitionMembers::pUnit;
    static constexpr auto ucUnit = &DefinitionMembers::pUcUnit;
    static constexpr auto accessType = &DefinitionMembers::pAccessType;
    static constexpr auto standard = &DefinitionMembers::pStandardProperty;
    static constexpr auto labels = &DefinitionMembers::pUcPropertyStrings;
};
struct ValueMembers : ow_Property {
    static constexpr auto narrow = &ValueMembers::pValue;
    static constexpr auto wide = &ValueMembers::pUcValue;
    static constexpr auto definition = &ValueMembers::pPropDef;
};
struct ManagerMembers : ow_PropertyManager {
    static constexpr auto definitions = &ManagerMembers::pPropDefs;
};

class PropertyStoreTest : public dbtest::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        makeDatabase("work.prj");
        ASSERT_TRUE(db->connectDatabase(vc_String(L"work.prj")));
    }

    static vc_String project() { return vc_String(L"work.prj"); }
    vc_String definitions() const { return db->definitionDbName(); }

    ow_PropertyManager* managerOf(const vc_String& database) { return db->accessData(database)->propertyManager; }
    ow_GlobalElements* elementsOf(const vc_String& database) { return db->accessData(database)->globalElements; }

    // A new stored object of class T in the database.
    template <class T, class... Args>
    T* makeIn(const vc_String& database, Args&&... args)
    {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(database);
        T* object = new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
        db->setDefaultDatabase(previous);
        return object;
    }

    zel_PropertyObject* newObject(const vc_String& database, const char* type)
    {
        auto* object = makeIn<zel_PropertyObject>(database);
        object->setType(type);
        return object;
    }

    // A definition made in the database and entered in its manager.
    ow_PropertyDefinition* newDefinition(const vc_String& database, const char* name, const char* type)
    {
        auto* definition = makeIn<ow_PropertyDefinition>(database, zel_String(name), zel_String(type));
        EXPECT_TRUE(managerOf(database)->addDefinition(definition));
        return definition;
    }

    // The texts of a definition's pool in pool order.
    static std::vector<std::wstring> poolTexts(ow_PropertyDefinition* definition)
    {
        std::vector<std::wstring> texts;
        const auto& pool = definition->*DefinitionMembers::pool;
        for (std::size_t i = 0; i < pool.size(); ++i) {
            const ow_Property* value = pool[i].get();
            texts.push_back(value ? value->ucValue().asWChar() : L"<none>");
        }
        return texts;
    }

    // The keys of a manager's list, "type/name", in list order.
    static std::vector<std::string> keysOf(ow_PropertyManager* manager)
    {
        std::vector<std::string> keys;
        const auto& list = manager->*ManagerMembers::definitions;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const ow_PropertyDefinition* d = list[i].get();
            keys.push_back(d ? std::string(d->objectType().asChar()) + "/" + d->name().asChar() : "<none>");
        }
        return keys;
    }

    static std::wstring wide(const zel_UcString& text) { return text.asWChar(); }
};

}  // namespace storetest

namespace storetest {

// A registered error manager that keeps the progress lines it is shown.
class ProgressRecorder : public zel_ErrorManager {
public:
    ProgressRecorder() { ow_GlobalContext::instance().setErrorManager(this); }
    ~ProgressRecorder() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void waitProgress(const wchar_t* text, int32_t count) override
    {
        counts.push_back(count);
        texts.push_back(text ? text : L"");
    }
    std::vector<int32_t> counts;
    std::vector<std::wstring> texts;
};

// Objects of a database that is disconnected afterwards: reading a link to
// one fails for a passing reason (its database is not connected now).
class ElsewhereTest : public PropertyStoreTest {
protected:
    void SetUp() override
    {
        PropertyStoreTest::SetUp();
        makeDatabase("other.prj");
        ASSERT_TRUE(db->connectDatabase(vc_String(L"other.prj")));
    }
    static vc_String other() { return vc_String(L"other.prj"); }
    // Commits and disconnects the other database.
    void leaveOther()
    {
        db->commit();
        ASSERT_TRUE(db->disconnectDatabase(other()));
    }
};

}  // namespace storetest

#include "win_test_support.h"
#include "zel_LangInterface.h"
#include "zel_UnitElement.h"

namespace storetest {

// With the unit elements of the definition database: lengths in m, weights
// in kg, temperatures in K (with offsets).
class UnitsTest : public PropertyStoreTest {
protected:
    void SetUp() override
    {
        PropertyStoreTest::SetUp();
        const struct {
            const wchar_t* base;
            const wchar_t* unit;
            double mul;
            double add;
        } units[] = {
            {L"m", L"m", 1.0, 0.0},     {L"m", L"mm", 0.001, 0.0},    {L"m", L"cm", 0.01, 0.0},
            {L"m", L"in", 0.0254, 0.0}, {L"m", L"ft", 0.3048, 0.0},   {L"kg", L"kg", 1.0, 0.0},
            {L"K", L"K", 1.0, 0.0},     {L"K", L"degC", 1.0, 273.15}, {L"K", L"degF", 5.0 / 9.0, 255.37222222222223}};
        ow_GlobalElements* elements = elementsOf(definitions());
        for (const auto& u : units)
            ASSERT_TRUE(elements->addUnitElement(
                makeIn<zel_UnitElement>(definitions(), zel_UcString(u.base), zel_UcString(u.unit), u.mul, u.add)));
    }
    // Replaces the language texts by the fixture's and these lines.
    void loadTexts(const std::string& lines)
    {
        const std::string path = dir.file("more.lng");
        wintest::writeBytes(path, "ERROR_IN_CATCH=Caught an error\nERROR_IN_CATCH2=Database error: %s\n" + lines);
        zel_LangInterface::clear();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(path.c_str())));
    }
};

}  // namespace storetest
