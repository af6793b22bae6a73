// The data commands of the popup dialog: between the popup's object, the
// objects the user selects in the attached CAD host and the object's owners.
#include "zel_Dialog.h"

#include "PError.h"
#include "VirtualCmdSystem.h"
#include "cmd_DataFromTo.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "giu_PopupDataCommands.h"
#include "giu_UserManagement.h"
#include "kit.h"
#include "kit_Menu.h"
#include "mfc_infoDialog.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "ow_WasteBasket.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorReport.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"
#include "zel_TokenString.h"
#include "zel_TreeDialog.h"
#include "zel_TreeView.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"
#include "zel_XObjectGraphic.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace giu_PopupCommands_data_cpp {

giu_AlternativeTreeDialogs* g_treeDialogs = nullptr;

std::wstring langText(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

std::wstring typeText(zel_PropertyObject* object)
{
    return zel_LangInterface::langStr(vc_String(object->type().asChar())).wstr();
}

bool isDrawingType(zel_PropertyObject* object)
{
    return object->type() == "CadDrawing";
}

zel_XCadEvent* cadHost()
{
    return ow_UtilityContext::instance().cadApplication();
}

// The caption, sizing border, system menu and the frames of a dialog.
constexpr std::uint32_t kFrameStyles =
    ui::style::Caption | ui::style::SizingBorder | ui::style::SysMenu | ui::style::ModalFrame | ui::style::Border;

// The take-over question with its three buttons: 1 only the objects of the
// popup object's type, 2 all, 3 cancel (0 when nobody answered). The main
// view asks when there is one, else the layer's own question does.
int askDifferentTypes(const wchar_t* questionKey)
{
    const std::wstring title = langText(L"TITLE_SETINSTANCE_DIFFERENTTYPES");
    const std::wstring equal = langText(L"BUTTON_YESEQUALTYPE");
    const std::wstring all = langText(L"BUTTON_YESALL");
    const std::wstring cancel = langText(L"BUTTON_CANCEL");
    const std::wstring question = langText(questionKey);
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
        return view->askWithButtons(true, title.c_str(), equal.c_str(), all.c_str(), cancel.c_str(), L"%s",
                                    question.c_str());
    const int answer =
        mfc_infoDialog(5, title.c_str(), nullptr, question.c_str(), equal.c_str(), all.c_str(), cancel.c_str(), 0);
    return answer >= mfc_info::kFirstButton && answer <= mfc_info::kFirstButton + 2
               ? answer - mfc_info::kFirstButton + 1
               : 0;
}

// A yes/no question to the user: the main view's, else the layer's own.
// (The error manager's question answers no in every session: the take-over
// would never run.)
bool askYesNo(const wchar_t* questionKey)
{
    const std::wstring question = langText(questionKey);
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
        return view->askYesNo(false, nullptr, L"%s", question.c_str());
    const std::wstring yes = langText(L"BUTTON_YES");
    const std::wstring no = langText(L"BUTTON_NO");
    return mfc_infoDialog(4, L"", nullptr, question.c_str(), yes.c_str(), no.c_str(), nullptr, 0) ==
           mfc_info::kFirstButton;
}

// The owners of one owner list, through the user manager's access filter
// when there is one.
vc_Collection<zel_PropertyObject> visibleObjects(const vc_Collection<zel_PropertyObject>& objects)
{
    vc_Collection<zel_PropertyObject> visible = objects;
    if (ow_UserManager* users = ow_UserManager::instance())
        users->filterByAcl(visible);
    return visible;
}

// Runs use on the main view's alternative tree dialog and hands the dialog
// back; nothing when there is none. The per-user value
// "INVOKE_OLD_SYNC_DRAWING" = "1" asks for the layer's own tree dialog
// instead: the callers open that themselves.
void withTreeDialog(const std::function<void(giu_AlternativeTreeDialog&)>& use)
{
    const vc_String choice = vc_Environment::getRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SYNC_DRAWING"));
    if (std::wstring(choice.wstr()) == L"1")
        return;
    giu_AlternativeTreeDialogs* dialogs = giu_AlternativeTreeDialogs::current();
    giu_AlternativeTreeDialog* dialog = dialogs != nullptr ? dialogs->newTreeDialog() : nullptr;
    if (dialog == nullptr)
        return;
    use(*dialog);
    dialogs->deleteTreeDialog(dialog);
}

}  // namespace giu_PopupCommands_data_cpp

