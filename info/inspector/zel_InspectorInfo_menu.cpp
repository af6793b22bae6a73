// The object inspector's table menu: the column configuration, the
// catalogue-article operations of plant objects and the three view modes;
// and the configuration of the inspector's table label in the label dialog.
#include "zel_InspectorInfo.h"

#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "giu_UserManagement.h"
#include "giu_WorldObjectUtil.h"
#include "kit_Menu.h"
#include "ow_Database.h"
#include "ow_GlobalElements.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "ow_accessData.h"
#include "ui_Core.h"
#include "zel_ErrorManager.h"
#include "zel_LabelDialog.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_TableLabel.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <string>

namespace zel_InspectorInfo_menu_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

zel_WorldObject* plantObject(zel_PropertyObject* object)
{
    if (object == nullptr || !object->is_instance_of(PClassObject<zel_WorldObject>::Pointer(), 1))
        return nullptr;
    return static_cast<zel_WorldObject*>(object);
}

bool startsWith(const zel_TableLabel* label, const std::wstring& prefix)
{
    return label != nullptr && std::wstring(label->name().asWChar()).rfind(prefix, 0) == 0;
}

}  // namespace zel_InspectorInfo_menu_cpp

namespace ziim = zel_InspectorInfo_menu_cpp;

VPopupMenu* zel_InspectorInfo::buildTableMenu()
{
    m_tableMenu = std::make_unique<VPopupMenu>();
    VPopupMenu& menu = *m_tableMenu;
    auto entry = [this, &menu](const wchar_t* key, void (zel_InspectorInfo::*handler)()) {
        return menu.addItem(ziim::text(key), [this, handler](VMenuItem&) { (this->*handler)(); });
    };
    entry(L"MENU_CONFIG", &zel_InspectorInfo::editTableLabel);
    menu.addSeparator();
    const bool userManagement =
        m_object != nullptr && giu_UserManagement().isUserManagementType(m_object->type().asChar());
    if (m_object != nullptr && !userManagement) {
        const bool free = !m_object->hasCheckOutMark() && !m_object->isAccessDenied();
        const ow_UserManager& users = *ow_UserManager::instance();
        entry(L"MENU_ADDARTICLE", &zel_InspectorInfo::onAttachArticle)->enable(free);
        entry(L"MENU_REMOVEARTICLE", &zel_InspectorInfo::onRemoveArticle)
            ->enable(free && (users.isAdministrator() != 0 || users.mayRemoveCatalog() != 0));
        entry(L"MENU_ADDSPECSHEET", &zel_InspectorInfo::onAddSpecSheet);
        menu.addSeparator();
    }
    entry(L"MENU_ALLINONE", &zel_InspectorInfo::onAllInOne)->check(m_allInOne);
    entry(L"MENU_ALLSHEETS", &zel_InspectorInfo::onAllSheets)->check(m_allSheets);
    VMenuItem* inSheet = entry(L"MENU_ALLINSHEET", &zel_InspectorInfo::onAllInSheet);
    inSheet->enable(!m_allInOne && !m_allSheets);
    inSheet->check(m_allSheets || m_allInSheet);
    return m_tableMenu.get();
}

void zel_InspectorInfo::showTableMenu()
{
    VPopupMenu* menu = buildTableMenu();
    const auto [x, y] = core().cursorPosition();
    menu->track(this, x, y);
}

void zel_InspectorInfo::onAttachArticle()
{
    zel_WorldObject* plant = ziim::plantObject(m_object);
    if (plant == nullptr)
        return;
    giu_WorldObjectUtil util;
    util.attachArticle(plant, false);
    refresh(m_object, true, true, false);
}

void zel_InspectorInfo::onRemoveArticle()
{
    zel_WorldObject* plant = ziim::plantObject(m_object);
    if (plant == nullptr)
        return;
    zel_Article* article = plant->getArticle();
    if (article == nullptr)
        return;
    zel_WorldObject::deleteArticle(article);
    giu_WorldObjectUtil util;
    util.removeArticle(plant);
    refresh(m_object, true, true, false);
}

