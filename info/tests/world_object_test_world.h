#pragma once
// The plant-object information tests' world: a stored project with its
// definitions, helpers for plant objects below each other, users with chosen
// rights, property formats, and the rows of an object's popup.

#include "info_test_support.h"
#include "ow_UserManager.h"
#include "property_store_fixture.h"
#include "zel_LangInterface.h"
#include "zel_PropertyFormat.h"
#include "zel_WorldObject.h"
#include "zel_WorldObjectInfo.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace objtest {

using Lines = std::vector<std::string>;

class WorldObjectInfoTest : public storetest::PropertyStoreTest {
protected:
    void SetUp() override
    {
        PropertyStoreTest::SetUp();
        ui::Core::instance().reset();
        asAdministrator();
    }
    void TearDown() override
    {
        ow_UserManager::instance()->evaluateRights(nullptr, nullptr);
        ui::Core::instance().reset();
        PropertyStoreTest::TearDown();
    }

    void asAdministrator() { ow_UserManager::instance()->evaluateRights(nullptr, nullptr); }
    void asPlainUser()
    {
        zel_PropertyObject* user = newObject(project(), "VCS-USER");
        user->setPropertyText(vc_String(L"ADMINISTRATOR"), vc_String(L"0"), false);
        ow_UserManager::instance()->evaluateRights(user, nullptr);
    }
    zel_WorldObject* object(const char* type, zel_WorldObject* parent = nullptr)
    {
        zel_WorldObject* made = makeIn<zel_WorldObject>(project(), zel_String(type), 2);
        if (parent != nullptr)
            parent->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
    void format(const char* name, const char* sheet)
    {
        auto* made = makeIn<zel_PropertyFormat>(definitions());
        made->setName(zel_UcString(name));
        made->setSheets(zel_TokenString((std::string(sheet) + ":1").c_str(), ";"));
        ASSERT_TRUE(elementsOf(definitions())->addFormat(made));
    }
    Lines popup(zel_WorldObject* shown, std::vector<zel_PropertyObject*> several = {})
    {
        zel_WorldObjectInfo info;
        info.setPopupObject(shown);
        VPopupMenu menu;
        if (several.empty()) {
            info.showPopupMenu(0, 0, &menu, 0);
        } else {
            vc_Collection<zel_PropertyObject> selection;
            for (zel_PropertyObject* o : several)
                selection.append(o);
            info.showPopupMenuForSeveral(0, 0, &menu, 0, selection);
        }
        return infotest::menuLines(menu);
    }
};

}  // namespace objtest
