#pragma once
// The codec: objects to blobs and back, driven by the class's flattened
// layout.
//
// Blob format, attribute by attribute in layout order:
//   scalar        its raw little-endian bytes
//   o_ptr         nothing
//   link          8-byte LOID
//   vector        varint byte count, the bytes
//   link vector   varint count, 8-byte LOIDs
// A varint is LEB128 (7 bits a byte, low first, at most 5 bytes). A blob
// that ends early, holds lengths past its end or bytes after its last
// attribute raises PError::CorruptDatabase; nothing is read out of bounds.

#include "engine/registry.h"
#include "engine/vblock.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

namespace odb {

// Fills info.plan, info.fixedBytes, info.blobOffsets and info.signature.
void buildCodecPlan(ClassInfo& info);

// One line per attribute: qualified name, type name, width, count, separated
// by tabs.
std::string layoutSignature(const ClassInfo& info);

// Appends the object's stored form to out (out is cleared first).
void encode(const ClassInfo& info, const char* obj, std::string& out);
// Appends the object's stored form to what out holds.
void encodeAppend(const ClassInfo& info, const char* obj, std::string& out);

class VectorPool;

// The fingerprints of the first vectors an activation takes from the pool,
// worked out while the blob is checked: the pool's slots for them are
// fetched into the processor's cache while the object's memory is made.
struct PooledHashes {
    static constexpr std::size_t kMax = 8;
    std::size_t count = 0;
    uint32_t hash[kMax];
};

// The figures by which the codec decides whether sharing a vector step's
// vectors pays (see decode): a thread's own, learnt from the vectors it
// decodes as the class's own are, with a sketch of its own of the
// fingerprints met lately, so that a step that stopped sharing on a thread
// (a thread's pool starts empty: its first vectors are all new) starts again
// once its bytes repeat.
struct StepFigures {
    uint32_t seen = 0;
    uint32_t repeats = 0;
    uint64_t room = 0;
    uint32_t tick = 0;
    std::unique_ptr<uint32_t[]> sketch{};
};

// One thread's figures, per class: on first ask a copy of the class's own
// as they stand (nobody may change those while threads ask).
class ThreadSharing {
public:
    StepFigures* of(const ClassInfo& info);

private:
    std::unordered_map<const ClassInfo*, std::vector<StepFigures>> m_figures;
};

// Checks the blob against the layout and returns the bytes its vectors take
// when decoded inline (see decode; the same pool, and no decode in between).
// With hashes, the fingerprints of the first vectors to be taken from the
// pool are kept there for decode.
// With figures, the sharing decisions are taken on them (see StepFigures).
std::size_t decodeExtent(const ClassInfo& info, const unsigned char* blob, std::size_t n,
                         const VectorPool* pool = nullptr, PooledHashes* hashes = nullptr,
                         const StepFigures* figures = nullptr);

// Writes the blob's attributes into activated memory. The vector handles are
// overwritten (release the old blocks first). With inlineArea (of
// decodeExtent bytes, 8-byte aligned) the vector blocks are placed there, else each is
// allocated on the heap. With inlineArea and a pool, the vectors of the
// steps whose sharing pays are taken from the pool (shared with the other
// objects that hold the same bytes) instead. Validates as decodeExtent does.
// hashes: what decodeExtent wrote for this blob and pool, or null. With
// figures (one per step of info's plan), the decisions whether to share a
// step's vectors are taken and learnt on them instead of on the class's own
// figures: threads that decode objects of the same classes at once keep
// figures of their own (ThreadSharing).
void decode(const ClassInfo& info, char* obj, const unsigned char* blob, std::size_t n, char* inlineArea,
            VectorPool* pool = nullptr, const PooledHashes* hashes = nullptr, StepFigures* figures = nullptr);

// One attribute's value, pointing into the blob or the object.
struct AttrValue {
    AttrKind kind = AttrKind::Scalar;
    const unsigned char* data = nullptr;  // scalar or link bytes, vector bytes, packed LOIDs
    uint32_t size = 0;                    // bytes
    uint32_t count = 0;                   // elements (LOIDs of a link vector, 1 for a link)

    // The LOID of a link, or of element i of a link vector (data may be
    // unaligned in a blob).
    Loid loidAt(uint32_t i = 0) const noexcept;
};

// The attribute at index (in info.attrs) of a blob, without decoding the
// others; false for an o_ptr (not stored).
bool readAttribute(const ClassInfo& info, const unsigned char* blob, std::size_t n, std::size_t index, AttrValue& out);
// Several attributes of a blob in one pass: indexes rising, out one value per index (an o_ptr gives an empty
// value).
void readAttributes(const ClassInfo& info, const unsigned char* blob, std::size_t n, const std::size_t* indexes,
                    std::size_t count, AttrValue* out);
// The same from an object in memory.
bool readAttribute(const ClassInfo& info, const char* obj, std::size_t index, AttrValue& out);

// The attribute a describes, read in place in an object in memory; false for
// an o_ptr. Inline: queries judging long lists read it once per object.
inline bool readAttributeInPlace(const AttrInfo& a, const char* obj, AttrValue& out) noexcept
{
    out.kind = a.kind;
    switch (a.kind) {
    case AttrKind::Ptr:
        return false;
    case AttrKind::Scalar:
    case AttrKind::Link:
        out.data = reinterpret_cast<const unsigned char*>(obj + a.offset);
        out.size = a.kind == AttrKind::Link ? 8u : a.elemSize;
        out.count = 1;
        return true;
    case AttrKind::Vector:
    case AttrKind::LinkVector: {
        const VBlock* b;
        std::memcpy(&b, obj + a.offset, sizeof b);
        out.data = b ? b->bytes() : nullptr;
        out.size = b ? b->size : 0;
        out.count = a.kind == AttrKind::LinkVector ? out.size / 8 : (a.elemSize ? out.size / a.elemSize : 0);
        return true;
    }
    }
    return false;
}

}  // namespace odb
