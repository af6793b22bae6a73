// Source unit OWRLDOBJ: the linked and calculated values of plant objects, the cache that says which stored
// calculated values are still current, the recalculation that marks them out of date (climbing through the
// structure and composite major objects), and the tree text kept in "P_viewstring".
//
// Calculated values are stored on the object, so that lists show them without calculating again. A stored
// result is current while the object's stored text of that name is still the text the cache entry links to.
// Storing a result or a tree text writes no update stamp (the change-nesting counter is raised) and does not
// wait for a lock held elsewhere (the no-wait counter): a reader must never block on another user's lock.

#include "zel_WorldObject.h"

#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "vc_AddressSet.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_SaveRestore.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "zel_CalculationManager.h"
#include "zel_ChangeNotices.h"
#include "zel_CreationBatch.h"
#include "zel_ErrorManager.h"
#include "zel_FilingPasses.h"
#include "zel_Property.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

constexpr const char* kCalculatedUnit = "OWRLDOBJ";
constexpr uint32_t kCalculationStaleBit = 0x04;

// The project's update mode as one recalculation (the object and, through
// them, its relatives) sees it: asked once for the whole pass, since nothing
// in the pass changes it, instead of once for every major of the chain.
class UpdateModeOfPass {
public:
    UpdateModeOfPass() { ++t_depth; }
    ~UpdateModeOfPass()
    {
        if (--t_depth == 0)
            t_mode = -1;
    }
    UpdateModeOfPass(const UpdateModeOfPass&) = delete;
    UpdateModeOfPass& operator=(const UpdateModeOfPass&) = delete;
    bool on(ow_GlobalContext& context)
    {
        if (t_mode != -1)
            return t_mode == 1;
        // A batch of new objects is one pass for this answer: its steps
        // change no value of the project and never change which one is current.
        zel_creation::Batch* batch = zel_creation::current();
        bool known = false;
        const bool kept = batch ? zel_creation::knownUpdateMode(*batch, known) : false;
        if (known) {
            t_mode = kept ? 1 : 0;
        } else {
            t_mode = context.isUpdateMode() ? 1 : 0;
            if (batch)
                zel_creation::rememberUpdateMode(*batch, t_mode == 1);
        }
        return t_mode == 1;
    }

private:
    static thread_local int t_depth;
    static thread_local int t_mode;  // -1 not asked yet in this pass
};
thread_local int UpdateModeOfPass::t_depth = 0;
thread_local int UpdateModeOfPass::t_mode = -1;
const wchar_t* const kEmptyTreeText = L"$empty$";

// Whether the stored value the link leads to has that name; false when it cannot be read.
bool storedNameIs(const Link<ow_Property>& link, const char* name)
{
    try {
        const ow_Property* value = link.is_null() ? nullptr : link.get();
        return value && std::strcmp(value->name().asChar(), name) == 0;
    } catch (...) {
        return false;
    }
}

bool isLinkedAccess(int access)
{
    return access == ow_PropertyAccessType::LINKABLE || access == ow_PropertyAccessType::FIRSTLINK ||
           access == ow_PropertyAccessType::DIRECTMAJOR || access == ow_PropertyAccessType::QUICKLINK ||
           access == ow_PropertyAccessType::QUICKCOMPLINK || access == ow_PropertyAccessType::MAJORQUICKLINK;
}

bool isCalculatedAccess(int access)
{
    return access == ow_PropertyAccessType::CALCULATE || access == ow_PropertyAccessType::CALCALWAYS ||
           access == ow_PropertyAccessType::CALCONDEMAND || access == ow_PropertyAccessType::LINKSUBPROP ||
           access == ow_PropertyAccessType::LINKMAJPROP;
}

