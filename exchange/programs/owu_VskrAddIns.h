#pragma once
// Add-in programs: outside programs that the configuration offers to run for
// the objects at hand. The section "AddIns" names them, one entry each, in
// the order offered; each has a section of its own under that name with
// "MENU", "MENU_HELP", "EXE", "EXE_ARGS", "STARTOBJECTS", "WAIT" and
// "UPDATE_STARTOBJECTS_AFTER_WAIT". An add-in learns who runs it and for
// which objects from a named shared-memory block that it opens after it was
// started.
//
// The service has no state of its own: callers make a temporary instance
// around each call. The list and the block handle are process-wide and used
// on the user-interface thread only.

#include "vc_String.h"

template <class T>
class vc_Collection;
class zel_PropertyObject;

struct VskrAddIn {
    vc_String name;  // also the name of its section; "SEPARATOR" for a separator
    vc_String menuText;
    vc_String menuHelp;
    vc_String exe;
    vc_String exeArgs;
    int index = -1;        // among the real add-ins, from 0; -1 for a separator
    int startObjects = 0;  // 0 none, 1 tree (one start object), 2 table (all)
    bool wait = false;
    bool updateStartObjectsAfterWait = false;
};

class owu_VskrAddIns {
public:
    owu_VskrAddIns() = default;
    virtual ~owu_VskrAddIns() = default;

    // The configured add-ins, read from the configuration on the first call
    // and kept for the rest of the run.
    vc_Collection<VskrAddIn>* addIns();
    // Forgets the list read, so that the next addIns reads the configuration
    // again (the tests' way to read another one).
    static void forgetAddIns();
    // Starts the add-in for the start objects: -1 without an add-in or a
    // current project (nothing done), 0 when the block cannot be made or the
    // program was not started, 1 when it was started.
    int runAddIn(const VskrAddIn* addIn, vc_Collection<zel_PropertyObject>& objects);

    // The text the add-in reads from the block: words joined by "§$%" (the
    // user's LOID text, an empty word, the project database, the project,
    // then "TREE" and the first object's LOID text, or "TABLE" and the LOID
    // texts joined by ":"), cut to what the block holds.
    static vc_String contextText(const VskrAddIn& addIn, vc_Collection<zel_PropertyObject>& objects);
    // The block's name: "Local\" and the program's file name in upper case.
    static vc_String blockName(const vc_String& exe);
    // The block's size in bytes.
    static constexpr int kBlockSize = 20000;
};
