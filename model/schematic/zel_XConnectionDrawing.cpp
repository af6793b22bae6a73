// Source unit XCONNECT: a connection line in the CAD drawing. The line entity (drawn by the geometry interface)
// and, at each end, either a symbol block of the end's marker or a vertex of the line entity are kept in step
// with the stored course and markers: drawing the line, reading its course back, writing its values and the
// connection-set keys, turning and scaling the marker entities at its ends, moving an end, and its layer.

#include "zel_XConnection.h"

#include "CadEntityInterface.h"
#include "CadGeometryInterface.h"
#include "ConnectionServices.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_Vector.h"
#include "zel_XCadEvent.h"
#include "zel_XConnectionMarker.h"
#include "zel_XPropertyText.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

const char* const kLineDrawingUnit = "XCONNECT";

// The graphic type of lines with bends at both ends, whose bend angles an end move resets.
const int kLineSegmentWithArcs = 100;

CadEntityInterface* lineEntities()
{
    return ow_UtilityContext::instance().cadEntityInterface();
}

zel_XCadEvent* lineHost()
{
    return ow_UtilityContext::instance().cadApplication();
}

// The text of a property the object has (also an empty one); false when it has none.
bool linePropertyText(zel_PropertyObject* object, const wchar_t* name, zel_UcString& text)
{
    const zel_OwnedProperty value(object, object->zel_PropertyObject::getProperty(zel_UcString(name)));
    if (!value)
        return false;
    text = value->value();
    return true;
}

// A whole text as a number; false for an empty text or one with anything beside the number.
bool lineNumber(const zel_UcString& text, double& number)
{
    const wchar_t* begin = text.asWChar();
    if (!begin || !*begin)
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    const double value = std::wcstod(begin, &end);
    if (end == begin || errno == ERANGE)
        return false;
    while (*end == L' ' || *end == L'\t')
        ++end;
    if (*end)
        return false;
    number = value;
    return true;
}

}  // namespace

// --- drawing and reading back ---------------------------------------------------------------------------------

int zel_XConnection::createEntities()
{
    CadGeometryInterface* geometry = ow_UtilityContext::instance().cadGeometryInterface();
    if (!geometry)
        return 0;
    CadEntityInterface* entities = lineEntities();

    zel_UcString layer(L"0");
    linePropertyText(this, L"Layer", layer);

    bool drawn = false;
    if (!isParametric()) {
        zel_UcString handle;
        if (geometry->drawPolyline(pPolyline, layer, handle) && handle.length() != 0) {
            drawn = true;
            clearHandles();
            if (entities) {
                vc_Collection<zel_Property> values;
                getProperties(values, 0x8 | 0x4);
                entities->writeEntityAttributes(handle, values);
                deletePropertyList(values);
            }
            appendHandle(handle);
            // As after any graphic's insertion: the values written, the entity refreshed, the texts told again.
            updatePropertyTexts();
        }
    }

    // Whether drawn now or not, markers that are ends of the line entity name its current end vertices.
    if (entities) {
        zel_UcString lineHandle;
        getHandle(lineHandle);
        for (int lineEnd : {1, 2}) {
            zel_XConnectionMarker* marker = lineEnd == 1 ? getStartMarker() : getEndMarker();
            zel_UcString vertex;
            if (!marker || !entities->findLineEndEntity(lineHandle, lineEnd == 1 ? 1 : -1, vertex) ||
                vertex.length() == 0)
                continue;
            marker->clearHandles();
            marker->setSubGraphic(true);
            marker->appendHandle(vertex);
        }
    }
    // The texts along the line are made anew at its entity.
    for (std::size_t i = 0; i < pPropertyTexts.size(); ++i)
        ow_model::guardAccess(this, kLineDrawingUnit, __LINE__, [&] {
            if (zel_XPropertyText* text = pPropertyTexts[i].as<zel_XPropertyText>())
                text->insertText();
        });
    return drawn ? 1 : 0;
}

