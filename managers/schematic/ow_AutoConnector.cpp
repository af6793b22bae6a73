// The automatic connection of free connection markers: candidates from the drawing, sources from the given
// graphics, and one new connection line for each source that finds a facing free marker.

#include "ow_AutoConnector.h"

#include "CadGeometryInterface.h"
#include "ConnectionServices.h"
#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Point.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_Vector.h"
#include "zel_WorldObject.h"
#include "zel_XCadObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

namespace {

constexpr int kConnectionLineType = 3;
constexpr double kFarAway = 1e10;

ow_AutoConnector g_autoConnector;

template <class T>
bool isExactly(zel_XCadObject* object)
{
    PClass* cls = PClassObject<T>::Pointer();
    return object && cls && object->is_instance_of(cls, 0);
}

// The marker's stored connection vector; false for a marker without graphic.
bool connectionVector(zel_XConnectionMarker* marker, zel_Vector& vector)
{
    if (!marker || !marker->objectGraphic())
        return false;
    vector = marker->connVector();
    return true;
}

}  // namespace

ow_AutoConnector* ow_UtilityContext::autoConnector() const
{
    return &g_autoConnector;
}

ow_AutoConnector::ow_AutoConnector() = default;
ow_AutoConnector::~ow_AutoConnector() = default;

// --- classes of directions ---------------------------------------------------------------------------------

int ow_AutoConnector::directionOf(double x, double y)
{
    if (y == 0 && x > 0)
        return kRight;
    if (x == 0 && y > 0)
        return kUp;
    if (y == 0 && x < 0)
        return kLeft;
    if (x == 0 && y < 0)
        return kDown;
    return kOther;
}

bool ow_AutoConnector::isOpposite(int first, int second)
{
    return (first == kRight && second == kLeft) || (first == kLeft && second == kRight) ||
           (first == kUp && second == kDown) || (first == kDown && second == kUp);
}

bool ow_AutoConnector::isSelectedSource(int direction, int flags)
{
    return direction != kOther && (flags & direction) != 0;
}

bool ow_AutoConnector::isSelectedCandidate(int direction, int flags)
{
    switch (direction) {
    case kLeft:
        return (flags & kRight) != 0;
    case kDown:
        return (flags & kUp) != 0;
    case kRight:
        return (flags & kLeft) != 0;
    case kUp:
        return (flags & kDown) != 0;
    default:
        return false;
    }
}

bool ow_AutoConnector::liesAhead(int direction, const zel_Point& from, const zel_Point& point)
{
    switch (direction) {
    case kRight:
        return point.y() == from.y() && point.x() > from.x();
    case kUp:
        return point.x() == from.x() && point.y() > from.y();
    case kLeft:
        return point.y() == from.y() && point.x() < from.x();
    case kDown:
        return point.x() == from.x() && point.y() < from.y();
    default:
        return false;
    }
}

bool ow_AutoConnector::isFree(zel_XConnectionMarker* marker)
{
    return marker && marker->getDependentMarkerCount() == 0 && marker->getIndependentMarkerCount() == 0;
}

// --- entry operations ----------------------------------------------------------------------------------------

bool ow_AutoConnector::connectMarkersOf(zel_CadDrawing* drawing, zel_XCadObject* object, const zel_String& typeCode,
                                        int flags)
{
    if (!drawing || !object)
        return false;
    vc_Collection<zel_XCadObject> drawingObjects;
    drawing->getXCadObjects(drawingObjects);
    vc_Collection<zel_XCadObject> sources;
    sources.append(object);
    return run(drawingObjects, sources, typeCode, flags);
}

bool ow_AutoConnector::connectObjects(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& objects,
                                      const zel_String& typeCode, int flags)
{
    if (!drawing)
        return false;
    vc_Collection<zel_XCadObject> drawingObjects;
    drawing->getXCadObjects(drawingObjects);
    return run(drawingObjects, objects, typeCode, flags);
}

bool ow_AutoConnector::run(vc_Collection<zel_XCadObject>& drawingObjects, vc_Collection<zel_XCadObject>& sourceObjects,
                           const zel_String& typeCode, int flags)
{
    if (!ow_UtilityContext::instance().cadGeometryInterface() || !ow_GlobalContext::instance().currentDrawing() ||
        typeCode.length() == 0 || !prepareType(typeCode))
        return false;
    m_sources.clear();
    m_candidates.clear();
    m_directions.clear();
    collectCandidates(drawingObjects);
    keepFreeCandidates(flags);
    collectSourceMarkers(sourceObjects);
    for (std::uint32_t i = 0; i < m_sources.count(); ++i)
        connectMarker(m_sources.at(i), flags);
    return true;
}

// --- the type of the new lines -------------------------------------------------------------------------------

bool ow_AutoConnector::prepareType(const zel_String& typeCode)
{
    m_type = nullptr;
    m_entry.reset();
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (!manager)
        return false;
    m_type = manager->defaultObjectOfType(typeCode.asChar());
    if (!m_type)
        return false;
    if (findConnectionEntry())
        return true;
    m_type = nullptr;
    return false;
}

