// The table view's object menu: a right click in the cells builds it afresh
// from the clicked row's object or the selected rows' objects, the user's
// rights, the session and a few switches, and shows it at the mouse.
#include "ITABVIEW_popup.h"
#include "zel_TableView.h"

#include "cmd_DataFromTo.h"
#include "giu_GuiContext.h"
#include "giu_MenuDescriptionSteps.h"
#include "giu_PopupRules.h"
#include "giu_PopupUtil.h"
#include "giu_ReportUtil.h"
#include "giu_UserManagement.h"
#include "kit_Menu.h"
#include "ow_Article.h"
#include "ow_DbNetwork.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_UserManager.h"
#include "ow_WasteBasket.h"
#include "ui_Core.h"
#include "vc_Settings.h"
#include "vc_ValueCollection.h"
#include "zel_CadDrawing.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"
#include "zel_Table.h"
#include "zel_TableModel.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

void zel_TableView::PopupStateDeleter::operator()(PopupState* state) const
{
    delete state;
}

zel_TableView::PopupState& zel_TableView::popupState()
{
    if (!m_popupState)
        m_popupState.reset(new PopupState);
    return *m_popupState;
}

VPopupMenu* zel_TableView::objectMenu() const
{
    return m_popupState ? m_popupState->menu.get() : nullptr;
}

namespace ITABVIEW_popup_h {

bool readOnly()
{
    return ow_GlobalContext::instance().kernelState().isReadOnly();
}

bool userAdministration()
{
    return ow_GlobalContext::instance().kernelState().isUserAdministration();
}

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

vc_Collection<zel_PropertyObject> plantObjects(zel_TableView& view)
{
    vc_Collection<zel_PropertyObject> selected;
    view.selectedObjects(selected);
    vc_Collection<zel_PropertyObject> plant;
    for (std::uint32_t i = 0; i < selected.count(); ++i)
        if (giu_PopupUtil_sections_cpp::isKind<zel_WorldObject>(selected.at(i)))
            plant.append(selected.at(i));
    return plant;
}

}  // namespace ITABVIEW_popup_h

namespace ITABVIEW_popup_cpp {

namespace gps = giu_PopupUtil_sections_cpp;
namespace tvp = ITABVIEW_popup_h;

using Command = std::function<void(VMenuItem&)>;

// An entry of the menu. Entries with a help text are the kit's menu
// entries with a datum (-1 unless given); the others are plain items.
constexpr int kNoDatum = INT_MIN;

VMenuItem* add(VMenu* menu, const std::wstring& label, bool enabled, Command command, const wchar_t* help = nullptr,
               int datum = kNoDatum)
{
    if (datum == kNoDatum)
        datum = help != nullptr ? -1 : 0;
    VMenuItem* item = menu->addItem(label, std::move(command), datum);
    item->enable(enabled);
    if (help != nullptr)
        item->setHelp(*help != 0 ? tvp::text(help) : std::wstring());
    return item;
}

VMenuItem* addKey(VMenu* menu, const wchar_t* key, bool enabled, Command command, const wchar_t* help = nullptr,
                  int datum = kNoDatum)
{
    return add(menu, tvp::text(key), enabled, std::move(command), help, datum);
}

template <class R>
Command run(zel_TableView* view, R (zel_TableView::*command)())
{
    return [view, command](VMenuItem&) { (view->*command)(); };
}

Command withItem(zel_TableView* view, void (zel_TableView::*command)(VMenuItem&))
{
    return [view, command](VMenuItem& item) { (view->*command)(item); };
}

bool allTyped(const vc_Collection<zel_PropertyObject>& objects, const char* code)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (!typeIs(objects.at(i), code))
            return false;
    return true;
}

template <class T>
bool allOfKind(const vc_Collection<zel_PropertyObject>& objects)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (!gps::isKind<T>(objects.at(i)))
            return false;
    return true;
}

bool sameTypeAsFirst(const vc_Collection<zel_PropertyObject>& objects)
{
    for (std::uint32_t i = 1; i < objects.count(); ++i)
        if (!(objects.at(i)->type() == objects.at(0)->type()))
            return false;
    return true;
}

bool quintarOn()
{
    return settings::Quintar.on();
}

