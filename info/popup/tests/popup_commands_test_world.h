#pragma once
// The world of the popup-command tests: the popup world with a main view
// whose object editor, text prompt and yes/no questions a script answers,
// and an error manager that records its console messages.

#include "popup_test_world.h"

#include "giu_GuiContext.h"
#include "kit_Menu.h"
#include "mi_KitMessageBoxes.h"
#include "ow_GlobalContext.h"
#include "zel_ErrorManager.h"
#include "zel_InfoSystemManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <memory>
#include <string>
#include <vector>

namespace popupcmdtest {

// The main view as a script: the editor's answer, the text the prompt
// gives (confirmed unless cancelText), the answer to yes/no questions; and
// what it was asked.
class ScriptedView : public zel_InfoSystemManager {
public:
    ScriptedView() : zel_InfoSystemManager(false) {}

    bool editObject(zel_PropertyObject* object, int, int) override
    {
        edited.push_back(object);
        return editorAnswer;
    }
    zel_UcString askText(bool& confirmed, const wchar_t*, const wchar_t*, const wchar_t* format,
                         const zel_MessageArgs&) override
    {
        prompts.push_back(format != nullptr ? format : L"");
        confirmed = !cancelText;
        return zel_UcString(typed.c_str());
    }
    bool askYesNo(bool, const wchar_t* caption, const wchar_t* format, const zel_MessageArgs&) override
    {
        questions.push_back(std::wstring(caption != nullptr ? caption : L"") + L"|" +
                            (format != nullptr ? format : L""));
        return yes;
    }
    bool askYesNoPlain(const wchar_t* format, const zel_MessageArgs&) override
    {
        questions.push_back(std::wstring(L"|") + (format != nullptr ? format : L""));
        return yes;
    }
    int errorBoxCaption(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override
    {
        zel_UcString text;
        formatMessage(format, args, text);
        errors.push_back(std::wstring(caption != nullptr ? caption : L"") + L"|" + text.asWChar());
        return 0;
    }

    int infoBox(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override
    {
        zel_UcString text;
        formatMessage(format, args, text);
        infos.push_back(std::wstring(caption != nullptr ? caption : L"") + L"|" + text.asWChar());
        return 0;
    }

    bool editorAnswer = true;
    bool cancelText = false;
    std::wstring typed;
    bool yes = true;
    std::vector<zel_PropertyObject*> edited;
    std::vector<std::wstring> prompts;
    std::vector<std::wstring> questions;
    std::vector<std::wstring> errors;
    std::vector<std::wstring> infos;
};

// Records the console messages.
class RecordingErrors : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { console.push_back(text != nullptr ? text : L""); }
    std::vector<std::wstring> console;
};

class PopupCommandWorld : public popuptest::PopupWorld {
protected:
    void SetUp() override
    {
        PopupWorld::SetUp();
        giu_GuiContext::instance().setMainView(&view);
        ow_GlobalContext::instance().setErrorManager(&errors);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        ow_GlobalContext::instance().setObjectManager(nullptr);
        giu_GuiContext::instance().setMainView(nullptr);
        PopupWorld::TearDown();
    }

    // Builds the popup of the object and chooses the entry labelled with
    // the language text of key (its rule asked again); false when the menu
    // has no such entry. enabled tells whether the entry was shown enabled.
    bool choose(zel_PropertyObject* object, const wchar_t* key, bool* enabled = nullptr)
    {
        menu = std::make_unique<VPopupMenu>();
        util.fillPopupMenu(window.get(), 0, 0, menu.get(), object);
        VMenuItem* item = find(*menu, zel_LangInterface::langStr(vc_String(key)).wstr());
        if (item == nullptr)
            return false;
        if (enabled != nullptr)
            *enabled = item->isEnabled();
        item->choose();
        return true;
    }
    static VMenuItem* find(VMenu& in, const std::wstring& label)
    {
        for (std::size_t i = 0; i < in.count(); ++i) {
            VMenuItem* item = in.itemAt(i);
            if (item->label() == label)
                return item;
        }
        return nullptr;
    }

    ScriptedView view;
    RecordingErrors errors;
    std::unique_ptr<VPopupMenu> menu;
};

}  // namespace popupcmdtest
