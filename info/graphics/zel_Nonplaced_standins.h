#pragma once
// STAND-IN of the command layer's connection path search, which a later
// issue builds above the information layer. The not-placed objects dialog
// makes it, runs it and deletes it; it hands its work to the installed
// command system (ow_GlobalContext::cmdSystem), and without one it finds no
// path.

#include "vc_Collection.h"

#include <memory>
#include <vector>

class zel_PropertyObject;

// Stand-in: the search of the connection paths between objects.
class zel_SearchConnectionPathCmd {
public:
    zel_SearchConnectionPathCmd() = default;
    ~zel_SearchConnectionPathCmd();
    zel_SearchConnectionPathCmd(const zel_SearchConnectionPathCmd&) = delete;
    zel_SearchConnectionPathCmd& operator=(const zel_SearchConnectionPathCmd&) = delete;

    // Connections count whether or not their objects lie in the open drawing.
    void setIgnoreDrawing(bool on) { m_ignoreDrawing = on; }
    bool ignoreDrawing() const { return m_ignoreDrawing; }
    // The objects of the set that can begin (starts) or end a path, appended
    // to out. Stand-in: those connected (either way) with at most one other
    // object of the set, the same for starts and ends.
    static void pathEnds(const vc_Collection<zel_PropertyObject>& objects, bool starts,
                         vc_Collection<zel_PropertyObject>& out);
    void setStartObjects(const vc_Collection<zel_PropertyObject>& objects);
    void setEndObjects(const vc_Collection<zel_PropertyObject>& objects);
    // The paths between every start object and every end object other than
    // itself, asked of the command system.
    void searchPaths();
    // The paths found: the objects of each, in order (the command's).
    const std::vector<std::unique_ptr<vc_Collection<zel_PropertyObject>>>& paths() const { return m_paths; }

private:
    bool m_ignoreDrawing = false;
    vc_Collection<zel_PropertyObject> m_starts;
    vc_Collection<zel_PropertyObject> m_ends;
    std::vector<std::unique_ptr<vc_Collection<zel_PropertyObject>>> m_paths;
};
