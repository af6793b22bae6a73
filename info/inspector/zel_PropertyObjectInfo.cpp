// The information object of property objects: the change observer of its
// dialog (the work-copy submenu is in zel_PropertyObjectInfo_workcopy.cpp).
#include "zel_PropertyObjectInfo.h"

#include "vc_Action.h"
#include "vc_Environment.h"
#include "zel_LabelDialog.h"
#include "zel_LangInterface.h"
#include "zel_TableLine.h"
#include "zel_TreeView.h"

#include <cstdint>

V_CLASS_DEFINE(zel_PropertyObjectInfo, zel_PersistentObjectInfo)

zel_PropertyObjectInfo::zel_PropertyObjectInfo() = default;

zel_PropertyObjectInfo::zel_PropertyObjectInfo(VWindow* owner) : zel_PersistentObjectInfo(owner) {}

zel_PropertyObjectInfo::~zel_PropertyObjectInfo() noexcept
{
    deleteTableLines();
    // The tree view goes with the loaded dialog, after this object.
    if (m_treeView != nullptr)
        m_treeView->setSelectionHandler(nullptr, nullptr);
}

bool zel_PropertyObjectInfo::objectsChanged(const vc_Collection<vc_LinkAction>&,
                                            const vc_Collection<vc_ChangeAction>& changes,
                                            const vc_Collection<vc_Action>&,
                                            const vc_Collection<vc_DeleteAction>& deletes)
{
    for (std::uint32_t i = 0; i < deletes.count(); ++i) {
        const vc_Action* gone = deletes.at(i);
        if (gone == nullptr)
            continue;
        const void* address = gone->keptAddress();
        forgetTakenObject(address);
        if (m_rootObject != nullptr && address == m_rootObject) {
            // The object the dialog was opened for is gone: nothing of it
            // may be written back any more.
            m_rootObject = nullptr;
            m_currentObject = nullptr;
            zel_InfoObject::setObject(nullptr);
            deleteTableLines();
            if (loadedDialog() != nullptr)
                zel_InfoObject::cancelPressed();
            return true;
        }
        if (m_currentObject != nullptr && address == m_currentObject) {
            m_currentObject = nullptr;
            deleteTableLines();
            if (m_rootObject != nullptr) {
                setObject(m_rootObject);
                selectRootInTree();
            }
        }
    }
    bool currentChanged = false;
    for (std::uint32_t i = 0; i < changes.count() && !currentChanged; ++i)
        currentChanged =
            changes.at(i) != nullptr && m_currentObject != nullptr && changes.at(i)->keptAddress() == m_currentObject;
    if (currentChanged && m_tableView != nullptr) {
        m_tableState = 0;
        writeBackTable();
        fillTable(true);
    }
    // A deletion may have taken the shown object: its controls are not read
    // again then.
    if (loadedDialog() != nullptr && object() != nullptr && deletes.count() == 0)
        fillControls();
    return true;
}

bool zel_PropertyObjectInfo::updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                                            const vc_Collection<vc_ChangeAction>& changes,
                                            const vc_Collection<vc_Action>& created,
                                            const vc_Collection<vc_DeleteAction>& deletes)
{
    if (context == nullptr)
        return false;
    return static_cast<zel_PropertyObjectInfo*>(context)->objectsChanged(links, changes, created, deletes);
}
