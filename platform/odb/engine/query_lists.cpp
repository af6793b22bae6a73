// Lists judged all at once (see query.cpp): chunks judged on the work pool one
// step of a path at a time, the set tests over a chunk, and the memory asked
// for ahead.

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

// A piece of a list judged by matchesAll. Chunks are cut the same way whatever the number of threads, and each
// keeps its own memory of text blocks met, so the answers and the reads asked for do not depend on which
// thread takes which chunk.
struct QueryPlan::ListChunk {
    enum class State : uint8_t { Going, Reading, Done, Failed };
    // The list positions the chunk covers.
    uint32_t begin = 0;
    uint32_t end = 0;
    State state = State::Going;
    // The objects it judges (count of them), and the list position of each (none: begin + index).
    const ObjectAccess* objects = nullptr;
    std::size_t count = 0;
    std::vector<ObjectAccess> own;
    std::vector<uint32_t> at;
    bool prepared = false;
    // The operand of the chain, or the set test of the tree, judged next.
    std::size_t next = 0;
    // A chain's objects not yet decided (indexes in objects).
    std::vector<uint32_t> open;
    // A tree's answers of each set test for the chunk's objects.
    std::vector<std::vector<char>> some;
    // The objects a path reaches that are not in memory, for the caller to read.
    std::vector<Loid> missing;
    // The pass over the chunks the chunk is judged in (see TextAnswers).
    uint64_t pass = 0;

    std::size_t position(std::size_t k) const noexcept { return at.empty() ? begin + k : at[k]; }
};

namespace {

// Objects of a list judged by one chunk: enough that a chunk's fixed costs are small beside its misses, few
// enough that a type master's list (a few thousand) is shared by the threads.
constexpr uint32_t kListChunk = 256;

// The answers of each set test of a plan for the text blocks a thread met in one pass over a list's chunks: the
// thread's own, so no chunk writes what another reads. Nothing is freed while a list is judged (a group read
// between passes only adds objects), so within a pass a block's address names its text; each pass starts
// afresh all the same.
struct TextAnswers {
    uint64_t pass = 0;
    std::vector<std::unique_ptr<FlatMap<const char>>> bySet;
};
// Queries run at exit too (the session's end asks for its client records).
TextAnswers& textAnswers()
{
    return ThreadOwn<TextAnswers, TextAnswers>::get();
}
std::atomic<uint64_t> s_listPasses{0};

// The layout of a class as far as a chunk may know it: one already built (every class of an object in memory
// has its layout built when the object is read or made); null for any other, which the caller's way judges.
// Only reads: a chunk must not build a layout or take the registry's lock.
const ClassInfo* builtInfo(PClass* cls) noexcept
{
    if (!cls)
        return nullptr;
    const ClassInfo* info = cls->_v_info().load(std::memory_order_acquire);
    return info && info->usable ? info : nullptr;
}

}  // namespace

bool QueryPlan::matchesAll(Session& s, const ObjectAccess* objects, std::size_t n, char* passes, bool readTargets) const
{
    if (m_root >= 0 && !m_listable)
        return false;
    judgeList(s, objects, n, passes, readTargets);
    return std::find(passes, passes + n, kNotJudged) == passes + n;
}

void QueryPlan::judgeList(Session& s, const ObjectAccess* objects, std::size_t n, char* passes, bool readTargets) const
{
    if (m_root < 0) {
        std::fill(passes, passes + n, char(1));
        return;
    }
    if (!m_listable) {
        std::fill(passes, passes + n, kNotJudged);
        return;
    }
    std::vector<ListChunk> chunks((n + kListChunk - 1) / kListChunk);
    for (std::size_t c = 0; c < chunks.size(); ++c) {
        ListChunk& chunk = chunks[c];
        chunk.begin = uint32_t(c * kListChunk);
        chunk.end = uint32_t(std::min(n, (c + 1) * std::size_t(kListChunk)));
        chunk.objects = objects + chunk.begin;
        chunk.count = chunk.end - chunk.begin;
        chunk.prepared = true;
    }
    judgeChunks(s, nullptr, 0, chunks, passes, readTargets);
}

void QueryPlan::judgeResident(Session& s, PObject* const* objects, std::size_t n, uint16_t dbid, char* passes,
                              bool readTargets) const
{
    std::fill(passes, passes + n, char(0));
    std::vector<ListChunk> chunks((n + kListChunk - 1) / kListChunk);
    for (std::size_t c = 0; c < chunks.size(); ++c) {
        chunks[c].begin = uint32_t(c * kListChunk);
        chunks[c].end = uint32_t(std::min(n, (c + 1) * std::size_t(kListChunk)));
    }
    judgeChunks(s, objects, dbid, chunks, passes, readTargets);
}

