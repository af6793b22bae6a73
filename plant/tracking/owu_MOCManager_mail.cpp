// Notification mail of the change-tracking manager: while the records of a
// batch are written, their fields are collected into notice texts (one text
// for the whole batch with "NOTIFY_ALL", else one per recipient and object);
// at the end of the batch every recipient gets one message through the
// system's mail interface (win::SendMail: an ".eml" file in the outbox, or
// the configured mail program), sent here, on the flushing thread.
//
// Recipients are the user names of "NOTIFICATION" properties, turned into
// the "EMAIL" addresses of the users of the system database. A notice about
// an object carries the object's values, so it only goes to users whose role
// in the current project may read objects of that type.

#include "owu_MOCManager.h"

#include "PError.h"
#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_MailSettings.h"
#include "ow_User.h"
#include "ow_UserManager.h"
#include "vc_Split.h"
#include "win_mail.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace moc_mail {

const char kUnit[] = "owu_MOCManager";

// The stored form of "---".
const wchar_t kUnset[] = L"999999999";

std::wstring languageText(const char* key)
{
    return zel_LangInterface::langStr(vc_String(key)).asWChar();
}

bool isSet(const std::wstring& value)
{
    return !value.empty() && value != kUnset;
}

// A failure of one notice, shown through the error manager.
void reportFailure(const char* key, const std::wstring& detail)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->showMessage((languageText(key) + detail).c_str());
}

// Connects the system database for the life of the scope when this client
// has not connected it; what it connected it disconnects again.
class SystemDatabase {
public:
    SystemDatabase() : m_db(theDatabase()), m_name(m_db.systemDbName())
    {
        if (m_name.isEmpty())
            return;
        m_ready = m_db.isConnected(m_name);
        if (!m_ready)
            m_ready = m_connectedHere = m_db.connectDatabase(m_name);
    }
    ~SystemDatabase()
    {
        if (m_connectedHere)
            m_db.disconnectDatabase(m_name);
    }
    SystemDatabase(const SystemDatabase&) = delete;
    SystemDatabase& operator=(const SystemDatabase&) = delete;

    // The user manager object as it is; never made here.
    zel_WorldObject* userManager() { return m_ready ? m_db.findUserManagerObject() : nullptr; }

private:
    ow_Database& m_db;
    vc_String m_name;
    bool m_ready = false;
    bool m_connectedHere = false;
};

// The structure list below a plant object, reached the way a derived class may.
struct WorldObjectFields : zel_WorldObject {
    static constexpr auto below = &WorldObjectFields::pWorldObjects;
};

// Stores copies of the key and the value; false, with nothing kept, when
// the key is there already.
bool insertOwned(vc_Dictionary<vc_String, vc_String>& dictionary, const vc_String& key, const vc_String& value)
{
    auto ownKey = std::make_unique<vc_String>(key);
    auto ownValue = std::make_unique<vc_String>(value);
    if (dictionary.insert(ownKey.get(), ownValue.get()) == nullptr)
        return false;
    ownKey.release();
    ownValue.release();
    return true;
}

}  // namespace moc_mail

// --- collecting ---------------------------------------------------------------------------------

void owu_MOCManager::appendRecordToMail(zel_PropertyObject* record)
{
    static const struct {
        const wchar_t* name;
        bool formatted;
    } kFields[] = {
        {L"P_name", false},   {L"PROPERTY", true},  {L"ACTION", true},    {L"LOID", false},
        {L"TAGNUMBER", true}, {L"OLD_VALUE", true}, {L"NEW_VALUE", true}, {L"OBJECTTYPE", false},
    };
    for (const auto& field : kFields)
        appendRecordField(field.name, record, field.formatted);
    m_mailText += L"\n";
}

void owu_MOCManager::appendRecordField(const wchar_t* name, zel_PropertyObject* record, bool formatted)
{
    zel_OwnedProperty property(record, zel_UcString(name));
    if (!property)
        return;
    m_mailText += vc_String(property->label().asWChar());
    m_mailText += L": ";
    m_mailText += vc_String(formatted ? property->formattedValue().asWChar() : property->value().asWChar());
    m_mailText += L"\n";
}

