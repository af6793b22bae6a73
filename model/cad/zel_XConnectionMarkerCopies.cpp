// Source unit XCONMARK: copies of a connection marker and their relinking after a copy of objects, the
// cutting of its links in the delete pool, its deletion and the consistency check of its links.

#include "zel_XConnectionMarker.h"

#include "ObjectPairMap.h"
#include "PError.h"
#include "ow_DeletedSet.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "zel_ChangeNotices.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_SchemaSupport.h"
#include "zel_XObjectGraphic.h"

namespace {

constexpr const char* kMarkerCopiesUnit = "XCONMARK";
constexpr int kMarkerConnectedKind = 0x20;
constexpr int kMarkerLinkKind = 0x400;

struct MarkerPointList : zel_ConnectionPoint {
    using zel_ConnectionPoint::pConMarks;
};
struct MarkerGraphicList : zel_XObjectGraphic {
    using zel_XObjectGraphic::pConnectionMarker;
};

auto& marksOf(zel_ConnectionPoint* point)
{
    return point->*(&MarkerPointList::pConMarks);
}
auto& markersOf(zel_XObjectGraphic* graphic)
{
    return graphic->*(&MarkerGraphicList::pConnectionMarker);
}

// The counterpart of a linked source object for the marker's copy: its copy in the map, during a copy
// between databases the object that carries its logical id in the copy's database, else a new copy entered
// in the map.
template <class T>
T* counterpartFor(T* source, ObjectPairMap& pairs, const zel_PersistentObject* marker)
{
    if (auto* copy = dynamic_cast<T*>(pairs.secondOf(source)))
        return copy;
    if (ow_GlobalContext::instance().kernelState().isLoidCopy())
        if (auto* named = dynamic_cast<T*>(loidCopyPartner(source, marker)))
            return named;
    auto* copy = dynamic_cast<T*>(source->copyPersistent());
    if (copy)
        pairs.add(source, copy, false);
    return copy;
}

}  // namespace

// --- copies ------------------------------------------------------------------------------------------------------

zel_XConnectionMarker::zel_XConnectionMarker(const zel_XConnectionMarker& source) : zel_XCadObject(), pPositionIndex(0)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_XConnectionMarker>::Pointer()->vppConstruct(this);
    pPositionIndex = 0;
    copyFrom(source);
}

zel_XConnectionMarker& zel_XConnectionMarker::copyFrom(const zel_XConnectionMarker& constSource)
{
    auto& source = const_cast<zel_XConnectionMarker&>(constSource);
    if (&source == this || !prepareChange())
        return *this;
    zel_XCadObject::copyFrom(source);
    pConnVector = source.pConnVector;
    pPositionIndex = source.pPositionIndex;
    setConnectionChanged(true);
    noteChangeDone();
    return *this;
}

zel_XConnectionMarker* zel_XConnectionMarker::copyPersistent() const
{
    try {
        return new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker(*this);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kMarkerCopiesUnit, __LINE__);
    }
    return nullptr;
}

void zel_XConnectionMarker::changeHook(ObjectPairMap& pairs)
{
    zel_XCadObject::changeHook(pairs);
    auto* source = dynamic_cast<zel_XConnectionMarker*>(pairs.firstOf(this));
    if (!source)
        return;
    zel_XObjectGraphic* sourceGraphic = source->objectGraphic();
    if (!sourceGraphic)
        return;
    ow_model::guardAccess(this, kMarkerCopiesUnit, __LINE__, [&] {
        zel_XObjectGraphic* graphic = counterpartFor(sourceGraphic, pairs, this);
        if (graphic && !markersOf(graphic).contains(this))
            markersOf(graphic).add(this);
        ow_model::guardAccess(this, kMarkerCopiesUnit, __LINE__, [&] {
            zel_ConnectionPoint* sourcePoint = source->pConPnt.get();
            if (!sourcePoint)
                return;
            if (zel_ConnectionPoint* point = counterpartFor(sourcePoint, pairs, this))
                setConnectionPoint(point);
        });
        if (isSubGraphic())
            attachSubEntity();
        for (LinkVstr<zel_XConnectionMarker>* list : {&pIndepConMark, &pDepConMark}) {
            const LinkVstr<zel_XConnectionMarker>& theirs =
                list == &pIndepConMark ? source->pIndepConMark : source->pDepConMark;
            for (std::size_t i = 0; i < theirs.size(); ++i)
                ow_model::guardAccess(this, kMarkerCopiesUnit, __LINE__, [&] {
                    zel_XConnectionMarker* partner = theirs[i].get();
                    auto* partnerCopy =
                        partner ? dynamic_cast<zel_XConnectionMarker*>(pairs.secondOf(partner)) : nullptr;
                    if (!partnerCopy)
                        return;
                    list->add(partnerCopy);
                    zel_ChangeNotices::current()->linkAdded(this, partnerCopy, kMarkerConnectedKind);
                });
        }
    });
}

