// The tree view's menus: the extra entries on the current object (the
// popup menu's own share and the project tree window's Extra menu) and the
// popup menu of the right button. Every entry whose use depends on the
// user's rights or on the session carries its rule: asked when the menu is
// built (the entry is greyed) and again when it is chosen (the command does
// not run).
#include "zel_TreeView.h"

#include "cmd_DataFromTo.h"
#include "zel_InfoManager.h"

#include "ErpInterface.h"
#include "PError.h"
#include "giu_GuiContext.h"
#include "giu_MenuDescriptionSteps.h"
#include "giu_PopupRules.h"
#include "giu_PopupUtil.h"
#include "giu_UserManagement.h"
#include "kit_Menu.h"
#include "ow_DbNetwork.h"
#include "ow_DeletePool.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "ow_WasteBasket.h"
#include "owu_Pdf.h"
#include "ui_Core.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"
#include "zel_TableView.h"
#include "zel_TreeControl.h"
#include "zel_WorldObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace zel_TreeView_menus_cpp {

namespace gps = giu_PopupUtil_sections_cpp;

// An entry's rule, given the rights evaluated for the object.
using Rule = std::function<bool(giu_UserManagement&)>;
using Command = std::function<void(VMenuItem&)>;

// The kind codes of the object model: a plant object, a document group.
constexpr int kKindWorld = 1;
constexpr int kKindDocumentGroup = 9;

// An entry labelled label whose command runs only while the rule (when
// given) allows it: now it decides whether the entry is enabled, and at the
// choice a new evaluation of the object's rights asks it again.
VMenuItem* addEntry(VMenu* menu, const vc_String& label, zel_PropertyObject* object, giu_UserManagement& rights,
                    Rule rule, Command command, const wchar_t* help = nullptr, int datum = 0)
{
    VMenuItem* item = menu->addItem(
        label.wstr(),
        [object, rule, command = std::move(command)](VMenuItem& chosen) {
            if (rule) {
                giu_UserManagement now(object);
                if (!rule(now))
                    return;
            }
            command(chosen);
        },
        datum);
    if (rule)
        item->enable(rule(rights));
    if (help != nullptr)
        item->setHelp(gps::text(help).wstr());
    return item;
}

VMenuItem* addKeyEntry(VMenu* menu, const wchar_t* key, zel_PropertyObject* object, giu_UserManagement& rights,
                       Rule rule, Command command, const wchar_t* help = nullptr)
{
    return addEntry(menu, gps::text(key), object, rights, std::move(rule), std::move(command), help);
}

// A command of the view that takes no argument.
Command run(zel_TreeView* view, void (zel_TreeView::*command)())
{
    return [view, command](VMenuItem&) { (view->*command)(); };
}

Rule byRight(const wchar_t* key)
{
    const vc_String menuKey(key);
    return [menuKey](giu_UserManagement& rights) { return rights.isMenuAllowed(menuKey); };
}

Rule outsideReadOnly()
{
    return [](giu_UserManagement&) { return !gps::readOnlySession(); };
}

Rule both(Rule first, Rule second)
{
    return [first = std::move(first), second = std::move(second)](giu_UserManagement& rights) {
        return first(rights) && second(rights);
    };
}

bool userAdministration()
{
    return ow_GlobalContext::instance().kernelState().isUserAdministration();
}

// The objects selected in the table; none without a table.
vc_Collection<zel_PropertyObject> tableSelection(zel_TableView* table)
{
    vc_Collection<zel_PropertyObject> selection;
    if (table != nullptr)
        table->selectedObjects(selection);
    return selection;
}

// The table entries need a selection other than the current object alone.
bool selectionRule(zel_TableView* table, zel_PropertyObject* object)
{
    if (table == nullptr)
        return false;
    const vc_Collection<zel_PropertyObject> selection = tableSelection(table);
    if (selection.count() == 0)
        return false;
    return !(selection.count() == 1 && selection.at(0) == object);
}

bool sameTypes(zel_TableView* table, zel_PropertyObject* object)
{
    const vc_Collection<zel_PropertyObject> selection = tableSelection(table);
    for (std::uint32_t i = 0; i < selection.count(); ++i)
        if (selection.at(i) == nullptr || !(selection.at(i)->type() == object->type().asChar()))
            return false;
    return true;
}