giu_AlternativeTreeDialogs* giu_AlternativeTreeDialogs::current()
{
    return giu_PopupCommands_data_cpp::g_treeDialogs;
}

void giu_AlternativeTreeDialogs::install(giu_AlternativeTreeDialogs* dialogs)
{
    giu_PopupCommands_data_cpp::g_treeDialogs = dialogs;
}

void zel_PopupDialog::addDataCommands(VMenu* menu, bool fromObjectMenu)
{
    using namespace giu_PopupCommands_data_cpp;
    setStyle(style() & ~kFrameStyles);
    m_popupMenu = menu;
    if (menu == nullptr || m_object == nullptr || dynamic_cast<zel_CadDrawing*>(m_object) != nullptr || fromObjectMenu)
        return;
    const bool host = cadHost() != nullptr;
    using Handler = void (zel_PopupDialog::*)(VMenuItem&);
    const auto handlerOf = [this](Handler handler) {
        return [this, handler](VMenuItem& item) { (this->*handler)(item); };
    };
    const auto addCommand = [&](VMenu* into, const wchar_t* key, Handler handler) {
        return into->addItem(langText(key), handlerOf(handler));
    };
    addCommand(menu, L"MENU_DATAFROM", &zel_PopupDialog::onDataFrom)->enable(host);
    addCommand(menu, L"MENU_DATATO", &zel_PopupDialog::onDataTo)->enable(host);
    if (!host)
        return;
    addCommand(menu, L"MENU_GRAPHICTO", &zel_PopupDialog::onGraphicTo);
    addCommand(menu, L"MENU_ADDGRAPHICS", &zel_PopupDialog::onAddGraphics);

    m_relatedObjects.clear();
    m_relatedObjects.append(m_object);
    vc_Collection<zel_PropertyObject> owners;
    m_object->collectMajorObjectsBySpec(owners, ow_LinkKind::STRUCTURE, zel_TokenString(), zel_TokenString());
    m_object->collectMajorObjectsBySpec(owners, ow_LinkKind::COMPOSITE, zel_TokenString(), zel_TokenString());
    for (uint32_t i = 0; i < owners.count(); ++i)
        m_relatedObjects.append(owners.at(i));

    const auto addOwnerList = [&](const wchar_t* key, const wchar_t* helpKey, Handler handler) {
        std::unique_ptr<VMenuItem> submenu = VMenuItem::makeSubmenu(langText(key), langText(helpKey));
        for (uint32_t i = 0; i < m_relatedObjects.count(); ++i) {
            zel_PropertyObject* object = m_relatedObjects.at(i);
            if (isDrawingType(object))
                continue;
            VMenuItem* entry = submenu->submenu()->addItem(typeText(object) + L": " + object->name().asWChar(),
                                                           handlerOf(handler), int(i));
            entry->setHelp(langText(helpKey));
        }
        if (submenu->submenu()->count() != 0)
            menu->append(std::move(submenu));
    };
    addOwnerList(L"MENU_ACAD_NONPLACED", L"MENUHELP_ACAD_NONPLACED", &zel_PopupDialog::onNonPlaced);
    addOwnerList(L"MENU_ACAD_STARTTREE", L"MENUHELP_ACAD_STARTTREE", &zel_PopupDialog::onStartTree);
    addCommand(menu, L"MENU_ACAD_INSPECTOR", &zel_PopupDialog::onCadInspector);

    zel_PropertyObject* object = m_object;
    if (dynamic_cast<ow_DbNetwork*>(object) != nullptr || dynamic_cast<ow_WasteBasket*>(object) != nullptr ||
        dynamic_cast<zel_RootProject*>(object) != nullptr || dynamic_cast<zel_Project*>(object) != nullptr ||
        object->isDeleted() || dynamic_cast<zel_WorldObject*>(object) == nullptr || object->isAccessDenied() ||
        object->hasCheckOutMark())
        return;
    giu_UserManagement rights(object);

    std::unique_ptr<VMenuItem> remove =
        VMenuItem::makeSubmenu(langText(L"MENU_REMOVEFROMMAJOR"), langText(L"MENUHELP_REMOVEFROMMAJOR"));
    const vc_Collection<zel_PropertyObject> visible = visibleObjects(m_relatedObjects);
    for (uint32_t i = 1; i < m_relatedObjects.count(); ++i) {
        zel_PropertyObject* owner = m_relatedObjects.at(i);
        if (isDrawingType(owner) || visible.indexOf(owner) < 0)
            continue;
        VMenuItem* entry =
            remove->submenu()->addItem(typeText(owner) + L": " + owner->treeText().asWChar(),
                                       giu_UserManagement::guarded(object, L"MENU_REMOVEFROMMAJOR",
                                                                   handlerOf(&zel_PopupDialog::onRemoveFromMajor)),
                                       int(i));
        entry->setHelp(langText(L"MENU_REMOVEFROMMAJOR"));
    }
    if (remove->submenu()->count() != 0) {
        remove->enable(rights.isMenuAllowed(L"MENU_REMOVEFROMMAJOR"));
        menu->append(std::move(remove));
    }
    VMenuItem* assign = menu->addItem(
        langText(L"MENU_ASSIGNOWNERBYTREE"),
        giu_UserManagement::guarded(object, L"MENU_ASSIGNOBJECTS", handlerOf(&zel_PopupDialog::onAssignOwnerByTree)));
    assign->enable(rights.isMenuAllowed(L"MENU_ASSIGNOBJECTS"));
}