int zel_XConnection::readGeometryFromCad()
{
    CadGeometryInterface* geometry = ow_UtilityContext::instance().cadGeometryInterface();
    zel_UcString lineHandle;
    getHandle(lineHandle);
    if (!geometry || !ow_GlobalContext::instance().currentDrawing() || lineHandle.length() == 0 || !getStartMarker() ||
        !getEndMarker() || !graphicObject())
        return 0;
    zel_PolyLine course(pPolyline);
    const int answer = geometry->readPolyline(course, getQualifiedHandle());
    if (answer != 2)
        return answer;
    setPolyline(course);
    updateFlowSymbols();
    placeMarkers();
    syncVertexMarkers();
    if (CadEntityInterface* entities = lineEntities())
        entities->refreshObject(this);
    storeLength(getLength());
    return answer;
}

void zel_XConnection::storeLength(double drawingLength)
{
    zel_OwnedProperty value(this, zel_PropertyObject::getProperty(zel_UcString(L"P_length")));
    if (!value)
        return;
    // A course is measured in the drawing's units: millimetres, or inches when the host says so.
    zel_XCadEvent* host = lineHost();
    const double metres = drawingLength * (host && host->usesInches() ? 0.0254 : 0.001);
    value->setReadOnly(false);
    value->setMagnitudeValue(metres, zel_UcString(L"m"));
    setPropertyFrom(value.get());
}

int zel_XConnection::refreshGeometry()
{
    CadGeometryInterface* geometry = ow_UtilityContext::instance().cadGeometryInterface();
    if (!geometry)
        return 0;
    zel_PolyLine course(pPolyline);
    const int answer = geometry->readPolyline(course, getQualifiedHandle());
    if (!answer)
        return 0;
    if (answer == 2)
        setPolyline(course);
    placeMarkers();
    syncVertexMarkers();
    return 1;
}

int zel_XConnection::readProperties()
{
    const int result = readGeometryFromCad();
    zel_XObjectGraphic::readProperties();
    return result;
}

int zel_XConnection::writeProperties()
{
    zel_XCadEvent* host = lineHost();
    void* lock = nullptr;
    if (host) {
        bool refused = false;
        ow_model::guardAccess(this, kLineDrawingUnit, __LINE__, [&] {
            zel_CadDrawing* drawing = getDrawing();
            lock = host->openDrawing(drawing, nullptr, 1);
            refused = !lock && drawing != ow_GlobalContext::instance().currentDrawing();
        });
        if (refused)
            return 0;
    }
    zel_XObjectGraphic::writeProperties();
    updateFlowSymbols();
    placeMarkers();
    syncVertexMarkers();
    if (CadEntityInterface* entities = lineEntities())
        ow_model::guardAccess(this, kLineDrawingUnit, __LINE__, [&] { entities->refreshObject(this); });
    if (lock)
        ow_model::guardAccess(this, kLineDrawingUnit, __LINE__, [&] { host->closeDrawing(lock, 1); });
    return 1;
}

void zel_XConnection::writeConnectionSetData(int number)
{
    CadEntityInterface* entities = lineEntities();
    if (!entities)
        return;
    zel_XObjectGraphic::writeConnectionSetData(number);
    for (int i = 0, n = pHandles.wordNumber(); i < n; ++i)
        entities->setEntityData(zel_UcString(pHandles.word(i).asChar()), zel_UcString(L"ZEL-CONSET-ID"),
                                zel_UcString(L"Connection"));
    zel_UcString flow;
    if (pHandles.wordNumber() > 0 && linePropertyText(this, L"FLOWSYM", flow) &&
        std::wcstol(flow.asWChar(), nullptr, 10))
        entities->setEntityData(zel_UcString(pHandles.word(0).asChar()), zel_UcString(L"ZEL-CONSET-FLOWSYM"), flow);
}

void zel_XConnection::appendHandle(const zel_UcString& handle)
{
    if (CadEntityInterface* entities = lineEntities()) {
        const bool connectionEntity = std::wcscmp(entities->entityTypeName(handle).asWChar(), L"VCDB_MPL") == 0;
        if (connectionEntity != isMplConnection())
            setOption(ConnectionEntity, connectionEntity);
    }
    zel_XObjectGraphic::appendHandle(handle);
}

// --- markers in the drawing ------------------------------------------------------------------------------------

