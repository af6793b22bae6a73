#pragma once
// The world of the popup command tests: the popup world with a project
// folder, property definitions made on the spot, documents of the project,
// a main view whose text questions a script answers, an error manager that
// keeps the messages shown, and the change notices the update manager
// delivers.

#include "popup_test_world.h"

#include "PClass.h"
#include "giu_GuiContext.h"
#include "kit_Menu.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Action.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_Project.h"
#include "zel_TokenString.h"
#include "zel_UpdateManager.h"

#include <deque>
#include <string>
#include <vector>

namespace popuptest {

// Keeps the messages shown to the user.
class ShownMessages : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { shown.push_back(text); }
    std::vector<std::wstring> shown;
};

// Answers the text questions from a script (cancelled when it runs out) and
// keeps the information boxes as "caption|format|argument".
class ScriptedView : public zel_InfoManager {
public:
    ScriptedView() : zel_InfoManager(false) {}
    zel_UcString askText(bool& confirmed, const wchar_t* caption, const wchar_t* defaultText, const wchar_t* format,
                         const zel_MessageArgs&) override
    {
        asked.push_back(std::wstring(caption) + L"|" + defaultText + L"|" + format);
        confirmed = !answers.empty();
        if (!confirmed)
            return zel_UcString();
        const std::wstring answer = answers.front();
        answers.pop_front();
        return zel_UcString(answer.c_str());
    }
    int infoBox(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override
    {
        // No caption: the main view's default one.
        std::wstring line = std::wstring(caption != nullptr ? caption : L"") + L"|" + format;
        for (const zel_MessageArgs::Arg& arg : args.values())
            line += L"|" + arg.text;
        boxes.push_back(line);
        return 1;
    }
    std::deque<std::wstring> answers;
    std::vector<std::wstring> asked;
    std::vector<std::wstring> boxes;
};

// The objects that got the refresh-everything notice ("dummy"), as the
// update manager delivers them at a flush.
class DummyNotices {
public:
    DummyNotices()
    {
        zel_UpdateManager::instance()->flush(false);
        zel_UpdateManager::instance()->addObserver(this, &update, nullptr, nullptr, nullptr, nullptr);
    }
    ~DummyNotices() { zel_UpdateManager::instance()->removeObserver(this); }
    DummyNotices(const DummyNotices&) = delete;
    DummyNotices& operator=(const DummyNotices&) = delete;

    // The objects noticed since the last call, in order.
    std::vector<zel_PropertyObject*> take()
    {
        zel_UpdateManager::instance()->flush(false);
        std::vector<zel_PropertyObject*> out;
        out.swap(m_objects);
        return out;
    }

private:
    static bool update(void* context, const vc_Collection<vc_LinkAction>&,
                       const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>&,
                       const vc_Collection<vc_DeleteAction>&)
    {
        auto* self = static_cast<DummyNotices*>(context);
        for (std::uint32_t i = 0; i < changes.count(); ++i)
            if (changes.at(i)->propertyName() == L"dummy")
                self->m_objects.push_back(changes.at(i)->object());
        return true;
    }
    std::vector<zel_PropertyObject*> m_objects;
};

class PopupCommandsWorld : public PopupWorld {
protected:
    void SetUp() override
    {
        PopupWorld::SetUp();
        project->*SCHEMA_MEMBER(zel_Project, pUcWholePath) = zel_UcString(L"Unit");
        folder = project->getProjectPath().asWChar();
        while (!folder.empty() && win::IsPathSeparator(folder.back()))
            folder.pop_back();
        win::CreateDirectories(folder);
        ow_GlobalContext::instance().setErrorManager(&messages);
        giu_GuiContext::instance().setMainView(&view);
        ow_GlobalContext::instance().setCurrentProject(project, false);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        giu_GuiContext::instance().setMainView(nullptr);
        ow_GlobalContext::instance().setErrorManager(nullptr);
        ow_GlobalContext::instance().setApplicationName(zel_String("notdefined"));
        PopupWorld::TearDown();
    }

    // A text property of the type, editable, empty by default, with the
    // ";"-list of steps.
    void define(const char* type, const char* name, const char* steps = nullptr)
    {
        auto* definition = new (PClassObject<ow_PropertyDefinition>::Pointer())
            ow_PropertyDefinition(zel_String(name), zel_String(type));
        definition->setDataType(ow_PropertyDataType::TEXT);
        definition->setAccessType(ow_PropertyAccessType::EDITABLE);
        if (steps != nullptr)
            definition->setStep(zel_TokenString(steps, ";"));
        ASSERT_TRUE(project->propertyManager()->addDefinition(definition)) << name;
        // An empty standard value: every object of the type has the
        // property.
        definition->setStandardProperty(zel_UcString(L""), true);
    }
    // A document of the class and type in the project, its file written.
    template <class T = ow_Document>
    T* document(const char* type, const wchar_t* name, const std::string& bytes = "x")
    {
        auto* made = new (PClassObject<T>::Pointer()) T;
        made->setType(type);
        project->addWorldObject(made);
        made->setFileName(zel_UcString(name));
        dbtest::writeBytes(win::ToOsPath(static_cast<ow_Document*>(made)->filePath().asWChar()), bytes);
        return made;
    }
    // The submenu under the entry of that label; null without one.
    static VPopupMenu* submenu(const VMenu& menu, const wchar_t* label)
    {
        VMenuItem* item = menu.itemLabelled(label);
        return item != nullptr ? item->submenu() : nullptr;
    }

    ShownMessages messages;
    ScriptedView view;
    std::wstring folder;
};

}  // namespace popuptest
