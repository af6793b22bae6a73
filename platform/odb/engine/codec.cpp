#include "engine/codec.h"

#include "PError.h"
#include "engine/vblock.h"
#include "engine/vector_pool.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the stored form is the little-endian image of the attributes");

namespace odb {

namespace {

[[noreturn]] void corrupt(const ClassInfo& info, const char* what)
{
    throw PError(PError::CorruptDatabase, "stored object of class " + info.name + ": " + what);
}

// Reads a varint; false when the blob ends inside it or it has more than 5
// bytes or a value past 32 bits.
inline bool readVarint(const unsigned char*& p, const unsigned char* end, uint32_t& value)
{
    uint64_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (p == end)
            return false;
        const unsigned char b = *p++;
        v |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            if (v > 0xFFFFFFFFull)
                return false;
            value = uint32_t(v);
            return true;
        }
    }
    return false;
}

inline const VBlock* vectorAt(const char* obj, uint32_t offset) noexcept
{
    const VBlock* b;
    std::memcpy(&b, obj + offset, sizeof b);
    return b;
}

inline void setVectorAt(char* obj, uint32_t offset, VBlock* b) noexcept
{
    std::memcpy(obj + offset, &b, sizeof b);
}

// The byte count of the vector of a step that starts at p, validated.
inline uint32_t vectorBytes(const ClassInfo& info, const CodecStep& s, const unsigned char*& p,
                            const unsigned char* end)
{
    uint32_t n;
    if (!readVarint(p, end, n))
        corrupt(info, "a vector length is cut off");
    uint64_t bytes = n;
    if (s.kind == AttrKind::LinkVector)
        bytes *= sizeof(Loid);
    if (bytes > kVBlockMaxSize || bytes > uint64_t(end - p))
        corrupt(info, "a vector runs past the end");
    return uint32_t(bytes);
}

// Sharing a step's vectors pays when its objects often hold bytes another
// object holds too: a vector found in the pool saves its room in the object,
// a block made for one object costs about kShareCost bytes more than that
// room (its head, the allocator's, the pool's slot). Every vector of a new
// step is shared; then a sketch of the fingerprints met lately (a
// direct-mapped table, which can only miss repeats) tells how often bytes
// repeat, and the step shares while the room the repeats save outweighs
// what the others cost. The figures halve every kShareWindow vectors, so a
// step follows what its objects hold now. While a step does not share, one
// vector in kShareSample is counted.
constexpr uint32_t kShareTrial = 64;
constexpr uint32_t kShareWindow = 4096;
constexpr uint32_t kSketchSlots = 2048;
constexpr uint64_t kShareCost = 40;
constexpr uint32_t kShareSample = 8;

inline bool sharesOn(uint32_t seen, uint32_t repeats, uint64_t room) noexcept
{
    if (seen < kShareTrial)
        return true;
    // repeats × average room >= others × cost
    return uint64_t(repeats) * room >= uint64_t(seen - repeats) * kShareCost * seen;
}

inline bool sharesStep(const CodecStep& s, const StepFigures* f) noexcept
{
    return f ? sharesOn(f->seen, f->repeats, f->room) : sharesOn(s.shareSeen, s.shareRepeats, s.shareRoom);
}

// Whether the fingerprint was met lately, by a sketch's slot; the slot then
// holds it.
inline bool metLately(uint32_t* sketch, uint32_t hash) noexcept
{
    uint32_t& slot = sketch[hash & (kSketchSlots - 1)];
    const uint32_t mark = hash | 1;
    const bool met = slot == mark;
    slot = mark;
    return met;
}

// noteVector on a thread's own figures.
void noteFigures(StepFigures& f, uint32_t hash, std::size_t room, bool shared, bool found)
{
    bool repeat = shared && found;
    if (!f.sketch && f.seen + 1 >= kShareTrial)
        f.sketch.reset(new uint32_t[kSketchSlots]());
    if (f.sketch)
        repeat = metLately(f.sketch.get(), hash) || repeat;
    if (++f.seen >= kShareWindow) {
        f.seen /= 2;
        f.repeats /= 2;
        f.room /= 2;
    }
    f.repeats += repeat;
    f.room += room;
}

// Counts a vector of the step (after the decision on it was taken); found:
// the pool held its bytes (known when it was shared).
void noteVector(const CodecStep& s, uint32_t hash, std::size_t room, bool shared, bool found)
{
    bool repeat = shared && found;
    if (!s.shareSketch && s.shareSeen + 1 >= kShareTrial)
        s.shareSketch.reset(new uint32_t[kSketchSlots]());
    if (s.shareSketch)
        repeat = metLately(s.shareSketch.get(), hash) || repeat;
    if (++s.shareSeen >= kShareWindow) {
        s.shareSeen /= 2;
        s.shareRepeats /= 2;
        s.shareRoom /= 2;
    }
    s.shareRepeats += repeat;
    s.shareRoom += room;
}
}  // namespace

