#pragma once
// owu_MOCManager: the change-tracking manager (management of change) of the
// open project. The database object makes the one instance when it connects
// the project database (through the maker the plant layer's start-up
// installs, ow_TrackingManagers) and deletes it when the session closes.
//
// As the project's switches and its ".moc" configuration ask, it turns the
// update manager's batches into tracking records of type "VCS-MODI" under
// the changed objects, keeps the project's "USERLIST" of who changed what in
// which project status, mails notices to the users named in "NOTIFICATION"
// properties and records how long drawings are edited ("QBR-TREC").
//
// Everything runs on the thread that flushes the update manager or opens and
// closes projects; the manager takes no lock. Mail is sent from that thread
// too, one message per recipient, through the system's mail interface.
//
// Source files: owu_MOCManager.cpp (life cycle, the observer callbacks),
// _config.cpp (switches, ".moc", activation conditions), _records.cpp
// (tracking records, user list, deletion capture), _mail.cpp (notices),
// _drawings.cpp (drawing edit times).

#include "ow_TrackingManagers.h"

#include "owu_DrawingEditTime.h"
#include "vc_Dictionary.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class zel_CadDrawing;
class zel_Project;
class zel_PropertyObject;
template <class T>
class vc_Collection;
namespace win {
struct MailSettings;
}

// One group of the project's user list: a project status and the users who
// made changes under it.
struct zel_Protokoll {
    std::wstring key;
    std::vector<std::wstring> entries;
};

class owu_MOCManager final : public ow_ChangeTracking {
public:
    // Takes the user name from the user manager, registers with the update
    // manager (update, project opened, project closed) and loads the
    // configuration of the current project once.
    owu_MOCManager();
    // Unregisters from the update manager (also as drawing observer).
    ~owu_MOCManager() override;

    // --- ow_ChangeTracking --------------------------------------------------------------------
    void configure(zel_Project* project) override;
    void reset() override;
    bool captureDeletedObject(zel_PropertyObject* object, vc_DeleteAction* action) override;
    void projectStateChanged() override;

    // --- configuration (owu_MOCManager_config.cpp) --------------------------------------------
    // Reads the current project's switches and, when tracking is on and a
    // switch asks for it, the ".moc" file that "NOTIFICATION_CONFIGURATION"
    // names inside the global configuration folder. False when it was not
    // read (no project, no object manager, no or an unreadable file).
    bool loadConfiguration();
    // Whether a change of the object counts: its type is tracked and the
    // activation conditions of its type hold (changes: the batch's changes,
    // or null).
    bool isTrackingActive(zel_PropertyObject* object, const vc_Collection<vc_ChangeAction>* changes);
    // The ";"-separated property names tracked for the type code: the
    // "common" list and the type's own, each empty when absent.
    vc_String commonTrackedFields() const;
    vc_String trackedFieldsOf(const vc_String& typeCode) const;
    // The switches as they were read, "name=0|1" words separated by blanks,
    // in the order NOTIFY_ALL, tracking (bit 2 of NOTIFICATION_MODE),
    // PROPCHANGE, OBJCREATION, OBJDELETE, CATATTACH, CATDETACH, LINKADD,
    // LINKREMOVE, DRAWINGEDIT: for diagnosis and the tests.
    std::wstring switchesText() const;

    // --- tracking records (owu_MOCManager_records.cpp) ----------------------------------------
    // The update callback: one batch of the update manager. Always true.
    bool onUpdate(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                  const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes);
    // Fills the properties every record carries; object is null for a
    // deletion (then deleteAction gives what was captured).
    void fillTrackingRecord(zel_PropertyObject* object, zel_PropertyObject* record, const vc_String& action,
                            const vc_DeleteAction* deleteAction);
    void updateUserList();
    vc_String projectStatusText() const;
    void readUserList();
    void addToUserList(const std::wstring& user, const std::wstring& status);
    void writeUserList();
    void clearUserList();

    // --- notification mail (owu_MOCManager_mail.cpp) ------------------------------------------
    void appendRecordToMail(zel_PropertyObject* record);
    void appendRecordField(const wchar_t* name, zel_PropertyObject* record, bool formatted);
    void addObjectNotification(zel_PropertyObject* record, zel_PropertyObject* object);
    // The mail addresses of the users that "NOTIFICATION" of the object
    // (respectively of the current project) names.
    void objectRecipients(zel_PropertyObject* object, std::vector<std::wstring>& list);
    void projectRecipients(std::vector<std::wstring>& list);
    // User names to their "EMAIL" addresses, in place; names without an
    // address are dropped.
    void resolveMailAddresses(std::vector<std::wstring>& list);
    // Sends what the batch collected: one message per recipient.
    void sendNotifications();
    // The date the messages carry (seconds since 1970); 0, the default: the
    // time of sending.
    void setMailDate(int64_t date) { m_mailDate = date; }

