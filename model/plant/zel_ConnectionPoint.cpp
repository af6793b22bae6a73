// Source unit OCONNPNT: zel_ConnectionPoint, its construction and its stored layout.

#include "zel_ConnectionPoint.h"

#include "ObjectPairMap.h"
#include "PError.h"
#include "ow_DeletedSet.h"
#include "ow_ModelGuards.h"
#include "ow_PropertyDefinition.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_sortColl.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PlantLinkAccess.h"
#include "zel_Property.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"

#include <string>
#include <vector>

using namespace zel_schema;

namespace {

constexpr const char* kConnPointUnit = "OCONNPNT";
constexpr int kConnPointMarkerLink = 0x400;

struct ConnPointMarkerAccess : zel_XConnectionMarker {
    using zel_XConnectionMarker::pConPnt;
};
PBiLink& connPointMarkerBack(zel_XConnectionMarker* marker)
{
    return marker->*(&ConnPointMarkerAccess::pConPnt);
}

}  // namespace

zel_ConnectionPoint::zel_ConnectionPoint()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_ConnectionPoint>::Pointer()->vppConstruct(this);
}

zel_ConnectionPoint::zel_ConnectionPoint(_V_ACT* act)
    : zel_PropertyObject(act), pGraphicObj(act), pConPoints(act), pConMarks(act)
{}

zel_ConnectionPoint::zel_ConnectionPoint(const zel_ConnectionPoint& other) : zel_PropertyObject()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_ConnectionPoint>::Pointer()->vppConstruct(this);
    *this = other;
}

zel_ConnectionPoint::~zel_ConnectionPoint() noexcept(false)
{
    if (vpp_o_during_scap_p())
        return;
    for (std::size_t i = 0; i < pConPoints.size(); ++i)
        ow_model::guardAccess(this, kConnPointUnit, __LINE__, [&] {
            if (auto* partner = pConPoints[i].as<zel_ConnectionPoint>())
                zel_ChangeNotices::current()->linkRemoved(this, partner, ow_LinkKind::CONNECTED);
        });
}

// --- owner, partners, markers ----------------------------------------------------------------------------

zel_ObjectWithGraphic* zel_ConnectionPoint::getGraphicObject()
{
    zel_ObjectWithGraphic* owner = nullptr;
    ow_model::guardAccess(this, kConnPointUnit, __LINE__, [&] { owner = pGraphicObj.get(); });
    return owner;
}

ow_CheckPrjManager* zel_ConnectionPoint::checkPrjManager()
{
    zel_ObjectWithGraphic* owner = getGraphicObject();
    return owner ? owner->checkPrjManager() : nullptr;
}

bool zel_ConnectionPoint::isConnectedTo(zel_ConnectionPoint* other)
{
    if (!other)
        return false;
    for (std::size_t i = pConPoints.size(); i-- > 0;) {
        bool found = false;
        ow_model::guardAccess(this, kConnPointUnit, __LINE__,
                              [&] { found = pConPoints[i].as<zel_ConnectionPoint>() == other; });
        if (found)
            return true;
    }
    return false;
}

void zel_ConnectionPoint::getConnectedPoints(vc_Collection<zel_ConnectionPoint>& points)
{
    for (std::size_t i = 0; i < pConPoints.size(); ++i)
        ow_model::guardAccess(this, kConnPointUnit, __LINE__, [&] {
            if (auto* partner = pConPoints[i].as<zel_ConnectionPoint>())
                points.append(partner);
        });
}

bool zel_ConnectionPoint::removeMarker(zel_XConnectionMarker* marker)
{
    if (!marker || !prepareChange())
        return false;
    pConMarks.remove(marker);
    noteChangeDone();
    return pConMarks.is_empty();
}

