// The project's further commands: editing the project, its tree dialog, the
// deletion of its structure tree and the SAP reservation and clean-up runs
// for the whole project.
#include "zel_ProjectInfo.h"

#include "ErpInterface.h"
#include "PError.h"
#include "SapMaterialExchange.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "kit_Menu.h"
#include "ow_KernelState.h"
#include "vc_Text.h"
#include "vc_ValueCollection.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TreeDialog.h"

#include <cwctype>
#include <exception>
#include <string>
#include <unordered_set>
#include <vector>

namespace zel_ProjectInfo_commands_cpp {

constexpr const char* kUnit = "IPROJECT";

// The direct structure objects of object; false (reported) when they could
// not be read.
bool structureObjects(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& subs, int line)
{
    try {
        object->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        return true;
    } catch (const PError&) {
    } catch (const std::exception&) {
    }
    reportCaughtException(kUnit, line);
    subs.clear();
    return false;
}

void deleteOne(zel_PropertyObject* object, int line)
{
    try {
        if (object->prepareChange())
            object->deleteObject();
    } catch (const PError&) {
        reportCaughtException(kUnit, line);
    } catch (const std::exception&) {
        reportCaughtException(kUnit, line);
    }
}

}  // namespace zel_ProjectInfo_commands_cpp

namespace zpcmd = zel_ProjectInfo_commands_cpp;

void zel_ProjectInfo::onEditProject(VMenuItem&)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr || m_project == nullptr)
        return;
    view->editObject(m_project, 0, 0);
}

void zel_ProjectInfo::onShowProjectTree(VMenuItem&)
{
    if (m_project == nullptr)
        return;
    zel_TreeDialog tree(this);
    tree.loadTreeDialog(m_project);
}

void zel_ProjectInfo::deleteStructureTree(zel_PropertyObject* object)
{
    if (object == nullptr || ow_KernelState::instance().isReadOnly())
        return;
    // Deepest objects first, as a recursion over the structure links would
    // go, but on a stack of our own: a deep tree cannot exhaust the call
    // stack, a circular one cannot loop, and an object reached twice is
    // deleted once. The object itself is never among those deleted.
    struct Level {
        zel_PropertyObject* object;
        vc_Collection<zel_PropertyObject> subs;
        std::uint32_t next;
    };
    std::unordered_set<zel_PropertyObject*> seen{object};
    std::vector<Level> levels;
    levels.push_back(Level{object, {}, 0});
    if (!zpcmd::structureObjects(object, levels.back().subs, __LINE__))
        return;
    levels.back().next = levels.back().subs.count();
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == 0) {
            zel_PropertyObject* done = level.object;
            levels.pop_back();
            if (!levels.empty())
                zpcmd::deleteOne(done, __LINE__);
            continue;
        }
        zel_PropertyObject* sub = level.subs.at(--level.next);
        if (sub == nullptr || !seen.insert(sub).second)
            continue;
        Level below{sub, {}, 0};
        // Sub-objects that cannot be read are left; the object itself still
        // goes, as its own level ends at once.
        zpcmd::structureObjects(sub, below.subs, __LINE__);
        below.next = below.subs.count();
        levels.push_back(std::move(below));
    }
}

vc_Collection<zel_PropertyObject> zel_ProjectInfo::sapObjects() const
{
    vc_Collection<zel_PropertyObject> objects;
    if (m_project == nullptr)
        return objects;
    objects.append(m_project);
    vc_Collection<zel_PropertyObject> subs;
    m_project->collectSubObjectsDeep(subs, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                     zel_TypeNumberList(), 0);
    for (std::uint32_t i = 0; i < subs.count(); ++i)
        if (subs.at(i) != nullptr && subs.at(i) != m_project)
            objects.append(subs.at(i));
    return objects;
}

void zel_ProjectInfo::onSapReservation(VMenuItem& item)
{
    // The runs write their results back into the objects.
    if (m_project == nullptr || ow_KernelState::instance().isReadOnly())
        return;
    giu_BusyPhase busy;
    vc_Collection<zel_PropertyObject> objects = sapObjects();
    SapMaterialExchange().exportAndReserve(objects, item.itemData());
}

void zel_ProjectInfo::onSapCleanup(VMenuItem&)
{
    // The runs write their results back into the objects.
    if (m_project == nullptr || ow_KernelState::instance().isReadOnly())
        return;
    giu_BusyPhase busy;
    vc_Collection<zel_PropertyObject> objects = sapObjects();
    const std::wstring system = vc_upper(ErpInterface().sapSystem());
    if (system == L"YOK_WS")
        ErpInterface().deleteRequisitions(objects);
    else if (system == L"WUB_TARNEL")
        ErpInterface().deleteAttachmentRequisitions(objects);
    else
        SapMaterialExchange().cleanReservations(objects);
}