std::string columnWord(zel_TableModel* model, int column)
{
    if (model == nullptr || column < 0)
        return std::string();
    return model->columnProperties().word(static_cast<std::uint32_t>(column)).asChar();
}

// The value's text; empty when the object has no value of the property.
bool hasValueText(zel_PropertyObject* object, const std::string& property)
{
    const zel_OwnedProperty value(object, zel_UcString(property.c_str()));
    return value && value->value().length() > 0;
}

// The state of one build, read once.
struct Build {
    zel_TableView* view;
    VPopupMenu* menu;
    zel_PropertyObject* rowObject;
    vc_Collection<zel_PropertyObject> selection;
    bool rowSelection;
    int column;
    bool readOnly;
    bool administration;
    bool sums;
    bool administrator;
};

void addCopyUser(Build& b)
{
    if (b.selection.count() > 1 && (typeIs(b.selection.at(0), "VCS-USER") || typeIs(b.selection.at(0), "VCS-ROLE")) &&
        b.administrator)
        addKey(b.menu, L"MENU_COPYUSER", true, run(b.view, &zel_TableView::onCopyUser), L"MENUHELP_COPYUSER");
}

void addWorkCopy(Build& b, giu_UserManagement& rights)
{
    std::unique_ptr<VMenuItem> holder =
        VMenuItem::makeSubmenu(tvp::text(L"MENU_WORK_COPY"), tvp::text(L"MENU_WORK_COPY_HELP"));
    VPopupMenu* sub = holder->submenu();
    const struct {
        const wchar_t* key;
        Command command;
    } entries[] = {
        {L"MENU_CHECK_OUT", run(b.view, &zel_TableView::onCheckOut)},
        {L"MENU_CHECK_IN", run(b.view, &zel_TableView::onCheckIn)},
        {L"MENU_CHECK_SYNC", run(b.view, &zel_TableView::onCheckSync)},
        {L"MENU_CHECK_COPY", run(b.view, &zel_TableView::onCheckCopy)},
        {L"MENU_DEL_SESSION", run(b.view, &zel_TableView::onDeleteSession)},
        {L"MENU_DEL_LOCKS", run(b.view, &zel_TableView::onDeleteLocks)},
        {L"MENU_SET_LOCKS", run(b.view, &zel_TableView::onSetLocks)},
    };
    for (const auto& entry : entries)
        addKey(sub, entry.key, rights.isMenuAllowed(entry.key), entry.command);
    holder->enable(!b.readOnly);
    b.menu->append(std::move(holder));
}

void addDocumentsAndNumbering(Build& b)
{
    if (!b.rowSelection || b.selection.count() == 0)
        return;
    if (allOfKind<ow_Document>(b.selection)) {
        const bool writable = !b.readOnly;
        addKey(b.menu, L"MENU_WRITEFILE", writable, run(b.view, &zel_TableView::onWriteFiles));
        addKey(b.menu, L"MENU_WRITEFILEREADONLY", writable, run(b.view, &zel_TableView::onWriteFilesReadOnly));
        addKey(b.menu, L"MENU_CANCELWRITEFILE", writable, run(b.view, &zel_TableView::onCancelWriteFiles));
        addKey(b.menu, L"MENU_READFILE", writable, run(b.view, &zel_TableView::onReadFiles));
        addKey(b.menu, L"MENU_PURGEDOCUMENTS", writable && b.administrator,
               run(b.view, &zel_TableView::onPurgeDocuments));
        if (allTyped(b.selection, "ZEL-REPO")) {
            addKey(b.menu, L"MENU_RECREATEREPORT", true, run(b.view, &zel_TableView::onRecreateReports));
            addKey(b.menu, L"MENU_PRINTREPORT", true, run(b.view, &zel_TableView::onPrintReports));
        }
    }
    if (typeIs(b.selection.at(0), "VCS-SUMO"))
        addKey(b.menu, L"MENU_EXPLODESUMOBJ", true, run(b.view, &zel_TableView::onExplodeSumObjects));
    if (b.view->numberingEnabled() && !b.readOnly)
        addKey(b.menu, L"MENU_NUMBERING", true, run(b.view, &zel_TableView::onNumberSelectedRows));
}