int zel_ConnectionPoint::flowDirection()
{
    int result = 0;
    for (std::size_t i = 0; i < pConMarks.size(); ++i) {
        int answer = -1;  // -1: go on with the next marker
        ow_model::guardAccess(this, kConnPointUnit, __LINE__, [&] {
            auto* marker = pConMarks[i].as<zel_XConnectionMarker>();
            if (!marker)
                return;
            zel_XObjectGraphic* graphic = marker->objectGraphic();
            if (graphic && graphic->is_instance_of(PClassObject<zel_XConnection>::Pointer())) {
                const int definition = static_cast<zel_XConnection*>(graphic)->getFlowDefinition();
                if (definition == 0 || definition == 2) {
                    answer = 0;
                    return;
                }
            }
            const int end = marker->getLineEnd();
            if (end == 1) {
                if (result == 2)
                    answer = 0;
                else
                    result = 1;
            } else if (end == 2) {
                if (result == 1)
                    answer = 0;
                else
                    result = 2;
            }
        });
        if (answer == 0)
            return 0;
    }
    return result;
}

// --- connecting ----------------------------------------------------------------------------------------------

namespace {

// Recalculates the owners of both points, an owner shared by both once.
void recalculateConnectedOwners(zel_ConnectionPoint* a, zel_ConnectionPoint* b)
{
    vc_SSPCollection<zel_PropertyObject> done;
    for (zel_ConnectionPoint* point : {a, b}) {
        zel_ObjectWithGraphic* owner = nullptr;
        ow_model::guardAccess(point, kConnPointUnit, __LINE__, [&] { owner = point->getGraphicObject(); });
        if (owner)
            owner->recalculate(done, true, true, true);
    }
}

}  // namespace

void zel_ConnectionPoint::connect(zel_ConnectionPoint* other)
{
    const bool mayLink = other && prepareChange() && other != this && other->prepareChange();
    if (mayLink && !isConnectedTo(other)) {
        pConPoints.add(other);
        zel_ChangeNotices::current()->linkAdded(this, other, ow_LinkKind::CONNECTED);
        recalculateConnectedOwners(this, other);
        exchangeConnectionProperties(other, 0);
    }
    noteChangeDone();
    if (other && other != this)
        other->noteChangeDone();
}

void zel_ConnectionPoint::disconnect(zel_ConnectionPoint* other)
{
    if (other && prepareChange() && other->prepareChange()) {
        try {
            recalculateConnectedOwners(this, other);
            zel_ChangeNotices::current()->linkRemoved(this, other, ow_LinkKind::CONNECTED);
            pConPoints.remove(other);
            exchangeConnectionProperties(other, 1);
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, kConnPointUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kConnPointUnit, __LINE__);
        }
    }
    noteChangeDone();
    if (other && other != this)
        other->noteChangeDone();
}

// --- virtual operations ----------------------------------------------------------------------------------------

int zel_ConnectionPoint::refresh(vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    const int result = zel_PropertyObject::refresh(refreshed);
    if (result != 1)
        return result;
    if (!pGraphicObj.link().is_null() && pGraphicObj.link().is_pinned())
        ow_model::guardAccess(this, kConnPointUnit, __LINE__, [&] {
            if (zel_ObjectWithGraphic* owner = pGraphicObj.get())
                owner->refresh(refreshed);
        });
    for (PBiLinkVstr* links : {static_cast<PBiLinkVstr*>(&pConPoints), static_cast<PBiLinkVstr*>(&pConMarks)})
        for (std::size_t i = 0; i < links->size(); ++i) {
            if (!(*links)[i].is_pinned())
                continue;
            ow_model::guardAccess(this, kConnPointUnit, __LINE__, [&] {
                if (auto* object = (*links)[i].as<zel_PropertyObject>())
                    object->zel_PropertyObject::refresh(refreshed);
            });
        }
    return 1;
}

zel_ConnectionPoint* zel_ConnectionPoint::clone()
{
    try {
        return new zel_ConnectionPoint(*this);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kConnPointUnit, __LINE__);
    }
    return nullptr;
}

zel_ConnectionPoint* zel_ConnectionPoint::copyPersistent() const
{
    try {
        return new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint(*this);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kConnPointUnit, __LINE__);
    }
    return nullptr;
}

