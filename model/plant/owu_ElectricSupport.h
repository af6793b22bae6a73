#pragma once
// Small helpers shared by the parts of the wiring utility and the electrical
// units above it (built-ins, special links, change marks): type tests,
// property texts and the walks over holders and sub objects by type code.
// Inline, so that each part of the utility compiles on its own.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_ValueCollection.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <cstring>
#include <string>

namespace owu_electric {

inline bool isType(const zel_PropertyObject* object, const char* code)
{
    return object && std::strcmp(object->type().asChar(), code) == 0;
}

inline std::wstring wideOf(const zel_UcString& text)
{
    return text.asWChar() ? std::wstring(text.asWChar()) : std::wstring();
}

// The value text of the property; empty when the object lacks it.
inline std::wstring valueOf(zel_PropertyObject* object, const wchar_t* name)
{
    if (!object)
        return std::wstring();
    const vc_String text = object->getPropertyValue(name);
    return text.asWChar() ? std::wstring(text.asWChar()) : std::wstring();
}

// The value text of the property through getProperty, released at once;
// present tells whether the object has the property at all.
inline std::wstring propertyText(zel_PropertyObject* object, const wchar_t* name, bool& present)
{
    present = false;
    if (!object)
        return std::wstring();
    zel_Property* value = object->getProperty(zel_UcString(name));
    if (!value)
        return std::wstring();
    present = true;
    std::wstring text = wideOf(value->value());
    object->deleteProperty(value);
    return text;
}

// Writes the text as the property's value and stores it; an object without
// the property is left alone.
inline void storeText(zel_PropertyObject* object, const wchar_t* name, const std::wstring& text)
{
    zel_Property* value = object ? object->getProperty(zel_UcString(name)) : nullptr;
    if (!value)
        return;
    value->setValue(text.c_str());
    object->setProperty(value, true);
    object->deleteProperty(value);
}

// The direct holders / sub objects over the link kinds whose type code is
// one of the ","-separated codes.
inline void majorsOf(zel_PropertyObject* object, int kinds, const char* codes, vc_Collection<zel_PropertyObject>& result)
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