void addTerminalEntries(Build& b)
{
    if (!quintarOn() || b.readOnly)
        return;
    if (!b.sums) {
        addKey(b.menu, L"MENU_CLEARMODIFY", true, run(b.view, &zel_TableView::onClearModify), L"MENUHELP_CLEARMODIFY");
        if (b.selection.count() > 0 && allTyped(b.selection, "ZEL-TERM")) {
            addKey(b.menu, L"MENU_DELETETERMS", true, run(b.view, &zel_TableView::onDeleteTerminals));
            addKey(b.menu, L"MENU_MOVETERMS", true, run(b.view, &zel_TableView::onMoveTerminals));
        }
    }
    if (!typeIs(b.rowObject, "ZEL-TERM"))
        return;
    const std::string property = columnWord(b.view->tableModel(), b.column);
    if (!b.rowSelection && (property == "A_WIRE" || property == "E_WIRE") && hasValueText(b.rowObject, property)) {
        addKey(b.menu, L"MENU_DISCONNECTWIRE", true, withItem(b.view, &zel_TableView::onDisconnectWire), L"", b.column);
        addKey(b.menu, L"MENU_MOVEWIRE", true, withItem(b.view, &zel_TableView::onMoveWire), L"", b.column);
    }
    if (b.rowSelection)
        addKey(b.menu, L"MENU_ADDBRIDGE", true, run(b.view, &zel_TableView::onAddBridge));
    addKey(b.menu, L"MENU_DELBRIDGE", true, run(b.view, &zel_TableView::onDeleteBridge));
}

void addRowObjectEntries(Build& b)
{
    if (b.rowSelection || b.rowObject == nullptr)
        return;
    const bool root = gps::isExactly<zel_RootProject>(b.rowObject);
    if (b.rowObject->is_persistent()) {
        // The language text is only ever a format for the type's text, never
        // a format of its own: its conversions cannot read what is not there.
        const vc_String label =
            giu_MenuDescriptionSteps::entryLabel(vc_String(L"TEXT_DELETE"), vc_String(b.rowObject->type().asChar()));
        add(b.menu, label.wstr(), !b.readOnly && !root && !b.view->deleteLocked(),
            run(b.view, &zel_TableView::deleteSelectedObjects));
    }
    if (!root && !gps::isExactly<zel_Project>(b.rowObject)) {
        // The pick that follows is prompted: the user is told what to click.
        zel_TableView* view = b.view;
        addKey(b.menu, L"MENU_DATAFROM", !b.readOnly, [view](VMenuItem&) {
            view->beginDataFrom();
            if (zel_tableTransferMode() == 1)
                cmd_DataFromTo::tellPick(true);
        });
        addKey(b.menu, L"MENU_DATATO", !b.readOnly, [view](VMenuItem&) {
            view->beginDataTo();
            if (zel_tableTransferMode() == 2)
                cmd_DataFromTo::tellPick(false);
        });
    }
}

void addSubObjectEntries(Build& b)
{
    if (b.readOnly || b.administration || b.rowObject == nullptr)
        return;
    const bool enabled = !b.sums && !gps::isExactly<zel_RootProject>(b.rowObject);
    addKey(b.menu, L"MENU_ADDSUBOBJS", enabled, run(b.view, &zel_TableView::onAddSubObjects));
    addKey(b.menu, L"MENU_EDITSUBOBJS", enabled, run(b.view, &zel_TableView::onEditSubObjects));
}

void addArticleEntries(Build& b, giu_UserManagement& rights)
{
    if (b.readOnly || b.sums || b.administration || b.selection.count() <= 1)
        return;
    zel_PropertyObject* first = b.selection.at(0);
    const std::string type = first->type().asChar();
    if (rights.isUserManagementType(type.c_str()))
        return;
    for (const char* excluded : {"RootProject", "Project", "CadDrawing", "ZEL-RDOC", "ZEL-REPO"})
        if (type == excluded)
            return;
    const ow_UserManager* users = ow_UserManager::instance();
    const bool mayRemove = users != nullptr && (users->isAdministrator() != 0 || users->mayRemoveCatalog() != 0);
    const bool same = sameTypeAsFirst(b.selection);
    if (same)
        addKey(b.menu, L"MENU_ADDARTICLE", true, run(b.view, &zel_TableView::onAddArticle));
    addKey(b.menu, L"MENU_REMOVEARTICLE", mayRemove, run(b.view, &zel_TableView::onRemoveArticle));
    if (same)
        addKey(b.menu, L"MENU_ADDSPECSHEET", true, run(b.view, &zel_TableView::onAddSpecSheets));
}

