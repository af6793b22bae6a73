#include "ConnectionServices.h"

#include "zel_XObjectGraphic.h"

int ConnectionServices::updateGraphics(zel_CadDrawing* drawing, const vc_Collection<zel_XObjectGraphic>& graphics,
                                       int skipConnect, int followFlow)
{
    vc_Collection<zel_XCadObject> all;
    for (std::uint32_t i = 0; i < graphics.count(); ++i)
        all.append(graphics.at(i));
    return updateConnections(drawing, all, skipConnect, followFlow);
}
