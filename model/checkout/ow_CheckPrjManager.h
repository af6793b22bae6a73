#pragma once
// ow_CheckPrjManager: the check-out and check-in manager of one project: what
// has changed in the project since its sessions began. The lists of one kind
// run side by side: the entries at one position belong to one recorded event.
// Objects in the o_double lists are identities packed into eight bytes, the
// first word low.
//
// The project makes its manager on first need (zel_Project::getCheckPrjManager).
// The manager records the update manager's notices only while it is
// registered there (startRecording to stopRecording): the global context
// registers the manager of the current project. Position 0 of pNewObj holds an
// empty link, so the first new object recorded gets position 1.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "PBiLink.h"
#include "PLink.h"
#include "VEList.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"

class ObjectPairMap;
template <class T>
class vc_SortCollection;
template <class T>
class vc_SSPCollection;
class ow_CheckSession;
class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class ow_OutSession;
class zel_String;
class zel_UcString;
class vc_String;

using ow_check_Ref = uint64_t;

class ow_CheckPrjManager : public zel_PropertyObject {
public:
    // Nothing recorded, linked to no project and no session.
    ow_CheckPrjManager();
    // The same, linked to the project (which then names this manager).
    explicit ow_CheckPrjManager(zel_Project* project);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_CheckPrjManager(_V_ACT* act);
    ow_CheckPrjManager(const ow_CheckPrjManager&) = delete;
    ow_CheckPrjManager& operator=(const ow_CheckPrjManager&) = delete;
    // Stops recording, empties the change lists and deletes the out sessions
    // (closed sessions stay).
    ~ow_CheckPrjManager() noexcept(false) override;