void QueryPlan::prepareChunk(PObject* const* objects, uint16_t dbid, char* passes, ListChunk& chunk) const
{
    // The objects' headers, then their descriptors, asked for a whole chunk at a time: the misses of all the
    // chunk's objects overlap, whatever the time a step takes.
    const std::size_t end = chunk.end;
    chunk.own.clear();
    chunk.at.clear();
    chunk.own.reserve(end - chunk.begin);
    chunk.at.reserve(end - chunk.begin);
    for (std::size_t i = chunk.begin; i < end; ++i)
        if (objects[i])
            __builtin_prefetch(objects[i]);
    for (std::size_t i = chunk.begin; i < end; ++i)
        if (objects[i]) {
            const uintptr_t h = objects[i]->_v_header();
            if (headerIsCod(h))
                __builtin_prefetch(headerCod(h));
        }
    for (std::size_t i = chunk.begin; i < end; ++i) {
        const uintptr_t h = objects[i] ? objects[i]->_v_header() : 0;
        if (!headerIsCod(h))
            continue;
        const Cod* c = headerCod(h);
        if (c->isDeleted() || !c->obj || loidDbid(c->loid) != dbid)
            continue;
        ObjectAccess a;
        a.loid = c->loid;
        a.info = builtInfo(c->cls);
        a.obj = c->obj;
        if (!a.info || (m_root >= 0 && !m_listable)) {
            // Judged by the caller, one object at a time.
            passes[i] = kNotJudged;
            continue;
        }
        chunk.own.push_back(a);
        chunk.at.push_back(uint32_t(i));
    }
    chunk.objects = chunk.own.data();
    chunk.count = chunk.own.size();
    chunk.prepared = true;
    if (m_root < 0) {
        for (uint32_t i : chunk.at)
            passes[i] = 1;
        chunk.state = ListChunk::State::Done;
    }
}

void QueryPlan::judgeChunks(Session& s, PObject* const* objects, uint16_t dbid, std::vector<ListChunk>& chunks,
                            char* passes, bool readTargets) const
{
    // The list in chunks judged on the work pool, each as far as memory allows; the objects chunks miss are read
    // here, between the parallel passes (a read changes the session), in one group read for all chunks, and the
    // chunks go on from where they stopped. A chunk that cannot be judged so is left to the caller's way.
    auto notJudged = [&](ListChunk& chunk) {
        chunk.state = ListChunk::State::Failed;
        for (std::size_t k = 0; k < chunk.count; ++k)
            passes[chunk.position(k)] = kNotJudged;
    };
    for (;;) {
        const uint64_t pass = s_listPasses.fetch_add(1, std::memory_order_relaxed) + 1;
        forEachChunk(chunks.size(), 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t c = begin; c < end; ++c) {
                ListChunk& chunk = chunks[c];
                chunk.pass = pass;
                if (!chunk.prepared)
                    prepareChunk(objects, dbid, passes, chunk);
                if (chunk.state == ListChunk::State::Going)
                    judgeChunk(s, passes, chunk, readTargets);
            }
        });
        std::vector<Loid> missing;
        for (ListChunk& chunk : chunks) {
            if (chunk.state == ListChunk::State::Failed)
                notJudged(chunk);
            if (chunk.state == ListChunk::State::Reading)
                missing.insert(missing.end(), chunk.missing.begin(), chunk.missing.end());
        }
        if (missing.empty())
            return;
        s.groupRead(missing.data(), missing.size(), s.defaultLock());
        for (ListChunk& chunk : chunks) {
            if (chunk.state != ListChunk::State::Reading)
                continue;
            // An object still missing after the read is gone from the store: the caller's way passes it over.
            if (std::any_of(chunk.missing.begin(), chunk.missing.end(), [&](Loid l) { return !s.find(l); })) {
                notJudged(chunk);
                continue;
            }
            chunk.state = ListChunk::State::Going;
            chunk.missing.clear();
        }
    }
}

