// Source unit XCONNECT: zel_XConnection, its construction and copies, its properties, its markers and end points
// and the queries on its course.

#include "zel_XConnection.h"

#include "CadEntityInterface.h"
#include "CadGeometryInterface.h"
#include "ConnectionServices.h"
#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_ChangeNotices.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_SchemaSupport.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_Vector.h"
#include "zel_XCadEvent.h"
#include "zel_XConnectionMarker.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace zel_schema;

namespace {

const char* const kLineUnit = "XCONNECT";

zel_String lineCapitals(const char* text)
{
    std::string upper(text ? text : "");
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return zel_String(upper.c_str());
}

const char* lineSymbolProperty(int lineEnd)
{
    return lineEnd == 1 ? "P_startsymbolhndl" : "P_endsymbolhndl";
}

void lineWarn(const char* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->reportAndShow(zel_UcString(zel_LangInterface::langStr(vc_String(key)).asWChar()));
}

}  // namespace

// --- construction --------------------------------------------------------------------------------------------

zel_XConnection::zel_XConnection()
{
    if (!vpp_o_during_scap_p()) {
        PClassObject<zel_XConnection>::Pointer()->vppConstruct(this);
        initialise();
    }
}

zel_XConnection::zel_XConnection(ow_GraphicEntry* entry) : zel_XConnection()
{
    setGraphicEntry(entry);
}

zel_XConnection::zel_XConnection(zel_GraphicEntry& handle) : zel_XConnection()
{
    setGraphicEntry(handle.entry());
}

zel_XConnection::zel_XConnection(const zel_XConnection& source) : zel_XConnection()
{
    copyFrom(source);
}

zel_XConnection::zel_XConnection(_V_ACT* act)
    : zel_XObjectGraphic(act), pPolyline(act), pStartSymbolHndl(act), pEndSymbolHndl(act)
{}

zel_XConnection::~zel_XConnection() noexcept(false) {}

void zel_XConnection::initialise()
{
    pStartSymbolHndl = "";
    pEndSymbolHndl = "";
    zel_Property* length = new zel_Property("P_length", zel_Magnitude(zel_UcString(L"0."), zel_UcString(L"m")), this);
    setPropertyFrom(length);
    delete length;
}

zel_XConnection& zel_XConnection::copyFrom(const zel_XConnection& other)
{
    initialise();
    if (&other == this)
        return *this;
    zel_XCadObject::copyFrom(other);
    if (prepareChange()) {
        ow_model::guardAccess(this, kLineUnit, __LINE__, [&] { pGraEntry = other.pGraEntry.get(); });
        pPolyline = other.pPolyline;
        const zel_String oldStart(pStartSymbolHndl.asChar());
        const zel_String oldEnd(pEndSymbolHndl.asChar());
        pStartSymbolHndl = other.pStartSymbolHndl;
        pEndSymbolHndl = other.pEndSymbolHndl;
        zel_ChangeNotices::current()->propertyChanged(this, "P_startsymbolhndl", oldStart.asChar(),
                                                      pStartSymbolHndl.asChar(), 0);
        zel_ChangeNotices::current()->propertyChanged(this, "P_endsymbolhndl", oldEnd.asChar(), pEndSymbolHndl.asChar(),
                                                      0);
        noteChangeDone();
    }
    return *this;
}

zel_XConnection* zel_XConnection::copyPersistent() const
{
    try {
        return new (PClassObject<zel_XConnection>::Pointer()) zel_XConnection(*this);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kLineUnit, __LINE__);
    }
    return nullptr;
}

