// Further plant-object commands: typical loops of measuring points, the
// isometric list, property-group access records, cable-set configurations
// and sum objects.
#include "giu_PopupCommands_frame.h"
#include "zel_WorldObjectInfo.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_SumObject.h"
#include "gui_ConfigSetUtil.h"
#include "kit_Menu.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "owu_IsometExport.h"
#include "vc_SaveRestore.h"
#include "vc_ValueCollection.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_MeasTypicalAdd.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_WaitDialog.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <memory>
#include <string>

namespace zel_WorldObjectInfo_others_cpp {

std::wstring langText(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

void typicalLoopsOf(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& loops)
{
    vc_Collection<zel_PropertyObject> subs;
    object->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = 0; i < subs.count(); ++i)
        if (subs.at(i)->type() == zel_String("ZEL-TYPI"))
            loops.append(subs.at(i));
}

void addLoop(zel_ObjectManager* manager, zel_WorldObject* typical, zel_PropertyObject* under)
{
    zel_WorldObject* made = manager->createObjectFrom(typical);
    if (made != nullptr)
        under->addSubObject(made, ow_LinkKind::STRUCTURE);
}

}  // namespace zel_WorldObjectInfo_others_cpp

namespace woth = zel_WorldObjectInfo_others_cpp;

void zel_WorldObjectInfo::addTypicalLoops(VMenuItem&)
{
    if (m_worldObject == nullptr || ow_GlobalContext::instance().currentProject() == nullptr)
        return;
    zel_ObjectManager* manager = giu_sessionObjectManager();
    if (manager == nullptr)
        return;
    vc_Collection<zel_PropertyObject> targets;
    if (m_selected.count() > 0)
        targets = m_selected;
    else
        targets.append(m_worldObject);
    vc_Collection<zel_PropertyObject> loops;
    for (std::uint32_t i = 0; i < targets.count(); ++i)
        woth::typicalLoopsOf(targets.at(i), loops);

    bool replace = false;
    if (loops.count() > 0) {
        zel_InfoManager* view = giu_GuiContext::instance().mainView();
        if (view == nullptr)
            return;
        const int answer = view->askWithButtons(
            false, woth::langText(L"INFO_HEADER_LOOP").c_str(), woth::langText(L"TEXT_YES").c_str(),
            woth::langText(L"TEXT_CANCEL").c_str(), L"", L"%s", woth::langText(L"INFO_BODY_LOOP").c_str());
        if (answer == 0 || answer == 2)
            return;
        replace = answer == 1;
    }
    zel_MeasTypicalAdd selection(giu_GuiContext::instance().dialogParent());
    auto* typical = dynamic_cast<zel_WorldObject*>(selection.chooseTypical());
    if (typical == nullptr)
        return;
    if (loops.count() > 0 && replace)
        zel_ObjectDeleter(true).deleteObjects(loops, 1, false, false, true);
    // Existing loops that were not replaced get no company.
    const bool add = loops.count() == 0 || replace;
    if (m_selected.count() == 0) {
        if (add)
            woth::addLoop(manager, typical, m_worldObject);
        return;
    }
    auto wait = std::make_unique<zel_WaitDialog>(giu_GuiContext::instance().dialogParent());
    wait->open();
    wait->restorePlacement(true);
    const vc_String text(woth::langText(L"TEXT_WAIT_LOOP").c_str());
    wait->setProgress(0, text);
    const std::uint32_t every = std::max<std::uint32_t>(m_selected.count() / 16, 1);
    int step = 0;
    for (std::uint32_t i = 0; i < m_selected.count(); ++i) {
        if (i % every == 0)
            wait->setProgress(++step, text);
        if (add)
            woth::addLoop(manager, typical, m_selected.at(i));
    }
}

void zel_WorldObjectInfo::isometricListEntry(VMenuItem& item)
{
    if (m_worldObject == nullptr || (item.itemData() != 0 && item.itemData() != 1))
        return;
    giu_GuiContext::instance().beginBusy();
    owu_IsometExport exporter;
    exporter.exportPipelines(m_worldObject, item.itemData() == 0 ? 'N' : 'L');
    giu_GuiContext::instance().endBusy();
}

void zel_WorldObjectInfo::addPropertyGroupAccess(VMenuItem& item)
{
    if (m_worldObject == nullptr)
        return;
    zel_ObjectManager* manager = giu_sessionObjectManager();
    if (manager == nullptr)
        return;
    zel_WorldObject* record = nullptr;
    {
        // The record belongs to the system database; the default goes back
        // at once, so that objects made later land where they did before.
        const vc_SaveRestoreBy inSystem(theDatabase(), &ow_Database::defaultDatabaseName,
                                        &ow_Database::setDefaultDatabase, theDatabase().systemDbName());
        record = manager->createObject(L"VCS-GACC");
    }
    if (record == nullptr)
        return;
    for (const vc_String& key : keptGroupNames()) {
        const std::wstring text = zel_LangInterface::langStr(key).wstr();
        if (text != item.label())
            continue;
        record->setName(zel_UcString(text.c_str()));
        zel_OwnedProperty group(record, zel_UcString(L"PROPERTYGROUP"));
        if (group) {
            group->setValue(zel_UcString(key.wstr().c_str()));
            record->setProperty(group.get(), true);
        }
        break;
    }
    m_worldObject->addSubObject(record, ow_LinkKind::STRUCTURE);
}

void zel_WorldObjectInfo::selectCableSetConfiguration(VMenuItem&)
{
    if (m_worldObject != nullptr && m_worldObject->type() == zel_String("ZEL-CSET"))
        gui_ConfigSetUtil().editConfigurationSet(m_worldObject);
}

void zel_WorldObjectInfo::explodeSumObject(VMenuItem&)
{
    if (m_worldObject != nullptr)
        giu_explodeSumObject(m_worldObject);
}
