// The object sections of the popup builder: the edit entry, the add-object
// submenu, the entries of a property line, of the root project, the waste
// basket and the delete pools, the project user entries and the plant and
// visibility entries.
#include "giu_PopupUtil.h"

#include "PClass.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "giu_UserManagement.h"
#include "ow_Article.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "vc_TokenString.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"

#include <initializer_list>
#include <utility>

namespace giu_PopupUtil_sections_cpp {

using Right = ow_UserManager::Right;

vc_String& refusalText()
{
    static vc_String reason;
    return reason;
}

void clearRefusal()
{
    refusalText() = vc_String();
}

const vc_String& refusal()
{
    return refusalText();
}

bool refuse(const wchar_t* key, const vc_String& argument)
{
    std::wstring reason = text(key).wstr();
    if (const std::size_t at = reason.find(L"%s"); at != std::wstring::npos)
        reason.replace(at, 2, argument.wstr());
    refusalText() = vc_String(reason.c_str());
    return false;
}

bool readOnlySession()
{
    if (!ow_GlobalContext::instance().kernelState().isReadOnly())
        return false;
    refuse(L"MENUWHY_READONLY_SESSION");
    return true;
}

bool hasAnyRight(std::initializer_list<Right> rights)
{
    std::wstring names;
    for (Right right : rights) {
        if (ow_UserManager::instance()->hasRight(right) != 0)
            return true;
        if (!names.empty())
            names += text(L"MENUWHY_OR").wstr();
        names += L"\"" + ow_UserManager::rightLabel(right).wstr() + L"\"";
    }
    return refuse(L"MENUWHY_RIGHT", vc_String(names.c_str()));
}

bool hasRight(Right right)
{
    return hasAnyRight({right});
}

bool isAdministrator()
{
    return hasAnyRight({ow_UserManager::ADMINISTRATOR});
}

// The object's own rule decides (zel_PropertyObject::mayEdit, with the
// rights as its mask); when it refuses, the reason is found in the order it
// asks: the session, the check-out mark, the write protection, the rights.
bool mayEdit(zel_PropertyObject* object, std::initializer_list<Right> rights)
{
    int mask = 0;
    for (Right right : rights)
        mask |= ow_UserManager::rightBit(right);
    if (object->mayEdit(mask))
        // A right no mask names is asked by its name.
        return mask != 0 || rights.size() == 0 || hasAnyRight(rights);
    if (readOnlySession())
        return false;
    if (object->hasCheckOutMark())
        return refuse(L"MENUWHY_CHECKEDOUT");
    if (object->isReadOnly())
        return refuse(L"MENUWHY_READONLY_OBJECT");
    hasAnyRight(rights);
    return false;
}

vc_String text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

// Whether a ","-list of type codes names the code as one whole word.
bool namesCode(const vc_String& codes, const vc_String& code)
{
    return vc_TokenString(codes, vc_String(L",")).hasWord(code);
}

bool hasLayoutAmongGraphics(zel_ObjectWithGraphic* object)
{
    vc_Collection<zel_XObjectGraphic> graphics;
    object->getObjectGraphics(graphics);
    for (std::uint32_t i = 0; i < graphics.count(); ++i)
        if (isKind<zel_XLayoutGraphic>(graphics.at(i)))
            return true;
    return false;
}

}  // namespace giu_PopupUtil_sections_cpp

namespace gps = giu_PopupUtil_sections_cpp;

// ===== edit and add-object =============================================================================

