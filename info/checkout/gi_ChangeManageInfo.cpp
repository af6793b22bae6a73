#include "gi_ChangeManageInfo.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ModalHostGuard.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TableDialog.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManagerInfo.h"

#include <memory>
#include <string>

V_CLASS_DEFINE(gi_ChangeManageInfo, zel_InfoObject)

namespace gi_ChangeManageInfo_cpp {

constexpr const char* kOrderType = "VCS-ORDR";
constexpr int kArticleLink = 256;

bool isOfType(const zel_PropertyObject* object, const char* type)
{
    return object != nullptr && std::string(object->type().asChar()) == type;
}

bool hasProperty(zel_PropertyObject* object, const wchar_t* name)
{
    if (object == nullptr)
        return false;
    return bool(zel_OwnedProperty(object, zel_UcString(name)));
}

// The access types whose values the program, not the user, sets: changing
// them is no engineering change of the object.
bool isStampingAccess(int access)
{
    using A = ow_PropertyAccessType;
    switch (access) {
    case A::READONLY:
    case A::CALCULATE:
    case A::LINKABLE:
    case A::CALCALWAYS:
    case A::FIRSTLINK:
    case A::DIRECTMAJOR:
    case A::CALCONDEMAND:
    case A::READONLYOVERWRITE:
        return false;
    default:
        return true;
    }
}

// A warning for the error file (with the user, the computer and the time)
// and for the user, who is editing objects the order should have stamped.
void warn(const wchar_t* key)
{
    zel_ReportScope scope;
    if (!scope)
        return;
    const vc_String text = zel_LangInterface::langStr(vc_String(key));
    scope->reportWarning(text.asWChar());
    scope->showMessage(text.asWChar());
}

}  // namespace gi_ChangeManageInfo_cpp

gi_ChangeManageInfo::gi_ChangeManageInfo() : zel_InfoObject(nullptr)
{
    initMembers(true);
}

gi_ChangeManageInfo::gi_ChangeManageInfo(VWindow* owner) : zel_InfoObject(owner)
{
    initMembers(false);
}

gi_ChangeManageInfo::~gi_ChangeManageInfo()
{
    zel_UpdateManagerInfo::instance()->removeObserver(this);
    if (giu_GuiContext::instance().changeOrderInfo() == this)
        giu_GuiContext::instance().setChangeOrderInfo(nullptr);
}

void gi_ChangeManageInfo::initMembers(bool listenToProjectClose)
{
    m_currentOrder = nullptr;
    m_project = nullptr;
    m_useOrders = -1;
    m_updateOrders = -1;
    zel_UpdateManagerInfo::instance()->addObserver(
        this, &gi_ChangeManageInfo::updateCallback, nullptr,
        listenToProjectClose ? &gi_ChangeManageInfo::projectClosedCallback : nullptr, nullptr, nullptr);
}

void gi_ChangeManageInfo::install()
{
    giu_GuiContext& gui = giu_GuiContext::instance();
    if (gui.changeOrderInfo() == nullptr)
        gui.setChangeOrderInfo(new gi_ChangeManageInfo());
}

bool gi_ChangeManageInfo::updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                                         const vc_Collection<vc_ChangeAction>& changes,
                                         const vc_Collection<vc_Action>& created,
                                         const vc_Collection<vc_DeleteAction>& deletes)
{
    auto* self = static_cast<gi_ChangeManageInfo*>(context);
    return self != nullptr && self->onUpdate(links, changes, created, deletes);
}

bool gi_ChangeManageInfo::projectClosedCallback(void* context)
{
    auto* self = static_cast<gi_ChangeManageInfo*>(context);
    if (self != nullptr) {
        // The number stays published until another order is chosen.
        self->m_currentOrder = nullptr;
        self->m_project = nullptr;
    }
    return true;
}