void addSelectionEntries(Build& b)
{
    if (!b.rowSelection)
        return;
    if (!b.readOnly && !b.sums && !b.administration)
        addKey(b.menu, L"MENU_ADDGRAPHIC", true, run(b.view, &zel_TableView::onAddGraphic));
    addKey(b.menu, L"MENU_DELSELECTEDOBJS", !b.readOnly && !b.view->deleteLocked(),
           run(b.view, &zel_TableView::deleteSelectedObjects));
}

void addClipboardEntries(Build& b)
{
    const ow_GlobalContext& context = ow_GlobalContext::instance();
    const auto current = [&context](zel_PropertyObject* object) {
        return object != nullptr && (object == static_cast<zel_PropertyObject*>(context.currentDrawing()) ||
                                     object == static_cast<zel_PropertyObject*>(context.currentProject()));
    };
    bool anyCurrent = false;
    bool anyRoot = false;
    if (b.rowSelection) {
        for (std::uint32_t i = 0; i < b.selection.count(); ++i) {
            anyCurrent = anyCurrent || current(b.selection.at(i));
            anyRoot = anyRoot || gps::isExactly<zel_RootProject>(b.selection.at(i));
        }
    } else {
        anyCurrent = current(b.rowObject);
        anyRoot = gps::isExactly<zel_RootProject>(b.rowObject);
    }
    const bool blocked = b.readOnly || b.administration;
    const bool drawing = gps::isExactly<zel_CadDrawing>(b.rowObject);
    addKey(b.menu, L"MENU_CUT", !blocked && b.view->cutEnabled() && !drawing && !anyCurrent && !anyRoot,
           run(b.view, &zel_TableView::cutCurrentObject));
    addKey(b.menu, L"MENU_COPY", !blocked && b.view->copyEnabled() && !drawing && !anyRoot,
           run(b.view, &zel_TableView::copySelectedObjects));
    addKey(b.menu, L"MENU_SYSTEMCOPY", !blocked, run(b.view, &zel_TableView::onSystemCopy));
}

void addOwnerByTree(Build& b, giu_UserManagement& rights)
{
    zel_PropertyObject* reference =
        b.rowSelection ? (b.selection.count() > 0 ? b.selection.at(0) : nullptr) : b.rowObject;
    if (reference == nullptr || gps::isExactly<zel_RootProject>(reference) || gps::isExactly<zel_Project>(reference))
        return;
    addKey(b.menu, L"MENU_ASSIGNOWNERBYTREE", rights.isMenuAllowed(L"MENU_ASSIGNOBJECTS"),
           run(b.view, &zel_TableView::onAssignOwnerByTree));
}

// Whether the user may take the object from its owners: outside a
// read-only session, with the link right on its type.
bool mayUnlink(zel_PropertyObject* object)
{
    const ow_UserManager* users = ow_UserManager::instance();
    return users != nullptr && users->mayLink(object->type()) != 0;
}

// The objects whose majors the submenu offers: no project, nothing hidden
// from the user, nothing checked out.
bool offersMajors(zel_PropertyObject* object)
{
    return object != nullptr && !typeIs(object, "Project") && !object->isAccessDenied() && !object->hasCheckOutMark();
}

