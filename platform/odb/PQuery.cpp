#include "PQuery.h"

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "PObject.h"
#include "engine/link_mark.h"
#include "engine/query.h"
#include "engine/session.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>

using odb::PredNode;

// --- attributes, values, terms -----------------------------------------------------------

PAttribute::PAttribute(const char* path) : m_path(path ? path : "") {}

PPredTerm PAttribute::operator==(const PBuffer& value) const
{
    return PPredTerm(*this, O_EQ, value);
}
PPredTerm PAttribute::operator!=(const PBuffer& value) const
{
    return PPredTerm(*this, O_NE, value);
}
PPredTerm PAttribute::operator<(const PBuffer& value) const
{
    return PPredTerm(*this, O_LT, value);
}
PPredTerm PAttribute::operator<=(const PBuffer& value) const
{
    return PPredTerm(*this, O_LE, value);
}
PPredTerm PAttribute::operator>(const PBuffer& value) const
{
    return PPredTerm(*this, O_GT, value);
}
PPredTerm PAttribute::operator>=(const PBuffer& value) const
{
    return PPredTerm(*this, O_GE, value);
}

PBuffer::PBuffer(const PObject* object) : m_kind(Kind::Object), m_loid(PLink(object).loid()) {}

PBuffer::PBuffer(const PLink& link) noexcept : m_kind(Kind::Object), m_loid(link.loid()) {}

PPredTerm::PPredTerm(const PAttribute& attribute, o_opertype op, const PBuffer& value)
    : m_attribute(attribute), m_op(op), m_value(value)
{
    if (int(op) < O_EQ || int(op) > O_NOT_MATCH)
        throw PError(PError::BadArgument, "query operator " + std::to_string(int(op)) + " is not known");
}

PPredTerm::PPredTerm(const PAttribute& attribute, int op, const PBuffer& value)
    : PPredTerm(attribute, static_cast<o_opertype>(op), value)
{}

// --- predicates -----------------------------------------------------------------------------

namespace {

std::shared_ptr<const PredNode> makeNode(PredNode::Kind kind, std::shared_ptr<const PredNode> a,
                                         std::shared_ptr<const PredNode> b)
{
    auto n = std::make_shared<PredNode>();
    n->kind = kind;
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
}

}  // namespace

PPredicate::PPredicate(const PPredTerm& term)
{
    auto n = std::make_shared<PredNode>();
    n->kind = PredNode::Kind::Term;
    n->term = std::make_unique<PPredTerm>(term);
    m_root = std::move(n);
}

// An empty side is no condition: the other side alone decides.
PPredicate operator&&(const PPredicate& a, const PPredicate& b)
{
    if (a.is_empty())
        return b;
    if (b.is_empty())
        return a;
    return PPredicate(makeNode(PredNode::Kind::And, a.m_root, b.m_root));
}

PPredicate operator||(const PPredicate& a, const PPredicate& b)
{
    if (a.is_empty())
        return b;
    if (b.is_empty())
        return a;
    return PPredicate(makeNode(PredNode::Kind::Or, a.m_root, b.m_root));
}

PPredicate operator!(const PPredicate& a)
{
    if (a.is_empty())
        return PPredicate(makeNode(PredNode::Kind::False, nullptr, nullptr));
    return PPredicate(makeNode(PredNode::Kind::Not, a.m_root, nullptr));
}

// --- selections -------------------------------------------------------------------------------

namespace {

using Guard = odb::EngineLock;

// The named database; null or "" is the session's default database.
odb::Database& databaseFor(odb::Session& s, o_dbname db)
{
    if (db && *db)
        return s.requireDb(db);
    if (odb::Database* d = s.defaultDb())
        return *d;
    throw PError(PError::NotConnected, "no database is named and there is no default database");
}

PLinkVstr toLinks(const std::vector<odb::Loid>& loids)
{
    PLinkVstr out;
    if (!loids.empty())
        out.set_bytes(loids.data(), loids.size() * sizeof(odb::Loid));
    return out;
}

// Path queries that follow further link attributes are not part of this
// binding; callers pass an empty list.
void refuseLinkTypes(const PVstr& linkTypes, const char* call)
{
    if (!linkTypes.is_empty())
        throw PError(PError::NotSupported,
                     std::string(call) + ": a list of link attributes to follow is not supported");
}

}  // namespace

