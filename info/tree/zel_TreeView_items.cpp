// The tree view's refresh of a clicked object in multi-user operation, the
// table label of the list beside the tree, and copy and paste through the
// clipboard that all clients share.
#include "zel_TreeView.h"

#include "PError.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "ow_DbNetwork.h"
#include "ow_DirtyHelper.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_PersistentObject.h"
#include "zel_TableView.h"
#include "zel_TreeControl.h"
#include "zel_UpdateManagerInfo.h"

#include <cstdint>
#include <functional>

namespace zel_TreeView_items_cpp {

constexpr const char* kUnit = "ITREVIEW";

void tell(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

int refreshed(zel_PropertyObject* object)
{
    vc_SSPCollection<zel_PersistentObject> working;
    return object->refresh(working);
}

void majorsOf(zel_TreeView& view, zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& majors)
{
    object->collectMajorObjects(majors, view.linkKinds(), zel_TypeNumberList(), zel_TypeNumberList());
}

}  // namespace zel_TreeView_items_cpp

namespace zti = zel_TreeView_items_cpp;

void zel_TreeView::refreshFromDatabase(zel_PropertyObject* object)
{
    if (object == nullptr || vc_Environment::multiUser() != vc_MultiUserUpdate)
        return;
    try {
        vc_Collection<zel_PropertyObject> before;
        zti::majorsOf(*this, object, before);
        const int exists = zti::refreshed(object);
        zel_UpdateManager* updates = zel_UpdateManagerInfo::instance();
        if (exists == 1) {
            vc_Collection<zel_PropertyObject> after;
            zti::majorsOf(*this, object, after);
            bool ownerGone = false;
            for (std::uint32_t i = 0; i < before.count(); ++i) {
                zel_PropertyObject* major = before.at(i);
                if (after.indexOf(major) != -1)
                    continue;
                ownerGone = true;
                zti::refreshed(major);
                after.append(major);
            }
            after.append(object);
            if (ownerGone)
                zti::tell(object->isDeleted() ? L"INFO_OBJ_DELETED" : L"INFO_OBJ_MOVED");
            // The view string is computed anew at its next use.
            object->setPropertyValue(vc_String(L"P_viewstring"), L"$empty$");
            if (m_treeControl != nullptr &&
                (dynamic_cast<ow_Document*>(object) != nullptr || dynamic_cast<ow_DbNetwork*>(object) != nullptr))
                m_treeControl->refreshIcon(object);
            for (std::uint32_t i = 0; i < after.count(); ++i)
                updates->linkAdded(after.at(i), nullptr, ow_LinkKind::STRUCTURE);
        } else if (exists == 0) {
            zti::tell(L"INFO_OBJ_DELETED");
            for (std::uint32_t i = 0; i < before.count(); ++i) {
                zti::refreshed(before.at(i));
                updates->linkRemoved(before.at(i), nullptr, ow_LinkKind::STRUCTURE);
            }
        }
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, zti::kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(zti::kUnit, __LINE__);
    }
}

int zel_TreeView::applyTableLabel(const vc_String& labelName)
{
    // The list takes the label's columns: the user's own choice, which
    // would win over the name, is dropped first.
    if (zel_TableView* list = menuContext()) {
        list->resetUserLabel();
        list->setLabelByName(zel_UcString(labelName.wstr().c_str()), true);
        list->refresh(true, false);
    }
    return 1;
}

bool zel_TreeView::throughSharedClipboard(const std::function<bool()>& command)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_ClipBoardManager* own = context.clipBoardManager();
    ow_Database& db = theDatabase();
    const vc_String name = db.clipboardDbName();
    if (name.isEmpty())
        return false;
    bool connectedHere = false;
    if (!db.isConnected(name)) {
        if (!db.connectDatabase(name))
            return false;
        connectedHere = true;
    }
    bool result = false;
    try {
        zel_ClipBoardManager* shared = nullptr;
        {
            ow_DirtyHelper guard;
            // The stored one, or a new one made there for every client.
            shared = ow_DatabaseManagers::current().clipBoardManager(db, name);
        }
        if (shared != nullptr) {
            context.setClipBoardManager(shared);
            result = command();
        }
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, zti::kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(zti::kUnit, __LINE__);
    }
    context.setClipBoardManager(own);
    if (connectedHere)
        db.disconnectDatabase(name);
    if (ow_UtilityContext::instance().cadApplication() != nullptr)
        ow_KernelState::instance().setDataChanged(true);
    return result;
}

bool zel_TreeView::systemCopy()
{
    return throughSharedClipboard([this] { return copySelected(true); });
}

void zel_TreeView::systemPaste()
{
    throughSharedClipboard([this] {
        paste(false);
        return true;
    });
}
