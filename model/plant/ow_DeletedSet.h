#pragma once
// The set of objects deleted together, as the delete pool hands it to every
// object's delete-pool step (collectGraphics): a collection that only grows
// while the pool walks it. Asking it whether it holds an object is a walk
// over the whole collection, so a pool of n objects whose steps ask for each
// of their graphics, markers, texts and drawings costs n² steps.
//
// The pool opens a DeletedSetIndex over its collection for its walk; while
// it is open, inDeletedSet and appendToDeletedSet answer from an index that
// takes in what was appended since the last question, so the whole walk is
// linear. Without an open index (a caller that hands a collection of its
// own) they walk the collection as before. One index per thread.

#include <cstdint>
#include <memory>

#include "vc_Collection.h"

class zel_PersistentObject;

namespace ow_model {

class DeletedSetIndex {
public:
    explicit DeletedSetIndex(const vc_Collection<zel_PersistentObject>& deleted);
    ~DeletedSetIndex();
    DeletedSetIndex(const DeletedSetIndex&) = delete;
    DeletedSetIndex& operator=(const DeletedSetIndex&) = delete;

    struct State;

private:
    std::unique_ptr<State> m_state;
    State* m_outer = nullptr;
};

// Whether the collection holds the object (the same pointer).
bool inDeletedSet(const vc_Collection<zel_PersistentObject>& deleted, const zel_PersistentObject* object);
// Appends the object unless the collection holds it; true when appended.
bool appendToDeletedSet(vc_Collection<zel_PersistentObject>& deleted, zel_PersistentObject* object);

}  // namespace ow_model
