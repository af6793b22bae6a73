#pragma once
// The built-in properties of property objects that the calculation manager
// computes: values from a formula written into the name ("P_formula",
// "P_formula_magnitude") and aggregates over linked objects ("P_subobj",
// "P_connected", "P_majobj", "P_subcnt", "P_subgrp", "P_singlesubobj"). The request is
// split at "."; its first word chooses the built-in.

class zel_Property;
class zel_PropertyObject;

// A new value owned by the caller, or null when the name is none of these
// built-ins, when no calculation manager is installed or when the
// calculation gives nothing.
zel_Property* calculatedBuiltIn(zel_PropertyObject* object, const wchar_t* name);