// Raises a kernel-state counter for the scope; lowering never goes below zero.
class CounterScope {
public:
    using Counter = int32_t (ow_KernelState::*)(bool);
    explicit CounterScope(Counter counter) : m_counter(counter) { (ow_KernelState::instance().*m_counter)(true); }
    ~CounterScope() { release(); }
    void release()
    {
        if (m_raised)
            (ow_KernelState::instance().*m_counter)(false);
        m_raised = false;
    }
    CounterScope(const CounterScope&) = delete;
    CounterScope& operator=(const CounterScope&) = delete;

private:
    Counter m_counter;
    bool m_raised = true;
};

}  // namespace

namespace zel_filing {

namespace {
thread_local PassRecord* t_passes = nullptr;
// The blocks of the visited lists of the filings that ended, for the next
// filings: every filing records its first pass, and a list made for each
// cost a heap block each. A list that grew large is not kept.
thread_local std::vector<std::vector<zel_PropertyObject*>> t_spareVisited;
constexpr std::size_t kKeptVisited = 1024;
}  // namespace

RepeatScope::RepeatScope(const zel_PropertyObject* sub) : m_outer(t_passes)
{
    // A filing inside another one changes what the outer one's passes see.
    if (m_outer)
        m_outer->stale = true;
    m_record.sub = sub;
    if (!t_spareVisited.empty()) {
        m_record.visited.swap(t_spareVisited.back());
        t_spareVisited.pop_back();
    }
    t_passes = &m_record;
}

RepeatScope::~RepeatScope()
{
    t_passes = m_outer;
    m_record.visited.clear();
    if (m_record.visited.capacity() <= kKeptVisited && t_spareVisited.size() < kKeptVisited) {
        try {
            t_spareVisited.push_back(std::move(m_record.visited));
        } catch (...) {
            // Not kept: the list goes with the filing.
        }
    }
}

PassRecord* currentPasses()
{
    return t_passes;
}

const zel_TypeNumberList& anyType()
{
    static thread_local const zel_TypeNumberList list;
    return list;
}

namespace {
// The open scope's passes: where each would have started, in order.
struct Deferred {
    bool open = false;
    bool running = false;
    int now = 0;  // open PassesNow scopes
    std::vector<zel_WorldObject*> starts;
};
thread_local Deferred t_deferred;
}  // namespace

DeferredPasses::DeferredPasses(bool on) : m_owner(on && !t_deferred.open)
{
    if (m_owner) {
        t_deferred.open = true;
        t_deferred.starts.clear();
    }
}

DeferredPasses::~DeferredPasses()
{
    if (!m_owner)
        return;
    try {
        runDeferredPasses();
    } catch (...) {
        reportCaughtException(kCalculatedUnit, __LINE__);
    }
    t_deferred.open = false;
    // A large part must not keep its block.
    std::vector<zel_WorldObject*>().swap(t_deferred.starts);
}

bool passesMayWait()
{
    // Fast release commits and drops unused objects between two changes: a
    // recorded pass must not outlive its object, nor its marks a commit.
    return !ow_GlobalContext::instance().isUpdateMode() && !ow_KernelState::instance().isWritingReportJob() &&
           vc_Environment::fastReleaseObjectCount() <= 0 && !settings::UpdateAfterAddWorldObject.on();
}

PassesNow::PassesNow()
{
    runDeferredPasses();
    ++t_deferred.now;
}

PassesNow::~PassesNow()
{
    --t_deferred.now;
}

bool deferWholePass(zel_WorldObject* object)
{
    Deferred& deferred = t_deferred;
    if (!deferred.open || deferred.running || deferred.now > 0)
        return false;
    // The same start twice in a row (a filing's second pass, nothing in
    // between) reaches what the first one reaches.
    if (deferred.starts.empty() || deferred.starts.back() != object)
        deferred.starts.push_back(object);
    return true;
}

void runDeferredPasses()
{
    Deferred& deferred = t_deferred;
    if (!deferred.open || deferred.running || deferred.starts.empty())
        return;
    std::vector<zel_WorldObject*> starts;
    starts.swap(deferred.starts);
    const vc_SaveRestore running(deferred.running, true);
    zel_WorldObject::recalculateOnceEach(starts);
}

}  // namespace zel_filing

// --- evaluation of a found value -------------------------------------------------------------------------

