#pragma once
// gi_CheckOutCopy: what the copy mode of a check-out run does around the
// copy itself: the user's paste container in which the copies are filed, and
// the copy options of the copy dialog (revision objects left behind, revision
// and approval data cleared, creators restamped, automerge identities).
//
// The run keeps the sources and their copies position for position; the
// steps below take positions out of both lists together.

#include <functional>

#include "vc_Collection.h"
#include "vc_String.h"

class VWindow;
class ow_NamedContainer;
class zel_PropertyObject;

class gi_CheckOutCopy {
public:
    // Option bits of the copy dialog (the run's DIALOG_STATUS).
    enum : int {
        ResetVisibility = 0x0100,
        ResetObjectRevisions = 0x0200,
        ResetDocumentRevisions = 0x0400,
        ResetCreators = 0x0800,
        AutoMerge = 0x2000,
    };

    // The merge-rule file the copies are merged by.
    static const wchar_t kMergeRules[];

    struct Lists {
        vc_Collection<zel_PropertyObject> sources;
        vc_Collection<zel_PropertyObject> copies;
        // Revision copies taken out of the lists, deleted at the end.
        vc_Collection<zel_PropertyObject> revisionsToDelete;
    };
    // A time-stamped protocol line of a language key (only with details on).
    using StampedLine = std::function<void(const wchar_t* key)>;

    // --- the paste container ---

    // With "PASTECONTAINER" "ON", a project and a user name: the user's paste
    // container ("CTN-PASTE" named after the user) in the project's database,
    // emptied, or a new one; it becomes the current paste container unless
    // another one is current already. Null when there is none. A database
    // failure is reported under the caller's source unit (null: the
    // check-out's).
    static ow_NamedContainer* preparePasteContainer(zel_PropertyObject* project, const char* unit = nullptr);
    // Takes the container out of the current place when it is the current one
    // (a container another part made current stays), and deletes it when it
    // holds nothing (container becomes null then). Nothing for null.
    static void releasePasteContainer(ow_NamedContainer*& container, const char* unit = nullptr);

    // --- the copy options, in the order the run calls them ---

    // Before the copy: the revision sources the options leave behind go out
    // of the sources. Server objects are not changed.
    static void filterSources(Lists& lists, int options, const StampedLine& line);
    // Right after the copy, with AutoMerge: every copy keeps its source's
    // "P_automerge" value; a copy whose source has none gets a new one. Only
    // the copies are written.
    static void shareAutoMergeIdentities(Lists& lists, int options);
    // After the links were made: revision copies move to revisionsToDelete,
    // the other copies lose the revision data the options name and are
    // restamped with the current user.
    static void resetCopies(Lists& lists, int options, const StampedLine& line);
    // At the end: without AutoMerge the copies' "P_automerge" values are
    // cleared; then the copies are merged by the merge-rule file with the
    // project of the first copy that has one as the current project.
    static void unifyCopies(Lists& lists, int options, const StampedLine& line, VWindow* parent);
    // Deletes the revision copies, last first; a failed deletion is skipped.
    static void deleteRevisions(Lists& lists, const StampedLine& line);

    // The copier's option words of the bits: "resetObjectRevision",
    // "resetDocumentRevision", "resetCreator" (";"-separated).
    static vc_String resetWords(int options);
};
