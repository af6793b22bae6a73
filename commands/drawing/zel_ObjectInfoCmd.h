#pragma once
// zel_ObjectInfoCmd ("ObjectInfoCmd"): shows the information of the plant
// objects whose graphics lie at the CAD application's current point: one
// object directly, several through their popup menu (the information
// manager decides). The point is taken when the command is built, so it is
// the one current when the message arrives. Objects that are not plant
// objects with graphics (property texts, connection markers) are not shown.

#include "vc_Collection.h"
#include "zel_Command.h"
#include "zel_Point.h"

#include <memory>

class zel_PropertyObject;

class zel_ObjectInfoCmd : public zel_Command {
public:
    zel_ObjectInfoCmd() = default;
    // The point from the CAD application (kept at its initial value without one).
    explicit zel_ObjectInfoCmd(zel_CmdInterpreter* interpreter);
    explicit zel_ObjectInfoCmd(const zel_Point& point) : m_point(std::make_unique<zel_Point>(point)) {}
    // Not copyable: an empty command, reported.
    zel_ObjectInfoCmd(const zel_ObjectInfoCmd& other);
    // Empties the collection; the objects are not deleted.
    ~zel_ObjectInfoCmd() override;

    int step() override;

    const zel_Point& point() const { return *m_point; }
    const vc_Collection<zel_PropertyObject>& objects() const { return m_objects; }

private:
    // Held on the heap: a point's destructor may throw, a command's may not.
    std::unique_ptr<zel_Point> m_point = std::make_unique<zel_Point>();
    vc_Collection<zel_PropertyObject> m_objects;
};