bool zel_WorldObject::isCachedCalculation(zel_Property* value)
{
    for (std::size_t i = 0; i < pCalculationProperties.size();) {
        bool current = false;
        bool stale = false;
        ow_model::guardAccess(this, kCalculatedUnit, __LINE__, [&] {
            const ow_Property* entry = pCalculationProperties[i].get();
            if (!entry || !(entry->name() == value->name()))
                return;
            if (entry->ucValue() == value->storedUcValue())
                current = true;
            else
                stale = true;
        });
        if (current)
            return true;
        if (stale) {
            bool removed = false;
            CounterScope nesting(&ow_KernelState::countNesting);
            if (prepareChange()) {
                pCalculationProperties.remove_at(i);
                noteChangeDone();
                removed = true;
            }
            if (removed)
                continue;  // the next entry moved into this place
        }
        ++i;
    }
    return false;
}

void zel_WorldObject::storeCalculatedResult(zel_Property* result)
{
    CounterScope nesting(&ow_KernelState::countNesting);
    CounterScope noWait(&ow_KernelState::countRefresh);
    try {
        if (!prepareChange())
            return;
        setProperty(result, false);
        setOptionBits(kCalculationStaleBit, true);
        if (ow_Property* stored = result->storedProperty())
            pCalculationProperties.add(stored);
        noteChangeDone();
    } catch (...) {
        // The value is answered all the same; it is calculated again next time.
    }
}

zel_Property* zel_WorldObject::calculatedValue(const zel_UcString& name, zel_Property* value)
{
    // A cached result is current only after the passes put off so far.
    zel_filing::runDeferredPasses();
    zel_CalculationManager* calculations = ow_GlobalContext::instance().calculationManager();
    if (!value || !calculations || !value->storedProperty())
        return value;
    const int access = value->accessType();
    const zel_String narrow(vc_String(name.asWChar()).asChar());
    const vc_String markName(name.asWChar());
    if (isLinkedAccess(access)) {
        zel_Property* resolved = calculations->linkedValue(this, narrow, value);
        if (resolved != value)
            deleteProperty(value);
        return resolved;
    }
    if (!isCalculatedAccess(access) && !value->hasFormulaPart())
        return value;

    ow_KernelState& state = ow_KernelState::instance();
    const bool calcAlways = vc_Environment::isCalcAlways();
    if (access == ow_PropertyAccessType::CALCULATE && !calcAlways && isCachedCalculation(value))
        return value;
    if (access == ow_PropertyAccessType::CALCONDEMAND &&
        (!state.isOnDemandCalc() || state.isEvaluating(this, markName)))
        return value;
    if (access == ow_PropertyAccessType::CALCULATE && !calcAlways && state.isEvaluating(this, markName))
        return value;

    // The calculation works on a value of its own: when it computes nothing,
    // the stored value is answered unchanged.
    auto* calculated = new zel_Property(*value);
    zel_Property* result = calculations->calculate(this, narrow, calculated);
    if (result != calculated) {
        delete calculated;
        result = nullptr;
    }
    if (access == ow_PropertyAccessType::CALCONDEMAND) {
        // Once per object and name while the on-demand run lasts.
        state.beginEvaluating(this, markName);
        if (result && state.isOnDemandCalc() && prepareChange()) {
            setProperty(result, true);
            noteChangeDone();
        }
    }
    if (!result)
        return value;
    deleteProperty(value);
    if (!calcAlways && result->accessType() == ow_PropertyAccessType::CALCULATE) {
        state.beginEvaluating(this, markName);
        storeCalculatedResult(result);
        state.endEvaluating(this, markName);
    }
    return result;
}

// --- recalculation ------------------------------------------------------------------------------------

