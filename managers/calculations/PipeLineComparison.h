#pragma once
// The comparison of a piping object's pipe line between the P&ID and the 3-D
// model: eight calculated properties, for the object's connection points "1"
// and "2", that tell what the line runs into and which nominal sizes it
// passes, searched once in each model ("PLINECONNECTION", "PLINEDNINFO"),
// and the verdict whether both models agree.
//
// The properties are ordinary stored properties although their names begin
// with "P_". Their definitions carry the formula and the access type
// "CALCALWAYS"; a definition belongs to a name and an object type, so putting
// the properties on one object sets them up for every object of its type,
// in whatever database holds the definitions.

class zel_PropertyObject;

// The eight properties, in the order they are put on an object, each with
// its formula.
struct PipeLineComparisonProperty {
    const char* name;
    const wchar_t* formula;
};
extern const PipeLineComparisonProperty kPipeLineComparisonProperties[8];

// Puts the eight properties on the object; nothing for null.
void addComparisonProperties(zel_PropertyObject* object);
// Puts one calculated property on the object unless it has a stored property
// of that name (which keeps its value, formula and access type). Left out
// without notice when no definition of the name can be had for the type.
void addCalculatedProperty(zel_PropertyObject* object, const char* name, const wchar_t* formula);
// Whether the P&ID and 3-D values agree for all four pairs, the nominal sizes
// first; it stops at the first pair that does not. False for null.
bool comparisonAgrees(zel_PropertyObject* object);
// Whether two properties of the object agree: both missing; one missing and
// the other's value empty; or equal by data type, else by formatted text.
bool propertiesAgree(zel_PropertyObject* object, const char* first, const char* second);