// --- delete pool and deletion --------------------------------------------------------------------------------------

void zel_XConnectionMarker::collectGraphics(vc_Collection<zel_PersistentObject>& deleted,
                                            vc_Collection<vc_LinkAction>& actions)
{
    // A marker that may not change still leaves the objects that stay: a pool that left its links would hand
    // them dangling entries once it deletes the marker. Only the marker's own lists need the change.
    const bool changeable = prepareChange();
    for (LinkVstr<zel_XConnectionMarker>* list : {&pIndepConMark, &pDepConMark}) {
        for (std::size_t i = list->size(); i-- > 0;) {
            if (i >= list->size())
                continue;
            try {
                zel_XConnectionMarker* partner = (*list)[i].get();
                if (!partner)
                    continue;
                if (list == &pIndepConMark)
                    partner->removeIndependentMarker(this);
                else
                    partner->removeDependentMarker(this);
                if (changeable && i < list->size() && (*list)[i].get() == partner)
                    list->remove_at(i);
                actions.append(new vc_LinkAction(this, partner, kMarkerConnectedKind, 1));
                zel_ChangeNotices::current()->linkRemoved(this, partner, kMarkerConnectedKind);
            } catch (const PError& error) {
                ow_model::reportAccessFailure(error, this, kMarkerCopiesUnit, __LINE__);
            }
        }
    }
    ow_model::guardAccess(this, kMarkerCopiesUnit, __LINE__, [&] {
        zel_XObjectGraphic* graphic = pObjectGraphic.get();
        zel_ObjectWithGraphic* owner = graphic ? graphic->graphicObject() : nullptr;
        if (!owner || ow_model::inDeletedSet(deleted, owner))
            return;
        zel_ConnectionPoint* point = pConPnt.get();
        if (!point)
            return;
        point->removeMarker(this);
        actions.append(new vc_LinkAction(point, this, kMarkerLinkKind, 1));
        zel_ChangeNotices::current()->linkRemoved(point, this, kMarkerLinkKind);
    });
    ow_model::guardAccess(this, kMarkerCopiesUnit, __LINE__, [&] {
        zel_XObjectGraphic* graphic = pObjectGraphic.get();
        if (!graphic || ow_model::inDeletedSet(deleted, graphic))
            return;
        markersOf(graphic).remove(this);
        actions.append(new vc_LinkAction(graphic, this, kMarkerLinkKind, 1));
        zel_ChangeNotices::current()->linkRemoved(graphic, this, kMarkerLinkKind);
    });
    if (changeable)
        noteChangeDone();
    zel_XCadObject::collectGraphics(deleted, actions);
}

zel_XConnectionMarker::~zel_XConnectionMarker() noexcept(false)
{
    if (vpp_o_during_scap_p())
        return;
    ow_model::guardAccess(this, kMarkerCopiesUnit, __LINE__, [&] {
        zel_ConnectionPoint* point = pConPnt.get();
        if (point && point->prepareChange()) {
            marksOf(point).remove(this);
            point->noteChangeDone();
        }
    });
    ow_model::guardAccess(this, kMarkerCopiesUnit, __LINE__, [&] {
        zel_XObjectGraphic* graphic = pObjectGraphic.get();
        if (graphic && graphic->prepareChange()) {
            markersOf(graphic).remove(this);
            graphic->noteChangeDone();
        }
    });
    for (LinkVstr<zel_XConnectionMarker>* list : {&pIndepConMark, &pDepConMark})
        for (std::size_t i = 0; i < list->size(); ++i) {
            try {
                zel_XConnectionMarker* partner = (*list)[i].get();
                if (!partner)
                    continue;
                if (list == &pIndepConMark)
                    partner->removeIndependentMarker(this);
                else
                    partner->removeDependentMarker(this);
            } catch (...) {
            }
        }
}

