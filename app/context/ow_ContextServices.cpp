#include "ow_ContextServices.h"

#include "PLink.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_UcString.h"

#include <atomic>

namespace {

ow_ModelServices g_noProjects;
ow_ManagerServices g_noManagers;
std::atomic<ow_ModelServices*> g_projects{&g_noProjects};
std::atomic<ow_ManagerServices*> g_managers{&g_noManagers};

}  // namespace

ow_ModelServices& ow_ModelServices::current()
{
    return *g_projects.load();
}

void ow_ModelServices::install(ow_ModelServices* services)
{
    g_projects.store(services ? services : &g_noProjects);
}

ow_ManagerServices& ow_ManagerServices::current()
{
    return *g_managers.load();
}

void ow_ManagerServices::install(ow_ManagerServices* services)
{
    g_managers.store(services ? services : &g_noManagers);
}

vc_String ow_ModelServices::propertyValueText(zel_PropertyObject*, const wchar_t*)
{
    return vc_String();
}

vc_String ow_ManagerServices::userUid(zel_PropertyObject*)
{
    return vc_String();
}

vc_String ow_ManagerServices::currentUserLoid()
{
    return vc_String();
}

const zel_UcString& ow_ManagerServices::currentUserName()
{
    static const zel_UcString none;
    return none;
}

vc_TokenString& ow_ManagerServices::selectorTokens()
{
    static vc_TokenString none;
    return none;
}

void ow_ManagerServices::rightLists(vc_Collection<vc_String>*& names, vc_Collection<vc_String>*& values)
{
    // Nobody logged in has no rights: two empty lists.
    static vc_Collection<vc_String> noNames;
    static vc_Collection<vc_String> noValues;
    names = &noNames;
    values = &noValues;
}

bool ow_ManagerServices::isAccessDenied(zel_PropertyObject*, const vc_String& accessList)
{
    if (accessList.isEmpty())
        return false;
    // Users are named by uid; an empty uid (nobody logged in) matches no entry.
    const vc_String uid(currentUserUid());
    const vc_TokenString words(accessList, vc_String(L";"));
    for (int i = 0; i < words.wordNumber(); ++i)
        if (!uid.isEmpty() && words.word(i).compare(uid, 0) == 0)
            return false;
    return words.wordNumber() > 0;
}

PLinkVstr ow_ManagerServices::selectTaskContainers(const vc_String&)
{
    // Named containers belong to the managers: without them a database holds none this system knows.
    return PLinkVstr();
}