namespace giu_PopupCommands_data_cpp {

// The CAD host's selection of objects of the popup object's class, after the
// user's prompt (one object or several). False without object or host and
// when the user selected nothing; an empty result is reported in the
// dialog's error box.
bool selectFromHost(zel_PopupDialog& dialog, bool single, vc_Collection<zel_PropertyObject>& selected)
{
    zel_XCadEvent* attached = cadHost();
    if (dialog.object() == nullptr || attached == nullptr)
        return false;
    zel_XCadEvent& host = *attached;
    dialog.endPopup();
    if (single) {
        if (host.selectObject(zel_UcString(langText(L"TEXT_SELECT_OBJECT").c_str())) == 0)
            return false;
    } else if (host.selectObjects(zel_UcString(langText(L"TEXT_SELECT_OBJECTS").c_str())) != 1) {
        return false;
    }
    vc_Collection<zel_UcString> classNames;
    zel_UcString className(dialog.object()->class_name());
    classNames.append(&className);
    host.selectedObjectsOfTypes(classNames, selected);
    if (selected.count() == 0) {
        dialog.reportError(langText(L"ERROR_NOOBJECT"));
        return false;
    }
    return true;
}

// Asks once, at the first selected object of another type than the popup
// object's, whether those are to be dropped or all kept. False when the user
// cancelled: then nothing is to change.
bool settleDifferentTypes(zel_PropertyObject* popupObject, vc_Collection<zel_PropertyObject>& selected,
                          const wchar_t* questionKey)
{
    std::vector<uint32_t> dropped;
    bool asked = false;
    int answer = 0;
    for (uint32_t i = 0; i < selected.count(); ++i) {
        zel_PropertyObject* object = selected.at(i);
        if (object == nullptr || object->type() == popupObject->type())
            continue;
        if (!asked) {
            asked = true;
            answer = askDifferentTypes(questionKey);
            if (answer != 1 && answer != 2)
                return false;
        }
        if (answer == 2)
            break;
        dropped.push_back(i);
    }
    for (auto i = dropped.rbegin(); i != dropped.rend(); ++i)
        selected.removeAt(*i);
    return true;
}

void updateGraphics(zel_PropertyObject* object)
{
    if (auto* withGraphic = dynamic_cast<zel_ObjectWithGraphic*>(object))
        withGraphic->updateObjectGraphics();
}

}  // namespace giu_PopupCommands_data_cpp

