#pragma once
// Readings of a registered class's stored layout for the schema tests: its
// attributes (qualified name, type, width, count) and its super classes.

#include "PClass.h"
#include "engine/registry.h"

#include <ostream>
#include <string>
#include <vector>

namespace valuestest {

struct Attr {
    std::string qname;
    std::string type;
    int width;
    int count;
    bool operator==(const Attr&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Attr& a)
{
    return os << a.qname << " " << a.type << " " << a.width << "x" << a.count;
}

inline std::vector<Attr> layoutOf(PClass* cls)
{
    std::vector<Attr> out;
    for (const odb::AttrInfo& a : odb::classInfo(cls).attrs)
        out.push_back(Attr{a.qname, a.typeName, a.width, a.count});
    return out;
}

inline std::vector<std::string> superNames(PClass* cls)
{
    std::vector<std::string> out;
    for (const odb::SuperEntry& s : odb::classInfo(cls).supers)
        out.push_back(s.cls->name());
    return out;
}

// The attribute's offset in the object; ~0 when the class has no such attribute.
inline uint32_t offsetOf(PClass* cls, const std::string& qname)
{
    for (const odb::AttrInfo& a : odb::classInfo(cls).attrs)
        if (a.qname == qname)
            return a.offset;
    return ~0u;
}

}  // namespace valuestest
