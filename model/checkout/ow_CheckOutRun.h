#pragma once
// ow_CheckOutRun: checking a part of a project out into a work copy in
// another database, and checking the work copy's recorded changes back in.
//
// Check-out copies the chosen objects with everything below them (structure
// and composite links) into the work-copy project; each copy's pLoid1/pLoid2
// name its source object, and the work-copy project's name the source
// project. The source project's manager gets an out session ("VCS-COSS")
// holding the source objects, the work copy's manager a target session
// ("VCS-CISS") holding the copies, whose pLoid1/pLoid2 name the source-side
// session. From then on the work copy's manager records every change made in
// the work copy (while it is registered, that is while the work copy is the
// current project).
//
// Check-in of a target session runs in two phases, each ended by a commit,
// so that a crash at any moment leaves both databases consistent and the
// check-in can simply be run again:
//   1. Source database only: the work copy's new objects are copied in, the
//      link, deletion and value steps are applied, the source-side session is
//      closed, and a closed session naming the target session (property
//      "CHECKIN_SESSION") records that this happened, together with the
//      pairs of new objects. Commit.
//   2. Work-copy database only: the new objects take the identity of their
//      source-side copies, the target session is removed (and with the last
//      one the change lists are cleared). Commit.
// A run that finds the closed session of its target session skips phase 1.

#include <cstdint>
#include <set>

#include "vc_Collection.h"

class ow_OutSession;
class zel_Project;
class zel_PropertyObject;
class zel_UcString;

class ow_CheckOutRun {
public:
    // Points a run passes, for progress reports: after the changes were
    // applied to the source project (not yet committed), after the source
    // database was committed, after the work copy was brought up to date
    // (not yet committed).
    enum Step : int { AppliedToSource = 1, SourceCommitted = 2, WorkCopyUpdated = 3 };
    using Progress = void (*)(void* context, int step);

    enum class Result { CheckedIn, NothingToDo, Failed };

    // The target session in the work copy's manager; null when the projects
    // are not in two databases, a manager cannot be had or nothing was
    // chosen. Commits.
    static ow_OutSession* checkOut(zel_Project* source, const vc_Collection<zel_PropertyObject>& objects,
                                   zel_Project* workCopy, const zel_UcString& user);

    // What the user decided at a check-in: the change positions of either
    // side to leave out, or to apply in normal check mode (the sets of
    // ow_CheckPrjManager's apply steps), and whether the objects stay
    // checked out. In keep mode the source's changes since the check-out
    // come into the work copy as well, the new objects of the work copy join
    // the session with their source-side copies (those of documents and
    // drawings write-protected and marked, revision records "VCS-REVI"
    // neither), and the session is
    // handed over: new session records on both sides, beginning at the
    // current ends of the lists, take the objects, the old records go and
    // both managers clean their lists up to what the sessions still need;
    // with keepSessionCopy the source keeps a closed copy of its old record
    // holding the session's entries. Both databases change before the one
    // commit.
    struct Choices {
        std::set<int> ownValues;
        std::set<int> sourceValues;
        std::set<int> ownLinks;
        std::set<int> sourceLinks;
        bool keepCheckedOut = false;
        bool keepSessionCopy = false;
    };

    // Checks the whole target session in (see above). With protocol, objects
    // that carry "CHECKIN_USER" or "CHECKIN_TIME" get the user and time.
    static Result checkIn(zel_Project* workCopy, ow_OutSession* target, bool protocol, Progress progress = nullptr,
                          void* context = nullptr);
    // In keep mode handedOver (when given) receives the work copy's new
    // session record, which replaces target (deleted).
    static Result checkIn(zel_Project* workCopy, ow_OutSession* target, bool protocol, const Choices& choices,
                          Progress progress = nullptr, void* context = nullptr, ow_OutSession** handedOver = nullptr);

    // The source project a work copy was checked out from; null when none is
    // found in the session.
    static zel_Project* sourceProjectOf(zel_Project* workCopy);

    // The copy of the work copy's new objects into the source project: one
    // copy per source in the same order (null where a copy failed), made in
    // the default database, filed under the target project and linked among
    // each other by every copy's change hook. The object operations' copier
    // does it; the managers layer installs it at start-up. A check-in
    // without it fails.
    using TransferCopy = void (*)(const vc_Collection<zel_PropertyObject>& sources,
                                  vc_Collection<zel_PropertyObject>& copies, zel_Project* target);
    // Returns the copy installed before.
    static TransferCopy installTransferCopy(TransferCopy copy);
};
