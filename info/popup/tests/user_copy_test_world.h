#pragma once
// The world of the user-copy tests: a stored project, an error manager, and
// an object manager whose definition objects make user and role links.

#include "PClass.h"
#include "info_test_support.h"
#include "ow_GlobalContext.h"
#include "ow_User.h"
#include "schema_fixture.h"
#include "vc_Collection.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectManager.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <initializer_list>
#include <memory>

namespace usercopytest {

class UserCopyWorld : public infotest::InfoProjectTest {
protected:
    using Objects = vc_Collection<zel_PropertyObject>;

    void SetUp() override
    {
        InfoProjectTest::SetUp();
        errors = std::make_unique<zel_ErrorManager>();
        ow_GlobalContext::instance().setErrorManager(errors.get());
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        for (const char* type : {"VCS-ULNK", "VCS-RLNK"}) {
            zel_WorldObject* model = worldIn(nullptr, type);
            model->setName(zel_UcString(L"default"));
            // A link takes over the values of the names its type has.
            model->setPropertyText(vc_String(L"DEPARTMENT"), vc_String(L"none"), false);
            (objects->*SCHEMA_MEMBER(zel_ObjectManager, pDefaultObjects)).add(model);
            (objects->*SCHEMA_MEMBER(zel_ObjectManager, pDefinitionObjects)).add(model);
        }
        ow_GlobalContext::instance().setObjectManager(objects);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        ow_GlobalContext::instance().setErrorManager(nullptr);
        errors.reset();
        InfoProjectTest::TearDown();
    }

    // A user of the system database (uid null: none).
    ow_User* user(const wchar_t* name, const wchar_t* uid)
    {
        auto* made = new (PClassObject<ow_User>::Pointer()) ow_User();
        made->setName(zel_UcString(name));
        if (uid != nullptr)
            made->setPropertyText(vc_String(L"P_uid"), vc_String(uid), false);
        return made;
    }
    zel_WorldObject* named(const char* type, const wchar_t* name, const wchar_t* uid = nullptr)
    {
        zel_WorldObject* made = worldIn(nullptr, type);
        made->setName(zel_UcString(name));
        if (uid != nullptr)
            made->setPropertyText(vc_String(L"P_uid"), vc_String(uid), false);
        return made;
    }
    static Objects list(std::initializer_list<zel_PropertyObject*> items)
    {
        Objects made;
        for (zel_PropertyObject* item : items)
            made.append(item);
        return made;
    }

    std::unique_ptr<zel_ErrorManager> errors;
    zel_ObjectManager* objects = nullptr;
};

}  // namespace usercopytest