void giu_PopupUtil::addEditEntry(VObject* window, VMenu* menu, zel_PropertyObject* object)
{
    if (window == nullptr || menu == nullptr || object == nullptr)
        return;
    if (m_objectKind == Other || m_objectKind == PropertyLine || typeIs(object, "VCS-UMGR") || m_severalObjects)
        return;
    vc_String label;
    label.format(gps::text(L"TEXT_EDIT").asWChar(), zel_LangInterface::langStr(vc_String(object->type().asChar())));
    std::function<bool()> allowed;
    if (m_objectKind == NetworkEntry) {
        auto* entry = static_cast<ow_DbNetwork*>(object);
        allowed = [entry] {
            if (entry->status() != 0)
                return gps::refuse(L"MENUWHY_NETWORKSTATUS");
            if (typeIs(entry, "CTN-TASK"))
                return gps::refuse(L"MENUWHY_TYPE", gps::text(L"CTN-TASK"));
            const bool structure = typeIs(entry, "VCS-NODE") || typeIs(entry, "VCS-DBGP") || typeIs(entry, "VCS-DOM");
            return !structure || gps::mayEdit(entry, {ow_UserManager::ADMINISTRATOR, ow_UserManager::CREATEDATABASE});
        };
    }
    addLabelledEntry(menu, label.wstr(), &giu_PopupUtil::onEdit, std::move(allowed));
}

void giu_PopupUtil::addAddObjectMenu(VObject* window, VMenu* menu, zel_PropertyObject* object)
{
    if (window == nullptr || menu == nullptr || object == nullptr || !settings::Mhlv.on())
        return;
    VPopupMenu* submenu = menu->addSubmenu(gps::text(L"MENU_ADD_OBJECT").wstr());
    VMenuItem* holder = menu->itemAt(menu->count() - 1);
    vc_TokenString list(vc_String(), vc_String(L";"));
    // The session's object manager: the definition database's, registered
    // on first use (quietly: a menu being built says nothing).
    if (zel_ObjectManager* objects = giu_sessionObjectManager(true)) {
        static const vc_TokenString excluded(
            vc_String(L"Project,CadDrawing,ZEL-RDOC,ZEL-REPO,VCS-DGRP,VCS-REVI,VCS-TITL,VCS-IPTD,VCS-IAMD,VCS-IPND,"
                      L"VCS-IDWD"),
            vc_String(L","));
        const vc_String own(object->type().asChar());
        vc_Collection<zel_TokenString> rules;
        objects->getAddRules(rules);
        for (std::uint32_t r = 0; r < rules.count(); ++r) {
            const zel_TokenString* rule = rules.at(r);
            // The owner codes are whole codes: "ZEL-PIP" is not "ZEL-PIPE".
            if (rule == nullptr || !gps::namesCode(vc_String(rule->word(0).asChar()), own))
                continue;
            const vc_TokenString codes(vc_String(rule->word(1).asChar()), vc_String(L","));
            for (int i = 0; i < codes.wordNumber(); ++i) {
                const vc_String code = codes.word(i);
                if (code.isEmpty() || excluded.hasWord(code))
                    continue;
                vc_String word = zel_LangInterface::langStr(code);
                word += L",";
                word += code;
                list.addWord(word);
            }
        }
    }
    list.sort();
    m_addObjectEntries.clear();
    for (int i = 0; i < list.wordNumber(); ++i)
        m_addObjectEntries.push_back(list.word(i));
    for (std::size_t i = 0; i < m_addObjectEntries.size(); ++i) {
        const std::wstring& word = m_addObjectEntries[i].wstr();
        const std::wstring label = word.substr(0, word.find(L','));
        VMenuItem* item = addLabelledEntry(submenu, label, &giu_PopupUtil::onAddObject, {}, int(i));
        item->setHelp(label);
    }
    if (m_addObjectEntries.empty())
        greySubmenu(holder, gps::text(L"MENUWHY_NOADDTYPES"));
}

// ===== a property line ===================================================================================

