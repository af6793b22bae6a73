#pragma once
// owu_ObjectSelector: the stateless selector of the assembly constructor's
// unit that finds objects by their relations and property values. The
// property definitions ask it which property objects still hold their stored
// values; the other operations match objects against reference values and
// select the matching ones from a structure, a holder's list or the object
// manager's default objects.
//
// Matching fetches the properties by name; a name the object does not carry
// takes no part. Mode 1 (all): every compared property must match (true when
// none mismatched); mode 0 (any): one match is enough (false when none
// matched). An empty list of names always matches.

#include <vector>

class PLinkVstr;
class zel_PersistentObject;
class zel_PropertyObject;
class zel_String;
class zel_UcString;
template <class T>
class vc_Collection;

class owu_ObjectSelector {
public:
    enum Mode : int { AnyOf = 0, AllOf = 1 };

    owu_ObjectSelector() = default;
    ~owu_ObjectSelector() = default;

    // Replaces the list with every property object (subclasses included) of
    // the value's database whose stored property list holds the value; false,
    // without a report, when anything fails.
    bool selectPropertyOwners(const zel_PersistentObject* value, PLinkVstr& owners) const;
    // The same for many values with one query per database: owners[i] becomes
    // what selectPropertyOwners gives for values[i] (the owners in the same
    // order). False, without a report, when anything fails; owners is then
    // left as it was.
    bool selectPropertyOwnersOfValues(const std::vector<const zel_PersistentObject*>& values,
                                      std::vector<PLinkVstr>& owners) const;

    // Whether the object's properties of the names match the value texts at the same positions (the
    // property's match of a text, comparison type 0); false when the lists differ in length.
    bool matchesValues(zel_PropertyObject* object, const vc_Collection<zel_UcString>& names,
                       const vc_Collection<zel_UcString>& values, int mode) const;
    // Whether the candidate's properties of the names equal the reference's; a name either lacks takes no
    // part.
    bool matchesObject(zel_PropertyObject* reference, zel_PropertyObject* candidate,
                       const vc_Collection<zel_UcString>& names, int mode) const;
    // The root and the objects below it by structure links, at any depth, of the reference's type code that
    // match the reference by matchesObject; a single object of that type is taken without comparing unless
    // forceCompare is set. Appended to result.
    void selectInStructure(zel_PropertyObject* root, zel_PropertyObject* reference,
                           const vc_Collection<zel_UcString>& names, int mode, bool forceCompare,
                           vc_Collection<zel_PropertyObject>& result) const;
    // The objects of the holder (its sub objects of every link kind) of the type codes that match the values;
    // an object whose type code stands twice in the list is appended twice.
    void selectFromHolder(zel_PropertyObject* holder, const vc_Collection<zel_String>& types,
                          const vc_Collection<zel_UcString>& names, const vc_Collection<zel_UcString>& values, int mode,
                          vc_Collection<zel_PropertyObject>& result) const;
    // The same over the object manager's default objects; nothing without an object manager.
    void selectDefaultObjects(const vc_Collection<zel_String>& types, const vc_Collection<zel_UcString>& names,
                              const vc_Collection<zel_UcString>& values, int mode,
                              vc_Collection<zel_PropertyObject>& result) const;
};
