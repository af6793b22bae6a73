#pragma once
// Small helpers shared by the parts of the wiring utility and the electrical
// units above it (built-ins, special links, change marks): the storing of
// property texts and the walks over holders and sub objects by type code (the
// type test and the reading of property texts are the object model's typeIs,
// getPropertyValueOf and propertyText). Inline, so that each part of the
// utility compiles on its own.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "vc_ValueCollection.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <cstdint>
#include <string>

namespace owu_electric {

// Writes the text as the property's value and stores it; an object without
// the property is left alone.
inline void storeText(zel_PropertyObject* object, const wchar_t* name, const std::wstring& text)
{
    zel_OwnedProperty value(object, zel_UcString(name));
    if (!value)
        return;
    value->setValue(text.c_str());
    object->setProperty(value.get(), true);
}

// The direct holders / sub objects over the link kinds whose type code is
// one of the ","-separated codes.
inline void majorsOf(zel_PropertyObject* object, int kinds, const char* codes,
                     vc_Collection<zel_PropertyObject>& result)
{
    if (!object)
        return;
    const zel_TokenString list(codes, ",");
    object->collectMajorObjectsBySpec(result, kinds, list, list);
}

inline void subsOf(zel_PropertyObject* object, int kinds, const char* codes, vc_Collection<zel_PropertyObject>& result)
{
    if (!object)
        return;
    const zel_TokenString list(codes, ",");
    object->collectSubObjectsBySpec(result, kinds, list, list);
}

// The direct sub objects (majors false) or major objects over the link kinds
// that keep takes, in their order.
template <class Keep>
vc_Collection<zel_PropertyObject> directWhere(zel_PropertyObject* object, int kinds, bool majors, Keep&& keep)
{
    vc_Collection<zel_PropertyObject> all;
    vc_Collection<zel_PropertyObject> result;
    if (!object)
        return result;
    const zel_TypeNumberList none;
    if (majors)
        object->collectMajorObjects(all, kinds, none, none);
    else
        object->collectSubObjects(all, kinds, none, none);
    for (std::uint32_t i = 0; i < all.count(); ++i)
        if (keep(all.at(i)))
            result.append(all.at(i));
    return result;
}

// The direct sub / major objects over the link kinds of the type (all for
// null), in their order.
inline vc_Collection<zel_PropertyObject> subsOfType(zel_PropertyObject* object, int kinds, const char* code)
{
    return directWhere(object, kinds, false,
                       [code](const zel_PropertyObject* sub) { return !code || typeIs(sub, code); });
}

inline vc_Collection<zel_PropertyObject> majorsOfType(zel_PropertyObject* object, int kinds, const char* code)
{
    return directWhere(object, kinds, true,
                       [code](const zel_PropertyObject* major) { return !code || typeIs(major, code); });
}

// The objects an object spec (";"-separated words) walks to, at any depth.
inline void bySpec(zel_PropertyObject* object, const char* spec, vc_Collection<zel_PropertyObject>& result)
{
    if (object)
        object->collectObjectsBySpec(result, zel_TokenString(spec, ";"), 0);
}

inline bool holds(const vc_Collection<zel_PropertyObject>& list, const zel_PropertyObject* object)
{
    return list.indexOf(object) >= 0;
}

}  // namespace owu_electric