void zel_InspectorInfo::onAddSpecSheet()
{
    zel_WorldObject* plant = ziim::plantObject(m_object);
    if (plant == nullptr)
        return;
    vc_Collection<zel_PropertyObject> alone;
    alone.append(plant);
    giu_WorldObjectUtil util;
    util.applySpecSheet(alone);
    refresh(m_object, true, true, false);
}

bool zel_InspectorInfo::mayChangeAllLabels()
{
    const ow_UserManager& users = *ow_UserManager::instance();
    return users.isAdministrator() != 0 || users.mayChangeFormat() != 0;
}

void zel_InspectorInfo::editTableLabel()
{
    if (m_object == nullptr)
        return;
    m_labelDialog = std::make_unique<zel_LabelDialog>(this);
    zel_UcTokenString titles(L"", L":");
    zel_TokenString columns("", ":");
    const std::string type = m_object->type().asChar();
    std::string prefix = "INSPECTOR";
    zel_TableLabel* label = nullptr;
    if (ow_GlobalElements* store = m_object->globalElements()) {
        if (ow_UtilityContext::instance().cadApplication() != nullptr) {
            label = store->tableLabel(zel_UcString(("INSPECTORCAD" + type).c_str()));
            if (label != nullptr)
                prefix = "INSPECTORCAD";
        }
        if (label == nullptr)
            label = store->tableLabel(zel_UcString(("INSPECTOR" + type).c_str()));
        if (label == nullptr)
            label = store->tableLabel(zel_UcString(type.c_str()));
    }
    if (label != nullptr)
        columns = zel_TokenString(label->getTableProperties().asChar(), ":");
    // Rewriting every inspector label is offered only to those who may
    // change the definitions for everyone.
    const bool mayChangeAll = mayChangeAllLabels();
    m_labelDialog->setChangeAllOffered(mayChangeAll);
    m_labelDialog->editForObject(titles, columns, m_object, zel_LabelDialog::kInspectorLabel);
    if (m_labelDialog->wasAccepted()) {
        if (m_labelDialog->changeAllChecked() && mayChangeAll)
            applyLabelColumns(vc_String(prefix.c_str()), columns);
        const zel_UcString name((prefix + type).c_str());
        ow_GlobalElements* store = m_object->globalElements();
        zel_TableLabel* own = store != nullptr ? store->tableLabel(name) : nullptr;
        if (own != nullptr) {
            own->setTableProperties(columns);
        } else if (store != nullptr) {
            zel_TableLabel* made = nullptr;
            try {
                made = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
                made->setName(name);
                made->setTableProperties(columns);
                // A label the store refuses is of no use: it does not stay.
                if (!store->addTableLabel(made))
                    made->remove();
            } catch (const PError& error) {
                reportCaughtDatabaseError(error, "INSPECTO", __LINE__);
                if (made != nullptr) {
                    try {
                        made->remove();
                    } catch (const PError&) {
                        // Already reported: the label was not made.
                    }
                }
            }
        }
        refresh(m_object, true, true, true);
    }
    m_labelDialog.reset();
}

void zel_InspectorInfo::applyLabelColumns(const vc_String& prefix, const zel_TokenString& columns)
{
    const std::wstring start = prefix.wstr();
    ow_Database& db = theDatabase();
    ow_GlobalElements* own = m_object->globalElements();
    if (ow_accessData* definitions = db.accessData(db.definitionDbName());
        definitions != nullptr && definitions->globalElements != nullptr && own != nullptr) {
        vc_Collection<zel_TableLabel> labels;
        definitions->globalElements->tableLabels(labels);
        // Looking the label up in the object's database copies it there.
        for (std::uint32_t i = 0; i < labels.count(); ++i)
            if (ziim::startsWith(labels.at(i), start))
                own->tableLabel(zel_UcString(labels.at(i)->name().asWChar()));
    }
    if (ow_accessData* current = db.accessData(db.defaultDatabaseName());
        current != nullptr && current->globalElements != nullptr) {
        vc_Collection<zel_TableLabel> labels;
        current->globalElements->tableLabels(labels);
        for (std::uint32_t i = 0; i < labels.count(); ++i)
            if (ziim::startsWith(labels.at(i), start))
                labels.at(i)->setTableProperties(columns);
    }
}
