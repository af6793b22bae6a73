#pragma once
// The object manager dialog's tests: the stored world of the graphic
// dialogs (an object manager whose default objects lie in libraries of the
// definition database, the library folder "bib") and a dialog whose
// questions and folder choices a script answers.

#include "slides_world.h"

#include "zel_LangInterface.h"
#include "zel_NewObjectManagerInfo.h"
#include "zel_UpdateManagerInfo.h"

#include <deque>
#include <string>
#include <vector>

namespace objmgrtest {

// The dialog with scripted answers: each question takes the next yes/no,
// each text question the next text (unconfirmed when none is left), each
// folder or file choice the next path (cancelled when none is left).
class ScriptedObjectManager : public zel_NewObjectManagerInfo {
public:
    std::deque<bool> yesNo;
    std::deque<std::wstring> texts;
    std::deque<std::wstring> paths;
    std::vector<std::wstring> asked;
    std::vector<std::wstring> shown;
    // For each folder choice, whether changes were still waiting for their
    // flush when it was asked.
    std::vector<bool> pendingWhenAsked;
    // The file to save into is chosen in the real file dialog.
    bool fileDialog = false;

protected:
    bool askYesNo(bool, const wchar_t*, const wchar_t* key, const std::wstring&) override
    {
        asked.push_back(key);
        if (yesNo.empty())
            return false;
        const bool answer = yesNo.front();
        yesNo.pop_front();
        return answer;
    }
    zel_UcString askText(bool& confirmed, const wchar_t*, const wchar_t* prompt, const zel_UcString&) override
    {
        asked.push_back(prompt);
        confirmed = !texts.empty();
        if (!confirmed)
            return zel_UcString();
        const std::wstring answer = texts.front();
        texts.pop_front();
        return zel_UcString(answer.c_str());
    }
    void showInformation(const wchar_t* key) override { shown.push_back(key); }
    std::wstring chooseFolder(const wchar_t*, const std::wstring&) override
    {
        pendingWhenAsked.push_back(zel_UpdateManagerInfo::instance()->isPending());
        return next();
    }
    std::wstring chooseSaveFile(const wchar_t* title, const std::wstring& proposal) override
    {
        return fileDialog ? zel_NewObjectManagerInfo::chooseSaveFile(title, proposal) : next();
    }

private:
    std::wstring next()
    {
        if (paths.empty())
            return std::wstring();
        const std::wstring path = paths.front();
        paths.pop_front();
        return path;
    }
};

class ObjectManagerWorld : public slidestest::SlidesWorld {
protected:
    // A default object of the type with its trade bits.
    zel_WorldObject* item(const char* type, const wchar_t* name, const wchar_t* library, int trades = 1, int count = 0)
    {
        zel_WorldObject* made = defaultObject(type, name, library, count);
        made->setPropertyText(vc_String(L"GEWERK"), vc_String(std::to_wstring(trades).c_str()), false);
        return made;
    }
    // The index of the type in the dialog's type list, -1 without.
    static int typeIndex(const zel_NewObjectManagerInfo& dialog, const char* type)
    {
        for (std::size_t i = 0; i < dialog.typeCodes().size(); ++i)
            if (std::string(dialog.typeCodes()[i].asChar()) == type)
                return static_cast<int>(i);
        return -1;
    }
    static std::vector<std::wstring> names(const vc_Collection<zel_PropertyObject>& rows)
    {
        std::vector<std::wstring> shown;
        for (std::uint32_t i = 0; i < rows.count(); ++i)
            shown.emplace_back(rows.at(i)->name().asWChar());
        return shown;
    }
    static std::vector<std::wstring> libraries(const zel_NewObjectManagerInfo& dialog)
    {
        std::vector<std::wstring> shown;
        for (const zel_UcString& name : dialog.libraryNames())
            shown.emplace_back(name.asWChar());
        return shown;
    }
    // A user who is no administrator and is refused the right.
    void asUserWithout(const char* right)
    {
        zel_PropertyObject* user = newObject(project(), "VCS-USER");
        user->setPropertyText(vc_String(L"ADMINISTRATOR"), vc_String(L"0"), false);
        user->setPropertyText(vc_String(right), vc_String(L"0"), false);
        ow_UserManager::instance()->evaluateRights(user, nullptr);
    }
    static std::wstring text(const wchar_t* key) { return zel_LangInterface::langStr(vc_String(key)).wstr(); }
    // Chooses the type, then the library of that name.
    static void show(zel_NewObjectManagerInfo& dialog, const char* type, const wchar_t* library)
    {
        dialog.typeChanged(typeIndex(dialog, type));
        const auto& names = dialog.libraryNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (std::wstring(names[i].asWChar()) == library)
                dialog.librarySelected(static_cast<int>(i));
    }
};

}  // namespace objmgrtest
