// The workflow commands of the popups: the revision and status checks, a
// document's state and issue value, an object's revision text, a project's
// state and the revision copy of a whole project.
//
// Each command asks the rule of its entry again before it changes anything:
// a greyed entry that is run anyway, or a right lost since the menu was
// built, refuses the command.
#include "giu_PopupUtil.h"

#include "PClass.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommandDialogs.h"
#include "giu_PopupRules.h"
#include "giu_ReportUtil.h"
#include "kit_Menu.h"
#include "ow_DbNetwork.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "zel_ClipBoardManager.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"
#include "zel_SelectionManager.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManager.h"

#include <string>
#include <utility>

namespace giu_PopupCommands_workflow_cpp {

namespace gps = giu_PopupUtil_sections_cpp;
using Right = ow_UserManager::Right;

bool isNetworkEntry(zel_PropertyObject* object)
{
    return object != nullptr && object->is_instance_of(PClassObject<ow_DbNetwork>::Pointer(), 0);
}

ow_DbNetwork* asEntry(zel_PropertyObject* object)
{
    return isNetworkEntry(object) ? static_cast<ow_DbNetwork*>(object) : nullptr;
}

// The refresh-everything notice on the object.
void announce(zel_PropertyObject* object)
{
    zel_UpdateManager::instance()->propertyChanged(object, "dummy", "d1", "d2", 0);
}

void showMessage(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(gps::text(key).asWChar());
}

// The three properties of a document's state or issue value.
struct ValueFields {
    const wchar_t* value;
    const wchar_t* user;
    const wchar_t* date;
    const wchar_t* noValue;
    int fieldKind;
    Right right;
    const wchar_t* changed;
    const wchar_t* unchanged;
};

const ValueFields kState = {L"STATE",
                            L"STATE_USER",
                            L"STATE_DATE",
                            L"NODOCUSTATE",
                            2,
                            ow_UserManager::CHANGE_STATE,
                            L"I1004_CHANGEDOCUMENTSTATE",
                            L"I1004_NOTCHANGEDOCUMENTSTATE"};
const ValueFields kIssued = {L"ISSUED",
                             L"ISSUED_USER",
                             L"ISSUED_DATE",
                             L"NODOCUISSUED",
                             1,
                             ow_UserManager::CHANGE_ISSUED,
                             L"I1007_CHANGEDOCUMENTISSUE",
                             L"I1007_NOTCHANGEDOCUMENTISSUE"};

void writeFields(zel_PropertyObject* target, const ValueFields& fields, const vc_String& value, const vc_String& user,
                 const vc_String& date)
{
    // A target without one of the properties keeps it unset.
    target->setPropertyValue(vc_String(fields.value), value.asWChar());
    target->setPropertyValue(vc_String(fields.user), user.asWChar());
    target->setPropertyValue(vc_String(fields.date), date.asWChar());
}

// The rules of the workflow entries, asked again when a command runs.
bool mayCheckRevision(zel_PropertyObject* object)
{
    return object != nullptr && !typeIs(object, "CadDrawing") && !typeIs(object, "VCS-REVI") &&
           gps::mayEdit(object, {ow_UserManager::ADMINISTRATOR, ow_UserManager::REVISIONOBJECTS});
}

bool maySetProjectState()
{
    return !gps::readOnlySession() && (gps::isAdministrator() || ow_UserManager::instance()->maySetProjectState() != 0);
}

bool mayReviseProject()
{
    return !gps::readOnlySession() && (gps::isAdministrator() || ow_UserManager::instance()->mayReviseProject() != 0);
}

// The check dialog run for the objects: -1 cancelled, 1 accepted, else 0.
int runCheck(vc_Collection<zel_PropertyObject>& objects, bool revision)
{
    return giu_PopupCommandDialogs::current().runCheck(objects, revision);
}

// The check of one popup object; a network entry is checked on its project
// (0 when that cannot be opened), announced and closed again.
int checkObject(zel_PropertyObject* object, bool revision)
{
    vc_Collection<zel_PropertyObject> objects;
    ow_DbNetwork* entry = asEntry(object);
    if (entry == nullptr) {
        objects.append(object);
        return runCheck(objects, revision);
    }
    zel_PropertyObject* project = giu_PopupUtil::openNetworkObject(entry);
    if (project == nullptr)
        return 0;
    objects.append(project);
    const int result = runCheck(objects, revision);
    announce(entry);
    giu_PopupUtil::closeNetworkObject(entry);
    return result;
}

}  // namespace giu_PopupCommands_workflow_cpp

namespace gwc = giu_PopupCommands_workflow_cpp;

// ===== checks ==========================================================================================

