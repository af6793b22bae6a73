#include "bench_plain_reader.h"

#include "bench_clock.h"
#include "engine/stored_layout.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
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
    std::uint32_t flags;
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

    std::uint32_t offsetOf(const char* qname) const
    {
        const auto it = offsets.find(qname);
        return it == offsets.end() ? 0 : it->second;
    }
};

// Objects and their vectors, cut one after the other from large chunks.
class Arena {
public:
    unsigned char* take(std::size_t n)
    {
        n = (n + 7) & ~std::size_t(7);
        if (std::size_t(m_end - m_at) < n) {
            const std::size_t size = std::max<std::size_t>(n, kChunk);
            // Not cleared: every byte handed out is written before it is read.
            m_chunks.emplace_back(new unsigned char[size]);
            m_at = m_chunks.back().get();
            m_end = m_at + size;
        }
        unsigned char* p = m_at;
        m_at += n;
        return p;
    }

private:
    static constexpr std::size_t kChunk = 16u << 20;
    std::vector<std::unique_ptr<unsigned char[]>> m_chunks;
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
    object->flags = 0;
    unsigned char* base = reinterpret_cast<unsigned char*>(object);
    for (const Step& s : plan.steps) {
        if (s.kind == Kind::Scalar || s.kind == Kind::Link) {
            if (std::size_t(end - p) < s.width)
                return nullptr;
            std::memcpy(base + s.at, p, s.width);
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

// The objects by their numbers.
class Index {
public:
    void put(Object* object)
    {
        const Loid number = object->loid & kNumberMask;
        if (number >= m_objects.size())
            m_objects.resize(std::max<std::size_t>(number + 1, m_objects.size() * 2), nullptr);
        m_objects[number] = object;
    }
    Object* find(Loid loid) const
    {
        const Loid number = loid & kNumberMask;
        if (loid == 0 || number >= m_objects.size())
            return nullptr;
        Object* object = m_objects[number];
        return object != nullptr && object->loid == loid ? object : nullptr;
    }
    Object* at(const Span& links, std::uint32_t i) const
    {
        Loid loid;
        std::memcpy(&loid, links.data + std::size_t(i) * sizeof loid, sizeof loid);
        return find(loid);
    }

private:
    std::vector<Object*> m_objects;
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

    // Every row, decoded.
    Arena arena;
    Index index;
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
            index.put(object);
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
    std::vector<Object*> tops;
    std::vector<Object*> todo;
    const Plan* worldPlan = nullptr;
    std::uint32_t typeMasterAt = 0, structureMajorsAt = 0, compositeMajorAt = 0, structureSubsAt = 0,
                  compositeSubsAt = 0;
    // Each master's type, then the objects of listed masters that have no
    // major of a listed type.
    std::vector<Object*> projectMasters;
    for (std::uint32_t m = 0; m < masters.count; ++m) {
        Object* master = index.at(masters, m);
        if (master == nullptr)
            continue;
        const Span type = spanAt(master, plans.at(master->cls).offsetOf("zel_PropertyObject::pType.zel_String::pStr"));
        if (listed.count(std::string_view(reinterpret_cast<const char*>(type.data), type.count)))
            master->flags |= kListed;
        projectMasters.push_back(master);
    }
    const auto listedObject = [&](const Object* object) {
        const Object* master = object ? index.find(linkAt(object, typeMasterAt)) : nullptr;
        return master != nullptr && (master->flags & kListed) != 0;
    };
    for (Object* master : projectMasters) {
        if (!(master->flags & kListed))
            continue;
        const Span objects =
            spanAt(master, plans.at(master->cls).offsetOf("ow_TypeMaster::pWorldObjects.PBiLinkVstr::uvstr"));
        for (std::uint32_t i = 0; i < objects.count; ++i) {
            Object* object = index.at(objects, i);
            if (object == nullptr)
                continue;
            if (worldPlan != &plans.at(object->cls)) {
                worldPlan = &plans.at(object->cls);
                typeMasterAt = worldPlan->offsetOf("zel_WorldObject::pTypeMaster.PBiLink::ulink");
                structureMajorsAt = worldPlan->offsetOf("zel_WorldObject::pStructureObjects.PBiLinkVstr::uvstr");
                compositeMajorAt = worldPlan->offsetOf("zel_WorldObject::pCompositeMajorObjects.PBiLink::ulink");
                structureSubsAt = worldPlan->offsetOf("zel_WorldObject::pWorldObjects.PBiLinkVstr::uvstr");
                compositeSubsAt = worldPlan->offsetOf("zel_WorldObject::pCompositeSubObjects.PBiLinkVstr::uvstr");
            }
            bool top = !listedObject(index.find(linkAt(object, compositeMajorAt)));
            const Span majors = spanAt(object, structureMajorsAt);
            for (std::uint32_t k = 0; top && k < majors.count; ++k)
                top = !listedObject(index.at(majors, k));
            if (top)
                tops.push_back(object);
        }
    }

    // Everything below the top level, each object once.
    std::size_t reached = 0;
    for (Object* top : tops) {
        todo.push_back(top);
        while (!todo.empty()) {
            Object* object = todo.back();
            todo.pop_back();
            if (object->flags & kReached)
                continue;
            object->flags |= kReached;
            ++reached;
            for (const std::uint32_t at : {structureSubsAt, compositeSubsAt}) {
                const Span below = spanAt(object, at);
                for (std::uint32_t k = 0; k < below.count; ++k)
                    if (Object* sub = index.at(below, k); sub != nullptr && !(sub->flags & kReached))
                        todo.push_back(sub);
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