void zel_PopupDialog::onDataTo(VMenuItem&)
{
    using namespace giu_PopupCommands_data_cpp;
    zel_PropertyObject* source = m_object;
    vc_Collection<zel_PropertyObject> selected;
    if (!selectFromHost(*this, false, selected) ||
        !settleDifferentTypes(source, selected, L"ASK_SETINSTANCE_DIFFERENTTYPES"))
        return;
    for (uint32_t i = 0; i < selected.count(); ++i) {
        zel_PropertyObject* target = selected.at(i);
        cmd_DataFromTo command;
        if (command.transfer(source, target) != 0)
            updateGraphics(target);
    }
}

void zel_PopupDialog::onDataFrom(VMenuItem&)
{
    using namespace giu_PopupCommands_data_cpp;
    zel_PropertyObject* target = m_object;
    vc_Collection<zel_PropertyObject> selected;
    if (!selectFromHost(*this, true, selected))
        return;
    zel_PropertyObject* source = selected.at(0);
    if (source->type() != target->type() && !askYesNo(L"YESNO_SETINSTANCE_DIFFERENTTYPES"))
        return;
    cmd_DataFromTo command;
    if (command.transfer(source, target) == 0)
        reportError(langText(L"ERROR_NOOBJECT"));
    updateGraphics(target);
}

// The command layer's merge of graphic entries: the user picks there the
// object whose entries the popup's object takes over.
void zel_PopupDialog::onAddGraphics(VMenuItem&)
{
    auto* object = dynamic_cast<zel_WorldObject*>(m_object);
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (object == nullptr || commands == nullptr)
        return;
    vc_Collection<zel_PropertyObject> objects;
    objects.append(object);
    commands->runCommand("cmd_MergeGraphicEntries", nullptr, &objects);
}

void zel_PopupDialog::onNonPlaced(VMenuItem& item)
{
    using namespace giu_PopupCommands_data_cpp;
    zel_XCadEvent* host = cadHost();
    zel_PropertyObject* object = m_relatedObjects.at(uint32_t(item.itemData()));
    if (host == nullptr || object == nullptr)
        return;
    // The host's own command language: (ZEL_NONPLACED "<loid> ").
    const std::string request = "(ZEL_NONPLACED \"" + std::string(object->loidText().asChar()) + " \")\n";
    host->sendCommandText(zel_UcString(request.c_str()));
}

void zel_PopupDialog::onStartTree(VMenuItem& item)
{
    using namespace giu_PopupCommands_data_cpp;
    zel_PropertyObject* object = m_relatedObjects.at(uint32_t(item.itemData()));
    if (cadHost() == nullptr || object == nullptr)
        return;
    // "INVOKE_OLD_SYNC_DRAWING" = "1": the layer's own tree dialog, on the
    // main view, for as long as the user keeps it open.
    const vc_String choice = vc_Environment::getRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SYNC_DRAWING"));
    if (std::wstring(choice.wstr()) == L"1") {
        const std::unique_ptr<zel_TreeDialog> dialog =
            std::make_unique<zel_TreeDialog>(giu_GuiContext::instance().dialogParent());
        dialog->loadTreeDialog(object);
        return;
    }
    withTreeDialog([object](giu_AlternativeTreeDialog& dialog) { dialog.show(object, 1, zel_UcString(L"")); });
}

