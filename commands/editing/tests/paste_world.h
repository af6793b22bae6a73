#pragma once
// The world of the paste and data-transfer tests: the stored project
// database "work.prj" with a project of plant objects, the session's object
// manager with the link rules of plants, units, pumps and their motors, a
// clipboard manager, the user "anna", the English language texts, a
// console that keeps what the error manager is given, and a main view
// whose three-button questions take scripted answers.

#include "world_object_test_world.h"

#include "PClass.h"
#include "PQuery.h"
#include "giu_GuiContext.h"
#include "kit_Notifier.h"
#include "ow_GlobalContext.h"
#include "ow_NamedContainer.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_ClipBoardManager.h"
#include "zel_ErrorManager.h"
#include "zel_InfoSystemManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace pastetest {

inline std::wstring textOf(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// Everything the error manager is given, in one list.
class Console : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { lines.push_back(text ? text : L""); }
    void showText(const wchar_t* text) override { lines.push_back(text ? text : L""); }
    void report(const zel_UcString& text) override { lines.push_back(text.asWChar()); }
    void reportAndShow(const zel_UcString& text) override { lines.push_back(text.asWChar()); }
    bool said(const wchar_t* key) const { return std::find(lines.begin(), lines.end(), textOf(key)) != lines.end(); }
    std::vector<std::wstring> lines;
};

// A main view answering its three-button questions from a script (0 once
// the script is used up) and keeping the captions it was asked with.
class ScriptedView : public zel_InfoSystemManager {
public:
    ScriptedView() : zel_InfoSystemManager(false) {}
    int askWithButtons(bool, const wchar_t* title, const wchar_t* button1, const wchar_t* button2,
                       const wchar_t* button3, const wchar_t* format, const zel_MessageArgs&) override
    {
        asked.push_back(std::wstring(title) + L"|" + button1 + L"|" + button2 + L"|" + (button3 ? button3 : L"-") +
                        L"|" + format);
        if (answers.empty())
            return 0;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<int> answers;
    std::vector<std::wstring> asked;
};

class EditWorld : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        savedUser = vc_Environment::userName();
        vc_Environment::setUserName(vc_String(L"anna"));
        objects = makeIn<zel_ObjectManager>(definitions());
        for (const char* rule :
             {"ZEL-PLNT;ZEL-UNIT;1:n;STRUCTURE", "ZEL-UNIT;ZEL-PUMP;1:n;STRUCTURE", "ZEL-PUMP;ZEL-MOTR;1:n;COMPOSITE"})
            objects->addLinkType(zel_TokenString(rule, ";"));
        ow_GlobalContext::instance().setObjectManager(objects);
        plantProject = makeIn<zel_Project>(project());
        plantProject->setName(zel_UcString(L"Plant"));
        clipBoards = makeIn<zel_ClipBoardManager>(project());
        ow_GlobalContext::instance().setClipBoardManager(clipBoards);
        previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&console);
        view = std::make_unique<ScriptedView>();
        giu_GuiContext::instance().setMainView(view.get());
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(nullptr);
        view.reset();
        ow_GlobalContext::instance().setPasteContainer(nullptr);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        ow_GlobalContext::instance().setClipBoardManager(nullptr);
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
        ow_UserManager::instance()->resetAccounts();
        vc_Environment::setUserName(savedUser);
        WorldObjectInfoTest::TearDown();
    }

    // A plant object of the project, named, below parent (by the link kind)
    // when one is given.
    zel_WorldObject* plantObject(const char* type, const wchar_t* name, zel_WorldObject* parent = nullptr,
                                 int kind = ow_LinkKind::STRUCTURE)
    {
        // Plants and units are kind 1, the parts below them kind 2.
        const bool upper = std::string(type) == "ZEL-PLNT" || std::string(type) == "ZEL-UNIT";
        zel_WorldObject* made = makeIn<zel_WorldObject>(project(), zel_String(type), upper ? 1 : 2);
        made->setName(zel_UcString(name));
        plantProject->addSubObject(made, ow_LinkKind::STRUCTURE);
        if (parent != nullptr)
            parent->addSubObject(made, kind);
        return made;
    }

    static vc_Collection<zel_PropertyObject> list(std::initializer_list<zel_PropertyObject*> items)
    {
        vc_Collection<zel_PropertyObject> result;
        for (zel_PropertyObject* item : items)
            result.append(item);
        return result;
    }
    static std::vector<zel_PropertyObject*> below(zel_PropertyObject* object, int kind)
    {
        vc_Collection<zel_PropertyObject> found;
        object->collectSubObjects(found, kind, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> result;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            result.push_back(found.at(i));
        return result;
    }
    static std::wstring nameOf(zel_PropertyObject* object)
    {
        return object != nullptr ? std::wstring(object->name().asWChar()) : L"?";
    }
    static std::vector<std::wstring> namesBelow(zel_PropertyObject* object, int kind)
    {
        std::vector<std::wstring> names;
        for (zel_PropertyObject* found : below(object, kind))
            names.push_back(nameOf(found));
        std::sort(names.begin(), names.end());
        return names;
    }
    // The paste containers of the project database, as "name:object count".
    std::vector<std::wstring> pasteContainers()
    {
        std::vector<std::wstring> found;
        const PLinkVstr links =
            PClassObject<ow_NamedContainer>::Pointer()->select(project().asAsciiChar(), 1, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i) {
            auto* container = static_cast<ow_NamedContainer*>(links[i].get());
            if (container == nullptr || std::string(container->type().asChar()) != "CTN-PASTE")
                continue;
            vc_Collection<zel_PropertyObject> held;
            container->collectObjects(held);
            found.push_back(nameOf(container) + L":" + std::to_wstring(held.count()));
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    std::size_t storedPlantObjects()
    {
        return PClassObject<zel_WorldObject>::Pointer()->select(project().asAsciiChar(), 1, PPredicate()).size();
    }

    vc_String savedUser;
    zel_ObjectManager* objects = nullptr;
    zel_Project* plantProject = nullptr;
    zel_ClipBoardManager* clipBoards = nullptr;
    zel_ErrorManager* previousErrors = nullptr;
    Console console;
    std::unique_ptr<ScriptedView> view;
};

}  // namespace pastetest