bool zel_ConnectionPoint::clean(bool repair, int linkCheck)
{
    bool found = zel_PropertyObject::clean(repair, linkCheck);
    auto partnerPointsBack = [this](zel_ConnectionPoint* p) { return plantlinks::partnersOf(p).contains(this); };
    auto markerPointsBack = [this](zel_XConnectionMarker* m) { return connPointMarkerBack(m).link() == PLink(this); };
    found = plantlinks::cleanTwoWayList<zel_ConnectionPoint>(this, pConPoints, repair, linkCheck, partnerPointsBack) ||
            found;
    found = plantlinks::cleanTwoWayList<zel_XConnectionMarker>(this, pConMarks, repair, linkCheck, markerPointsBack) ||
            found;
    if (!pGraphicObj.link().is_null()) {
        zel_ObjectWithGraphic* owner = nullptr;
        try {
            owner = pGraphicObj.get();
        } catch (...) {
            owner = nullptr;
        }
        if (!owner) {
            found = true;
            if (repair)
                plantlinks::clearOneSided(this, pGraphicObj);
        } else if (!owner->pConnectionPoints.contains(this)) {
            found = true;
            if (linkCheck == 2) {
                dirty();
                owner->dirty();
                // The binding takes a link that one side already holds as made: clear this side first.
                plantlinks::clearOneSided(this, pGraphicObj);
                owner->pConnectionPoints.add(this);
            } else if (repair) {
                plantlinks::clearOneSided(this, pGraphicObj);
            }
        }
    }
    return found;
}

void zel_ConnectionPoint::collectGraphics(vc_Collection<zel_PersistentObject>& objects,
                                          vc_Collection<vc_LinkAction>& actions)
{
    zel_PropertyObject::collectGraphics(objects, actions);
    for (std::size_t i = pConPoints.size(); i-- > 0;) {
        if (i >= pConPoints.size())
            continue;
        ow_model::guardAccess(this, kConnPointUnit, __LINE__, [&] {
            auto* partner = pConPoints[i].as<zel_ConnectionPoint>();
            if (!partner || ow_model::inDeletedSet(objects, partner))
                return;
            disconnect(partner);
            actions.append(new vc_LinkAction(this, partner, ow_LinkKind::CONNECTED, 1));
            zel_ChangeNotices::current()->linkRemoved(this, partner, ow_LinkKind::CONNECTED);
        });
    }
}

void zel_ConnectionPoint::changeHook(ObjectPairMap& pairs)
{
    ow_model::guardAccess(this, kConnPointUnit, __LINE__, [&] {
        auto* source = dynamic_cast<zel_ConnectionPoint*>(pairs.firstOf(this));
        if (!source)
            return;
        zel_ObjectWithGraphic* sourceOwner = source->getGraphicObject();
        if (!sourceOwner)
            return;
        auto* ownerCopy = dynamic_cast<zel_ObjectWithGraphic*>(pairs.secondOf(sourceOwner));
        if (ownerCopy && ownerCopy != getGraphicObject())
            ownerCopy->addConnectionPoint(this);
        for (std::size_t i = 0; i < source->pConPoints.size(); ++i)
            ow_model::guardAccess(this, kConnPointUnit, __LINE__, [&] {
                auto* partner = source->pConPoints[i].as<zel_ConnectionPoint>();
                if (!partner)
                    return;
                if (auto* partnerCopy = dynamic_cast<zel_ConnectionPoint*>(pairs.secondOf(partner)))
                    connect(partnerCopy);
            });
    });
}

void zel_ConnectionPoint::collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                            const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    zel_PropertyObject::collectSubObjects(result, linkKinds, listA, listB);
    if (!(linkKinds & kConnPointMarkerLink))
        return;
    ow_model::guardAccess(this, kConnPointUnit, __LINE__, [&] {
        readLinkedObjects(pConMarks.links());
        for (std::size_t i = 0; i < pConMarks.size(); ++i)
            ow_model::guardAccess(this, kConnPointUnit, __LINE__, [&] {
                auto* marker = pConMarks[i].as<zel_XConnectionMarker>();
                if (marker && zel_admitsType(listB, marker))
                    result.append(marker);
            });
    });
}