void QueryPlan::judgeChunk(Session& s, char* passes, ListChunk& chunk, bool readTargets) const
{
    const Node& root = m_nodes[std::size_t(m_root)];
    const std::size_t count = chunk.count;
    const ObjectAccess* objects = chunk.objects;
    std::vector<char> some;
    if ((root.kind == PredNode::Kind::And || root.kind == PredNode::Kind::Or) &&
        std::all_of(root.operands.begin(), root.operands.end(),
                    [&](int operand) { return m_nodes[std::size_t(operand)].set >= 0; })) {
        // A chain of set tests (the top-level selection's "no major of these types on this path, nor on that
        // one"): each test judges only the objects the tests before it left open, as matches stops at the
        // first test that decides.
        const bool decides = root.kind == PredNode::Kind::Or;
        if (chunk.next == 0 && chunk.open.empty()) {
            chunk.open.resize(count);
            for (std::size_t k = 0; k < count; ++k) {
                passes[chunk.position(k)] = char(decides ? 0 : 1);
                chunk.open[k] = uint32_t(k);
            }
        }
        for (; chunk.next < root.operands.size() && !chunk.open.empty(); ++chunk.next) {
            const Node& test = m_nodes[std::size_t(root.operands[chunk.next])];
            someInSet(s, test, objects, chunk.open.data(), chunk.open.size(), some, chunk, readTargets);
            if (chunk.state != ListChunk::State::Going)
                return;
            std::size_t kept = 0;
            for (std::size_t k = 0; k < chunk.open.size(); ++k) {
                if (((some[k] != 0) != test.none) == decides) {
                    passes[chunk.position(chunk.open[k])] = char(decides ? 1 : 0);
                    continue;
                }
                chunk.open[kept++] = chunk.open[k];
            }
            chunk.open.resize(kept);
        }
        chunk.state = ListChunk::State::Done;
        return;
    }
    // Every set test's answer for every object first, then the tree per object: the tests read nothing but
    // memory, so judging each fully gives the answers matches gives judging some of them.
    std::vector<uint32_t> all(count);
    for (std::size_t k = 0; k < count; ++k)
        all[k] = uint32_t(k);
    chunk.some.resize(m_sets.size());
    for (; chunk.next < m_listSets.size(); ++chunk.next) {
        const Node& node = m_nodes[std::size_t(m_listSets[chunk.next])];
        someInSet(s, node, objects, all.data(), count, chunk.some[std::size_t(node.set)], chunk, readTargets);
        if (chunk.state != ListChunk::State::Going)
            return;
    }
    for (std::size_t k = 0; k < count; ++k)
        passes[chunk.position(k)] =
            evalTree(m_root, [&](const Node& term) { return (chunk.some[std::size_t(term.set)][k] != 0) != term.none; })
                ? 1
                : 0;
    chunk.some.clear();
    chunk.state = ListChunk::State::Done;
}

