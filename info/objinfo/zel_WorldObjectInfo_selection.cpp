// The values of the shown plant object and of an object the user picks in
// the CAD host's drawing, handed over one way or the other.
#include "zel_WorldObjectInfo.h"

#include "giu_GuiContext.h"
#include "kit_Window.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "zel_Dialog.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"

#include <cstring>
#include <string>

namespace zel_WorldObjectInfo_selection_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

}  // namespace zel_WorldObjectInfo_selection_cpp

namespace zws = zel_WorldObjectInfo_selection_cpp;

zel_PropertyObject* zel_WorldObjectInfo::pickLikeShownObject()
{
    if (m_worldObject == nullptr)
        return nullptr;
    // The object is picked in the drawing: without a CAD program there is
    // none to pick from.
    if (ow_UtilityContext::instance().cadApplication() == nullptr) {
        informationBox(L"%ls", zws::text(L"ERROR_NOCADAPPLICATION").c_str());
        return nullptr;
    }
    if (auto* view = kit_cast<VWindow>(giu_GuiContext::instance().mainView()))
        view->setFocus();
    // A dialog of its own steps aside while the user picks; a popup's
    // information object has none to hide.
    VWindow* parent = parentWindow();
    const bool hide = loadedDialog() != nullptr && parent != nullptr && kit_cast<zel_PopupDialog>(parent) == nullptr;
    selectObject(vc_String(m_worldObject->class_name()), hide);
    const vc_Collection<zel_PropertyObject>& picked = selectionList();
    zel_PropertyObject* first = picked.count() > 0 ? picked.at(0) : nullptr;
    if (first == nullptr) {
        informationBox(L"%ls", zws::text(L"ERROR_NOOBJECT").c_str());
        return nullptr;
    }
    if (std::strcmp(first->type().asChar(), m_worldObject->type().asChar()) != 0) {
        zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
        if (errors == nullptr ||
            !errors->askYesNo(zel_UcString(zws::text(L"YESNO_SETINSTANCE_DIFFERENTTYPES").c_str())))
            return nullptr;
    }
    return first;
}

void zel_WorldObjectInfo::setInstanceFromSelection(VMenuItem&)
{
    zel_PropertyObject* picked = pickLikeShownObject();
    if (picked != nullptr && !picked->takeOverValues(m_worldObject, false, false, false))
        informationBox(L"%ls", zws::text(L"ERROR_NOOBJECT").c_str());
}

void zel_WorldObjectInfo::takeOverFromSelection(VMenuItem&)
{
    zel_PropertyObject* picked = pickLikeShownObject();
    if (picked != nullptr && !m_worldObject->takeOverValues(picked, false, false, false))
        informationBox(L"%ls", zws::text(L"ERROR_NOOBJECT").c_str());
}
