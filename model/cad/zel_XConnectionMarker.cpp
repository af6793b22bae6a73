// Source unit XCONMARK: zel_XConnectionMarker, its construction and its stored layout.

#include "zel_XConnectionMarker.h"

#include "PDOM.h"
#include "PError.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_ChangeNotices.h"
#include "zel_ConnectionPoint.h"
#include "zel_Property.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>

using namespace zel_schema;

namespace {

constexpr const char* kMarkerUnit = "XCONMARK";
constexpr int kConnectedKind = 0x20;
constexpr int kMarkerKind = 0x400;

const char* const kRasterValues[] = {"P_rasterpos", "P_rasterpos_x", "P_rasterpos_y"};

}  // namespace

zel_XConnectionMarker::zel_XConnectionMarker() : pPositionIndex(0)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_XConnectionMarker>::Pointer()->vppConstruct(this);
    pPositionIndex = 0;
    setLineEnd(0);
    setOption(NoOwnEntity | InLineEntity, false);
    pConnVector.setX(0.0);
    pConnVector.setY(0.0);
    pConnVector.setZ(0.0);
    for (const char* name : kRasterValues)
        setPropertyText(vc_String(name), vc_String(""), false);
    setConnectionChanged(true);
}

zel_XConnectionMarker::zel_XConnectionMarker(zel_ConnectionPoint* point) : pPositionIndex(0)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_XConnectionMarker>::Pointer()->vppConstruct(this);
    pPositionIndex = 0;
    setConnectionPoint(point);
    for (const char* name : kRasterValues)
        setPropertyText(vc_String(name), vc_String(""), false);
}

zel_XConnectionMarker::zel_XConnectionMarker(_V_ACT* act)
    : zel_XCadObject(act), pDepConMark(act), pIndepConMark(act), pConnVector(act), pObjectGraphic(act), pConPnt(act)
{}

int zel_XConnectionMarker::refresh(vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    const int result = zel_XCadObject::refresh(refreshed);
    if (result != 1)
        return result;
    ow_model::guardAccess(this, kMarkerUnit, __LINE__, [&] {
        if (!pObjectGraphic.is_null() && pObjectGraphic.link().is_pinned())
            if (zel_XObjectGraphic* graphic = pObjectGraphic.get())
                graphic->refresh(refreshed);
    });
    ow_model::guardAccess(this, kMarkerUnit, __LINE__, [&] {
        if (!pConPnt.is_null() && pConPnt.link().is_pinned())
            if (zel_ConnectionPoint* point = pConPnt.get())
                point->refresh(refreshed);
    });
    return result;
}

void zel_XConnectionMarker::collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                              const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    zel_PropertyObject::collectSubObjects(result, linkKinds, listA, listB);
    if (!(linkKinds & kMarkerKind))
        return;
    for (LinkVstr<zel_XConnectionMarker>* list : {&pDepConMark, &pIndepConMark}) {
        // Markers not yet in the cache come in one read, not one by one; when
        // that read fails the list is left after the report.
        const bool read = ow_model::guardAccess(this, kMarkerUnit, __LINE__, [&] {
            if (list->size() > 0 && !(*list)[0].is_null() && !(*list)[0].is_pinned() && dom) {
                const vc_String database = databaseName();
                if (!database.isEmpty())
                    dom->greadobjs(*list, database.asChar(), dom->get_default_lock());
            }
        });
        if (!read)
            continue;
        for (std::size_t i = 0; i < list->size(); ++i) {
            ow_model::guardAccess(this, kMarkerUnit, __LINE__, [&] {
                const Link<zel_XConnectionMarker>& link = (*list)[i];
                if (listB.count() > 0) {
                    if (link.is_null())
                        throw PError(PError::NoSuchObject, "empty marker link");
                    zel_XConnectionMarker* marker = link.get();
                    if (!marker || listB.indexOf(marker->typeNumber()) < 0)
                        return;
                }
                if (link.is_null())
                    return;
                if (zel_XConnectionMarker* marker = link.get())
                    result.appendIfAbsent(marker);
            });
        }
    }
}

int zel_XConnectionMarker::addSubObject(zel_PropertyObject* object, int linkKind)
{
    auto* other = dynamic_cast<zel_XConnectionMarker*>(object);
    if (linkKind != kConnectedKind || !other)
        return zel_PropertyObject::addSubObject(object, linkKind);
    addIndependentMarker(other);
    other->addIndependentMarker(this);
    return 1;
}