void owu_MOCManager::addObjectNotification(zel_PropertyObject* record, zel_PropertyObject* object)
{
    std::wstring notification;
    if (!propertyText(object, L"NOTIFICATION", notification) || !moc_mail::isSet(notification))
        return;
    m_mailText = vc_String();
    std::vector<std::wstring> recipients;
    objectRecipients(object, recipients);
    if (recipients.empty())
        return;
    // The record carries the object's LOID text, also for a deleted object,
    // whose transient stand-in has none of its own.
    std::wstring loid;
    propertyText(record, L"LOID", loid);
    if (loid.empty())
        loid = vc_String(theDatabase().loidText(object).asChar()).asWChar();
    const vc_String loidKey(loid);
    for (const std::wstring& recipient : recipients) {
        const vc_String recipientKey(recipient);
        vc_Dictionary<vc_String, vc_String>* texts = m_pendingMail.find(&recipientKey);
        if (texts != nullptr) {
            // The object's text so far (none when this is its first notice
            // for the recipient) with this record's lines behind it.
            appendRecordToMail(record);
            if (vc_String* previous = texts->find(&loidKey))
                *previous += m_mailText;
            else
                moc_mail::insertOwned(*texts, loidKey, m_mailText);
        } else {
            auto fresh = std::make_unique<vc_Dictionary<vc_String, vc_String>>();
            m_mailText = vc_String(m_userName) + vc_String(moc_mail::languageText("MOC_USERHASCHANGED")) + L":\n";
            appendRecordToMail(record);
            moc_mail::insertOwned(*fresh, loidKey, m_mailText);
            auto key = std::make_unique<vc_String>(recipientKey);
            if (m_pendingMail.insert(key.get(), fresh.get()) != nullptr) {
                key.release();
                fresh.release();
            } else {
                fresh->clearAndDestroy();
            }
        }
        m_mailText = vc_String();
        m_mailPending = true;
    }
}

void owu_MOCManager::objectRecipients(zel_PropertyObject* object, std::vector<std::wstring>& list)
{
    std::wstring notification;
    if (!propertyText(object, L"NOTIFICATION", notification))
        return;
    std::vector<std::wstring> names = vc_split(notification, L';', vc_Pieces::trimmed);
    if (names.empty())
        return;
    // The notice shows the object's values: only users who may read objects
    // of its type get it.
    {
        moc_mail::SystemDatabase system;
        if (m_mailAddresses.count() == 0)
            loadMailAddresses();
        zel_WorldObject* userManager = system.userManager();
        // A deleted object's stand-in carries the type code as "P_type".
        std::wstring typeText;
        propertyText(object, L"P_type", typeText);
        const std::string type =
            typeText.empty() ? std::string(object->type().asChar()) : std::string(vc_String(typeText.c_str()).asChar());
        std::vector<std::wstring> readers;
        for (const std::wstring& name : names) {
            auto uid = m_mailUserUids.find(name);
            if (uid != m_mailUserUids.end() &&
                ow_UserManager::mayUserReadType(userManager, ow_GlobalContext::instance().currentProject(), name,
                                                uid->second, type))
                readers.push_back(name);
        }
        names.swap(readers);
        resolveMailAddresses(names);
    }
    list.insert(list.end(), names.begin(), names.end());
}

void owu_MOCManager::projectRecipients(std::vector<std::wstring>& list)
{
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    std::wstring notification;
    if (!project || !propertyText(project, L"NOTIFICATION", notification))
        return;
    std::vector<std::wstring> names = vc_split(notification, L';', vc_Pieces::trimmed);
    resolveMailAddresses(names);
    list.insert(list.end(), names.begin(), names.end());
}

