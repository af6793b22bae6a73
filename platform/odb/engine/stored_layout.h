#pragma once
// Stored objects read through the layout signature their database keeps,
// without the program's class: the administration tools move and convert
// objects of classes the tool itself never registered.

#include "engine/registry.h"
#include "odb_types.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace odb {

struct StoredAttr {
    std::string qname;
    std::string type;
    int width = 0;
    int count = 0;
    AttrKind kind = AttrKind::Scalar;
};

// Parses a layout signature (one "qname<TAB>type<TAB>width<TAB>count" line
// per attribute, as layoutSignature writes it). False for a malformed line or
// a width the codec would not take.
bool parseLayoutSignature(const std::string& signature, std::vector<StoredAttr>& out);
// The signature of a parsed layout (layoutSignature's text).
std::string signatureOf(const std::vector<StoredAttr>& layout);

// The stored fields of a blob, one per attribute (empty for o_ptr). Raises
// CorruptDatabase when the blob does not fit the layout; nothing is read
// outside the blob.
std::vector<std::string_view> splitBlob(const std::vector<StoredAttr>& layout, std::string_view blob,
                                        const std::string& className);

// Passes every LOID a blob holds (links, link-vector elements) through map,
// in place. CorruptDatabase as splitBlob.
void remapBlobLinks(const std::vector<StoredAttr>& layout, std::string& blob, const std::string& className,
                    const std::function<Loid(Loid)>& map);

// Calls visit(attribute index, LOID) for every LOID a blob holds (links,
// link-vector elements), in layout order. CorruptDatabase as splitBlob.
void forEachBlobLink(const std::vector<StoredAttr>& layout, std::string_view blob, const std::string& className,
                     const std::function<void(std::size_t, Loid)>& visit);

// Whether objects of layout from can be converted to layout to: every
// attribute both have (by qualified name) keeps its type, width and count.
// Empty when they can, else the first attribute that changed.
std::string conversionConflict(const std::vector<StoredAttr>& from, const std::vector<StoredAttr>& to);
// A blob of layout from in layout to: the attributes both have keep their
// values, attributes new in to start zero or empty, the others are dropped.
std::string convertBlob(const std::vector<StoredAttr>& from, const std::vector<StoredAttr>& to, std::string_view blob,
                        const std::string& className);

}  // namespace odb
