// Query evaluation (the header gives the language: paths, values, quantifiers, patterns and the checks).
//
// A predicate's tree (PPredicate, immutable and shared) is compiled once per query into a QueryPlan: a flat
// array of nodes, And and Or chains flattened into one node each, every term with its path (AttributePath,
// shared by the terms of one path text) and its value made ready for comparison. The plan then judges one object
// at a time (matches): a path's steps are followed through a TargetReader, which takes targets from the cache
// when the session has them and else reads them from their store, once per query.
//
// Lists are judged all at once where the plan allows it. The terms of a chain that compare the texts of one path
// with literal texts become one set test ("some text of the path is one of them", or "none is"), and a plan made
// of set tests only (listable) judges a whole list (judgeList, judgeResident): cut into chunks of kListChunk
// objects, judged on the work pool, one step of a path at a time over a whole chunk, each step's memory asked
// for ahead over the chunk so that the misses overlap, and a text block that several objects share compared with
// the set once per pass. A chunk reaches only what is in memory; the targets it misses are read by the caller
// between the passes, all chunks' in one group read, and a chunk that meets what only the one-at-a-time road can
// judge leaves its objects to it. Chunks are cut the same way whatever the number of threads, and each keeps its
// own memory of texts, so the answers and the reads do not depend on which thread takes which chunk.
//
// The selections at the end (selectObjects and the path selections) scan a class's extent or follow a path
// from one object with the same plans.

#include "engine/query.h"
#include "PClass.h"
#include "engine/flat_map.h"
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