zel_XConnection* zel_XConnection::copyGraphic(int64_t a, int64_t b)
{
    auto* copy = new (PClassObject<zel_XConnection>::Pointer()) zel_XConnection(graphicEntry());
    // The host makes the copy's entity below; the copy must not take over or copy this line's handles.
    ow_UtilityContext& context = ow_UtilityContext::instance();
    const int32_t former = context.setCopyEntitiesWithObjects(0);
    try {
        copy->copyFrom(*this);
        copy->clearHandles();
    } catch (...) {
        context.setCopyEntitiesWithObjects(former);
        throw;
    }
    context.setCopyEntitiesWithObjects(former);

    CadGeometryInterface* geometry = context.cadGeometryInterface();
    if (!geometry)
        return copy;
    if (!geometry->copyGraphicEntity(this, copy, a, b)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// --- overrides -----------------------------------------------------------------------------------------------

bool zel_XConnection::clean(bool repair, int mode)
{
    const bool base = zel_XObjectGraphic::clean(repair, mode);
    const bool course = pPolyline.clean(repair, mode);
    return base || course;
}

zel_String* zel_XConnection::typeCopy() const
{
    return new zel_String("CONNECTION");
}

zel_Property* zel_XConnection::getProperty(const zel_UcString& name)
{
    if (zel_Property* value = zel_XObjectGraphic::getProperty(name)) {
        value->setReadOnly(true);
        return value;
    }
    const zel_String narrowName(name.asWChar());
    for (int lineEnd : {1, 2}) {
        if (std::strcmp(narrowName.asChar(), lineSymbolProperty(lineEnd)) == 0) {
            const zel_String& text = lineEnd == 1 ? pStartSymbolHndl : pEndSymbolHndl;
            return new zel_Property(lineSymbolProperty(lineEnd), zel_UcString(text.asChar()), this);
        }
    }
    return nullptr;
}

int zel_XConnection::setProperty(zel_Property* value, bool recalculate)
{
    if (value) {
        for (int lineEnd : {1, 2}) {
            if (std::strcmp(value->name().asChar(), lineSymbolProperty(lineEnd)) != 0)
                continue;
            zel_String& text = lineEnd == 1 ? pStartSymbolHndl : pEndSymbolHndl;
            const zel_String given(value->value().asWChar());
            if (std::strcmp(given.asChar(), text.asChar()) == 0)
                return SET_NOT_STORED;
            if (!prepareChange())
                return SET_NOT_CHANGEABLE;
            text = given;
            noteChangeDone();
            return SET_STORED;
        }
    }
    return zel_XObjectGraphic::setProperty(value, recalculate);
}

void zel_XConnection::setGraphicEntry(ow_GraphicEntry* entry)
{
    if (!prepareChange())
        return;
    zel_XObjectGraphic::setGraphicEntry(entry);
    if (entry) {
        const std::string key = "TEXT_" +
                                std::string(zel_String(entry->getGraphicKey().getRealityName().asWChar()).asChar()) +
                                "_CONNECTION";
        setName(zel_UcString(zel_LangInterface::langStr(vc_String(key.c_str())).asWChar()));
    }
    noteChangeDone();
}

int zel_XConnection::updateOrigin()
{
    zel_Property* position = zel_PropertyObject::getStoredProperty(zel_String("XPos"));
    const bool has = position != nullptr;
    deleteProperty(position);
    return has ? zel_XObjectGraphic::updateOrigin() : 0;
}

int zel_XConnection::getValidOrigin(zel_Point& point)
{
    zel_Property* position = zel_PropertyObject::getStoredProperty(zel_String("XPos"));
    const bool has = position != nullptr;
    deleteProperty(position);
    if (has)
        return zel_XObjectGraphic::getValidOrigin(point);
    point = zel_Point(0, 0, 0);
    return 0;
}

int zel_XConnection::moveTo(const zel_Point&)
{
    return 0;
}

// --- markers and end points ----------------------------------------------------------------------------------

zel_XConnectionMarker* zel_XConnection::markerAtEnd(int lineEnd)
{
    for (std::size_t i = 0, n = pConnectionMarker.size(); i < n; ++i) {
        zel_XConnectionMarker* marker = nullptr;
        ow_model::guardAccess(this, kLineUnit, __LINE__, [&] { marker = pConnectionMarker(i); });
        if (marker && marker->getLineEnd() == lineEnd)
            return marker;
    }
    return nullptr;
}

zel_XConnectionMarker* zel_XConnection::getStartMarker()
{
    return markerAtEnd(1);
}

zel_XConnectionMarker* zel_XConnection::getEndMarker()
{
    return markerAtEnd(2);
}

zel_Point zel_XConnection::pointAtEnd(int lineEnd)
{
    zel_Point point(0, 0, 0);
    if (zel_XConnectionMarker* marker = markerAtEnd(lineEnd)) {
        marker->getValidOrigin(point);
        return point;
    }
    if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication()) {
        zel_UcString handle;
        getHandle(handle);
        const std::wstring text = std::wstring(L"\nWARNING: Connection with handle \"") + handle.asWChar() +
                                  L"\" without " + (lineEnd == 1 ? L"START" : L"END") + L" ConnectionMarker!";
        host->message(zel_UcString(text.c_str()));
    }
    return point;
}

zel_Point zel_XConnection::startPoint()
{
    return pointAtEnd(1);
}

zel_Point zel_XConnection::endPoint()
{
    return pointAtEnd(2);
}

int zel_XConnection::pointPosition(const zel_Point& point)
{
    if (point == startPoint())
        return 1;
    if (point == endPoint())
        return 2;
    if (pPolyline.locatePoint(point) != 0)
        return 3;
    return 0;
}

int zel_XConnection::nextExternalNumber()
{
    std::vector<long> used;
    for (std::size_t i = 0, n = pConnectionMarker.size(); i < n; ++i) {
        zel_XConnectionMarker* marker = nullptr;
        ow_model::guardAccess(this, kLineUnit, __LINE__, [&] { marker = pConnectionMarker(i); });
        if (!marker)
            continue;
        const zel_String name(marker->name().asWChar());
        if (std::strncmp(name.asChar(), "EXTERNAL_", 9) != 0)
            continue;
        used.push_back(std::strtol(name.asChar() + 9, nullptr, 10));
    }
    std::sort(used.begin(), used.end());
    long next = 2;
    for (long number : used)
        if (number == next)
            ++next;
    return int(next);
}

zel_XConnectionMarker* zel_XConnection::ensureStartMarker(const zel_UcString& entityText)
{
    return ensureMarker(1, entityText);
}

zel_XConnectionMarker* zel_XConnection::ensureEndMarker(const zel_UcString& entityText)
{
    return ensureMarker(2, entityText);
}

zel_XConnectionMarker* zel_XConnection::ensureMarker(int lineEnd, const zel_UcString& entityText)
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    CadEntityInterface* entities = context.cadEntityInterface();
    zel_XCadEvent* host = context.cadApplication();
    if (!graphicObject() || !entities || !host)
        return nullptr;
    if (zel_XConnectionMarker* existing = markerAtEnd(lineEnd))
        return existing;

    // Both ends of a line are made where the line is, so that its two markers never lie in different
    // databases.
    zel_XConnectionMarker* marker = nullptr;
    {
        ow_model::DefaultDatabaseSwitch here(this);
        marker = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker();
    }
    if (!marker)
        return nullptr;

    if (isParametric()) {
        marker->setSubGraphic(true);
        marker->setParametricMarker(true);
    } else if (isMplConnection()) {
        marker->setSubGraphic(true);
        marker->setMplLineMarker(true);
    } else {
        zel_UcString handle;
        const zel_String& symbol = lineEnd == 1 ? pStartSymbolHndl : pEndSymbolHndl;
        if (symbol.length() != 0 && host->hostKind() != 1) {
            handle = entities->findSymbolEntity(entityText);
            if (handle.length() == 0) {
                zel_UcString inserted;
                if (host->insertBlock(zel_UcString(L""), zel_UcString(symbol.asChar()), zel_Point(0, 0, 0), 1.0, 0.0,
                                      inserted))
                    handle = inserted;
            }
            if (handle.length() != 0)
                marker->setSubGraphic(false);
        }
        if (handle.length() == 0) {
            zel_UcString lineHandle;
            getHandle(lineHandle);
            if (!entities->findLineEndEntity(lineHandle, lineEnd == 1 ? 1 : -1, handle) || handle.length() == 0) {
                delete marker;
                return nullptr;
            }
            marker->setSubGraphic(true);
        }
        marker->appendHandle(handle);
        marker->setParametricMarker(false);
    }

    marker->setPositionIndex(lineEnd - 1);
    marker->setLineEnd(lineEnd);
    addConnectionMarker(marker, zel_String(lineEnd == 1 ? "1" : "2"));
    marker->updateOrigin();
    return marker;
}

