#pragma once
// What an update notice means to a window that lists objects below a root
// object: the root went, a listed object went, or only changes, of which the
// listed ones are handed back to be redrawn.

#include "vc_Action.h"
#include "vc_Collection.h"
#include "zel_PropertyObject.h"

#include <unordered_set>
#include <vector>

struct zel_ListedObjectNotices {
    enum Kind { RootDeleted, ListedDeleted, Changes };
    // One pass over the notices against a hash set of the listed objects, so
    // that many changes on a long list cost their sum, not their product.
    // With Changes, changed holds the listed changed objects, each once, in
    // the order of the notices.
    static Kind read(const zel_PropertyObject* root, const vc_Collection<zel_PropertyObject>& listed,
                     const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_DeleteAction>& deletes,
                     std::vector<zel_PropertyObject*>& changed);
};

inline zel_ListedObjectNotices::Kind zel_ListedObjectNotices::read(const zel_PropertyObject* root,
                                                                   const vc_Collection<zel_PropertyObject>& listed,
                                                                   const vc_Collection<vc_ChangeAction>& changes,
                                                                   const vc_Collection<vc_DeleteAction>& deletes,
                                                                   std::vector<zel_PropertyObject*>& changed)
{
    std::unordered_set<const zel_PropertyObject*> shown;
    shown.reserve(listed.count());
    for (std::uint32_t i = 0; i < listed.count(); ++i)
        shown.insert(listed.at(i));
    bool listedDeleted = false;
    for (std::uint32_t i = 0; i < deletes.count(); ++i) {
        const zel_PropertyObject* gone = deletes.at(i)->keptAddress();
        if (gone == nullptr)
            continue;
        if (gone == root)
            return RootDeleted;
        if (shown.count(gone) != 0)
            listedDeleted = true;
    }
    if (listedDeleted)
        return ListedDeleted;
    std::unordered_set<const zel_PropertyObject*> taken;
    for (std::uint32_t i = 0; i < changes.count(); ++i) {
        zel_PropertyObject* object = changes.at(i)->object();
        if (object != nullptr && shown.count(object) != 0 && taken.insert(object).second)
            changed.push_back(object);
    }
    return Changes;
}