namespace {

// The objects a recalculation pass visited. The pass asks, for every object
// it meets, whether it met it before, and adds it when not; the caller's set
// keeps its elements in address order, so each addition to a long pass (a
// deep chain of majors) would move the elements above it. Once the set holds
// a few dozen objects, a visit keeps what it meets in a hash set of its own
// and adds it to the caller's set in one merge: before it commits, and when
// the visit that opened the pass returns. The visits it makes find the pass
// through the chain of open passes; a visit with another set has its own.
// Below that size the set is used as it is.
class VisitedPass {
public:
    using Set = vc_SSPCollection<zel_PropertyObject>;
    static constexpr std::uint32_t kInPlace = 32;

    explicit VisitedPass(Set& done) : m_done(done), m_outer(s_open) { s_open = this; }
    VisitedPass(const VisitedPass&) = delete;
    VisitedPass& operator=(const VisitedPass&) = delete;
    ~VisitedPass()
    {
        s_open = m_outer;
        try {
            flush();
        } catch (...) {
            // Only a failed allocation: the caller's set misses the objects met last.
        }
    }

    // The open pass that keeps this set, null when none does.
    static VisitedPass* of(const Set& done)
    {
        for (VisitedPass* pass = s_open; pass; pass = pass->m_outer)
            if (&pass->m_done == &done)
                return pass;
        return nullptr;
    }

    // Over the set as it is when no pass is open for it.
    static bool contains(const VisitedPass* pass, const Set& done, const zel_PropertyObject* object)
    {
        if (pass && !pass->m_pending.empty() && pass->m_seen.contains(object))
            return true;
        return done.contains(object) != nullptr;
    }

    static void insert(VisitedPass* pass, Set& done, zel_PropertyObject* object)
    {
        if (!pass) {
            done.insert(object);
            return;
        }
        if (!done.contains(object) && pass->m_seen.insert(object))
            pass->m_pending.push_back(object);
    }

    static std::uint32_t count(const VisitedPass* pass, const Set& done)
    {
        return done.count() + (pass ? static_cast<std::uint32_t>(pass->m_pending.size()) : 0u);
    }

    // Adds the objects met so far to the caller's set, in address order.
    static void flush(VisitedPass* pass)
    {
        if (pass)
            pass->flush();
    }

private:
    void flush()
    {
        if (m_pending.empty())
            return;
        const auto byAddress = [](const zel_PropertyObject* a, const zel_PropertyObject* b) {
            return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
        };
        std::sort(m_pending.begin(), m_pending.end(), byAddress);
        vc_Collection<zel_PropertyObject>& held = m_done.collection();
        std::vector<zel_PropertyObject*> merged;
        merged.reserve(held.count() + m_pending.size());
        std::uint32_t i = 0;
        for (zel_PropertyObject* object : m_pending) {
            while (i < held.count() && byAddress(held.at(i), object))
                merged.push_back(held.at(i++));
            merged.push_back(object);
        }
        while (i < held.count())
            merged.push_back(held.at(i++));
        held.clear();
        held.reserve(static_cast<std::uint32_t>(merged.size()));
        for (zel_PropertyObject* object : merged)
            held.append(object);
        m_pending.clear();
        m_seen.clear();
    }

    static thread_local VisitedPass* s_open;

    Set& m_done;
    VisitedPass* m_outer;
    vc_AddressSet m_seen;
    std::vector<zel_PropertyObject*> m_pending;
};

thread_local VisitedPass* VisitedPass::s_open = nullptr;

// The visit that opens a long pass, out of the way of the short ones.
[[gnu::noinline]] void recalculateInPass(zel_WorldObject& object, vc_SSPCollection<zel_PropertyObject>& done,
                                         bool withSubObjects, bool commit, bool withMajorObjects)
{
    VisitedPass pass(done);
    object.recalculate(done, withSubObjects, commit, withMajorObjects);
}

}  // namespace