int zel_XConnection::ensureMarkers()
{
    if (!getStartMarker() && !ensureStartMarker(zel_UcString(L""))) {
        lineWarn("WARNING_WRONGCONNECTION");
        return 0;
    }
    if (getEndMarker() || ensureEndMarker(zel_UcString(L"")))
        return 1;
    lineWarn("WARNING_WRONGCONNECTION");
    return 0;
}

void zel_XConnection::addConnectionMarker(zel_XConnectionMarker* marker, const zel_String& text)
{
    if (!marker)
        return;
    // The marker joins the line and, when it has none yet, the owner's connection point named by the first
    // word of the text (made with the second word as its type when the owner has no point of that name).
    zel_XObjectGraphic::addConnectionMarker(marker, text);

    // A marker with an entity of its own tells an end without symbol text which symbol it shows.
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (marker->isSubGraphic() || !entities)
        return;
    if (!prepareChange())
        return;
    if (!marker->prepareChange()) {
        noteChangeDone();
        return;
    }
    for (int lineEnd : {1, 2}) {
        zel_String& symbol = lineEnd == 1 ? pStartSymbolHndl : pEndSymbolHndl;
        if (markerAtEnd(lineEnd) != marker || symbol.length() != 0)
            continue;
        zel_UcString handle;
        zel_UcString file;
        marker->getHandle(handle);
        if (entities->getSymbolFile(handle, file))
            changeSymbolText(lineEnd, lineCapitals(zel_String(file.asWChar()).asChar()), true);
    }
    marker->noteChangeDone();
    noteChangeDone();
}

