#pragma once
// The user-administration tests' world: the plant-object world with an
// object manager whose default objects make the types of the user structure
// (users as ow_User, states with their "DEFAULT", class access records with
// "OBJECTTYPE"), a registered main view whose object editor a script
// answers, and helpers for objects of the system database.

#include "world_object_test_world.h"

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "giu_GuiContext.h"
#include "kit_Menu.h"
#include "ow_GlobalContext.h"
#include "ow_User.h"
#include "zel_InfoSystemManager.h"
#include "zel_ObjectManager.h"

#include <memory>
#include <string>
#include <vector>

namespace useradmintest {

// The main view as a script: the editor's answer, the yes/no answer, and
// what it was asked.
class ScriptedView : public zel_InfoSystemManager {
public:
    ScriptedView() : zel_InfoSystemManager(false) {}
    bool editObject(zel_PropertyObject* object, int, int) override
    {
        edited.push_back(object);
        return editorAnswer;
    }
    bool askYesNo(bool defaultYes, const wchar_t* caption, const wchar_t* format, const zel_MessageArgs&) override
    {
        questions.push_back(std::wstring(defaultYes ? L"yes|" : L"no|") + (caption != nullptr ? caption : L"") + L"|" +
                            (format != nullptr ? format : L""));
        return yes;
    }
    bool askYesNoPlain(const wchar_t* format, const zel_MessageArgs& args) override
    {
        return askYesNo(false, L"", format, args);
    }
    bool askYesNoDefaultNo(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override
    {
        return askYesNo(false, caption, format, args);
    }

    int askWithButtons(bool, const wchar_t* title, const wchar_t*, const wchar_t*, const wchar_t*,
                       const wchar_t* format, const zel_MessageArgs&) override
    {
        questions.push_back(std::wstring(L"buttons|") + (title != nullptr ? title : L"") + L"|" +
                            (format != nullptr ? format : L""));
        return button;
    }

    int errorBoxCaption(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override
    {
        std::wstring text =
            std::wstring(caption != nullptr ? caption : L"") + L"|" + (format != nullptr ? format : L"");
        for (const zel_MessageArgs::Arg& arg : args.values())
            text += L"|" + arg.text;
        errors.push_back(text);
        return 1;
    }

    bool editorAnswer = true;
    bool yes = true;
    std::vector<std::wstring> errors;
    int button = 1;
    std::vector<zel_PropertyObject*> edited;
    std::vector<std::wstring> questions;
};

class UserAdminTest : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        manager = makeIn<zel_ObjectManager>(definitions());
        ow_GlobalContext::instance().setObjectManager(manager);
        auto* user = makeIn<ow_User>(definitions());
        user->setObjectState(0);
        manager->addDefaultObject(user);
        for (const char* type : {"VCS-ROLE", "VCS-UGRP", "VCS-SACC", "ZEL-PUMP", "ZEL-VALV"})
            template_(type);
        template_("VCS-STAT")->setPropertyText(vc_String(L"DEFAULT"), vc_String(L"0"), false);
        template_("VCS-CACC")->setPropertyText(vc_String(L"OBJECTTYPE"), vc_String(L""), false);
        view = std::make_unique<ScriptedView>();
        giu_GuiContext::instance().setMainView(view.get());
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(nullptr);
        view.reset();
        ow_GlobalContext::instance().setObjectManager(nullptr);
        layouts.reset();
        WorldObjectInfoTest::TearDown();
    }

    zel_WorldObject* template_(const char* type)
    {
        auto* made = makeIn<zel_WorldObject>(definitions(), zel_String(type), 2);
        made->setObjectState(0);
        manager->addDefaultObject(made);
        return made;
    }
    // A stored object of the user structure in the system database.
    zel_WorldObject* systemObject(const char* type, zel_WorldObject* parent = nullptr)
    {
        zel_WorldObject* made = std::string(type) == "VCS-USER"
                                    ? makeIn<ow_User>(db->systemDbName())
                                    : makeIn<zel_WorldObject>(db->systemDbName(), zel_String(type), 2);
        if (parent != nullptr)
            parent->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
    // The objects of a type stored in the system database, in database order.
    std::vector<zel_WorldObject*> stored(const char* type)
    {
        std::vector<zel_WorldObject*> found;
        PLinkVstr all = PClassObject<zel_WorldObject>::Pointer()->select(db->systemDbName().asChar(), 1, PPredicate());
        for (std::size_t i = 0; i < all.size(); ++i) {
            auto* object = static_cast<zel_WorldObject*>(all[i].get());
            if (object != nullptr && object->type() == zel_String(type))
                found.push_back(object);
        }
        return found;
    }
    static std::vector<zel_PropertyObject*> children(zel_PropertyObject* object, const char* type = nullptr)
    {
        vc_Collection<zel_PropertyObject> all;
        object->collectSubObjects(all, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> typed;
        for (std::uint32_t i = 0; i < all.count(); ++i)
            if (type == nullptr || all.at(i)->type() == zel_String(type))
                typed.push_back(all.at(i));
        return typed;
    }
    static std::vector<zel_PropertyObject*> parents(zel_PropertyObject* object)
    {
        vc_Collection<zel_PropertyObject> all;
        object->collectMajorObjects(all, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> list;
        for (std::uint32_t i = 0; i < all.count(); ++i)
            list.push_back(all.at(i));
        return list;
    }
    static std::wstring value(zel_PropertyObject* object, const wchar_t* name)
    {
        return object->getPropertyValue(name).wstr();
    }
    // Runs a handler of an information object that shows the object.
    template <class Handler>
    void run(zel_PropertyObject* shown, Handler handler, int datum = -1)
    {
        zel_WorldObjectInfo info;
        info.setPopupObject(shown);
        VMenuItem item(L"entry", nullptr, datum);
        (info.*handler)(item);
    }

    ui::Core& core = ui::Core::instance();
    zel_ObjectManager* manager = nullptr;
    std::unique_ptr<ScriptedView> view;
    std::unique_ptr<wintest::ScopedEnv> layouts;
};

}  // namespace useradmintest
