// Tracking records: what the change-tracking manager writes for a batch of
// the update manager (creations, catalogue and link changes, property
// changes, deletions), the project's user list and the snapshot of an object
// taken just before it is deleted.
#include "owu_MOCManager.h"

#include "QBRDatabaseMgr.h"
#include "ow_Article.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <memory>
#include <string>

namespace moc_records {

const wchar_t* const kRecordType = L"VCS-MODI";

vc_String text(const char* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

// The access types whose changes are not tracked: values that are worked out
// (calculated, counted, filled in from links) rather than typed by a user.
bool isExcludedAccessType(int accessType)
{
    switch (accessType) {
    case 2:   // CALCULATE
    case 3:   // LINKABLE
    case 7:   // CALCALWAYS
    case 9:   // COUNTABLE
    case 11:  // COUNTANDFILL
    case 13:  // FIRSTLINK
    case 14:  // DIRECTMAJOR
    case 16:  // CALCONDEMAND
        return true;
    default:
        return false;
    }
}

// The project settings that change the manager's own configuration.
bool isConfigurationSetting(const vc_String& name)
{
    static const wchar_t* const kSettings[] = {
        L"NOTIFICATION_MODE",  L"NOTIFY_ALL",        L"NOTIFICATION_CONFIGURATION", L"NOTIFY_PROPCHANGE",
        L"NOTIFY_OBJCREATION", L"NOTIFY_OBJDELETE",  L"NOTIFY_CATATTACH",           L"NOTIFY_CATDETACH",
        L"NOTIFY_LINKADD",     L"NOTIFY_LINKREMOVE", L"RECORD_DRAWINGEDIT"};
    for (const wchar_t* setting : kSettings)
        if (name.wstr() == setting)
            return true;
    return false;
}

bool isOfCurrentProject(zel_PropertyObject* object)
{
    zel_PropertyObject* current = ow_GlobalContext::instance().currentProject();
    return current && object->project() == current;
}

bool isReadable(zel_PropertyObject* object)
{
    return object && theDatabase().isValidObject(object, true);
}

// A transient value of an object, released when the holder goes.
class HeldProperty {
public:
    HeldProperty(zel_PropertyObject* owner, const wchar_t* name)
        : m_owner(owner), m_value(owner ? owner->getProperty(zel_UcString(name)) : nullptr)
    {}
    ~HeldProperty()
    {
        if (m_value)
            m_owner->deleteProperty(m_value);
    }
    HeldProperty(const HeldProperty&) = delete;
    HeldProperty& operator=(const HeldProperty&) = delete;

    zel_Property* get() const { return m_value; }
    zel_Property* operator->() const { return m_value; }
    explicit operator bool() const { return m_value != nullptr; }

private:
    zel_PropertyObject* m_owner;
    zel_Property* m_value;
};

// Makes the project database the session's default for as long as it lives
// and gives the previous default back when it goes, also when an exception
// passes. Only a record's creation runs inside it: every other database
// operation of the batch sees the session's own default.
class ProjectDatabaseAsDefault {
public:
    ProjectDatabaseAsDefault()
    {
        ow_Database& db = theDatabase();
        const vc_String& project = db.projectDbName();
        if (project.isEmpty())
            return;
        m_previous = db.defaultDatabaseName();
        if (!m_previous.isEmpty() && db.sameDatabase(m_previous, project))
            return;
        m_switched = db.setDefaultDatabase(project);
    }
    ~ProjectDatabaseAsDefault()
    {
        if (m_switched)
            theDatabase().setDefaultDatabase(m_previous);
    }
    ProjectDatabaseAsDefault(const ProjectDatabaseAsDefault&) = delete;
    ProjectDatabaseAsDefault& operator=(const ProjectDatabaseAsDefault&) = delete;

private:
    vc_String m_previous;
    bool m_switched = false;
};

// The captured properties of a deleted object on a transient line, so that a
// record is filled from it as from a live object.
std::unique_ptr<zel_TableLine> lineOfCapture(const vc_DeleteAction& action)
{
    auto line = std::make_unique<zel_TableLine>();
    vc_Collection<vc_String> names;
    vc_Collection<vc_String> values;
    action.getPropertyLists(names, values);
    for (std::uint32_t i = 0; i < names.count(); ++i) {
        const vc_String* name = names.at(i);
        const vc_String* value = values.at(i);
        if (name)
            line->setPropertyText(*name, value ? *value : vc_String(), false);
    }
    return line;
}

}  // namespace moc_records

// --- the batch ---------------------------------------------------------------------------------------

bool owu_MOCManager::onUpdate(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                              const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes)
{
    if (links.count() == 0 && changes.count() == 0 && created.count() == 0 && deletes.count() == 0)
        return true;
    const ow_KernelState& state = ow_GlobalContext::instance().kernelState();
    if (state.isCheckRun() || state.isTransferRun())
        return true;

    trackCreations(created);
    trackLinks(links);
    trackChanges(links, changes);
    trackDeletions(deletes);

    if (m_mailPending)
        sendNotifications();
    return true;
}

bool owu_MOCManager::isTypeToCheck(zel_PropertyObject* object) const
{
    return m_typesToCheck.count(vc_String(object->type()).wstr()) != 0;
}

bool owu_MOCManager::qualifies(zel_PropertyObject* object) const
{
    return moc_records::isReadable(object) && moc_records::isOfCurrentProject(object) && isTypeToCheck(object);
}

bool owu_MOCManager::isRecord(zel_PropertyObject* object) const
{
    if (m_modiTypeNumber >= 0 && object->typeNumber() == m_modiTypeNumber)
        return true;
    return vc_String(object->type()).wstr() == moc_records::kRecordType;
}

zel_PropertyObject* owu_MOCManager::createTrackingRecord()
{
    if (m_userListPending)
        updateUserList();
    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    if (!objects)
        return nullptr;
    moc_records::ProjectDatabaseAsDefault inProjectDatabase;
    return objects->createObjectOfType(moc_records::kRecordType);
}

void owu_MOCManager::reportRecordNotCreated()
{
    // The language text names the type with "%s"; it is data, so it is
    // filled in here and never handed on as a format.
    std::wstring message = moc_records::text("MOC_ERR_RECORD_NOT_CREATED").wstr();
    const std::size_t mark = message.find(L"%s");
    if (mark != std::wstring::npos)
        message.replace(mark, 2, moc_records::kRecordType);
    else
        message += std::wstring(L" ") + moc_records::kRecordType;
    zel_ReportScope errors;
    if (errors)
        errors->showMessage(message.c_str());
}

void owu_MOCManager::trackCreations(const vc_Collection<vc_Action>& created)
{
    if (!m_notifyObjCreation)
        return;
    for (std::uint32_t i = 0; i < created.count(); ++i) {
        const vc_Action* action = created.at(i);
        zel_PropertyObject* object = action ? action->object() : nullptr;
        if (!object || !qualifies(object) || !dynamic_cast<zel_WorldObject*>(object) || isRecord(object))
            continue;
        zel_PropertyObject* record = createTrackingRecord();
        if (!record) {
            reportRecordNotCreated();
            return;
        }
        const vc_String comment = moc_records::text(object->type().asChar()) + L": " + moc_records::text("MOC_NEW");
        writeRecordProperty(record, L"COMMENT", comment, false);
        fillTrackingRecord(object, record, vc_String(L"NEW"), nullptr);
        object->addSubObject(record, 4);
    }
}

void owu_MOCManager::trackLinks(const vc_Collection<vc_LinkAction>& links)
{
    const bool catalogue = m_notifyCatAttach || m_notifyCatDetach;
    const bool structure = m_notifyLinkAdd || m_notifyLinkRemove;
    if (!catalogue && !structure)
        return;
    for (std::uint32_t i = 0; i < links.count(); ++i) {
        const vc_LinkAction* link = links.at(i);
        if (!link)
            continue;
        const int kind = link->linkKind();
        const bool isCatalogue = kind == 256;
        if (!(isCatalogue && catalogue) && !((kind == 4 || kind == 8) && structure))
            continue;
        zel_PropertyObject* object = isCatalogue ? link->object() : link->linkedObject();
        if (!object || !qualifies(object))
            continue;
        if (m_userListPending)
            updateUserList();

        const bool added = link->removed() == 0;
        const char* textKey = nullptr;
        const wchar_t* actionWord = nullptr;
        if (isCatalogue) {
            if (added && m_notifyCatAttach) {
                textKey = "MOC_ADDCATLINK";
                actionWord = L"CATALOG";
            } else if (!added && m_notifyCatDetach) {
                textKey = "MOC_REMOVECATLINK";
                actionWord = L"REMOVE";
            }
        } else if ((added && m_notifyLinkAdd) || (!added && m_notifyLinkRemove)) {
            if (isTrackingActive(object, nullptr)) {
                textKey = added ? "MOC_ADDLINK" : "MOC_REMOVELINK";
                actionWord = added ? L"LNKADD" : L"LNKREMOVE";
            }
        }
        if (!textKey)
            continue;

        zel_PropertyObject* record = createTrackingRecord();
        if (!record) {
            reportRecordNotCreated();
            return;
        }
        vc_String action;
        moc_records::HeldProperty comment(record, L"COMMENT");
        if (comment) {
            comment->setValue((vc_String(object->name()) + L":\n" + moc_records::text(textKey)).asWChar());
            record->setProperty(comment.get(), false);
            action = actionWord;
        }
        fillTrackingRecord(object, record, action, nullptr);
        object->addSubObject(record, 4);
    }
}

bool owu_MOCManager::isTrackedField(zel_PropertyObject* object, const vc_String& name) const
{
    const vc_String lists[] = {commonTrackedFields(), trackedFieldsOf(vc_String(object->type()))};
    for (const vc_String& list : lists)
        if (!list.isEmpty() && vc_TokenString(list, vc_String(L";")).hasWord(name))
            return true;
    return false;
}

bool owu_MOCManager::cameFromCatalogue(const vc_Collection<vc_LinkAction>& links, const vc_ChangeAction& change,
                                       zel_PropertyObject* object) const
{
    for (std::uint32_t i = 0; i < links.count(); ++i) {
        const vc_LinkAction* link = links.at(i);
        if (!link || link->linkKind() != 256 || link->object() != object)
            continue;
        auto* article = dynamic_cast<ow_Article*>(link->linkedObject());
        if (!article || !moc_records::isReadable(article))
            continue;
        zel_Property* stored = article->getStoredProperty(zel_String(change.propertyName().asChar()));
        if (!stored)
            continue;
        const bool same = vc_String(stored->value()) == change.newValue();
        article->deleteProperty(stored);
        if (same)
            return true;
    }
    return false;
}

void owu_MOCManager::trackChanges(const vc_Collection<vc_LinkAction>& links,
                                  const vc_Collection<vc_ChangeAction>& changes)
{
    if (changes.count() == 0)
        return;
    zel_PropertyObject* current = ow_GlobalContext::instance().currentProject();
    if (!m_notifyPropChange || !m_trackedFieldsPresent) {
        // Tracking of changes is off, but a setting of the project may be
        // what switches it on again.
        for (std::uint32_t i = 0; i < changes.count(); ++i) {
            const vc_ChangeAction* change = changes.at(i);
            if (change && current && change->object() == current && change->propertyName().left(5) == L"NOTIF") {
                loadConfiguration();
                return;
            }
        }
        return;
    }

    bool reloaded = false;
    for (std::uint32_t i = 0; i < changes.count(); ++i) {
        const vc_ChangeAction* change = changes.at(i);
        if (!change)
            continue;
        const vc_String& name = change->propertyName();
        if (name == L"P_viewstring")
            continue;
        zel_PropertyObject* object = change->object();
        if (!moc_records::isReadable(object) || !moc_records::isOfCurrentProject(object))
            continue;
        // The record of a change has no access type: it is the one the
        // property's definition gives now.
        moc_records::HeldProperty prop(object, name.asWChar());
        if (prop && moc_records::isExcludedAccessType(prop->accessType()))
            continue;
        if (dynamic_cast<zel_Project*>(object) && moc_records::isConfigurationSetting(name)) {
            if (!reloaded) {
                reloaded = true;
                loadConfiguration();
            }
            continue;
        }
        if (!isTypeToCheck(object) || !isTrackedField(object, name))
            continue;
        if (cameFromCatalogue(links, *change, object))
            continue;
        if (!isTrackingActive(object, &changes))
            continue;
        if (!prop)
            continue;
        zel_PropertyObject* record = createTrackingRecord();
        if (!record) {
            reportRecordNotCreated();
            return;
        }

        const vc_String label = vc_String(prop->label());
        writeRecordProperty(record, L"PROPERTY", label, false);
        vc_String oldText;
        if (change->oldValue().left(9) == L"$FORMULA=") {
            oldText = change->oldValue();
        } else {
            prop->setValue(change->oldValue().asWChar());
            oldText = vc_String(prop->formattedValue());
        }
        writeRecordProperty(record, L"OLD_VALUE", oldText, false);
        prop->setValue(change->newValue().asWChar());
        const vc_String newText = vc_String(prop->formattedValue());
        writeRecordProperty(record, L"NEW_VALUE", newText, false);

        const vc_String empty = moc_records::text("MOC_EMPTY");
        const vc_String comment = vc_String(object->name()) + L":\n" + label + L":\n" +
                                  moc_records::text("MOC_OLDVALUE") + L" " + (oldText.isEmpty() ? empty : oldText) +
                                  L"\n" + moc_records::text("MOC_NEWVALUE") + L" " +
                                  (newText.isEmpty() ? empty : newText);
        writeRecordProperty(record, L"COMMENT", comment, false);
        fillTrackingRecord(object, record, vc_String(L"CHANGE"), nullptr);
        object->addSubObject(record, 4);
    }
}

void owu_MOCManager::trackDeletions(const vc_Collection<vc_DeleteAction>& deletes)
{
    if (!m_notifyObjDelete)
        return;
    for (std::uint32_t i = 0; i < deletes.count(); ++i) {
        const vc_DeleteAction* action = deletes.at(i);
        if (!action || !action->isTracked())
            continue;
        zel_PropertyObject* record = createTrackingRecord();
        if (!record) {
            reportRecordNotCreated();
            return;
        }
        writeRecordProperty(record, L"COMMENT", action->name() + L": " + moc_records::text("MOC_DEL"), false);
        writeRecordProperty(record, L"TAGNUMBER", action->tagNumber(), true);
        fillTrackingRecord(nullptr, record, vc_String(L"DELETE"), action);
    }
}

// --- deletion capture --------------------------------------------------------------------------------

bool owu_MOCManager::captureDeletedObject(zel_PropertyObject* object, vc_DeleteAction* action)
{
    if (!object || !action || !m_notifyObjDelete || !isTrackingActive(object, nullptr))
        return false;
    action->setTracked(true);

    vc_Collection<vc_String> names;
    vc_Collection<vc_String> values;
    vc_Collection<zel_Property> stored;
    object->getProperties(stored, 8);
    for (std::uint32_t i = 0; i < stored.count(); ++i) {
        const zel_Property* value = stored.at(i);
        if (!value)
            continue;
        const zel_String name = value->name();
        names.append(new vc_String(vc_String(name)));
        vc_String text;
        if (zel_Property* own = object->getStoredProperty(name)) {
            text = vc_String(own->value());
            object->deleteProperty(own);
        }
        values.append(new vc_String(text));
    }
    object->deletePropertyList(stored);
    names.append(new vc_String(L"P_type"));
    values.append(new vc_String(vc_String(object->type())));
    action->setPropertyLists(names, values);
    return true;
}

// --- one record --------------------------------------------------------------------------------------

void owu_MOCManager::writeRecordProperty(zel_PropertyObject* record, const wchar_t* name, const vc_String& value,
                                         bool recalc)
{
    moc_records::HeldProperty property(record, name);
    if (!property)
        return;
    property->setValue(value.asWChar());
    record->setProperty(property.get(), recalc);
}

void owu_MOCManager::fillTrackingRecord(zel_PropertyObject* object, zel_PropertyObject* record, const vc_String& action,
                                        const vc_DeleteAction* deleteAction)
{
    if (!record || (!object && !deleteAction))
        return;
    std::unique_ptr<zel_TableLine> captured;
    if (!object) {
        captured = moc_records::lineOfCapture(*deleteAction);
        object = captured.get();
    }

    const vc_String loid = captured ? deleteAction->loidText() : vc_String(theDatabase().loidText(object));
    writeRecordProperty(record, L"LOID", loid, false);
    writeRecordProperty(record, L"P_name", captured ? deleteAction->name() : vc_String(object->name()), false);
    for (const wchar_t* copied : {L"PNAME_INT", L"USAGE", L"USAGE_INT"}) {
        moc_records::HeldProperty value(object, copied);
        if (value)
            writeRecordProperty(record, copied, vc_String(value->value()), false);
    }

    moc_records::HeldProperty tag(record, L"TAGNUMBER");
    if (tag) {
        if (zel_PropertyObject* project = record->project()) {
            if (zel_Property* setting = project->getStoredProperty(zel_String("TRACK_TAGNUMBER"))) {
                const vc_String tagName = vc_String(setting->value());
                project->deleteProperty(setting);
                moc_records::HeldProperty value(object, tagName.asWChar());
                if (!tagName.isEmpty() && value)
                    tag->setValue(value->value());
            }
        }
        record->setProperty(tag.get(), false);
    }

    writeRecordProperty(record, L"ACTION", action, false);
    const vc_String type = captured ? getPropertyValueOf(object, L"P_type") : vc_String(object->type());
    writeRecordProperty(record, L"OBJECTTYPE", type, false);

    if (m_notifyAll) {
        if (!m_mailPending) {
            m_mailPending = true;
            m_mailText = vc_String(m_userName) + moc_records::text("MOC_USERHASCHANGED") + L":\n\n";
        }
        appendRecordToMail(record);
    } else if (action != L"NEW") {
        addObjectNotification(record, object);
    }
}

// --- the user list -----------------------------------------------------------------------------------

void owu_MOCManager::updateUserList()
{
    const vc_String status = projectStatusText();
    readUserList();
    addToUserList(m_userName, status.wstr());
    writeUserList();
    clearUserList();
    m_userListPending = false;
}

vc_String owu_MOCManager::projectStatusText() const
{
    vc_String status;
    if (zel_PropertyObject* project = ow_GlobalContext::instance().currentProject())
        status = getPropertyValueOf(project, L"P_prjstate");
    if (status.isEmpty())
        status = moc_records::text("STATUS_NO_PROJECT_STATUS");
    return status;
}

void owu_MOCManager::readUserList()
{
    m_userList.clear();
    m_userListCleared = false;
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    if (!project)
        return;
    const std::wstring list = getPropertyValueOf(project, L"USERLIST").wstr();
    if (list.empty())
        return;

    // "status:\n" begins a group, every other non-empty line is a user of it.
    const std::size_t firstKey = list.size() > 1 ? list.find(L':', 1) : std::wstring::npos;
    zel_Protokoll group;
    std::size_t at = 0;
    if (firstKey == std::wstring::npos) {
        // No status at all: the users belong to one group without a key.
    } else {
        group.key = list.substr(0, firstKey);
        at = firstKey + 2;
    }
    while (at < list.size()) {
        const std::size_t end = list.find(L'\n', at);
        const std::wstring line = list.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
        const std::size_t colon = line.size() > 1 ? line.find(L':', 1) : std::wstring::npos;
        if (colon != std::wstring::npos) {
            m_userList.push_back(std::move(group));
            group = zel_Protokoll{line.substr(0, colon), {}};
            at += colon + 2;
            continue;
        }
        if (!line.empty())
            group.entries.push_back(line);
        if (end == std::wstring::npos)
            break;
        at = end + 1;
    }
    m_userList.push_back(std::move(group));
}

void owu_MOCManager::addToUserList(const std::wstring& user, const std::wstring& status)
{
    for (zel_Protokoll& group : m_userList) {
        if (group.key != status)
            continue;
        for (const std::wstring& entry : group.entries)
            if (entry == user)
                return;
        group.entries.push_back(user);
        return;
    }
    m_userList.push_back(zel_Protokoll{status, {user}});
}

void owu_MOCManager::writeUserList()
{
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    if (!project)
        return;
    moc_records::HeldProperty list(project, L"USERLIST");
    if (!list)
        return;
    std::wstring written;
    for (const zel_Protokoll& group : m_userList) {
        written += group.key + L":\n";
        for (const std::wstring& entry : group.entries)
            written += entry + L"\n";
        written += L"\n";
    }
    list->setValue(written.c_str());
    project->setProperty(list.get(), true);
}

void owu_MOCManager::clearUserList()
{
    if (!m_userListCleared)
        m_userList.clear();
    m_userListCleared = true;
    m_userListPending = false;
}
