// The standard dialogs of the visibility, show-properties and plant-numbering
// commands.
#include "giu_PopupCommandDialogs.h"

#include "giu_GuiContext.h"
#include "giu_UserCopy.h"
#include "kit_Window.h"
#include "ui_Core.h"
#include "ui_Types.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_TableDialog.h"
#include "zel_TableLine.h"

#include <memory>

namespace giu_PopupCommandDialogs_cpp {

ui::Handle parentHandle()
{
    VWindow* parent = giu_GuiContext::instance().dialogParent();
    return parent != nullptr ? parent->handle() : 0;
}

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

class StandardDialogs : public giu_PopupCommandDialogs {
public:
    bool chooseObjects(const std::wstring& title, Objects& candidates, const zel_TokenString& columns,
                       Objects& preselected, Objects& chosen) override
    {
        auto dialog = std::make_unique<zel_TableDialog>(giu_GuiContext::instance().dialogParent());
        dialog->setDoubleClickDisabled(true);
        dialog->setCellEditingDisabled(true);
        dialog->runSelection(chosen, title.c_str(), candidates, columns, 1, preselected);
        return dialog->wasAccepted() != 0;
    }

    void showTable(const std::wstring& title, Objects& lines, const zel_UcTokenString& columns,
                   const zel_UcTokenString& titles) override
    {
        auto dialog = std::make_unique<zel_TableDialog>(giu_GuiContext::instance().dialogParent());
        Objects ignored;
        dialog->runSelectionWithLabel(ignored, title.c_str(), lines, titles, columns, 0, -1, false, false);
    }

    bool editTable(Objects& lines, const zel_UcTokenString& columns, const zel_UcTokenString& titles) override
    {
        auto dialog = std::make_unique<zel_TableDialog>(giu_GuiContext::instance().dialogParent());
        Objects ignored;
        dialog->runSelectionWithLabel(ignored, lines, titles, columns, 1);
        return dialog->wasAccepted() != 0;
    }

    int askYesNoCancel(const wchar_t* questionKey, const wchar_t* titleKey) override
    {
        return giu_UserCopyDialogs::standard().ask(questionKey, titleKey);
    }

    bool askYesNo(const std::wstring& question) override
    {
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
            return view->askYesNoPlain(L"%s", zel_MessageArgs::of(question));
        ui::Question asked;
        asked.text = question;
        asked.buttons = {text(L"BUTTON_YES"), text(L"BUTTON_NO")};
        return ui::Core::instance().ask(parentHandle(), asked) == 1;
    }

    bool askText(const std::wstring& prompt, std::wstring& answer) override
    {
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView()) {
            bool confirmed = false;
            const zel_UcString entered = view->askText(confirmed, L"", L"", L"%s", zel_MessageArgs::of(prompt));
            answer = entered.asWChar();
            return confirmed;
        }
        ui::Question asked;
        asked.text = prompt;
        asked.textInput = true;
        return ui::Core::instance().ask(parentHandle(), asked, &answer) == 1;
    }

    bool chooseFileToSave(const std::wstring& prompt, const std::wstring& startName, const std::wstring& filter,
                          std::wstring& path) override
    {
        ui::FileChoice choice;
        choice.open = false;
        choice.title = prompt;
        choice.initialPath = startName;
        choice.filter = filter;
        return ui::Core::instance().chooseFile(parentHandle(), choice, path) && !path.empty();
    }

    // Stand-in: the object tree dialog of the layer is not built yet, so no
    // end object is chosen and the way search starts nothing.
    TreeChoice chooseInTree(const std::wstring&, zel_PropertyObject*) override { return {}; }
};

giu_PopupCommandDialogs*& installed()
{
    static giu_PopupCommandDialogs* dialogs = nullptr;
    return dialogs;
}

}  // namespace giu_PopupCommandDialogs_cpp

giu_PopupCommandDialogs& giu_PopupCommandDialogs::standard()
{
    static giu_PopupCommandDialogs_cpp::StandardDialogs dialogs;
    return dialogs;
}

giu_PopupCommandDialogs& giu_PopupCommandDialogs::current()
{
    giu_PopupCommandDialogs* dialogs = giu_PopupCommandDialogs_cpp::installed();
    return dialogs != nullptr ? *dialogs : standard();
}

void giu_PopupCommandDialogs::install(giu_PopupCommandDialogs* dialogs)
{
    giu_PopupCommandDialogs_cpp::installed() = dialogs;
}

void giu_addTextValue(zel_TableLine* line, const char* name, const vc_String& text)
{
    auto* value = new zel_Property(name, text.wstr().c_str(), nullptr);
    value->setOwner(line);
    line->setPropertyFrom(value);
}