namespace {

// An object a step of a set test starts from: which of the judged objects it stands for, and where it is.
struct SetStepObject {
    uint32_t object;
    const ClassInfo* info;
    const char* obj;
};

// The answers a set test's memory of text blocks keeps (their addresses stand for in and out).
const char kTextInSet = 1;
const char kTextNotInSet = 0;

// The attribute of the path's step for each object (null where its class has none): a list is mostly of one
// class, so its attribute's index is looked up when the class changes. Each object's attribute, then the vector
// it holds, is asked for from memory before any is read.
void stepAttributes(const AttributePath& path, std::size_t step, const std::vector<SetStepObject>& at,
                    std::vector<std::pair<const ClassInfo*, int>>& indexes, std::vector<const AttrInfo*>& attrs)
{
    indexes.clear();
    const ClassInfo* lastInfo = nullptr;
    int lastIndex = -1;
    auto indexOf = [&](const ClassInfo* info) {
        if (info != lastInfo) {
            lastInfo = info;
            auto known = std::find_if(indexes.begin(), indexes.end(), [&](const auto& e) { return e.first == info; });
            if (known == indexes.end()) {
                indexes.emplace_back(info, path.findIndex(step, info));
                known = indexes.end() - 1;
            }
            lastIndex = known->second;
        }
        return lastIndex;
    };
    auto attrOf = [&](std::size_t k) -> const AttrInfo* {
        const int index = indexOf(at[k].info);
        return index < 0 ? nullptr : &at[k].info->attrs[std::size_t(index)];
    };
    attrs.resize(at.size());
    for (std::size_t k = 0; k < at.size(); ++k)
        if (const AttrInfo* a = attrs[k] = attrOf(k))
            __builtin_prefetch(at[k].obj + a->offset);
    for (std::size_t k = 0; k < at.size(); ++k)
        if (const AttrInfo* a = attrs[k])
            if (a->kind == AttrKind::Vector || a->kind == AttrKind::LinkVector) {
                const VBlock* b;
                std::memcpy(&b, at[k].obj + a->offset, sizeof b);
                if (b)
                    __builtin_prefetch(b);
            }
}

// The last step: whether the text each object holds is in the set (some), a text block met before in this
// pass answered from the memory of answers.
void answerStepTexts(const std::vector<SetStepObject>& at, const std::vector<const AttrInfo*>& attrs, bool narrowText,
                     const std::unordered_set<std::string>& set, FlatMap<const char>& answers, std::vector<char>& some)
{
    for (std::size_t k = 0; k < at.size(); ++k) {
        const AttrInfo* attr = attrs[k];
        AttrValue v;
        if (!attr || !readAttributeInPlace(*attr, at[k].obj, v))
            continue;
        if (some[at[k].object])
            continue;
        const char* known = v.data ? answers.find(uintptr_t(v.data)) : nullptr;
        if (!known) {
            std::string text;
            if (narrowText) {
                const char* chars = reinterpret_cast<const char*>(v.data);
                text.assign(chars ? chars : "", chars ? strnlen(chars, v.size) : 0);
            } else if (v.data) {
                text = utf16leToUtf8(v.data, v.size);
            }
            known = set.count(text) ? &kTextInSet : &kTextNotInSet;
            if (v.data)
                answers.insert(uintptr_t(v.data), known);
        }
        if (*known)
            some[at[k].object] = 1;
    }
}

// A step before the last: the links each object holds, with the object each stands for.
void gatherStepLinks(const std::vector<SetStepObject>& at, const std::vector<const AttrInfo*>& attrs,
                     std::vector<std::pair<uint32_t, Loid>>& links)
{
    links.clear();
    for (std::size_t k = 0; k < at.size(); ++k) {
        const AttrInfo* attr = attrs[k];
        AttrValue v;
        if (!attr || !readAttributeInPlace(*attr, at[k].obj, v))
            continue;
        if (v.kind != AttrKind::Link && v.kind != AttrKind::LinkVector)
            continue;
        for (uint32_t i = 0; i < v.count; ++i) {
            Loid l;
            std::memcpy(&l, v.data + std::size_t(i) * sizeof(Loid), sizeof l);
            if (l)
                links.emplace_back(at[k].object, l);
        }
    }
}

enum class StepLinks { Found, Reading, Failed };

// The objects linked, in memory, as the next step's objects: their index entries, then their descriptors,
// fetched some links ahead of their use. The session's look-up remembers the last database it met; a chunk keeps
// its own. Reading when some are not in memory but can be read (missing gets their LOIDs), Failed when only the
// caller's way can judge them.
StepLinks followStepLinks(Session& s, const std::vector<std::pair<uint32_t, Loid>>& links,
                          std::vector<const Cod*>& cods, std::vector<SetStepObject>& at, std::vector<Loid>& missing,
                          bool readTargets)
{
    cods.assign(links.size(), nullptr);
    const Database* db = nullptr;
    auto indexOfLink = [&](Loid l) -> const Database* {
        if (!db || db->dbid != loidDbid(l))
            db = s.dbOf(l);
        return db;
    };
    bool someMissing = false;
    for (const auto& link : links)
        if (const Database* d = indexOfLink(link.second))
            d->index.prefetch(loidNumber(link.second));
    for (std::size_t k = 0; k < links.size(); ++k) {
        const Loid l = links[k].second;
        const Database* d = indexOfLink(l);
        const Cod* c = d ? d->index.find(loidNumber(l)) : nullptr;
        cods[k] = c;
        if (c) {
            __builtin_prefetch(c);
            continue;
        }
        if (!readTargets || !d) {
            // Read from the store one object at a time: the caller's way.
            return StepLinks::Failed;
        }
        missing.push_back(l);
        someMissing = true;
    }
    if (someMissing)
        return StepLinks::Reading;
    at.clear();
    for (std::size_t j = 0; j < links.size(); ++j) {
        const Cod* c = cods[j];
        // A deleted object is passed over, as the caller's way does.
        if (c->isDeleted() || !c->obj)
            continue;
        const ClassInfo* info = builtInfo(c->cls);
        if (!info)
            return StepLinks::Failed;
        at.push_back({links[j].first, info, c->obj});
    }
    return StepLinks::Found;
}

}  // namespace

