// The workflow submenu of the popups: revision and status checks, project
// states, the document marks (checked, standard-checked, approved), the
// document state and issue lists, and the 3D lock of a pipeline whose
// isometric drawing is approved.
#include "giu_PopupUtil.h"

#include "PClass.h"
#include "giu_PopupRules.h"
#include "kit_Menu.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <cstring>
#include <string>

namespace giu_PopupUtil_workflow_cpp {

namespace gps = giu_PopupUtil_sections_cpp;

// Types that have no workflow: the database network's structure and the
// user administration.
const char* const kNoWorkflowTypes[] = {"VCS-DOM",  "VCS-DBGP", "VCS-DB",   "VCS-COSS", "VCS-CISS", "VCS-STAT",
                                        "VCS-SACC", "VCS-CACC", "VCS-GACC", "VCS-USER", "VCS-ULNK", "VCS-ROLE",
                                        "VCS-RLNK", "VCS-NODE", "VCS-UGRP", "VCS-UMGR"};
const char* const kDocumentTypes[] = {"ZEL-RDOC", "ZEL-REPO", "VCS-TITL", "VCS-IPTD", "VCS-IAMD", "CadDrawing"};

bool isOneOf(zel_PropertyObject* object, const char* const* codes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (object->type() == codes[i])
            return true;
    return false;
}

bool isDocumentType(zel_PropertyObject* object)
{
    return object != nullptr && isOneOf(object, kDocumentTypes, std::size(kDocumentTypes));
}

bool isPropertyObject(zel_PersistentObject* object)
{
    return object != nullptr && object->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1);
}

void announce(zel_PropertyObject* object)
{
    zel_UpdateManager::instance()->propertyChanged(object, "dummy", "d1", "d2", 0);
}

void showInformation(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

// The list value a step word gives: the display form of its part before the
// first "%", or the word itself.
vc_String stepValue(zel_PropertyObject* object, const char* property, const zel_String& word)
{
    const std::string text = word.asChar();
    const std::size_t percent = text.find('%');
    if (percent == std::string::npos)
        return vc_String(text.c_str());
    const vc_String first(text.substr(0, percent).c_str());
    return vc_String(zel_PropertyFormat::translatedValue(object->type().asChar(), property, first.asWChar(),
                                                         zel_PropertyFormat::currentLanguage().asWChar())
                         .asWChar());
}

// Whether the current project locks the 3D layer of a pipeline whose
// isometric drawing is approved.
bool projectLocksPipelines()
{
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    if (project == nullptr)
        return false;
    zel_OwnedProperty lock(project, zel_UcString(L"ISOSYS-LOCKPL"));
    if (!lock)
        return false;
    const bool locks = lock->intValue() == 1;
    return locks;
}

}  // namespace giu_PopupUtil_workflow_cpp

namespace gwf = giu_PopupUtil_workflow_cpp;

