#pragma once
// The world of the workflow and document command tests: the popup world
// with a project folder, documents of the project, the commands' dialogs
// answered by a script, a main view whose text questions a script answers
// and an error manager that keeps the messages shown.

#include "popup_commands_world.h"
#include "popup_test_world.h"

#include "PClass.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommandDialogs.h"
#include "kit_Menu.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_UcTokenString.h"

#include <deque>
#include <string>
#include <vector>

namespace wfcmdtest {

// The messages shown to the user.
class ShownMessages : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { shown.push_back(text); }
    bool askYesNo(zel_UcString question) override
    {
        asked.push_back(question.asWChar());
        return yes;
    }
    std::vector<std::wstring> shown;
    std::vector<std::wstring> asked;
    bool yes = false;
};

// The commands' dialogs as a script: the outcomes of the checks in turn
// (accepted once the script runs out), the answer to the yes/no question,
// the line chosen in a table and the path the file dialog gives.
class ScriptedDialogs : public giu_PopupCommandDialogs {
public:
    int runCheck(vc_Collection<zel_PropertyObject>& objects, bool revision) override
    {
        std::wstring line = revision ? L"revision:" : L"status:";
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            line += std::wstring(i > 0 ? L"," : L"") + objects.at(i)->name().asWChar();
        checks.push_back(line);
        if (outcomes.empty())
            return 1;
        const int outcome = outcomes.front();
        outcomes.pop_front();
        return outcome;
    }
    int yesNo(const vc_String& text) override
    {
        questions.push_back(text.wstr());
        return answer;
    }
    bool chooseLines(vc_Collection<zel_PropertyObject>& lines, const zel_UcTokenString& columns,
                     vc_Collection<zel_PropertyObject>& chosen) override
    {
        offered.clear();
        columnText = columns.asWChar();
        for (std::uint32_t i = 0; i < lines.count(); ++i) {
            offered.push_back(lines.at(i)->name().asWChar());
            if (offered.back() == choice)
                chosen.append(lines.at(i));
        }
        return accept;
    }
    int getFileName(int mode, const vc_String& pattern, const vc_String& filter, int, int,
                    vc_TokenString& paths) override
    {
        fileDialogs.push_back(std::to_wstring(mode) + L"|" + pattern.wstr() + L"|" + filter.wstr());
        if (!path.empty())
            paths.addWord(vc_String(path));
        return path.empty() ? 0 : 1;
    }

    std::deque<int> outcomes;
    std::vector<std::wstring> checks;
    int answer = Yes;
    std::vector<std::wstring> questions;
    bool accept = true;
    std::wstring choice;
    std::vector<std::wstring> offered;
    std::wstring columnText;
    std::wstring path;
    std::vector<std::wstring> fileDialogs;
};

class CommandsWorld : public popuptest::PopupWorld {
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
        giu_PopupCommandDialogs::install(&dialogs);
        ow_GlobalContext::instance().setCurrentProject(project, false);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        giu_PopupCommandDialogs::install(nullptr);
        giu_GuiContext::instance().setMainView(nullptr);
        ow_GlobalContext::instance().setErrorManager(nullptr);
        PopupWorld::TearDown();
    }

    // A document of the class and type in the project, its file written.
    template <class T = ow_Document>
    T* document(const char* type, const wchar_t* name, const std::string& bytes = "x")
    {
        auto* made = new (PClassObject<T>::Pointer()) T;
        made->setType(type);
        made->setName(zel_UcString(name));
        project->addWorldObject(made);
        made->setFileName(zel_UcString((std::wstring(name) + L".dwg").c_str()));
        dbtest::writeBytes(win::ToOsPath(static_cast<ow_Document*>(made)->filePath().asWChar()), bytes);
        return made;
    }
    // The popup's object (a selection when several are given) as the builder
    // records it.
    void choose(std::initializer_list<zel_PropertyObject*> objects)
    {
        vc_Collection<zel_PropertyObject> list;
        for (zel_PropertyObject* object : objects)
            list.append(object);
        VPopupMenu menu;
        if (list.count() == 1)
            util.fillPopupMenu(window.get(), 0, 0, &menu, list.at(0));
        else
            util.fillPopupMenuList(window.get(), 0, 0, &menu, list, true);
        // The menu made its value lists from the documents' definitions; a
        // test that plays the values gives its own.
        if (!documentStates.empty() || !documentIssued.empty())
            util.setDocumentValueLists(documentStates, documentIssued);
    }
    std::vector<vc_String> documentStates;
    std::vector<vc_String> documentIssued;
    static std::wstring value(zel_PropertyObject* object, const wchar_t* name)
    {
        return object->getPropertyValue(name).wstr();
    }
    static std::wstring text(const wchar_t* key) { return zel_LangInterface::langStr(vc_String(key)).wstr(); }
    // The last message shown; empty without one.
    std::wstring lastMessage() const { return messages.shown.empty() ? std::wstring() : messages.shown.back(); }

    ShownMessages messages;
    // The main view: text questions answered from a script.
    popuptest::ScriptedView view;
    ScriptedDialogs dialogs;
    std::wstring folder;
};

}  // namespace wfcmdtest
