// The object manager's link rules: the relation rules and link kinds by which plant objects may be put under
// one another, read from the link definitions.

#include "zel_ObjectManager.h"

#include "ow_CheckEntries.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "zel_WorldObject.h"

#include <cstdlib>

namespace {

class SessionRules : public zel_ObjectManagerRules {
public:
    bool hasObjectManager() const override { return manager() != nullptr; }
    zel_RelationRule relationRule(const zel_String& majorType, const zel_String& subType) override
    {
        zel_ObjectManager* objects = manager();
        return objects ? objects->relationRule(majorType, subType)
                       : zel_ObjectManagerRules::relationRule(majorType, subType);
    }
    int mayAssign(zel_PropertyObject* major, zel_PropertyObject* object) override
    {
        zel_ObjectManager* objects = manager();
        return objects ? objects->mayAssign(major, object) : 0;
    }
    int mayLink(zel_PropertyObject* major, zel_PropertyObject* object) override
    {
        zel_ObjectManager* objects = manager();
        return objects ? objects->mayLink(major, object) : 0;
    }

    zel_WorldObject* createObject(const wchar_t* name) override
    {
        zel_ObjectManager* objects = manager();
        return objects ? objects->createObject(name) : nullptr;
    }
    vc_String currentUserName() override
    {
        ow_UserManager* users = ow_UserManager::instance();
        return users ? vc_String(users->currentUserName().asWChar()) : vc_String();
    }
    // The user's stored property of the key, as the user manager keeps it
    // from its first read of the users.
    bool userData(const vc_String& user, const vc_String& key, vc_String& value) override
    {
        ow_UserManager* users = ow_UserManager::instance();
        zel_UcString text;
        if (!users || !users->userPropertyValue(user.asWChar(), key.asWChar(), text))
            return false;
        value = vc_String(text.asWChar());
        return true;
    }

    zel_PropertyObject* objectManager() const override { return manager(); }
    bool removeDefaultObject(zel_WorldObject* object) override
    {
        zel_ObjectManager* objects = manager();
        return objects && objects->removeDefaultObject(object) != nullptr;
    }

    void defaultObjects(vc_Collection<zel_WorldObject>& result) override
    {
        if (zel_ObjectManager* objects = manager())
            objects->defaultObjects(result);
    }
    void libraryObjects(vc_Collection<zel_WorldObject>& result) override
    {
        if (zel_ObjectManager* objects = manager())
            objects->libraryObjects(result);
    }

private:
    static zel_ObjectManager* manager() { return ow_GlobalContext::instance().objectManager(); }
};

// The structure-link rule that check-out lists record with a link and
// compare at check-in: the session's object manager's, none without one.
ow_check::LinkRule checkOutLinkRule(const char* majorType, const char* subType)
{
    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    if (!objects)
        return {};
    const zel_RelationRule rule = objects->relationRule(zel_String(majorType), zel_String(subType));
    return {rule.text.asChar(), rule.majorTypes.asChar()};
}

}  // namespace

zel_RelationRule zel_ObjectManager::relationRule(const zel_String& majorType, const zel_String& subType)
{
    zel_RelationRule rule;
    zel_String relation;
    zel_TokenString owners("", ",");
    zel_TokenString second("", ":");
    // The lists stay empty when no definition names the pair; a definition
    // may give an ancestor rule without a relation text.
    linkRelation(relation, majorType.asChar(), subType.asChar(), owners, second);
    rule.text = relation;
    rule.majorTypes.assign(owners);
    rule.ancestorRule.assign(second);
    return rule;
}

void zel_ObjectManager::installRules()
{
    static SessionRules rules;
    zel_ObjectManagerRules::install(&rules);
    ow_check::setCardinalityLookup(&checkOutLinkRule);
}