Loid AttrValue::loidAt(uint32_t i) const noexcept
{
    Loid l;
    std::memcpy(&l, data + std::size_t(i) * sizeof(Loid), sizeof l);
    return l;
}

void buildCodecPlan(ClassInfo& info)
{
    info.plan.clear();
    info.blobOffsets.clear();
    info.fixedBytes = 0;
    int64_t blobPos = 0;  // -1 once a variable-size attribute was passed
    for (const AttrInfo& a : info.attrs) {
        info.blobOffsets.push_back(int32_t(blobPos));
        switch (a.kind) {
        case AttrKind::Ptr:
            break;
        case AttrKind::Scalar:
        case AttrKind::Link: {
            const uint32_t size = a.kind == AttrKind::Link ? 8u : a.elemSize;
            // Runs of attributes adjacent in memory are copied at once.
            if (!info.plan.empty() && info.plan.back().kind == AttrKind::Scalar &&
                info.plan.back().offset + info.plan.back().size == a.offset)
                info.plan.back().size += size;
            else
                info.plan.push_back(CodecStep{AttrKind::Scalar, a.offset, size});
            info.fixedBytes += size;
            if (blobPos >= 0)
                blobPos += size;
            break;
        }
        case AttrKind::Vector:
        case AttrKind::LinkVector:
            info.plan.push_back(CodecStep{a.kind, a.offset, a.kind == AttrKind::LinkVector ? 8u : a.elemSize});
            blobPos = -1;
            break;
        }
    }
    info.signature = layoutSignature(info);
}

std::string layoutSignature(const ClassInfo& info)
{
    std::string s;
    for (const AttrInfo& a : info.attrs) {
        s += a.qname;
        s += '\t';
        s += a.typeName;
        s += '\t';
        s += std::to_string(a.width);
        s += '\t';
        s += std::to_string(a.count);
        s += '\n';
    }
    return s;
}

namespace {

inline std::size_t varintSize(uint32_t v)
{
    std::size_t n = 1;
    for (; v >= 0x80; v >>= 7)
        ++n;
    return n;
}

inline char* putVarint(char* p, uint32_t v)
{
    while (v >= 0x80) {
        *p++ = char((v & 0x7F) | 0x80);
        v >>= 7;
    }
    *p++ = char(v);
    return p;
}

// The bytes of a vector attribute that are stored, and the count written
// before them: whole links of a link vector, every byte of another.
inline uint32_t storedVectorBytes(const CodecStep& s, const VBlock* b, uint32_t& count)
{
    uint32_t bytes = b ? b->size : 0;
    if (s.kind == AttrKind::LinkVector) {
        count = bytes / uint32_t(sizeof(Loid));
        return count * uint32_t(sizeof(Loid));
    }
    count = bytes;
    return bytes;
}

}  // namespace

void encodeAppend(const ClassInfo& info, const char* obj, std::string& out)
{
    // Sized first, then copied into room made once: an append per attribute
    // (a capacity check and a call each) cost more than the copies.
    std::size_t total = 0;
    for (const CodecStep& s : info.plan) {
        if (s.kind == AttrKind::Scalar) {
            total += s.size;
            continue;
        }
        uint32_t count = 0;
        const uint32_t bytes = storedVectorBytes(s, vectorAt(obj, s.offset), count);
        total += varintSize(count) + bytes;
    }
    const std::size_t at = out.size();
    out.resize(at + total);
    char* p = out.data() + at;
    for (const CodecStep& s : info.plan) {
        if (s.kind == AttrKind::Scalar) {
            std::memcpy(p, obj + s.offset, s.size);
            p += s.size;
            continue;
        }
        const VBlock* b = vectorAt(obj, s.offset);
        uint32_t count = 0;
        const uint32_t bytes = storedVectorBytes(s, b, count);
        p = putVarint(p, count);
        if (bytes) {
            std::memcpy(p, b->bytes(), bytes);
            p += bytes;
        }
    }
}

void encode(const ClassInfo& info, const char* obj, std::string& out)
{
    out.clear();
    encodeAppend(info, obj, out);
}