int giu_PopupUtil::checkRevision()
{
    if (m_currentObject == nullptr)
        return 0;
    if (m_objectKind == NetworkEntry || !m_severalObjects)
        return gwc::checkObject(m_currentObject, true);
    vc_Collection<zel_PropertyObject> objects = m_selection;
    return gwc::runCheck(objects, true);
}

void giu_PopupUtil::onCheckRevision(VMenuItem&)
{
    if (!gwc::mayCheckRevision(m_currentObject))
        return;
    checkRevision();
}

void giu_PopupUtil::onCheckStatus(VMenuItem&)
{
    if (m_currentObject == nullptr || gwc::gps::readOnlySession() || !gwc::gps::isAdministrator())
        return;
    if (m_objectKind == NetworkEntry || !m_severalObjects) {
        gwc::checkObject(m_currentObject, false);
        return;
    }
    vc_Collection<zel_PropertyObject> objects = m_selection;
    gwc::runCheck(objects, false);
}

// ===== document state and issue value ==================================================================

void giu_PopupUtil::setDocumentValueLists(std::vector<vc_String> states, std::vector<vc_String> issued)
{
    m_stateValues = std::move(states);
    m_issuedValues = std::move(issued);
}

void giu_PopupUtil::onSetDocumentState(VMenuItem& item)
{
    setDocumentValue(item, false);
}

void giu_PopupUtil::onSetDocumentIssued(VMenuItem& item)
{
    setDocumentValue(item, true);
}

void giu_PopupUtil::setDocumentValue(VMenuItem& item, bool issued)
{
    const gwc::ValueFields& fields = issued ? gwc::kIssued : gwc::kState;
    vc_Collection<zel_PropertyObject> objects;
    if (m_severalObjects)
        objects = m_selection;
    else if (m_currentObject != nullptr)
        objects.append(m_currentObject);
    const std::vector<vc_String>& values = issued ? m_issuedValues : m_stateValues;
    const int datum = item.itemData();
    if (objects.count() == 0 || datum < 0 || std::size_t(datum) >= values.size())
        return;
    const vc_String newText = values[std::size_t(datum)];
    const vc_String value = newText == vc_String(fields.noValue) ? vc_String() : newText;

    int changed = 0;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (object == nullptr)
            continue;
        // The right is asked per object: one the user may not change is
        // left as it is.
        if (!gwc::gps::mayEdit(object, {ow_UserManager::ADMINISTRATOR, fields.right}))
            continue;
        ow_DbNetwork* entry = gwc::asEntry(object);
        zel_PropertyObject* target = entry != nullptr ? openNetworkObject(entry) : object;
        if (target == nullptr)
            return;
        const vc_String oldValue = target->getPropertyValue(fields.value);
        const vc_String oldUser = target->getPropertyValue(fields.user);
        const vc_String oldDate = target->getPropertyValue(fields.date);
        gwc::writeFields(target, fields, value, vc_Environment::userName(), vc_DateTime::formatedActualDate());
        if (entry != nullptr) {
            gwc::announce(entry);
            closeNetworkObject(entry);
        }

        bool counts = false;
        if (typeIs(object, "CadDrawing")) {
            counts = true;
        } else if (typeIs(object, "ZEL-REPO")) {
            giu_ReportUtil reports;
            counts = reports.updateReport(object, false, true, -1);
        } else {
            // The check runs on this object alone, so that a cancel undoes
            // this object's change only.
            counts = gwc::checkObject(object, true) != -1;
        }
        if (counts) {
            ++changed;
            continue;
        }
        if (entry == nullptr) {
            gwc::writeFields(object, fields, oldValue, oldUser, oldDate);
            continue;
        }
        if (zel_PropertyObject* reopened = openNetworkObject(entry)) {
            gwc::writeFields(reopened, fields, oldValue, oldUser, oldDate);
            gwc::announce(entry);
            closeNetworkObject(entry);
        }
    }
    gwc::showMessage(changed > 0 ? fields.changed : fields.unchanged);
}

// ===== project state and revision texts =================================================================

void giu_PopupUtil::onSetProjectState(VMenuItem& item)
{
    if (m_currentObject == nullptr || !gwc::maySetProjectState())
        return;
    const vc_String state(item.label().c_str());
    if (ow_DbNetwork* entry = gwc::asEntry(m_currentObject)) {
        if (zel_PropertyObject* project = openNetworkObject(entry))
            project->setPropertyValue(vc_String(L"P_prjstate"), state.asWChar());
        closeNetworkObject(entry);
        return;
    }
    m_currentObject->setPropertyValue(vc_String(L"P_prjstate"), state.asWChar());
    // The rights held for the project belong to its old state.
    ow_UserManager& users = *ow_UserManager::instance();
    users.clearProjectStateCache();
    users.evaluateProjectRights(nullptr);
    users.evaluateProjectRights(m_currentObject);
}

