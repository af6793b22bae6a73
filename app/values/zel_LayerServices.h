#pragma once
// What the persistent base and the error reports ask of the layers above
// them: the database object (sessions, object use, lock holders, the names
// of databases and objects) and the property objects (what an object tells
// about itself in a report). Each layer installs its implementation at
// start-up; until then the defaults answer from the binding alone (a session
// of the binding is open or not) and as if no object were a property object.

#include <cstdint>

class vc_String;
class zel_UcString;
class zel_UnitElement;
class zel_PersistentObject;
template <class T>
class vc_Collection;

// Implemented by the database layer.
class zel_DatabaseServices {
public:
    static zel_DatabaseServices& current();
    // null: back to the defaults. The services are not owned.
    static void install(zel_DatabaseServices* services);

    virtual ~zel_DatabaseServices() = default;

    // A session is open: the database object's, or one begun with the
    // binding itself (tools, tests), or one the kernel state declares open.
    virtual bool isSessionOpen() const;
    // The object was taken into use (released false) or given back.
    virtual void trackObjectUse(zel_PersistentObject* /*object*/, bool /*released*/) {}
    virtual void lockHolderText(const zel_PersistentObject* /*object*/, int16_t& /*lockMode*/, vc_String& /*text*/) {}
    // Commits the session's work, which gives back its locks; stillInUse
    // receives the cached objects that are still in use.
    virtual void commitOwnWork(vc_Collection<zel_PersistentObject>& /*stillInUse*/) {}
    // While set, giving back an object starts no release of its own.
    virtual void setReleasing(bool /*releasing*/) {}
    // The name of the database that holds the object, and its LOID text.
    virtual vc_String databaseNameOf(zel_PersistentObject* object);
    virtual vc_String loidText(zel_PersistentObject* object);
};

// Implemented by the object model.
class zel_ObjectDescriptions {
public:
    static zel_ObjectDescriptions& current();
    static void install(zel_ObjectDescriptions* descriptions);

    virtual ~zel_ObjectDescriptions() = default;

    virtual bool isPropertyObject(const zel_PersistentObject* /*object*/) const { return false; }
    // A property object's type code and name; a property definition's
    // object type and name. Empty for any other object.
    virtual vc_String propertyObjectType(zel_PersistentObject* object);
    virtual vc_String propertyObjectName(zel_PersistentObject* object);
    virtual vc_String definitionObjectType(zel_PersistentObject* object);
    virtual vc_String definitionName(zel_PersistentObject* object);
    // The unit element of a calculation unit among the definition
    // database's global elements; null when there is none.
    virtual const zel_UnitElement* definitionUnitElement(const zel_UcString& /*unit*/) const { return nullptr; }
};
