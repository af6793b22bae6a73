// Connecting wires and cables with the objects they end at.
#include "zel_WireConnect.h"

#include "giu_GuiContext.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ConnectionPoint.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TableDialog.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <cstdint>
#include <string>

namespace zel_WireConnect_cpp {

bool isConnected(zel_ConnectionPoint* point)
{
    if (point == nullptr)
        return false;
    vc_Collection<zel_ConnectionPoint> partners;
    point->getConnectedPoints(partners);
    return partners.count() > 0;
}

zel_String nameOf(zel_ConnectionPoint* point)
{
    return zel_String(point->name().asWChar());
}

// The end of the carrier a new connection takes: the given point, else
// "1", else "2" when "1" is connected; empty when both are.
zel_String carrierEnd(zel_ObjectWithGraphic* carrier, zel_ConnectionPoint* given)
{
    if (given != nullptr)
        return nameOf(given);
    if (!isConnected(carrier->findConnectionPoint(zel_String("1"))))
        return zel_String("1");
    if (!isConnected(carrier->findConnectionPoint(zel_String("2"))))
        return zel_String("2");
    return zel_String();
}

// The user's choice among the target's connection points; none when it
// has none or the choice was cancelled.
zel_ConnectionPoint* choosePoint(zel_ObjectWithGraphic* target)
{
    vc_Collection<zel_ConnectionPoint> points;
    target->getConnectionPoints(points);
    if (points.count() == 0)
        return nullptr;
    vc_Collection<zel_PropertyObject> rows;
    for (std::uint32_t i = 0; i < points.count(); ++i)
        rows.append(points.at(i));
    const vc_String title = zel_LangInterface::langStr(vc_String(L"TITLE_SELECT_CONNECTIONPOINT"));
    zel_TableDialog dialog(giu_GuiContext::instance().dialogParent());
    vc_Collection<zel_PropertyObject> chosen;
    dialog.runSelection(chosen, title.wstr().c_str(), rows, zel_UcTokenString(L"", L";"), zel_TokenString("", ";"),
                        0, -1, false, false);
    if (dialog.wasAccepted() == 0 || chosen.count() == 0)
        return nullptr;
    return dynamic_cast<zel_ConnectionPoint*>(chosen.at(0));
}

bool connect(zel_PropertyObject* carrierObject, zel_ConnectionPoint* carrierPoint, zel_PropertyObject* targetObject,
             zel_ConnectionPoint* targetPoint, const char* fixedTargetEnd)
{
    auto* carrier = dynamic_cast<zel_ObjectWithGraphic*>(carrierObject);
    auto* target = dynamic_cast<zel_ObjectWithGraphic*>(targetObject);
    if (carrier == nullptr || target == nullptr || carrier == target)
        return false;
    const zel_String end = carrierEnd(carrier, carrierPoint);
    if (end.length() == 0)
        return false;
    if (targetPoint == nullptr && fixedTargetEnd == nullptr)
        targetPoint = choosePoint(target);
    const zel_String targetEnd = targetPoint != nullptr ? nameOf(targetPoint) : zel_String(fixedTargetEnd);
    if (targetEnd.length() == 0)
        return false;
    // Connecting recalculates both objects.
    return zel_ObjectWithGraphic::connectAtNamedPoints(carrier, end, target, targetEnd);
}

}  // namespace zel_WireConnect_cpp

bool connectWireToObject(zel_PropertyObject* wire, zel_ConnectionPoint* wirePoint, zel_PropertyObject* target,
                         zel_ConnectionPoint* targetPoint)
{
    return zel_WireConnect_cpp::connect(wire, wirePoint, target, targetPoint, nullptr);
}

bool connectCableToObject(zel_PropertyObject* cable, zel_ConnectionPoint* cablePoint, zel_PropertyObject* target,
                          zel_ConnectionPoint* targetPoint)
{
    return zel_WireConnect_cpp::connect(cable, cablePoint, target, targetPoint, "99");
}
