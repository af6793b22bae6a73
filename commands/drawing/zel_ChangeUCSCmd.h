#pragma once
// zel_ChangeUCSCmd ("ChangeUCSCmd"): asks the user of the CAD application for
// the new origin, a point on the new X axis and a point on the new XY plane,
// then makes that coordinate system the CAD application's current one. The
// user gives up at any question: the coordinate system stays as it was.
// Without a CAD application, or without its coordinate-system interface,
// the command reports why and ends without a change.

#include "zel_Command.h"
#include "zel_Point.h"

#include <memory>

class zel_ChangeUCSCmd : public zel_Command {
public:
    zel_ChangeUCSCmd() = default;
    explicit zel_ChangeUCSCmd(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}
    zel_ChangeUCSCmd(const zel_ChangeUCSCmd& other);
    ~zel_ChangeUCSCmd() override;

    int step() override;

    const zel_Point& origin() const { return *m_origin; }
    const zel_Point& xAxisPoint() const { return *m_xAxis; }
    const zel_Point& pointOnArea() const { return *m_pointOnArea; }

private:
    // Held on the heap: a point's destructor may throw, a command's may not.
    std::unique_ptr<zel_Point> m_pointOnArea = std::make_unique<zel_Point>();
    std::unique_ptr<zel_Point> m_xAxis = std::make_unique<zel_Point>();
    std::unique_ptr<zel_Point> m_origin = std::make_unique<zel_Point>();
};