namespace query_detail {

// Targets kept per query before the reader starts over (between objects).
constexpr std::size_t kMaxStoredTargets = 65536;

std::string shownPath(const std::string& path)
{
    std::string s;
    for (char c : path) {
        if (c == '\t')
            s += "\\t";
        else
            s += c;
    }
    return s;
}

[[noreturn]] void badPath(const std::string& path, const std::string& why)
{
    throw PError(PError::BadArgument, "query attribute path \"" + shownPath(path) + "\": " + why);
}

const AttrInfo* findIn(const ClassInfo* info, const std::string& qname)
{
    if (!info)
        return nullptr;
    for (const AttrInfo& a : info->attrs)
        if (a.qname == qname)
            return &a;
    return nullptr;
}

// The attribute of a qualified name as the class that declares it registers
// it, with that class; null when no registered class has it.
const AttrInfo* declaredAttribute(const std::string& qname, const ClassInfo*& owner)
{
    // The collection library's own class must be known to name its vectors.
    (void)PClassObject<VEList<Link<PObject>>>::Pointer();
    const std::string declaring = qname.substr(0, qname.find("::"));
    if (PClass* cls = findClass(declaring)) {
        owner = tryClassInfo(cls);
        if (const AttrInfo* a = findIn(owner, qname))
            return a;
    }
    for (PClass* cls : registeredClasses()) {
        owner = tryClassInfo(cls);
        if (const AttrInfo* a = findIn(owner, qname))
            return a;
    }
    owner = nullptr;
    return nullptr;
}

// --- values ------------------------------------------------------------------------------

bool elemOf(const std::string& type, Elem& e)
{
    static const struct {
        const char* name;
        Elem elem;
    } kTypes[] = {
        {"char", Elem::I8},  {"o_1b", Elem::I8},   {"o_u1b", Elem::U8}, {"o_2b", Elem::I16},  {"o_u2b", Elem::U16},
        {"o_4b", Elem::I32}, {"o_u4b", Elem::U32}, {"o_8b", Elem::I64}, {"o_u8b", Elem::U64}, {"o_double", Elem::F64},
    };
    for (const auto& t : kTypes)
        if (type == t.name) {
            e = t.elem;
            return true;
        }
    return false;
}

std::size_t elemSize(Elem e)
{
    switch (e) {
    case Elem::I8:
    case Elem::U8:
        return 1;
    case Elem::I16:
    case Elem::U16:
        return 2;
    case Elem::I32:
    case Elem::U32:
        return 4;
    default:
        return 8;
    }
}

// long double holds every 64-bit integer and every double exactly, so one
// comparison serves all mixes of stored and given numbers.
long double readNumber(const unsigned char* p, Elem e)
{
    switch (e) {
    case Elem::I8:
        return static_cast<signed char>(p[0]);
    case Elem::U8:
        return p[0];
    case Elem::I16: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case Elem::U16: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case Elem::I32: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    case Elem::U32: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    case Elem::I64: {
        int64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    case Elem::U64: {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    case Elem::F64: {
        double v;
        std::memcpy(&v, p, 8);
        return v;
    }
    }
    return 0;
}

// Unordered values (NaN) are equal to nothing and in no order.
bool compareNumbers(long double x, long double y, o_opertype op)
{
    switch (op) {
    case O_EQ:
        return x == y;
    case O_NE:
        return !(x == y);
    case O_LT:
        return x < y;
    case O_LE:
        return x <= y;
    case O_GT:
        return x > y;
    case O_GE:
        return x >= y;
    default:
        return false;
    }
}

int threeWay(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool compareTexts(std::string_view stored, std::string_view given, o_opertype op)
{
    switch (op) {
    case O_MATCH:
        return matchPattern(given, stored);
    case O_NOT_MATCH:
        return !matchPattern(given, stored);
    default:
        break;
    }
    const int c = threeWay(stored, given);
    switch (op) {
    case O_EQ:
        return c == 0;
    case O_NE:
        return c != 0;
    case O_LT:
        return c < 0;
    case O_LE:
        return c <= 0;
    case O_GT:
        return c > 0;
    case O_GE:
        return c >= 0;
    default:
        return false;
    }
}

// --- characters ----------------------------------------------------------------------------

// The next character of UTF-8 text at i; a byte that starts no valid
// sequence stands for itself (kept apart from every real character).
char32_t nextChar(std::string_view s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto invalid = [&]() -> char32_t {
        ++i;
        return 0x110000u + b0;
    };
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len;
    char32_t c;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        c = b0 & 0x07;
    } else {
        return invalid();
    }
    if (i + std::size_t(len) > s.size())
        return invalid();
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + std::size_t(k)]);
        if ((b & 0xC0) != 0x80)
            return invalid();
        c = (c << 6) | (b & 0x3F);
    }
    i += std::size_t(len);
    return c;
}

std::u32string decodeUtf8(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();)
        out.push_back(nextChar(s, i));
    return out;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Whether c matches the pattern element at p (not "*"); len is the
// element's length in the pattern.
bool matchElement(const std::u32string& pat, std::size_t p, char32_t c, std::size_t& len)
{
    len = 1;
    if (pat[p] == U'?')
        return true;
    if (pat[p] != U'[')
        return pat[p] == c;
    std::size_t q = p + 1;
    const bool negate = q < pat.size() && (pat[q] == U'!' || pat[q] == U'^');
    if (negate)
        ++q;
    const std::size_t first = q;
    if (q < pat.size() && pat[q] == U']')
        ++q;  // a "]" first in the set is one of its characters
    while (q < pat.size() && pat[q] != U']')
        ++q;
    if (q >= pat.size())
        return c == U'[';  // no closing "]": the "[" is itself
    len = q - p + 1;
    bool in = false;
    for (std::size_t k = first; k < q; ++k) {
        if (k + 2 < q && pat[k + 1] == U'-') {
            if (c >= pat[k] && c <= pat[k + 2])
                in = true;
            k += 2;
        } else if (pat[k] == c) {
            in = true;
        }
    }
    return in != negate;
}

}  // namespace query_detail

