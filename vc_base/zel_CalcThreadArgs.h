#pragma once
// zel_CalcThreadArgs: what the calculation manager hands to the thread it
// starts when a calculation would run on a stack that is already deep. The
// manager fills the record on its own stack and waits for the thread; the
// thread runs the same calculation with the first four fields, stores what
// it returns in the result and ends. The record owns none of them. What the
// calculation raised on the thread is kept beside the result, for the
// manager to raise again on its own stack.

#include <exception>

class zel_CalculationManager;
class zel_Property;
class zel_PropertyObject;
class zel_String;

class zel_CalcThreadArgs {
public:
    // The four arguments in order; no result yet.
    zel_CalcThreadArgs(zel_CalculationManager* manager, zel_PropertyObject* object, const zel_String* propertyName,
                       zel_Property* property)
        : m_manager(manager), m_object(object), m_propertyName(propertyName), m_property(property)
    {}

    zel_CalculationManager* m_manager;
    zel_PropertyObject* m_object;
    const zel_String* m_propertyName;
    zel_Property* m_property;
    // The calculated value, or null.
    zel_Property* m_result = nullptr;
    // The failure of the calculation on the thread, or none.
    std::exception_ptr m_failure;
};