int zel_ConnectionPoint::addSubObject(zel_PropertyObject* object, int linkKind)
{
    if (!object || object == this || !prepareChange() || !object->prepareChange())
        return 0;
    int answer = 0;
    if (object->is_instance_of(PClassObject<zel_ConnectionPoint>::Pointer())) {
        connect(static_cast<zel_ConnectionPoint*>(object));
        answer = 1;
    } else if (linkKind == kConnPointMarkerLink &&
               object->is_instance_of(PClassObject<zel_XConnectionMarker>::Pointer())) {
        auto* marker = static_cast<zel_XConnectionMarker*>(object);
        if (!pConMarks.contains(marker))
            pConMarks.add(marker);
        answer = 1;
    }
    noteChangeDone();
    object->noteChangeDone();
    return answer;
}

int zel_ConnectionPoint::removeSubObject(zel_PropertyObject* object, int linkKind)
{
    if (!object || object == this || !prepareChange() || !object->prepareChange())
        return 0;
    int answer = 0;
    if (object->is_instance_of(PClassObject<zel_ConnectionPoint>::Pointer())) {
        disconnect(static_cast<zel_ConnectionPoint*>(object));
        answer = 1;
    } else if (linkKind == kConnPointMarkerLink &&
               object->is_instance_of(PClassObject<zel_XConnectionMarker>::Pointer())) {
        removeMarker(static_cast<zel_XConnectionMarker*>(object));
        answer = 1;
    }
    noteChangeDone();
    object->noteChangeDone();
    return answer;
}

zel_Property* zel_ConnectionPoint::getProperty(const zel_UcString& name)
{
    zel_Property* value = zel_PropertyObject::getProperty(name);
    if (!value || pGraphicObj.link().is_null())
        return value;
    switch (value->accessType()) {
    case ow_PropertyAccessType::LINKABLE:
    case ow_PropertyAccessType::QUICKLINK:
    case ow_PropertyAccessType::QUICKCOMPLINK:
    case ow_PropertyAccessType::FIRSTLINK:
    case ow_PropertyAccessType::DIRECTMAJOR:
        break;
    default:
        return value;
    }
    const std::wstring formula = value->resolvedFormula().asWChar();
    const std::size_t dot = formula.find(L'.');
    if (dot == std::wstring::npos)
        return value;
    const std::size_t end = formula.find(L'.', dot + 1);
    const std::wstring ownerName =
        formula.substr(dot + 1, end == std::wstring::npos ? std::wstring::npos : end - dot - 1);
    ow_model::guardAccess(this, kConnPointUnit, __LINE__, [&] {
        zel_ObjectWithGraphic* owner = pGraphicObj.get();
        if (!owner)
            return;
        if (zel_OwnedProperty ownerValue{owner, zel_UcString(ownerName.c_str())}) {
            value->setValueText(ownerValue->value().asWChar(), 1);
        }
    });
    return value;
}

zel_ConnectionPoint& zel_ConnectionPoint::operator=(const zel_ConnectionPoint& other)
{
    if (&other == this || !prepareChange())
        return *this;
    copyContents(other);
    noteChangeDone();
    return *this;
}

int zel_ConnectionPoint::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_ConnectionPoint> p(obj);
    zel_ConnectionPoint* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_ConnectionPoint>::Pointer(), 23);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pGraphicObj, "pGraphicObj");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pConPoints, "pConPoints");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pConMarks, "pConMarks");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_ConnectionPoint, 35)

// The inverse pairs of the two-way links this class declares.
const int zel_ConnectionPoint::s_pairConMarks = register_bilink_inverse(
    PClassObject<zel_ConnectionPoint>::Pointer(), PClassObject<zel_XConnectionMarker>::Pointer(),
    memberOffset(&zel_ConnectionPoint::pConMarks), memberOffset(&zel_XConnectionMarker::pConPnt));
const int zel_ConnectionPoint::s_pairConPoints = register_bilink_inverse(
    PClassObject<zel_ConnectionPoint>::Pointer(), PClassObject<zel_ConnectionPoint>::Pointer(),
    memberOffset(&zel_ConnectionPoint::pConPoints), memberOffset(&zel_ConnectionPoint::pConPoints));