PLinkVstr PClass::select(o_dbname db, o_bool deep, const PPredicate& predicate)
{
    Guard g(odb::engineMutex());
    odb::Session& s = odb::Session::require();
    return toLinks(odb::selectObjects(s, databaseFor(s, db), this, deep != 0, predicate));
}

PLinkVstr PClass::select(o_dbname db, o_bool deep, o_4b, const PPredicate& predicate, o_4b, o_4b, o_4b,
                         const PVstr& linkTypes)
{
    refuseLinkTypes(linkTypes, "PClass::select");
    return select(db, deep, predicate);
}

PLinkVstr PDOM::select_with_vstr(o_dbname db, o_4b, const PVstr& linkTypes, o_4b, o_4b, o_4b,
                                 const PPredicate& predicate, const PObject* object, const PAttribute& vstrAttribute)
{
    refuseLinkTypes(linkTypes, "PDOM::select_with_vstr");
    Guard g(odb::engineMutex());
    odb::Session& s = odb::Session::require();
    return toLinks(odb::selectThroughPath(s, databaseFor(s, db), object, vstrAttribute.path(), predicate));
}

bool PDOM::stored_instances_above(o_dbname db, const char* className, std::uint64_t threshold)
{
    Guard g(odb::engineMutex());
    odb::Session& s = odb::Session::require();
    odb::Database& d = databaseFor(s, db);
    PClass* cls = locateclass(className, db);
    return s.storedCountAbove(d, cls, true, threshold);
}

bool PDOM::select_link_marks(o_dbname db, std::vector<std::pair<std::uint64_t, int>>& out)
{
    Guard g(odb::engineMutex());
    odb::Session& s = odb::Session::require();
    odb::Database& d = databaseFor(s, db);
    out.clear();
    if (!odb::linkMarkDeclared() || !d.store->linkMarkedRows(out)) {
        out.clear();
        return false;
    }
    // The store holds the committed rows; the session's own new, changed and deleted objects count as the
    // session holds them, their marks worked out from memory as the store would from their rows.
    auto markInMemory = [](const odb::Cod& c) {
        const odb::LinkMarkPlan* plan = odb::linkMarkPlan(c.cls);
        return plan ? odb::linkMarkOfObject(*plan, c.obj) : odb::kMarkUnknown;
    };
    std::size_t kept = 0;
    for (const auto& [loid, mark] : out) {
        int now = mark;
        if (const odb::Cod* c = s.find(loid); c && c->loid == loid && c->isTouched())
            now = c->isDeleted() || !c->obj ? odb::kMarkSet : markInMemory(*c);
        if (now != odb::kMarkSet)
            out[kept++] = {loid, now};
    }
    out.resize(kept);
    std::vector<std::pair<std::uint64_t, int>> own;
    for (odb::Loid loid : s.cachedLoids(true)) {
        const odb::Cod* c = s.find(loid);
        if (!c || c->db != &d ||
            std::binary_search(out.begin(), out.end(), std::pair<std::uint64_t, int>(loid, INT_MIN),
                               [](const auto& a, const auto& b) { return a.first < b.first; }))
            continue;
        const int mark = markInMemory(*c);
        if (mark != odb::kMarkSet)
            own.emplace_back(loid, mark);
    }
    if (!own.empty()) {
        const std::size_t middle = out.size();
        out.insert(out.end(), own.begin(), own.end());
        std::inplace_merge(out.begin(), out.begin() + long(middle), out.end());
    }
    return true;
}

void PDOM::select_resident(o_dbname db, const PPredicate& predicate, PObject* const* objects, std::size_t count,
                           char* passes, bool readTargets)
{
    Guard g(odb::engineMutex());
    odb::Session& s = odb::Session::require();
    odb::judgeObjects(s, databaseFor(s, db), objects, count, predicate, passes, readTargets);
}