void owu_MOCManager::resolveMailAddresses(std::vector<std::wstring>& list)
{
    if (m_mailAddresses.count() == 0)
        loadMailAddresses();
    std::vector<std::wstring> addresses;
    for (const std::wstring& name : list) {
        const vc_String key(name);
        if (const vc_String* address = m_mailAddresses.find(&key))
            addresses.push_back(address->wstr());
    }
    list.swap(addresses);
}

void owu_MOCManager::loadMailAddresses()
{
    moc_mail::SystemDatabase system;
    zel_WorldObject* users = system.userManager();
    if (!users)
        return;
    const BiLinkVstr<zel_WorldObject>& links = users->*moc_mail::WorldObjectFields::below;
    for (std::size_t i = 0; i < links.size(); ++i) {
        try {
            auto* user = dynamic_cast<ow_User*>(links.relative(i));
            if (!user)
                continue;
            zel_Property* email = user->getStoredProperty(zel_String("EMAIL"));
            if (!email)
                continue;
            const std::wstring address = email->value().asWChar();
            user->deleteProperty(email);
            if (!moc_mail::isSet(address))
                continue;
            const std::wstring name = user->name().asWChar();
            if (moc_mail::insertOwned(m_mailAddresses, vc_String(name), vc_String(address))) {
                std::wstring uid;
                propertyText(user, L"P_uid", uid);
                m_mailUserUids[name] = uid;
            }
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), e, users, 0, moc_mail::kUnit,
                                      __LINE__);
        }
    }
}

// --- sending ------------------------------------------------------------------------------------

void owu_MOCManager::sendNotifications()
{
    m_mailPending = false;
    // The check-out's notices append the project's name straight to the
    // same text, so the text may end in a blank of its own: one blank
    // stands between it and the name either way.
    std::wstring subject = moc_mail::languageText("VOSKARE_NOTIFICATION_SYSTEM");
    while (!subject.empty() && subject.back() == L' ')
        subject.pop_back();
    subject += L" ";
    if (zel_PropertyObject* project = ow_GlobalContext::instance().currentProject())
        subject += project->name().asWChar();
    win::MailSettings settings = ow_mailSettings();
    settings.date = m_mailDate;

    if (m_notifyAll) {
        std::vector<std::wstring> recipients;
        projectRecipients(recipients);
        for (const std::wstring& recipient : recipients)
            sendNotificationMail(settings, recipient, subject, m_mailText.asWChar());
        m_mailText = vc_String();
        return;
    }
    for (std::uint32_t r = 0; r < m_pendingMail.count(); ++r) {
        const vc_Dictionary<vc_String, vc_String>* texts = m_pendingMail.valueAt(r);
        std::wstring text;
        for (std::uint32_t i = 0; texts != nullptr && i < texts->count(); ++i)
            text += texts->valueAt(i)->wstr();
        sendNotificationMail(settings, m_pendingMail.keyAt(r)->wstr(), subject, text);
    }
    freePendingMail();
}

void owu_MOCManager::freePendingMail()
{
    // The outer dictionary deletes its inner ones without their contents.
    for (std::uint32_t r = 0; r < m_pendingMail.count(); ++r)
        if (vc_Dictionary<vc_String, vc_String>* texts = m_pendingMail.valueAt(r))
            texts->clearAndDestroy();
    m_pendingMail.clearAndDestroy();
}

bool owu_MOCManager::sendNotificationMail(const win::MailSettings& settings, const std::wstring& recipient,
                                          const std::wstring& subject, const std::wstring& text)
{
    // An address from user data that is no plain address is never handed on.
    if (!win::IsValidMailAddress(recipient)) {
        moc_mail::reportFailure("MOC_MAIL_INVALID_ADDRESS", recipient);
        return false;
    }
    win::MailMessage message;
    message.to = {recipient};
    message.subject = subject;
    message.body = text;
    std::string error;
    if (win::SendMail(message, settings, error))
        return true;
    moc_mail::reportFailure("MOC_MAIL_NOT_SENT", recipient + L": " + vc_String(error.c_str()).asWChar());
    return false;
}
