#pragma once
// The optional listener of an outside system that the global context may
// hold (none is registered in this system): it tells which objects belong to
// an interface with that system, so that deleting them can warn first.

class zel_PropertyObject;

class zel_EventListener {
public:
    virtual ~zel_EventListener() = default;
    virtual bool isInterfaceObject(zel_PropertyObject* object) = 0;
};