bool matchPattern(std::string_view pattern, std::string_view text)
{
    // Without "*", "?" or "[" a pattern matches its own text only; decoding
    // maps distinct byte strings to distinct characters, so the bytes decide.
    // Queries test many such codes per object.
    if (pattern.find_first_of("*?[") == std::string_view::npos)
        return pattern == text;
    if (pattern.find_first_not_of('*') == std::string_view::npos)
        return true;
    const std::u32string pat = decodeUtf8(pattern);
    const std::u32string txt = decodeUtf8(text);
    std::size_t p = 0, t = 0;
    std::size_t starP = std::u32string::npos, starT = 0;
    while (t < txt.size()) {
        if (p < pat.size() && pat[p] == U'*') {
            starP = p++;
            starT = t;
            continue;
        }
        std::size_t len;
        if (p < pat.size() && matchElement(pat, p, txt[t], len)) {
            p += len;
            ++t;
            continue;
        }
        if (starP == std::u32string::npos)
            return false;
        // Let the last "*" take one more character and try again.
        p = starP + 1;
        t = ++starT;
    }
    while (p < pat.size() && pat[p] == U'*')
        ++p;
    return p == pat.size();
}

std::string utf16leToUtf8(const unsigned char* data, std::size_t bytes)
{
    std::string out;
    const std::size_t n = bytes / 2;
    out.reserve(n);
    auto unit = [&](std::size_t i) -> char32_t { return char32_t(data[2 * i]) | (char32_t(data[2 * i + 1]) << 8); };
    for (std::size_t i = 0; i < n; ++i) {
        char32_t u = unit(i);
        if (u == 0)
            break;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            const char32_t lo = unit(i + 1);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                ++i;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF)
            u = 0xFFFD;
        appendUtf8(out, u);
    }
    return out;
}

// --- targets -------------------------------------------------------------------------------------

bool TargetReader::access(Loid loid, ObjectAccess& out)
{
    out = ObjectAccess{};
    out.loid = loid;
    if (Cod* c = m_session.find(loid)) {
        if (c->isDeleted() || !c->obj)
            return false;
        out.info = &classInfo(c->cls);
        out.obj = c->obj;
        return true;
    }
    auto it = m_stored.find(loid);
    if (it == m_stored.end()) {
        Database* db = m_session.dbOf(loid);
        if (!db) {
            // A new object moved to another database answers for its old
            // LOID; anything else here lies in a database not connected.
            int error = 0;
            if (Cod* c = m_session.tryFault(loid, error))
                return access(c->loid, out);
            if (error == PError::NoSuchObject)
                return false;
            throw PError(PError::NotConnected, "a query reaches object " + std::to_string(loidDbid(loid)) + "." +
                                                   std::to_string(loidNumber(loid)) +
                                                   ", whose database is not connected");
        }
        Entry e;
        int32_t cls = 0;
        if (db->store->read(loid, cls, e.blob))
            e.info = &classInfo(m_session.classForId(*db, cls));
        else
            e.gone = true;
        it = m_stored.emplace(loid, std::move(e)).first;
    }
    if (it->second.gone)
        return false;
    out.info = it->second.info;
    out.blob = reinterpret_cast<const unsigned char*>(it->second.blob.data());
    out.size = it->second.blob.size();
    return true;
}

void TargetReader::startObject()
{
    if (m_stored.size() > kMaxStoredTargets)
        m_stored.clear();
}

// --- paths -----------------------------------------------------------------------------------------

AttributePath::AttributePath(const std::string& path) : m_text(path)
{
    if (path.empty())
        badPath(path, "the path is empty");
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = path.find('\t', from);
        Step s;
        s.qname = path.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
        m_steps.push_back(std::move(s));
        if (tab == std::string::npos)
            break;
        from = tab + 1;
    }
    for (const Step& s : m_steps)
        if (s.qname.find("::") == std::string::npos)
            m_never = true;
    if (m_never)
        return;
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        Step& s = m_steps[i];
        s.declared = declaredAttribute(s.qname, s.declaringClass);
        if (!s.declared)
            badPath(path, "no class has the attribute \"" + s.qname + "\"");
        if (s.declared->kind == AttrKind::Ptr)
            badPath(path, "\"" + s.qname + "\" is a transient member and is not stored");
        const bool link = s.declared->kind == AttrKind::Link || s.declared->kind == AttrKind::LinkVector;
        if (i + 1 < m_steps.size() && !link)
            badPath(path, "\"" + s.qname + "\" is not a link, so the path cannot go on through it");
    }
}

