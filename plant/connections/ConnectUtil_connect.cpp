// Connecting objects at connection points: two markers and their connection
// points, the structure membership an object takes over from the structure
// object it is connected to, the comparison and hand-over of structure
// majors, and one connection line taken into another.

#include "ConnectUtil.h"
#include "owu_ConnectionSupport.h"

#include "CadEntityInterface.h"
#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "owu_ConnectionManager.h"
#include "vc_Environment.h"
#include "vc_SaveRestore.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManagerRules.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cstring>

bool ConnectUtil::autoLock = false;

namespace {

using owu_connect::kUnit;
using owu_connections::kReportMode;

// The line under which the failure of connecting two markers is reported.
constexpr int32_t kConnectLine = 523;

// A connection line of its own class, not of a class made from it.
bool isLineItself(zel_XObjectGraphic* graphic)
{
    return graphic && graphic->is_instance_of(PClassObject<zel_XConnection>::Pointer(), 0);
}

bool lists(zel_XConnectionMarker* marker, zel_XConnectionMarker* other)
{
    vc_Collection<zel_XConnectionMarker> partners;
    marker->getIndependentMarkers(partners);
    return partners.indexOf(other) >= 0;
}

// Whether sub hangs under major by the link kind.
bool isUnder(zel_PropertyObject* major, zel_PropertyObject* sub, int linkKind)
{
    vc_Collection<zel_PropertyObject> majors;
    sub->collectMajorObjects(majors, linkKind, zel_TypeNumberList(), zel_TypeNumberList());
    return majors.indexOf(major) >= 0;
}

// The object's structure majors without those that every object of a project has (project, drawing) or that
// stand for no plant structure (construction set, positions, points).
void filteredStructureMajors(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& majors)
{
    object->collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = majors.count(); i-- > 0;) {
        zel_PropertyObject* major = majors.at(i);
        if (!isValid(major))
            continue;
        for (const char* type : {"Project", "CadDrawing", "ZEL-CSET", "VCS-CPOS", "VCS-PUNT"})
            if (typeIs(major, type)) {
                majors.removeAt(i);
                break;
            }
    }
}

void warn(const char* key)
{
    zel_ReportScope scope;
    scope->reportAndShow(zel_UcString(zel_LangInterface::langStr(vc_String(key)).asWChar()));
}

// What connecting two markers has written so far, so that a failure half-way can take it back: a connection
// is either made whole (markers, points, structure membership) or not at all.
struct ConnectionWritten {
    zel_XConnectionMarker* a = nullptr;
    zel_XConnectionMarker* b = nullptr;
    bool aListsB = false;
    bool bListsA = false;
    zel_ConnectionPoint* pointA = nullptr;
    zel_ConnectionPoint* pointB = nullptr;
    zel_PropertyObject* major = nullptr;
    zel_PropertyObject* sub = nullptr;
    int linkKind = 0;

    void takeBack()
    {
        if (major && sub && isValid(major) && isValid(sub))
            ow_model::guardAccess(
                major, kUnit, __LINE__, [&] { major->removeSubObject(sub, linkKind); }, kReportMode);
        if (pointA && pointB && isValid(pointA) && isValid(pointB))
            ow_model::guardAccess(
                pointA, kUnit, __LINE__, [&] { pointA->disconnect(pointB); }, kReportMode);
        if (bListsA && isValid(b))
            ow_model::guardAccess(
                b, kUnit, __LINE__, [&] { b->removeIndependentMarker(a); }, kReportMode);
        if (aListsB && isValid(a))
            ow_model::guardAccess(
                a, kUnit, __LINE__, [&] { a->removeIndependentMarker(b); }, kReportMode);
    }
};

}  // namespace

ConnectUtil::ConnectUtil()
{
    checkIfAlreadyConnected = true;
    if (!settings::CheckIfAlreadyConnected.on())
        checkIfAlreadyConnected = false;
}

ConnectUtil& ConnectUtil::global()
{
    static ConnectUtil utility;
    return utility;
}

