#pragma once
// Query evaluation: predicates over objects as the session sees them (the
// cached object when it is in memory, so the session's own changes count;
// else the stored blob, read attribute by attribute without activating).
//
// Paths. A path is one or more steps separated by a tab; each step is a
// qualified attribute name. Every step but the last must be a link or a
// link vector (two-way links included): the next step applies to the
// object it links to, or to each object of the vector. Targets come from
// the cache when the session has them (deleted ones are passed over), else
// from their database's store; a target that no longer exists is passed
// over, one whose database is not connected raises NotConnected.
//
// Checks, made once before any object is looked at:
//   - a step without "::" names no attribute of any class: the term holds
//     for no object (and its negation for every object);
//   - a qualified step that no registered class declares raises
//     BadArgument naming the path and the step;
//   - an o_ptr step, a step after a non-link, and a value the attribute
//     cannot be compared with (text against a number, a number against a
//     link, a pattern against a number or a link, an order against a link)
//     raise BadArgument.
// An object (or a target) whose class lacks the attribute of a step makes
// the term false for that object.
//
// Values:
//   scalars         by numeric value (char and o_1b signed, o_u1b and o_u2b
//                   unsigned); a char also compares with a text as a text
//                   of that one character
//   vector of char  one narrow text, up to its first 0 byte; compared byte
//                   by byte (unsigned), like strcmp
//   vector of o_u2b one wide text (UTF-16LE units up to the first unit 0),
//                   converted to UTF-8 and then compared as narrow text: the
//                   buffer's text is taken as UTF-8 (the code page of narrow
//                   text in this system; callers pass UTF-8 for patterns)
//   other vectors   element by element
//   link            its LOID against an object or the null link (0)
//   link vector     element by element, as links
// Quantifiers: any element (default) or every element (term flag 1) of a
// vector leaf and of every link vector on the path; an empty vector
// satisfies "every" and fails "any"; a null link on the path reaches
// nothing (so the term fails "any" and holds "every").
// Patterns (O_MATCH, O_NOT_MATCH) work on characters (UTF-8 sequences):
// "*" any run, "?" one character, "[abc]", "[a-z]", "[!a]" or "[^a]" a set;
// a "[" without its "]" is itself; there is no escape character (texts hold
// backslashes as path separators). Matching is case-sensitive.

#include "PQuery.h"
#include "engine/session.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace odb {

// A node of a predicate tree. Trees are immutable once built and shared
// between copies of a PPredicate.
struct PredNode {
    enum class Kind : uint8_t { Term, And, Or, Not, False };
    Kind kind;
    std::unique_ptr<PPredTerm> term;  // Kind::Term
    std::shared_ptr<const PredNode> a;
    std::shared_ptr<const PredNode> b;  // And, Or
};

// The objects a query reaches, read once per query.
class TargetReader {
public:
    explicit TargetReader(Session& s) noexcept : m_session(s) {}

    // The object of loid as the session sees it; false when it is gone
    // (deleted in this session, or no longer stored). NotConnected when its
    // database is not connected.
    bool access(Loid loid, ObjectAccess& out);
    // Called before each object a query judges: forgets the stored targets
    // when they grow too many (never while a path walk holds one).
    void startObject();

    Session& session() const noexcept { return m_session; }

private:
    struct Entry {
        const ClassInfo* info = nullptr;
        std::string blob;
        bool gone = false;
    };
    Session& m_session;
    std::unordered_map<Loid, Entry> m_stored;
};

// One path, checked, with the attribute of each step found per class.
class AttributePath {
public:
    // Raises BadArgument as told above.
    explicit AttributePath(const std::string& path);

    const std::string& text() const noexcept { return m_text; }
    // The path names no attribute of any class.
    bool never() const noexcept { return m_never; }
    std::size_t steps() const noexcept { return m_steps.size(); }
    // The attribute of the last step as its declaring class registers it.
    const AttrInfo& leaf() const noexcept { return *m_steps.back().declared; }
    // The class that declares step i's attribute (null for a path that
    // names no attribute).
    const ClassInfo* declaringClass(std::size_t i) const noexcept { return m_steps[i].declaringClass; }

    // The index of step i's attribute in info->attrs, -1 when the class has
    // no such attribute.
    int indexIn(std::size_t i, const ClassInfo* info) const;
    // The same, looked up without remembering the answer: only reads (for
    // the work pool's threads).
    int findIndex(std::size_t i, const ClassInfo* info) const;

