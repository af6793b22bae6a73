#pragma once
// The special links' test world: the electrical test world with an object
// manager in the global context (link rules added per test, definition
// objects to create from), the user's link rights per type, the language
// texts of the link questions, the headless user-interface core whose
// script answers the questions, and tables of terminal numbers that read
// well in expectations.
//
// Header only, so that every test file of the special links can use it.

#include "electric_test_world.h"

#include "PClass.h"
#include "kit.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_TokenString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace electrictest {

class SpecialLinkTest : public ElectricTest {
protected:
    void SetUp() override
    {
        ElectricTest::SetUp();
        core.reset();
        static const char texts[] = "TEXT_QUESTION=Question\n"
                                    "TEXT_QUESTIONSHEET=Assignment\n"
                                    "Q1001_MIGRATE_OR_LINK=Move the sub objects or link the object?\n"
                                    "Q1003_MIGRATE=Move the sub objects?\n"
                                    "TEXT_MIGRATE=Move\n"
                                    "TEXT_LINK=Link\n"
                                    "TEXT_CANCEL=Cancel\n";
        wintest::writeBytes(dir.file("speciallink.lng"), texts);
        zel_LangInterface::clear();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(dir.file("speciallink.lng").c_str())));
        ow_UserManager::instance()->resetAccounts();
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(objects);
        // The rule tables are built from the link definitions on first use:
        // none may be left from another test.
        zel_ObjectManager::discardSessionTables();
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
        ow_UserManager::instance()->resetAccounts();
        ow_KernelState::instance().setInteractiveSelection(false);
        zel_UpdateManager::setCurrent(nullptr);
        core.reset();
        ElectricTest::TearDown();
    }

    // A link rule of the object manager: owners (","), member, relation
    // text, link kind keyword, ancestor rule, e.g.
    // "ZEL-AREA;ZEL-TROW;1:n;STRUCTURE;".
    void rule(const char* definition)
    {
        objects->addLinkType(zel_TokenString(definition, ";"));
        zel_ObjectManager::discardSessionTables();
    }
    // The current user keeps read and write on the type but loses the link right.
    void denyLinkRight(const wchar_t* type)
    {
        zel_WorldObject* accounts = make("VCS-ACON", L"accounts");
        zel_WorldObject* account = make("VCS-CACC", L"class");
        set(account, "OBJECTTYPE", type);
        set(account, "GACCOUNT", L"3");
        link(accounts, account);
        ow_UserManager::instance()->resetAccounts();
        ow_UserManager::instance()->loadClassAccounts(accounts);
    }
    // A definition object of the type with the properties (empty values),
    // from which the object manager creates new objects of that type.
    zel_WorldObject* definition(const char* type, std::initializer_list<const char*> properties)
    {
        zel_WorldObject* made = make(type, L"");
        for (const char* name : properties)
            set(made, name, L"");
        objects->addDefinitionObject(made);
        return made;
    }

    // The direct sub objects over the link kinds, of one type or any ("").
    std::vector<zel_PropertyObject*> subs(zel_PropertyObject* object, int kinds, const char* type = "")
    {
        vc_Collection<zel_PropertyObject> found;
        object->collectSubObjectsBySpec(found, kinds, zel_TokenString(type, ","), zel_TokenString("", ","));
        std::vector<zel_PropertyObject*> result;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            result.push_back(found.at(i));
        return result;
    }
    std::vector<zel_PropertyObject*> majors(zel_PropertyObject* object, int kinds, const char* type = "")
    {
        vc_Collection<zel_PropertyObject> found;
        object->collectMajorObjectsBySpec(found, kinds, zel_TokenString(type, ","), zel_TokenString("", ","));
        std::vector<zel_PropertyObject*> result;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            result.push_back(found.at(i));
        return result;
    }
    bool isUnder(zel_PropertyObject* sub, zel_PropertyObject* major, int kinds = 8)
    {
        const std::vector<zel_PropertyObject*> above = majors(sub, kinds);
        return std::find(above.begin(), above.end(), major) != above.end();
    }

    // The terminals of a row as a table, one "name TERM_ID BRIDGE_ID" line
    // each ("-" for an empty or missing value), ordered by name.
    std::vector<std::wstring> numbering(zel_PropertyObject* row)
    {
        std::vector<std::wstring> lines;
        for (zel_PropertyObject* terminal : subs(row, 8, "ZEL-TERM")) {
            const std::wstring id = valueOf(terminal, "TERM_ID");
            const std::wstring bridge = valueOf(terminal, "BRIDGE_ID");
            lines.push_back(nameOf(terminal) + L" " + (id.empty() ? L"-" : id) + L" " +
                            (bridge.empty() ? L"-" : bridge));
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    ui::Core& core = ui::Core::instance();
    zel_ObjectManager* objects = nullptr;
};

}  // namespace electrictest