void QueryPlan::someInSet(Session& s, const Node& test, const ObjectAccess* objects, const uint32_t* atList,
                          std::size_t m, std::vector<char>& some, ListChunk& chunk, bool readTargets) const
{
    const Term& t = *m_terms[std::size_t(test.term)];
    const std::unordered_set<std::string>& set = m_sets[std::size_t(test.set)];
    some.assign(m, 0);
    // The objects a step starts from.
    std::vector<SetStepObject> at(m);
    for (std::size_t k = 0; k < m; ++k)
        at[k] = {uint32_t(k), objects[atList[k]].info, objects[atList[k]].obj};
    std::vector<std::pair<uint32_t, Loid>> links;
    std::vector<const Cod*> cods;
    // The answer of the set for a text block this thread met before in this pass.
    TextAnswers& memo = textAnswers();
    if (memo.pass != chunk.pass) {
        for (auto& m : memo.bySet)
            m->clear();
        memo.pass = chunk.pass;
    }
    while (memo.bySet.size() <= std::size_t(test.set))
        memo.bySet.push_back(std::make_unique<FlatMap<const char>>());
    FlatMap<const char>& answers = *memo.bySet[std::size_t(test.set)];
    // The attribute of each class met at a step (the path's own memory of classes is not written here), and
    // of each object of the step.
    std::vector<std::pair<const ClassInfo*, int>> indexes;
    std::vector<const AttrInfo*> attrs;
    // The memory each step needs is asked for over the whole of a chunk's list before it is read, a kind of
    // line at a time (the objects' attributes, then the vectors they hold; the index entries of the links,
    // then their descriptors), so that the misses of a chunk overlap.
    const std::size_t steps = t.path.steps();
    for (std::size_t step = 0; step < steps; ++step) {
        stepAttributes(t.path, step, at, indexes, attrs);
        if (step + 1 == steps) {
            answerStepTexts(at, attrs, t.leaf == Term::Leaf::NarrowText, set, answers, some);
            break;
        }
        gatherStepLinks(at, attrs, links);
        switch (followStepLinks(s, links, cods, at, chunk.missing, readTargets)) {
        case StepLinks::Found:
            break;
        case StepLinks::Reading:
            chunk.state = ListChunk::State::Reading;
            return;
        case StepLinks::Failed:
            chunk.state = ListChunk::State::Failed;
            return;
        }
    }
}

const std::vector<const AttrInfo*>& QueryPlan::firstSteps(const ClassInfo& info) const
{
    for (const auto& [c, steps] : m_firstSteps)
        if (c == &info)
            return steps;
    std::vector<const AttrInfo*> steps;
    for (const AttributePath* path : m_uniquePaths) {
        const int index = path->indexIn(0, &info);
        if (index < 0)
            continue;
        const AttrInfo* a = &info.attrs[std::size_t(index)];
        if (std::find(steps.begin(), steps.end(), a) == steps.end())
            steps.push_back(a);
    }
    m_firstSteps.emplace_back(&info, std::move(steps));
    return m_firstSteps.back().second;
}

void QueryPlan::prefetchTargetSteps(Session& s, Loid target) const
{
    const Cod* c = s.find(target);
    if (!c || !c->obj)
        return;
    const ClassInfo* info = tryClassInfo(c->cls);
    if (!info)
        return;
    for (const AttributePath* path : m_uniquePaths)
        if (path->steps() > 1) {
            const int index = path->indexIn(1, info);
            if (index >= 0)
                __builtin_prefetch(c->obj + info->attrs[std::size_t(index)].offset);
        }
}

void QueryPlan::prefetch(Session& s, const ClassInfo& info, const char* obj, int stage) const
{
    // At most this many objects of one list are fetched ahead.
    constexpr uint32_t kListed = 4;
    // A linked object: its descriptor at the stage given, its attributes at the last.
    auto linked = [&](const unsigned char* at, int descriptorStage) {
        Loid l;
        std::memcpy(&l, at, sizeof l);
        if (!l)
            return;
        if (stage == descriptorStage) {
            if (const Cod* c = s.find(l))
                __builtin_prefetch(c);
        } else if (stage == 3) {
            prefetchTargetSteps(s, l);
        }
    };
    for (const AttrInfo* a : firstSteps(info)) {
        const char* at = obj + a->offset;
        if (stage == 0) {
            __builtin_prefetch(at);
            continue;
        }
        if (a->kind == AttrKind::Link) {
            linked(reinterpret_cast<const unsigned char*>(at), 1);
            continue;
        }
        if (a->kind != AttrKind::Vector && a->kind != AttrKind::LinkVector)
            continue;
        const VBlock* b;
        std::memcpy(&b, at, sizeof b);
        if (!b)
            continue;
        if (stage == 1) {
            __builtin_prefetch(b);
            continue;
        }
        if (a->kind != AttrKind::LinkVector)
            continue;
        const uint32_t count = std::min<uint32_t>(b->size / uint32_t(sizeof(Loid)), kListed);
        for (uint32_t k = 0; k < count; ++k)
            linked(b->bytes() + k * sizeof(Loid), 2);
    }
}

}  // namespace odb