void giu_PopupUtil::addPropertyEntries(VObject* window, VMenu* menu, zel_PropertyObject* line)
{
    if (window == nullptr || menu == nullptr || line == nullptr || m_objectKind != PropertyLine ||
        gps::readOnlySession())
        return;
    const auto writable = [] { return !gps::readOnlySession(); };
    addEntry(menu, L"MENU_EDITPROPERTY", &giu_PopupUtil::onEditProperty,
             [] { return !gps::readOnlySession() && gps::hasRight(ow_UserManager::CHANGE_FORMAT); });
    addEntry(menu, L"MENU_VIEWPROPERTY", &giu_PopupUtil::onViewProperty);
    addEntry(menu, L"MENU_EDITONLYOBJECTPROPERTY", &giu_PopupUtil::onEditOnlyObjectProperty, writable);

    zel_OwnedProperty value(line, zel_UcString(L"P_value"));
    if (!value)
        return;
    zel_PropertyObject* owner = value->owner();
    if (owner != nullptr) {
        const vc_String type = typeIs(line, "VCS-SPCE") ? line->getPropertyValue(L"P_originaltype")
                                                        : line->getPropertyValue(L"P_helptype");
        const vc_String name = line->getPropertyValue(L"P_helpname");
        ow_PropertyManager* properties = owner->propertyManager();
        ow_PropertyDefinition* definition =
            properties != nullptr ? properties->definition(name.asChar(), zel_String(type.asChar())) : nullptr;
        const bool article = gps::isKind<ow_Article>(owner);
        if (definition != nullptr && definition->accessType() == ow_PropertyAccessType::EDITABLEONETIME) {
            const bool readOnlyValue = value->isReadOnly();
            addEntry(menu, L"MENU_CLEARANDUNLOCKPROPERTY", &giu_PopupUtil::onClearAndUnlockProperty,
                     [readOnlyValue, article] {
                         return !gps::readOnlySession() && (readOnlyValue || gps::refuse(L"MENUWHY_VALUENOTLOCKED")) &&
                                (!article || gps::refuse(L"MENUWHY_ARTICLEVALUE"));
                     });
        } else if (definition != nullptr) {
            const int access = definition->accessType();
            const zel_OwnedProperty own(owner, access == ow_PropertyAccessType::LINKSUBPROP ||
                                                       access == ow_PropertyAccessType::LINKMAJPROP
                                                   ? owner->getProperty(zel_UcString(name.asWChar()))
                                                   : owner->getStoredProperty(zel_String(name.asChar())));
            if (own) {
                if (own->storedProperty() != definition->standardProperty()) {
                    const bool readOnlyValue = value->isReadOnly();
                    addEntry(
                        menu, L"MENU_SETTODEFAULTVALUE", &giu_PopupUtil::onSetToDefaultValue, [readOnlyValue, article] {
                            return !gps::readOnlySession() && (!readOnlyValue || gps::refuse(L"MENUWHY_VALUELOCKED")) &&
                                   (!article || gps::refuse(L"MENUWHY_ARTICLEVALUE"));
                        });
                }
            }
        }
    }
}

// ===== root project, waste basket, delete pool ==========================================================

void giu_PopupUtil::addRootProjectEntries(VObject* window, VMenu* menu, zel_PropertyObject* object)
{
    if (window == nullptr || menu == nullptr || object == nullptr)
        return;
    // Greyed as every creating entry is without the create right.
    addEntry(menu, L"MENU_ADDPROJECT", &giu_PopupUtil::onAddProject, [] {
        return !gps::readOnlySession() && (zel_ObjectManager::userMayCreate(zel_String("Project")) ||
                                           gps::refuse(L"MENUWHY_CREATE", gps::text(L"Project")));
    });
    addEntry(menu, L"MENU_SEARCHOBJS", &giu_PopupUtil::onSearchObjects);
}

void giu_PopupUtil::addWasteBasketEntries(VObject* window, VMenu* menu, zel_PropertyObject* object)
{
    if (window == nullptr || menu == nullptr || object == nullptr)
        return;
    addEntry(menu, L"MENU_EMPTY_TRASH", &giu_PopupUtil::onEmptyTrash);
}

void giu_PopupUtil::addDeletePoolEntries(VObject* window, VMenu* menu, zel_PropertyObject* object)
{
    if (window == nullptr || menu == nullptr || object == nullptr)
        return;
    addEntry(menu, L"MENU_RECOVER", &giu_PopupUtil::onRecover);
}

// ===== project users =====================================================================================