// A submenu made detached, appended by the caller when it has entries.
std::unique_ptr<VMenuItem> submenu(const wchar_t* key, const wchar_t* helpKey)
{
    return VMenuItem::makeSubmenu(gps::text(key).wstr(), gps::text(helpKey).wstr());
}

// The cleaning entry of the SAP order properties: only for the SAP system
// "YOK_WS".
bool sapPropertiesWanted()
{
    ErpInterface erp;
    return erp.isSapOn() && erp.sapSystem().wstr() == L"YOK_WS";
}

void addCleaningMenu(zel_TreeView* view, VMenu* target, zel_PropertyObject* object, giu_UserManagement& rights)
{
    std::unique_ptr<VMenuItem> holder = submenu(L"MENU_CLEANDB", L"MENU_CLEANDB");
    VPopupMenu* cleaning = holder->submenu();
    if (gps::isKind<zel_Project>(object)) {
        addKeyEntry(cleaning, L"MENU_REMUNUSEDGRAPHICS", object, rights, {},
                    run(view, &zel_TreeView::removeUnusedGraphics), L"MENUHELP_REMUNUSEDGRAPHICS");
        addKeyEntry(cleaning, L"MENU_REMUNUSEDLOOPDIAGRAM", object, rights, {},
                    run(view, &zel_TreeView::removeUnusedLoopDiagrams), L"MENUHELP_REMUNUSEDLOOPDIAGRAM");
    }
    if (sapPropertiesWanted())
        addKeyEntry(
            cleaning, L"MENU_REMSAPPROPS", object, rights, [](giu_UserManagement&) { return gps::isAdministrator(); },
            run(view, &zel_TreeView::removeSapProperties), L"MENUHELP_REMSAPPROPS");
    // An empty cleaning submenu is not shown: the holder deletes it.
    if (cleaning->count() > 0)
        target->append(std::move(holder));
}

void addSettingsMenu(zel_TreeView* view, VMenu* target, zel_PropertyObject* object, giu_UserManagement& rights)
{
    std::unique_ptr<VMenuItem> holder = submenu(L"MENU_SETTINGS", L"MENU_SETTINGS");
    VPopupMenu* settings = holder->submenu();
    addKeyEntry(settings, L"MENU_FONTS", object, rights, {}, run(view, &zel_TreeView::editFonts), L"MENU_FONTS");
    addKeyEntry(settings, L"MENU_PDFCONFIG", object, rights, {}, run(view, &zel_TreeView::editPdfSettings),
                L"MENU_PDFCONFIG");
    addKeyEntry(settings, L"MENU_CONTEXTCONFIG", object, rights, {}, run(view, &zel_TreeView::editContextSettings),
                L"MENU_CONTEXTCONFIG");
    target->append(std::move(holder));
}

// The entries of the Extra menu's own group (step 6 of its build).
void addExtraGroup(zel_TreeView* view, VMenu* target, zel_PropertyObject* object, giu_UserManagement& rights)
{
    addKeyEntry(target, L"MENU_PROPERTYCHECK", object, rights, {}, run(view, &zel_TreeView::checkProperties));
    if (giu_GuiContext::instance().appMode() != 1) {
        addCleaningMenu(view, target, object, rights);
        addSettingsMenu(view, target, object, rights);
        if (vc_Environment::CvcActive())
            addKeyEntry(target, L"MENU_STARTCCC", object, rights, outsideReadOnly(),
                        run(view, &zel_TreeView::startCatalogueCheck));
    }
    addKeyEntry(target, L"MENU_EDITUNITS", object, rights, byRight(L"MENU_EDITUNITS"),
                run(view, &zel_TreeView::editUnits));
    // The submenu's commands run on the process's popup util: the menu
    // outlives this call, so a util made here would be gone when an entry
    // is chosen.
    giu_PopupUtil::shared().addShowPropertiesMenu(view, target, object);
}

// The type codes of the user management whose objects have no reports.
bool userManagementWithoutReports(zel_PropertyObject* object)
{
    for (const char* code :
         {"VCS-UMGR", "VCS-USER", "VCS-UGRP", "VCS-ROLE", "VCS-STAT", "VCS-SACC", "VCS-CACC", "VCS-GACC"})
        if (typeIs(object, code))
            return true;
    return false;
}

