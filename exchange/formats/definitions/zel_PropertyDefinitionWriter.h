#pragma once
// zel_PropertyDefinitionWriter: writes property definitions in the format
// of the property-definition files, for the definitions that have no place
// in the default-object files ("qbr_pdef.obj" in the temporary folder).
//
// The file is UTF-16 little-endian with its mark, every line ending in
// CR LF: the version line, the column header, then per object type (sorted
// by type, then by property name, byte order) a type line and one line per
// definition. A type without a template object in the object manager is
// left out. The file replaces an old one only when it was written whole; a
// link in its place is replaced, never followed.

#include "vc_String.h"

#include <string>
#include <vector>

class ow_PropertyDefinition;
class zel_ObjectManager;
class zel_PropertyObject;

class zel_PropertyDefinitionWriter {
public:
    // False when the file could not be written whole (the old one, if any, stays).
    static bool write(const vc_String& path, const std::vector<ow_PropertyDefinition*>& definitions,
                      zel_ObjectManager& manager);
    // The temporary folder's "qbr_pdef.obj".
    static vc_String defaultPath();

    // The type line of the template object of the type.
    static std::wstring typeLine(zel_ObjectManager& manager, zel_PropertyObject* templateObject,
                                 const std::string& type);
    static std::wstring propertyLine(ow_PropertyDefinition& definition);
    // "%f", or "%i" for a value without fractional part.
    static std::wstring limitText(double value);
    // The class word of the template object's exact class; empty for any other.
    static std::wstring classWord(zel_PropertyObject* object);
};
