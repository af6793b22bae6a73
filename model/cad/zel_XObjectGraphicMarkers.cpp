// Source unit XOBJGRA: the connection markers of an object graphic in the drawing: creating a marker with
// its entity, attaching it to the graphic and to a connection point of the plant object, placing a marker by
// name, its basis vectors, and dropping connections to markers whose entities are gone.

#include "zel_XObjectGraphic.h"

#include "CadConnectionInterface.h"
#include "CadEntityInterface.h"
#include "ConnectionServices.h"
#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_ChangeNotices.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_Vector.h"
#include "zel_XCadEvent.h"
#include "zel_XConnectionMarker.h"

#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

constexpr const char* kMarkersUnit = "XOBJGRA";
constexpr int kMarkerGraphicLink = 16;

std::string externalName(int number)
{
    return "EXTERNAL_" + std::to_string(number);
}

// The unit vector of a direction; a direction of no length stays as it is (nothing is divided by zero).
zel_Vector unitOrSame(const zel_Vector& vector)
{
    const double length = vector.length();
    if (!(length > 0.0) || !std::isfinite(length))
        return vector;
    return zel_Vector(vector.x() / length, vector.y() / length, vector.z() / length);
}

}  // namespace

int zel_XObjectGraphic::freeExternalNumber()
{
    int number = int(pConnectionMarker.size());
    zel_ObjectWithGraphic* owner = graphicObject();
    for (;; ++number) {
        const std::string name = externalName(number);
        if (findConnectionMarker(zel_String(name.c_str())))
            continue;
        if (owner && owner->findConnectionPoint(zel_String(name.c_str())))
            continue;
        return number;
    }
}

int zel_XObjectGraphic::updateMarkerBasisVectors()
{
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (!entities || !prepareChange())
        return 0;
    zel_Point origin(0.0, 0.0, 0.0);
    if (!getValidOrigin(origin)) {
        noteChangeDone();
        return 0;
    }
    const zel_UcString graphicHandle = getQualifiedHandle();
    for (std::size_t i = 0; i < pConnectionMarker.size(); ++i)
        ow_model::guardAccess(this, kMarkersUnit, __LINE__, [&] {
            auto* marker = pConnectionMarker[i].as<zel_XConnectionMarker>();
            zel_Point position(0.0, 0.0, 0.0);
            if (!marker || marker->isSubGraphic() || !marker->getValidOrigin(position))
                return;
            zel_Vector offset(position - origin);
            if (entities->toEntityCoordinates(graphicHandle, offset))
                marker->setBasisVector(offset.x(), offset.y(), offset.z());
        });
    noteChangeDone();
    return 1;
}

zel_XConnectionMarker* zel_XObjectGraphic::createConnectionMarker(const zel_String& name, const zel_Point& position,
                                                                  const zel_Point& firstDirection,
                                                                  const zel_Point& secondDirection,
                                                                  bool updateConnections, double a, double b, double c)
{
    if (!prepareChange())
        return nullptr;
    ow_UtilityContext& context = ow_UtilityContext::instance();
    CadEntityInterface* entities = context.cadEntityInterface();
    CadConnectionInterface* connections = context.cadConnectionInterface();
    zel_Point origin(0.0, 0.0, 0.0);
    if (!entities || !connections || pHandles.wordNumber() == 0 || !getValidOrigin(origin)) {
        noteChangeDone();
        return nullptr;
    }
    const int position0 = int(pConnectionMarker.size());
    // An unnamed marker stands for a new external point: its number is the marker count, moved on past any
    // "EXTERNAL_" name that a marker of this graphic or a point of the plant object has already, so that the
    // new marker never binds to a point that another marker stands for.
    const bool unnamed = name.length() == 0;
    const std::string external = unnamed ? externalName(freeExternalNumber()) : std::string();
    const zel_UcString graphicHandle = getQualifiedHandle();

    zel_UcString handle;
    int inserted = 0;
    zel_XCadEvent* application = context.cadApplication();
    if (application && application->hostKind() == 1)
        inserted = connections->insertReferenceMarker(graphicHandle, position, handle,
                                                      zel_UcString(unnamed ? external.c_str() : ""));
    else
        inserted = connections->insertMarker(position, handle);
    if (!inserted) {
        noteChangeDone();
        return nullptr;
    }
    // A marker entity that no marker will stand for is taken out of the drawing again.
    zel_Vector offset(position - origin);
    if (!entities->updateEntity(handle, 0) || !entities->toEntityCoordinates(graphicHandle, offset)) {
        entities->eraseEntity(handle);
        noteChangeDone();
        return nullptr;
    }

    auto* marker = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker;
    marker->setSubGraphic(false);
    marker->appendHandle(handle);
    marker->setBasisVector(offset.x(), offset.y(), offset.z());

    zel_Vector first(firstDirection - position);
    zel_Vector second(secondDirection - position);
    entities->toEntityDirection(graphicHandle, first);
    entities->toEntityDirection(graphicHandle, second);
    first = unitOrSame(first);
    second = unitOrSame(second);
    const zel_Point pointA = position + first;
    const zel_Point pointB = position + second;
    marker->setConnVector(first);
    marker->setPositionIndex(position0);
    entities->placeConnectionMarker(handle, pointA, pointB, a, b, c);

    addConnectionMarker(marker, unnamed ? zel_String(external.c_str()) : name);
    if (updateConnections)
        if (ConnectionServices* connections = context.connectionServices())
            connections->updateGraphicConnections(ow_GlobalContext::instance().currentDrawing(), this, 1);
    noteChangeDone();
    return marker;
}