int AttributePath::indexIn(std::size_t i, const ClassInfo* info) const
{
    const Step& s = m_steps[i];
    for (const auto& [c, index] : s.seen)
        if (c == info)
            return index;
    const int index = findIndex(i, info);
    s.seen.emplace_back(info, index);
    return index;
}

int AttributePath::findIndex(std::size_t i, const ClassInfo* info) const
{
    if (info)
        for (std::size_t k = 0; k < info->attrs.size(); ++k)
            if (info->attrs[k].qname == m_steps[i].qname)
                return int(k);
    return -1;
}

void AttributePath::collectLinks(TargetReader& reader, const ObjectAccess& a, std::vector<Loid>& out) const
{
    if (!m_never)
        collectFrom(reader, 0, a, out);
}

void AttributePath::collectFrom(TargetReader& reader, std::size_t step, const ObjectAccess& a,
                                std::vector<Loid>& out) const
{
    const int index = indexIn(step, a.info);
    AttrValue v;
    if (index < 0 || !a.read(std::size_t(index), v))
        return;
    if (v.kind != AttrKind::Link && v.kind != AttrKind::LinkVector)
        return;
    for (uint32_t i = 0; i < v.count; ++i) {
        const Loid l = v.loidAt(i);
        if (!l)
            continue;
        if (step + 1 == m_steps.size()) {
            out.push_back(l);
            continue;
        }
        ObjectAccess target;
        if (reader.access(l, target))
            collectFrom(reader, step + 1, target, out);
    }
}

// --- plans ---------------------------------------------------------------------------------------------

namespace {

const char* opName(o_opertype op)
{
    static const char* const kNames[] = {"==", "!=", "<", "<=", ">", ">=", "pattern match", "negated pattern match"};
    return op >= 0 && op <= 7 ? kNames[op] : "?";
}

}  // namespace

bool QueryPlan::Term::compareLeaf(const AttrValue& v) const
{
    switch (leaf) {
    case Leaf::Number:
        return compareNumber(v.data);
    case Leaf::Char:
        if (value == Value::Number)
            return compareNumber(v.data);
        return compareTexts(std::string_view(reinterpret_cast<const char*>(v.data), v.data[0] ? 1 : 0), text, op);
    case Leaf::NarrowText: {
        const char* s = reinterpret_cast<const char*>(v.data);
        return compareTexts(std::string_view(s, s ? strnlen(s, v.size) : 0), text, op);
    }
    case Leaf::WideText:
        return compareTexts(v.data ? utf16leToUtf8(v.data, v.size) : std::string(), text, op);
    case Leaf::Numbers: {
        const std::size_t size = elemSize(elem);
        return quantify(v.count, [&](uint32_t i) { return compareNumber(v.data + i * size); });
    }
    case Leaf::Link:
        return compareLoid(v.loidAt(0));
    case Leaf::Links:
        return quantify(v.count, [&](uint32_t i) { return compareLoid(v.loidAt(i)); });
    }
    return false;
}

QueryPlan::QueryPlan(const PPredicate& predicate)
{
    if (const PredNode* root = predicate._v_root())
        m_root = compile(root);
    for (const auto& [text, path] : m_paths)
        if (!path->never())
            m_uniquePaths.push_back(path.get());
    m_listable = m_root >= 0 && collectListSets(m_root);
    if (!m_listable)
        m_listSets.clear();
}

