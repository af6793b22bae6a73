#pragma once
// vc_KelvornObject: the catalogue object that the catalogue selector fills
// when the user picks a catalogue item. Its layout is shared with the
// selector: the properties of the chosen item (word 0 the value, word 1 the
// property name, word 3 the unit, word 8 the view format), further lists and
// further catalogue objects that the selector may fill and the system never
// reads.
//
// The object owns its properties and its nested lists; it does not delete
// the catalogue objects of its children list.

#include "vc_Collection.h"
#include "vc_TokenString.h"

class vc_KelvornObject {
public:
    vc_KelvornObject() : properties(256), nestedLists(256), children(256) {}
    vc_KelvornObject(const vc_KelvornObject&) = delete;
    vc_KelvornObject& operator=(const vc_KelvornObject&) = delete;
    ~vc_KelvornObject()
    {
        properties.clearAndDestroy();
        nestedLists.clearAndDestroy();
        // The children stay the selector's.
    }

    vc_Collection<vc_TokenString> properties;
    vc_Collection<vc_Collection<vc_TokenString>> nestedLists;
    vc_Collection<vc_KelvornObject> children;
};