void zel_XObjectGraphic::addConnectionMarker(zel_XConnectionMarker* marker, const zel_String& pointText)
{
    if (!marker)
        return;
    const bool graphicReady = prepareChange();
    const bool markerReady = graphicReady && marker->prepareChange();
    if (!markerReady) {
        if (graphicReady)
            noteChangeDone();
        return;
    }
    ow_model::guardAccess(this, kMarkersUnit, __LINE__, [&] {
        zel_ObjectWithGraphic* owner = pGraphicObj.get();
        const bool link = owner && !marker->getConnectionPoint();
        if (link) {
            zel_TokenString words;
            words.setSeparator(";");
            words.assign(pointText.asChar());
            const zel_String pointName(words.word(0).asChar());
            zel_ConnectionPoint* point = owner->findConnectionPoint(pointName);
            if (!point)
                point = owner->createConnectionPoint(pointName, zel_String(words.word(1).asChar()));
            marker->setConnectionPoint(point);
        }
        if (!pConnectionMarker.contains(marker))
            pConnectionMarker.add(marker);
        zel_ChangeNotices::current()->linkAdded(this, marker, kMarkerGraphicLink);
        if (link)
            marker->applyLayerSettings();
    });
    noteChangeDone();
    marker->noteChangeDone();
}

int zel_XObjectGraphic::placeNamedConnectionMarker(const zel_String& text, zel_Point& position,
                                                   const zel_Point& firstDirection, const zel_Point& secondDirection,
                                                   double a, double b, double c)
{
    if (!prepareChange())
        return 0;
    ow_UtilityContext& context = ow_UtilityContext::instance();
    CadEntityInterface* entities = context.cadEntityInterface();
    if (!entities || !context.cadConnectionInterface() || pHandles.wordNumber() == 0) {
        noteChangeDone();
        return 0;
    }
    zel_TokenString words;
    words.setSeparator(";");
    words.assign(text.asChar());
    const zel_UcString wanted(words.word(0).asChar());
    zel_XConnectionMarker* marker = nullptr;
    for (std::size_t i = 0; i < pConnectionMarker.size() && !marker; ++i)
        ow_model::guardAccess(this, kMarkersUnit, __LINE__, [&] {
            auto* candidate = pConnectionMarker[i].as<zel_XConnectionMarker>();
            if (candidate && std::wcscmp(candidate->name().asWChar(), wanted.asWChar()) == 0)
                marker = candidate;
        });
    if (!marker) {
        zel_XConnectionMarker* made =
            createConnectionMarker(text, position, firstDirection, secondDirection, true, 0.0, 0.0, 0.0);
        noteChangeDone();
        return made ? 1 : 0;
    }
    if (marker->getHandles().wordNumber() >= 2) {
        noteChangeDone();
        return 0;
    }
    zel_UcString handle;
    marker->getHandle(handle);
    marker->setSubGraphic(false);
    marker->setBasisVector(position.x(), position.y(), position.z());
    const zel_Vector first(firstDirection - position);
    const zel_Vector second(secondDirection - position);
    const zel_Point pointA = position + first;
    const zel_Point pointB = position + second;
    zel_Vector converted(position.x(), position.y(), position.z());
    entities->transformDirection(getQualifiedHandle(), converted);
    position = zel_Point(converted.x(), converted.y(), converted.z());
    marker->setConnVector(first);
    entities->placeConnectionMarker(handle, pointA, pointB, a, b, c);
    marker->moveTo(position);
    marker->updateRasterPosition();
    noteChangeDone();
    return 1;
}

int zel_XObjectGraphic::removeConnectionsToErasedMarkers()
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    CadEntityInterface* entities = context.cadEntityInterface();
    ConnectionServices* connections = context.connectionServices();
    if (!context.cadApplication() || !entities || !connections)
        return 0;
    for (std::size_t i = pConnectionMarker.size(); i-- > 0;) {
        if (i >= pConnectionMarker.size())
            continue;
        ow_model::guardAccess(this, kMarkersUnit, __LINE__, [&] {
            auto* marker = pConnectionMarker[i].as<zel_XConnectionMarker>();
            if (!marker)
                return;
            vc_Collection<zel_XConnectionMarker> partners;
            marker->getIndependentMarkers(partners);
            for (std::uint32_t j = partners.count(); j-- > 0;) {
                zel_XConnectionMarker* partner = partners.at(j);
                zel_UcString handle;
                if (partner && !entities->entityExists(partner->getHandle(handle)))
                    connections->disconnectMarkers(marker, partner, true);
            }
        });
    }
    return 1;
}