    // The LOIDs of the links the path reaches at its last step (a link or a
    // link vector), in path order, nulls left out.
    void collectLinks(TargetReader& reader, const ObjectAccess& a, std::vector<Loid>& out) const;

private:
    struct Step {
        std::string qname;
        const AttrInfo* declared = nullptr;
        const ClassInfo* declaringClass = nullptr;
        mutable std::vector<std::pair<const ClassInfo*, int>> seen;
    };
    void collectFrom(TargetReader& reader, std::size_t step, const ObjectAccess& a, std::vector<Loid>& out) const;

    std::string m_text;
    bool m_never = false;
    std::vector<Step> m_steps;
};

// A predicate prepared for evaluation. Raises BadArgument when a term's
// path or value cannot be used (see above).
class QueryPlan {
public:
    explicit QueryPlan(const PPredicate& predicate);
    ~QueryPlan();
    QueryPlan(const QueryPlan&) = delete;
    QueryPlan& operator=(const QueryPlan&) = delete;

    // No condition: every object matches.
    bool empty() const noexcept { return m_nodes.empty(); }
    bool matches(TargetReader& reader, const ObjectAccess& a) const;
    // What matches answers for each of n objects in memory (passes[i] 1 or
    // 0), judged all at once: one step of a path at a time over the whole
    // list, so that the misses of many objects overlap, and a text that
    // objects share (one block in memory) compared once. False, with nothing
    // judged, when the plan tests anything but texts against sets of literal
    // texts (see Node::set) or when a path reaches an object that is not in
    // memory: the caller judges one object at a time then. With readTargets,
    // the objects a step of a path reaches that are not in memory (of a
    // connected database) are first read into memory, each step's in one
    // group read with the session's default lock; false only for those that
    // are still missing then (gone from the store, or of a database not
    // connected).
    bool matchesAll(Session& s, const ObjectAccess* objects, std::size_t n, char* passes,
                    bool readTargets = false) const;
    // As matchesAll, but a piece of the list it cannot judge leaves the rest
    // judged: passes[i] is kNotJudged for the objects of such pieces (all of
    // them when the plan cannot judge lists), for the caller to judge one at
    // a time. The list is cut in pieces on the work pool's threads.
    static constexpr char kNotJudged = 2;
    void judgeList(Session& s, const ObjectAccess* objects, std::size_t n, char* passes,
                   bool readTargets = false) const;
    // As judgeList for objects a caller holds: each that is an object of
    // the session in memory, not deleted, of the database dbid is judged
    // (or marked kNotJudged), any other passes not (0).
    void judgeResident(Session& s, PObject* const* objects, std::size_t n, uint16_t dbid, char* passes,
                       bool readTargets = false) const;
    // Asks the processor for what matches will read of an object in memory,
    // one stage of the way at a time (0: the attributes its paths start
    // with; 1: their vectors and the objects single links name; 2: the
    // objects the vectors list; 3: those objects' attributes), each stage
    // reading only what the previous one fetched.
    void prefetch(Session& s, const ClassInfo& info, const char* obj, int stage) const;

private:
    struct Term;
    struct Node {
        PredNode::Kind kind;
        int term = -1;  // Kind::Term
        int a = -1;     // Kind::Not
        // Kind::And and Kind::Or: the operands of a whole chain of the same
        // kind, in order (a long conjunction is evaluated in one loop).
        std::vector<int> operands;
        // A set test standing for many terms of a chain that compare the
        // texts of one path with literal texts: in an Or chain "some text of
        // the path is one of them" (terms "path matches text"), in an And
        // chain "no text of the path is one of them" (negated such terms).
        // kind is Term then, term one of the terms (for the path), set the
        // index of the texts in m_sets.
        int set = -1;
        bool none = false;
    };
    void collectOperands(const PredNode* n, PredNode::Kind kind, std::vector<int>& out);
    // Whether the subtree holds set tests only (with And, Or, Not, False);
    // collects the set tests met in m_listSets.
    bool collectListSets(int node);
    // A piece of a list judged by matchesAll, on whichever thread of the work
    // pool takes it, and how far it got.
    struct ListChunk;
    // The chunk's objects judged until it is done, or it meets an object a
    // path reaches that is not in memory (Reading: its LOIDs in
    // chunk.missing, to be read by the caller before the chunk goes on), or
    // something only the caller's way can judge (Failed). Reads memory only
    // and writes only the chunk and the chunk's own answers.
    void judgeChunk(Session& s, char* passes, ListChunk& chunk, bool readTargets) const;
    // The chunk's objects found from the objects a caller holds.
    void prepareChunk(PObject* const* objects, uint16_t dbid, char* passes, ListChunk& chunk) const;
    // The chunks judged on the work pool, the objects they miss read between the passes.
    void judgeChunks(Session& s, PObject* const* objects, uint16_t dbid, std::vector<ListChunk>& chunks, char* passes,
                     bool readTargets) const;
    // For each of the m objects objects[at[k]], whether some text reached
    // through the set test's path is in its set (some[k]); as judgeChunk
    // tells, the chunk's state when it cannot say.
    void someInSet(Session& s, const Node& test, const ObjectAccess* objects, const uint32_t* at, std::size_t m,
                   std::vector<char>& some, ListChunk& chunk, bool readTargets) const;
    // The predicate's tree from node down, each term answered by term(node).
    template <class TermAnswer>
    bool evalTree(int node, const TermAnswer& term) const;
    // Replaces the operands of a chain that test literal texts of one path
    // by one set test per path.
    void groupLiterals(Node& chain);
    // The literal text term an operand of a chain stands for (an Or chain's
    // operand itself, an And chain's under a Not); null when it is none.
    const Term* literalTermOf(int operand, bool negated) const;
    int compile(const PredNode* n);
    bool eval(TargetReader& reader, int node, const ObjectAccess& a) const;
    bool evalTerm(TargetReader& reader, const Term& t, std::size_t step, const ObjectAccess& a) const;
    bool evalGrouped(TargetReader& reader, const Term& t, const ObjectAccess& a) const;
    // The texts reached through t's path from a, gathered once per object.
    const std::vector<std::string>& groupTexts(TargetReader& reader, const Term& t, const ObjectAccess& a) const;
    void gatherTexts(TargetReader& reader, const Term& t, std::size_t step, const ObjectAccess& a,
                     std::vector<std::string>& out) const;

