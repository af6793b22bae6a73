// ow_CrossRefIndex: the sorted index of the cross-reference markers and the connections of their groups.

#include "ow_CrossRefIndex.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <set>
#include <string>

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Point.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_XObjectGraphic.h"

namespace {

const char* const kMarkerType = "ZEL-CREF";
const wchar_t* const kNoValue = L"999999999";

bool isMarkerType(const zel_PropertyObject* object)
{
    return object && std::string(object->type().asChar()) == kMarkerType;
}

bool hasNoValue(const vc_String& text)
{
    return text.length() == 0 || text == kNoValue;
}

int compareKeys(const vc_String& a, const vc_String& b)
{
    const int c = std::wcscmp(a.asWChar(), b.asWChar());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The marker's first object graphic, or null.
zel_XObjectGraphic* firstGraphic(zel_ObjectWithGraphic* marker)
{
    vc_Collection<zel_XObjectGraphic> graphics;
    marker->getObjectGraphics(graphics);
    return graphics.count() ? graphics.at(0) : nullptr;
}

// Marks the object's graphics for update and brings them up to date.
void refreshMarker(zel_ObjectWithGraphic* object)
{
    if (!object)
        return;
    object->markObjectGraphicsForUpdate(true);
    object->updateObjectGraphics();
}

bool isCrossRefPointName(zel_ConnectionPoint* point)
{
    const std::wstring name = point->name().asWChar();
    return name == L"OUT" || name == L"IN";
}

}  // namespace

// --- the index of the utility context --------------------------------------------------------------------

namespace {
ow_CrossRefIndex g_crossRefIndex;
}  // namespace

ow_CrossRefIndex* ow_CrossRefIndex::instance()
{
    return &g_crossRefIndex;
}

vskr_XRefMarkerList* ow_UtilityContext::crossRefMarkers() const
{
    return &g_crossRefIndex;
}

// --- markers --------------------------------------------------------------------------------------------

bool ow_CrossRefIndex::isReadable(const zel_ObjectWithGraphic* marker)
{
    return marker && theDatabase().isValidObject(marker, true);
}

int ow_CrossRefIndex::markerDirection(zel_ObjectWithGraphic* marker, zel_ConnectionPoint*& point)
{
    point = nullptr;
    if (!marker)
        return 0;
    if ((point = marker->findConnectionPoint(zel_String("OUT"))))
        return 1;
    if ((point = marker->findConnectionPoint(zel_String("IN"))))
        return -1;
    return 0;
}

bool ow_CrossRefIndex::hasDirection(zel_ObjectWithGraphic* marker, int& direction)
{
    zel_ConnectionPoint* point = nullptr;
    const int found = markerDirection(marker, point);
    if (found == 0)
        return false;
    direction = found;
    return true;
}

bool ow_CrossRefIndex::isMarkerConnected(zel_ObjectWithGraphic* marker)
{
    zel_ConnectionPoint* point = nullptr;
    if (markerDirection(marker, point) == 0)
        return false;
    vc_Collection<zel_ConnectionPoint> partners;
    point->getConnectedPoints(partners);
    return partners.count() != 0;
}

int ow_CrossRefIndex::disconnectCrossRefs(zel_ConnectionPoint* point)
{
    if (!point)
        return 0;
    vc_Collection<zel_ConnectionPoint> partners;
    point->getConnectedPoints(partners);
    int result = 1;
    for (std::uint32_t i = 0; i < partners.count(); ++i) {
        zel_ConnectionPoint* other = partners.at(i);
        if (!other || !isCrossRefPointName(other))
            continue;
        point->disconnect(other);
        refreshMarker(other->getGraphicObject());
        result = 2;
    }
    return result;
}

void ow_CrossRefIndex::makeIncoming(zel_ObjectWithGraphic* marker)
{
    if (!marker)
        return;
    if (!marker->findConnectionPoint(zel_String("IN")))
        marker->createConnectionPoint(zel_String("IN"), zel_String(""));
    if (zel_ConnectionPoint* out = marker->findConnectionPoint(zel_String("OUT")))
        marker->removeConnectionPoint(out);
}

void ow_CrossRefIndex::makeOutgoing(zel_ObjectWithGraphic* marker)
{
    if (!marker)
        return;
    if (!marker->findConnectionPoint(zel_String("OUT")))
        marker->createConnectionPoint(zel_String("OUT"), zel_String(""));
    if (zel_ConnectionPoint* in = marker->findConnectionPoint(zel_String("IN")))
        marker->removeConnectionPoint(in);
}

void ow_CrossRefIndex::clearMarkerName(zel_PropertyObject* object, const zel_String& type)
{
    if (std::string(type.asChar()) != kMarkerType || !dynamic_cast<zel_ObjectWithGraphic*>(object))
        return;
    zel_OwnedProperty name(object, zel_UcString(L"MARKERNAME"));
    if (!name)
        return;
    name->setValue(zel_UcString(L""));
    object->setProperty(name.get(), true);
}

bool ow_CrossRefIndex::isGroupable(zel_ObjectWithGraphic* marker)
{
    zel_XObjectGraphic* graphic = marker ? firstGraphic(marker) : nullptr;
    if (!graphic)
        return true;
    return graphic->getDrawing() != nullptr || graphic->loid1() == 0;
}

bool ow_CrossRefIndex::markerSheet(zel_ObjectWithGraphic* marker, int& sheet, vc_String& drawingNumber)
{
    zel_XObjectGraphic* graphic = marker ? firstGraphic(marker) : nullptr;
    zel_CadDrawing* drawing = graphic ? graphic->getDrawing() : nullptr;
    if (!drawing)
        return false;
    zel_OwnedProperty value(drawing, zel_UcString(L"SHEET"));
    if (!value)
        return false;
    sheet = value->intValue();
    value.reset();
    drawingNumber = drawing->getPropertyValue(L"INT_DRAWINGNO");
    drawingNumber.toUpper();
    return true;
}

bool ow_CrossRefIndex::markerXPosition(zel_ObjectWithGraphic* marker, double& x)
{
    zel_XObjectGraphic* graphic = marker ? firstGraphic(marker) : nullptr;
    zel_Point origin;
    if (!graphic || graphic->getValidOrigin(origin) == 0)
        return false;
    x = origin.x();
    return true;
}

int ow_CrossRefIndex::compareMarkers(zel_ObjectWithGraphic* a, zel_ObjectWithGraphic* b)
{
    int sheetA = 0;
    int sheetB = 0;
    vc_String numberA;
    vc_String numberB;
    markerSheet(a, sheetA, numberA);
    markerSheet(b, sheetB, numberB);
    if (numberA < numberB)
        return -1;
    if (numberB < numberA)
        return 1;
    if (sheetA != sheetB)
        return sheetA < sheetB ? -1 : 1;
    double xA = 0;
    double xB = 0;
    markerXPosition(a, xA);
    markerXPosition(b, xB);
    if (xA != xB)
        return xA < xB ? -1 : 1;
    return 0;
}

vc_String ow_CrossRefIndex::markerKey(zel_ObjectWithGraphic* marker)
{
    if (!marker)
        return vc_String();
    const vc_String name = marker->getPropertyValue(L"MARKERNAME");
    const vc_String mode = marker->getPropertyValue(L"CREFMODE");
    if (hasNoValue(mode))
        return name;
    vc_Collection<zel_PropertyObject> majors;
    const zel_TypeNumberList none;
    const bool direct = mode == L"CadDrawing";
    marker->collectMajorObjectsDeep(majors, 4 | 8, none, none, direct ? 1 : INT_MIN);
    const std::string type = mode.asChar();
    for (std::uint32_t i = 0; i < majors.count(); ++i) {
        zel_PropertyObject* scope = majors.at(i);
        if (scope && std::string(scope->type().asChar()) == type) {
            vc_String key = name;
            key += vc_String(theDatabase().loidText(scope).asChar());
            return key;
        }
    }
    return vc_String();
}

// --- the index ------------------------------------------------------------------------------------------

void ow_CrossRefIndex::removeEntry(std::uint32_t position)
{
    removeAt(position);
    delete keys().removeAt(position);
}

std::int32_t ow_CrossRefIndex::positionOf(const zel_ObjectWithGraphic* marker) const
{
    return marker ? indexOf(marker) : -1;
}

bool ow_CrossRefIndex::load()
{
    zel_PropertyObject* current = ow_GlobalContext::instance().currentProject();
    // Filled from another project (or one gone since): the markers of that project are no concern of this one.
    if (isLoaded() && current == m_project && current && theDatabase().isValidObject(current, true) &&
        vc_objectIdentity(current) == m_projectIdentity)
        return true;
    auto* project = dynamic_cast<zel_Project*>(current);
    if (!project) {
        // Nothing to index; an attached index stays attached.
        clear();
        keys().clearAndDestroy();
        setLoaded(false);
        setSorted(false);
        m_project = nullptr;
        m_projectIdentity = 0;
        return false;
    }
    clear();
    keys().clearAndDestroy();
    setSorted(false);
    vc_Collection<zel_PropertyObject> objects;
    project->collectObjectsOfTypes(zel_TokenString(kMarkerType), objects);
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        auto* marker = dynamic_cast<zel_ObjectWithGraphic*>(objects.at(i));
        if (!marker)
            continue;
        const vc_String key = markerKey(marker);
        if (key.length() == 0)
            continue;
        append(marker);
        keys().append(new vc_String(key));
    }
    m_project = current;
    m_projectIdentity = vc_objectIdentity(current);
    setLoaded(true);
    sortByKey();
    return true;
}