std::size_t decodeExtent(const ClassInfo& info, const unsigned char* blob, std::size_t n, const VectorPool* pool,
                         PooledHashes* hashes, const StepFigures* figures)
{
    const unsigned char* p = blob;
    const unsigned char* end = blob + n;
    std::size_t extent = 0;
    if (hashes)
        hashes->count = 0;
    for (std::size_t k = 0; k < info.plan.size(); ++k) {
        const CodecStep& s = info.plan[k];
        if (s.kind == AttrKind::Scalar) {
            if (std::size_t(end - p) < s.size)
                corrupt(info, "the object is cut off");
            p += s.size;
            continue;
        }
        const uint32_t bytes = vectorBytes(info, s, p, end);
        if (bytes && !(pool && sharesStep(s, figures ? figures + k : nullptr)))
            vblockInlinePlace(extent, bytes, s.kind != AttrKind::LinkVector, vblockInlineAlign(s.size), extent);
        else if (bytes && hashes && hashes->count < PooledHashes::kMax) {
            const uint32_t h = VectorPool::hash(p, bytes);
            pool->prefetch(h);
            hashes->hash[hashes->count++] = h;
        }
        p += bytes;
    }
    if (p != end)
        corrupt(info, "bytes follow the last attribute");
    return (extent + 7) & ~std::size_t(7);
}

void decode(const ClassInfo& info, char* obj, const unsigned char* blob, std::size_t n, char* inlineArea,
            VectorPool* pool, const PooledHashes* hashes, StepFigures* figures)
{
    std::size_t pooled = 0;  // vectors taken from the pool so far
    if (hashes && pool) {
        // decodeExtent fetched their slots; their blocks come while the
        // scalars are copied.
        for (std::size_t k = 0; k < hashes->count; ++k)
            pool->prefetchBlock(hashes->hash[k]);
    }
    const unsigned char* p = blob;
    const unsigned char* end = blob + n;
    if (!inlineArea)
        decodeExtent(info, blob, n);  // validate before anything is written
    std::size_t step = 0;
    std::size_t inlineUsed = 0;  // bytes of inlineArea taken so far
    try {
        for (; step < info.plan.size(); ++step) {
            const CodecStep& s = info.plan[step];
            if (s.kind == AttrKind::Scalar) {
                if (std::size_t(end - p) < s.size)
                    corrupt(info, "the object is cut off");
                std::memcpy(obj + s.offset, p, s.size);
                p += s.size;
                continue;
            }
            const uint32_t bytes = vectorBytes(info, s, p, end);
            const bool terminated = s.kind != AttrKind::LinkVector;
            VBlock* b = nullptr;
            if (!bytes) {
            } else if (pool && sharesStep(s, figures ? figures + step : nullptr)) {
                const uint32_t hash =
                    hashes && pooled < hashes->count ? hashes->hash[pooled] : VectorPool::hash(p, bytes);
                ++pooled;
                bool found = false;
                b = pool->share(p, bytes, hash, found);
                if (figures)
                    noteFigures(figures[step], hash, vblockInlineSpace(bytes, terminated), true, found);
                else
                    noteVector(s, hash, vblockInlineSpace(bytes, terminated), true, found);
            } else if (inlineArea) {
                // A step that does not pay is watched on a sample of its
                // vectors (fingerprinting each would cost the activation).
                if (pool && figures) {
                    if (++figures[step].tick % kShareSample == 0)
                        noteFigures(figures[step], VectorPool::hash(p, bytes), vblockInlineSpace(bytes, terminated),
                                    false, false);
                } else if (pool && ++s.shareTick % kShareSample == 0) {
                    noteVector(s, VectorPool::hash(p, bytes), vblockInlineSpace(bytes, terminated), false, false);
                }
                std::size_t next;
                b = reinterpret_cast<VBlock*>(
                    inlineArea + vblockInlinePlace(inlineUsed, bytes, terminated, vblockInlineAlign(s.size), next));
                inlineUsed = next;
                b->size = bytes;
                // The capacity is a hint only; it must not reach the shared bit.
                b->cap = (bytes & ~(kVBlockInline | kVBlockShared)) | kVBlockInline;
                std::memcpy(b->bytes(), p, bytes);
                if (terminated)
                    b->bytes()[bytes] = 0;
            } else {
                b = vblockAllocate(bytes, bytes);
                std::memcpy(b->bytes(), p, bytes);
            }
            setVectorAt(obj, s.offset, b);
            p += bytes;
        }
        if (p != end)
            corrupt(info, "bytes follow the last attribute");
    } catch (...) {
        // Nothing decoded so far stays held (the handles of later steps were
        // not written).
        for (std::size_t k = 0; k < step && k < info.plan.size(); ++k) {
            const CodecStep& s = info.plan[k];
            if (s.kind == AttrKind::Scalar)
                continue;
            vblockFree(const_cast<VBlock*>(vectorAt(obj, s.offset)));
            setVectorAt(obj, s.offset, nullptr);
        }
        throw;
    }
}