void gi_ChangeManageInfo::selectOrder()
{
    using namespace gi_ChangeManageInfo_cpp;
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    if (project == nullptr)
        return;
    vc_Collection<zel_PropertyObject> orders;
    project->collectSubObjectsBySpec(orders, ow_LinkKind::STRUCTURE, zel_TokenString(kOrderType, ";"),
                                     zel_TokenString("", ";"));
    vc_Collection<zel_PropertyObject> open;
    zel_PropertyObject* preferred = nullptr;
    const vc_String projectNumber = getPropertyValueOf(project, L"ORDER_NO");
    for (std::uint32_t i = 0; i < orders.count(); ++i) {
        zel_PropertyObject* order = orders.at(i);
        if (getPropertyValueOf(order, L"FINISHED") != vc_String(L"NO"))
            continue;
        open.append(order);
        if (getPropertyValueOf(order, L"ORDER_NO") == projectNumber)
            preferred = order;
    }
    if (open.count() == 0) {
        if (!m_warnedNoOrder) {
            warn(L"SYSWARNING_NO_ORDER");
            m_warnedNoOrder = true;
        }
        setCurrentOrder(nullptr);
        return;
    }
    if (open.count() == 1) {
        setCurrentOrder(open.at(0));
        return;
    }
    if (preferred != nullptr) {
        setCurrentOrder(preferred);
        return;
    }
    vc_Collection<zel_PropertyObject> chosen;
    const zel_UcTokenString label(L"ORDER_NO", L";");
    const std::wstring title = zel_LangInterface::langStr(L"TITLE_SELORDER").wstr();
    giu_GuiContext& gui = giu_GuiContext::instance();
    zel_InfoManager* main = gui.mainView();
    // A CAD host that must know of the system's dialogs hears of this one.
    const zel_ModalHostGuard hostGuard;
    if (void* shared = main != nullptr ? main->newTableDialog() : nullptr) {
        static_cast<zel_TableDialog*>(shared)->runSelectionWithLabel(chosen, title.c_str(), open, label, label, 0, -1,
                                                                     false, false);
        main->deleteTableDialog(shared);
    } else {
        auto dialog = std::make_unique<zel_TableDialog>(gui.dialogParent());
        dialog->runSelectionWithLabel(chosen, title.c_str(), open, label, label, 0, -1, false, false);
    }
    if (chosen.count() > 0)
        setCurrentOrder(chosen.at(0));
}

void gi_ChangeManageInfo::setCurrentOrder(zel_PropertyObject* order)
{
    using namespace gi_ChangeManageInfo_cpp;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (order == nullptr) {
        m_orderNumber = vc_String();
        m_currentOrder = nullptr;
    } else if (isOfType(order, kOrderType)) {
        m_orderNumber = getPropertyValueOf(order, L"ORDER_NO");
        m_currentOrder = order;
        // An order made current from outside (the command that activates
        // one) belongs to the current project: the next update must not
        // take the project for a new one and drop the order again.
        if (m_project != context.currentProject() && context.currentProject() != nullptr) {
            m_project = context.currentProject();
            m_useOrders = -1;
            m_updateOrders = -1;
        }
    } else {
        return;
    }
    context.setChangeOrderNumber(zel_UcString(m_orderNumber.wstr().c_str()));
    if (m_project != nullptr && hasProperty(m_project, L"SAP_DOC_ORDER")) {
        zel_OwnedProperty number(m_project, zel_UcString(L"ORDER_NO"));
        const int access = number ? number->accessType() : ow_PropertyAccessType::READONLY;
        number.reset();
        if (access == ow_PropertyAccessType::READONLY)
            m_project->setPropertyValue(vc_String(L"ORDER_NO"), m_orderNumber.wstr().c_str());
    }
}

void gi_ChangeManageInfo::assignOrder(zel_PropertyObject* object)
{
    using namespace gi_ChangeManageInfo_cpp;
    if (object == nullptr || object->objectState() != 2 || isOfType(object, kOrderType) ||
        !hasProperty(object, L"ORDER_NO"))
        return;
    if (m_currentOrder == nullptr)
        selectOrder();
    try {
        object->setPropertyValue(vc_String(L"ORDER_NO"), m_orderNumber.wstr().c_str());
    } catch (...) {
        // A stamp that cannot be written leaves the object as it was; the
        // change itself stands.
    }
}

void gi_ChangeManageInfo::assignOrderToNewObject(zel_PropertyObject* object)
{
    assignOrder(object);
}

