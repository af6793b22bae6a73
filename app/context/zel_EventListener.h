#pragma once
// The optional listener of an outside system that the global context may
// hold (none is registered in this system): it tells which objects belong to
// an interface with that system, so that deleting them can warn first, and
// hears when an exchange with that system has read its answer.

class zel_PropertyObject;

class zel_EventListener {
public:
    virtual ~zel_EventListener() = default;
    virtual bool isInterfaceObject(zel_PropertyObject* object) = 0;
    // An exchange with the outside system has read its answer and is about
    // to write it into the objects.
    virtual void exchangeResultsRead() {}
};
