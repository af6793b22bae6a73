#pragma once
// What the tests of the plant, document and CAD-side classes share beside the
// schema tests' database fixture: the classes as handles that make and load
// objects without naming their types, and an object's stored attributes read
// through its registered layout.

#include "schema_fixture.h"

#include "PClass.h"
#include "PLink.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace planttest {

// A registered class as the tests handle it without knowing its type: make a
// persistent object (its start, not its PObject part), find a stored one by
// its link.
struct ClassHandle {
    std::string name;
    PClass* cls;
    std::function<void*()> make;
    std::function<void*(const PLink&)> load;
    std::function<PObject*(void*)> asPObject;
};

template <class T>
ClassHandle handleOf()
{
    PClass* cls = PClassObject<T>::Pointer();
    return ClassHandle{cls->name(), cls, [] { return static_cast<void*>(schematest::newPersistent<T>()); },
                       [](const PLink& link) { return static_cast<void*>(static_cast<T*>(link.get())); },
                       [](void* object) { return static_cast<PObject*>(static_cast<T*>(object)); }};
}

// The 22 plant, document and CAD-side classes, in the registration order.
const std::vector<ClassHandle>& plantClasses();
// A class that can be made for a link of the registered type name: the class
// itself, or a concrete class derived from it.
const ClassHandle& makerFor(const std::string& typeName);

// One stored attribute's value: its qualified name and its bytes (raw bytes
// of a scalar, a vector's bytes, the LOIDs of a link or link vector).
struct StoredValue {
    std::string qname;
    std::string bytes;
    bool operator==(const StoredValue&) const = default;
};
void PrintTo(const StoredValue& v, std::ostream* os);

// Every stored attribute of the object at start, by the layout of cls.
std::vector<StoredValue> storedValues(PClass* cls, const void* start);

}  // namespace planttest
