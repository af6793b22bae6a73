#pragma once
// cm_PropagateConnection: copies the data of one connection point to the
// other connection points of the same objects. The user chooses the point
// among those of the objects; the rules file "copyconn.cpr" of the global
// configuration folder says which properties of the plant object describe
// a point of each kind: one ";"-separated line per kind, word 0 the point's
// type code, words 1.. the property names; word k of one kind corresponds
// to word k of every other kind.
//
// Steps: 1 read the rules, 2 collect the points, 3 choose one, 4 propagate.
// What ends the command without its work (no points, no single choice, no
// rules file) is shown to the user; a missing rules file also goes to the
// error file.

#include "vc_Collection.h"
#include "zel_Command.h"
#include "zel_TokenString.h"

#include <vector>

class zel_ConnectionPoint;
class zel_PropertyObject;

class cm_PropagateConnection : public zel_Command {
public:
    cm_PropagateConnection() = default;
    explicit cm_PropagateConnection(const vc_Collection<zel_PropertyObject>& objects);
    explicit cm_PropagateConnection(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}
    ~cm_PropagateConnection() override = default;

    int step() override;

    // The rules file's path.
    static vc_String rulesPath();
    const std::vector<zel_TokenString>& rules() const { return m_rules; }
    const vc_Collection<zel_PropertyObject>& offeredPoints() const { return m_points; }

private:
    void readRules();
    void collectPoints();
    bool choosePoint();
    void propagate();
    // The first rule line of the type code; null when none.
    const zel_TokenString* ruleOf(const zel_String& typeCode) const;

    vc_Collection<zel_PropertyObject> m_objects;
    std::vector<zel_TokenString> m_rules;
    vc_Collection<zel_PropertyObject> m_points;
    zel_PropertyObject* m_chosen = nullptr;
    bool m_rulesMissing = false;
};
