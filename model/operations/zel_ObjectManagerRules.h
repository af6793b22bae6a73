#pragma once
// zel_ObjectManagerRules: what plant objects ask the session's object manager when they are linked: the
// relation rule for a pair of object types and the link kinds under which one object may be assigned or
// linked under another, and the logged-in user with the users' data. The object manager and the user
// manager live in the managers layer, which installs the answers at start-up; until then (and while the
// session has no object manager) there is no rule and every kind is 0, and nobody is logged in.

#include "zel_String.h"
#include "zel_TokenString.h"

class zel_PropertyObject;
class zel_WorldObject;
class vc_String;
template <class T>
class vc_Collection;

// One relation rule of a pair (major type, sub type).
struct zel_RelationRule {
    // "1:n": the sub hangs under only one structure object of the listed major types; "1:1": in addition
    // the major holds only one structure sub of the sub's type; anything else: no rule.
    zel_String text;
    // The major types that the rule names, separated by ",".
    zel_TokenString majorTypes{"", ","};
    // Word 0 an ancestor type code, word 1 a ";"-separated list of type codes; words separated by ":".
    zel_TokenString ancestorRule{"", ":"};
};

class zel_ObjectManagerRules {
public:
    virtual ~zel_ObjectManagerRules() = default;

    // Whether the session has an object manager.
    virtual bool hasObjectManager() const { return false; }
    // The rule for objects of subType linked under objects of majorType; an empty text when there is none.
    virtual zel_RelationRule relationRule(const zel_String& majorType, const zel_String& subType);
    // 0 when the object may not be put under the major, otherwise the link kind to use.
    virtual int mayAssign(zel_PropertyObject* major, zel_PropertyObject* object);
    // 0 when the object may not be linked under the major, otherwise the link kind to use.
    virtual int mayLink(zel_PropertyObject* major, zel_PropertyObject* object);

    // A new object from the session's default object of that name (else the definition object of that type
    // code), in the session's default database; null without an object manager or without the right.
    virtual zel_WorldObject* createObject(const wchar_t* name);
    // The name of the logged-in user; empty when nobody is logged in.
    virtual vc_String currentUserName();
    // The user data of a user for a key (the formatted value of that stored
    // property of the user): false when there is none, and always false
    // before the user manager is started.
    virtual bool userData(const vc_String& user, const vc_String& key, vc_String& value);

    // The session's object manager as an object of the model (the partner of the links its lists hold); null
    // without one.
    virtual zel_PropertyObject* objectManager() const { return nullptr; }
    // Takes the first entry of the object out of the session's object manager's list of default objects (the
    // object stays); false without an object manager, when it may not change or does not list the object.
    virtual bool removeDefaultObject(zel_WorldObject* object);

    // The session's default objects, appended in list order; nothing without an object manager.
    virtual void defaultObjects(vc_Collection<zel_WorldObject>& result);
    // The objects of the library list, from which new objects are made by name, appended in list order;
    // nothing without an object manager.
    virtual void libraryObjects(vc_Collection<zel_WorldObject>& result);

    // The installed answers, or answers without an object manager; never null.
    static zel_ObjectManagerRules& current();
    // Null goes back to the answers without an object manager.
    static void install(zel_ObjectManagerRules* rules);
    // The installed rules, null when none are (current() then answers the rules of no manager).
    static zel_ObjectManagerRules* installed();
};
