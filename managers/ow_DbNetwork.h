#pragma once
// ow_DbNetwork: an entry of the database network tree; its inherited type code
// says what it is ("VCS-DOM", "VCS-NODE", "VCS-DBGP", "VCS-DB").

#include "odb_types.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

template <class T>
class vc_SSPCollection;

class ow_DbNetwork : public zel_WorldObject {
public:
    // Status 0, not looked up below, standing for no object.
    ow_DbNetwork();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_DbNetwork(_V_ACT* act);
    ow_DbNetwork(const ow_DbNetwork&) = delete;
    ow_DbNetwork& operator=(const ow_DbNetwork&) = delete;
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
    // The entries below this one (structure links), in link order.
    void subEntries(vc_Collection<zel_PropertyObject>& entries);
    // A new entry of the type and name in the system database (the default
    // database is set back afterwards), not yet linked below another. A
    // "VCS-DB" entry carries the database's description values ("P_dbname",
    // "P_dbid", "P_dbtype", "P_dbowner", "P_dbcreationtime", "P_dbversion").
    // Null when there is no system database.
    static ow_DbNetwork* createEntry(const zel_String& type, const zel_UcString& name);
    // Marks the entries below as read from the entry's database (the tree
    // then does not read them); nothing when the entry may not be changed.
    void setContentRead(bool read);
    bool isContentRead() const { return pSearched != 0; }
    const zel_String& loid() const { return pLoid; }
    void setLoid(const zel_String& loid);

    // --- stand-ins until the database network is built (ow_DbNetwork_standins.cpp) ---
    // The "VCS-DB" entry of the system database that stands for the database
    // holding the object; null when there is none.
    static ow_DbNetwork* databaseEntryOf(const zel_PersistentObject* object);
    // Brings the entry in line with its object (name and LOID; without an
    // object, the one its LOID names); does nothing when the entry is in
    // done; false when the entry's database is not connected.
    bool updateFromObject(vc_SSPCollection<zel_PersistentObject>& done, zel_PropertyObject* object, int mode);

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
