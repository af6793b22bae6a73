#pragma once
// ow_ObjectStamp: names one object as the table dialogs hand changed and
// removed objects to a table view. The stamp keeps the object's identity
// beside the pointer, so a stamp kept past the object's life answers null
// rather than another object that came to live at the same address.

#include "vc_Action.h"
#include "zel_PropertyObject.h"

#include <cstdint>

class ow_ObjectStamp {
public:
    explicit ow_ObjectStamp(zel_PropertyObject* object) : m_object(object), m_identity(vc_objectIdentity(object)) {}

    // The object named; null when none or no longer there.
    zel_PropertyObject* object() const
    {
        return m_object != nullptr && vc_stillThere(m_object, m_identity) ? m_object : nullptr;
    }

private:
    zel_PropertyObject* m_object;
    std::int64_t m_identity;
};
