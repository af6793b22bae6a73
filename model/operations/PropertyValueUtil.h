#pragma once
// Stores a text typed for a property (the text of a property text in a
// drawing) back into the property of its object. Numbers and magnitudes whose
// property has a display format are kept within the minimum and maximum of
// the property's definition: a value outside is replaced by the limit and the
// user is told. Stateless; made on the stack around one call.

class zel_Property;
class zel_PropertyObject;
class zel_UcString;

class PropertyValueUtil {
public:
    // Stores text (which may be replaced by a limit) into the property and
    // writes it back to the owner. True when the value was replaced by a
    // limit, and whenever a magnitude property without a format was stored:
    // the caller then writes the text in the drawing again. Nothing is stored
    // (false) without owner or property, or when the text is the property's
    // value already.
    bool storeChecked(zel_PropertyObject* owner, zel_Property* property, zel_UcString& text);
};