void zel_WorldObject::recalculate(vc_SSPCollection<zel_PropertyObject>& done, bool withSubObjects, bool commit,
                                  bool withMajorObjects)
{
    // A short pass uses the set as it is; a long one joins the open pass or
    // opens it (the set only grows while a pass lasts).
    VisitedPass* visited = nullptr;
    if (done.count() >= VisitedPass::kInPlace) {
        visited = VisitedPass::of(done);
        if (!visited) {
            recalculateInPass(*this, done, withSubObjects, commit, withMajorObjects);
            return;
        }
    }
    if (VisitedPass::contains(visited, done, this))
        return;
    // A whole pass (the object, its majors, its subs when the project updates them, committed) started here.
    const bool firstVisit = VisitedPass::count(visited, done) == 0;
    const bool wholePass = firstVisit && withSubObjects && commit && withMajorObjects;
    // In a making of many objects a whole pass is put off; any other pass
    // sees what the passes put off before it did.
    if (wholePass && zel_filing::deferWholePass(this))
        return;
    if (firstVisit)
        zel_filing::runDeferredPasses();
    zel_filing::PassRecord* filing = firstVisit ? zel_filing::currentPasses() : nullptr;
    if (filing) {
        if (wholePass && filing->sub == this && filing->expected && filing->recorded && !filing->stale &&
            !ow_KernelState::instance().isWritingReportJob()) {
            filing->expected = false;
            for (zel_PropertyObject* met : filing->visited)
                done.insert(met);
            return;
        }
        if (!wholePass || filing->sub != this || filing->recorded)
            filing->stale = true;
    }
    VisitedPass::insert(visited, done, this);
    UpdateModeOfPass pass;
    ow_KernelState& state = ow_KernelState::instance();
    long position = 0;
    // In a batch of new objects, an object changed in this transaction holds
    // its tree text marked where a pass of the batch last found the marker of
    // an object of its type when that very pooled value is there: the search
    // would find it there (one stored value per name), and its text is the
    // marker.
    zel_creation::Batch* batch = zel_creation::current();
    bool markedBefore = false;
    const bool dirtyBefore = batch && is_dirty();
    if (dirtyBefore) {
        std::uint64_t marker = 0;
        markedBefore = zel_creation::knownTreeTextPlace(*batch, pType, position, marker) && position >= 0 &&
                       std::size_t(position) < pProperties.size() && marker != 0 &&
                       std::as_const(pProperties)[std::size_t(position)].loid() == marker;
    }
    const bool hasTreeText = markedBefore || findPropertyIndex("P_viewstring", position);
    // Lowered at the end, after the relatives were visited.
    state.countNesting(true);
    if (hasTreeText || !vc_Environment::isCalcAlways()) {
        state.countRefresh(true);
        // An object changed in this transaction is not read again (its own changes stay), and its
        // prepareChange, nested here, changes none of its values.
        // Changed in this transaction stays so until it commits: asked again
        // only when it was not (each ask holds the engine's mutex, and the
        // search of the tree text may have changed the object since).
        const bool keptAsItIs = hasTreeText && (dirtyBefore || is_dirty());
        if (!prepareChange()) {
            state.countRefresh(false);
            state.countNesting(false);
            return;
        }
        state.countRefresh(false);
        // Else taking the lock may have read the object again: the place found above is taken when it still
        // holds the tree text, else it is searched for once more.
        const bool stillThere = keptAsItIs || (hasTreeText && std::size_t(position) < pProperties.size() &&
                                               storedNameIs(pProperties[std::size_t(position)], "P_viewstring"));
        if (stillThere || findPropertyIndex("P_viewstring", position)) {
            static const zel_UcString emptyTreeText(kEmptyTreeText);
            bool marked = markedBefore;
            if (!marked) {
                const ow_Property* current = pProperties[std::size_t(position)].get();
                marked = current && current->ucValue() == emptyTreeText;
            }
            if (!marked) {
                zel_Property empty("P_viewstring", kEmptyTreeText, this);
                if (ow_Property* marker = empty.storedProperty()) {
                    pProperties[std::size_t(position)] = marker;
                    marked = true;
                    if (!vc_Environment::viewstringOnDemand())
                        zel_ChangeNotices::current()->rememberObject(this);
                }
            }
            if (batch && marked && !markedBefore)
                zel_creation::rememberTreeTextPlace(*batch, pType, position,
                                                    std::as_const(pProperties)[std::size_t(position)].loid());
            zel_ChangeNotices::current()->propertyChanged(this, "P_viewstring", L"", kEmptyTreeText, 0);
        }
        if (hasOptionBits(kCalculationStaleBit)) {
            setOptionBits(kCalculationStaleBit, false);
            while (pCalculationProperties.size() > 0)
                pCalculationProperties.remove_at(pCalculationProperties.size() - 1);
        }
        noteChangeDone();
    }

    // Every filing recalculates the new object and its majors: the list of
    // the relatives of each visit is lent, not made.
    zel_filing::LentObjects lent;
    vc_Collection<zel_PropertyObject>& relatives = lent.list();
    bool subFlag = withSubObjects;
    if (withMajorObjects) {
        collectRecalculatedMajors(relatives);
    }
    ow_GlobalContext& context = ow_GlobalContext::instance();
    // In a batch of new objects the pass's update mode is asked first: it is
    // known after the first visit, and without it the project is not needed.
    const bool subsWanted = withSubObjects && (!batch || pass.on(context));
    zel_PropertyObject* owner = subsWanted ? project() : nullptr;
    if (owner && owner == context.currentProject() && pass.on(context)) {
        collectSubObjects(relatives, ow_LinkKind::STRUCTURE, zel_filing::anyType(), zel_filing::anyType());
        collectSubObjects(relatives, ow_LinkKind::COMPOSITE, zel_filing::anyType(), zel_filing::anyType());
        subFlag = false;
    }
    for (std::uint32_t i = 0; i < relatives.count(); ++i)
        relatives.at(i)->recalculate(done, subFlag, false, true);

    if (commit) {
        zel_filing::Lent<vc_Collection<zel_PersistentObject>> lentChanged;
        vc_Collection<zel_PersistentObject>& changed = lentChanged.list();
        VisitedPass::flush(visited);
        for (std::uint32_t i = 0; i < done.count(); ++i)
            changed.append(done.at(i));
        theDatabase().commitObjects(changed, this);
    }
    state.countNesting(false);
    if (filing && wholePass && filing->sub == this && !filing->recorded && !filing->stale) {
        VisitedPass::flush(visited);
        filing->visited.assign(done.count(), nullptr);
        for (std::uint32_t i = 0; i < done.count(); ++i)
            filing->visited[i] = done.at(i);
        filing->recorded = true;
    }
}

