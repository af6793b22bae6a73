// Source unit XOBJGRA: the sub-objects of an object graphic (its connection markers and property texts) in
// the sub-object walk and the delete pool, and the upkeep of its markers and texts in the drawing.

#include "zel_XObjectGraphic.h"

#include "CadEntityInterface.h"
#include "ConnectionServices.h"
#include "PDOM.h"
#include "PError.h"
#include "ow_DeletedSet.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "vc_Array.h"
#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_ChangeNotices.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Point.h"
#include "zel_UcString.h"
#include "zel_Vector.h"
#include "zel_XConnectionMarker.h"
#include "zel_XPropertyText.h"

namespace {

constexpr const char* kSubObjectsUnit = "XOBJGRA";
constexpr int kGraphicsKind = 0x10;
constexpr int kGraphicLink = 16;
constexpr int kMarkerLink = 0x400;
// A right angle less the tolerance: directions closer than this to an axis belong to it.
constexpr double kRightAngle = 1.5707963267948966;
constexpr double kAngleTolerance = 1.1e-10;

// Appends the objects of a link list (filtered by type number when listB is not empty); the list is read in
// one group read when its first object is not in the cache.
void collectLinkList(zel_XObjectGraphic* graphic, const PBiLinkVstr& links, vc_Collection<zel_PropertyObject>& result,
                     const zel_TypeNumberList& listB)
{
    if (links.size() > 0 && !links[0].is_pinned() && dom) {
        const vc_String database = graphic->databaseName();
        if (!database.isEmpty())
            dom->greadobjs(links.links(), database.asChar(), dom->get_default_lock());
    }
    for (std::size_t i = 0; i < links.size(); ++i)
        ow_model::guardAccess(graphic, kSubObjectsUnit, __LINE__, [&] {
            auto* object = links[i].as<zel_PropertyObject>();
            if (!object)
                return;
            if (listB.count() > 0 && listB.indexOf(object->typeNumber()) < 0)
                return;
            result.append(object);
        });
}

}  // namespace

void zel_XObjectGraphic::collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                           const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    zel_PropertyObject::collectSubObjects(result, linkKinds, listA, listB);
    if (!(linkKinds & kGraphicsKind))
        return;
    ow_model::guardAccess(this, kSubObjectsUnit, __LINE__,
                          [&] { collectLinkList(this, pConnectionMarker, result, listB); });
    ow_model::guardAccess(this, kSubObjectsUnit, __LINE__,
                          [&] { collectLinkList(this, pPropertyTexts, result, listB); });
}

void zel_XObjectGraphic::collectGraphics(vc_Collection<zel_PersistentObject>& deleted,
                                         vc_Collection<vc_LinkAction>& actions)
{
    zel_XCadObject::collectGraphics(deleted, actions);
    ow_UtilityContext& context = ow_UtilityContext::instance();
    ConnectionServices* connections = context.connectionServices();
    const int mode = context.operationMode();
    if (mode != 0 && connections)
        connections->closeLinesAtRemovedGraphic(this, false, mode == 16);

    vc_Collection<zel_XObjectGraphic> connected;
    vc_Collection<zel_XConnectionMarker> markers;
    getConnectionMarkers(markers);
    if ((mode == 1 || mode == 2) && connections) {
        connections->collectMarkerConnectedGraphics(this, connected);
        for (std::uint32_t i = markers.count(); i-- > 0;)
            ow_model::guardAccess(this, kSubObjectsUnit, __LINE__,
                                  [&] { connections->disconnectMarker(markers.at(i)); });
    }

    for (std::uint32_t i = 0; i < markers.count(); ++i)
        ow_model::guardAccess(this, kSubObjectsUnit, __LINE__,
                              [&] { ow_model::appendToDeletedSet(deleted, markers.at(i)); });
    for (std::size_t i = 0; i < pPropertyTexts.size(); ++i)
        ow_model::guardAccess(this, kSubObjectsUnit, __LINE__, [&] {
            if (auto* text = pPropertyTexts[i].as<zel_XPropertyText>())
                ow_model::appendToDeletedSet(deleted, text);
        });

    zel_ObjectWithGraphic* owner = graphicObject();
    if (owner && !ow_model::inDeletedSet(deleted, owner)) {
        owner->removeObjectGraphic(this, &actions);
        actions.append(new vc_LinkAction(owner, this, kGraphicLink, 1));
    }

    if (mode == 1) {
        if (connections)
            connections->updateGraphics(ow_GlobalContext::instance().currentDrawing(), connected, 0, 1);
    } else if (mode == 2) {
        // The object operations delete in this mode; their manipulator updates the connections once at the end.
        for (std::uint32_t i = 0; i < connected.count(); ++i)
            ow_GlobalContext::instance().addGraphicToUpdate(connected.at(i));
    }

    for (std::uint32_t i = 0; i < markers.count(); ++i)
        ow_model::guardAccess(this, kSubObjectsUnit, __LINE__, [&] { markers.at(i)->setDeleted(false); });
}

int zel_XObjectGraphic::addSubObject(zel_PropertyObject* object, int linkKind)
{
    auto* marker = dynamic_cast<zel_XConnectionMarker*>(object);
    if (linkKind != kMarkerLink || !marker)
        return zel_XCadObject::addSubObject(object, linkKind);
    if (!prepareChange())
        return 0;
    if (!pConnectionMarker.contains(marker)) {
        pConnectionMarker.add(marker);
        zel_ChangeNotices::current()->linkAdded(this, marker, kMarkerLink);
    }
    noteChangeDone();
    return 1;
}

