// STAND-IN: the least of the connection lines' flow symbols and of the markers' sub-graphic upkeep that the
// object manipulator calls. The flow symbols of connection lines build these whole; when they do, these
// definitions move there and this file goes.

#include "ow_ModelGuards.h"
#include "vc_String.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"

bool zel_XConnectionMarker::resetLineFlowSymbol()
{
    if (isSubGraphic())
        return false;
    auto* line = dynamic_cast<zel_XConnection*>(objectGraphic());
    if (!line)
        return false;
    zel_ObjectWithGraphic* owner = line->graphicObject();
    if (!owner)
        return false;
    zel_Property* definition = owner->getProperty(zel_UcString("FLOWDEF"));
    if (!definition)
        return false;
    owner->deleteProperty(definition);
    line->setPropertyText(vc_String(L"FLOWSYM"), vc_String(L"0"), false);
    // The flow symbols of the line are drawn by the lines themselves (not built yet).
    return true;
}

int zel_XConnectionMarker::updateSubGraphic(const zel_UcString& handle)
{
    // Finding the marker's part inside the new entity needs the host's geometry; the marker keeps its handles.
    if (!isSubGraphic() || handle.length() == 0)
        return 0;
    return 0;
}