bool QueryPlan::collectListSets(int index)
{
    const Node& n = m_nodes[std::size_t(index)];
    switch (n.kind) {
    case PredNode::Kind::False:
        return true;
    case PredNode::Kind::Not:
        return collectListSets(n.a);
    case PredNode::Kind::And:
    case PredNode::Kind::Or:
        for (int operand : n.operands)
            if (!collectListSets(operand))
                return false;
        return true;
    case PredNode::Kind::Term:
        if (n.set < 0)
            return false;
        if (std::find(m_listSets.begin(), m_listSets.end(), index) == m_listSets.end())
            m_listSets.push_back(index);
        return true;
    }
    return false;
}

QueryPlan::~QueryPlan() = default;

int QueryPlan::compile(const PredNode* n)
{
    Node node;
    node.kind = n->kind;
    switch (n->kind) {
    case PredNode::Kind::False:
        break;
    case PredNode::Kind::Not:
        node.a = compile(n->a.get());
        break;
    case PredNode::Kind::And:
    case PredNode::Kind::Or:
        collectOperands(n, n->kind, node.operands);
        groupLiterals(node);
        break;
    case PredNode::Kind::Term: {
        const PPredTerm& pt = *n->term;
        // Terms of one path share its checked form (a predicate may test
        // hundreds of texts against a few paths).
        std::shared_ptr<const AttributePath>& shared = m_paths[pt.attribute().path()];
        if (!shared)
            shared = std::make_shared<const AttributePath>(pt.attribute().path());
        auto t = std::make_unique<Term>(shared);
        t->op = pt.op();
        t->every = (pt.get_flags() & 1) != 0;
        if (!t->path.never()) {
            const std::string& path = pt.attribute().path();
            const AttrInfo& leaf = t->path.leaf();
            const PBuffer& b = pt.value();
            const bool pattern = t->op == O_MATCH || t->op == O_NOT_MATCH;
            auto refuse = [&](const std::string& why) {
                badPath(path, std::string("cannot compare \"") + leaf.qname + "\" (" + leaf.typeName + ") with " +
                                  opName(t->op) + ": " + why);
            };
            const bool numeric =
                b.kind() == PBuffer::Kind::Int || b.kind() == PBuffer::Kind::UInt || b.kind() == PBuffer::Kind::Double;
            switch (leaf.kind) {
            case AttrKind::Scalar:
            case AttrKind::Vector: {
                if (!elemOf(leaf.typeName, t->elem))
                    refuse("the type is not a number type");
                const bool narrow = t->elem == Elem::I8 && (leaf.typeName == "char" || leaf.typeName == "o_1b");
                if (leaf.kind == AttrKind::Vector)
                    t->leaf = narrow                     ? Term::Leaf::NarrowText
                              : leaf.typeName == "o_u2b" ? Term::Leaf::WideText
                                                         : Term::Leaf::Numbers;
                else
                    t->leaf = narrow ? Term::Leaf::Char : Term::Leaf::Number;
                const bool text =
                    t->leaf == Term::Leaf::NarrowText || t->leaf == Term::Leaf::WideText || t->leaf == Term::Leaf::Char;
                if (b.kind() == PBuffer::Kind::Text) {
                    if (!text)
                        refuse("the value is a text");
                    t->value = Term::Value::Text;
                    t->text = b.text();
                } else if (numeric) {
                    if (t->leaf == Term::Leaf::NarrowText || t->leaf == Term::Leaf::WideText)
                        refuse("the value is a number");
                    if (pattern)
                        refuse("a pattern needs a text");
                    t->value = Term::Value::Number;
                    t->number = b.kind() == PBuffer::Kind::Int    ? (long double)b.intValue()
                                : b.kind() == PBuffer::Kind::UInt ? (long double)b.uintValue()
                                                                  : (long double)b.doubleValue();
                } else {
                    refuse("the value is an object");
                }
                break;
            }
            case AttrKind::Link:
            case AttrKind::LinkVector:
                t->leaf = leaf.kind == AttrKind::Link ? Term::Leaf::Link : Term::Leaf::Links;
                if (t->op != O_EQ && t->op != O_NE)
                    refuse("links compare for equality only");
                if (b.kind() == PBuffer::Kind::Object)
                    t->loid = b.loid();
                else if (b.kind() == PBuffer::Kind::Int && b.intValue() >= 0)
                    t->loid = Loid(b.intValue());
                else if (b.kind() == PBuffer::Kind::UInt)
                    t->loid = Loid(b.uintValue());
                else
                    refuse("a link compares with an object or the null link 0");
                t->value = Term::Value::Loid;
                break;
            case AttrKind::Ptr:
                refuse("the member is not stored");
            }
        }
        if (!t->path.never() && !t->every && t->value == Term::Value::Text &&
            (t->leaf == Term::Leaf::NarrowText || t->leaf == Term::Leaf::WideText)) {
            const std::string& path = pt.attribute().path();
            auto it = std::find(m_groupPaths.begin(), m_groupPaths.end(), path);
            t->group = int(it - m_groupPaths.begin());
            t->literal = t->text.find_first_of("*?[") == std::string::npos;
            if (it == m_groupPaths.end()) {
                m_groupPaths.push_back(path);
                m_groupTexts.emplace_back();
                m_groupStamp.push_back(0);
            }
        }
        node.term = int(m_terms.size());
        m_terms.push_back(std::move(t));
        break;
    }
    }
    m_nodes.push_back(node);
    return int(m_nodes.size() - 1);
}