void giu_PopupUtil::addWorkflowMenu(VObject* window, VMenu* menu, zel_PropertyObject* object)
{
    using gwf::gps::mayEdit;
    if (window == nullptr || menu == nullptr || !gwf::isPropertyObject(object))
        return;
    const bool flagged = m_severalObjects;
    if ((flagged && m_objectKind == NetworkEntry) ||
        gwf::isOneOf(object, gwf::kNoWorkflowTypes, std::size(gwf::kNoWorkflowTypes)))
        return;
    if (gwf::gps::readOnlySession())
        return;
    VPopupMenu* workflow =
        menu->addSubmenu(gwf::gps::text(L"MENU_WORKFLOW").wstr(), gwf::gps::text(L"MENUHELP_WORKFLOW").wstr());

    // A drawing or a revision object is not revised by itself.
    const auto revisable = [object] {
        return (!typeIs(object, "CadDrawing") && !typeIs(object, "VCS-REVI")) ||
               gwf::gps::refuse(L"MENUWHY_TYPE", gwf::gps::text(vc_String(object->type().asChar()).asWChar()));
    };
    addEntry(workflow, L"MENU_CHECK_REV", &giu_PopupUtil::onCheckRevision, [object, revisable] {
        return revisable() && mayEdit(object, {ow_UserManager::ADMINISTRATOR, ow_UserManager::REVISIONOBJECTS});
    });
    if (settings::Quintar.on())
        addEntry(workflow, L"MENU_SET_REV", &giu_PopupUtil::onSetRevision, [object] {
            return (!typeIs(object, "VCS-REVI") ||
                    gwf::gps::refuse(L"MENUWHY_TYPE", gwf::gps::text(vc_String(object->type().asChar()).asWChar()))) &&
                   gwf::gps::isAdministrator();
        });
    addEntry(workflow, L"MENU_CHECK_STAT", &giu_PopupUtil::onCheckStatus, [] { return gwf::gps::isAdministrator(); });
    if (typeIs(object, "Project")) {
        // These rights count also when the user's groups or role give them.
        const auto rightWord = [](ow_UserManager::Right right) {
            return ow_UserManager::instance()->rightWord(right) != 0 ||
                   gwf::gps::hasAnyRight({ow_UserManager::ADMINISTRATOR, right});
        };
        addEntry(workflow, L"MENU_PROJECTREVISION", &giu_PopupUtil::onProjectRevision,
                 [rightWord] { return rightWord(ow_UserManager::REVPROJECT); });
        VPopupMenu* states = workflow->addSubmenu(gwf::gps::text(L"MENU_CHANGE_STAT").wstr());
        VMenuItem* holder = workflow->itemAt(workflow->count() - 1);
        auto* entry = m_objectKind == NetworkEntry ? static_cast<ow_DbNetwork*>(object) : nullptr;
        zel_PropertyObject* project = entry != nullptr ? openNetworkObject(entry) : object;
        vc_Collection<zel_UcString> allowed;
        if (project != nullptr)
            ow_UserManager::instance()->permittedProjectStates(project, allowed);
        if (entry != nullptr)
            closeNetworkObject(entry);
        for (std::uint32_t i = 0; i < allowed.count(); ++i)
            addLabelledEntry(states, allowed.at(i)->asWChar(), &giu_PopupUtil::onSetProjectState, {}, int(i));
        const bool offered = allowed.count() > 0;
        allowed.clearAndDestroy();
        gwf::gps::clearRefusal();
        if (!rightWord(ow_UserManager::SETPRJSTATE))
            greySubmenu(holder, gwf::gps::refusal());
        else if (!offered)
            greySubmenu(holder, gwf::gps::text(L"MENUWHY_NOPROJECTSTATES"));
    }
    const auto mayReset = [] {
        return ow_UserManager::instance()->mayResetStateFields() != 0 ||
               gwf::gps::hasAnyRight({ow_UserManager::ADMINISTRATOR, ow_UserManager::RESETSTATEFIELDS});
    };
    if (!flagged && gwf::isDocumentType(object)) {
        addEntry(workflow, L"MENU_CHECKDOCUMENT", &giu_PopupUtil::onCheckDocument, [object] {
            return mayEdit(object, {ow_UserManager::ADMINISTRATOR, ow_UserManager::CHECK_DOC});
        });
        addEntry(workflow, L"MENU_STDCHECKDOCUMENT", &giu_PopupUtil::onStdCheckDocument, [object] {
            return mayEdit(object, {ow_UserManager::ADMINISTRATOR, ow_UserManager::CHECK_DOC});
        });
        addEntry(workflow, L"MENU_APPROVEDOCUMENT", &giu_PopupUtil::onApproveDocument, [object] {
            return mayEdit(object, {ow_UserManager::ADMINISTRATOR, ow_UserManager::APPR_DOC});
        });
        addEntry(workflow, L"MENU_RESETSTATUSFIELDS", &giu_PopupUtil::onResetStatusFields, mayReset);
        addDocumentStateMenu(workflow, object, false, false);
        addDocumentStateMenu(workflow, object, false, true);
    } else if (!flagged && typeIs(object, "ZEL-PLIN") && findIsoDrawing(object) != nullptr) {
        addEntry(workflow, L"MENU_RESETSTATUSFIELDS", &giu_PopupUtil::onResetStatusFields, mayReset);
    } else if (flagged && ow_GlobalContext::instance().applicationName() == "UMA-PDV") {
        bool documents = m_selection.count() > 0;
        for (std::uint32_t i = 0; i < m_selection.count() && documents; ++i)
            documents = gwf::isDocumentType(m_selection.at(i));
        if (documents) {
            addDocumentStateMenu(workflow, m_selection.at(0), true, false);
            addDocumentStateMenu(workflow, m_selection.at(0), true, true);
        }
    }
}