int zel_XConnection::placeMarkers()
{
    zel_XCadEvent* host = lineHost();
    zel_XConnectionMarker* start = getStartMarker();
    zel_XConnectionMarker* end = getEndMarker();
    if (!host || !start || !end)
        return 0;
    if (start->isSubGraphic() && end->isSubGraphic())
        return 1;

    // A scale factor that is not a number is taken as not given: it must not shrink the symbols to nothing.
    double scale = 1.0;
    zel_UcString factor;
    host->getVariable(0, zel_UcString(L"ZEL_SCALEFACTOR"), factor);
    double number = 1.0;
    if (lineNumber(factor, number))
        scale *= number;
    if (zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing()) {
        double drawingFactor = drawing->getCurrentScale() / 1000.0;
        if (host->usesInches())
            drawingFactor *= 25.4;
        scale *= drawingFactor;
    }

    if (!placeMarkerAtEnd(start, 1, scale))
        return 0;
    if (!placeMarkerAtEnd(end, 2, scale))
        return 0;
    return 1;
}

int zel_XConnection::placeMarkerAtEnd(zel_XConnectionMarker* marker, int lineEnd, double scale)
{
    if (marker->isSubGraphic())
        return 1;
    zel_GeoObject* segment = lineEnd == 1 ? pPolyline.firstSegment() : pPolyline.lastSegment();
    if (!segment)
        return 0;
    const zel_Point from = segment->getStartPoint();
    const zel_Point to = segment->getEndPoint();
    const zel_Point& target = lineEnd == 1 ? from : to;
    if (marker->compareOriginToPoint(target) != 0)
        marker->moveTo(target);
    CadEntityInterface* entities = lineEntities();
    if (!entities)
        return 1;
    zel_UcString markerHandle;
    marker->getHandle(markerHandle);
    entities->setDirection(markerHandle, zel_Vector(to - from));
    entities->setScale(markerHandle, scale);
    zel_UcString lineHandle;
    getHandle(lineHandle);
    int attribute = 0;
    if (entities->getDrawingAttribute(lineHandle, attribute))
        entities->setDrawingAttribute(markerHandle, attribute);
    return 1;
}

void zel_XConnection::syncVertexMarker(zel_XConnectionMarker* marker, int index)
{
    if (!marker->isSubGraphic())
        return;
    zel_UcString lineHandle;
    getHandle(lineHandle);
    zel_UcString vertex;
    if (!lineEntities()->findLineEndEntity(lineHandle, index, vertex) || vertex.length() == 0) {
        marker->setOriginValid(false);
        return;
    }
    zel_UcString first;
    marker->getHandle(first);
    if (std::wcscmp(first.asWChar(), vertex.asWChar()) == 0)
        return;
    if (first.length() != 0)
        marker->removeHandle(first);
    marker->addHandle(vertex);
}

int zel_XConnection::syncVertexMarkers()
{
    if (hasVertexMarkers()) {
        zel_XConnectionMarker* start = getStartMarker();
        zel_XConnectionMarker* end = getEndMarker();
        if (!lineEntities() || !start || !end)
            return 0;
        syncVertexMarker(start, 1);
        syncVertexMarker(end, -1);
    }
    updateMarkers();
    return 1;
}

void zel_XConnection::updateMarkers()
{
    vc_Collection<zel_XConnectionMarker> markers;
    getConnectionMarkers(markers);
    for (std::uint32_t i = 0; i < markers.count(); ++i)
        if (zel_XConnectionMarker* marker = markers.at(i))
            marker->updateOrigin();
    if (!isMplConnection() || pPolyline.segmentCount() == 0)
        return;
    // The ends of a connection entity have no entity of their own: they follow the course.
    if (zel_XConnectionMarker* start = getStartMarker())
        if (start->setOrigin(pPolyline.firstSegment()->getStartPoint()) == 2)
            start->setConnectionChanged(true);
    if (zel_XConnectionMarker* end = getEndMarker())
        if (end->setOrigin(pPolyline.lastSegment()->getEndPoint()) == 2)
            end->setConnectionChanged(true);
}