void giu_PopupUtil::onSetRevision(VMenuItem&)
{
    if (m_currentObject == nullptr || typeIs(m_currentObject, "VCS-REVI") || gwc::gps::readOnlySession() ||
        !gwc::gps::isAdministrator())
        return;
    ow_DbNetwork* entry = gwc::asEntry(m_currentObject);
    zel_PropertyObject* target = entry != nullptr ? openNetworkObject(entry) : m_currentObject;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (target != nullptr && view != nullptr) {
        bool confirmed = false;
        const zel_UcString text = view->askText(confirmed, gwc::gps::text(L"TITLE_SETREVISION").asWChar(), L"",
                                                gwc::gps::text(L"TEXT_SETREVISION").asWChar());
        if (confirmed)
            target->setPropertyValue(vc_String(L"REVISION"), text.asWChar());
    }
    if (entry != nullptr)
        closeNetworkObject(entry);
}

// ===== the revision copy of a project ===================================================================

void giu_PopupUtil::onProjectRevision(VMenuItem&)
{
    if (m_currentObject == nullptr || !gwc::mayReviseProject())
        return;
    ow_DbNetwork* entry = gwc::asEntry(m_currentObject);
    zel_PropertyObject* target = entry != nullptr ? openNetworkObject(entry) : m_currentObject;
    const auto finish = [entry] {
        if (entry != nullptr)
            closeNetworkObject(entry);
    };
    if (target == nullptr)
        return finish();

    if (auto* project = dynamic_cast<zel_Project*>(target)) {
        vc_Collection<zel_PropertyObject> documents;
        project->getDocuments(documents);
        for (std::uint32_t i = 0; i < documents.count(); ++i) {
            auto* document = dynamic_cast<ow_Document*>(documents.at(i));
            if (document != nullptr && !document->hasNoFile()) {
                gwc::showMessage(L"INFO_DOCUMENTNOTINDB");
                return finish();
            }
        }
    }

    vc_Collection<zel_PropertyObject> sessions;
    target->collectSubObjectsBySpec(sessions, ow_LinkKind::STRUCTURE, zel_TokenString("VCS-COSS;VCS-CISS", ";"),
                                    zel_TokenString("VCS-COSS;VCS-CISS", ";"));
    if (sessions.count() > 0 && giu_PopupCommandDialogs::current().yesNo(gwc::gps::text(
                                    L"Q1005_YESNO_CREATEPROJECTREVISION")) != giu_PopupCommandDialogs::Yes)
        return finish();

    vc_Collection<zel_UcString> states;
    ow_UserManager::instance()->permittedProjectStates(target, states);
    vc_Collection<zel_PropertyObject> lines;
    for (std::uint32_t i = 0; i < states.count(); ++i) {
        auto* line = new zel_TableLine(*states.at(i));
        line->setPropertyText(vc_String(L"P_name"), vc_String(states.at(i)->asWChar()), false);
        lines.append(line);
    }
    states.clearAndDestroy();
    const zel_UcTokenString columns(zel_UcString(L"P_name"), zel_UcString(L";"));
    vc_Collection<zel_PropertyObject> chosen;
    const bool accepted = giu_PopupCommandDialogs::current().chooseLines(lines, columns, chosen);
    const vc_String state = accepted && chosen.count() > 0 && chosen.at(0) != nullptr
                                ? vc_String(chosen.at(0)->name().asWChar())
                                : vc_String();
    for (std::uint32_t i = 0; i < lines.count(); ++i)
        delete lines.at(i);
    if (!accepted)
        return finish();

    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    // The project goes with what belongs to it, so that the copies keep
    // their links among each other.
    vc_Collection<zel_PropertyObject> originals;
    originals.append(target);
    if (auto* project = dynamic_cast<zel_Project*>(target))
        project->collectOwnedObjects(originals);
    vc_Collection<zel_PropertyObject> copies;
    if (zel_ClipBoardManager* clipboards = ow_GlobalContext::instance().clipBoardManager())
        clipboards->copyAndPaste(zel_UcString(vc_Environment::userName().asWChar()), originals,
                                 zel_SelectionManager::instance().storeObject(), copies, vc_String(L"resetCounter"),
                                 false, nullptr);
    for (std::uint32_t i = 0; i < copies.count(); ++i) {
        if (copies.at(i) != nullptr && typeIs(copies.at(i), "Project")) {
            copies.at(i)->setPropertyValue(vc_String(L"P_prjstate"), state.asWChar());
            break;
        }
    }
    finish();
    gui.endBusy();
}