    std::vector<Node> m_nodes;
    std::vector<std::unique_ptr<Term>> m_terms;
    int m_root = -1;
    // Text terms that share a path (a predicate that tests many codes
    // against the types of an object's majors) read the path's texts once
    // per object: the texts of each path group and the object they are for.
    std::vector<std::string> m_groupPaths;
    std::vector<std::unordered_set<std::string>> m_sets;
    std::unordered_map<std::string, std::shared_ptr<const AttributePath>> m_paths;
    mutable std::vector<std::vector<std::string>> m_groupTexts;
    mutable std::vector<uint64_t> m_groupStamp;
    // The paths of the terms, each once, and the attributes they start with per class.
    std::vector<const AttributePath*> m_uniquePaths;
    const std::vector<const AttrInfo*>& firstSteps(const ClassInfo& info) const;
    void prefetchTargetSteps(Session& s, Loid target) const;
    mutable std::vector<std::pair<const ClassInfo*, std::vector<const AttrInfo*>>> m_firstSteps;
    mutable uint64_t m_stamp = 0;
    // The plan is made of set tests only (matchesAll judges lists), and those tests' nodes.
    bool m_listable = false;
    std::vector<int> m_listSets;
};

// Pattern match of text against pattern (see above).
bool matchPattern(std::string_view pattern, std::string_view text);

// UTF-16LE units (bytes, possibly unaligned) up to the first unit 0 as
// UTF-8; unpaired surrogates become U+FFFD.
std::string utf16leToUtf8(const unsigned char* data, std::size_t bytes);

// The objects of the class (with subclasses when deep) in db that satisfy
// the predicate, in LOID order.
std::vector<Loid> selectObjects(Session& s, Database& db, PClass* cls, bool deep, const PPredicate& predicate);

// The objects reached through path from object (the last step a link or
// link vector) that lie in db and satisfy the predicate, in path order,
// each once.
std::vector<Loid> selectThroughPath(Session& s, Database& db, const PObject* object, const std::string& path,
                                    const PPredicate& predicate);

// What the predicate answers for each of n objects, as the session sees
// them: passes[i] 1 or 0. Each is judged as it is in memory; one that is no
// object of the session in memory (a transient object, say), is deleted or
// lies in another database than db passes not. With readTargets the objects
// the predicate's paths reach are read into memory where they are missing
// (see QueryPlan::matchesAll); the answers are the same either way.
void judgeObjects(Session& s, Database& db, PObject* const* objects, std::size_t n, const PPredicate& predicate,
                  char* passes, bool readTargets = false);

}  // namespace odb