void zel_XConnection::refreshAllFromDrawing(bool withAreas)
{
    ensureStartMarker(zel_UcString(L""));
    ensureEndMarker(zel_UcString(L""));
    readProperties();
    updateFlowSymbols();
    placeMarkers();
    syncVertexMarkers();
    updateMarkers();
    ow_UtilityContext& context = ow_UtilityContext::instance();
    if (!withAreas || !context.cadApplication())
        return;
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    ow_GlobalContext::instance().updateGraphicAreas(drawing, this, 1);
    if (ConnectionServices* connections = context.connectionServices())
        connections->updateGraphicConnections(drawing, this, 1);
}

// --- moving an end ---------------------------------------------------------------------------------------------

int zel_XConnection::moveEnd(int lineEnd, const zel_Point& point)
{
    CadGeometryInterface* geometry = ow_UtilityContext::instance().cadGeometryInterface();
    if (!geometry || !ensureMarkers())
        return 0;
    zel_UcString first;
    zel_UcString second;
    const zel_Point from = lineEnd == 1 ? startPoint() : point;
    const zel_Point to = lineEnd == 1 ? point : endPoint();
    if (!geometry->moveLineSection(getQualifiedHandle(), first, second, from, to, false) || first.length() == 0)
        return 0;
    disconnectMarkerAtEnd(lineEnd, true);
    // The bend angles of that end are the owner's segment parameters, which the connection services keep
    // (end 0 the start, 1 the end).
    ow_GraphicEntry* entry = graphicEntry();
    if (entry && graphicObject() && entry->getGraphicType() == kLineSegmentWithArcs)
        if (ConnectionServices* connections = ow_UtilityContext::instance().connectionServices())
            connections->setEndAngles(this, lineEnd == 1 ? 0 : 1, 0.0, 0.0);
    placeMarkers();
    syncVertexMarkers();
    readProperties();
    return 1;
}

int zel_XConnection::moveStartPoint(const zel_Point& point)
{
    return moveEnd(1, point);
}

int zel_XConnection::moveEndPoint(const zel_Point& point)
{
    return moveEnd(2, point);
}

// --- layer -----------------------------------------------------------------------------------------------------

int zel_XConnection::getLayerSettings(zel_UcString& layer, int& colour, zel_UcString& lineType)
{
    zel_XCadEvent* host = lineHost();
    if (host && !host->layerDataEnabled())
        return 0;
    layer = zel_UcString(L"NOT_DEFINED");
    colour = 256;
    lineType = zel_UcString(L"CONTINUOUS");
    zel_ObjectWithGraphic* owner = graphicObject();
    if (!owner)
        return 0;

    zel_UcString userLayer(L"Default");
    zel_UcString ownLayer;
    zel_UcString text;
    if (linePropertyText(this, L"Layer", text) && text.length() != 0 && std::wcscmp(text.asWChar(), L"~~~") != 0)
        ownLayer = text;
    zel_UcString ownUser;
    const bool hasUserLayer = linePropertyText(this, L"UserLayer", ownUser);
    if (hasUserLayer && ownUser.length() != 0) {
        userLayer = ownUser;
    } else {
        if (zel_GraphicEntry* handle = owner->findGraphicEntry(getGraphicKey(), false)) {
            if (ow_GraphicEntry* entry = handle->entry())
                userLayer = entry->getUserLayer();
            deleteGraphicEntry(handle);
        }
        if (hasUserLayer)
            setPropertyText(vc_String("UserLayer"), vc_String(userLayer.asWChar()), false);
    }

    const wchar_t* kind = isParametric() ? L"3D" : L"CONNECTION";
    vc_String tableLayer(layer.asWChar());
    vc_String further;
    vc_String tableLineType(lineType.asWChar());
    const int found =
        vc_Environment::layerData(vc_String(owner->type().asChar()), vc_String(kind), vc_String(userLayer.asWChar()),
                                  tableLayer, further, colour, tableLineType);
    layer = zel_UcString(tableLayer.asWChar());
    lineType = zel_UcString(tableLineType.asWChar());
    if (ownLayer.length() != 0)
        layer = ownLayer;
    return found;
}