void giu_PopupUtil::addDocumentStateMenu(VMenu* workflow, zel_PropertyObject* object, bool forSelection, bool issued)
{
    const char* property = issued ? "ISSUED" : "STATE";
    std::vector<vc_String>& values = issued ? m_issuedValues : m_stateValues;
    VPopupMenu* submenu = workflow->addSubmenu(
        gwf::gps::text(issued ? L"MENU_CHANGEDOCUMENTISSUED" : L"MENU_CHANGEDOCUMENTSTATE").wstr());
    VMenuItem* holder = workflow->itemAt(workflow->count() - 1);
    gwf::gps::clearRefusal();
    if (!gwf::gps::mayEdit(object, {ow_UserManager::ADMINISTRATOR,
                                    issued ? ow_UserManager::CHANGE_ISSUED : ow_UserManager::CHANGE_STATE})) {
        greySubmenu(holder, gwf::gps::refusal());
        return;
    }
    values.clear();
    values.emplace_back(issued ? L"NODOCUISSUED" : L"NODOCUSTATE");

    zel_OwnedProperty value(object, zel_UcString(vc_String(property).asWChar()));
    const bool present = value.get() != nullptr;
    const bool stored = present && value->storedProperty() != nullptr;
    if (stored) {
        if (ow_PropertyDefinition* definition = value->storedProperty()->definition()) {
            const zel_TokenString& steps = definition->step();
            for (int i = 0; i < steps.wordNumber(); ++i)
                values.push_back(gwf::stepValue(object, property, steps.word(i)));
        }
    }
    value.reset();
    // The state list is offered whenever the object has the property (and
    // always for a selection); the issue list only with a stored value.
    const bool offer = issued ? stored : (present || forSelection);
    if (!offer)
        return;
    const auto handler = issued ? &giu_PopupUtil::onSetDocumentIssued : &giu_PopupUtil::onSetDocumentState;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const vc_String label = zel_LangInterface::langStr(values[i]);
        VMenuItem* item = addLabelledEntry(submenu, label.wstr(), handler, {}, int(i));
        item->setHelp(label.wstr());
    }
    const auto checkValueOf = [&](zel_PropertyObject* owner) {
        const vc_String current =
            owner != nullptr ? owner->getPropertyValue(vc_String(property).asWChar()) : vc_String();
        std::size_t index = 0;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i] == current) {
                index = i;
                break;
            }
        submenu->itemAt(index)->check(true);
    };
    if (forSelection)
        for (std::uint32_t i = 0; i < m_selection.count(); ++i)
            checkValueOf(m_selection.at(i));
    else
        checkValueOf(object);
}

// ===== document marks ==================================================================================

void giu_PopupUtil::onCheckDocument(VMenuItem&)
{
    markDocument("CHECKED", "CHECK_DATE", L"I1003_CHECKED", false);
}

void giu_PopupUtil::onStdCheckDocument(VMenuItem&)
{
    markDocument("STDCHECKED", "STDCHK_DATE", L"I1003_STDCHECKED", false);
}

void giu_PopupUtil::onApproveDocument(VMenuItem&)
{
    markDocument("APPROVED", "APPR_DATE", L"I1002_APPROVED", true);
}

void giu_PopupUtil::markDocument(const char* userField, const char* dateField, const wchar_t* message, bool approval)
{
    zel_PropertyObject* object = m_currentObject;
    if (object == nullptr)
        return;
    const vc_String user = vc_Environment::userName();
    const vc_String date = vc_DateTime::formatedActualDate();
    const auto mark = [&](zel_PropertyObject* target) {
        target->setPropertyText(vc_String(userField), user, false);
        target->setPropertyText(vc_String(dateField), date, false);
    };
    if (m_objectKind == NetworkEntry) {
        auto* entry = static_cast<ow_DbNetwork*>(object);
        zel_PropertyObject* target = openNetworkObject(entry);
        if (target == nullptr)
            return;
        mark(target);
        gwf::announce(entry);
        if (approval)
            if (zel_PropertyObject* pipeline = findIsoPipeline(target))
                setLayerLock3D(pipeline, true);
        closeNetworkObject(entry);
    } else if (approval && typeIs(object, "ZEL-PLIN")) {
        // The approval of a pipeline is that of its isometric drawing when it
        // has one. Its 3D layer is locked as for the drawing's own approval:
        // only while the current project locks pipelines.
        zel_PropertyObject* drawing = findIsoDrawing(object);
        zel_PropertyObject* target = drawing != nullptr ? drawing : object;
        mark(target);
        gwf::announce(target);
        if (gwf::projectLocksPipelines())
            setLayerLock3D(object, true);
    } else {
        mark(object);
        gwf::announce(object);
        if (approval)
            if (zel_PropertyObject* pipeline = findIsoPipeline(object))
                setLayerLock3D(pipeline, true);
    }
    gwf::showInformation(message);
}

