#pragma once
// Query predicates of the binding: attribute paths, values, terms and their
// combinations. PClass::select and PDOM::select_with_vstr evaluate them.
//
// An attribute path names an attribute by its qualified name
// ("zel_PropertyObject::pType.zel_String::pStr"); a path that goes on
// through a link or a link vector to an attribute of the linked objects
// separates its steps with one tab character. A step without "::" names no
// attribute of any class: a term on it holds for no object (callers use
// such a term as a predicate that selects nothing). A qualified step that no
// registered class declares raises PError::BadArgument when the query runs.
//
// How a term compares (see engine/query.h for the whole rule):
//   numbers        by value (char, o_u1b, o_2b, o_u2b, o_4b, o_8b, o_double
//                  ... against an integer or a double)
//   narrow text    a vector of char against a narrow text, byte by byte
//   wide text      a vector of o_u2b (UTF-16) against a text taken as UTF-8
//   links          a link or link vector against an object or the null link
//                  (PBuffer(0))
//   patterns       O_MATCH / O_NOT_MATCH on text: * any run, ? one
//                  character, [...] a set ([!...] or [^...] its complement)
// On a vector, or through a link vector, a term holds when any element
// satisfies it; with term flag 1 (set_flags(1)) when every element does, so
// "not equal" with flag 1 means that no element equals the value.
//
// An empty PPredicate (the default) is no condition: it selects every
// object, and joined with another predicate by AND or OR it gives the other.

#include "odb_types.h"

#include <cstddef>
#include <memory>
#include <string>

class PObject;
class PLink;
class PBuffer;
class PPredTerm;

namespace odb {
struct PredNode;
}

// The path of an attribute, as text.
class PAttribute {
public:
    PAttribute(const char* path);
    PAttribute(std::string path) noexcept : m_path(std::move(path)) {}

    const char* name() const noexcept { return m_path.c_str(); }
    const std::string& path() const noexcept { return m_path; }

    // Terms comparing the attribute with a value.
    PPredTerm operator==(const PBuffer& value) const;
    PPredTerm operator!=(const PBuffer& value) const;
    PPredTerm operator<(const PBuffer& value) const;
    PPredTerm operator<=(const PBuffer& value) const;
    PPredTerm operator>(const PBuffer& value) const;
    PPredTerm operator>=(const PBuffer& value) const;

private:
    std::string m_path;
};

// The value of a term: an integer, a double, a narrow text, or an object
// (a link; the null link from a null object or nullptr). The integer 0
// stands for the null link when it is compared with a link.
class PBuffer {
public:
    enum class Kind : uint8_t { Int, UInt, Double, Text, Object };

    PBuffer(int v) noexcept : m_kind(Kind::Int), m_int(v) {}
    PBuffer(unsigned v) noexcept : m_kind(Kind::UInt), m_uint(v) {}
    PBuffer(long v) noexcept : m_kind(Kind::Int), m_int(v) {}
    PBuffer(unsigned long v) noexcept : m_kind(Kind::UInt), m_uint(v) {}
    PBuffer(long long v) noexcept : m_kind(Kind::Int), m_int(v) {}
    PBuffer(unsigned long long v) noexcept : m_kind(Kind::UInt), m_uint(v) {}
    PBuffer(double v) noexcept : m_kind(Kind::Double), m_double(v) {}
    // A null text is the empty text.
    PBuffer(const char* text) : m_kind(Kind::Text), m_int(0), m_text(text ? text : "") {}
    PBuffer(const std::string& text) : m_kind(Kind::Text), m_int(0), m_text(text) {}
    // A persistent object (BadArgument for a transient one); null: the null link.
    PBuffer(const PObject* object);
    PBuffer(const PLink& link) noexcept;
    PBuffer(std::nullptr_t) noexcept : m_kind(Kind::Object), m_loid(0) {}

    Kind kind() const noexcept { return m_kind; }
    int64_t intValue() const noexcept { return m_int; }
    uint64_t uintValue() const noexcept { return m_uint; }
    double doubleValue() const noexcept { return m_double; }
    const std::string& text() const noexcept { return m_text; }
    odb::Loid loid() const noexcept { return m_loid; }

private:
    Kind m_kind;
    union {
        int64_t m_int;
        uint64_t m_uint;
        double m_double;
        odb::Loid m_loid;
    };
    std::string m_text;
};

// One comparison: attribute path, operator and value, with flags (1: every
// element of a vector must satisfy the comparison, not just one).
class PPredTerm {
public:
    PPredTerm(const PAttribute& attribute, o_opertype op, const PBuffer& value);
    // The operator as its number (0 to 7); BadArgument for any other.
    PPredTerm(const PAttribute& attribute, int op, const PBuffer& value);

    PPredTerm& set_flags(o_4b flags) noexcept
    {
        m_flags = flags;
        return *this;
    }
    o_4b get_flags() const noexcept { return m_flags; }

    const PAttribute& attribute() const noexcept { return m_attribute; }
    o_opertype op() const noexcept { return m_op; }
    const PBuffer& value() const noexcept { return m_value; }

private:
    PAttribute m_attribute;
    o_opertype m_op;
    PBuffer m_value;
    o_4b m_flags = 0;
};

// Terms joined by AND, OR and NOT. Copies share the (immutable) tree.
class PPredicate {
public:
    PPredicate() noexcept = default;
    PPredicate(const PPredTerm& term);

    // No condition: every object satisfies it.
    bool is_empty() const noexcept { return !m_root; }

    // The tree, for the engine; null when empty.
    const odb::PredNode* _v_root() const noexcept { return m_root.get(); }

    friend PPredicate operator&&(const PPredicate& a, const PPredicate& b);
    friend PPredicate operator||(const PPredicate& a, const PPredicate& b);
    // The negation; of the empty predicate, a predicate no object satisfies.
    friend PPredicate operator!(const PPredicate& a);

private:
    explicit PPredicate(std::shared_ptr<const odb::PredNode> root) noexcept : m_root(std::move(root)) {}
    std::shared_ptr<const odb::PredNode> m_root;
};

PPredicate operator&&(const PPredicate& a, const PPredicate& b);
PPredicate operator||(const PPredicate& a, const PPredicate& b);
PPredicate operator!(const PPredicate& a);
