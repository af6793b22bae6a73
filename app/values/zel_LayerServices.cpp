#include "zel_LayerServices.h"

#include "VSession.h"
#include "ow_KernelState.h"
#include "vc_String.h"

#include <atomic>

namespace {

zel_DatabaseServices g_noDatabase;
zel_ObjectDescriptions g_noDescriptions;
std::atomic<zel_DatabaseServices*> g_database{&g_noDatabase};
std::atomic<zel_ObjectDescriptions*> g_descriptions{&g_noDescriptions};

}  // namespace

zel_DatabaseServices& zel_DatabaseServices::current()
{
    return *g_database.load();
}

void zel_DatabaseServices::install(zel_DatabaseServices* services)
{
    g_database.store(services ? services : &g_noDatabase);
}

bool zel_DatabaseServices::isSessionOpen() const
{
    return VSession::current() != nullptr || ow_KernelState::instance().isSessionForcedOpen();
}

vc_String zel_DatabaseServices::databaseNameOf(zel_PersistentObject*)
{
    return vc_String();
}

vc_String zel_DatabaseServices::loidText(zel_PersistentObject*)
{
    return vc_String();
}

zel_ObjectDescriptions& zel_ObjectDescriptions::current()
{
    return *g_descriptions.load();
}

void zel_ObjectDescriptions::install(zel_ObjectDescriptions* descriptions)
{
    g_descriptions.store(descriptions ? descriptions : &g_noDescriptions);
}

vc_String zel_ObjectDescriptions::propertyObjectType(zel_PersistentObject*)
{
    return vc_String();
}

vc_String zel_ObjectDescriptions::propertyObjectName(zel_PersistentObject*)
{
    return vc_String();
}

vc_String zel_ObjectDescriptions::definitionObjectType(zel_PersistentObject*)
{
    return vc_String();
}

vc_String zel_ObjectDescriptions::definitionName(zel_PersistentObject*)
{
    return vc_String();
}