const QueryPlan::Term* QueryPlan::literalTermOf(int operand, bool negated) const
{
    const Node* n = &m_nodes[std::size_t(operand)];
    if (negated) {
        if (n->kind != PredNode::Kind::Not)
            return nullptr;
        n = &m_nodes[std::size_t(n->a)];
    }
    if (n->kind != PredNode::Kind::Term || n->set >= 0)
        return nullptr;
    const Term* t = m_terms[std::size_t(n->term)].get();
    // "Some text of the path is this text": a pattern without wildcards, or
    // equality.
    const bool literal = (t->op == O_MATCH && t->literal) || t->op == O_EQ;
    return t->group >= 0 && literal ? t : nullptr;
}

void QueryPlan::groupLiterals(Node& chain)
{
    // And: "no text is a", "no text is b" ...; Or: "some text is a" ...
    const bool negated = chain.kind == PredNode::Kind::And;
    std::vector<int> kept;
    std::vector<std::pair<int, int>> setOfGroup;  // path group -> its set node
    for (int operand : chain.operands) {
        const Term* t = literalTermOf(operand, negated);
        if (!t) {
            kept.push_back(operand);
            continue;
        }
        auto it =
            std::find_if(setOfGroup.begin(), setOfGroup.end(), [&](const auto& g) { return g.first == t->group; });
        if (it == setOfGroup.end()) {
            Node set;
            set.kind = PredNode::Kind::Term;
            const Node& leaf = m_nodes[std::size_t(negated ? m_nodes[std::size_t(operand)].a : operand)];
            set.term = leaf.term;
            set.set = int(m_sets.size());
            set.none = negated;
            m_sets.emplace_back();
            m_nodes.push_back(set);
            setOfGroup.emplace_back(t->group, int(m_nodes.size() - 1));
            kept.push_back(int(m_nodes.size() - 1));
            it = setOfGroup.end() - 1;
        }
        m_sets[std::size_t(m_nodes[std::size_t(it->second)].set)].insert(t->text);
    }
    chain.operands = std::move(kept);
}

void QueryPlan::collectOperands(const PredNode* n, PredNode::Kind kind, std::vector<int>& out)
{
    for (const PredNode* side : {n->a.get(), n->b.get()}) {
        if (side->kind == kind)
            collectOperands(side, kind, out);
        else
            out.push_back(compile(side));
    }
}

