#pragma once
// VirtualCmdSystem: the command system as the object model and the CAD event
// interface reach it, through ow_GlobalContext::cmdSystem (null while no
// command system is installed; callers then skip the command). The command
// framework supplies the implementation; each operation here answers as a
// command system that cannot run it.

class zel_PropertyObject;

class VirtualCmdSystem {
public:
    VirtualCmdSystem() = default;
    VirtualCmdSystem(const VirtualCmdSystem&) = delete;
    VirtualCmdSystem& operator=(const VirtualCmdSystem&) = delete;
    virtual ~VirtualCmdSystem() = default;

    // Runs the assign-all command for the two objects, in that order.
    virtual void assignAll(zel_PropertyObject* /*object*/, zel_PropertyObject* /*other*/) {}
};
