#pragma once
// The database object of the process (reached through getDatabaseMgr and
// QBRDatabaseMgr::getDatabase).
//
// This is the part that the persistent base relies on: whether the session is
// open, the commit, the fast-release accounting of objects in use, the
// collection of the session's changed objects, the lock holder of an object,
// and the database name and LOID text of an object. Its other services
// (environment, session, connections, access records) live here too as the
// layer grows.

#include "vc_Collection.h"
#include "vc_String.h"
#include "win_sync.h"

#include <cstdint>

class PObject;
class zel_PersistentObject;
class zel_String;

class ow_Database {
public:
    ow_Database() = default;
    ow_Database(const ow_Database&) = delete;
    ow_Database& operator=(const ow_Database&) = delete;
    ~ow_Database() = default;

    // True when the database session exists, or while the kernel state forces
    // it to count as open.
    bool isSessionOpen() const;

    // Commits the session's changes (checkpoint commit), then downgrades
    // every lock of the session and empties the object-use map. Failures are
    // reported here.
    void commit();

    // --- fast-release accounting ---------------------------------------------------------------
    // Counts the uses of a persistent object: held (released false) adds one,
    // released takes one. Active only when the environment's fast-release
    // object count is set. Past that many finished objects it releases early
    // (releaseObjects), unless a release is under way.
    void trackObjectUse(zel_PersistentObject* object, bool released);
    // Empties the object-use map.
    void clearObjectUse();
    // The early release: commits, then takes up again the objects still in use.
    void releaseObjects();
    // Appends the session's new and changed persistent objects (of one
    // database when name is not empty; deleted objects are left out). Returns true.
    bool collectCachedObjects(const vc_String& name, vc_Collection<zel_PersistentObject>& objects);
    // Removes from objects every object whose use count is 0.
    void dropUnusedObjects(vc_Collection<zel_PersistentObject>& objects);
    // While set, trackObjectUse starts no release of its own.
    void setReleasing(bool releasing);

    // --- identity --------------------------------------------------------------------------------
    // Who holds a lock on the object: lockMode gets the mode of another
    // session's lock on it (0 when the database has no locks at all; left as
    // it is when only other objects are locked), and while that is not 0 text
    // names the holder: the language text of "CHECK_CLIENT", the client's
    // name and its process id. lockMode 1 and an empty text when the database
    // cannot tell.
    void lockHolderText(const zel_PersistentObject* object, int16_t& lockMode, vc_String& text);
    // The name, with "@" and the node, of the database that holds the object;
    // empty for null or a non-persistent object.
    vc_String databaseNameOf(const zel_PersistentObject* object);
    // The object's LOID as text; empty without an open session or on error.
    zel_String loidText(const PObject* object);
    // This computer's host name, the node of local database names.
    vc_String localHostName();

private:
    win::CriticalSection m_layerLock;  // guards the object-use map and the zero-use count
    bool m_releasing = false;
    int32_t m_zeroUseCount = 0;
};