bool QueryPlan::matches(TargetReader& reader, const ObjectAccess& a) const
{
    if (m_root < 0)
        return true;
    reader.startObject();
    ++m_stamp;
    return eval(reader, m_root, a);
}
bool QueryPlan::eval(TargetReader& reader, int index, const ObjectAccess& a) const
{
    return evalTree(index, [&](const Node& n) {
        const Term& t = *m_terms[std::size_t(n.term)];
        if (n.set >= 0) {
            // One look-up per text of the path instead of a compare per term.
            const std::vector<std::string>& texts = groupTexts(reader, t, a);
            const std::unordered_set<std::string>& set = m_sets[std::size_t(n.set)];
            bool some = false;
            for (const std::string& text : texts)
                if (set.count(text)) {
                    some = true;
                    break;
                }
            return some != n.none;
        }
        if (t.path.never())
            return false;
        return t.group >= 0 ? evalGrouped(reader, t, a) : evalTerm(reader, t, 0, a);
    });
}

bool QueryPlan::evalTerm(TargetReader& reader, const Term& t, std::size_t step, const ObjectAccess& a) const
{
    const int index = t.path.indexIn(step, a.info);
    AttrValue v;
    if (index < 0 || !a.read(std::size_t(index), v))
        return false;
    if (step + 1 == t.path.steps())
        return t.compareLeaf(v);
    // A link step: the rest of the path on each object linked.
    if (v.kind != AttrKind::Link && v.kind != AttrKind::LinkVector)
        return false;
    for (uint32_t i = 0; i < v.count; ++i) {
        const Loid l = v.loidAt(i);
        ObjectAccess target;
        if (!l || !reader.access(l, target))
            continue;
        if (evalTerm(reader, t, step + 1, target) != t.every)
            return !t.every;
    }
    return t.every;
}

// The same answer as evalTerm for an any-quantified text term: true when
// some text reached through the path compares true.
const std::vector<std::string>& QueryPlan::groupTexts(TargetReader& reader, const Term& t, const ObjectAccess& a) const
{
    const std::size_t g = std::size_t(t.group);
    if (m_groupStamp[g] != m_stamp) {
        m_groupTexts[g].clear();
        gatherTexts(reader, t, 0, a, m_groupTexts[g]);
        m_groupStamp[g] = m_stamp;
    }
    return m_groupTexts[g];
}

bool QueryPlan::evalGrouped(TargetReader& reader, const Term& t, const ObjectAccess& a) const
{
    const bool literalMatch = t.literal && (t.op == O_MATCH || t.op == O_NOT_MATCH);
    for (const std::string& text : groupTexts(reader, t, a)) {
        const bool hit = literalMatch ? (text == t.text) == (t.op == O_MATCH) : compareTexts(text, t.text, t.op);
        if (hit)
            return true;
    }
    return false;
}

// The leaf texts reached through t's path from a, as evalTerm walks it.
void QueryPlan::gatherTexts(TargetReader& reader, const Term& t, std::size_t step, const ObjectAccess& a,
                            std::vector<std::string>& out) const
{
    const int index = t.path.indexIn(step, a.info);
    AttrValue v;
    if (index < 0 || !a.read(std::size_t(index), v))
        return;
    if (step + 1 == t.path.steps()) {
        if (t.leaf == Term::Leaf::NarrowText) {
            const char* s = reinterpret_cast<const char*>(v.data);
            out.emplace_back(s ? s : "", s ? strnlen(s, v.size) : 0);
        } else {
            out.push_back(v.data ? utf16leToUtf8(v.data, v.size) : std::string());
        }
        return;
    }
    if (v.kind != AttrKind::Link && v.kind != AttrKind::LinkVector)
        return;
    for (uint32_t i = 0; i < v.count; ++i) {
        const Loid l = v.loidAt(i);
        ObjectAccess target;
        if (l && reader.access(l, target))
            gatherTexts(reader, t, step + 1, target, out);
    }
}

}  // namespace odb