void addReportsMenu(giu_ReportUtil& reportUtil, VMenu* menu, zel_PropertyObject* object)
{
    VPopupMenu* reports = menu->addSubmenu(gps::text(L"MENU_REPORTS").wstr(), gps::text(L"MENUHELP_REPORTS").wstr());
    reportUtil.fillReportMenu(object, reports);
}

// The menus run these on the object they were built for, which is the
// selected object: the rights asked are those of the object changed.
void resetCopyFlagOf(zel_PropertyObject* object)
{
    if (object == nullptr || gps::readOnlySession())
        return;
    vc_Collection<zel_PropertyObject> objects;
    objects.append(object);
    object->collectSubObjectsDeep(objects, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                  zel_TypeNumberList(), 0);
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    // Objects without the flag are left alone.
    int reset = 0;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        reset += objects.at(i)->setPropertyValue(vc_String(L"COPYFLAG"), L"0") ? 1 : 0;
    gui.endBusy();
    // The user is told what was done.
    if (zel_InfoManager* view = gui.mainView()) {
        const std::wstring title = zel_LangInterface::langStr(vc_String(L"MENU_RESETCOPYFLAG")).wstr();
        const std::wstring format = zel_LangInterface::langStr(vc_String(L"INFO_COPYFLAG_RESET")).wstr();
        view->infoBox(title.c_str(), format.c_str(), zel_MessageArgs::of(reset, static_cast<int>(objects.count())));
    }
}

void removeAutomergeOf(zel_PropertyObject* project)
{
    if (project == nullptr || gps::readOnlySession())
        return;
    {
        giu_UserManagement rights(project);
        if (!rights.isMenuAllowed(L"MENU_REMOVE_AUTOMERGE"))
            return;
    }
    giu_GuiContext::instance().beginBusy();
    // A failure ends the walk and is reported; the busy phase ends either way.
    try {
        vc_Collection<zel_PropertyObject> objects;
        objects.append(project);
        project->collectSubObjectsDeep(objects, ow_LinkKind::PROJECT | ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE,
                                       zel_TypeNumberList(), zel_TypeNumberList(), 0);
        for (std::uint32_t i = 0; i < objects.count(); ++i) {
            // Only objects that carry the mark are changed (and locked).
            long position = 0;
            if (objects.at(i)->findPropertyIndex("P_automerge", position))
                objects.at(i)->removePropertyValue("P_automerge");
        }
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, "ITREVIEW", 7667);
    } catch (...) {
        reportCaughtException("ITREVIEW", 7671);
    }
    giu_GuiContext::instance().endBusy();
}

}  // namespace zel_TreeView_menus_cpp

namespace tvm = zel_TreeView_menus_cpp;

// ===== the extra entries ================================================================================