void giu_PopupUtil::setStateFields(int kind, const vc_String& value, const vc_String& user, const vc_String& date)
{
    const char* const* fields = nullptr;
    static const char* const issuedFields[] = {"ISSUED", "ISSUED_USER", "ISSUED_DATE"};
    static const char* const stateFields[] = {"STATE", "STATE_USER", "STATE_DATE"};
    if (kind == 1)
        fields = issuedFields;
    else if (kind == 2)
        fields = stateFields;
    if (fields == nullptr || m_currentObject == nullptr)
        return;
    const auto write = [&](zel_PropertyObject* target) {
        target->setPropertyText(vc_String(fields[0]), value, false);
        target->setPropertyText(vc_String(fields[1]), user, false);
        target->setPropertyText(vc_String(fields[2]), date, false);
    };
    if (m_objectKind != NetworkEntry) {
        write(m_currentObject);
        return;
    }
    auto* entry = static_cast<ow_DbNetwork*>(m_currentObject);
    zel_PropertyObject* target = openNetworkObject(entry);
    if (target == nullptr)
        return;
    write(target);
    gwf::announce(entry);
    closeNetworkObject(entry);
}

// ===== pipelines and their isometric drawings ==========================================================

zel_PropertyObject* giu_PopupUtil::findIsoPipeline(zel_PropertyObject* document)
{
    if (document == nullptr || !gwf::projectLocksPipelines() || document->getPropertyValue(L"APPLICATION_CD") != L"ISO")
        return nullptr;
    vc_Collection<zel_PropertyObject> pipelines;
    document->collectMajorObjectsBySpec(pipelines, ow_LinkKind::STRUCTURE, zel_TokenString("ZEL-PLIN", ","),
                                        zel_TokenString("ZEL-PLIN", ","));
    return pipelines.count() > 0 ? pipelines.at(0) : nullptr;
}

zel_PropertyObject* giu_PopupUtil::findIsoDrawing(zel_PropertyObject* pipeline)
{
    if (pipeline == nullptr || !typeIs(pipeline, "ZEL-PLIN") ||
        ow_GlobalContext::instance().currentProject() == nullptr)
        return nullptr;
    vc_Collection<zel_PropertyObject> drawings;
    pipeline->collectSubObjectsBySpec(drawings, ow_LinkKind::STRUCTURE, zel_TokenString("CadDrawing", ","),
                                      zel_TokenString("CadDrawing", ","));
    for (std::uint32_t i = 0; i < drawings.count(); ++i)
        if (drawings.at(i)->getPropertyValue(L"APPLICATION_CD") == L"ISO")
            return drawings.at(i);
    return nullptr;
}

void giu_PopupUtil::setLayerLock3D(zel_PropertyObject* pipeline, bool lock)
{
    if (pipeline == nullptr || !typeIs(pipeline, "ZEL-PLIN"))
        return;
    zel_OwnedProperty value(pipeline, zel_UcString(L"LAYER_LOCK_3D"));
    if (!value)
        return;
    value.reset();
    pipeline->setPropertyText(vc_String(L"LAYER_LOCK_3D"), vc_String(lock ? L"1" : L"0"), false);
    if (!lock)
        pipeline->setPropertyText(vc_String(L"ISOMETRICS_EXIST"), vc_String(L"0"), false);
    if (auto* world = dynamic_cast<zel_WorldObject*>(pipeline)) {
        if (lock)
            world->setPropertyReadOnly("LAYER_LOCK_3D");
        else
            world->clearPropertyReadOnly("LAYER_LOCK_3D");
    }
}
