#include "bench_plain_reader.h"

#include "bench_clock.h"
#include "engine/stored_layout.h"

#include <sqlite3.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace bench {

namespace {

using Loid = std::uint64_t;
constexpr Loid kNumberMask = (Loid(1) << 48) - 1;

double processSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// An object in memory: this head, then its attributes at the offsets of its
// class's plan (a scalar's bytes, a link's LOID, a vector's Span), then the
// bytes of its vectors.
struct Object {
    Loid loid;
    std::int32_t cls;
};
struct Span {
    const unsigned char* data;
    std::uint32_t count;  // bytes of a vector, LOIDs of a link vector
};
constexpr std::uint32_t kReached = 1;  // met by the walk
constexpr std::uint32_t kListed = 2;   // a type master of a listed type

enum class Kind : std::uint8_t { Scalar, Link, Vector, LinkVector };
struct Step {
    Kind kind;
    std::uint16_t width;  // of a scalar
    std::uint32_t at;     // offset in the object
};
struct Plan {
    std::vector<Step> steps;
    std::uint32_t size = sizeof(Object);                     // head and attributes
    std::unordered_map<std::string, std::uint32_t> offsets;  // by qualified name
    bool project = false;                                    // a class of projects
    std::uint32_t typeMasterAt = 0;                          // a world object's link to its type master

    std::uint32_t offsetOf(const char* qname) const
    {
        const auto it = offsets.find(qname);
        return it == offsets.end() ? 0 : it->second;
    }
};

// Objects and their vectors, cut one after the other from large chunks, each
// mapped with its pages made present in one call (the kernel fills them
// without a fault per page).
class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena()
    {
        for (const auto& [start, size] : m_chunks)
            ::munmap(start, size);
    }
    unsigned char* take(std::size_t n)
    {
        n = (n + 7) & ~std::size_t(7);
        if (std::size_t(m_end - m_at) < n) {
            const std::size_t size = std::max<std::size_t>(n, kChunk);
            // Small pages: huge ones took twice as long here (the kernel
            // making each 2 MB page ready on first use).
            void* chunk =
                ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
            if (chunk == MAP_FAILED)
                throw std::bad_alloc();
            m_chunks.emplace_back(chunk, size);
            m_at = static_cast<unsigned char*>(chunk);
            m_end = m_at + size;
        }
        unsigned char* p = m_at;
        m_at += n;
        return p;
    }

private:
    static constexpr std::size_t kChunk = 16u << 20;
    std::vector<std::pair<void*, std::size_t>> m_chunks;
    unsigned char* m_at = nullptr;
    unsigned char* m_end = nullptr;
};

bool readVarint(const unsigned char*& p, const unsigned char* end, std::uint32_t& value)
{
    std::uint32_t v = 0;
    for (int shift = 0; shift < 35 && p != end; shift += 7) {
        const unsigned char b = *p++;
        v |= std::uint32_t(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            value = v;
            return true;
        }
    }
    return false;
}

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error("plain reader: " + what);
}

Plan planOf(const std::string& name, const std::string& layout)
{
    std::vector<odb::StoredAttr> attrs;
    if (!odb::parseLayoutSignature(layout, attrs))
        fail("the layout of " + name + " cannot be read");
    Plan plan;
    for (const odb::StoredAttr& a : attrs) {
        Step s{};
        switch (a.kind) {
        case odb::AttrKind::Ptr:
            continue;
        case odb::AttrKind::Scalar:
            s.kind = Kind::Scalar;
            s.width = std::uint16_t(a.width);
            break;
        case odb::AttrKind::Link:
            s.kind = Kind::Link;
            s.width = sizeof(Loid);
            break;
        case odb::AttrKind::Vector:
            s.kind = Kind::Vector;
            s.width = sizeof(Span);
            break;
        case odb::AttrKind::LinkVector:
            s.kind = Kind::LinkVector;
            s.width = sizeof(Span);
            break;
        }
        const std::uint32_t align = s.width >= 8 ? 8 : s.width;
        plan.size = (plan.size + align - 1) / align * align;
        s.at = plan.size;
        plan.size += s.width;
        plan.offsets.emplace(a.qname, s.at);
        plan.steps.push_back(s);
    }
    plan.project = plan.offsets.count("zel_Project::pTypeMasters.PBiLinkVstr::uvstr") != 0;
    plan.typeMasterAt = plan.offsetOf("zel_WorldObject::pTypeMaster.PBiLink::ulink");
    return plan;
}