int zel_XConnectionMarker::removeSubObject(zel_PropertyObject* object, int linkKind)
{
    auto* other = dynamic_cast<zel_XConnectionMarker*>(object);
    if (linkKind != kConnectedKind || !other)
        return zel_PropertyObject::removeSubObject(object, linkKind);
    removeIndependentMarker(other);
    other->removeIndependentMarker(this);
    removeDependentMarker(other);
    other->removeDependentMarker(this);
    return 1;
}

zel_Property* zel_XConnectionMarker::getProperty(const zel_UcString& name)
{
    if (std::wcscmp(name.asWChar(), L"P_conntype") == 0)
        return new zel_Property("P_conntype", getLineEnd(), this);
    zel_Property* value = zel_XCadObject::getProperty(name);
    if (value)
        value->setReadOnly(true);
    return value;
}

int zel_XConnectionMarker::setProperty(zel_Property* value, bool recalculate)
{
    if (!value || std::strcmp(value->name().asChar(), "P_conntype") != 0)
        return zel_XCadObject::setProperty(value, recalculate);
    const int wanted = value->intValue();
    if (wanted == getLineEnd())
        return SET_NOT_STORED;
    setLineEnd(wanted);
    return SET_STORED;
}

int zel_XConnectionMarker::getLineEnd()
{
    const bool start = testOption(LineStart);
    const bool end = testOption(LineEnd);
    if (start && !end)
        return 1;
    if (end && !start)
        return 2;
    return 0;
}

void zel_XConnectionMarker::setLineEnd(int lineEnd)
{
    const int before = getLineEnd();
    setOption(LineStart | LineEnd, false);
    if (lineEnd == 1)
        setOption(LineStart, true);
    else if (lineEnd == 2)
        setOption(LineEnd, true);
    const std::string oldText = std::to_string(before);
    const std::string newText = std::to_string(getLineEnd());
    zel_ChangeNotices::current()->propertyChanged(this, "P_conntype", oldText.c_str(), newText.c_str(), 0);
}

void zel_XConnectionMarker::setPositionIndex(int index)
{
    const int stored = std::clamp(index + 1, 0, 255);
    if (stored == int(pPositionIndex) || !prepareChange())
        return;
    pPositionIndex = o_u1b(stored);
    noteChangeDone();
}

void zel_XConnectionMarker::setConnVector(const zel_Vector& vector)
{
    pConnVector = vector;
}

zel_Vector zel_XConnectionMarker::getDirectionVector()
{
    zel_Vector direction(0.0, 0.0, 0.0);
    getDirection(direction);
    return direction;
}

int zel_XConnectionMarker::getDirectionCode()
{
    zel_Vector direction(0.0, 0.0, 0.0);
    if (!getDirection(direction))
        return 0;
    struct Axis {
        double x, y;
        int code;
    };
    static const Axis axes[] = {{1000.0, 0.0, 2}, {-1000.0, 0.0, 1}, {0.0, 1000.0, 3}, {0.0, -1000.0, 4}};
    constexpr double kQuarterPi = 0.7853981633974483;
    for (const Axis& axis : axes) {
        const double angle = direction.angleTo(zel_Vector(axis.x, axis.y, 0.0));
        if (std::fabs(angle) < kQuarterPi)
            return axis.code;
    }
    return 0;
}

int zel_XConnectionMarker::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_XConnectionMarker> p(obj);
    zel_XConnectionMarker* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_XConnectionMarker>::Pointer(), 46);
    int rc = describeBase(ctx, s, static_cast<zel_XCadObject*>(s), "zel_XCadObject", &zel_XCadObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDepConMark, "pDepConMark", 8, -1, "zel_XConnectionMarker");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pIndepConMark, "pIndepConMark", 8, -1, "zel_XConnectionMarker");
    if (rc == 0)
        rc = describeVector(ctx, s, s->pConnVector, "pConnVector");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPositionIndex, "pPositionIndex", 1, 1, "o_u1b");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pObjectGraphic, "pObjectGraphic");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pConPnt, "pConPnt");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_XCadObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_XConnectionMarker, 79)
