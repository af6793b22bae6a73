#include "zel_ObjectManagerRules.h"

#include "vc_String.h"

#include <atomic>

namespace {

zel_ObjectManagerRules s_none;
std::atomic<zel_ObjectManagerRules*> s_installed{nullptr};

}  // namespace

zel_RelationRule zel_ObjectManagerRules::relationRule(const zel_String& majorType, const zel_String&)
{
    zel_RelationRule rule;
    // Under a space object of either kind, a sub hangs under one object of that kind only.
    if (majorType == "VCS-SPCE" || majorType == "VCS-SPCG") {
        rule.text = zel_String("1:n");
        rule.majorTypes.assign(majorType);
    }
    return rule;
}

int zel_ObjectManagerRules::mayAssign(zel_PropertyObject*, zel_PropertyObject*)
{
    return 0;
}

int zel_ObjectManagerRules::mayLink(zel_PropertyObject*, zel_PropertyObject*)
{
    return 0;
}

zel_WorldObject* zel_ObjectManagerRules::createObject(const wchar_t*)
{
    return nullptr;
}

vc_String zel_ObjectManagerRules::currentUserName()
{
    return vc_String();
}

bool zel_ObjectManagerRules::userData(const vc_String&, const vc_String&, vc_String&)
{
    return false;
}

bool zel_ObjectManagerRules::removeDefaultObject(zel_WorldObject*)
{
    return false;
}

void zel_ObjectManagerRules::defaultObjects(vc_Collection<zel_WorldObject>&) {}

void zel_ObjectManagerRules::libraryObjects(vc_Collection<zel_WorldObject>&) {}

zel_ObjectManagerRules& zel_ObjectManagerRules::current()
{
    zel_ObjectManagerRules* rules = s_installed.load();
    return rules ? *rules : s_none;
}

void zel_ObjectManagerRules::install(zel_ObjectManagerRules* rules)
{
    s_installed.store(rules);
}

zel_ObjectManagerRules* zel_ObjectManagerRules::installed()
{
    return s_installed.load();
}