void zel_TreeView::fillExtraMenu(zel_TreeView* view, VMenu* menu, VMenu* submenu, zel_PropertyObject* object,
                                 bool extra, zel_TableView* table)
{
    using tvm::gps::isExactly;
    using tvm::gps::isKind;
    if (view == nullptr || menu == nullptr || object == nullptr)
        return;
    VMenu* target = extra ? submenu : menu;
    if (target == nullptr)
        return;
    if (tvm::userAdministration() || isExactly<ow_DbNetwork>(object) || isExactly<ow_WasteBasket>(object) ||
        object->isDeleted())
        return;
    giu_UserManagement rights(object);
    const vc_String typeCode(object->type().asChar());

    if (!isExactly<zel_RootProject>(object)) {
        if (!isExactly<zel_Project>(object)) {
            if (extra && isKind<zel_WorldObject>(object) && !(object->type() == "Project"))
                addRemoveFromMajorMenu(view, target, object, rights);
            tvm::addKeyEntry(target, L"MENU_ASSIGNOWNERBYTREE", object, rights, tvm::byRight(L"MENU_ASSIGNOBJECTS"),
                             tvm::run(view, &zel_TreeView::selectAdditionalOwner));
        }
        const tvm::Rule selection = [table, object](giu_UserManagement&) { return tvm::selectionRule(table, object); };
        tvm::addEntry(target, giu_MenuDescriptionSteps::entryLabel(vc_String(L"MENU_ADDTABSELOBJS_TEXT1"), typeCode),
                      object, rights, tvm::both(tvm::byRight(L"MENU_ADDTABSELOBJS_TEXT1"), selection),
                      tvm::run(view, &zel_TreeView::addTableSelection));
        const tvm::Rule sameTypes = [table, object](giu_UserManagement&) { return tvm::sameTypes(table, object); };
        tvm::addEntry(target, giu_MenuDescriptionSteps::entryLabel(vc_String(L"MENU_MERGETABSELOBJS_TEXT1"), typeCode),
                      object, rights,
                      tvm::both(tvm::both(tvm::byRight(L"MENU_MERGETABSELOBJS_TEXT1"), selection), sameTypes),
                      tvm::run(view, &zel_TreeView::mergeTableSelection));
    }
    if (object->kindCode() == tvm::kKindWorld)
        tvm::addKeyEntry(target, L"MENU_ASSIGNOBJECTS", object, rights, tvm::byRight(L"MENU_ASSIGNOBJECTS"),
                         tvm::run(view, &zel_TreeView::assignObjects));
    if (isKind<zel_ObjectWithGraphic>(object))
        tvm::addKeyEntry(target, L"MENU_ADDGRAPHIC", object, rights, tvm::byRight(L"MENU_ADDGRAPHIC"),
                         tvm::run(view, &zel_TreeView::addGraphic));
    if (extra)
        tvm::addExtraGroup(view, target, object, rights);
    if (isKind<zel_WorldObject>(object))
        tvm::addKeyEntry(target, L"MENU_PROPAGATECONNECTIONPOINT", object, rights, {},
                         tvm::run(view, &zel_TreeView::propagateConnectionPoint));
    tvm::addKeyEntry(target, L"MENU_SPLITOBJECTS", object, rights, tvm::byRight(L"MENU_SPLITOBJECTS"),
                     tvm::run(view, &zel_TreeView::splitObjects));
    if (!extra)
        return;
    tvm::addKeyEntry(target, L"MENU_TRANSLATEOBJECTS", object, rights, tvm::byRight(L"MENU_TRANSLATEOBJECTS"),
                     tvm::run(view, &zel_TreeView::translateObjects));
    tvm::addKeyEntry(target, L"MENU_IMPORTDOCUMENTS", object, rights, tvm::byRight(L"MENU_IMPORTDOCUMENTS"),
                     tvm::run(view, &zel_TreeView::importReferencedDocuments));
    tvm::addKeyEntry(target, L"MENU_RESETCOPYFLAG", object, rights, {},
                     [object](VMenuItem&) { tvm::resetCopyFlagOf(object); });
    if (isKind<zel_Project>(object))
        tvm::addKeyEntry(target, L"MENU_REINITPROJECTDATABASE", object, rights,
                         tvm::byRight(L"MENU_REINITPROJECTDATABASE"),
                         tvm::run(view, &zel_TreeView::reinitProjectDatabase));
    if (isExactly<zel_Project>(object))
        tvm::addKeyEntry(
            target, L"MENU_REMOVE_AUTOMERGE", object, rights, tvm::byRight(L"MENU_REMOVE_AUTOMERGE"),
            [object](VMenuItem&) { tvm::removeAutomergeOf(object); }, L"MENUHELP_REMOVE_AUTOMERGE");
    tvm::addKeyEntry(target, L"MENU_SHOW_VISIBILITY", object, rights, {}, tvm::run(view, &zel_TreeView::showVisibility),
                     L"MENUHELP_SHOW_VISIBILITY");
}

