#pragma once
// ow_AppUpdateManager: the changes that one application records for the other
// clients in multi-user operation. The entries at one position of the link
// lists (pMajorObjs, pSubObjs, pLinkTyp, pActionTyp) belong to one link
// change, those of pChangeObject and pAttribute to one change.

#include "PBiLink.h"
#include "PLink.h"
#include "VEList.h"
#include "odb_types.h"
#include "zel_PropertyObject.h"

#include <cstddef>
#include <cstdint>

class ow_DBUpdateManager;
class ow_UpdateNotices;
class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class vc_String;
class zel_String;
template <class T>
class vc_Collection;

class ow_AppUpdateManager : public zel_PropertyObject {
public:
    // Transaction id 0, nothing recorded, known to no database update manager.
    ow_AppUpdateManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_AppUpdateManager(_V_ACT* act);
    ow_AppUpdateManager(const ow_AppUpdateManager&) = delete;
    ow_AppUpdateManager& operator=(const ow_AppUpdateManager&) = delete;
    // Leaves the registers that know it and deletes the texts it holds.
    ~ow_AppUpdateManager() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

    // Reads the manager again; when it had changed, so are the database
    // update managers of it that are in memory (with the same set).
    int refresh(vc_SSPCollection<zel_PersistentObject>& refreshed) override;

    // The transaction identifier of the client that records here, low word
    // first: it tells later sessions whether this client still runs.
    void transactionId(uint32_t& low, uint32_t& high) const;
    void setTransactionId(uint32_t low, uint32_t high);
    // Whether the 64-bit transaction id is this manager's.
    bool hasTransactionId(uint64_t id) const;
    // The database update managers that know this manager.
    BiLinkVstr<ow_DBUpdateManager>& databaseManagers() { return pDBUpdtMgrs; }

    // --- the exchange between clients (ow_AppUpdateManager_exchange.cpp) ---
    // Registers with the database update manager of the system database,
    // made there when there is none; false when there is none and none can
    // be made.
    bool attachToDBUpdateManager();
    // Leaves every database update manager that knows this manager.
    bool detachFromDBUpdateManagers();
    // The first database update manager of this manager in the database; null when none.
    ow_DBUpdateManager* dbUpdateManagerOf(const vc_String& database);
    // Publishing, at the start of a flush: the queued actions go into the
    // inboxes of every other registered client. An inbox that cannot be
    // changed now keeps nothing lost: its actions wait in this process and go
    // with the next publish.
    bool publishUpdates(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                        const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes);
    // Records the notices into this (another client's) inbox; false when the
    // inbox cannot be changed now.
    bool recordUpdates(const ow_UpdateNotices& notices);
    // Receiving, after publishing: what other clients recorded here becomes
    // actions of the queues, and the inbox is emptied; false (the inbox keeps
    // everything for the next flush) when it cannot be changed now.
    bool receiveUpdates(vc_Collection<vc_LinkAction>& links, vc_Collection<vc_ChangeAction>& changes,
                        vc_Collection<vc_Action>& created, vc_Collection<vc_DeleteAction>& deletes);
    // Deletes the stored texts the inbox holds, before the inbox itself goes.
    void dropInbox();
    // The number of notices of each kind waiting in the inbox (links,
    // changes, creations, deletions).
    void inboxCounts(std::size_t& links, std::size_t& changes, std::size_t& created, std::size_t& deletes) const;

protected:
    // The transaction identifier, low word first.
    o_4b pTransId1;
    o_4b pTransId2;
    LinkVstr<zel_PropertyObject> pMajorObjs;
    LinkVstr<zel_PropertyObject> pSubObjs;
    VEList<o_2b> pLinkTyp;
    VEList<o_2b> pActionTyp;
    LinkVstr<zel_PropertyObject> pChangeObject;
    LinkVstr<zel_String> pAttribute;
    LinkVstr<zel_PropertyObject> pNewObject;
    // The LOID of each deleted object as a 64-bit integer: the two 32-bit
    // words, the first in the low half. Never a floating-point number, whose
    // store may change a bit pattern that happens to be a NaN.
    VEList<o_8b> pDelObjectId;
    LinkVstr<zel_String> pLoidAndAcadHandles;
    // Inverse ow_DBUpdateManager::pAppMgrs.
    BiLinkVstr<ow_DBUpdateManager> pDBUpdtMgrs;

private:
    friend class ow_DBUpdateManager;  // registers an inverse pair
    // Deletes the stored texts of the changes and deletions, first to last,
    // passing over those that cannot be read; the lists stay as they are.
    void deleteTexts();
};

template <>
PClass* PClassObject<ow_AppUpdateManager>::Pointer();