void zel_PopupDialog::onCadInspector(VMenuItem&)
{
    using namespace giu_PopupCommands_data_cpp;
    zel_XCadEvent* host = cadHost();
    if (host != nullptr && m_object != nullptr)
        host->showInspector(m_object, 0);
}

void zel_PopupDialog::onRemoveFromMajor(VMenuItem& item)
{
    if (ow_KernelState::instance().isReadOnly())
        return;
    zel_PropertyObject* owner = m_relatedObjects.at(uint32_t(item.itemData()));
    zel_PropertyObject* object = m_object;
    if (owner == nullptr || object == nullptr || owner == object)
        return;
    if (owner->type() == "VCS-DGRP") {
        giu_DocumentUtil documents;
        if (!documents.checkDocumentsReadIn(object, true, false))
            return;
    }
    owner->removeSubObject(object, ow_LinkKind::STRUCTURE);
    owner->removeSubObject(object, ow_LinkKind::COMPOSITE);
    vc_Collection<zel_PropertyObject> parts;
    object->collectSubObjectsBySpec(parts, ow_LinkKind::COMPOSITE, zel_TokenString(), zel_TokenString());
    for (uint32_t i = 0; i < parts.count(); ++i)
        owner->removeSubObject(parts.at(i), ow_LinkKind::STRUCTURE);
}

void zel_PopupDialog::onAssignOwnerByTree(VMenuItem&)
{
    using namespace giu_PopupCommands_data_cpp;
    if (ow_KernelState::instance().isReadOnly() || dynamic_cast<zel_WorldObject*>(m_object) == nullptr)
        return;
    zel_PropertyObject* object = m_object;
    zel_PropertyObject* project = object->project();
    if (project == nullptr || !owu_DefaultObjectUtil::ensureObjectManager())
        return;
    // "INVOKE_OLD_SYNC_DRAWING" = "1": the owner is picked in the layer's
    // own tree dialog, as the tree view's command picks it.
    const vc_String choice = vc_Environment::getRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SYNC_DRAWING"));
    if (std::wstring(choice.wstr()) == L"1") {
        const vc_String title = zel_LangInterface::langStr(vc_String(L"TITLE_SELECT_ADDITIONAL_OWNER"));
        zel_TreeView::linkBelowOwner(zel_TreeView::pickOwnerInTreeDialog(project, title, nullptr), object, nullptr);
        return;
    }
    withTreeDialog([object, project](giu_AlternativeTreeDialog& dialog) {
        dialog.show(project, 1, zel_UcString(L""));
        if (!dialog.wasAccepted())
            return;
        zel_PropertyObject* chosen = dialog.chosenObject();
        if (chosen != nullptr && chosen != object)
            dialog.assign(object, chosen);
    });
}