zel_XConnectionMarker* zel_XConnection::createConnectionMarker(const zel_String& name, const zel_Point& position,
                                                               const zel_Point& xPoint, const zel_Point& yPoint,
                                                               bool updateConnections, double a, double b, double c)
{
    if (!prepareChange())
        return nullptr;
    ow_UtilityContext& context = ow_UtilityContext::instance();
    CadEntityInterface* entities = context.cadEntityInterface();
    CadGeometryInterface* geometry = context.cadGeometryInterface();
    zel_UcString lineHandle;
    getHandle(lineHandle);
    if (!entities || !geometry || lineHandle.length() == 0) {
        noteChangeDone();
        return nullptr;
    }

    const bool external = name.length() == 0 || std::strcmp(name.asChar(), "VCS-CPLC") == 0;
    zel_XCadEvent* host = context.cadApplication();
    zel_UcString handle;
    int made = 0;
    if (host && host->hostKind() == 1) {
        const std::string markerName = external ? "EXTERNAL_" + std::to_string(nextExternalNumber()) : std::string();
        made = geometry->insertNamedMarker(getQualifiedHandle(), position, handle, zel_UcString(markerName.c_str()));
    } else {
        made = geometry->insertMarker(position, handle);
    }
    if (!made || handle.length() == 0 || !entities->entityExists(handle)) {
        noteChangeDone();
        return nullptr;
    }

    const int index = int(pConnectionMarker.size());
    zel_XConnectionMarker* marker = nullptr;
    {
        ow_model::DefaultDatabaseSwitch here(this);
        marker = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker();
    }
    marker->setSubGraphic(false);
    marker->appendHandle(handle);
    marker->setBasisVector(0, 0, 0);
    marker->setConnVector(zel_Vector(xPoint - position));
    marker->setPositionIndex(index);
    entities->placeConnectionMarker(handle, xPoint, yPoint, a, b, c);

    std::string attach(name.asChar());
    if (external) {
        attach = "EXTERNAL_" + std::to_string(nextExternalNumber());
        if (name.length() != 0)
            attach += ";VCS-CPLC";
    }
    addConnectionMarker(marker, zel_String(attach.c_str()));
    if (updateConnections)
        if (ConnectionServices* connections = context.connectionServices())
            connections->updateGraphicConnections(ow_GlobalContext::instance().currentDrawing(), this, 1);
    noteChangeDone();
    return marker;
}

