// The tree view's bulk property commands on the selected object and the
// objects below it: clearing the ERP order information, listing the objects
// with a visibility restriction, and splitting objects counted in pieces
// into single pieces. Objects that lack a property are left alone.
#include "zel_TreeView.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_Text.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_ObjectCopier.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WaitDialog.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwctype>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace zel_TreeView_bulk_cpp {

// The ERP order properties cleared when the setting names none.
constexpr const wchar_t* kDefaultOrderInfo =
    L"SAP_RESDATE:;SAP_RESNO:;SAP_RESPOS:;SAP_POS:;SAP_ERRMSG:;SAP_STATE:;SAP_BANFN:;SAP_BNFPO:;SAP_BANFNO:;"
    L"SAP_BANFPOS:;SAP_FEHLNR:;SAP_FEHLER:;SAP_WARNG:;SAP_AFNAM:;SAP_DATUM:;SAP_EQUIPMENT:;SAP_UPDATE:1";

// More pieces than this in one object are taken for a wrong quantity, not
// for a count to split: the object is left as it is.
constexpr double kMaxPieces = 1000.0;

vc_String text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

void consoleMessage(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(text(key).wstr().c_str());
}

// The object and everything below it over composite and structure links,
// the object last.
vc_Collection<zel_PropertyObject> objectTree(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> objects;
    object->collectSubObjectsDeep(objects, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                  zel_TypeNumberList(), 0);
    objects.append(object);
    return objects;
}

// The words "name:value" of the list, split at the first colon; words
// without a name are dropped.
std::vector<std::pair<std::wstring, std::wstring>> namedValues(const std::wstring& list)
{
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    for (const std::wstring& word : vc_split(list, L';')) {
        const std::size_t colon = word.find(L':');
        const std::wstring name = word.substr(0, colon);
        if (!name.empty())
            pairs.emplace_back(name, colon == std::wstring::npos ? std::wstring() : word.substr(colon + 1));
    }
    return pairs;
}

}  // namespace zel_TreeView_bulk_cpp

namespace tvb = zel_TreeView_bulk_cpp;

std::vector<std::pair<std::wstring, std::wstring>> zel_TreeView::erpOrderProperties()
{
    std::wstring list = settings::ErpClearOrderInfo.text().wstr();
    if (list.empty())
        list = tvb::kDefaultOrderInfo;
    return tvb::namedValues(list);
}

int zel_TreeView::progressInterval(std::uint32_t count)
{
    return std::max(1, static_cast<int>(count / 14));
}

void zel_TreeView::removeSapProperties()
{
    zel_PropertyObject* object = selectedObject();
    if (object == nullptr)
        return;
    const auto pairs = erpOrderProperties();
    const vc_String title = tvb::text(L"MENU_REMSAPPROPS");
    zel_WaitDialog wait(this);
    wait.open();
    wait.restorePlacement(true);
    wait.setProgress(0, title);
    vc_Collection<zel_PropertyObject> objects = tvb::objectTree(object);
    const int interval = progressInterval(objects.count());
    int step = 0;
    for (std::uint32_t j = 0; j < objects.count(); ++j) {
        if (static_cast<int>(j) % interval == 0)
            wait.setProgress(step++, title);
        try {
            for (const auto& [name, value] : pairs)
                objects.at(j)->setPropertyValue(vc_String(name), value.c_str());
        } catch (const std::exception&) {
            // The remaining pairs of this object are left; the next object follows.
        }
    }
    wait.setProgress(100, title);
}

void zel_TreeView::showVisibility()
{
    zel_PropertyObject* object = selectedObject();
    if (object == nullptr)
        return;
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    vc_Collection<zel_PropertyObject> objects = tvb::objectTree(object);
    vc_Collection<zel_PropertyObject> restricted;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        try {
            if (!objects.at(i)->getPropertyValue(L"P_acl").wstr().empty())
                restricted.append(objects.at(i));
        } catch (const std::exception&) {
            // An object that cannot be read is not listed.
        }
    }
    if (ow_UserManager* users = ow_UserManager::instance())
        users->filterByAcl(restricted);
    gui.endBusy();
    if (restricted.count() == 0) {
        tvb::consoleMessage(L"INFO_NOVISFOUND");
        return;
    }
    vc_Collection<zel_PropertyObject> chosen;
    const vc_String title = tvb::text(L"TITLE_OBJECTS_WITH_VISIBILITY");
    chooseObjects(this, title.wstr().c_str(), restricted, chosen);
}

void zel_TreeView::splitObjects()
{
    zel_PropertyObject* selected = selectedObject();
    if (selected == nullptr)
        return;
    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->flushPending();
    bool withSubObjects = false;
    if (zel_InfoManager* main = giu_GuiContext::instance().mainView())
        withSubObjects =
            main->askYesNo(false, L"", tvb::text(L"Q1006_YESNO_SPLITSUBOBJECTS").wstr().c_str(), zel_MessageArgs());
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    vc_Collection<zel_PropertyObject> objects;
    objects.append(selected);
    if (withSubObjects) {
        vc_Collection<zel_PropertyObject> below;
        selected->collectObjectsBySpec(below, zel_TokenString(" ;SUB;STRUCTURE,COMPOSITE;;", ";"), 0);
        for (std::uint32_t i = 0; i < below.count(); ++i)
            if (dynamic_cast<zel_WorldObject*>(below.at(i)) != nullptr && below.at(i) != selected)
                objects.append(below.at(i));
    }
    const zel_UcString quantityName(L"QUANTITY");
    int split = 0;
    for (std::uint32_t i = objects.count(); i-- > 0;) {
        zel_PropertyObject* object = objects.at(i);
        zel_OwnedProperty quantity(object, quantityName);
        if (!quantity)
            continue;
        const zel_Magnitude magnitude = quantity->magnitude();
        quantity.reset();
        const std::wstring unit = vc_upper(magnitude.unit().asWChar());
        // Only a count of pieces is split; a length or weight keeps its value.
        if (unit != L"STK" && unit != L"0" && unit != L"1")
            continue;
        const double pieces = std::trunc(static_cast<double>(magnitude.value()));
        if (pieces > tvb::kMaxPieces) {
            tvb::consoleMessage(L"TEXT_SPLIT_TOOMANYPIECES");
            continue;
        }
        if (pieces > 1)
            ++split;
        for (int n = 1; n < static_cast<int>(pieces); ++n) {
            zel_ObjectCopier copier;
            vc_Collection<zel_PropertyObject> source;
            source.append(object);
            vc_Collection<zel_WorldObject> copies;
            copier.copyObjects(source, copies, false, false, vc_String());
            if (copies.count() > 0)
                copies.at(0)->setPropertyValue(vc_String(L"QUANTITY"), L"1");
        }
        object->setPropertyValue(vc_String(L"QUANTITY"), L"1");
    }
    gui.endBusy();
    // The user hears what came of it, also when nothing was split (the
    // object counts one piece, or none of the objects asked counts pieces).
    if (zel_InfoManager* main = giu_GuiContext::instance().mainView()) {
        if (split == 1)
            main->infoBox(nullptr, tvb::text(L"INFO_SPLIT_ONE").wstr().c_str(), zel_MessageArgs());
        else if (split > 1)
            main->infoBox(nullptr, tvb::text(L"INFO_SPLIT_DONE").wstr().c_str(), split);
        else
            main->infoBox(nullptr, tvb::text(L"INFO_SPLIT_NONE").wstr().c_str(), zel_MessageArgs());
    }
}