// The row decoded into a new object of the arena; null when the row does not
// fit its class's layout.
Object* decode(Arena& arena, const Plan& plan, Loid loid, std::int32_t cls, const unsigned char* p, std::size_t n)
{
    const unsigned char* end = p + n;
    auto* object = reinterpret_cast<Object*>(arena.take(plan.size));
    object->loid = loid;
    object->cls = cls;
    unsigned char* base = reinterpret_cast<unsigned char*>(object);
    for (const Step& s : plan.steps) {
        if (s.kind == Kind::Scalar || s.kind == Kind::Link) {
            if (std::size_t(end - p) < s.width)
                return nullptr;
            // The usual widths as single moves, not a call of memcpy each.
            switch (s.width) {
            case 1:
                base[s.at] = *p;
                break;
            case 2:
                std::memcpy(base + s.at, p, 2);
                break;
            case 4:
                std::memcpy(base + s.at, p, 4);
                break;
            case 8:
                std::memcpy(base + s.at, p, 8);
                break;
            default:
                std::memcpy(base + s.at, p, s.width);
                break;
            }
            p += s.width;
            continue;
        }
        std::uint32_t count = 0;
        if (!readVarint(p, end, count))
            return nullptr;
        const std::size_t bytes = s.kind == Kind::LinkVector ? std::size_t(count) * sizeof(Loid) : count;
        if (bytes > std::size_t(end - p))
            return nullptr;
        Span span{nullptr, count};
        if (bytes > 0) {
            unsigned char* copy = arena.take(bytes);
            std::memcpy(copy, p, bytes);
            span.data = copy;
            p += bytes;
        }
        std::memcpy(base + s.at, &span, sizeof span);
    }
    return p == end ? object : nullptr;
}

Span spanAt(const Object* object, std::uint32_t at)
{
    Span span{nullptr, 0};
    if (at != 0)
        std::memcpy(&span, reinterpret_cast<const unsigned char*>(object) + at, sizeof span);
    return span;
}

Loid linkAt(const Object* object, std::uint32_t at)
{
    Loid loid = 0;
    if (at != 0)
        std::memcpy(&loid, reinterpret_cast<const unsigned char*>(object) + at, sizeof loid);
    return loid;
}

// The objects by their numbers, each entry with what the walk asks of an
// object before it needs the object itself: its LOID, its type master's
// LOID (decoded with the row) and the walk's marks. The walk then looks
// majors and masters up in this dense table instead of in the objects.
struct Entry {
    Loid loid = 0;
    Object* object = nullptr;
    Loid master = 0;
    std::uint32_t flags = 0;
};

class Index {
public:
    void reserve(Loid numbers) { m_entries.resize(std::size_t(numbers)); }
    void put(Object* object, Loid master)
    {
        const Loid number = object->loid & kNumberMask;
        if (number >= m_entries.size())
            m_entries.resize(std::max<std::size_t>(number + 1, m_entries.size() * 2));
        m_entries[number] = Entry{object->loid, object, master, 0};
    }
    Entry* find(Loid loid)
    {
        const Loid number = loid & kNumberMask;
        if (loid == 0 || number >= m_entries.size())
            return nullptr;
        Entry& entry = m_entries[number];
        return entry.loid == loid ? &entry : nullptr;
    }
    void prefetch(Loid loid) const
    {
        const Loid number = loid & kNumberMask;
        if (number < m_entries.size())
            __builtin_prefetch(&m_entries[number]);
    }
    static Loid linkOf(const Span& links, std::uint32_t i)
    {
        Loid loid;
        std::memcpy(&loid, links.data + std::size_t(i) * sizeof loid, sizeof loid);
        return loid;
    }

private:
    std::vector<Entry> m_entries;
};