    // --- drawing edit times (owu_MOCManager_drawings.cpp) -------------------------------------
    bool drawingEditBegin(zel_CadDrawing* drawing);
    bool drawingEditEnd(zel_CadDrawing* drawing);
    bool drawingPeriodStart(zel_CadDrawing* drawing);
    bool drawingPeriodStop(zel_CadDrawing* drawing);
    bool drawingEditRecord(zel_CadDrawing* drawing);
    owu_DrawingEditTime* drawingEditEntry(zel_CadDrawing* drawing);
    void writeDrawingEditTimes(owu_DrawingEditTime& entry);
    // Registers or unregisters the five drawing callbacks.
    void registerDrawingObserver(bool on);

    // --- what the tests look at ---------------------------------------------------------------
    bool trackingOn() const { return m_trackingOn; }
    bool recordDrawingEdit() const { return m_recordDrawingEdit; }
    const vc_String& configPath() const { return m_configPath; }
    std::size_t drawingEditCount() const { return m_drawingEdits.size(); }

private:
    // The record's property name gets the value: read, set, stored (with
    // recalculation when recalc) and released; a record without it is
    // skipped.
    void writeRecordProperty(zel_PropertyObject* record, const wchar_t* name, const vc_String& value, bool recalc);
    // The four parts of a batch, in the order onUpdate runs them.
    void trackCreations(const vc_Collection<vc_Action>& created);
    void trackLinks(const vc_Collection<vc_LinkAction>& links);
    void trackChanges(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes);
    void trackDeletions(const vc_Collection<vc_DeleteAction>& deletes);
    // A new record in the project database, the user list brought up to
    // date first; null when none could be made.
    zel_PropertyObject* createTrackingRecord();
    // Tells the user that a part of the batch stopped without its records.
    void reportRecordNotCreated();
    // Readable, of the current project and of a type in "ObjectTypes_To_Check".
    bool qualifies(zel_PropertyObject* object) const;
    bool isTypeToCheck(zel_PropertyObject* object) const;
    // One of the manager's own records ("VCS-MODI").
    bool isRecord(zel_PropertyObject* object) const;
    // The property is in the "common" list or the type's list of tracked fields.
    bool isTrackedField(zel_PropertyObject* object, const vc_String& name) const;
    // The change came with a catalogue article the same batch attached: the
    // article's stored value of the property is the new value.
    bool cameFromCatalogue(const vc_Collection<vc_LinkAction>& links, const vc_ChangeAction& change,
                           zel_PropertyObject* object) const;

    std::wstring m_userName;
    std::vector<zel_Protokoll> m_userList;
    bool m_userListPending = true;
    bool m_userListCleared = false;
    vc_String m_mailText;
    bool m_mailPending = false;
    bool m_notifyAll = false;
    // Object-type codes of "ObjectTypes_To_Check".
    std::set<std::wstring> m_typesToCheck;
    // Condition lists of "Fields_To_Activate_Moc" (index 0: the "common"
    // list when there is one) and the type codes in the order of their lists.
    std::vector<vc_TokenString> m_activationConditions;
    vc_TokenString m_activationTypes;
    bool m_activationCommonPresent = false;
    // Property-name lists of "Fields_For_Tracking", the same way.
    std::vector<vc_String> m_trackedFields;
    vc_TokenString m_trackedTypes;
    bool m_trackedCommonPresent = false;
    bool m_trackingOn = false;
    bool m_notifyPropChange = false;
    bool m_notifyObjCreation = false;
    bool m_notifyObjDelete = false;
    bool m_notifyCatAttach = false;
    bool m_notifyCatDetach = false;
    bool m_notifyLinkAdd = false;
    bool m_notifyLinkRemove = false;
    bool m_recordDrawingEdit = false;
    bool m_trackedFieldsPresent = false;
    bool m_drawingObserverRegistered = false;
    vc_String m_configPath;
    int m_modiTypeNumber = -1;
    // Recipient address -> object LOID text -> notice text; both in
    // ascending order, as the mails are sent. The manager owns every key
    // and value of both levels (freeMailDictionary).
    vc_Dictionary<vc_String, vc_Dictionary<vc_String, vc_String>> m_pendingMail;
    // User name -> mail address, filled once from the system database;
    // owned like the pending mail.
    vc_Dictionary<vc_String, vc_String> m_mailAddresses;
    // User name -> "P_uid", for the users of the address cache.
    std::map<std::wstring, std::wstring> m_mailUserUids;
    int64_t m_mailDate = 0;
    // Fills the address cache from the users of the system database.
    void loadMailAddresses();
    // Deletes the pending notices, inner dictionaries included, and empties
    // the pending mail.
    void freePendingMail();
    // One message through the system's mail interface, sent on the calling
    // thread: recipient, subject and text stay apart (never one packed text
    // to split again), a recipient that is no plain address is refused, and
    // every failure is reported. False when nothing was sent.
    bool sendNotificationMail(const win::MailSettings& settings, const std::wstring& recipient,
                              const std::wstring& subject, const std::wstring& text);
    std::map<zel_CadDrawing*, std::unique_ptr<owu_DrawingEditTime>> m_drawingEdits;
};