void addRemoveFromMajor(Build& b, vc_Collection<zel_PropertyObject>& majors)
{
    majors.clear();
    std::unique_ptr<VMenuItem> holder =
        VMenuItem::makeSubmenu(tvp::text(L"MENU_REMOVEFROMMAJOR"), tvp::text(L"MENUHELP_REMOVEFROMMAJOR"));
    VPopupMenu* sub = holder->submenu();
    // Every object the entries act on must be the user's to unlink, not only
    // the last one looked at.
    bool mayLinkAll = true;
    bool any = false;
    std::unordered_set<zel_PropertyObject*> offered;
    for (std::uint32_t i = 0; i < b.selection.count(); ++i) {
        zel_PropertyObject* object = b.selection.at(i);
        if (!offersMajors(object))
            continue;
        any = true;
        mayLinkAll = mayLinkAll && mayUnlink(object);
        vc_Collection<zel_PropertyObject> found;
        object->collectMajorObjectsBySpec(found, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TokenString(),
                                          zel_TokenString());
        if (const ow_UserManager* users = ow_UserManager::instance())
            users->filterByAcl(found);
        for (std::uint32_t m = 0; m < found.count(); ++m) {
            zel_PropertyObject* major = found.at(m);
            if (major == nullptr || typeIs(major, "CadDrawing") || typeIs(major, "RootProject") ||
                !offered.insert(major).second)
                continue;
            const int position = static_cast<int>(majors.count());
            majors.append(major);
            const std::wstring label = zel_LangInterface::langStr(vc_String(major->type().asChar())).wstr() + L": " +
                                       major->treeText().asWChar();
            VMenuItem* item = sub->addItem(
                label, [view = b.view](VMenuItem& chosen) { view->onRemoveFromMajor(&chosen); }, position);
            item->setHelp(tvp::text(L"MENU_REMOVEFROMMAJOR"));
        }
    }
    if (sub->count() == 0)
        return;
    holder->enable(any && mayLinkAll && !b.readOnly && !b.administration);
    b.menu->append(std::move(holder));
}

void addReports(Build& b, giu_ReportUtil& reports)
{
    VPopupMenu* sub = b.menu->addSubmenu(tvp::text(L"MENU_REPORTS"), tvp::text(L"MENUHELP_REPORTS"));
    if (b.rowSelection)
        reports.fillReportMenuForObjects(b.selection, sub);
    else
        reports.fillReportMenu(b.rowObject, sub);
}

void addPropertyCommands(Build& b)
{
    const bool enabled = !b.readOnly && !b.sums && !b.administration;
    addKey(b.menu, L"MENU_EDITONLYOBJECTPROPERTY", enabled, run(b.view, &zel_TableView::onEditObjectProperty));
    addKey(b.menu, L"MENU_PROPAGATECONNECTIONPOINT", enabled, run(b.view, &zel_TableView::onPropagateConnectionPoints));
}

bool valueOfArticle(zel_Property* value)
{
    return value != nullptr && gps::isKind<ow_Article>(value->owner());
}

void addColumnValueEntries(Build& b)
{
    if (b.selection.count() == 0)
        return;
    zel_Table* table = b.view->table();
    const std::string property =
        columnWord(b.view->tableModel(), table != nullptr ? std::max(table->currentColumn(), 0) : 0);
    if (property.empty())
        return;
    zel_PropertyObject* first = b.selection.at(0);
    ow_PropertyManager* properties = first->propertyManager();
    ow_PropertyDefinition* definition =
        properties != nullptr ? properties->definition(property.c_str(), first->type()) : nullptr;
    if (definition == nullptr)
        return;
    const int access = definition->accessType();
    zel_OwnedProperty value(first, nullptr);
    if (b.selection.count() == 1)
        value.reset(access == ow_PropertyAccessType::LINKSUBPROP || access == ow_PropertyAccessType::LINKMAJPROP
                        ? first->getProperty(zel_UcString(property.c_str()))
                        : first->getStoredProperty(zel_String(property.c_str())));
    if (access == ow_PropertyAccessType::EDITABLEONETIME) {
        const bool locked = value && value->isReadOnly() && valueOfArticle(value.get());
        addKey(b.menu, L"MENU_CLEARANDUNLOCKPROPERTY", !b.readOnly && !locked,
               run(b.view, &zel_TableView::onClearAndUnlockProperty));
    }
    const bool isStandard = value && value->storedProperty() == definition->standardProperty();
    if (!isStandard) {
        const bool free = !value || value->owner() == nullptr || (!value->isReadOnly() && !valueOfArticle(value.get()));
        addKey(b.menu, L"MENU_SETTODEFAULTVALUE", !b.readOnly && free,
               run(b.view, &zel_TableView::onSetToDefaultValue));
    }
}

}  // namespace ITABVIEW_popup_cpp

namespace itvp = ITABVIEW_popup_cpp;

