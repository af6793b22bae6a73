// The popup commands that act on one object as a whole: emptying a waste
// basket, recovering a delete pool, adding a project to a root project,
// opening the object editor and adding a new object below the object.
#include "giu_PopupCommands_frame.h"
#include "giu_PopupUtil.h"

#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "kit_Window.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_DeletePool.h"
#include "ow_GlobalContext.h"
#include "ow_WasteBasket.h"
#include "ow_accessData.h"
#include "owu_DefaultObjectUtil.h"
#include "ui_Core.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"
#include "zel_String.h"
#include "zel_TreeView.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"

#include <initializer_list>

namespace giu_PopupCommands_objects_cpp {

constexpr const char* kUnit = "giu_PopupUtil";

// A network entry of these types is edited as an entry; any other stands for
// a project, which is edited instead.
bool editedAsEntry(zel_PropertyObject* entry)
{
    for (const char* code : {"VCS-DOM", "VCS-DBGP", "VCS-DB", "VCS-NODE", "CTN-TASK"})
        if (entry->type() == code)
            return true;
    return false;
}

// The waste basket that lists the pool: that of the pool's database, else
// (a transient pool names no database) the one of a connected database
// whose list holds it.
// The basket is transient: the update manager passes on no notice of its
// pools, so the tree the user chose from takes the basket's rows anew, and
// its window the table.
void showBasketAnew(zel_TreeView* view, ow_WasteBasket* basket)
{
    if (view == nullptr || basket == nullptr)
        return;
    view->refreshChildren(basket);
    if (auto* window = dynamic_cast<zel_MdiTreeDialog*>(view->parentWindow()))
        window->fillTable(false);
}

ow_WasteBasket* basketOf(ow_DeletePool* pool)
{
    ow_Database& db = theDatabase();
    const auto lists = [pool](ow_WasteBasket* basket) {
        if (basket == nullptr)
            return false;
        for (std::size_t i = 0; i < basket->poolCount(); ++i)
            if (basket->poolAt(i) == pool)
                return true;
        return false;
    };
    const vc_String name = pool->databaseName();
    if (!name.isEmpty())
        return db.wasteBasket(name);
    const vc_Collection<ow_accessData>& records = db.accessRecords();
    for (std::uint32_t i = 0; i < records.count(); ++i)
        if (ow_accessData* record = records.at(i); record != nullptr && lists(record->wasteBasket))
            return record->wasteBasket;
    return nullptr;
}

// Tells the user, in a box under the entry's own title, why a pool gave
// nothing back.
void tellPoolStays(const wchar_t* key)
{
    const vc_String caption = zel_LangInterface::langStr(vc_String(L"MENU_RECOVER"));
    const vc_String text = zel_LangInterface::langStr(vc_String(key));
    giu_GuiContext& gui = giu_GuiContext::instance();
    if (zel_InfoManager* view = gui.mainView()) {
        view->infoBox(caption.asWChar(), L"%s", text.asWChar());
    } else {
        constexpr std::uint32_t kInformationIcon = 64;
        VWindow* parent = gui.dialogParent();
        ui::Core::instance().messageBox(parent != nullptr ? parent->handle() : 0, text.wstr(), caption.wstr(),
                                        kInformationIcon);
    }
}

}  // namespace giu_PopupCommands_objects_cpp

namespace gpo = giu_PopupCommands_objects_cpp;

// ===== the frame the popup commands share ===============================================================

giu_BusyPhase::giu_BusyPhase()
{
    giu_GuiContext::instance().beginBusy();
}

giu_BusyPhase::~giu_BusyPhase()
{
    giu_GuiContext::instance().endBusy();
}

