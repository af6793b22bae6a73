// The plant-numbering commands of the popup menus: the export of the plant
// objects below an object into a plant-numbering exchange file (".toe"), the
// way search between trays and end objects and the way tools.
#include "giu_OjmExchange.h"
#include "giu_PopupCommandDialogs.h"
#include "giu_PopupDataCommands.h"
#include "giu_PopupUtil.h"

#include "PClass.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "kit_Menu.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_FileWriter.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <string>
#include <utility>

namespace giu_PopupCommands_plantexport_cpp {

template <class T>
T* asKind(zel_PersistentObject* object)
{
    return object != nullptr && object->is_instance_of(PClassObject<T>::Pointer(), 1) ? static_cast<T*>(object)
                                                                                      : nullptr;
}

// The pass (1 to 4) of the export that writes the object; 0 for none.
int exportPass(zel_PropertyObject* object)
{
    const std::wstring mark = object->getPropertyValue(L"OJM_MODIFY").wstr();
    const bool newOrChanged = mark == L"N" || mark == L"A";
    const bool removed = mark == L"S";
    if (object->type() == "VCS-AKSA") {
        if (object->getPropertyValue(L"OJM_AGGREGATE").wstr().size() != 5)
            return 0;
        return newOrChanged ? 1 : removed ? 4 : 0;
    }
    if (ojmIdentNumber(object).wstr().empty())
        return 0;
    return newOrChanged ? 2 : removed ? 3 : 0;
}

// The way commands change the cable ways: never in a read-only session, as
// the builder offers them.
bool readOnlySession()
{
    return ow_GlobalContext::instance().kernelState().isReadOnly();
}

}  // namespace giu_PopupCommands_plantexport_cpp

namespace gpe = giu_PopupCommands_plantexport_cpp;

void giu_PopupUtil::onExportToToe(VMenuItem&)
{
    if (m_currentObject == nullptr)
        return;
    std::wstring path;
    if (!giu_PopupCommandDialogs::current().chooseFileToSave(
            zel_LangInterface::langStr(vc_String(L"ASK_EXPORTTOE")).wstr(), L"*.toe", L"*.toe|*.toe|*.*|*.*||", path))
        return;
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    vc_FileWriter writer;
    if (writer.openReplacing(vc_String(path), false)) {
        vc_Collection<zel_PropertyObject> objects;
        if (gpe::asKind<zel_WorldObject>(m_currentObject) != nullptr)
            m_currentObject->collectObjectsBySpec(objects, zel_TokenString(" ;SUB;STRUCTURE,COMPOSITE;;", ";"), 0);
        // One walk sorts the objects into their passes, so that the export
        // stays linear in the number of objects.
        std::vector<zel_PropertyObject*> passes[4];
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            if (const int pass = gpe::exportPass(objects.at(i)))
                passes[pass - 1].push_back(objects.at(i));
        for (const auto& pass : passes)
            for (zel_PropertyObject* object : pass)
                writeOjmExchangeLine(writer, object);
        writer.close();
    }
    gui.endBusy();
}

void giu_PopupUtil::onStartWaySearch(VMenuItem&)
{
    zel_WorldObject* start = gpe::asKind<zel_WorldObject>(m_currentObject);
    if (start == nullptr || gpe::readOnlySession())
        return;
    const std::wstring title = zel_LangInterface::langStr(vc_String(L"OJM_WAYSEARCH_TITLE_SELECTEND")).wstr();
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    zel_PropertyObject* end = nullptr;
    // The user's setting chooses the command system's tree dialog ("1") or
    // the main view's own tree dialog for the end object.
    if (vc_Environment::getRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SYNC_DRAWING")).wstr() == L"1") {
        const giu_PopupCommandDialogs::TreeChoice choice =
            giu_PopupCommandDialogs::current().chooseInTree(title, project);
        if (!choice.accepted)
            return;
        end = choice.listSelection.size() >= 2 ? choice.listSelection.front() : choice.treeSelection;
    } else if (giu_AlternativeTreeDialogs* dialogs = giu_AlternativeTreeDialogs::current()) {
        if (giu_AlternativeTreeDialog* dialog = dialogs->newTreeDialog()) {
            dialog->show(project, 0, zel_UcString(L""));
            if (dialog->wasAccepted())
                end = dialog->chosenObject();
            dialogs->deleteTreeDialog(dialog);
        }
    }
    zel_WorldObject* endObject = gpe::asKind<zel_WorldObject>(end);
    if (endObject == nullptr || !(endObject->type() == "ZEL-ENDD" || endObject->type() == "ZEL-TROW"))
        return;
    // The way search is the command layer's: the start and the end object
    // go as its list.
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem()) {
        vc_Collection<zel_PropertyObject> ends;
        ends.append(start);
        ends.append(endObject);
        commands->runCommand("qbr_OjmWaySearchCmd", nullptr, &ends);
    }
}

void giu_PopupUtil::onUpdateWay(VMenuItem&)
{
    if (m_currentObject == nullptr || gpe::readOnlySession())
        return;
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand("qbr_OjmWayToolsCmd", m_currentObject, nullptr);
}
