#pragma once
// owu_ObjectSelector: the stateless selector of the assembly constructor's
// unit that finds objects by their relations. The property definitions ask
// it which property objects still hold one of their stored values.

class PLinkVstr;
class zel_PersistentObject;

class owu_ObjectSelector {
public:
    // Replaces the list with every property object (subclasses included) of
    // the value's database whose stored property list holds the value; false,
    // without a report, when anything fails.
    bool selectPropertyOwners(const zel_PersistentObject* value, PLinkVstr& owners) const;
};
