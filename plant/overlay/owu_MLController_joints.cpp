// owu_MLController: the joints of a part the overlay has just made. Its
// markers go to the piping connection manager, which makes the joint parts
// (gaskets, bolts, welds, a reducer) towards what already stands there; a
// straight piece whose end meets a neighbour of another size may instead be
// replaced by what the manager makes for that joint.

#include "owu_MLController.h"

#include "owu_MLSupport.h"

#include "owu_ConnectionManager.h"
#include "zel_ObjectDeleter.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

namespace overlay_joints {

// No other marker is connected to the marker.
bool isFree(zel_XConnectionMarker* marker)
{
    return marker->getIndependentMarkerCount() + marker->getDependentMarkerCount() == 0;
}

owu_ConnectionManager* manager()
{
    return ow_UtilityContext::instance().connectionManager();
}

// The manager's joint between the two markers (forced, from the line's catalogue); whether it made parts.
bool connect(zel_XConnectionMarker* a, zel_XConnectionMarker* b, sMLData* line,
             vc_Collection<zel_XObjectGraphic>* made = nullptr)
{
    owu_ConnectionManager* joints = manager();
    if (!joints)
        return false;
    bool out = false;
    joints->generateBetweenMarkers(a, b, true, &line->catalog, &out, made);
    return out;
}

void updateBolting(zel_XObjectGraphic* graphic)
{
    if (owu_ConnectionManager* joints = manager()) {
        joints->generateBoltsForGraphic(graphic, false);
        joints->generateThroughBoltAt(graphic, false);
    }
}

bool hasType(zel_PropertyObject* object, const sMLConfigData* config, int kind)
{
    if (!config || kind < 0 || kind >= kMLElementKinds || config->elementType[kind].isEmpty())
        return false;
    return object->type() == zel_String(config->elementType[kind].asChar());
}

}  // namespace overlay_joints

bool owu_MLController::connectGeneratedPart(zel_XObjectGraphic* part, sMLData* line, bool allowReplacement)
{
    using namespace overlay_joints;
    if (!isValid(part) || !line)
        return false;
    zel_PropertyObject* object = part->getGraphicObject();
    if (!isValid(object))
        return false;
    zel_XConnectionMarker* m1 = part->findConnectionMarker(zel_String("1"));
    zel_XConnectionMarker* m2 = part->findConnectionMarker(zel_String("2"));
    if (!isValid(m1) || !isValid(m2))
        return false;
    bool result = false;

    // The first kind that matches decides; an arc is joined like a part of no kind.
    const sMLConfigData* config = line->config;
    const bool connection = hasType(object, config, ML_CONNECTION);
    const bool tee = !connection && hasType(object, config, ML_T_ELEMENT);
    const bool arc = !connection && !tee && hasType(object, config, m_arcKind);
    const bool cross = !connection && !tee && !arc && hasType(object, config, ML_X_ELEMENT);

    if (allowReplacement && connection && !isFree(m1) && replaceByTransition(part, line, m1))
        return true;
    if (isFree(m2))
        result |= connect(m1, m2, line);
    else if (allowReplacement && replaceByTransition(part, line, m2))
        return true;

    if (!connection) {
        if (isFree(m1))
            result |= connect(m2, m1, line);
        attachPlacedObjects(line);
        if (tee) {
            zel_XConnectionMarker* m3 = part->findConnectionMarker(zel_String("3"));
            if (isValid(m3) && isFree(m3))
                result |= connect(m1, m3, line);
        } else if (cross) {
            zel_XConnectionMarker* m3 = part->findConnectionMarker(zel_String("3"));
            zel_XConnectionMarker* m4 = part->findConnectionMarker(zel_String("4"));
            if (isValid(m3) && isValid(m4)) {
                if (isFree(m3))
                    result |= connect(m3, m4, line);
                if (isFree(m4))
                    result |= connect(m4, m3, line);
            }
        }
    }
    updateBolting(part);
    return result;
}

bool owu_MLController::replaceByTransition(zel_XObjectGraphic* part, sMLData* line, zel_XConnectionMarker* marker)
{
    using namespace overlay_joints;
    if (!isValid(part) || !line || !isValid(marker))
        return false;
    vc_Collection<zel_XConnectionMarker> connected;
    marker->getIndependentMarkers(connected);
    if (connected.count() != 1)
        return false;
    zel_XConnectionMarker* neighbour = connected.at(0);
    if (!isValid(neighbour))
        return false;
    const vc_String t1 = connectionPointDN(line, marker->getConnectionPoint());
    const vc_String t2 = connectionPointDN(line, neighbour->getConnectionPoint());
    if (t1.isEmpty() || t2.isEmpty() || t1 == t2)
        return false;

    vc_Collection<zel_XObjectGraphic> made;
    if (!connect(marker, neighbour, line, &made))
        return false;
    if (zel_PropertyObject* object = part->getGraphicObject(); isValid(object)) {
        zel_ObjectDeleter deleter;
        deleter.deleteObject(object, 0, false, false, true);
    }
    for (uint32_t i = 0; i < made.count(); ++i)
        if (isValid(made.at(i)))
            m_placedGraphics.appendIfAbsent(made.at(i));
    flushPlacedGraphics();
    if (made.count() != 0 && isValid(made.at(0)))
        updateBolting(made.at(0));
    return true;
}