void zel_TreeView::addRemoveFromMajorMenu(zel_TreeView* view, VMenu* menu, zel_PropertyObject* object,
                                          giu_UserManagement& rights)
{
    using tvm::gps::isKind;
    if (view == nullptr || menu == nullptr || object == nullptr)
        return;
    const bool networkAdministrator = isKind<ow_DbNetwork>(object) && tvm::gps::isAdministrator();
    // A project has no owner to leave; a network entry of a project only
    // for an administrator.
    if (object->type() == "Project" && !networkAdministrator)
        return;
    if (object->isAccessDenied() || object->hasCheckOutMark())
        return;
    vc_Collection<zel_PropertyObject> majors;
    object->collectMajorObjects(majors, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                zel_TypeNumberList());
    ow_UserManager::instance()->filterByAcl(majors);
    view->m_ownerObjects.clear();
    // A network entry held by one owner only keeps it: taken away from
    // there, the entry would hang nowhere in the network.
    if (networkAdministrator && majors.count() <= 1)
        return;
    for (std::uint32_t i = 0; i < majors.count(); ++i) {
        zel_PropertyObject* major = majors.at(i);
        if (major != nullptr && !typeIs(major, "CadDrawing") && !typeIs(major, "RootProject"))
            view->m_ownerObjects.appendIfAbsent(major);
    }
    if (view->m_ownerObjects.count() == 0)
        return;
    std::unique_ptr<VMenuItem> holder = tvm::submenu(L"MENU_REMOVEFROMMAJOR", L"MENUHELP_REMOVEFROMMAJOR");
    VPopupMenu* owners = holder->submenu();
    const tvm::Rule allowed = tvm::byRight(L"MENU_REMOVEFROMMAJOR");
    for (std::uint32_t i = 0; i < view->m_ownerObjects.count(); ++i) {
        zel_PropertyObject* major = view->m_ownerObjects.at(i);
        // The owner as the trees show it: two owners of one name differ by
        // the columns of their tree label.
        const vc_String label = zel_LangInterface::langStr(vc_String(major->type().asChar())) + L": " +
                                vc_String(major->treeText().asWChar());
        tvm::addEntry(
            owners, label, object, rights, allowed, [view](VMenuItem& item) { view->removeFromMajor(item.itemData()); },
            L"MENU_REMOVEFROMMAJOR", static_cast<int>(i));
    }
    holder->enable(allowed(rights));
    menu->append(std::move(holder));
}

// ===== the popup menu ===================================================================================

int zel_TreeView::rightButtonDown(int x, int y)
{
    return showPopupMenu(x, y) ? 1 : 0;
}

bool zel_TreeView::showPopupMenu(int x, int y)
{
    zel_PropertyObject* before = selectedObject();
    std::uint32_t flags = 0;
    const zel_TreeHandle handle = m_treeControl != nullptr ? m_treeControl->hitTest(x, y, flags) : 0;
    zel_PropertyObject* clicked = handle != 0 ? m_treeControl->objectOfHandle(handle) : nullptr;
    if (clicked != nullptr && vc_Environment::multiUser() == vc_MultiUserUpdate)
        refreshFromDatabase(clicked);
    // The project tree window drops its pending wire or cable pick.
    if (m_popupHook)
        m_popupHook(this);
    endConnectMode();
    if (dragStateOfViews != Idle) {
        // The press only ends the running drag, insert or data mode.
        clearDataMarks();
        setDragState(Idle);
        clearInsertObjects();
        m_cursorName = vc_String();
        return true;
    }
    if (clicked == nullptr) {
        showSpaceMenu(x, y);
        return true;
    }
    m_treeControl->selectHandle(handle);
    if (clicked != before)
        notifySelectionChanged();

    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    delete m_popupMenu;
    m_popupMenu = nullptr;
    delete m_menuObject;
    m_menuObject = nullptr;
    auto* menu = new VPopupMenu;
    const bool allowed = fillPopupMenu(menu, clicked);
    gui.endBusy();
    if (!allowed) {
        // The user may see no menu for the object: the view keeps none.
        delete menu;
        return false;
    }
    m_popupMenu = menu;

    // The chosen command may rebuild the tree or close the window: nothing
    // of the view is used after the menu.
    trackMenuAt(menu, x, y);
    return true;
}

void zel_TreeView::trackMenuAt(VPopupMenu* menu, int x, int y)
{
    // The point on the screen as the screen has it: the origins of the view
    // and its containers up to its top-level window, with that window's
    // frame and title (a dialog's owner lies elsewhere on the screen).
    const std::pair<int, int> screen = ui::Core::instance().clientToScreen(handle(), x, y);
    menu->track(this, screen.first, screen.second);
}

vc_String zel_TreeView::deleteEntryLabel(zel_PropertyObject* object)
{
    if (object == nullptr || !object->is_persistent())
        return vc_String();
    return giu_MenuDescriptionSteps::entryLabel(vc_String(L"TEXT_DELETE"), vc_String(object->type().asChar()));
}