int zel_XConnection::disconnectMarkerAtEnd(int lineEnd, bool full)
{
    zel_XConnectionMarker* marker = markerAtEnd(lineEnd);
    if (!marker)
        return 0;
    ConnectionServices* connections = ow_UtilityContext::instance().connectionServices();
    if (!connections)
        return 1;
    vc_Collection<zel_XConnectionMarker> connected;
    marker->getIndependentMarkers(connected);
    for (std::uint32_t i = 0; i < connected.count(); ++i)
        if (zel_XConnectionMarker* other = connected.at(i))
            connections->disconnectMarkers(marker, other, full);
    return 1;
}

int zel_XConnection::disconnectStartMarker(bool full)
{
    return disconnectMarkerAtEnd(1, full);
}

int zel_XConnection::disconnectEndMarker(bool full)
{
    return disconnectMarkerAtEnd(2, full);
}

int zel_XConnection::connectMarkerAtEnd(int lineEnd, zel_XConnectionMarker* other, bool propagateOnly)
{
    zel_XConnectionMarker* marker = markerAtEnd(lineEnd);
    if (!marker || !other)
        return 0;
    ConnectionServices* connections = ow_UtilityContext::instance().connectionServices();
    if (!connections)
        return 0;
    if (connections->areMarkersConnected(marker, other))
        return 1;
    if (!marker->getConnectionPoint()) {
        lineWarn("WARNING_CONNECTION");
        return 0;
    }
    if (!propagateOnly)
        connections->connectMarkers(marker, other, true);
    // The marker joins the markers other is connected to as well, never the line's own other end.
    zel_XConnectionMarker* otherEnd = markerAtEnd(lineEnd == 1 ? 2 : 1);
    vc_Collection<zel_XConnectionMarker> group;
    other->getIndependentMarkers(group);
    for (std::uint32_t i = 0; i < group.count(); ++i) {
        zel_XConnectionMarker* member = group.at(i);
        if (member && member != marker && member != otherEnd)
            connections->connectMarkers(marker, member, false);
    }
    return 1;
}

int zel_XConnection::connectStartMarker(zel_XConnectionMarker* other, bool propagateOnly)
{
    return connectMarkerAtEnd(1, other, propagateOnly);
}

int zel_XConnection::connectEndMarker(zel_XConnectionMarker* other, bool propagateOnly)
{
    return connectMarkerAtEnd(2, other, propagateOnly);
}

int zel_XConnection::collectMarkersOnLine(zel_XObjectGraphic* graphic, vc_Collection<zel_XConnectionMarker>& markers,
                                          int* codes)
{
    if (!graphic)
        return 0;
    const zel_Point first = startPoint();
    const zel_Point last = endPoint();
    vc_Collection<zel_XConnectionMarker> theirs;
    graphic->getConnectionMarkers(theirs);
    int appended = 0;
    for (std::uint32_t i = 0; i < theirs.count(); ++i) {
        zel_XConnectionMarker* marker = theirs.at(i);
        zel_Point origin;
        if (!marker || !marker->getValidOrigin(origin))
            continue;
        int code = 0;
        if (origin == first)
            code = 1;
        else if (origin == last)
            code = 2;
        else if (pointPosition(origin) != 0)
            code = 3;
        if (!code)
            continue;
        markers.append(marker);
        if (codes)
            codes[appended] = code;
        ++appended;
    }
    return appended;
}

int zel_XConnection::locateMarker(zel_XConnectionMarker* marker)
{
    if (!marker)
        return 0;
    const zel_Vector& vector = marker->connVector();
    zel_Point origin;
    if (vector.length() == 0.0 || !marker->getValidOrigin(origin))
        return 0;
    return pPolyline.connectionSense(origin, vector);
}

