#pragma once
// owu_CableChangeTracker: keeps the modification marks of electrical objects
// up to date from the update manager's change notices, so that a revision
// can show what changed since the marks were last cleared: "OJM_MODIFY" on
// any object ("N" created, "A" changed), and on terminals "OJM_MODIFY_A" and
// "OJM_MODIFY_E" for their sides ("N" connected there, "L" taken off there).
// When a wire is connected to or taken off a terminal of a signal group or
// circuit, the wire's cable and its end objects are filed under that group,
// or taken out of it.
//
// A tracker registers itself with the current update manager when it is
// made (the update callback only) and runs inside the manager's flush, on
// the flushing thread. It holds no data; the objects marked in the current
// marking pass are kept in one process-wide list without a lock, emptied
// before every pass, so that a pass marks an object at most once.

#include "vc_Collection.h"

class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class zel_PropertyObject;

class owu_CableChangeTracker {
public:
    owu_CableChangeTracker();
    ~owu_CableChangeTracker();
    owu_CableChangeTracker(const owu_CableChangeTracker&) = delete;
    owu_CableChangeTracker& operator=(const owu_CableChangeTracker&) = delete;

    // The update manager's callback: false for an empty context, else onUpdate.
    static bool updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                               const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& created,
                               const vc_Collection<vc_DeleteAction>& deletes);

    // Marks what one flush reports; nothing during a data check or a transfer. True.
    bool onUpdate(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                  const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes);
    // Marks the object under the mark's name ("A" unless "N" or "A") and
    // spreads the mark: from a cable to its ways and wires, from a wire to
    // its cables and end objects, from other objects (not terminals or
    // cabinets, and only without keepLocal) to the objects connected to them.
    void markModified(zel_PropertyObject* object, const char* mark, bool keepLocal);
    // Files cables under the signal group of the terminal a wire was
    // connected to, or takes them out when it was taken off.
    void updateSignalGroups(const vc_Collection<vc_LinkAction>& links);

    // The objects marked in the current pass.
    static vc_Collection<zel_PropertyObject>& markedObjects();
};
