// The object manager's link rules: the relation rules and link kinds by which plant objects may be put under
// one another, read from the link definitions.

#include "zel_ObjectManager.h"

#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "zel_WorldObject.h"

#include <cstdlib>

namespace {

// The link definitions whose member type is the sub type and whose owner types name the major type, in
// list order, handed to the visitor until it answers true.
template <class Visit>
void visitDefinitions(const LinkVstr<zel_TokenString>& definitions, const zel_String& majorType,
                      const zel_String& subType, Visit&& visit)
{
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        const zel_TokenString* stored = definitions[i].get();
        if (!stored)
            continue;
        zel_TokenString definition(*stored, ";");
        if (definition.word(1) != subType)
            continue;
        const zel_TokenString owners(definition.word(0), ",");
        if (owners.findWord(majorType) >= 0 && visit(definition))
            return;
    }
}

int linkKindWord(const zel_String& word)
{
    const char* text = word.asChar();
    if (!text || !*text)
        return 0;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 0);
    if (end && *end == '\0')
        return int(number);
    return zel_PropertyObject::linkKindsOf(text);
}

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

private:
    static zel_ObjectManager* manager() { return ow_GlobalContext::instance().objectManager(); }
};

}  // namespace

zel_RelationRule zel_ObjectManager::relationRule(const zel_String& majorType, const zel_String& subType)
{
    if (majorType == "VCS-SPCE" || majorType == "VCS-SPCG")
        return zel_ObjectManagerRules().relationRule(majorType, subType);
    zel_RelationRule rule;
    visitDefinitions(pLinkTypes, majorType, subType, [&](const zel_TokenString& definition) {
        rule.text = definition.word(2);
        rule.majorTypes.assign(definition.word(0));
        rule.ancestorRule.assign(definition.word(4));
        return true;
    });
    return rule;
}

int zel_ObjectManager::mayAssign(zel_PropertyObject* major, zel_PropertyObject* object)
{
    if (!major || !object)
        return 0;
    int kind = 0;
    visitDefinitions(pLinkTypes, major->type(), object->type(), [&](const zel_TokenString& definition) {
        kind = linkKindWord(definition.word(3));
        return kind != 0;
    });
    return kind;
}

int zel_ObjectManager::mayLink(zel_PropertyObject* major, zel_PropertyObject* object)
{
    if (!major || !object || object->type() == "VCS-ORDR" || object->type() == "VCS-NODE")
        return 0;
    if (const int kind = mayAssign(major, object))
        return kind;
    vc_Collection<zel_PropertyObject> parts;
    object->collectSubObjects(parts, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = 0; i < parts.count(); ++i)
        if (const int kind = mayAssign(major, parts.at(i)))
            return kind;
    return 0;
}

void zel_ObjectManager::installRules()
{
    static SessionRules rules;
    zel_ObjectManagerRules::install(&rules);
}