void gi_ChangeManageInfo::assignOrderOnChange(zel_PropertyObject* object, const vc_String& propertyName)
{
    using namespace gi_ChangeManageInfo_cpp;
    if (object == nullptr || object == m_currentOrder || object == ow_GlobalContext::instance().currentProject())
        return;
    if (propertyName == vc_String(L"ARTICLE")) {
        assignOrder(object);
        return;
    }
    ow_PropertyManager* properties = object->propertyManager();
    ow_PropertyDefinition* definition =
        properties != nullptr ? properties->definition(propertyName.asChar(), object->type()) : nullptr;
    if (definition == nullptr || !definition->isRevisionProperty() || !isStampingAccess(definition->accessType()))
        return;
    assignOrder(object);
}

void gi_ChangeManageInfo::readSettings()
{
    using namespace gi_ChangeManageInfo_cpp;
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    if (m_useOrders == -1)
        m_useOrders = getPropertyValueOf(project, L"USEORDERS") == vc_String(L"YES") ? 1 : 0;
    if (m_updateOrders == -1) {
        const vc_String mode = getPropertyValueOf(project, L"UPDATEORDERS");
        m_updateOrders = mode == vc_String(L"AUTO") ? 2 : mode == vc_String(L"MAN") ? 1 : 0;
    }
}

bool gi_ChangeManageInfo::onUpdate(const vc_Collection<vc_LinkAction>& links,
                                   const vc_Collection<vc_ChangeAction>& changes,
                                   const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>&)
{
    using namespace gi_ChangeManageInfo_cpp;
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    if (project == nullptr)
        return true;
    if (project != m_project && (changes.count() > 0 || created.count() > 0 || links.count() > 0)) {
        m_project = project;
        if (getPropertyValueOf(project, L"USEORDERS") == vc_String(L"YES") ||
            getPropertyValueOf(project, L"UPDATEORDERS") == vc_String(L"AUTO"))
            selectOrder();
        else
            setCurrentOrder(nullptr);
        m_useOrders = -1;
        m_updateOrders = -1;
    }
    m_warnedNoOrder = false;

    for (std::uint32_t i = 0; i < changes.count(); ++i) {
        const vc_ChangeAction* change = changes.at(i);
        zel_PropertyObject* object = change->object();
        if (!isValid(object))
            continue;
        const vc_String& name = change->propertyName();
        if (object == project && (name == vc_String(L"USEORDERS") || name == vc_String(L"UPDATEORDERS"))) {
            m_useOrders = -1;
            m_updateOrders = -1;
        } else if (object == m_currentOrder && isOfType(object, kOrderType) && name == vc_String(L"ORDER_NO")) {
            m_orderNumber = change->newValue();
            ow_GlobalContext::instance().setChangeOrderNumber(zel_UcString(m_orderNumber.wstr().c_str()));
        }
    }
    readSettings();

    if (m_useOrders == 1) {
        for (std::uint32_t i = 0; i < created.count(); ++i) {
            zel_PropertyObject* object = created.at(i)->object();
            if (isValid(object))
                assignOrderToNewObject(object);
        }
    }
    if (m_updateOrders == 2) {
        for (std::uint32_t i = 0; i < changes.count(); ++i) {
            zel_PropertyObject* object = changes.at(i)->object();
            if (isValid(object) && getPropertyValueOf(object, L"ORDER_NO") != m_orderNumber)
                assignOrderOnChange(object, changes.at(i)->propertyName());
        }
    }
    if (m_updateOrders != 1 && m_updateOrders != 2)
        return true;

    bool asked = false;
    for (std::uint32_t i = 0; i < links.count(); ++i) {
        const vc_LinkAction* link = links.at(i);
        zel_PropertyObject* object = link->object();
        if (link->linkKind() != kArticleLink || !isValid(object) ||
            getPropertyValueOf(object, L"ORDER_NO") == m_orderNumber)
            continue;
        if (m_updateOrders == 1 && !asked) {
            // Asked before anything is stamped: "no" leaves every object
            // of this update as it was.
            asked = true;
            zel_UpdateManagerInfo::instance()->flushPending();
            const vc_String question = zel_LangInterface::langStr(L"Q1010_YESNO_UPDATEORDER");
            if (!askYesNo(L"", L"%ls", question.wstr().c_str()))
                break;
        }
        object->setPropertyValue(vc_String(L"ORDER_NO"), m_orderNumber.wstr().c_str());
        assignOrderOnChange(object, vc_String(L"ARTICLE"));
    }
    return true;
}
