// The layer's own forms of the popup commands' dialogs.
#include "giu_PopupCommandDialogs.h"

#include "gi_CheckSt.h"
#include "giu_GuiContext.h"
#include "giu_UserCopy.h"
#include "kit_Window.h"
#include "ui_Core.h"
#include "ui_Types.h"
#include "vc_TokenString.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableDialog.h"
#include "zel_TableLine.h"
#include "zel_TableView.h"
#include "zel_TreeDialog.h"
#include "zel_TreeView.h"
#include "zel_UpdateManagerInfo.h"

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

giu_PopupCommandDialogs*& installed()
{
    static giu_PopupCommandDialogs* dialogs = nullptr;
    return dialogs;
}

}  // namespace giu_PopupCommandDialogs_cpp

bool giu_PopupCommandDialogs::chooseObjects(const std::wstring& title, Objects& candidates,
                                            const zel_TokenString& columns, Objects& preselected, Objects& chosen)
{
    auto dialog = std::make_unique<zel_TableDialog>(giu_GuiContext::instance().dialogParent());
    dialog->setDoubleClickDisabled(true);
    dialog->setCellEditingDisabled(true);
    dialog->runSelection(chosen, title.c_str(), candidates, columns, 1, preselected);
    return dialog->wasAccepted() != 0;
}

void giu_PopupCommandDialogs::showTable(const std::wstring& title, Objects& lines, const zel_UcTokenString& columns,
                                        const zel_UcTokenString& titles)
{
    auto dialog = std::make_unique<zel_TableDialog>(giu_GuiContext::instance().dialogParent());
    Objects ignored;
    dialog->runSelectionWithLabel(ignored, title.c_str(), lines, titles, columns, 0, -1, false, false);
}

bool giu_PopupCommandDialogs::editTable(Objects& lines, const zel_UcTokenString& columns,
                                        const zel_UcTokenString& titles)
{
    auto dialog = std::make_unique<zel_TableDialog>(giu_GuiContext::instance().dialogParent());
    Objects ignored;
    dialog->runSelectionWithLabel(ignored, lines, titles, columns, 1);
    return dialog->wasAccepted() != 0;
}

int giu_PopupCommandDialogs::askYesNoCancel(const wchar_t* questionKey, const wchar_t* titleKey)
{
    return giu_UserCopyDialogs::standard().ask(questionKey, titleKey);
}

bool giu_PopupCommandDialogs::askYesNo(const std::wstring& question)
{
    using namespace giu_PopupCommandDialogs_cpp;
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
        return view->askYesNoPlain(L"%s", zel_MessageArgs::of(question));
    ui::Question asked;
    asked.text = question;
    asked.buttons = {text(L"BUTTON_YES"), text(L"BUTTON_NO")};
    return ui::Core::instance().ask(parentHandle(), asked) == 1;
}

bool giu_PopupCommandDialogs::askText(const std::wstring& prompt, std::wstring& answer)
{
    using namespace giu_PopupCommandDialogs_cpp;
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

bool giu_PopupCommandDialogs::chooseFileToSave(const std::wstring& prompt, const std::wstring& startName,
                                               const std::wstring& filter, std::wstring& path)
{
    ui::FileChoice choice;
    choice.open = false;
    choice.title = prompt;
    choice.initialPath = startName;
    choice.filter = filter;
    return ui::Core::instance().chooseFile(giu_PopupCommandDialogs_cpp::parentHandle(), choice, path) && !path.empty();
}

// The command system's tree dialog in selection mode on the project, under
// the title: the one registered, shown again with the title for the time of
// the choice, else a new one, registered for the next choice. The choice
// counts only when the user ended it with the end button.
giu_PopupCommandDialogs::TreeChoice giu_PopupCommandDialogs::chooseInTree(const std::wstring& title,
                                                                          zel_PropertyObject* project)
{
    TreeChoice choice;
    if (project == nullptr)
        return choice;
    zel_TreeDialog* registered = zel_TreeView::registeredTreeDialog();
    zel_TreeDialog* shown = registered;
    std::wstring previousTitle;
    if (registered != nullptr) {
        previousTitle = registered->text();
        if (!title.empty())
            registered->setText(title);
        registered->setSelectionMode(true);
        registered->showModal();
        registered->setText(previousTitle);
    } else {
        shown = new zel_TreeDialog(giu_GuiContext::instance().dialogParent());
        zel_TreeView::setRegisteredTreeDialog(shown);
        if (!title.empty())
            shown->setTitle(title);
        shown->loadSelectionDialog(project);
    }
    shown->setSelectionMode(false);
    zel_TreeDialog& dialog = *shown;
    choice.accepted = dialog.wasAccepted() != 0 && dialog.endedWithEnd();
    if (!choice.accepted)
        return choice;
    choice.treeSelection = dialog.selectedObject();
    if (zel_TableView* list = dialog.listView()) {
        vc_Collection<zel_PropertyObject> selected;
        list->selectedObjectsInRowOrder(selected);
        for (std::uint32_t i = 0; i < selected.count(); ++i)
            choice.listSelection.push_back(selected.at(i));
    }
    return choice;
}

int giu_PopupCommandDialogs::runCheck(Objects& objects, bool revision)
{
    if (objects.count() == 0)
        return 0;
    gi_CheckSt check(giu_GuiContext::instance().dialogParent());
    check.openForObjects(objects, revision);
    if (check.wasCancelled())
        return -1;
    return check.wasAccepted() ? 1 : 0;
}

int giu_PopupCommandDialogs::yesNo(const vc_String& text)
{
    if (zel_UpdateManagerInfo* info = zel_UpdateManagerInfo::instance())
        info->flushPending();
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return 0;
    return view->askYesNoPlain(L"%s", text.wstr()) ? Yes : 0;
}

bool giu_PopupCommandDialogs::chooseLines(Objects& lines, const zel_UcTokenString& columns, Objects& chosen)
{
    zel_TableDialog dialog(giu_GuiContext::instance().dialogParent());
    Objects result;
    dialog.runSelectionWithLabel(result, lines, columns, columns, 1);
    if (dialog.wasAccepted() == 0)
        return false;
    for (std::uint32_t i = 0; i < result.count(); ++i)
        chosen.append(result.at(i));
    return true;
}

// The desktop's file dialog through the core: one file (the dialog of the
// desktop offers no multiple choice here); a filter without pairs stands for
// itself.
int giu_PopupCommandDialogs::getFileName(int mode, const vc_String& pattern, const vc_String& filter, int, int,
                                         vc_TokenString& paths)
{
    ui::FileChoice choice;
    choice.open = mode == 1;
    if (pattern.wstr().find_first_of(L"*?") == std::wstring::npos)
        choice.initialPath = pattern.wstr();
    choice.filter = filter.wstr();
    if (!choice.filter.empty() && choice.filter.find(L'|') == std::wstring::npos)
        choice.filter = choice.filter + L"|" + choice.filter + L"||";
    std::wstring path;
    if (!ui::Core::instance().chooseFile(giu_PopupCommandDialogs_cpp::parentHandle(), choice, path) || path.empty())
        return 0;
    paths.addWord(vc_String(path.c_str()));
    return 1;
}

giu_PopupCommandDialogs& giu_PopupCommandDialogs::standard()
{
    static giu_PopupCommandDialogs dialogs;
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
