#pragma once
// What the sources of query evaluation (query*.cpp) share: the element
// types of stored numbers, the comparisons of the terms, the terms of a plan
// and the walk of its tree.

#include "engine/query.h"

#include <cstdint>
#include <memory>
#include <string>

namespace odb {

namespace query_detail {

enum class Elem : uint8_t { I8, U8, I16, U16, I32, U32, I64, U64, F64 };

long double readNumber(const unsigned char* p, Elem e);
bool compareNumbers(long double x, long double y, o_opertype op);
[[noreturn]] void badPath(const std::string& path, const std::string& why);

}  // namespace query_detail

using namespace query_detail;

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
    int group = -1;        // the path group of an any-quantified text term
    bool literal = false;  // a pattern without "*", "?" and "[": the text itself

    bool compareNumber(const unsigned char* p) const { return compareNumbers(readNumber(p, elem), number, op); }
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

template <class TermAnswer>
bool QueryPlan::evalTree(int index, const TermAnswer& term) const
{
    const Node& n = m_nodes[std::size_t(index)];
    switch (n.kind) {
    case PredNode::Kind::False:
        return false;
    case PredNode::Kind::Not:
        return !evalTree(n.a, term);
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
    case PredNode::Kind::Term:
        return term(n);
    }
    return false;
}
}  // namespace odb
