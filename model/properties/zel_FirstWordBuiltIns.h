#pragma once
// The built-in properties chosen by the first word of the requested name:
// the name is split at "."; word 0 picks the built-in ("P_treeobjects",
// "P_nounit", "P_lvobjects" ...) and the rest carries its arguments, so
// trees, tables and formulas ask for them by name alone. They are computed on
// each request and never stored.

#include <string>

class zel_Property;
class zel_PropertyObject;

// A new value owned by the caller, or null when word 0 names no such
// built-in or the built-in gives nothing.
zel_Property* firstWordBuiltIn(zel_PropertyObject* object, const wchar_t* name);

namespace firstword {

// A built-in: the asking object and the whole requested name.
using Handler = zel_Property* (*)(zel_PropertyObject* object, const std::wstring& name);

// The text after the first n dots of the name (empty when it has fewer).
std::wstring restAfter(const std::wstring& name, int dots);
// Word index of the name split at "." (empty when it has fewer words).
std::wstring wordOf(const std::wstring& name, int index);

// Lists of objects found by walks and relations, and the default and
// library objects of the object manager.
zel_Property* treeObjects(zel_PropertyObject* object, const std::wstring& name);
zel_Property* objectRelation(zel_PropertyObject* object, const std::wstring& name);
zel_Property* definitionObject(zel_PropertyObject* object, const std::wstring& name);
zel_Property* defaultObject(zel_PropertyObject* object, const std::wstring& name);

// Property lists, unit variants of another property's value and nominal sizes.
zel_Property* propertyList(zel_PropertyObject* object, const std::wstring& name);
zel_Property* noUnit(zel_PropertyObject* object, const std::wstring& name);
zel_Property* noUnitAsReal(zel_PropertyObject* object, const std::wstring& name);
zel_Property* noNull(zel_PropertyObject* object, const std::wstring& name);
zel_Property* onlyUnit(zel_PropertyObject* object, const std::wstring& name);
zel_Property* dn2value(zel_PropertyObject* object, const std::wstring& name);
// The aggregates over linked objects and the formulas, which the
// calculation manager computes (zel_CalculatedBuiltIns.h).
zel_Property* calculated(zel_PropertyObject* object, const std::wstring& name);

// The electrical object lists.
zel_Property* lvObjects(zel_PropertyObject* object, const std::wstring& name);
zel_Property* directCables(zel_PropertyObject* object, const std::wstring& name);
zel_Property* aksaObjects(zel_PropertyObject* object, const std::wstring& name);
zel_Property* usedLvObjects(zel_PropertyObject* object, const std::wstring& name);
zel_Property* cvcObjects(zel_PropertyObject* object, const std::wstring& name);
zel_Property* usedCvcObjects(zel_PropertyObject* object, const std::wstring& name);
zel_Property* areaObjects(zel_PropertyObject* object, const std::wstring& name);

}  // namespace firstword