int ConnectUtil::connectMarkers(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool withStructureSharing)
{
    // A marker is never its own partner.
    if (!isValid(a) || !isValid(b) || a == b)
        return 0;
    int result = 0;
    ConnectionWritten written;
    written.a = a;
    written.b = b;
    const bool done = ow_model::guardAccess(
        a, kUnit, kConnectLine,
        [&] {
            zel_XObjectGraphic* graphicA = a->objectGraphic();
            zel_XObjectGraphic* graphicB = b->objectGraphic();
            if (!isValid(graphicA) || !isValid(graphicB))
                return;
            if (areMarkersConnected(a, b)) {
                result = 1;
                return;
            }
            const bool bListedA = lists(b, a);
            written.aListsB = true;
            a->addIndependentMarker(b);
            written.bListsA = !bListedA;
            b->addIndependentMarker(a);

            bool alreadyConnected = false;
            zel_ConnectionPoint* pointA = a->getConnectionPoint();
            zel_ConnectionPoint* pointB = b->getConnectionPoint();
            if (pointA && pointB) {
                const bool joined = pointA->isConnectedTo(pointB);
                alreadyConnected = checkIfAlreadyConnected && joined;
                if (!alreadyConnected && !joined) {
                    written.pointA = pointA;
                    written.pointB = pointB;
                    pointA->connect(pointB);
                }
            }

            zel_ObjectManagerRules& rules = zel_ObjectManagerRules::current();
            if (!rules.hasObjectManager())
                return;
            zel_ObjectWithGraphic* objectA = graphicA->graphicObject();
            zel_ObjectWithGraphic* objectB = graphicB->graphicObject();
            if (!isValid(objectA) || !isValid(objectB))
                return;
            result = 1;
            if (objectA == objectB)
                return;

            // The object that is no structure object joins the structure object it is connected to; two structure
            // objects, or a construction set on the structure side, join nothing.
            const bool structureA = objectA->kindCode() == 1;
            const bool structureB = objectB->kindCode() == 1;
            zel_PropertyObject* major = nullptr;
            zel_PropertyObject* sub = nullptr;
            bool placed = false;
            if (structureA && !structureB && !typeIs(objectA, "ZEL-CSET")) {
                major = objectA;
                sub = objectB;
            } else if (!structureA && structureB && !typeIs(objectB, "ZEL-CSET")) {
                major = objectB;
                sub = objectA;
            } else if (!structureA && !structureB) {
                placed = true;
            }
            if (major) {
                const int kind = rules.mayAssign(major, sub);
                if (kind != 0) {
                    placed = true;
                    if (!(alreadyConnected && checkIfAlreadyConnected) && !isUnder(major, sub, kind)) {
                        written.major = major;
                        written.sub = sub;
                        written.linkKind = kind;
                        major->addSubObject(sub, kind);
                    }
                }
            }
            if (!placed || !withStructureSharing)
                return;
            if (owu_ConnectionManager* manager = ow_UtilityContext::instance().connectionManager())
                if (manager->isBranchMarker(a) || manager->isBranchMarker(b))
                    return;
            const int shared = shareStructureMajors(objectB, isLineItself(graphicB), objectA, isLineItself(graphicA));
            if (shared == 2)
                graphicB->refreshAllFromDrawing(false);
            else if (shared == 3)
                graphicA->refreshAllFromDrawing(false);
        },
        kReportMode);
    if (done)
        return result;
    written.takeBack();
    return 0;
}

