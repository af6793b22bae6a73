#pragma once
// ow_DbNetwork: an entry of the database network tree; its inherited type code
// says what it is ("VCS-DOM", "VCS-NODE", "VCS-DBGP", "VCS-DB").

#include "odb_types.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

#include <cstddef>
#include <string>
#include <vector>

template <class T>
class vc_SSPCollection;
class vc_String;
class zel_TokenString;
namespace win {
class HostProbe;
}

class ow_DbNetwork : public zel_WorldObject {
public:
    // Status 0, not looked up below, standing for no object.
    ow_DbNetwork();
    // An entry of the type (and status), not searched, standing for no object.
    explicit ow_DbNetwork(const zel_String& type, int status = 0);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_DbNetwork(_V_ACT* act);
    // A copy of the entry's contents and status, when it may be changed; the
    // copy stands for no object and is not searched.
    ow_DbNetwork(const ow_DbNetwork& source);
    ow_DbNetwork& operator=(const ow_DbNetwork&) = delete;
    // A new stored copy in the session's default database; null after a
    // reported database error.
    ow_DbNetwork* copyPersistent() const override;
    ~ow_DbNetwork() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

    // --- the network tree (ow_DbNetwork_entries.cpp) ---
    // The entry's own status when it is not 0, else that of the nearest host
    // ("VCS-NODE") at or above it; 0 (available) when there is none.
    int status();
    // Set by the background check of the hosts.
    void setStatus(int status);
    // The first entry that holds this one through a structure link; null at the top.
    ow_DbNetwork* parentEntry();
    // The "VCS-NODE" entry at or above this one; null when there is none.
    ow_DbNetwork* hostEntry();
    // The expansion: the first walk of structure (or composite) sub objects
    // that reaches an entry not yet searched fills its children from the
    // databases (domain, host, database or mirror entry), then collects the
    // stored children; list A serves as both type lists.
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                           const zel_TypeNumberList& listB) override;
    // The entries below this one as stored (structure links), in link order;
    // no refresh.
    void subEntries(vc_Collection<zel_PropertyObject>& entries);
    // A new entry of the type and name in the system database (the default
    // database is set back afterwards), not yet linked below another. A
    // "VCS-DB" entry carries the database's description values ("P_dbname",
    // "P_dbid", "P_dbtype", "P_dbowner", "P_dbcreationtime", "P_dbversion"):
    // those of the database layer's information line, built from the
    // listing's values when the caller has all of them, else read from the
    // database server. An entry of a type that the object manager holds a
    // definition object for starts as a copy of it. Null when there is no
    // system database.
    static ow_DbNetwork* createEntry(const zel_String& type, const zel_UcString& name, int status = 0,
                                     const int* id = nullptr, const int* databaseType = nullptr,
                                     const zel_String* owner = nullptr, const zel_String* created = nullptr,
                                     const zel_String* version = nullptr);
    bool isContentRead() const { return pSearched != 0; }
    const zel_String& loid() const { return pLoid; }
    void setLoid(const zel_String& loid);
    // A value of an object of the system database (an entry, a user) that
    // users edit as text: its definition, when it has one, becomes EDITABLE
    // and TEXT, with the step list when one is given; a value without a
    // display format gets one named after the value and the type code
    // ("P_noAutoArchive_VCS-DB": no units, group "PGR_GENERAL") in the
    // system database's elements, deleted again when they refuse it. The
    // default database is the same afterwards; a database error is reported
    // for the unit.
    static void makeEditableSystemValue(zel_Property* value, const zel_String& type, const zel_TokenString* steps,
                                        const char* unit);

    // Changing an entry locks it and marks it dirty but stamps neither the
    // update time nor the update user: the mirror compares the entry's update
    // time with its object's.
    bool prepareChange() override;

    // --- opening projects through the network (ow_DbNetwork_open.cpp) ---
    // The status of the first host ("VCS-NODE") at or above the entry; 0
    // when there is none.
    static int hostStatus(ow_DbNetwork* entry);
    // The first database entry ("VCS-DB") at or above the entry; null when none.
    static ow_DbNetwork* databaseEntryAbove(ow_DbNetwork* entry);
    // Its name; empty when there is none.
    static zel_UcString databaseNameOfEntry(ow_DbNetwork* entry);
    // Connects the entry's database when needed, finds the object the entry
    // stands for, checks that the user belongs to it and makes its project
    // the current project. Null when the host is unreachable, there is no
    // database above the entry, the connection fails, the object is gone,
    // another client holds the database or the user is no member.
    static zel_PropertyObject* openProject(ow_DbNetwork* entry);
    // Undoes what the open of the same entry connected: commits,
    // disconnects, clears the current project and forgets the record.
    // Nothing when the open found the database connected.
    static void closeProject(ow_DbNetwork* entry);
    // The connection records: one per entry whose open connected its
    // database, keyed by the entry's LOID (never by its address, which a
    // later object may reuse) and removed by the close.
    static void rememberConnection(ow_DbNetwork* entry, const vc_String& database);
    static std::string connectedDatabaseOf(ow_DbNetwork* entry);
    static std::size_t connectionCount();

    // --- refresh and mirroring (ow_DbNetwork_mirror.cpp) ---
    // The object types mirrored by default, separated by ",".
    static const char* mirrorTypes();
    // The depth of a mirror run: "SYSTREE_REFRESH_ITERATIONS", else -1 (no limit).
    static int refreshDepth();
    // Lists the project databases and keeps one host entry per node and one
    // database entry per database below the domain; entries of databases that
    // are no longer listed are deleted.
    static void refreshDomain(ow_DbNetwork* domain);
    // The refresh of the domain at or above the entry.
    static void refreshDomainOf(ow_DbNetwork* entry);
    // Mirrors the database's root project below the database entry.
    static void refreshDatabase(ow_DbNetwork* entry);
    // Brings the entry's children in line with the object's sub objects of
    // the link kinds and type codes: missing ones are made, changed ones
    // copied again, stale ones deleted; depth levels further down (no limit
    // when negative). Children are found by LOID through an index, so a run
    // is linear in the number of children.
    static void syncChildren(ow_DbNetwork* entry, zel_PropertyObject* object, int linkKinds,
                             const zel_TokenString& codesA, const zel_TokenString& codesB, int depth);
    // Copies the object (or the one the entry's LOID names) into the entry
    // again; mode 0 leaves the children alone and marks the entry not
    // searched, 1 makes missing children, 2 updates every child while the
    // depth lasts. False when the entry's database is not connected.
    static bool updateEntry(ow_DbNetwork* entry, const vc_String& database,
                            vc_SSPCollection<zel_PersistentObject>& visited, zel_PropertyObject* object, int mode,
                            int depth);
    // --- the checks of hosts and databases (ow_DbNetwork_checks.cpp) ---
    // Tells whether the check was asked to stop.
    using StopRequest = bool (*)();
    // Every host entry of the system database: reachable (status 0) when the
    // database client names its node and the host is this machine (its host
    // or computer name, "localhost", a loopback or own address: neither the
    // name service nor the probe is asked), or its name resolves and the
    // probe gets an answer, each within "PING_TIMEOUT" seconds (3 without);
    // else status 2. Host names are checked before anything is started.
    // The names the name service gave no address go to unresolved, when
    // given. True when it stopped on a request. With next, the check starts
    // at that host of the list and leaves there the first host it did not
    // check (the number of hosts once every one was checked), so that a check
    // stopped on a request can be carried on where it stopped.
    static bool checkHosts(win::HostProbe& probe, StopRequest stopRequested,
                           std::vector<std::string>* unresolved = nullptr, std::size_t* next = nullptr);
    // Compares the project databases the client knows with the database
    // entries: the entries above an entry whose database went away, and the
    // host (or domain) of a database without an entry, are marked to be
    // searched again. True when it stopped on a request.
    static bool checkDatabases(StopRequest stopRequested);

    // --- how an entry shows itself (ow_DbNetwork_display.cpp) ---
    // Whether the document behind a mirror entry needs no file on disk (a
    // true "DOC_HASNOFILE", or its file is kept in the database), or every
    // document below a document group does; true for any other entry.
    bool isInDatabase();
    // The display type code: network levels with "_NA"/"_NC" for a status of
    // 1/2; drawings and documents kept in the database with "INDB"; other
    // drawings "dwgnone", "dwgmod" or "dwgok" by their file; else the type code.
    zel_String* typeCopy() const override;
    // False for a session entry ("VCS-SESS"), true for every other.
    bool hasDependents() override;
    // A "P_comment" of a database entry is also written into the project the
    // entry stands for (opened and closed for it); the entry always stores it.
    int setProperty(zel_Property* value, bool recalculate) override;
    // The values of a mirror entry (with a LOID, not a database entry) are
    // read-only.
    zel_Property* getProperty(const zel_UcString& name) override;

    // Makes the entry a copy of the object it stands for (the caller keeps
    // the system database the default one).
    void takeOverObject(zel_PropertyObject* object);
    // Marks the entry's children as filled from the databases (the next
    // expansion only collects them) or as to be filled at the next
    // expansion; nothing when the entry cannot be changed.
    void setSearched(bool searched);

private:
    friend class ow_DbNetworkMirror;
    // The expansion of a mirror entry; false when nothing is to be collected.
    bool expandMirror(int linkKinds, const zel_TypeNumberList& listA, const zel_TypeNumberList& listB,
                      bool tasksWanted);
    static void updateChildren(ow_DbNetwork* entry, const vc_String& database, zel_PropertyObject* object,
                               vc_SSPCollection<zel_PersistentObject>& visited, int mode, int depth);

protected:
    // Set by the background check of the hosts: 0, 1 or 2.
    o_4b pStatus;
    // 1 once the entries below this one were looked up.
    o_4b pSearched;
    // LOID text of the stored object the entry stands for.
    zel_String pLoid;
};

template <>
PClass* PClassObject<ow_DbNetwork>::Pointer();
