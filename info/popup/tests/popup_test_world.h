#pragma once
// The world of the popup tests: a stored project with plant objects in the
// definition database, the system database connected with a user-manager
// object, and users whose rights come from their stored named rights and
// from the class accounts of a role's project state, as the engine loads
// them. The popups are built on a popup dialog of the headless core.

#include "info_test_support.h"

#include "PClass.h"
#include "giu_MenuDump.h"
#include "giu_PopupUtil.h"
#include "kit_Menu.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "zel_Dialog.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace popuptest {

// The fixtures lie beside this source.
inline std::string fixture(const std::string& name)
{
    const std::string source = __FILE__;
    return source.substr(0, source.rfind('/')) + "/fixtures/" + name;
}

// The golden text of a fixture; with VOSKARE_UPDATE_GOLDEN set the text is
// written instead.
inline void expectGolden(const std::string& name, const std::string& text)
{
    if (std::getenv("VOSKARE_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(fixture(name), std::ios::binary) << text;
        return;
    }
    std::ifstream in(fixture(name), std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str()) << name;
}

// A type's class account: its type code and rights bits (read 1, write 2,
// create 4, delete 8, link 16).
struct Account {
    const char* type;
    const wchar_t* bits;
};

class PopupWorld : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        userManager = inSystem<zel_WorldObject>();
        userManager->setType("VCS-UMGR");
        userManager->setName(zel_UcString(L"Users"));
        hold(userManager, systemObject("VCS-USER", L"Administrator"));
        window = std::make_unique<zel_PopupDialog>(nullptr);
        foundRights = ow_UserManager::instance()->saveRightsState();
        asAdministrator();
    }
    void TearDown() override
    {
        window.reset();
        ow_UtilityContext::instance().setCadApplication(nullptr);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ow_KernelState::instance().setReadOnly(false);
        ow_KernelState::instance().setLockFree(false);
        // The tests after these find the rights as these found them.
        asAdministrator();
        ow_UserManager::instance()->restoreRightsState(*foundRights);
        InfoProjectTest::TearDown();
    }

    // A new stored object of the class in the system database.
    template <class T>
    T* inSystem()
    {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(db->systemDbName());
        T* made = new (PClassObject<T>::Pointer()) T();
        db->setDefaultDatabase(previous);
        return made;
    }
    zel_WorldObject* systemObject(const char* type, const wchar_t* name)
    {
        auto* object = inSystem<zel_WorldObject>();
        object->setType(type);
        object->setName(zel_UcString(name));
        return object;
    }
    static void hold(zel_PropertyObject* parent, zel_PropertyObject* child)
    {
        static_cast<zel_WorldObject*>(parent)->addSubObject(static_cast<zel_WorldObject*>(child),
                                                            ow_LinkKind::STRUCTURE);
    }
    static void set(zel_PropertyObject* object, const char* name, const wchar_t* value)
    {
        object->setPropertyText(vc_String(name), vc_String(value), false);
    }

    // The basic rights of an administrator login, every type right.
    void asAdministrator()
    {
        ow_UserManager::instance()->evaluateRights(nullptr, nullptr);
        loadAccounts(L"31", {});
        ow_UserManager::instance()->evaluateRights(nullptr, nullptr);
    }
    // The rights per type of a role's state as the engine loads them: the
    // default bits for the types without an account, and the accounts.
    void loadAccounts(const wchar_t* defaultBits, std::initializer_list<Account> accounts)
    {
        const std::wstring roleName = L"role" + std::to_wstring(++m_roles);
        zel_WorldObject* role = systemObject("VCS-ROLE", roleName.c_str());
        hold(userManager, role);
        zel_WorldObject* state = systemObject("VCS-STAT", L"S");
        zel_WorldObject* container = systemObject("VCS-ACON", L"accounts");
        set(container, "GACCOUNT", defaultBits);
        for (const Account& account : accounts) {
            zel_WorldObject* row = systemObject("VCS-CACC", L"account");
            set(row, "OBJECTTYPE", vc_String(account.type).wstr().c_str());
            set(row, "GACCOUNT", account.bits);
            hold(container, row);
        }
        hold(state, container);
        hold(role, state);
        ow_UserManager::instance()->applyRoleRights(true, zel_UcString(roleName.c_str()), zel_UcString(L"S"));
    }
    // A user holding the named rights granted (every other one refused),
    // with the rights per type of loadAccounts.
    void asUser(std::initializer_list<const char*> granted, const wchar_t* defaultBits,
                std::initializer_list<Account> accounts)
    {
        ow_UserManager& users = *ow_UserManager::instance();
        users.evaluateRights(nullptr, nullptr);
        loadAccounts(defaultBits, accounts);
        auto* user = inSystem<zel_PropertyObject>();
        user->setType("VCS-USER");
        for (int right = 0; right < ow_UserManager::RightCount; ++right) {
            const char* name = rightName(right);
            if (name == nullptr)
                continue;
            bool on = false;
            for (const char* g : granted)
                on = on || std::string(g) == name;
            set(user, name, on ? L"1" : L"0");
        }
        users.evaluateRights(user, nullptr);
    }
    static const char* rightName(int right)
    {
        static const char* const names[] = {
            "ADMINISTRATOR",   "CREATEACCOUNT",  "DELETEACCOUNT",  "CREATECSETS",   "DELETECSETS", "CREATEPROJECTS",
            "DELETEPROJECTS",  "CREATEDATABASE", "DELETEDATABASE", "APPR_DOC",      "CHECK_DOC",   "CHANGE_STATE",
            "CHANGE_ISSUED",   "EDITDICT",       "CHANGE_FORMAT",  "DELETECONFIGS", "ADDUSERS",    "FILLFILENAMES",
            "REVISIONOBJECTS", "RESETAUTOMERGE", "SETVISIBILITY"};
        return right < int(sizeof names / sizeof names[0]) ? names[right] : nullptr;
    }

    // A login of the menu tables: its name and how it logs in.
    struct Login {
        const char* name;
        std::function<void()> login;
    };
    struct NamedObject {
        const char* name;
        zel_PropertyObject* object;
    };
    // An administrator in a read-only session (menusPerUser ends it).
    void asReadOnlyAdministrator()
    {
        asAdministrator();
        ow_KernelState::instance().setReadOnly(true);
    }
    // For every login in turn, every object's menu text as dump gives it,
    // each under a line "== login / object".
    std::string menusPerUser(const std::vector<Login>& logins, const std::vector<NamedObject>& objects,
                             const std::function<std::string(zel_PropertyObject*)>& dump)
    {
        std::string text;
        for (const Login& user : logins) {
            user.login();
            for (const NamedObject& object : objects)
                text += std::string("== ") + user.name + " / " + object.name + "\n" + dump(object.object);
            ow_KernelState::instance().setReadOnly(false);
        }
        return text;
    }

    // The popup of one object (null: the empty space) from the popup
    // dialog, as text.
    std::string popup(zel_PropertyObject* object)
    {
        VPopupMenu menu;
        util.fillPopupMenu(window.get(), 0, 0, &menu, object);
        return giu_menuDump(menu);
    }

    zel_WorldObject* userManager = nullptr;
    std::unique_ptr<zel_PopupDialog> window;
    std::shared_ptr<const ow_UserManager::RightsState> foundRights;
    giu_PopupUtil util;

private:
    int m_roles = 0;
};

}  // namespace popuptest
