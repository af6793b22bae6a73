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
#include "engine/flat_map.h"
#include "engine/thread_own.h"
#include "engine/vblock.h"
#include "engine/work_pool.h"
#include "PClass.h"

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

namespace {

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

enum class Elem : uint8_t { I8, U8, I16, U16, I32, U32, I64, U64, F64 };

bool elemOf(const std::string& type, Elem& e)
{
    static const struct {
        const char* name;
        Elem elem;
    } kTypes[] = {
        {"char", Elem::I8},   {"o_1b", Elem::I8},   {"o_u1b", Elem::U8},  {"o_2b", Elem::I16},
        {"o_u2b", Elem::U16}, {"o_4b", Elem::I32},  {"o_u4b", Elem::U32}, {"o_8b", Elem::I64},
        {"o_u8b", Elem::U64}, {"o_double", Elem::F64},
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
    case Elem::U8: return 1;
    case Elem::I16:
    case Elem::U16: return 2;
    case Elem::I32:
    case Elem::U32: return 4;
    default: return 8;
    }
}

// long double holds every 64-bit integer and every double exactly, so one
// comparison serves all mixes of stored and given numbers.
long double readNumber(const unsigned char* p, Elem e)
{
    switch (e) {
    case Elem::I8: return static_cast<signed char>(p[0]);
    case Elem::U8: return p[0];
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
    case O_EQ: return x == y;
    case O_NE: return !(x == y);
    case O_LT: return x < y;
    case O_LE: return x <= y;
    case O_GT: return x > y;
    case O_GE: return x >= y;
    default: return false;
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
    case O_MATCH: return matchPattern(given, stored);
    case O_NOT_MATCH: return !matchPattern(given, stored);
    default: break;
    }
    const int c = threeWay(stored, given);
    switch (op) {
    case O_EQ: return c == 0;
    case O_NE: return c != 0;
    case O_LT: return c < 0;
    case O_LE: return c <= 0;
    case O_GT: return c > 0;
    case O_GE: return c >= 0;
    default: return false;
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

}  // namespace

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
            throw PError(PError::NotConnected, "a query reaches object " + std::to_string(loidDbid(loid)) +
                                                   "." + std::to_string(loidNumber(loid)) +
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

struct QueryPlan::Term {
    explicit Term(std::shared_ptr<const AttributePath> p) : ownPath(std::move(p)), path(*ownPath) {}

    enum class Leaf : uint8_t { Number, Char, NarrowText, WideText, Numbers, Link, Links };
    enum class Value : uint8_t { Number, Text, Loid };

    std::shared_ptr<const AttributePath> ownPath;  // shared by the terms of one path
    const AttributePath& path;
    o_opertype op = O_EQ;
    bool every = false;
    Leaf leaf = Leaf::Number;
    Elem elem = Elem::I32;
    Value value = Value::Number;
    long double number = 0;
    std::string text;
    Loid loid = 0;
    int group = -1;  // the path group of an any-quantified text term
    bool literal = false;  // a pattern without "*", "?" and "[": the text itself

    bool compareNumber(const unsigned char* p) const
    {
        return compareNumbers(readNumber(p, elem), number, op);
    }
    bool compareLoid(Loid l) const { return op == O_EQ ? l == loid : l != loid; }
    // Any element satisfies the term, or every one does (flag 1).
    template <class F>
    bool quantify(uint32_t count, F&& test) const
    {
        for (uint32_t i = 0; i < count; ++i)
            if (test(i) != every)
                return !every;
        return every;
    }
    bool compareLeaf(const AttrValue& v) const;
};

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
    case PredNode::Kind::False: return true;
    case PredNode::Kind::Not: return collectListSets(n.a);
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
            const bool numeric = b.kind() == PBuffer::Kind::Int || b.kind() == PBuffer::Kind::UInt ||
                                 b.kind() == PBuffer::Kind::Double;
            switch (leaf.kind) {
            case AttrKind::Scalar:
            case AttrKind::Vector: {
                if (!elemOf(leaf.typeName, t->elem))
                    refuse("the type is not a number type");
                const bool narrow = t->elem == Elem::I8 && (leaf.typeName == "char" || leaf.typeName == "o_1b");
                if (leaf.kind == AttrKind::Vector)
                    t->leaf = narrow ? Term::Leaf::NarrowText
                              : leaf.typeName == "o_u2b" ? Term::Leaf::WideText
                                                          : Term::Leaf::Numbers;
                else
                    t->leaf = narrow ? Term::Leaf::Char : Term::Leaf::Number;
                const bool text = t->leaf == Term::Leaf::NarrowText || t->leaf == Term::Leaf::WideText ||
                                  t->leaf == Term::Leaf::Char;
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
        auto it = std::find_if(setOfGroup.begin(), setOfGroup.end(), [&](const auto& g) { return g.first == t->group; });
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

template <class TermAnswer>
bool QueryPlan::evalTree(int index, const TermAnswer& term) const
{
    const Node& n = m_nodes[std::size_t(index)];
    switch (n.kind) {
    case PredNode::Kind::False: return false;
    case PredNode::Kind::Not: return !evalTree(n.a, term);
    case PredNode::Kind::And:
        for (int operand : n.operands)
            if (!evalTree(operand, term))
                return false;
        return true;
    case PredNode::Kind::Or:
        for (int operand : n.operands)
            if (evalTree(operand, term))
                return true;
        return false;
    case PredNode::Kind::Term: return term(n);
    }
    return false;
}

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
TextAnswers& textAnswers() { return ThreadOwn<TextAnswers, TextAnswers>::get(); }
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

bool QueryPlan::matchesAll(Session& s, const ObjectAccess* objects, std::size_t n, char* passes,
                           bool readTargets) const
{
    if (m_root >= 0 && !m_listable)
        return false;
    judgeList(s, objects, n, passes, readTargets);
    return std::find(passes, passes + n, kNotJudged) == passes + n;
}

void QueryPlan::judgeList(Session& s, const ObjectAccess* objects, std::size_t n, char* passes,
                          bool readTargets) const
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
        passes[chunk.position(k)] = evalTree(m_root, [&](const Node& term) {
                                        return (chunk.some[std::size_t(term.set)][k] != 0) != term.none;
                                    }) ? 1 : 0;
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
void answerStepTexts(const std::vector<SetStepObject>& at, const std::vector<const AttrInfo*>& attrs,
                     bool narrowText, const std::unordered_set<std::string>& set, FlatMap<const char>& answers,
                     std::vector<char>& some)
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
        db.store->readMany(stored.data(), stored.size(),
                           [&](Loid l, int32_t cls, const void* data, std::size_t size) {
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
