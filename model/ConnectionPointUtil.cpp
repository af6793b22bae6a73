// ConnectionPointUtil: taking the markers of a graphic apart from their partners.

#include "ConnectionPointUtil.h"

#include "PError.h"
#include "ow_ModelGuards.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

namespace {
constexpr char kConnectUnit[] = "CONPNTUT";
constexpr int kConnectedKind = 0x20;
}  // namespace

ConnectOptions::ConnectOptions()
    : checkIfAlreadyConnected(vc_Environment::getEnvironment(vc_String(L"CHECK_IF_ALREADY_CONNECTED")) !=
                              vc_String(L"OFF"))
{
}

int ConnectionPointUtil::disconnectGraphicMarkers(const ConnectOptions& /*options*/, zel_XObjectGraphic* graphic)
{
    if (!graphic)
        return 0;
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    int disconnected = 0;
    for (std::uint32_t i = 0; i < markers.count(); ++i) {
        zel_XConnectionMarker* marker = markers.at(i);
        ow_model::guardAccess(marker, kConnectUnit, __LINE__, [&] {
            vc_Collection<zel_XConnectionMarker> partners;
            marker->getIndependentMarkers(partners);
            if (partners.count() == 0)
                return;
            for (std::uint32_t p = 0; p < partners.count(); ++p)
                marker->removeSubObject(partners.at(p), kConnectedKind);
            ++disconnected;
        });
    }
    return disconnected;
}
