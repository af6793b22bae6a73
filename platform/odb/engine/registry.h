#pragma once
// The class registry and the class information the engine builds from the
// registration: super-classes, the flattened attribute layout, embedded
// PObject parts, two-way link members, the codec plan and the layout
// signature the databases keep.

#include "PClass.h"
#include "engine/engine_mutex.h"
#include "odb_types.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace odb {

// How an attribute is stored.
enum class AttrKind : uint8_t {
    Scalar,      // raw little-endian bytes
    Ptr,         // o_ptr: not stored, cleared on load
    Link,        // 8-byte LOID
    Vector,      // varint byte count, the bytes
    LinkVector,  // varint count, 8-byte LOIDs
};

struct AttrInfo {
    std::string qname;     // "zel_PropertyObject::pType.zel_String::pStr"
    std::string typeName;  // "char", "o_4b", a class name, "PObject"
    uint32_t offset = 0;   // from the start of the top-level object
    int width = 0;
    int count = 0;
    AttrKind kind = AttrKind::Scalar;
    uint8_t elemSize = 0;  // scalars and vectors: the element's size
};

struct EmbeddedPart {
    uint32_t offset;  // of the embedded value's PObject part
    PClass* cls;      // the value's class object (null when not known)
};

struct SuperEntry {
    PClass* cls;
    int position;
};

struct BiLinkMember {
    uint32_t offset;  // of the embedded two-way link (its PObject part)
    bool vector;      // BiLinkVstr
};

// One step of a codec plan: a run of raw bytes (scalars and links adjacent
// in memory), a vector or a link vector.
struct CodecStep {
    AttrKind kind;  // Scalar (a raw run), Vector or LinkVector
    uint32_t offset;
    uint32_t size;  // raw run: its bytes; vector: its element's bytes (8 for LOIDs)
    // A vector step: whether its objects hold equal vectors often enough
    // for sharing them to pay (see engine/vector_pool.h and decode); kept
    // under the engine's lock.
    mutable uint32_t shareSeen = 0;                     // vectors lately
    mutable uint32_t shareRepeats = 0;                  // of them, bytes met before
    mutable uint64_t shareRoom = 0;                     // the room they take inside an object
    mutable uint32_t shareTick = 0;                     // vectors decoded inside objects, for sampling
    mutable std::shared_ptr<uint32_t[]> shareSketch{};  // fingerprints met lately
};

struct ClassInfo {
    PClass* cls = nullptr;
    std::string name;
    uint32_t size = 0;
    int attrCount = 0;        // what the descriptor stored
    uint32_t ownPObject = 0;  // offset of the object's own PObject part
    bool hasOwnPObject = false;
    std::vector<SuperEntry> supers;      // root first, the direct base last
    std::vector<AttrInfo> attrs;         // the flattened layout, in order
    std::vector<EmbeddedPart> embedded;  // embedded values' PObject parts
    std::vector<BiLinkMember> bilinks;
    std::vector<CodecStep> plan;
    std::vector<uint32_t> ptrOffsets;     // o_ptr members
    std::vector<uint32_t> vectorOffsets;  // vectors and link vectors
    std::vector<uint32_t> linkOffsets;    // links (two-way links included)
    uint32_t fixedBytes = 0;              // stored bytes of the raw runs
    std::vector<int32_t> blobOffsets;     // per attribute: its place in a blob
                                          // when only fixed-size ones precede it, else -1
    std::string signature;                // the layout signature text
    bool usable = false;                  // the layout was built
    std::string failure;                  // why not
    // The class itself and its super-classes, one bit per class number
    // (classNumber): the subclass test of every typed link is one bit test.
    std::vector<uint64_t> lineage;

    bool inLineage(uint32_t number) const noexcept
    {
        return number / 64 < lineage.size() && ((lineage[number / 64] >> (number % 64)) & 1u) != 0;
    }
    const BiLinkMember* bilinkAt(uint32_t offset) const;
    // The class of the embedded value whose PObject part is at offset.
    PClass* embeddedClassAt(uint32_t offset) const;
};

// The class information, built on first use (under the registry's lock).
// Raises UnknownClass when the class's layout cannot be built.
const ClassInfo& classInfo(PClass* cls);
// As classInfo, without raising: null when the layout cannot be built.
const ClassInfo* tryClassInfo(PClass* cls);

// The registered class of a name; null when no class of that name is
// registered.
PClass* findClass(const std::string& name);
// Every registered class, in registration order.
std::vector<PClass*> registeredClasses();

// A small number of the class (1, 2, ...), given on first ask and kept for
// the life of the process.
uint32_t classNumber(PClass* cls);

// Whether cls is base or derives from it (by the super-class lists).
bool isSubclass(PClass* cls, PClass* base);

// The offset of the inverse of the two-way link at offset in an object of
// holder, in an object of linked; -1 when no pair matches.
int inverseOffset(PClass* holder, PClass* linked, int offset);

}  // namespace odb

namespace odb {
// Hooks of the binding's own descriptors and constructors.
void recordPObjectPart(_V_Context* ctx);
void recordBiLinkMember(_V_Context* ctx, bool vector);
// A constructor announced the class of object (PClass::vppConstruct).
void announceClass(PObject* object, PClass* cls);
}  // namespace odb