void zel_TableView::popupObjectMenu(int row, int column)
{
    VPopupMenu* menu = buildObjectMenu(row, column);
    if (menu == nullptr)
        return;
    const std::pair<int, int> cursor = ui::Core::instance().cursorPosition();
    menu->track(this, cursor.first, cursor.second);
}

VPopupMenu* zel_TableView::buildObjectMenu(int row, int column)
{
    using itvp::gps::isExactly;
    if (m_model == nullptr)
        return nullptr;
    if (m_model->columnCount() > 0 && itvp::columnWord(m_model, 0) == "P_sum")
        return nullptr;
    // A click while a data transfer waits for its target only ends the wait.
    if (zel_tableTransferMode() == 1 || zel_tableTransferMode() == 2) {
        cancelTransfer();
        return nullptr;
    }
    const bool rowSelection = m_model->selectedRows() != nullptr;
    if (!rowSelection)
        setCurrentCell(row, column, true);
    else if (m_numberingEnabled)
        m_numberingColumn = column;
    if (isEditing())
        endCellEdit(true);

    PopupState& state = popupState();
    state.menu.reset();
    m_removableMajors.clear();
    state.menu = std::make_unique<VPopupMenu>();
    VPopupMenu* menu = state.menu.get();
    zel_PropertyObject* rowObject = m_model->rowObject(row);
    zel_InfoManager* mainView = giu_GuiContext::instance().mainView();

    // Below the rows: the main view's entries of the empty space (the
    // activities, undo and redo).
    if (rowObject == nullptr && mainView != nullptr) {
        mainView->fillPopupMenu(this, menu, nullptr);
        if (menu->count() == 0) {
            state.menu.reset();
            return nullptr;
        }
        return menu;
    }

    itvp::Build b{this,
                  menu,
                  rowObject,
                  {},
                  rowSelection,
                  column,
                  itvp::tvp::readOnly(),
                  itvp::tvp::userAdministration(),
                  m_model->hasSums(),
                  itvp::gps::isAdministrator()};
    selectedObjects(b.selection);
    // The object entries of the main view's popup builder, for the
    // selection or the row's object.
    const auto objectEntries = [&] {
        if (mainView == nullptr)
            return;
        if (rowSelection)
            mainView->fillPopupMenuList(this, menu, b.selection);
        else
            mainView->fillPopupMenu(this, menu, rowObject);
    };

    if (isExactly<ow_WasteBasket>(rowObject) || isExactly<ow_DbNetwork>(rowObject)) {
        objectEntries();
        giu_PopupUtil::applyMenuDescription(menu, rowObject, 1);
        return menu;
    }
    if (inspector() != nullptr || (rowObject != nullptr && rowObject->isDeleted()) ||
        (!rowSelection && rowObject == nullptr)) {
        state.menu.reset();
        return nullptr;
    }

    // The object's own entries first (one object) or after the document
    // entries (a row selection); an entry the view has itself stands once,
    // the view's.
    std::size_t objectFrom = 0;
    std::size_t objectTo = 0;
    const auto addObjectEntries = [&] {
        objectFrom = menu->count();
        objectEntries();
        objectTo = menu->count();
    };
    if (!rowSelection)
        addObjectEntries();
    giu_UserManagement rights(rowObject);
    itvp::addCopyUser(b);
    itvp::addWorkCopy(b, rights);
    itvp::addDocumentsAndNumbering(b);
    if (rowSelection)
        addObjectEntries();
    itvp::addTerminalEntries(b);
    itvp::addRowObjectEntries(b);
    itvp::addSubObjectEntries(b);
    itvp::addArticleEntries(b, rights);
    addErpMenus(menu, b.selection);
    itvp::addSelectionEntries(b);
    itvp::addClipboardEntries(b);
    itvp::addOwnerByTree(b, rights);
    itvp::addRemoveFromMajor(b, m_removableMajors);
    itvp::addReports(b, state.reportUtil);
    itvp::addPropertyCommands(b);
    itvp::addColumnValueEntries(b);
    giu_PopupUtil::dropRepeatedEntries(*menu, objectFrom, objectTo);
    giu_PopupUtil::applyMenuDescription(menu, rowObject, 1);
    return menu;
}