void zel_WorldObject::collectRecalculatedMajors(vc_Collection<zel_PropertyObject>& result)
{
    // For a plain world object without graphics the objects with graphics
    // add no majors: their drawings come from graphics, and neither walk
    // asks for connected objects. Only this class's own links are walked
    // then, without asking the object's class twice per visit.
    if (typeid(*this) == typeid(zel_WorldObject) && pObjGraphics.size() == 0) {
        collectOwnMajors(result, ow_LinkKind::STRUCTURE, zel_filing::anyType(), zel_filing::anyType());
        collectOwnMajors(result, ow_LinkKind::COMPOSITE, zel_filing::anyType(), zel_filing::anyType());
    } else {
        collectMajorObjects(result, ow_LinkKind::STRUCTURE, zel_filing::anyType(), zel_filing::anyType());
        collectMajorObjects(result, ow_LinkKind::COMPOSITE, zel_filing::anyType(), zel_filing::anyType());
    }
}

void zel_WorldObject::recalculateOnceEach(const std::vector<zel_WorldObject*>& starts)
{
    // A pass visits its start, then each major in turn with the majors above
    // it (depth first, each object once); only world objects are visited. The
    // passes are walked from the last one back: an object a later pass
    // reached keeps its place there, and so do the majors above it (that
    // pass went on to them), so an earlier walk stops at it. Each object is
    // placed once, and the walks together cost what the objects and their
    // links are, not the passes times the depth of the chain.
    vc_AddressSet placed;
    std::vector<zel_WorldObject*> order;  // each walk's objects in visiting order, the last walk's first
    std::vector<std::size_t> walkBegins;  // where each walk's objects begin in order
    struct Frame {
        std::size_t begin;  // its relatives in pending
        std::size_t next;
    };
    std::vector<Frame> frames;
    std::vector<zel_PropertyObject*> pending;
    zel_filing::LentObjects lent;
    vc_Collection<zel_PropertyObject>& relatives = lent.list();
    ow_KernelState& state = ow_KernelState::instance();
    const auto place = [&](zel_WorldObject* object) {
        if (!placed.insert(object))
            return;
        order.push_back(object);
        // Nothing reaches the relatives of an object that may not change (its
        // visit asks for the lock, without waiting, before it goes on).
        if (!object->is_dirty()) {
            state.countRefresh(true);
            const bool mayChange = object->prepareChange();
            state.countRefresh(false);
            if (!mayChange)
                return;
        }
        relatives.clear();
        object->collectRecalculatedMajors(relatives);
        const std::size_t begin = pending.size();
        for (std::uint32_t i = 0; i < relatives.count(); ++i)
            pending.push_back(relatives.at(i));
        frames.push_back(Frame{begin, begin});
    };
    for (std::size_t w = starts.size(); w-- > 0;) {
        walkBegins.push_back(order.size());
        place(starts[w]);
        // The top frame's relatives are the last ones pending.
        while (!frames.empty()) {
            Frame& top = frames.back();
            if (top.next == pending.size()) {
                pending.resize(top.begin);
                frames.pop_back();
                continue;
            }
            zel_PropertyObject* relative = pending[top.next++];
            if (relative && relative->is_instance_of(PClassObject<zel_WorldObject>::Pointer()))
                place(static_cast<zel_WorldObject*>(relative));
        }
    }
    // Visited in the order of the passes, each object alone: its majors have
    // their own places.
    zel_filing::Lent<vc_SSPCollection<zel_PropertyObject>> lentDone;
    vc_SSPCollection<zel_PropertyObject>& done = lentDone.list();
    for (std::size_t b = walkBegins.size(); b-- > 0;) {
        const std::size_t end = b + 1 < walkBegins.size() ? walkBegins[b + 1] : order.size();
        for (std::size_t i = walkBegins[b]; i < end; ++i) {
            done.clear();
            order[i]->recalculate(done, false, false, false);
        }
    }
}