void zel_XConnection::changeSymbolText(int lineEnd, const zel_String& text, bool report)
{
    zel_String& symbol = lineEnd == 1 ? pStartSymbolHndl : pEndSymbolHndl;
    if (!prepareChange())
        return;
    const zel_String before(symbol.asChar());
    symbol = text;
    if (report)
        zel_ChangeNotices::current()->propertyChanged(this, lineSymbolProperty(lineEnd), before.asChar(),
                                                      symbol.asChar(), 0);
    noteChangeDone();
}

int zel_XConnection::setStartSymbolText(const zel_UcString& text)
{
    changeSymbolText(1, lineCapitals(zel_String(text.asWChar()).asChar()), true);
    return 1;
}

int zel_XConnection::setEndSymbolText(const zel_UcString& text)
{
    changeSymbolText(2, lineCapitals(zel_String(text.asWChar()).asChar()), true);
    return 1;
}

// --- geometry ------------------------------------------------------------------------------------------------

double zel_XConnection::getLength() const
{
    return double(pPolyline.getLength());
}

bool zel_XConnection::pointAtDistance(double distance, bool fromStart, zel_Point& point) const
{
    if (distance < 1e-4)
        return false;
    const int32_t count = pPolyline.segmentCount();
    double rest = distance;
    for (int32_t step = 0; step < count; ++step) {
        zel_GeoObject* segment = pPolyline.segment(fromStart ? step : count - 1 - step);
        if (!segment)
            continue;
        const double length = double(segment->getLength());
        if (rest <= length + 1e-9) {
            point = segment->pointAtDistance(zel_Float(std::min(rest, length)), fromStart);
            return true;
        }
        rest -= length;
    }
    return false;
}

int zel_XConnection::getExtents(zel_Point& lower, zel_Point& upper) const
{
    pPolyline.getExtents(lower, upper);
    return 1;
}

void zel_XConnection::setLengthProperty(zel_PropertyObject* object, double length)
{
    ow_GraphicEntry* entry = graphicEntry();
    if (!object || !entry || !isParametric())
        return;
    vc_Collection<zel_TokenString> assignments;
    ow_model::guardAccess(this, kLineUnit, __LINE__, [&] { entry->getPropertyAssignments(assignments); });
    for (std::uint32_t i = 0; i < assignments.count(); ++i) {
        zel_TokenString* assignment = assignments.at(i);
        if (!assignment)
            continue;
        const std::string parameter(assignment->word(0).asChar());
        if (parameter.size() < 2 || parameter.compare(parameter.size() - 2, 2, "_L") != 0)
            continue;
        zel_OwnedProperty value(object, zel_UcString(assignment->word(1).asChar()));
        if (value) {
            zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
            value->setReadOnly(false);
            if (host && host->usesInches())
                value->setMagnitudeValue(length, zel_UcString(L"inch"));
            else
                value->setDoubleValue(length);
            object->setProperty(value.get(), true);
        }
        return;
    }
}

bool zel_XConnection::setPolyline(const zel_PolyLine& polyline)
{
    if (!prepareChange())
        return false;
    pPolyline = polyline;
    noteChangeDone();
    return true;
}

bool zel_XConnection::hasVertexMarkers()
{
    return !isMplConnection() && !isParametric();
}

// --- stored layout -------------------------------------------------------------------------------------------

int zel_XConnection::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_XConnection> p(obj);
    zel_XConnection* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_XConnection>::Pointer(), 61);
    int rc = describeBase(ctx, s, static_cast<zel_XObjectGraphic*>(s), "zel_XObjectGraphic",
                          &zel_XObjectGraphic::_V_pclass_init);
    if (rc == 0)
        rc = describePolyLine(ctx, s, s->pPolyline, "pPolyline");
    if (rc == 0)
        rc = describeString(ctx, s, s->pStartSymbolHndl, "pStartSymbolHndl");
    if (rc == 0)
        rc = describeString(ctx, s, s->pEndSymbolHndl, "pEndSymbolHndl");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_XCadObject>::Pointer(), PClassObject<zel_XObjectGraphic>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_XConnection, 82)
