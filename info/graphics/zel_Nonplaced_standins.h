#pragma once
// STAND-INS of the command layer's connection path search and object merge,
// which a later issue builds above the information layer. The not-placed
// objects dialog makes them, runs them and deletes them; both hand their
// work to the installed command system (ow_GlobalContext::cmdSystem), and
// without one they find no path and merge nothing.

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

// Stand-in: merges one object into another and deletes it.
class zel_MergeObjectCmd {
public:
    void setMainObject(zel_PropertyObject* object) { m_main = object; }
    void setMergedObject(zel_PropertyObject* object) { m_merged = object; }
    void setStructureOptions(int bits) { m_structureOptions = bits; }
    void setComponentOptions(int bits) { m_componentOptions = bits; }
    void setGraphicOptions(int bits) { m_graphicOptions = bits; }
    void setDeleteMerged(bool on) { m_deleteMerged = on; }
    zel_PropertyObject* mainObject() const { return m_main; }
    zel_PropertyObject* mergedObject() const { return m_merged; }
    int structureOptions() const { return m_structureOptions; }
    int componentOptions() const { return m_componentOptions; }
    int graphicOptions() const { return m_graphicOptions; }
    bool deleteMerged() const { return m_deleteMerged; }
    // Stand-in: the command system's "zel_MergeObjectCmd" with the main
    // object and the merged one as its collection; false without it.
    bool run();

private:
    zel_PropertyObject* m_main = nullptr;
    zel_PropertyObject* m_merged = nullptr;
    int m_structureOptions = 0;
    int m_componentOptions = 0;
    int m_graphicOptions = 0;
    bool m_deleteMerged = false;
};
