#pragma once
// What the parts of the special links share: the type test against a list,
// the session's object manager, direct walks by type code and connection
// points by name. Inline, so that each part compiles on its own.

#include "ow_GlobalContext.h"
#include "owu_ElectricSupport.h"
#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace giu_speciallink {

using Objects = vc_Collection<zel_PropertyObject>;

inline bool isAnyOf(const zel_PropertyObject* object, std::initializer_list<const char*> codes)
{
    for (const char* code : codes)
        if (typeIs(object, code))
            return true;
    return false;
}

// The session's object manager; null when it has none.
inline zel_ObjectManager* objectManager()
{
    return ow_GlobalContext::instance().objectManager();
}

// The direct sub / major objects over the link kinds, of the type (all for null), in order.
inline Objects subsOf(zel_PropertyObject* object, int kinds, const char* code = nullptr)
{
    return owu_electric::subsOfType(object, kinds, code);
}

inline Objects majorsOf(zel_PropertyObject* object, int kinds, const char* code = nullptr)
{
    return owu_electric::majorsOfType(object, kinds, code);
}

// The object's point of the name; made with the point type when missing and
// create is set; null for an object without points.
inline zel_ConnectionPoint* pointOf(zel_PropertyObject* object, const zel_String& name, bool create,
                                    const char* pointType = "")
{
    auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!owner)
        return nullptr;
    if (zel_ConnectionPoint* found = owner->findConnectionPoint(name))
        return found;
    return create ? owner->createConnectionPoint(name, zel_String(pointType)) : nullptr;
}

}  // namespace giu_speciallink