    zel_Project* project() override;
    // The property-object check, then the sessions (unreadable ones, and
    // with checkLinks those naming another manager, leave the vectors), the
    // project link, unreadable new-object links (emptied) and the change
    // texts (lists of unequal length are cut to the shorter, unreadable
    // texts emptied). True when anything was found broken.
    bool clean(bool repair, int checkLinks) override;
    // STRUCTURE: the out sessions of the project as source ("VCS-COSS" in
    // list A) followed by the closed sessions, then the out sessions of the
    // work copy ("VCS-CISS" in list A). Out sessions without checked-out
    // objects are dropped on the way.
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                           const zel_TypeNumberList& listB) override;

    // --- recording ----------------------------------------------------------------------------------

    // Registers the manager with the update manager (once) / takes it out.
    // The registration belongs to the session it was made in.
    void startRecording();
    void stopRecording();
    // Whether the manager at that address registered in this session and is
    // still there (its memory is read only when a live manager starts there).
    static bool isRecording(const void* manager);
    // The update callback of the registration: the notice goes to
    // recordActions of the manager that context is. False for null, and for
    // a registration whose manager is gone (its session ended, or its place
    // holds another object now), which is taken out.
    static bool updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                               const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& created,
                               const vc_Collection<vc_DeleteAction>& deletes);
    // Records one update notice. Always true. A manager without any session
    // empties its lists; one without an out session records nothing.
    bool recordActions(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                       const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes);

    // Single entries. recordNewObject appends the object to pNewObj;
    // recordChange appends a change of an object that came from the source
    // project (pLoid1 not 0); recordLink appends a link entry (mode 1: the
    // link was removed) and answers whether it did. Nothing when the manager
    // cannot be prepared for change. The recording of update notices writes
    // its change entries through recordChange; the texts are wide, as the
    // notices carry them, so that no value loses a character on the way.
    void recordNewObject(zel_PropertyObject* object);
    void recordChange(zel_PropertyObject* object, const vc_String& name, const vc_String& oldValue,
                      const vc_String& newValue);
    bool recordLink(zel_PropertyObject* major, zel_PropertyObject* sub, int kind, int mode);
    // Position of the object in pNewObj (highest first), -1 when absent or
    // null; through the process-wide cache.
    int newObjectPosition(const zel_PropertyObject* object);
    // Highest position of the reference in pDelObj, -1 when absent.
    int deletionPosition(ow_check_Ref reference);
    // The same as newObjectPosition by walking the links themselves.
    int findNewObject(const zel_PropertyObject* object);
    int buildNewObjectCache();
    int buildDeletionCache();
    static void freeNewObjectCache();
    static void freeDeletionCache();

    // --- sessions --------------------------------------------------------------------------------------

    // The sets the check-in passes: the references of the objects checked in
    // (exact 64-bit values), and positions to leave out (change positions;
    // for links position + 1 to leave out, -(position + 1) to apply in
    // normal check mode).
    using RefSet = std::set<ow_check_Ref>;
    using SkipSet = std::set<int>;

    // Out sessions of a check-out: on the source side ("VCS-COSS", in
    // pCheckSource) and on the work copy's side ("VCS-CISS", in
    // pCheckTarget), created in the manager's database with the current
    // list lengths as positions; null when the manager cannot change.
    ow_OutSession* createOutSession(const zel_String& name, const zel_UcString& user, const zel_String& database);
    ow_OutSession* createTargetSession(const zel_UcString& name, const zel_UcString& user, const zel_String& database);
    // A closed session recording the session's range from the start
    // positions to the current list lengths, in pClosedSessions.
    ow_CheckSession* createClosedSession(zel_PropertyObject* session, int newFrom, int deletionsFrom, int linksFrom,
                                         int changesFrom);
    // The same records made from the data of a session record ("USERNAME",
    // "LOCAL_DB", "LOCAL_PRJ" and its name).
    ow_OutSession* createOutSessionFrom(zel_PropertyObject* session);
    ow_OutSession* createTargetSessionFrom(zel_PropertyObject* session);
    // The objects the source sessions for the database hold checked out
    // (and the project when there are any).
    void collectCheckedOutObjects(vc_SSPCollection<zel_PropertyObject>& result, const zel_String& database);
    // The objects leave every source session for the database but keep.
    void releaseCheckedOutObjects(const vc_SSPCollection<zel_PropertyObject>& objects, const zel_String& database,
                                  ow_OutSession* keep);
    // Queries of a check-in of selected objects (sets ordered by address).
    using ObjectSet = std::set<zel_PropertyObject*>;
    // The newest target session that holds any object of the selection; the
    // objects it holds move into taken, their references into references
    // (with them the first project of the selection). Older sessions are
    // left for the next call. Deleted or unreadable sessions leave
    // pCheckTarget on the way.
    // The same for one entry of the check-in dialog's session list: the
    // session's objects move from the dialog's pool into the entry's set,
    // and a new double with each one's identity words into its ids.
    ow_OutSession* nextTargetSession(vc_SSPCollection<zel_PropertyObject>& pool,
                                     vc_SSPCollection<zel_PropertyObject>& objects,
                                     vc_SortCollection<double>& objectIds);
    // New objects that go with a session: those a link entry from the link
    // position hangs below one of the references (and that are selected),
    // and those from the new-object position below an object collected so.
    void collectSessionNewObjects(int linkPosition, int newPosition, const ObjectSet& selection, ObjectSet& result,
                                  const RefSet& references);
    // Every still valid new object from the position on.
    void collectNewObjects(int linkPosition, int newPosition, const ObjectSet& selection, ObjectSet& result);
    // Takes the session out of its vector (deleting it when asked); false
    // when it is not there. With no out session left the lists are cleared.
    bool removeSourceSession(ow_OutSession* session, bool deleteSession);
    bool removeTargetSession(ow_OutSession* session, bool deleteSession);
    bool removeClosedSession(ow_CheckSession* session, bool deleteSession);
    // The thorough repair of a record whose link names this manager but which
    // the manager's list lost: the record is listed again (nothing when it is
    // listed or the manager may not change now).
    void relistSourceSession(ow_OutSession* session);
    void relistTargetSession(ow_OutSession* session);
    void relistClosedSession(ow_CheckSession* session);
    // Every out session's positions back to 0; the number of source sessions.
    int resetSessionPositions();
    std::size_t sourceSessionCount() const { return pCheckSource.size(); }
    std::size_t targetSessionCount() const { return pCheckTarget.size(); }
    ow_OutSession* sourceSessionAt(std::size_t i) const;
    ow_OutSession* targetSessionAt(std::size_t i) const;
    std::size_t closedSessionCount() const { return pClosedSessions.size(); }
    ow_CheckSession* closedSessionAt(std::size_t i) const;
    // The closed session whose "CHECKIN_SESSION" is the text; null when none.
    ow_CheckSession* closedSessionNamed(const vc_String& checkInSession) const;
    // Pairs of new objects kept in a closed session: the source-side object
    // and the own LOID of its work-copy original.
    void addClosedPair(ow_CheckSession* session, zel_PropertyObject* sourceSide, ow_check_Ref original);
    std::size_t closedPairCount(const ow_CheckSession* session) const;
    zel_PropertyObject* closedPairSource(const ow_CheckSession* session, std::size_t i) const;
    ow_check_Ref closedPairOriginal(const ow_CheckSession* session, std::size_t i) const;

    // --- applying at check-in (this = the work copy's manager) -----------------------------------

    // Link entries from the session's link position (deletions false), or
    // the deletion entries from its deletion position (deletions true) whose
    // objects are selected: the source objects are deleted in one go.
    void applyLinkChanges(bool deletions, int keep, const RefSet& selected, const SkipSet& ownSkip,
                          const SkipSet& sourceSkip, ObjectPairMap& pairs, ow_OutSession* session);
    // Change entries from the session's change position to the selected
    // source objects; with protocol, "CHECKIN_USER"/"CHECKIN_TIME" where the
    // objects have them; without keep the objects lose their write
    // protection and check-out mark.
    void applyValueChanges(int keep, const RefSet& selected, const SkipSet& ownSkip, const SkipSet& sourceSkip,
                           ow_OutSession* session, bool protocol);
    // Closing a session after check-in (this = the source project's
    // manager): objects whose source object restores saved LOID words
    // ("SAVE_LOID1"/"SAVE_LOID2") have the references of the lists moved
    // from the old words to the restored ones; then the source objects leave
    // the session for the check session. True while objects remain.
    bool checkInSessionObjects(ow_OutSession* sourceSession, const vc_Collection<zel_PropertyObject>& objects,
                               ow_CheckSession* checkSession);
    // Keep mode (this = the source project's manager): the source's change
    // and link entries from the source session's positions, for selected
    // objects, applied to their copies in the work copy.
    void applyValueChangesToWorkCopy(const RefSet& selected, const SkipSet& sourceSkip, ow_OutSession* sourceSession,
                                     ow_OutSession* workSession);
    void applyLinkChangesToWorkCopy(const RefSet& selected, const SkipSet& sourceSkip, ow_OutSession* sourceSession,
                                    ow_OutSession* workSession, ObjectPairMap& pairs);
    // The source-side session a work-copy session names; null when none.
    static ow_OutSession* sourceSessionOf(ow_OutSession* workSession);

    // --- status report and notification -------------------------------------------------------------

    // The change texts ("name|old|new") of the object from the position on,
    // newest first.
    void collectValueChanges(int start, zel_PropertyObject* object, std::vector<std::wstring>& lines);
    // "ADDSUB|<tree text>" / "DELSUB|<tree text>" of the object's link
    // entries from the position on, newest first; 1 when a removal, 2 when
    // an addition was listed.
    int collectLinkChanges(int start, zel_PropertyObject* object, std::vector<std::wstring>& lines);
    // What changed at the object, as the mail tells it; empty when nothing
    // or when the object has no project or check-out manager.
    std::wstring statusReport(int start, zel_PropertyObject* object);
    // User names of the system database's users become their "EMAIL".
    void resolveMailAddresses(std::vector<std::wstring>& recipients);
    // Mails every recipient named in the objects' "NOTIFICATION" (";"
    // separated) the reports of its objects, unless the project's
    // "NOTIFICATION_MODE" has bit 0 clear. The number of mails sent.
    int sendChangeNotification(int start, const vc_Collection<zel_PropertyObject>& objects);
    // Where the status report's link section starts (process-wide).
    static void setLinkMark(int mark);
    static int linkMark();

    // --- conflicts between work copy and source (this = the work copy's manager) ---------------------

    // One row per changed property of a selected object that the source
    // project changed to another value as well, from the newest work-copy
    // change: "name|old|new|source's new|first word|second word|own
    // position|source position[|user|time|host]", the texts escaped as in the
    // change texts. other = the source project's manager.
    void collectValueConflicts(int otherStart, int ownStart, ow_CheckPrjManager* other, const RefSet& selected,
                               std::vector<std::wstring>& rows);
    // The positions of the newest change per (reference, property name) from
    // start on, in ascending order of reference and name.
    void buildChangeIndex(int start, std::vector<int>& index);
    bool searchChangeIndex(const std::vector<int>& index, ow_check_Ref reference, const std::wstring& name, int& slot);
    // The position of the indexed change and its text; -1 when none.
    int findChangeText(const std::vector<int>& index, ow_check_Ref reference, const std::wstring& name,
                       std::wstring& text);
    // The newest change entry of the object's property from start on, with
    // its text; -1 when none.
    int findChange(int start, ow_check_Ref reference, const std::wstring& name, std::wstring& text);
    // Whether the sub object lists the major object among its direct major
    // objects (document, composite, structure, graphic links): 1 yes, 0 no,
    // -1 when either cannot be found.
    static int linkState(ow_check_Ref major, ow_check_Ref sub);
    // The user and host of the session that made the entry (kind 1 change,
    // 2 link); false when no session claims the position. time, when asked
    // for: the date and time a closed session (a check-in) brought the entry,
    // empty for one a session still out claims.
    bool entryAuthor(int kind, int position, std::wstring& user, std::wstring& host, std::wstring* time = nullptr);

    // Link conflicts with the source project (other = its manager), from the
    // newest work-copy entry down to ownStart; of several entries of one sub
    // object (of one object, for articles) the newest decides, and a removal
    // gives no row. References are written as their two words, numbers as
    // signed 32-bit decimals. Two kinds of rows:
    //  - separator "<": a selected sub linked under a structure object by a
    //    "1:n" or "1:1" rule, which the source project linked under another
    //    object of the rule's major types: own major, source major, sub, own
    //    position, source position[, user, time, host of the source entry];
    //  - separator ">": a selected object given an article in the work copy
    //    whose source object was given another one as well: the work copy's
    //    and the source's current article records (their database LOIDs),
    //    the object, own position, source position. Equal articles give none.
    void collectLinkConflicts(int otherStart, int ownStart, ow_CheckPrjManager* other, const RefSet& selected,
                              std::vector<std::wstring>& rows);
    // Lookup modes of the link indexes.
    static constexpr int kRuleMode = 1;
    static constexpr int kArticleMode = 3;
    // The link indexes of the entries from start on, both in descending
    // order of their key: the article index (added article links, the newest
    // per object, keyed by the object's reference) and the other index (every
    // other entry whose two objects can be found, keyed by the sub reference,
    // the newest first among equal subs) with, at the same slot, the major
    // types of the link rule of the entry's two objects.
    void buildLinkIndexes(int start, std::vector<int>& articles, std::vector<int>& others,
                          std::vector<std::string>& majorTypes);
    // Binary search of an index of the mode for the key; the slot of a match,
    // or where the key would be inserted.
    bool searchLinkIndex(const std::vector<int>& index, int mode, ow_check_Ref key, int& slot);
    // Rule mode: the newest indexed entry of the sub whose rule's major types
    // name the type of the object major names; out = that entry's major.
    // Article mode: the indexed article entry of the object key; out = its
    // article record. The position, or -1.
    int findLinkEntry(const std::vector<int>& index, const std::vector<std::string>& majorTypes, int mode,
                      ow_check_Ref key, ow_check_Ref major, ow_check_Ref& out);
    // The same by walking the entries from the newest down to start.
    int findSubLinkEntry(int start, int mode, ow_check_Ref key, ow_check_Ref major, ow_check_Ref& out);

    // --- compression and trimming ------------------------------------------------------------------

    // Drops entries that later ones make redundant and closes the gaps,
    // moving the sessions' positions along.
    void compressChangeLists();
    // Removes what every out session has passed and rebases the positions,
    // the closed sessions' stretches with them.
    void cleanListTilIndex();
    // A closed copy of the session kept at a hand-over: the stretch from the
    // positions to the current list ends, whose deletion, link and change
    // entries the copy holds itself (see ow_CheckSession), so that they
    // outlive cleanListTilIndex. Null when the manager cannot change.
    ow_CheckSession* keepSessionCopy(zel_PropertyObject* session, int newFrom, int deletionsFrom, int linksFrom,
                                     int changesFrom);
    // Drops every change entry of the property (left in place as empty).
    void dropChangesOfProperty(const vc_String& name, int unused);

    // --- reading the lists (status views, tests) ------------------------------------------------------

    std::size_t newObjectCount() const { return pNewObj.size(); }
    zel_PropertyObject* newObjectAt(std::size_t i) const;
    std::size_t deletionCount() const { return pDelObj.size(); }
    ow_check_Ref deletionAt(std::size_t i) const;
    ow_check_Ref majorAt(std::size_t i) const;
    ow_check_Ref subAt(std::size_t i) const;
    o_2b linkValueAt(std::size_t i) const { return pLinkTyp[i]; }
    ow_check_Ref changeObjectAt(std::size_t i) const;
    // The change text at i, empty for a dropped entry.
    std::wstring changeTextAt(std::size_t i) const;

    // --- lists and sessions ---------------------------------------------------------------------------

    // Back to the lists of a new manager (the empty link at position 0 of
    // pNewObj, every other list empty); the sessions stay. Always 0.
    int clearChangeLists();
    // Drops out sessions that cannot be read or hold no checked-out object;
    // clears the change lists when none is left.
    void pruneSessions();
    // Whether the session is one of pCheckSource or pCheckTarget.
    bool hasOutSession(const ow_OutSession* session);
    int32_t changeCount() const { return int32_t(pChgObj.size()); }
    int32_t linkCount() const { return int32_t(pMajObj.size()); }
    void listSizes(int32_t& newObjects, int32_t& deletions, int32_t& links, int32_t& changes) const;
    // The narrow change texts of an old database as wide texts; false when the
    // manager cannot be changed or the conversion fails.
    bool convertChangeTextsToWide();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<zel_PropertyObject> pNewObj;
    VEList<o_double> pDelObj;
    VEList<o_double> pMajObj;
    VEList<o_double> pSubObj;
    VEList<o_2b> pLinkTyp;
    VEList<o_double> pChgObj;
    LinkVstr<zel_String> pChgStr;
    // "name|old|new", recorded with the entry of pChgObj at the same position.
    LinkVstr<zel_UcString> pUcChgStr;
    // Inverse zel_Project::pCheckPrjMgr.
    BiLink<zel_Project> pProject;
    // Check-out records; inverse ow_OutSession::pCheckSourcePrjMgr.
    BiLinkVstr<ow_OutSession> pCheckSource;
    // Check-in records; inverse ow_OutSession::pCheckTargetPrjMgr.
    BiLinkVstr<ow_OutSession> pCheckTarget;
    // Inverse ow_CheckSession::pCheckPrjMgr.
    BiLinkVstr<ow_CheckSession> pClosedSessions;