void giu_consoleNotice(const wchar_t* key)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->showMessage(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

zel_ObjectManager* giu_sessionObjectManager(bool quiet)
{
    if (owu_DefaultObjectUtil::ensureObjectManager())
        return ow_GlobalContext::instance().objectManager();
    if (quiet)
        return nullptr;
    const vc_String caption = zel_LangInterface::langStr(vc_String(L"ERROR_NOOBJMGR"));
    const vc_String text = zel_LangInterface::langStr(vc_String(L"INFO_NO_OBJECTMANAGER"));
    giu_GuiContext& gui = giu_GuiContext::instance();
    if (zel_InfoManager* view = gui.mainView()) {
        view->infoBox(caption.asWChar(), text.asWChar());
    } else {
        // Without a main view the layer's own box tells it.
        constexpr std::uint32_t kInformationIcon = 64;
        VWindow* parent = gui.dialogParent();
        ui::Core::instance().messageBox(parent != nullptr ? parent->handle() : 0, text.wstr(), caption.wstr(),
                                        kInformationIcon);
    }
    return nullptr;
}

bool giu_mayCreateOrSay(const zel_String& type)
{
    if (zel_ObjectManager::userMayCreate(type))
        return true;
    const vc_String caption = zel_LangInterface::langStr(vc_String(L"TITLE_ERROR"));
    const vc_String text = zel_LangInterface::langStr(vc_String(L"SYSWARNING_NO_CREATE_RIGHT")) + L"\n" +
                           zel_LangInterface::langStr(vc_String(type.asChar()));
    giu_GuiContext& gui = giu_GuiContext::instance();
    if (zel_InfoManager* view = gui.mainView()) {
        view->infoBox(caption.asWChar(), L"%s", text.asWChar());
    } else {
        constexpr std::uint32_t kInformationIcon = 64;
        VWindow* parent = gui.dialogParent();
        ui::Core::instance().messageBox(parent != nullptr ? parent->handle() : 0, text.wstr(), caption.wstr(),
                                        kInformationIcon);
    }
    return false;
}

void giu_announceEntryChange(zel_PropertyObject* entry)
{
    if (entry != nullptr)
        zel_UpdateManager::instance()->propertyChanged(entry, "dummy", "d1", "d2", 0);
}

// ===== waste basket and delete pool =====================================================================

void giu_PopupUtil::onEmptyTrash(VMenuItem&)
{
    if (m_currentObject == nullptr || m_objectKind != WasteBasket)
        return;
    auto* basket = static_cast<ow_WasteBasket*>(m_currentObject);
    basket->purge();
    gpo::showBasketAnew(m_sourceTreeView, basket);
}

void giu_PopupUtil::onRecover(VMenuItem&)
{
    if (m_currentObject == nullptr || m_objectKind != DeletePool)
        return;
    auto* pool = static_cast<ow_DeletePool*>(m_currentObject);
    // A blocked pool gives nothing back; recovering it anyway would leave its
    // objects marked deleted in no pool at all. It stays in the basket.
    if (pool->recoveryBlocked()) {
        gpo::tellPoolStays(L"INFO_POOL_RECOVERY_BLOCKED");
        return;
    }
    pool->recover();
    // A pool that could not be changed still holds its objects: removing it
    // would delete them for good instead of recovering them.
    if (pool->deletedCount() > 0) {
        gpo::tellPoolStays(L"INFO_POOL_NOT_CHANGEABLE");
        return;
    }
    if (ow_WasteBasket* basket = gpo::basketOf(pool)) {
        // The tree it was chosen in goes to the basket's row while the pool
        // still lives: the pool's row is the tree's current one, its window's
        // table lists what is below it, and both would look at the pool's
        // freed memory before the notice of its removal came.
        if (m_sourceTreeView != nullptr)
            m_sourceTreeView->selectObject(basket);
        m_currentObject = nullptr;
        m_objectKind = Other;
        basket->removePool(pool);
        gpo::showBasketAnew(m_sourceTreeView, basket);
    }
}

// ===== root project =====================================================================================

void giu_PopupUtil::onAddProject(VMenuItem&)
{
    if (m_currentObject == nullptr || m_objectKind != RootProject)
        return;
    // The right the object manager asks before it makes a project.
    if (!giu_mayCreateOrSay(zel_String("Project")))
        return;
    auto* root = static_cast<zel_RootProject*>(m_currentObject);
    auto* made = new (PClassObject<zel_Project>::Pointer()) zel_Project;
    made->setPropertyText(vc_String(L"LANGUAGE"), vc_Environment::language(), false);
    if (ow_ArticleManager* articles = made->getArticleManager())
        articles->switchLanguage(vc_Environment::language());
    bool kept = true;
    if (settings::ShowObjectEditorOnNew.on()) {
        zel_InfoManager* view = giu_GuiContext::instance().mainView();
        kept = view != nullptr && view->editObject(made, 0, 0);
    }
    if (kept) {
        root->addProject(made);
        return;
    }
    try {
        delete made;
    } catch (...) {
        reportCaughtException(gpo::kUnit, __LINE__);
    }
}

// The search command lives in the command layer: it gets the root project,
// whose database it searches.
void giu_PopupUtil::onSearchObjects(VMenuItem&)
{
    if (m_currentObject == nullptr || m_objectKind != RootProject)
        return;
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand("cm_SearchInDatabases", m_currentObject, nullptr);
}

// ===== the object editor ================================================================================

void giu_PopupUtil::onEdit(VMenuItem&)
{
    if (m_currentObject == nullptr)
        return;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    const vc_String key(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB");
    try {
        if (m_objectKind == NetworkEntry && !gpo::editedAsEntry(m_currentObject)) {
            auto* entry = static_cast<ow_DbNetwork*>(m_currentObject);
            zel_PropertyObject* object = openNetworkObject(entry);
            if (object == nullptr) {
                // The entry's database could not be reached: said in a box,
                // the entry would otherwise end without a word.
                if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager()) {
                    const std::wstring text = zel_LangInterface::langStr(vc_String(L"ERROR_PDBNOTCONNECT")).wstr() +
                                              L" " + std::wstring(entry->name().asWChar());
                    errors->showMessage(text.c_str());
                }
                return;
            }
            if (view != nullptr)
                view->editObject(object, 0, 0);
            giu_announceEntryChange(entry);
            closeNetworkObject(entry);
            return;
        }
        if (view != nullptr)
            view->editObject(m_currentObject, 0, 0);
    } catch (const PError& error) {
        reportObjectDatabaseError(key, error, nullptr, 2, gpo::kUnit, __LINE__);
    } catch (...) {
        reportObjectError(key, nullptr, 2, gpo::kUnit, __LINE__);
    }
}

// ===== a new object below the object ====================================================================

void giu_PopupUtil::onAddObject(VMenuItem& item)
{
    if (m_currentObject == nullptr)
        return;
    const int index = item.itemData();
    if (index < 0 || std::size_t(index) >= m_addObjectEntries.size())
        return;
    giu_BusyPhase busy;
    // The entry is "label,type code"; the label may hold commas itself, so
    // the code is the last word.
    const vc_TokenString words(m_addObjectEntries[std::size_t(index)], vc_String(L","));
    const vc_String code = words.word(words.wordNumber() - 1);
    if (code.isEmpty())
        return;
    zel_ObjectManager* objects = giu_sessionObjectManager();
    if (objects == nullptr)
        return;
    zel_WorldObject* made = objects->createObjectOfType(code.asWChar());
    if (made == nullptr)
        return;
    const int kind = objects->mayLink(m_currentObject, made);
    if (kind == 0) {
        giu_consoleNotice(L"INFO_CANNOTADDOBJECT");
        delete made;
        return;
    }
    m_currentObject->addSubObject(made, kind);
    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->zel_UpdateManager::flush(false);
    // From a tree the new object is shown and chosen there, and its tree
    // window lists what lies below it; a table or dialog moves no tree.
    if (m_sourceTreeView != nullptr) {
        m_sourceTreeView->showObject(made);
        if (auto* window = dynamic_cast<zel_MdiTreeDialog*>(m_sourceTreeView->parentWindow()))
            window->fillTable(false);
    }
}
