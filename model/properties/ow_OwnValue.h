#pragma once
// ow_OwnValue: a property value an object reads from itself for the length of a scope (getProperty), given
// back through the object's deleteProperty at the end of the scope. False when the object has no such value.

#include "zel_PropertyObject.h"
#include "zel_UcString.h"

class zel_Property;

class ow_OwnValue {
public:
    ow_OwnValue(zel_PropertyObject* owner, const wchar_t* name)
        : m_owner(owner), m_value(owner->getProperty(zel_UcString(name)))
    {}
    ow_OwnValue(const ow_OwnValue&) = delete;
    ow_OwnValue& operator=(const ow_OwnValue&) = delete;
    ~ow_OwnValue()
    {
        if (m_value)
            m_owner->deleteProperty(m_value);
    }
    explicit operator bool() const { return m_value != nullptr; }
    zel_Property* operator->() const { return m_value; }
    zel_Property* get() const { return m_value; }

private:
    zel_PropertyObject* m_owner;
    zel_Property* m_value;
};