private:
    friend class zel_Project;  // registers an inverse pair
    // Takes the registration at that address out, here and at the update
    // manager, without reading the memory there.
    static void forgetRecording(const void* manager);
    // The project name is the current project's unless one is given (the
    // record a session is made from names its own).
    ow_OutSession* openSession(const zel_UcString& name, const char* type, const zel_UcString& user,
                               const zel_String& database, BiLinkVstr<ow_OutSession>& into,
                               const zel_UcString* project = nullptr);
    template <class Session>
    bool removeSession(BiLinkVstr<Session>& sessions, Session* session, bool deleteSession, bool prepareFirst);
    template <class Session>
    void relistSession(BiLinkVstr<Session>& sessions, Session* session);
    // The newest target session for which takeObjects answers true; deleted
    // and unreadable ones leave pCheckTarget on the way.
    ow_OutSession* findTargetSession(const std::function<bool(ow_OutSession*)>& takeObjects);
    // Every out session of pCheckTarget, then of pCheckSource, each under the
    // access-failure guard.
    void forEachOutSession(const std::function<void(ow_OutSession*)>& visit);
    void appendRef(VEList<o_double>& list, ow_check_Ref ref);
    // Reference of an object of this project for a link entry; false when
    // none can be given.
    bool linkRef(zel_PropertyObject* object, ow_check_Ref& ref, bool& isNew);
    // The object a link entry's reference names (source object, or the
    // source-side partner of a new object of this list).
    zel_PropertyObject* linkedObjectOf(ow_check_Ref ref, ObjectPairMap& pairs);
    void recordPass(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                    const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes);
    // The steps of recordPass, one kind of notice each, in its order.
    void recordChanges(const vc_Collection<vc_ChangeAction>& changes, const std::string& own);
    void recordCreations(const vc_Collection<vc_Action>& created, const std::string& own);
    void recordLinks(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_DeleteAction>& deletes,
                     const std::string& own);
    void recordDeletions(const vc_Collection<vc_DeleteAction>& deletes, const std::string& own,
                         std::vector<int64_t>& deleted);
    void dropDeletedObjects(const std::vector<int64_t>& deleted);
    // Every session position of the kind beyond the removed position moves
    // down by one: the out sessions' and the closed sessions' stretches.
    void shiftSessionPositions(int which, int position);
    // What compressChangeLists does first: link entries without a readable kind
    // get one from linkState, each reported as "INVALID_PLINKTYP".
    void repairLinkKinds();
    void
    forEachLinkEntry(int from, const SkipSet& skip,
                     const std::function<void(bool removed, int kind, ow_check_Ref major, ow_check_Ref sub)>& apply);
    // The key of the entry at the position in an index of the mode.
    ow_check_Ref linkKeyAt(int mode, std::size_t position) const;
    // findLinkEntry in rule mode with the major object's type given.
    int findRuleEntry(const std::vector<int>& index, const std::vector<std::string>& majorTypes, ow_check_Ref sub,
                      const std::string& majorType, ow_check_Ref& out);
    // The type code of the object a reference of these lists names (a new
    // object of this project by its position); empty when none.
    std::string typeOfRef(ow_check_Ref ref);
    // The out sessions of one vector for the type code when list A names it.
    void collectOutSessions(BiLinkVstr<ow_OutSession>& sessions, const char* typeCode, bool withClosed,
                            vc_Collection<zel_PropertyObject>& result, const zel_TypeNumberList& listA);
    static const int s_pairCheckSource;
    static const int s_pairCheckTarget;
    static const int s_pairClosedSessions;
};

template <>
PClass* PClassObject<ow_CheckPrjManager>::Pointer();