int ConnectUtil::areMarkersConnected(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
{
    if (!isValid(a) || !isValid(b))
        return 0;
    return lists(a, b) ? 1 : 0;
}

int ConnectUtil::connectToMarkerGroup(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
{
    if (!isValid(a) || !isValid(b))
        return 0;
    if (areMarkersConnected(a, b))
        return 1;
    if (!a->getConnectionPoint() || !b->getConnectionPoint()) {
        warn("WARNING_CONNECTION");
        return 0;
    }
    vc_Collection<zel_XConnectionMarker> group;
    b->getIndependentMarkers(group);
    for (std::uint32_t i = 0; i < group.count(); ++i)
        if (zel_XConnectionMarker* member = group.at(i); member && member != a && member != b)
            connectMarkers(a, member, false);
    return 1;
}

int ConnectUtil::adoptStructureOwners(zel_PropertyObject* x, bool noLinkMark, zel_PropertyObject* y)
{
    if (!isValid(x) || !isValid(y))
        return 0;
    if (x == y)
        return 1;
    zel_ObjectManagerRules& rules = zel_ObjectManagerRules::current();
    if (!rules.hasObjectManager())
        return 0;
    if (zel_OwnedProperty lock{x, zel_UcString(L"P_cplock")}) {
        const bool locked = lock->boolValue();
        lock.reset();
        if (locked)
            return 1;
    }
    vc_Collection<zel_PropertyObject> majors;
    filteredStructureMajors(y, majors);
    for (std::uint32_t i = 0; i < majors.count(); ++i) {
        zel_PropertyObject* major = majors.at(i);
        if (!isValid(major))
            continue;
        ow_model::guardAccess(
            major, kUnit, __LINE__,
            [&] {
                const int kind = rules.mayAssign(major, x);
                if (kind == 0 || (typeIs(major, "ZEL-PLIN") && !mayInheritPipeLine(x)))
                    return;
                major->addSubObject(x, kind);
                if (!noLinkMark)
                    setLinkOnConnection(x, kind);
            },
            kReportMode);
    }
    return 1;
}

int ConnectUtil::haveSameStructureOwners(zel_PropertyObject* x, zel_PropertyObject* y)
{
    if (!isValid(x) || !isValid(y))
        return 0;
    if (x == y)
        return 1;
    if (!zel_ObjectManagerRules::current().hasObjectManager())
        return 0;
    vc_Collection<zel_PropertyObject> ownersX;
    vc_Collection<zel_PropertyObject> ownersY;
    filteredStructureMajors(x, ownersX);
    filteredStructureMajors(y, ownersY);
    if (ownersX.count() == 0 || ownersY.count() == 0)
        return 1;
    if (ownersX.count() != ownersY.count())
        return 0;
    for (std::uint32_t i = 0; i < ownersX.count(); ++i)
        if (ownersY.indexOf(ownersX.at(i)) < 0)
            return 0;
    return 1;
}

int ConnectUtil::mergeConnectionLines(zel_XConnection* a, int endOfA, zel_XConnection* b, int endOfB)
{
    if (!isValid(a) || !isValid(b))
        return 0;
    if (a == b)
        return 1;
    if ((endOfA == 1 || endOfA == 2) && (endOfB == 1 || endOfB == 2)) {
        zel_XConnectionMarker* markerOfA = endOfA == 1 ? a->getStartMarker() : a->getEndMarker();
        zel_XConnectionMarker* farOfB = endOfB == 1 ? b->getEndMarker() : b->getStartMarker();
        connectToMarkerGroup(markerOfA, farOfB);
    }
    zel_ObjectWithGraphic* objectA = a->graphicObject();
    zel_ObjectWithGraphic* objectB = b->graphicObject();
    if (!isValid(objectA) || !isValid(objectB)) {
        warn("WARNING_CONNECTION_WITHOUT_WO");
        return 0;
    }
    // The second line's graphic goes without the connection processing a graphic's deletion otherwise runs;
    // its entity stays, as the first line takes it over.
    const vc_SaveRestoreBy quiet(ow_UtilityContext::instance(), &ow_UtilityContext::operationMode,
                                 &ow_UtilityContext::setOperationMode, 0);
    releaseGraphicHandles(a, b);
    b->clearHandles();
    adoptStructureOwners(objectA, true, objectB);
    zel_ObjectDeleter deleter;
    if (objectB->isLastMainGraphic(b))
        deleter.deleteObject(objectB, 0, false, false, true);
    else
        deleter.deleteObject(b, 0, false, false, true);
    return 1;
}

int ConnectUtil::releaseGraphicHandles(zel_PropertyObject* object, zel_XObjectGraphic* graphic)
{
    if (!isValid(object) || !isValid(graphic) || !ow_UtilityContext::instance().cadEntityInterface())
        return 0;
    graphic->clearHandles();
    return 1;
}
