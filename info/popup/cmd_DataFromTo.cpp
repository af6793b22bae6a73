#include "cmd_DataFromTo.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_ClipBoardManager.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <string>

namespace cmd_DataFromTo_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

void components(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& result)
{
    object->collectSubObjects(result, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
}

int takeOver(zel_PropertyObject* source, zel_PropertyObject* target)
{
    return target->takeOverValues(source, false, false, false) ? 1 : 0;
}

}  // namespace cmd_DataFromTo_cpp

cmd_DataFromTo::~cmd_DataFromTo() = default;

int cmd_DataFromTo::transfer(zel_PropertyObject* source, zel_PropertyObject* target)
{
    using namespace cmd_DataFromTo_cpp;
    if (source == nullptr || target == nullptr)
        return 0;
    vc_Collection<zel_PropertyObject> sourceParts;
    components(source, sourceParts);
    if (sourceParts.count() == 0 || source == target)
        return takeOver(source, target);
    vc_Collection<zel_PropertyObject> oldParts;
    components(target, oldParts);
    if (oldParts.count() == 0)
        return takeOver(source, target);

    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return takeOver(source, target);
    const std::wstring caption = text(L"YESNOCANCEL_DATATOFROM_COMPONENTS_DETECTED");
    const std::wstring replace = text(L"YES_DELETE_COMPONENTS");
    const std::wstring keep = text(L"NO_DELETECOMPONENTS");
    const std::wstring cancel = text(L"BUTTON_CANCEL");
    const std::wstring question = text(L"TEXT_DATATOFROM_COMPONENTS_DETECTED");
    const int answer = view->askWithButtons(true, caption.c_str(), replace.c_str(), keep.c_str(), cancel.c_str(),
                                            question.c_str(), zel_MessageArgs());
    // Only the first button replaces the target's components: a question
    // closed without a choice (0, also without a box to ask with) changes
    // nothing, as the cancel button does.
    if (answer == 2)
        return takeOver(source, target);
    if (answer != 1)
        return 0;

    zel_ClipBoardManager* clipBoards = ow_GlobalContext::instance().clipBoardManager();
    if (clipBoards == nullptr)
        return takeOver(source, target);
    // The copies first: when they cannot be made the old components are
    // still there and nothing has changed. They go under the target as a
    // paste puts them (the object manager's link rule), not forced into
    // components.
    vc_Collection<zel_PropertyObject> copies;
    const bool pasted =
        clipBoards->copyAndPaste(zel_UcString(vc_Environment::userName().asWChar()), sourceParts, target, copies,
                                 vc_String(L"resetVisibility;resetCounter"), false, nullptr);
    if (!pasted) {
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
            errors->reportAndShow(zel_UcString(text(L"INFO_DATATOFROM_COMPONENTS_NOTREPLACED").c_str()));
        return 0;
    }
    zel_ObjectDeleter deleter;
    deleter.deleteObjects(oldParts, 0, false, false, true);
    return takeOver(source, target);
}

void cmd_DataFromTo::tellPick(bool from)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    const std::wstring title = cmd_DataFromTo_cpp::text(from ? L"MENU_DATAFROM" : L"MENU_DATATO");
    const std::wstring prompt = cmd_DataFromTo_cpp::text(from ? L"INFO_DATAFROM_PICK" : L"INFO_DATATO_PICK");
    view->infoBox(title.c_str(), prompt.c_str(), zel_MessageArgs());
}
