#pragma once
// Two evaluations that numbering, lists and reports share: whether an object
// counts (takes part in numbering by counters), and how a property of one
// object compares with a property of another or with a literal value.
// Stateless; made on the stack around one call.

class vc_String;
class zel_PropertyObject;

class ObjectEvalUtil {
public:
    // Whether the object counts, from its "COUNTABLEFLAG" and the current
    // project's counter mode. False without project or object.
    bool isCountable(zel_PropertyObject* project, zel_PropertyObject* object);

    // The object's property name compared by the operator ("<", ">", "=",
    // "<>", ">=", "<=", "LIKE", "NOTLIKE") with the other object's property
    // otherName; where the other object has no such property, otherName is
    // read as a value of the first property's type. True when the first
    // property is missing; false for an unknown operator.
    bool compareProperties(zel_PropertyObject* object, const vc_String& name, zel_PropertyObject* other,
                           const vc_String& otherName, const vc_String& op);
};