bool ow_CrossRefIndex::sortByKey()
{
    if (!isLoaded())
        setSorted(false);
    if (count() != keys().count()) {
        setSorted(false);
        return false;
    }
    if (isSorted())
        return true;
    for (std::uint32_t i = count(); i-- > 0;)
        if (!at(i) || !keys().at(i))
            removeEntry(i);
    const std::uint32_t n = count();
    for (std::uint32_t gap = n / 2; gap > 0; gap /= 2)
        for (std::uint32_t i = gap; i < n; ++i)
            for (std::uint32_t j = i; j >= gap && compareKeys(*keys().at(j - gap), *keys().at(j)) > 0; j -= gap) {
                zel_ObjectWithGraphic* marker = at(j);
                replaceAt(j, at(j - gap));
                replaceAt(j - gap, marker);
                vc_String* key = keys().at(j);
                keys().replaceAt(j, keys().at(j - gap));
                keys().replaceAt(j - gap, key);
            }
    setSorted(true);
    return true;
}

int ow_CrossRefIndex::findKey(const vc_String& key, std::uint32_t& position, bool insert)
{
    if (!isLoaded() || !isSorted())
        return 0;
    std::uint32_t low = 0;
    std::uint32_t high = keys().count();
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const int c = compareKeys(*keys().at(middle), key);
        if (c == 0) {
            std::uint32_t first = middle;
            if (!insert)
                while (first > 0 && compareKeys(*keys().at(first - 1), key) == 0)
                    --first;
            position = first;
            return 1;
        }
        if (c < 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (!insert)
        return 0;
    position = low;
    return 2;
}

bool ow_CrossRefIndex::addEntry(zel_ObjectWithGraphic* marker, const vc_String& key)
{
    if (!marker || key.length() == 0)
        return false;
    if (!isSorted())
        sortByKey();
    std::uint32_t position = 0;
    if (findKey(key, position, true) != 0) {
        insertAt(position, marker);
        keys().insertAt(position, new vc_String(key));
    } else {
        append(marker);
        keys().append(new vc_String(key));
        setSorted(false);
    }
    return true;
}

void ow_CrossRefIndex::updateEntry(zel_ObjectWithGraphic* marker, const vc_String&, const vc_String& newKey)
{
    if (!isLoaded()) {
        load();
        return;
    }
    for (std::uint32_t i = count(); i-- > 0;)
        if (!isReadable(at(i)))
            removeEntry(i);
    const std::int32_t position = positionOf(marker);
    if (position >= 0) {
        removeEntry(std::uint32_t(position));
        if (newKey.length() == 0)
            return;
    } else if (newKey.length() == 0) {
        return;
    }
    addEntry(marker, newKey);
}

void ow_CrossRefIndex::purgeDeleted(const zel_String& type)
{
    if (std::string(type.asChar()) != kMarkerType)
        return;
    vc_Collection<vc_String> gone;
    for (std::uint32_t i = count(); i-- > 0;) {
        if (isReadable(at(i)))
            continue;
        if (vc_String* key = keys().at(i))
            gone.append(new vc_String(*key));
        removeEntry(i);
    }
    reconnectKeys(gone);
    gone.clearAndDestroy();
}

void ow_CrossRefIndex::groupByKey(const vc_String& key, vc_Collection<zel_ObjectWithGraphic>& group)
{
    group.clear();
    if (hasNoValue(key))
        return;
    if (!load() || !sortByKey() || count() == 0)
        return;
    std::uint32_t position = 0;
    if (findKey(key, position, false) != 1)
        return;
    for (std::uint32_t i = position; i < count() && compareKeys(*keys().at(i), key) == 0; ++i) {
        zel_ObjectWithGraphic* marker = at(i);
        // A marker deleted while the index was not told is passed over: the rest of its group is still joined.
        if (!isReadable(marker))
            continue;
        if (!isGroupable(marker)) {
            group.clear();
            return;
        }
        group.append(marker);
    }
}

void ow_CrossRefIndex::groupOf(zel_ObjectWithGraphic* marker, vc_Collection<zel_ObjectWithGraphic>& group)
{
    groupByKey(markerKey(marker), group);
}

// --- connecting -----------------------------------------------------------------------------------------

bool ow_CrossRefIndex::connectGroup(const vc_Collection<zel_ObjectWithGraphic>& group)
{
    const std::uint32_t n = group.count();
    if (n == 0)
        return true;
    if (n == 1) {
        zel_ConnectionPoint* point = nullptr;
        if (markerDirection(group.at(0), point) != 0) {
            disconnectCrossRefs(point);
            refreshMarker(group.at(0));
        }
        return true;
    }
    if (n == 2) {
        zel_ObjectWithGraphic* a = group.at(0);
        zel_ObjectWithGraphic* b = group.at(1);
        if (!a || !b || a == b)
            return false;
        zel_ConnectionPoint* pointA = nullptr;
        zel_ConnectionPoint* pointB = nullptr;
        if (markerDirection(a, pointA) != 0 && markerDirection(b, pointB) != 0) {
            if (!pointA->isConnectedTo(pointB)) {
                disconnectCrossRefs(pointA);
                disconnectCrossRefs(pointB);
                pointA->connect(pointB);
            }
            refreshMarker(a);
            refreshMarker(b);
        }
        return true;
    }

    // Three or more: in the order drawing number, sheet, x position (equal ones keep the group's order).
    std::vector<zel_ObjectWithGraphic*> ordered;
    for (std::uint32_t i = 0; i < n; ++i) {
        zel_ObjectWithGraphic* marker = group.at(i);
        int sheet = 0;
        vc_String number;
        double x = 0;
        zel_ConnectionPoint* point = nullptr;
        if (!marker || !markerSheet(marker, sheet, number) || !markerXPosition(marker, x) ||
            markerDirection(marker, point) == 0)
            continue;
        if (std::find(ordered.begin(), ordered.end(), marker) != ordered.end())
            continue;
        auto place = std::find_if(ordered.begin(), ordered.end(),
                                  [&](zel_ObjectWithGraphic* listed) { return compareMarkers(listed, marker) > 0; });
        ordered.insert(place, marker);
    }
    zel_ConnectionPoint* point = nullptr;
    for (zel_ObjectWithGraphic* marker : ordered)
        if (markerDirection(marker, point) == -1) {
            disconnectCrossRefs(point);
            break;
        }
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
        if (markerDirection(*it, point) == 1) {
            disconnectCrossRefs(point);
            break;
        }
    zel_ObjectWithGraphic* previous = nullptr;
    for (zel_ObjectWithGraphic* marker : ordered) {
        zel_ConnectionPoint* own = nullptr;
        zel_ConnectionPoint* before = nullptr;
        if (previous && markerDirection(marker, own) == -1 && markerDirection(previous, before) == 1 &&
            !own->isConnectedTo(before)) {
            disconnectCrossRefs(own);
            disconnectCrossRefs(before);
            own->connect(before);
            refreshMarker(previous);
            refreshMarker(marker);
        }
        previous = marker;
    }
    return true;
}

void ow_CrossRefIndex::reconnectGroupOf(zel_ObjectWithGraphic* marker)
{
    vc_Collection<zel_ObjectWithGraphic> group;
    groupOf(marker, group);
    connectGroup(group);
}

void ow_CrossRefIndex::markerKeyChanged(zel_ObjectWithGraphic* marker, const vc_String& oldKey, const vc_String&)
{
    vc_Collection<zel_ObjectWithGraphic> former;
    groupByKey(oldKey, former);
    former.remove(marker);
    connectGroup(former);
    reconnectGroupOf(marker);
}

void ow_CrossRefIndex::markerRemoved(zel_ObjectWithGraphic* marker)
{
    reconnectGroupOf(marker);
    zel_ConnectionPoint* point = nullptr;
    if (isReadable(marker) && markerDirection(marker, point) != 0)
        disconnectCrossRefs(point);
}

bool ow_CrossRefIndex::reconnectMarker(zel_ObjectWithGraphic* marker)
{
    if (!isMarkerType(marker))
        return false;
    if (count() != 0 && positionOf(marker) < 0)
        return false;
    reconnectGroupOf(marker);
    return true;
}

void ow_CrossRefIndex::registerMarker(zel_ObjectWithGraphic* marker)
{
    if (!isMarkerType(marker))
        return;
    // The index is keyed by the grouping key everywhere, so a marker registered here is found by its group.
    updateEntry(marker, vc_String(), markerKey(marker));
    reconnectGroupOf(marker);
}

void ow_CrossRefIndex::reconnectMarkers(const vc_Collection<zel_ObjectWithGraphic>& markers)
{
    std::vector<zel_ObjectWithGraphic*> pending;
    for (std::uint32_t i = 0; i < markers.count(); ++i)
        if (markers.at(i))
            pending.push_back(markers.at(i));
    std::sort(pending.begin(), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    for (std::size_t i = 0; i < pending.size(); ++i) {
        zel_ObjectWithGraphic* marker = pending[i];
        zel_ConnectionPoint* point = nullptr;
        if (!marker || markerDirection(marker, point) == 0)
            continue;
        vc_Collection<zel_ObjectWithGraphic> group;
        groupOf(marker, group);
        connectGroup(group);
        for (std::uint32_t g = 0; g < group.count(); ++g) {
            auto found = std::lower_bound(pending.begin(), pending.end(), group.at(g));
            if (found != pending.end() && *found == group.at(g))
                *found = nullptr;
        }
    }
}

void ow_CrossRefIndex::reconnectKeys(const vc_Collection<vc_String>& list)
{
    std::set<std::wstring> unique;
    for (std::uint32_t i = 0; i < list.count(); ++i)
        if (list.at(i))
            unique.insert(list.at(i)->wstr());
    for (const std::wstring& key : unique) {
        vc_Collection<zel_ObjectWithGraphic> group;
        groupByKey(vc_String(key.c_str()), group);
        connectGroup(group);
    }
}

void ow_CrossRefIndex::reconnectAll()
{
    if (!load() || !sortByKey())
        return;
    // Every run of equal keys is one group; groupByKey passes over "999999999" and over a group with a
    // marker that is not groupable, which must stay untouched here as well.
    std::vector<std::wstring> runs;
    for (std::uint32_t i = 0; i < keys().count(); ++i) {
        const std::wstring key = keys().at(i)->wstr();
        if (runs.empty() || runs.back() != key)
            runs.push_back(key);
    }
    for (const std::wstring& key : runs) {
        vc_Collection<zel_ObjectWithGraphic> group;
        groupByKey(vc_String(key.c_str()), group);
        connectGroup(group);
    }
}

bool ow_CrossRefIndex::refresh()
{
    if (!ow_GlobalContext::instance().currentDrawing() || !load())
        return false;
    reconnectAll();
    return true;
}

namespace {

// The marker a CAD-side object shows: an object graphic of exactly that class whose object is a marker.
zel_ObjectWithGraphic* markerShownBy(zel_XCadObject* object)
{
    if (!object || !PClassObject<zel_XObjectGraphic>::Pointer() ||
        !object->is_instance_of(PClassObject<zel_XObjectGraphic>::Pointer(), 0))
        return nullptr;
    zel_ObjectWithGraphic* owner = static_cast<zel_XObjectGraphic*>(object)->graphicObject();
    return isMarkerType(owner) ? owner : nullptr;
}

// The markers the drawing shows, each once.
vc_Collection<zel_ObjectWithGraphic> markersShownIn(zel_CadDrawing& drawing)
{
    vc_Collection<zel_XCadObject> objects;
    drawing.getXCadObjects(objects);
    vc_Collection<zel_ObjectWithGraphic> markers;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (zel_ObjectWithGraphic* marker = markerShownBy(objects.at(i)))
            markers.appendIfAbsent(marker);
    return markers;
}

}  // namespace

bool ow_CrossRefIndex::reconnectDrawing()
{
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    if (!drawing)
        return false;
    vc_Collection<zel_ObjectWithGraphic> markers = markersShownIn(*drawing);
    reconnectMarkers(markers);
    return true;
}

bool ow_CrossRefIndex::updateDrawingCrossReferences()
{
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    if (!drawing || !load())
        return false;
    vc_Collection<zel_ObjectWithGraphic> markers = markersShownIn(*drawing);
    // A key the index missed (a name or scope changed while it was not told) is entered anew; the group the
    // marker left is joined again without it.
    vc_Collection<vc_String> left;
    for (std::uint32_t i = 0; i < markers.count(); ++i) {
        zel_ObjectWithGraphic* marker = markers.at(i);
        if (!isReadable(marker))
            continue;
        const vc_String key = markerKey(marker);
        const std::int32_t position = positionOf(marker);
        const vc_String* indexed = position >= 0 ? keys().at(std::uint32_t(position)) : nullptr;
        if (indexed && compareKeys(*indexed, key) == 0)
            continue;
        if (indexed && indexed->length() != 0)
            left.append(new vc_String(*indexed));
        updateEntry(marker, indexed ? *indexed : vc_String(), key);
    }
    reconnectKeys(left);
    left.clearAndDestroy();
    reconnectDrawing();
    // Their graphics show the partners as they are now.
    for (std::uint32_t i = 0; i < markers.count(); ++i)
        if (isReadable(markers.at(i)))
            refreshMarker(markers.at(i));
    return true;
}

bool ow_CrossRefIndex::reconnectGraphics(const vc_Collection<zel_XCadObject>& graphics)
{
    vc_Collection<zel_ObjectWithGraphic> markers;
    for (std::uint32_t i = graphics.count(); i-- > 0;)
        if (zel_ObjectWithGraphic* marker = markerShownBy(graphics.at(i)))
            markers.appendIfAbsent(marker);
    reconnectMarkers(markers);
    return true;
}

// --- reactions to changes ---------------------------------------------------------------------------------

void ow_CrossRefIndex::propertyChanged(zel_PropertyObject* object, const vc_String& name, const vc_String& oldValue,
                                       const vc_String& newValue)
{
    if ((name == L"SHEET" || name == L"INT_DRAWINGNO")) {
        if (!(oldValue == newValue))
            refresh();
        return;
    }
    auto* marker = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!isMarkerType(marker) || !(name == L"MARKERNAME") || oldValue == newValue)
        return;
    updateEntry(marker, oldValue, hasNoValue(newValue) ? vc_String() : newValue);
    if (hasNoValue(newValue))
        markerRemoved(marker);
    else if (hasNoValue(oldValue))
        reconnectGroupOf(marker);
    else
        markerKeyChanged(marker, oldValue, newValue);
}

bool ow_CrossRefIndex::handleUpdate(const vc_Collection<vc_LinkAction>& links,
                                    const vc_Collection<vc_ChangeAction>& changes,
                                    const vc_Collection<vc_Action>& created,
                                    const vc_Collection<vc_DeleteAction>& deletes)
{
    vc_Collection<vc_String> gathered;
    auto indexedKey = [&](zel_ObjectWithGraphic* marker) {
        const std::int32_t position = positionOf(marker);
        return position >= 0 && keys().at(std::uint32_t(position)) ? *keys().at(std::uint32_t(position)) : vc_String();
    };
    auto rekey = [&](zel_ObjectWithGraphic* marker) {
        propertyChanged(marker, vc_String(L"MARKERNAME"), indexedKey(marker), markerKey(marker));
    };

    // Every object a record hands out is checked by the record to be the one it was (vc_Action::object):
    // an object deleted since gives null and is never read.
    for (std::uint32_t i = created.count(); i-- > 0;) {
        const vc_Action* action = created.at(i);
        auto* graphic = action ? dynamic_cast<zel_XObjectGraphic*>(action->object()) : nullptr;
        if (!graphic || !graphic->is_instance_of(PClassObject<zel_XObjectGraphic>::Pointer(), 0) ||
            !theDatabase().isValidObject(graphic, true))
            continue;
        zel_OwnedProperty raster(graphic, zel_UcString(L"P_rasterpos"));
        if (!raster)
            continue;
        raster.reset();
        zel_ObjectWithGraphic* marker = graphic->graphicObject();
        if (!isMarkerType(marker))
            continue;
        const bool filledBefore = isLoaded();
        if (!load())
            continue;
        const vc_String key = markerKey(marker);
        if (key.length() == 0)
            continue;
        // A marker the filling just found is indexed already; its group is reconnected all the same.
        if (positionOf(marker) < 0)
            addEntry(marker, key);
        else if (filledBefore)
            continue;
        gathered.append(new vc_String(key));
    }
    for (std::uint32_t i = changes.count(); i-- > 0;) {
        const vc_ChangeAction* action = changes.at(i);
        auto* object = action ? dynamic_cast<zel_ObjectWithGraphic*>(action->object()) : nullptr;
        if (!object || !theDatabase().isValidObject(object, true))
            continue;
        const vc_String& name = action->propertyName();
        if (isMarkerType(object) && (name == L"MARKERNAME" || name == L"P_name" || name == L"CREFMODE"))
            rekey(object);
        else
            propertyChanged(object, name, action->oldValue(), action->newValue());
    }
    for (std::uint32_t i = links.count(); i-- > 0;) {
        const vc_LinkAction* action = links.at(i);
        auto* linked = action ? dynamic_cast<zel_ObjectWithGraphic*>(action->linkedObject()) : nullptr;
        if (linked && isMarkerType(linked) && theDatabase().isValidObject(linked, true))
            rekey(linked);
    }
    // A deleted object is matched against the index by its identity (the LOID the record kept); neither the
    // deleted object nor an index entry that is gone is read.
    if (count() != 0)
        for (std::uint32_t d = deletes.count(); d-- > 0;) {
            const vc_DeleteAction* action = deletes.at(d);
            if (!action || action->objectKey() == 0)
                continue;
            for (std::uint32_t i = count(); i-- > 0;) {
                zel_ObjectWithGraphic* marker = at(i);
                const bool gone = !isReadable(marker);
                if (!gone && vc_objectIdentity(marker) != action->objectKey())
                    continue;
                if (vc_String* key = keys().at(i))
                    gathered.append(new vc_String(*key));
                removeEntry(i);
            }
        }
    reconnectKeys(gathered);
    gathered.clearAndDestroy();
    return true;
}