// --- the tree text -----------------------------------------------------------------------------------------

zel_UcString zel_WorldObject::treeText()
{
    // The stored text is out of date only after the passes put off so far.
    zel_filing::runDeferredPasses();
    if (zel_OwnedProperty stored{this, zel_UcString(L"P_viewstring")}) {
        const zel_UcString text = stored->value();
        stored.reset();
        if (!(text == zel_UcString(kEmptyTreeText)))
            return text;
    }
    ow_GlobalElements* elements = globalElements();
    std::wstring labelName = L"TREE";
    labelName += vc_String(type().asChar()).wstr();
    if (!elements || !elements->tableLabel(zel_UcString(labelName.c_str())))
        return zel_PropertyObject::treeText();
    const zel_UcString text = zel_PropertyObject::treeText();

    CounterScope nesting(&ow_KernelState::countNesting);
    // The text kept for the tree is made by reading the object: no change of
    // the user's.
    const zel_ChangeNotices::ReadRecords keeping;
    long position = 0;
    if (findPropertyIndex("P_viewstring", position)) {
        CounterScope noWait(&ow_KernelState::countRefresh);
        try {
            zel_Property value("P_viewstring", text, this);
            setProperty(&value, false);
        } catch (...) {
            // The text is answered all the same.
        }
    } else if (!checkPersistent() || !theDatabase().isOpenedElsewhere(databaseName())) {
        // In a database that another program of ours also uses, a persistent object gets no tree text of
        // its own here: both would write it.
        try {
            setPropertyText(vc_String(L"P_viewstring"), vc_String(text.asWChar()), false);
        } catch (...) {
        }
    }
    return text;
}