bool ow_AutoConnector::findConnectionEntry()
{
    auto* type = dynamic_cast<zel_ObjectWithGraphic*>(m_type);
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    if (!type || !keys)
        return false;
    for (std::uint32_t i = 0; i < keys->count(); ++i) {
        zel_GraphicKey* key = keys->at(i);
        if (!key)
            continue;
        if (zel_GraphicEntry* entry = type->findGraphicEntryOfType(*key, kConnectionLineType)) {
            m_entry.reset(entry);
            return true;
        }
    }
    return false;
}

// --- candidates and sources -------------------------------------------------------------------------------------

void ow_AutoConnector::collectCandidates(vc_Collection<zel_XCadObject>& drawingObjects)
{
    for (std::uint32_t i = 0; i < drawingObjects.count(); ++i) {
        zel_XCadObject* object = drawingObjects.at(i);
        if (isExactly<zel_XConnectionMarker>(object))
            m_candidates.append(static_cast<zel_XConnectionMarker*>(object));
    }
    sortCandidates();
}

void ow_AutoConnector::sortCandidates()
{
    const std::int64_t n = m_candidates.count();
    for (std::int64_t gap = n / 2; gap > 0; gap /= 2)
        for (std::int64_t i = gap; i < n; ++i)
            for (std::int64_t j = i - gap; j >= 0; j -= gap) {
                zel_XConnectionMarker* earlier = m_candidates.at(std::uint32_t(j));
                zel_XConnectionMarker* later = m_candidates.at(std::uint32_t(j + gap));
                if (earlier->compareOrigin(later) >= 0)
                    break;
                m_candidates.replaceAt(std::uint32_t(j), later);
                m_candidates.replaceAt(std::uint32_t(j + gap), earlier);
            }
}

void ow_AutoConnector::keepFreeCandidates(int flags)
{
    vc_Collection<zel_XConnectionMarker> kept;
    for (std::uint32_t i = 0; i < m_candidates.count(); ++i) {
        zel_XConnectionMarker* marker = m_candidates.at(i);
        zel_Vector vector;
        if (!isFree(marker) || !connectionVector(marker, vector))
            continue;
        const int direction = directionOf(vector.x(), vector.y());
        if (!isSelectedCandidate(direction, flags))
            continue;
        kept.append(marker);
        m_directions.push_back(direction);
    }
    m_candidates = kept;
}

void ow_AutoConnector::collectSourceMarkers(vc_Collection<zel_XCadObject>& sourceObjects)
{
    for (std::uint32_t i = 0; i < sourceObjects.count(); ++i) {
        zel_XCadObject* object = sourceObjects.at(i);
        if (isExactly<zel_XObjectGraphic>(object))
            static_cast<zel_XObjectGraphic*>(object)->getConnectionMarkers(m_sources);
    }
}

// --- connecting one source ---------------------------------------------------------------------------------------

bool ow_AutoConnector::connectMarker(zel_XConnectionMarker* source, int flags)
{
    zel_Vector vector;
    if (!source || m_directions.empty() || m_directions.size() != m_candidates.count() || !isFree(source) ||
        !connectionVector(source, vector))
        return false;
    const int direction = directionOf(vector.x(), vector.y());
    if (!isSelectedSource(direction, flags))
        return false;
    const zel_Point from = source->getOrigin();
    std::int64_t winner = -1;
    double nearest = kFarAway;
    for (std::uint32_t i = 0; i < m_candidates.count(); ++i) {
        zel_XConnectionMarker* candidate = m_candidates.at(i);
        if (!candidate || !isOpposite(direction, m_directions[i]) || !isFree(candidate))
            continue;
        const zel_Point to = candidate->getOrigin();
        if (!liesAhead(direction, from, to))
            continue;
        const double distance = from.distance(to);
        if (distance > 0 && distance < nearest) {
            nearest = distance;
            winner = i;
        }
    }
    if (winner < 0)
        return false;
    zel_XConnectionMarker* target = m_candidates.at(std::uint32_t(winner));
    zel_XConnection* line = createConnection(from, target->getOrigin());
    if (!line)
        return false;
    line->refreshAllFromDrawing(false);
    m_candidates.replaceAt(std::uint32_t(winner), nullptr);
    if (ConnectionServices* connections = ow_UtilityContext::instance().connectionServices()) {
        connections->connectMarkers(source, line->getStartMarker(), true);
        connections->connectMarkers(target, line->getEndMarker(), true);
    }
    return true;
}

zel_XConnection* ow_AutoConnector::createConnection(const zel_Point& from, const zel_Point& to)
{
    auto* type = dynamic_cast<zel_WorldObject*>(m_type);
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    CadGeometryInterface* geometry = ow_UtilityContext::instance().cadGeometryInterface();
    if (!type || !manager || !geometry || !m_entry)
        return nullptr;
    zel_WorldObject* object = manager->createObjectFrom(type);
    if (!object)
        return nullptr;
    geometry->createPolyline(from, to, 0, 0);
    const zel_UcString handle = geometry->getEntityHandle();
    if (handle.length() == 0) {
        // A line the host did not draw leaves no plant object behind without its graphic.
        zel_ObjectDeleter(true).deleteObject(object, 0, true, false, false);
        return nullptr;
    }
    auto* line = new (PClassObject<zel_XConnection>::Pointer()) zel_XConnection(*m_entry);
    object->addObjectGraphic(line);
    line->appendHandle(handle);
    return line;
}
