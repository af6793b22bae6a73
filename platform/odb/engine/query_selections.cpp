// The selections of queries: a class's extent and the paths from one object
// judged with the plans.

#include "PClass.h"
#include "engine/flat_map.h"
#include "engine/query.h"
#include "engine/query_detail.h"
#include "engine/thread_own.h"
#include "engine/vblock.h"
#include "engine/work_pool.h"

#include "PError.h"
#include "PObject.h"
#include "VEList.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_set>

namespace odb {

// --- selections ---------------------------------------------------------------------------------------------

std::vector<Loid> selectObjects(Session& s, Database& db, PClass* cls, bool deep, const PPredicate& predicate)
{
    const QueryPlan plan(predicate);
    TargetReader reader(s);
    return s.scanExtent(db, cls, deep, [&](const ObjectAccess& a) { return plan.matches(reader, a); });
}

namespace {

// The object a path starts from: a persistent object as the session has it,
// a value embedded in one or a transient object by its class (the path's
// declaring class when the object announced none).
ObjectAccess startOf(const PObject* object, const AttributePath& path)
{
    if (!object)
        throw PError(PError::BadArgument, "a path selection needs an object to start from");
    ObjectAccess a;
    const uintptr_t h = object->_v_header();
    if (headerIsCod(h)) {
        const Cod* c = headerCod(h);
        if (c->isDeleted() || !c->obj)
            throw PError(PError::NoSuchObject, "a path selection cannot start from a deleted object");
        a.loid = c->loid;
        a.info = &classInfo(c->cls);
        a.obj = c->obj;
        return a;
    }
    const ClassInfo* info = nullptr;
    if (PClass* cls = object->whatSlot())
        info = tryClassInfo(cls);
    if (!info)
        info = path.declaringClass(0);
    if (!info || !info->hasOwnPObject)
        throw PError(PError::BadArgument, "the class of the object a path selection starts from is not known");
    a.info = info;
    a.obj = reinterpret_cast<const char*>(object) - info->ownPObject;
    return a;
}

}  // namespace

namespace {

// The compiled plan of a predicate. The system asks one predicate of many
// lists in a row (the top-level selection asks it of every type master of a
// project, hundreds of terms), so the last plan is kept with a copy of its
// predicate: the tree is immutable and shared by copies, so its address
// names it while the copy lives. Callers hold the engine's lock.
const QueryPlan& planFor(const PPredicate& predicate)
{
    static PPredicate s_predicate;
    static std::unique_ptr<QueryPlan> s_plan;
    if (!s_plan || s_predicate._v_root() != predicate._v_root()) {
        auto plan = std::make_unique<QueryPlan>(predicate);
        s_plan = std::move(plan);
        s_predicate = predicate;
    }
    return *s_plan;
}

}  // namespace

std::vector<Loid> selectThroughPath(Session& s, Database& db, const PObject* object, const std::string& pathText,
                                    const PPredicate& predicate)
{
    const AttributePath path(pathText);
    const QueryPlan& plan = planFor(predicate);
    if (path.never())
        return {};
    if (path.leaf().kind != AttrKind::Link && path.leaf().kind != AttrKind::LinkVector)
        badPath(pathText, "a path selection needs a path that ends in a link or a link vector");
    TargetReader reader(s);
    const ObjectAccess start = startOf(object, path);

    std::vector<Loid> reached;
    path.collectLinks(reader, start, reached);
    // Each candidate once. A list in rising LOID order (a type master's list
    // of a project's objects, made one after the other) holds none twice, so
    // only another order needs the set: open addressing, no allocation per
    // entry.
    static char present = 1;
    std::vector<Loid> candidates;
    candidates.reserve(reached.size());
    if (std::adjacent_find(reached.begin(), reached.end(), std::greater_equal<Loid>()) == reached.end()) {
        for (Loid l : reached)
            if (loidDbid(l) == db.dbid)
                candidates.push_back(l);
    } else {
        FlatMap<char> seen;
        seen.reserve(reached.size());
        for (Loid l : reached)
            if (loidDbid(l) == db.dbid && !seen.find(l)) {
                seen.insert(l, &present);
                candidates.push_back(l);
            }
    }

    // The caller takes the objects that pass: read without locks, they are
    // read into memory first, all in one batch, so that none is read twice
    // (once to judge it, once when the caller takes it).
    if (s.lockFree(db) || s.defaultLock() == NOLOCK)
        s.groupRead(candidates.data(), candidates.size(), NOLOCK);

    // Objects in memory are judged there, in list order; the others are
    // read in one batch and judged as they come.
    std::vector<char> passes(candidates.size(), 0);
    std::vector<Loid> stored;
    FlatMap<std::size_t> storedAt;  // LOID -> position + 1 in candidates
    std::vector<std::size_t> positions;
    // Objects met in list order are each a few cache misses away (their
    // descriptor, attributes, vectors, the objects these link to, scattered
    // over a large cache): what each will need is asked for some objects
    // ahead, a stage at a time, so the processor fetches for several at once.
    // How far ahead: the descriptor first, then each stage of matches' way.
    // The candidates' descriptors are looked up once, in one pass (each
    // fetched as it is found, so their misses overlap); the judging pass and
    // its fetching ahead read them from this list instead of the LOID index.
    std::vector<Cod*> cods(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        Cod* c = s.find(candidates[i]);
        cods[i] = c;
        if (c)
            __builtin_prefetch(c);
    }
    constexpr std::size_t kDescriptorAhead = 12;
    static constexpr std::size_t kStageAhead[] = {10, 7, 4, 2};
    auto cachedAt = [&](std::size_t k) -> const Cod* {
        if (k >= cods.size())
            return nullptr;
        const Cod* c = cods[k];
        return c && c->obj && !c->isDeleted() ? c : nullptr;
    };
    // The objects in memory judged as one list, when the plan allows.
    bool listed = false;
    {
        std::vector<ObjectAccess> resident;
        std::vector<std::size_t> residentAt;
        resident.reserve(candidates.size());
        residentAt.reserve(candidates.size());
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (const Cod* c = cods[i]; c && c->obj && !c->isDeleted()) {
                ObjectAccess a;
                a.loid = candidates[i];
                a.info = &classInfo(c->cls);
                a.obj = c->obj;
                resident.push_back(a);
                residentAt.push_back(i);
            }
        std::vector<char> judged(resident.size());
        listed = plan.matchesAll(s, resident.data(), resident.size(), judged.data());
        if (listed)
            for (std::size_t k = 0; k < resident.size(); ++k)
                passes[residentAt[k]] = judged[k];
    }
    const bool ahead = !listed && !plan.empty() && candidates.size() > 64;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (listed) {
            if (!cods[i]) {
                stored.push_back(candidates[i]);
                positions.push_back(i);
            }
            continue;
        }
        if (ahead) {
            if (i + kDescriptorAhead < cods.size() && cods[i + kDescriptorAhead])
                __builtin_prefetch(cods[i + kDescriptorAhead]);
            for (int stage = 0; stage < 4; ++stage)
                if (const Cod* c = cachedAt(i + kStageAhead[stage]))
                    plan.prefetch(s, classInfo(c->cls), c->obj, stage);
        }
        const Loid l = candidates[i];
        if (Cod* c = cods[i]) {
            if (c->isDeleted() || !c->obj)
                continue;
            ObjectAccess a;
            a.loid = l;
            a.info = &classInfo(c->cls);
            a.obj = c->obj;
            passes[i] = plan.matches(reader, a) ? 1 : 0;
        } else {
            stored.push_back(l);
            positions.push_back(i);
        }
    }
    if (!stored.empty()) {
        storedAt.reserve(stored.size());
        for (std::size_t k = 0; k < stored.size(); ++k)
            storedAt.insert(stored[k], &positions[k]);
        std::sort(stored.begin(), stored.end());
        db.store->readMany(stored.data(), stored.size(), [&](Loid l, int32_t cls, const void* data, std::size_t size) {
            const std::size_t* at = storedAt.find(l);
            if (!at)
                return;
            ObjectAccess a;
            a.loid = l;
            a.info = &classInfo(s.classForId(db, cls));
            a.blob = static_cast<const unsigned char*>(data);
            a.size = size;
            passes[*at] = plan.matches(reader, a) ? 1 : 0;
        });
    }
    std::vector<Loid> out;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (passes[i])
            out.push_back(candidates[i]);
    return out;
}

namespace {

// The layout of a class, the last one asked for kept (a list is mostly of one class).
class LastClass {
public:
    const ClassInfo* of(PClass* cls)
    {
        if (cls != m_cls) {
            m_cls = cls;
            m_info = &classInfo(cls);
        }
        return m_info;
    }

private:
    PClass* m_cls = nullptr;
    const ClassInfo* m_info = nullptr;
};

}  // namespace

void judgeObjects(Session& s, Database& db, PObject* const* objects, std::size_t n, const PPredicate& predicate,
                  char* passes, bool readTargets)
{
    const QueryPlan& plan = planFor(predicate);
    plan.judgeResident(s, objects, n, db.dbid, passes, readTargets);
    // What the list could not judge, one object at a time.
    TargetReader reader(s);
    LastClass classes;
    for (std::size_t i = 0; i < n; ++i) {
        if (passes[i] != QueryPlan::kNotJudged)
            continue;
        const Cod* c = headerCod(objects[i]->_v_header());
        ObjectAccess a;
        a.loid = c->loid;
        a.info = classes.of(c->cls);
        a.obj = c->obj;
        passes[i] = plan.matches(reader, a) ? 1 : 0;
    }
}

}  // namespace odb