StepFigures* ThreadSharing::of(const ClassInfo& info)
{
    auto it = m_figures.find(&info);
    if (it == m_figures.end()) {
        std::vector<StepFigures> figures(info.plan.size());
        for (std::size_t k = 0; k < info.plan.size(); ++k) {
            const CodecStep& s = info.plan[k];
            figures[k] = StepFigures{s.shareSeen, s.shareRepeats, s.shareRoom, s.shareTick, {}};
        }
        it = m_figures.emplace(&info, std::move(figures)).first;
    }
    return it->second.data();
}

bool readAttribute(const ClassInfo& info, const unsigned char* blob, std::size_t n, std::size_t index, AttrValue& out)
{
    if (index >= info.attrs.size())
        throw PError(PError::BadArgument, "class " + info.name + " has no attribute " + std::to_string(index));
    const AttrInfo& target = info.attrs[index];
    if (target.kind == AttrKind::Ptr)
        return false;
    const unsigned char* p = blob;
    const unsigned char* end = blob + n;
    std::size_t from = 0;
    if (info.blobOffsets[index] >= 0) {
        if (std::size_t(info.blobOffsets[index]) > n)
            corrupt(info, "the object is cut off");
        p += info.blobOffsets[index];
        from = index;
    }
    for (std::size_t i = from;; ++i) {
        const AttrInfo& a = info.attrs[i];
        if (a.kind == AttrKind::Ptr)
            continue;
        if (a.kind == AttrKind::Scalar || a.kind == AttrKind::Link) {
            const uint32_t size = a.kind == AttrKind::Link ? 8u : a.elemSize;
            if (std::size_t(end - p) < size)
                corrupt(info, "the object is cut off");
            if (i == index) {
                out.kind = a.kind;
                out.data = p;
                out.size = size;
                out.count = 1;
                return true;
            }
            p += size;
            continue;
        }
        const CodecStep step{a.kind, a.offset, 0};
        const uint32_t bytes = vectorBytes(info, step, p, end);
        if (i == index) {
            out.kind = a.kind;
            out.data = p;
            out.size = bytes;
            out.count = a.kind == AttrKind::LinkVector ? bytes / 8 : (a.elemSize ? bytes / a.elemSize : 0);
            return true;
        }
        p += bytes;
    }
}

void readAttributes(const ClassInfo& info, const unsigned char* blob, std::size_t n, const std::size_t* indexes,
                    std::size_t count, AttrValue* out)
{
    if (count == 0)
        return;
    const unsigned char* p = blob;
    const unsigned char* end = blob + n;
    std::size_t from = 0;
    if (info.blobOffsets[indexes[0]] >= 0) {
        if (std::size_t(info.blobOffsets[indexes[0]]) > n)
            corrupt(info, "the object is cut off");
        p += info.blobOffsets[indexes[0]];
        from = indexes[0];
    }
    std::size_t next = 0;
    for (std::size_t i = from; next < count && i < info.attrs.size(); ++i) {
        const AttrInfo& a = info.attrs[i];
        if (a.kind == AttrKind::Ptr) {
            if (i == indexes[next])
                out[next++] = AttrValue{};
            continue;
        }
        uint32_t size = 0;
        if (a.kind == AttrKind::Scalar || a.kind == AttrKind::Link) {
            size = a.kind == AttrKind::Link ? 8u : a.elemSize;
            if (std::size_t(end - p) < size)
                corrupt(info, "the object is cut off");
        } else {
            const CodecStep step{a.kind, a.offset, 0};
            size = vectorBytes(info, step, p, end);
        }
        if (i == indexes[next]) {
            AttrValue& v = out[next++];
            v.kind = a.kind;
            v.data = p;
            v.size = size;
            v.count = a.kind == AttrKind::Scalar || a.kind == AttrKind::Link
                          ? 1
                          : (a.kind == AttrKind::LinkVector ? size / 8 : (a.elemSize ? size / a.elemSize : 0));
        }
        p += size;
    }
    if (next < count)
        throw PError(PError::BadArgument, "class " + info.name + " has no attribute " + std::to_string(indexes[next]));
}

bool readAttribute(const ClassInfo& info, const char* obj, std::size_t index, AttrValue& out)
{
    if (index >= info.attrs.size())
        throw PError(PError::BadArgument, "class " + info.name + " has no attribute " + std::to_string(index));
    return readAttributeInPlace(info.attrs[index], obj, out);
}

}  // namespace odb
