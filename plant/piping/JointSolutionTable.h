#pragma once
// JointSolutionTable: which part types go between two neighbouring
// joint ends, read once from the rule files the environment lists
// (vc_Environment::getSolFiles). A rule line "A;B;X,Y,Z" answers X, Y, Z for
// the pair (A, B) and Z, Y, X for (B, A); the first line that defines a pair
// wins. Keys are compared exactly (letter case counts).

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <cstdint>

class JointSolutionTable {
public:
    // The table of the process, loaded on first use.
    static JointSolutionTable& instance();
    // The part types between the two ends, in order from the first to the second (separator ","); an
    // empty list when the pair has no rule.
    vc_TokenString lookup(const vc_String& first, const vc_String& second) const;
    // Binary search: true and the position of the pair, or false and the position to insert it at.
    bool find(const vc_String& first, const vc_String& second, uint32_t& position) const;
    // Reads every rule file into the table.
    void load();
    // Forgets every rule (the next load reads the files again).
    void clear();
    uint32_t count() const { return m_firstKeys.count(); }

    JointSolutionTable() = default;
    ~JointSolutionTable();
    JointSolutionTable(const JointSolutionTable&) = delete;
    JointSolutionTable& operator=(const JointSolutionTable&) = delete;

private:
    vc_Collection<vc_String> m_firstKeys;       // owning
    vc_Collection<vc_String> m_secondKeys;      // owning
    vc_Collection<vc_TokenString> m_partLists;  // owning
};