// --- consistency check -------------------------------------------------------------------------------------------

bool zel_XConnectionMarker::clean(bool repair, int mode)
{
    bool found = zel_XCadObject::clean(repair, mode);
    // Repairs are changes like any other: made under the marker's lock, or not at all (then only checked).
    const bool changing = repair && prepareChange();
    repair = changing;
    // A check without repair writes nothing: missing back links and partner entries are reported as findings
    // and completed only when repair is asked for.
    // A partner that cannot be read or does not list the marker is a finding; the repair drops the link, and
    // mode 2 puts the marker into the partner's list as well.
    auto checkPartner = [&](auto& link, auto&& listOf) {
        try {
            if (link.is_null())
                return;
            auto* partner = link.get();
            if (partner && listOf(partner).contains(this))
                return;
            found = true;
            if (!repair)
                return;
            dirty();
            link.clear();
            if (mode == 2 && partner && partner->prepareChange()) {
                listOf(partner).add(this);
                partner->noteChangeDone();
            }
        } catch (...) {
            found = true;
            if (repair) {
                dirty();
                link.clear();
            }
        }
    };
    checkPartner(
        pConPnt, [](zel_ConnectionPoint * point) -> auto& { return marksOf(point); });
    checkPartner(
        pObjectGraphic, [](zel_XObjectGraphic * graphic) -> auto& { return markersOf(graphic); });
    for (std::size_t i = pDepConMark.size(); i-- > 0;) {
        bool readable = true;
        try {
            readable = !pDepConMark[i].is_null() && pDepConMark[i].get() != nullptr;
        } catch (...) {
            readable = false;
        }
        if (!readable) {
            found = true;
            if (repair) {
                dirty();
                pDepConMark.remove_at(i);
            }
        }
    }
    for (std::size_t i = pIndepConMark.size(); i-- > 0;) {
        zel_XConnectionMarker* partner = nullptr;
        bool listsBack = false;
        try {
            partner = pIndepConMark[i].is_null() ? nullptr : pIndepConMark[i].get();
            if (partner) {
                for (std::size_t j = partner->pIndepConMark.size(); j-- > 0 && !listsBack;)
                    listsBack = partner->pIndepConMark[j].get() == this;
            }
        } catch (...) {
            partner = nullptr;
        }
        if (!partner) {
            found = true;
            if (repair) {
                dirty();
                pIndepConMark.remove_at(i);
                setConnectionChanged(true);
            }
            continue;
        }
        if (!listsBack) {
            found = true;
            if (repair && partner->prepareChange()) {
                partner->pIndepConMark.add(this);
                partner->setConnectionChanged(true);
                partner->noteChangeDone();
            }
        }
    }
    try {
        (void)pConnVector.x();
        (void)pConnVector.y();
        (void)pConnVector.z();
    } catch (...) {
        found = true;
    }
    if (repair && pConPnt.is_null()) {
        try {
            zel_XObjectGraphic* graphic = pObjectGraphic.is_null() ? nullptr : pObjectGraphic.get();
            auto* owner = graphic ? dynamic_cast<zel_ObjectWithGraphic*>(graphic->getGraphicObject()) : nullptr;
            if (owner) {
                const zel_String pointName(name().asWChar());
                zel_ConnectionPoint* point = owner->findConnectionPoint(pointName);
                if (point && !marksOf(point).contains(this)) {
                    found = true;
                    if (mode == 2 && point->prepareChange()) {
                        marksOf(point).add(this);
                        point->noteChangeDone();
                    }
                }
            }
        } catch (...) {
            found = true;
        }
    }
    if (changing)
        noteChangeDone();
    return found;
}
