// Stand-in: making an object from the default object of its type, the least
// the first administrator of a new installation needs, until the object
// manager's creation is built.

#include "zel_ObjectManager.h"

#include "ow_User.h"
#include "zel_WorldObject.h"

#include <cstring>

namespace {

// The stored members of another property object, reached the way a derived
// class may.
struct TemplateObjectFields : zel_PropertyObject {
    static constexpr auto type = &TemplateObjectFields::pType;
    static constexpr auto properties = &TemplateObjectFields::pProperties;
};

}  // namespace

zel_PropertyObject* zel_ObjectManager::createObject(const char* type)
{
    zel_WorldObject* model = nullptr;
    for (std::size_t i = 0; i < pDefaultObjects.size() && !model; ++i) {
        zel_WorldObject* candidate = pDefaultObjects[i].get();
        if (candidate && std::strcmp(candidate->type().asChar(), type) == 0)
            model = candidate;
    }
    if (!model)
        return nullptr;
    zel_WorldObject* object = std::strcmp(type, "VCS-USER") == 0
                                  ? static_cast<zel_WorldObject*>(new (PClassObject<ow_User>::Pointer()) ow_User())
                                  : new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
    object->*TemplateObjectFields::type = type;
    // Stored values are shared: the new object refers to the default object's.
    object->*TemplateObjectFields::properties = model->*TemplateObjectFields::properties;
    return object;
}