namespace giu_PopupCommands_data_cpp {

// The graphic copy's reports name the popup dialog.
constexpr const char* kGraphicCopyUnit = "IPOPDLG";

// One entry's, object's or graphic's part of the graphic copy: a database
// error is reported as a sub-object access report and only that part is
// left out; the copy goes on with the next one. True when the part ran.
template <class Work>
bool copyPart(int line, Work&& work)
{
    const vc_String key(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB");
    try {
        work();
        return true;
    } catch (const PError& error) {
        reportObjectDatabaseError(key, error, nullptr, 2, kGraphicCopyUnit, line);
    } catch (...) {
        reportObjectError(key, nullptr, 2, kGraphicCopyUnit, line);
    }
    return false;
}

// The graphic entries of the view type whose graphic type is 0 (new
// handles, the caller's). An entry that cannot be read is reported and
// left out.
void plainEntriesOf(zel_ObjectWithGraphic* object, const zel_String& viewType, vc_Collection<zel_GraphicEntry>& entries)
{
    vc_Collection<zel_GraphicEntry> all;
    object->getGraphicEntries(&all);
    for (uint32_t i = 0; i < all.count(); ++i) {
        zel_GraphicEntry* entry = all.at(i);
        bool plain = false;
        copyPart(__LINE__, [&] { plain = entry->graphicKey().getViewType() == viewType && entry->graphicType() == 0; });
        if (plain)
            entries.append(entry);
        else
            zel_GraphicEntry::deleteEntry(&entry);
    }
}

// The object's graphics in the current drawing that are not texts; a
// graphic that cannot be read is reported and left out.
void graphicsInDrawing(zel_ObjectWithGraphic* object, zel_CadDrawing* drawing,
                       vc_Collection<zel_XObjectGraphic>& graphics)
{
    vc_Collection<zel_XObjectGraphic> all;
    object->getObjectGraphics(all);
    for (uint32_t i = 0; i < all.count(); ++i) {
        zel_XObjectGraphic* graphic = all.at(i);
        bool shown = false;
        copyPart(__LINE__, [&] {
            shown =
                graphic != nullptr && graphic->getDrawing() == drawing && graphic->getGraphicKey().getReality() != 3;
        });
        if (shown)
            graphics.append(graphic);
    }
}

}  // namespace giu_PopupCommands_data_cpp

void zel_PopupDialog::onGraphicTo(VMenuItem&)
{
    using namespace giu_PopupCommands_data_cpp;
    auto* source = dynamic_cast<zel_WorldObject*>(m_object);
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    if (source == nullptr || drawing == nullptr || keys == nullptr || keys->count() == 0 || keys->at(0) == nullptr ||
        cadHost() == nullptr)
        return;
    const zel_String viewType = keys->at(0)->getViewType();
    vc_Collection<zel_PropertyObject> selected;
    if (!selectFromHost(*this, false, selected) ||
        !settleDifferentTypes(source, selected, L"ASK_COPYGRAPHIC_DIFFERENTTYPES"))
        return;

    vc_Collection<zel_GraphicEntry> sourceEntries;
    plainEntriesOf(source, viewType, sourceEntries);
    std::vector<zel_WorldObject*> targets;
    for (uint32_t i = 0; i < selected.count(); ++i) {
        auto* target = dynamic_cast<zel_WorldObject*>(selected.at(i));
        if (target == nullptr || target == source)
            continue;
        vc_Collection<zel_GraphicEntry> own;
        const bool changed = copyPart(__LINE__, [&] {
            plainEntriesOf(target, viewType, own);
            for (uint32_t n = 0; n < own.count(); ++n)
                target->removeGraphicEntry(own.at(n));
            for (uint32_t n = 0; n < sourceEntries.count(); ++n)
                target->addGraphicEntry(sourceEntries.at(n));
        });
        zel_GraphicEntry::deleteAll(own);
        if (changed)
            targets.push_back(target);
    }

    vc_Collection<zel_XObjectGraphic> sourceGraphics;
    graphicsInDrawing(source, drawing, sourceGraphics);
    const bool withKey = sourceGraphics.count() != 0;
    const zel_GraphicKey key =
        withKey ? sourceGraphics.at(sourceGraphics.count() - 1)->getGraphicKey() : zel_GraphicKey();
    for (zel_WorldObject* target : targets) {
        vc_Collection<zel_XObjectGraphic> graphics;
        graphicsInDrawing(target, drawing, graphics);
        for (uint32_t n = 0; n < graphics.count(); ++n) {
            zel_XObjectGraphic* graphic = graphics.at(n);
            copyPart(__LINE__, [&] {
                if (withKey)
                    graphic->setGraphicKey(key);
                graphic->setOption(zel_XCadObject::UpdatePending | zel_XCadObject::Moved, true);
                graphic->updateInDrawing();
            });
        }
    }
    zel_GraphicEntry::deleteAll(sourceEntries);
}