void giu_PopupUtil::addProjectUserEntries(VObject* window, VMenu* menu, zel_PropertyObject* object)
{
    if (window == nullptr || menu == nullptr || !gps::isKind<zel_Project>(object))
        return;
    giu_UserManagement rights(object);
    addEntry(menu, L"MENU_VIEWUSERRIGHTS", &giu_PopupUtil::onViewUserRights);
    addEntry(menu, L"MENU_CHANGE_STANDARDS", &giu_PopupUtil::onChangeStandards);
}

// ===== plant and visibility ==============================================================================

bool giu_PopupUtil::hasLayoutGraphics(zel_PropertyObject* object)
{
    if (!gps::isKind<zel_ObjectWithGraphic>(object))
        return false;
    vc_Collection<zel_XObjectGraphic> own;
    static_cast<zel_ObjectWithGraphic*>(object)->getObjectGraphics(own);
    if (own.count() > 0)
        return true;
    vc_Collection<zel_PropertyObject> pipes;
    object->collectObjectsBySpec(pipes, zel_TokenString(";SUB;STRUCTURE,COMPOSITE;;ZEL-PIPE;ZEL-PIPE;", ";"), 0);
    for (std::uint32_t i = 0; i < pipes.count(); ++i) {
        zel_PropertyObject* pipe = pipes.at(i);
        if (gps::isKind<zel_XLayoutGraphic>(pipe))
            return true;
        if (gps::isKind<zel_ObjectWithGraphic>(pipe) &&
            gps::hasLayoutAmongGraphics(static_cast<zel_ObjectWithGraphic*>(pipe)))
            return true;
    }
    return false;
}

void giu_PopupUtil::addPlantEntries(VObject* window, VMenu* menu, zel_PropertyObject* object)
{
    if (window == nullptr || menu == nullptr || object == nullptr)
        return;
    const bool quintar = settings::Quintar.on();
    if (typeIs(object, "ZEL-PLIN") && hasLayoutGraphics(object))
        addEntry(menu, L"MENU_OPENLAYOUTS", &giu_PopupUtil::onOpenLayouts);
    if (settings::TankExport.on() && typeIs(object, "ZEL-TANK"))
        addEntry(menu, L"MENU_EXPORTTANK", &giu_PopupUtil::onExportTank);
    if (quintar && m_objectKind != NetworkEntry)
        addEntry(menu, L"MENU_EXPORT2TOE", &giu_PopupUtil::onExportToToe);
    if (quintar && !gps::readOnlySession() && (typeIs(object, "ZEL-TROW") || typeIs(object, "ZEL-ENDD")))
        addEntry(menu, L"MENU_STARTWAYSEARCH", &giu_PopupUtil::onStartWaySearch);
    if (quintar && !gps::readOnlySession() && typeIs(object, "ZEL-NDSW"))
        addEntry(menu, L"MENU_UPDATE_WAY", &giu_PopupUtil::onUpdateWay);
    if (typeIs(object, "VCS-SPCE"))
        addEntry(menu, L"MENU_ADDPROPERTY", &giu_PopupUtil::onAddProperty);

    if (typeIs(object, "VCS-DOM") || ow_GlobalContext::instance().kernelState().isUserAdministration())
        return;
    // The rights below are those of the object's project, evaluated for this
    // section only.
    giu_UserManagement rights(object);
    if (giu_GuiContext::instance().appMode() == 1) {
        addEntry(menu, L"MENU_SETVISIBILITY", &giu_PopupUtil::onSetVisibility);
        return;
    }
    const auto visibility = [] {
        return !gps::readOnlySession() &&
               gps::hasAnyRight({ow_UserManager::ADMINISTRATOR, ow_UserManager::SETVISIBILITY});
    };
    addEntry(menu, L"MENU_SETVISIBILITY", &giu_PopupUtil::onSetVisibility, visibility);
    if (!m_severalObjects)
        addEntry(menu, L"MENU_SETACCESS", &giu_PopupUtil::onSetAccess, visibility);
}