bool zel_TreeView::fillPopupMenu(VPopupMenu* menu, zel_PropertyObject* object)
{
    using tvm::gps::isExactly;
    using tvm::gps::isKind;
    if (menu == nullptr || object == nullptr)
        return false;
    giu_UserManagement rights(object);
    // A network entry whose project cannot be opened has no rights to ask:
    // no menu at all.
    if (!rights.hasObject())
        return false;
    const bool readOnly = tvm::gps::readOnlySession();
    const bool administration = tvm::userAdministration();
    const auto deleteCommand = [this](VMenuItem&) { deleteSelected(); };

    // The object's own entries (edit, new objects, workflow, documents,
    // parents, articles, visibility, the information object's commands)
    // come from the main view's popup builder, first; the view's own follow.
    // A deleted object gets none, but for a delete pool, whose entry
    // recovers what it holds.
    if (!object->isDeleted() || isExactly<ow_DeletePool>(object))
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
            view->fillPopupMenu(this, menu, object);
    const std::size_t objectEntries = menu->count();

    if (administration) {
        const vc_String label = deleteEntryLabel(object);
        if (!typeIs(object, "VCS-UMGR") && tvm::gps::isAdministrator() && !label.isEmpty()) {
            // A system account is never deleted from here.
            const bool account = typeIs(object, "VCS-SACC");
            tvm::addEntry(
                menu, label, object, rights,
                [account](giu_UserManagement&) { return !account && tvm::gps::isAdministrator(); }, deleteCommand);
        }
        if (!tvm::userManagementWithoutReports(object))
            tvm::addReportsMenu(m_reportUtil, menu, object);
    } else if (!isExactly<ow_DbNetwork>(object) && !isExactly<ow_WasteBasket>(object) && !object->isDeleted()) {
        const bool root = isExactly<zel_RootProject>(object);
        const bool project = isExactly<zel_Project>(object);
        const vc_String label = deleteEntryLabel(object);
        if (!root && !project && !label.isEmpty())
            tvm::addEntry(menu, label, object, rights, tvm::byRight(L"MENU_DELETE"), deleteCommand);
        if (!root && !readOnly && isKind<zel_WorldObject>(object)) {
            if (typeIs(object, "ZEL-WIRE")) {
                tvm::addKeyEntry(menu, L"MENU_CONNECTWIRE", object, rights, {},
                                 tvm::run(this, &zel_TreeView::connectWire));
                tvm::addKeyEntry(menu, L"MENU_CHANGEWIRE", object, rights, {},
                                 tvm::run(this, &zel_TreeView::changeWire));
                tvm::addKeyEntry(menu, L"MENU_DISCONNECTWIRE", object, rights, {},
                                 tvm::run(this, &zel_TreeView::disconnectWire));
            }
            if (typeIs(object, "ZEL-ECAB")) {
                tvm::addKeyEntry(menu, L"MENU_CONNECTCABLE", object, rights, {},
                                 tvm::run(this, &zel_TreeView::connectCable));
                tvm::addKeyEntry(menu, L"MENU_CHANGECABLE", object, rights, {},
                                 tvm::run(this, &zel_TreeView::changeCable));
                tvm::addKeyEntry(menu, L"MENU_DISCONNECTCABLE", object, rights, {},
                                 tvm::run(this, &zel_TreeView::disconnectCable));
            }
        }
        if (!project) {
            tvm::addKeyEntry(menu, L"MENU_CUT", object, rights, tvm::byRight(L"MENU_CUT"),
                             [this](VMenuItem&) { cutSelected(); });
            tvm::addKeyEntry(menu, L"MENU_COPY", object, rights, tvm::byRight(L"MENU_COPY"),
                             [this](VMenuItem&) { copySelected(false); });
            tvm::addKeyEntry(menu, L"MENU_PASTE", object, rights, tvm::byRight(L"MENU_PASTE"),
                             [this](VMenuItem&) { paste(false); });
            tvm::addKeyEntry(menu, L"MENU_PASTEMULTI", object, rights, tvm::byRight(L"MENU_PASTEMULTI"),
                             [this](VMenuItem&) { paste(true); });
        }
        if (!root && !project) {
            // The pick that follows is prompted: the user is told what to click.
            tvm::addKeyEntry(menu, L"MENU_DATAFROM", object, rights, tvm::outsideReadOnly(), [this](VMenuItem&) {
                beginDataFrom();
                if (dragState() == DataFrom)
                    cmd_DataFromTo::tellPick(true);
            });
            tvm::addKeyEntry(menu, L"MENU_DATATO", object, rights, tvm::outsideReadOnly(), [this](VMenuItem&) {
                beginDataTo();
                if (dragState() == DataTo)
                    cmd_DataFromTo::tellPick(false);
            });
            fillExtraMenu(this, menu, menu, object, false, m_menuContext);
        }
        if (typeIs(object, "ZEL-ROOM"))
            tvm::addKeyEntry(menu, L"MENU_CALCULATELIGHT", object, rights, tvm::outsideReadOnly(),
                             tvm::run(this, &zel_TreeView::calculateLight));
        if (typeIs(object, "WUB-RPLN")) {
            tvm::addKeyEntry(menu, L"MENU_IMPORTROLLS", object, rights, tvm::outsideReadOnly(),
                             tvm::run(this, &zel_TreeView::importRolls));
            tvm::addKeyEntry(menu, L"MENU_UPDATEROLLS", object, rights, tvm::outsideReadOnly(),
                             tvm::run(this, &zel_TreeView::updateRolls));
        }
        tvm::addReportsMenu(m_reportUtil, menu, object);
        tvm::addKeyEntry(
            menu, L"MENU_SEARCH", object, rights, {}, [this](VMenuItem&) { openSearchWindow(); }, L"MENUHELP_SEARCH");
        tvm::addKeyEntry(menu, L"MENU_PROPERTYCHECK", object, rights, {},
                         tvm::run(this, &zel_TreeView::checkProperties));
        if ((isKind<zel_Project>(object) || isKind<ow_Document>(object) ||
             object->kindCode() == tvm::kKindDocumentGroup) &&
            owu_Pdf::isPdfConfigured())
            tvm::addKeyEntry(menu, L"MENU_CREATEPDF", object, rights, {}, tvm::run(this, &zel_TreeView::createPdf),
                             L"MENUHELP_CREATEPDF");
        if (isExactly<zel_CadDrawing>(object))
            tvm::addKeyEntry(menu, L"MENU_NEUTRALDWGEXPORT", object, rights, {},
                             tvm::run(this, &zel_TreeView::exportNeutralDwg), L"MENUHELP_NEUTRALDWGEXPORT");
        addRemoveFromMajorMenu(this, menu, object, rights);
        tvm::addKeyEntry(
            menu, inProjectTreeWindow() ? L"MENU_RELOAD" : L"MENU_ACTUAL", object, rights, {},
            [this](VMenuItem&) { buildTree(1); }, L"MENUHELP_ACTUAL");
    } else if (isExactly<ow_DbNetwork>(object) && tvm::gps::isAdministrator()) {
        addRemoveFromMajorMenu(this, menu, object, rights);
    }

    const tvm::Rule editableView = [this](giu_UserManagement&) { return m_editable != 0; };
    const bool structureEntries =
        !administration && ow_GlobalContext::instance().currentProject() == nullptr && typeIs(object, "VCS-DOM");
    if (!structureEntries) {
        tvm::addKeyEntry(menu, L"MENU_TREEVIEW", object, rights, editableView, [this](VMenuItem&) { editTreeLabel(); });
    } else {
        tvm::addKeyEntry(menu, L"MENU_TREEVIEW", object, rights, {}, [this](VMenuItem&) { editTreeLabel(); });
        tvm::addKeyEntry(menu, L"MENU_EXPORT_DBSTRUCT", object, rights, {},
                         [this](VMenuItem&) { exportDatabaseStructure(); });
        // Importing replaces the database network: it takes the right that
        // changing the network's structure entries takes.
        const tvm::Rule networkAdministration = [object](giu_UserManagement&) {
            return tvm::gps::mayEdit(object, {ow_UserManager::ADMINISTRATOR, ow_UserManager::CREATEDATABASE});
        };
        tvm::addKeyEntry(menu, L"MENU_IMPORT_DBSTRUCT", object, rights, tvm::both(editableView, networkAdministration),
                         [this](VMenuItem&) { importDatabaseStructure(); });
    }
    // An entry the view has itself stands once: the view's.
    giu_PopupUtil::dropRepeatedEntries(*menu, 0, objectEntries);
    // The description files reshape the whole menu, the object's entries
    // included.
    giu_PopupUtil::applyMenuDescription(menu, object, 0);
    return true;
}

// ===== commands built here ==============================================================================

void zel_TreeView::resetCopyFlag()
{
    tvm::resetCopyFlagOf(selectedObject());
}

void zel_TreeView::removeAutomerge()
{
    tvm::removeAutomergeOf(selectedObject());
}

void zel_TreeView::updateRolls() {}
