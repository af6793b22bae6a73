// The object menu's article, data sheet and connection services on plant
// objects: the article utility (a new one for every call, as it keeps the
// answers of one run) and the connection propagation command.
#include "ITABVIEW_popup.h"

#include "VirtualCmdSystem.h"
#include "giu_WorldObjectUtil.h"
#include "ow_GlobalContext.h"
#include "zel_TableView.h"

namespace ITABVIEW_popup_services_cpp {

zel_TableObjectServices* g_services = nullptr;

}  // namespace ITABVIEW_popup_services_cpp

void zel_TableWorldObjectServices::chooseArticleBySelector(vc_Collection<zel_PropertyObject>& objects)
{
    giu_WorldObjectUtil util;
    util.attachArticleToObjects(objects, false);
}

void zel_TableWorldObjectServices::chooseArticle(vc_Collection<zel_PropertyObject>& objects, zel_TableView& owner)
{
    giu_WorldObjectUtil util;
    util.chooseArticleFromTable(objects, owner.parentWindow());
}

void zel_TableWorldObjectServices::removeArticles(vc_Collection<zel_PropertyObject>& objects)
{
    giu_WorldObjectUtil util;
    // -1: the user is asked whether the article's values stay.
    util.removeArticles(objects, -1);
}

void zel_TableWorldObjectServices::addSpecSheets(vc_Collection<zel_PropertyObject>& objects)
{
    giu_WorldObjectUtil util;
    util.applySpecSheet(objects);
}

void zel_TableWorldObjectServices::propagateConnections(vc_Collection<zel_PropertyObject>& objects)
{
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand("cm_PropagateConnection", nullptr, &objects);
}

zel_TableObjectServices& zel_TableObjectServices::current()
{
    // Until the start-up installs its services, the table's own work on
    // plant objects.
    static zel_TableWorldObjectServices builtIn;
    namespace s = ITABVIEW_popup_services_cpp;
    return s::g_services != nullptr ? *s::g_services : builtIn;
}

zel_TableObjectServices* zel_TableObjectServices::install(zel_TableObjectServices* services)
{
    zel_TableObjectServices* was = ITABVIEW_popup_services_cpp::g_services;
    ITABVIEW_popup_services_cpp::g_services = services;
    return was;
}