struct Statement {
    sqlite3_stmt* st = nullptr;
    ~Statement() { sqlite3_finalize(st); }
};

}  // namespace

PlainExtraction plainExtraction(const std::filesystem::path& file, const std::wstring& projectName,
                                const std::vector<std::string>& listedTypes)
{
    const auto t0 = Clock::now();
    const double cpu0 = processSeconds();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        fail("cannot open " + file.string());
    }
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
    // SQLite reads the pages through its own cache (a map of the file was
    // slower: a fault for each page of the file).
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);

    // The classes: a plan per stored class, and the offsets the walk reads.
    std::unordered_map<std::int32_t, Plan> plans;
    {
        Statement classes;
        sqlite3_prepare_v2(db, "SELECT id, name, layout FROM class", -1, &classes.st, nullptr);
        while (sqlite3_step(classes.st) == SQLITE_ROW) {
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(classes.st, 1));
            const std::string layout = reinterpret_cast<const char*>(sqlite3_column_text(classes.st, 2));
            plans.emplace(sqlite3_column_int(classes.st, 0), planOf(name, layout));
        }
    }

    // Every row, decoded; the index made as large as the highest object
    // number at once (the LOID index answers that without a scan).
    Arena arena;
    Index index;
    {
        Statement highest;
        sqlite3_prepare_v2(db, "SELECT max(loid) FROM obj", -1, &highest.st, nullptr);
        if (sqlite3_step(highest.st) == SQLITE_ROW)
            index.reserve((Loid(sqlite3_column_int64(highest.st, 0)) & kNumberMask) + 1);
    }
    std::vector<Object*> projects;
    std::size_t rows = 0;
    {
        Statement scan;
        sqlite3_prepare_v2(db, "SELECT loid, cls, data FROM obj", -1, &scan.st, nullptr);
        const Plan* last = nullptr;
        std::int32_t lastCls = -1;
        int rc;
        while ((rc = sqlite3_step(scan.st)) == SQLITE_ROW) {
            const Loid loid = Loid(sqlite3_column_int64(scan.st, 0));
            const std::int32_t cls = sqlite3_column_int(scan.st, 1);
            const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(scan.st, 2));
            const std::size_t size = std::size_t(sqlite3_column_bytes(scan.st, 2));
            if (cls != lastCls) {
                const auto it = plans.find(cls);
                if (it == plans.end())
                    fail("a row of an unknown class");
                last = &it->second;
                lastCls = cls;
            }
            Object* object = decode(arena, *last, loid, cls, data, size);
            if (object == nullptr)
                fail("a row that does not fit its class");
            index.put(object, linkAt(object, last->typeMasterAt));
            if (last->project)
                projects.push_back(object);
            ++rows;
        }
        if (rc != SQLITE_DONE)
            fail(sqlite3_errmsg(db));
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    // The project of that name.
    Object* project = nullptr;
    for (Object* candidate : projects) {
        const Span name =
            spanAt(candidate, plans.at(candidate->cls).offsetOf("zel_PropertyObject::pUcName.zel_UcString::m_pStr"));
        std::wstring text;
        for (std::uint32_t i = 0; i + 1 < name.count; i += 2) {
            const wchar_t c = wchar_t(name.data[i] | (name.data[i + 1] << 8));
            if (c == 0)
                break;
            text += c;
        }
        if (text == projectName)
            project = candidate;
    }
    if (project == nullptr)
        fail("no project of that name");

    // The offsets the walk reads (world objects and type masters have one class each here).
    const Plan& projectPlan = plans.at(project->cls);
    const Span masters = spanAt(project, projectPlan.offsetOf("zel_Project::pTypeMasters.PBiLinkVstr::uvstr"));
    const std::unordered_set<std::string_view> listed(listedTypes.begin(), listedTypes.end());
    std::vector<Entry*> tops;
    const Plan* worldPlan = nullptr;
    std::uint32_t structureMajorsAt = 0, compositeMajorAt = 0, structureSubsAt = 0, compositeSubsAt = 0;
    // Each master's type, then the objects of listed masters that have no
    // major of a listed type.
    std::vector<Entry*> projectMasters;
    for (std::uint32_t m = 0; m < masters.count; ++m) {
        Entry* master = index.find(Index::linkOf(masters, m));
        if (master == nullptr)
            continue;
        const Span type = spanAt(master->object,
                                 plans.at(master->object->cls).offsetOf("zel_PropertyObject::pType.zel_String::pStr"));
        if (listed.count(std::string_view(reinterpret_cast<const char*>(type.data), type.count)))
            master->flags |= kListed;
        projectMasters.push_back(master);
    }
    // Whether the object of that LOID has a type master of a listed type:
    // asked of the index alone.
    const auto listedObject = [&](Loid loid) {
        const Entry* object = index.find(loid);
        const Entry* master = object != nullptr ? index.find(object->master) : nullptr;
        return master != nullptr && (master->flags & kListed) != 0;
    };
    // The objects and index entries the loops reach next are fetched some
    // steps ahead: a million objects do not stay in the processor's caches.
    constexpr std::uint32_t kAhead = 16;
    for (Entry* master : projectMasters) {
        if (!(master->flags & kListed))
            continue;
        const Span objects = spanAt(
            master->object, plans.at(master->object->cls).offsetOf("ow_TypeMaster::pWorldObjects.PBiLinkVstr::uvstr"));
        for (std::uint32_t i = 0; i < objects.count; ++i) {
            if (i + kAhead < objects.count)
                index.prefetch(Index::linkOf(objects, i + kAhead));
            if (i + kAhead / 2 < objects.count)
                if (const Entry* ahead = index.find(Index::linkOf(objects, i + kAhead / 2)))
                    __builtin_prefetch(ahead->object);
            Entry* entry = index.find(Index::linkOf(objects, i));
            if (entry == nullptr)
                continue;
            const Object* object = entry->object;
            if (worldPlan != &plans.at(object->cls)) {
                worldPlan = &plans.at(object->cls);
                structureMajorsAt = worldPlan->offsetOf("zel_WorldObject::pStructureObjects.PBiLinkVstr::uvstr");
                compositeMajorAt = worldPlan->offsetOf("zel_WorldObject::pCompositeMajorObjects.PBiLink::ulink");
                structureSubsAt = worldPlan->offsetOf("zel_WorldObject::pWorldObjects.PBiLinkVstr::uvstr");
                compositeSubsAt = worldPlan->offsetOf("zel_WorldObject::pCompositeSubObjects.PBiLinkVstr::uvstr");
            }
            bool top = !listedObject(linkAt(object, compositeMajorAt));
            const Span majors = spanAt(object, structureMajorsAt);
            for (std::uint32_t k = 0; top && k < majors.count; ++k)
                top = !listedObject(Index::linkOf(majors, k));
            if (top)
                tops.push_back(entry);
        }
    }

    // Everything below the top level, each object once: level by level,
    // so that the objects and entries waiting in the queue can be fetched
    // while those before them are looked at.
    std::size_t reached = 0;
    std::vector<Loid> queue;
    queue.reserve(tops.size());
    for (Entry* top : tops)
        queue.push_back(top->loid);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        if (head + kAhead < queue.size())
            if (const Entry* ahead = index.find(queue[head + kAhead]))
                __builtin_prefetch(ahead->object);
        Entry* entry = index.find(queue[head]);
        if (entry == nullptr || (entry->flags & kReached))
            continue;
        entry->flags |= kReached;
        ++reached;
        const Object* object = entry->object;
        for (const std::uint32_t at : {structureSubsAt, compositeSubsAt}) {
            const Span below = spanAt(object, at);
            for (std::uint32_t k = 0; k < below.count; ++k) {
                const Loid sub = Index::linkOf(below, k);
                index.prefetch(sub);
                queue.push_back(sub);
            }
        }
    }

    PlainExtraction out;
    out.rows = rows;
    out.objects = reached;
    out.seconds = secondsSince(t0);
    out.cpuSeconds = processSeconds() - cpu0;
    return out;
}

}  // namespace bench
