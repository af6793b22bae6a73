// STAND-IN: the release of graphic-entry handles, as far as the objects with graphics hand them out. The
// graphic entries' own issue builds the handle whole; this file goes then.

#include "zel_GraphicEntry.h"

#include "vc_Collection.h"
#include "zel_ErrorManager.h"

bool zel_GraphicEntry::deleteEntry(zel_PersistentObject*, zel_GraphicEntry** handle)
{
    if (!handle || !*handle)
        return false;
    try {
        delete *handle;
        *handle = nullptr;
        return true;
    } catch (...) {
        reportCaughtException("OBJWGRA", __LINE__);
    }
    return false;
}

bool zel_GraphicEntry::deleteAll(zel_PersistentObject* object, vc_Collection<zel_GraphicEntry>& handles)
{
    bool all = true;
    for (std::uint32_t i = handles.count(); i-- > 0;) {
        zel_GraphicEntry* handle = handles.at(i);
        if (!deleteEntry(object, &handle))
            all = false;
    }
    handles.clear();
    return all;
}