int zel_XObjectGraphic::removeSubObject(zel_PropertyObject* object, int linkKind)
{
    auto* marker = dynamic_cast<zel_XConnectionMarker*>(object);
    if (linkKind != kMarkerLink || !marker)
        return zel_XCadObject::removeSubObject(object, linkKind);
    if (!prepareChange())
        return 0;
    if (pConnectionMarker.remove(marker))
        zel_ChangeNotices::current()->linkRemoved(this, marker, kMarkerLink);
    noteChangeDone();
    return 1;
}

int zel_XObjectGraphic::placeMarkersAtConnectionPoints()
{
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (!entities || pGraEntry.is_null())
        return 0;
    if (!isParametric())
        return 1;
    int result = 0;
    ow_model::guardAccess(this, kSubObjectsUnit, __LINE__, [&] {
        vc_Array<zel_Point> points;
        vc_Array<zel_Vector> directions;
        result = entities->getConnectionPoints(getQualifiedHandle(), points, directions);
        if (!result)
            return;
        const std::size_t count = pConnectionMarker.size();
        for (std::size_t i = 0; i < count; ++i)
            ow_model::guardAccess(this, kSubObjectsUnit, __LINE__, [&] {
                auto* marker = pConnectionMarker[i].as<zel_XConnectionMarker>();
                if (!marker)
                    return;
                const int index = marker->getPositionIndex();
                if (index < 0 || std::uint32_t(index) >= points.count())
                    return;
                if (std::uint32_t(index) < directions.count())
                    marker->setConnVector(directions.at(std::uint32_t(index)));
                const zel_Point& point = points.at(std::uint32_t(index));
                if (!marker->isOriginValid() || marker->compareOriginToPoint(point) != 0) {
                    marker->setOrigin(point);
                    marker->setConnectionChanged(true);
                    marker->updateRasterPosition();
                }
            });
    });
    return result;
}

int zel_XObjectGraphic::disconnectMovedMarkers()
{
    ConnectionServices* connections = ow_UtilityContext::instance().connectionServices();
    if (!connections)
        return 1;
    vc_Collection<zel_XConnectionMarker> markers;
    getConnectionMarkers(markers);
    for (std::uint32_t i = markers.count(); i-- > 0;)
        ow_model::guardAccess(this, kSubObjectsUnit, __LINE__, [&] {
            zel_XConnectionMarker* marker = markers.at(i);
            vc_Collection<zel_XConnectionMarker> partners;
            marker->getIndependentMarkers(partners);
            for (std::uint32_t j = 0; j < partners.count(); ++j)
                if (zel_XConnectionMarker* partner = partners.at(j); partner && partner->compareOrigin(marker) != 0)
                    connections->disconnectMarkers(marker, partner, true);
        });
    return 1;
}

int zel_XObjectGraphic::updatePropertyTexts()
{
    writeProperties();
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (entities)
        entities->graphicChanged(this);
    sendPropertyTextValues();
    return 1;
}

int zel_XObjectGraphic::sendPropertyTextValues()
{
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (!entities)
        return 0;
    vc_Collection<zel_UcString> values;
    for (std::size_t i = 0; i < pPropertyTexts.size(); ++i)
        ow_model::guardAccess(this, kSubObjectsUnit, __LINE__, [&] {
            zel_XPropertyText* text = pPropertyTexts[i].as<zel_XPropertyText>();
            zel_UcString handle;
            zel_UcString shown;
            if (!text || text->getTextAndHandle(handle, shown) != 1)
                return;
            zel_UcString line = handle;
            line += zel_UcString(L";");
            line += shown;
            values.append(new zel_UcString(line));
        });
    const int sent = static_cast<int>(values.count());
    // The list goes out even when the host throws: the texts are the caller's to free either way.
    try {
        if (sent != 0)
            entities->setPropertyTextValues(values);
    } catch (...) {
        for (std::uint32_t i = 0; i < values.count(); ++i)
            delete values.at(i);
        throw;
    }
    for (std::uint32_t i = 0; i < values.count(); ++i)
        delete values.at(i);
    return sent;
}

void zel_XObjectGraphic::addPropertyText(zel_XPropertyText* text, const zel_String& name)
{
    if (!text || !prepareChange())
        return;
    text->attachTo(this, name);
    text->applyLayerSettings();
    noteChangeDone();
}

void zel_XObjectGraphic::removePropertyText(zel_XPropertyText* text)
{
    if (!text)
        return;
    dirty();
    if (pPropertyTexts.contains(text))
        pPropertyTexts.remove(text);  // also clears the text's link back
}

int zel_XObjectGraphic::sortMarkersByDirection(vc_Collection<zel_XConnectionMarker>& minusX,
                                               vc_Collection<zel_XConnectionMarker>& plusX,
                                               vc_Collection<zel_XConnectionMarker>& plusY,
                                               vc_Collection<zel_XConnectionMarker>& minusY)
{
    struct Axis {
        double x, y;
        vc_Collection<zel_XConnectionMarker>* list;
    };
    const Axis axes[] = {
        {1000.0, 0.0, &plusX}, {-1000.0, 0.0, &minusX}, {0.0, 1000.0, &plusY}, {0.0, -1000.0, &minusY}};
    for (std::size_t i = 0; i < pConnectionMarker.size(); ++i)
        ow_model::guardAccess(this, kSubObjectsUnit, __LINE__, [&] {
            auto* marker = pConnectionMarker[i].as<zel_XConnectionMarker>();
            zel_Vector direction(0.0, 0.0, 0.0);
            if (!marker || !marker->getDirection(direction))
                return;
            // Every list takes the markers within a right angle of its axis; a diagonal belongs to two.
            for (const Axis& axis : axes)
                if (direction.angleTo(zel_Vector(axis.x, axis.y, 0.0)) < kRightAngle - kAngleTolerance)
                    axis.list->append(marker);
        });
    return 1;
}
