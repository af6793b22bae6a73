// Stand-in: the object menu's services that layers above this one build
// (the article utility, data sheets and connection propagation). The
// default services do nothing yet; the
// entries that use them are offered as their rules say.
#include "ITABVIEW_popup.h"

namespace ITABVIEW_popup_standins_cpp {

zel_TableObjectServices g_defaultServices;
zel_TableObjectServices* g_services = nullptr;

}  // namespace ITABVIEW_popup_standins_cpp

zel_TableObjectServices& zel_TableObjectServices::current()
{
    namespace s = ITABVIEW_popup_standins_cpp;
    return s::g_services != nullptr ? *s::g_services : s::g_defaultServices;
}

void zel_TableObjectServices::install(zel_TableObjectServices* services)
{
    ITABVIEW_popup_standins_cpp::g_services = services;
}
