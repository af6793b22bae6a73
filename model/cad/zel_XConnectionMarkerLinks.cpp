// Source unit XCONMARK: the relations of a connection marker (connected and dependent markers, its
// connection point), its direction and basis vector, and how it finds its entity in its graphic's entity.

#include "zel_XConnectionMarker.h"

#include "CadEntityInterface.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ChangeNotices.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"
#include "zel_XConnection.h"
#include "zel_XObjectGraphic.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

constexpr const char* kLinksUnit = "XCONMARK";
constexpr int kConnectedLink = 0x20;
// A direction shorter than this is no direction.
constexpr double kShortestDirection = 0.1;

struct PointAccess : zel_ConnectionPoint {
    using zel_ConnectionPoint::pConMarks;
};

int appendMarkers(zel_PersistentObject* owner, LinkVstr<zel_XConnectionMarker>& links,
                  vc_Collection<zel_XConnectionMarker>& markers)
{
    for (std::size_t i = 0; i < links.size(); ++i)
        ow_model::guardAccess(owner, kLinksUnit, __LINE__, [&] {
            if (zel_XConnectionMarker* marker = links[i].get())
                markers.append(marker);
        });
    return int(links.size());
}

// Whether a list entry, read from the last to the first, names the marker.
bool listsMarker(zel_PersistentObject* owner, LinkVstr<zel_XConnectionMarker>& links, zel_XConnectionMarker* marker)
{
    for (std::size_t i = links.size(); i-- > 0;) {
        bool same = false;
        ow_model::guardAccess(owner, kLinksUnit, __LINE__, [&] { same = links[i].get() == marker; });
        if (same)
            return true;
    }
    return false;
}

}  // namespace

// --- connected and dependent markers ------------------------------------------------------------------------

int zel_XConnectionMarker::getIndependentMarkers(vc_Collection<zel_XConnectionMarker>& markers)
{
    return appendMarkers(this, pIndepConMark, markers);
}

int zel_XConnectionMarker::getDependentMarkers(vc_Collection<zel_XConnectionMarker>& markers)
{
    return appendMarkers(this, pDepConMark, markers);
}

void zel_XConnectionMarker::addIndependentMarker(zel_XConnectionMarker* marker)
{
    if (!marker || !prepareChange())
        return;
    setConnectionChanged(true);
    if (!listsMarker(this, pIndepConMark, marker)) {
        pIndepConMark.add(marker);
        zel_ChangeNotices::current()->linkAdded(this, marker, kConnectedLink);
    }
    noteChangeDone();
}

void zel_XConnectionMarker::addDependentMarker(zel_XConnectionMarker* marker)
{
    if (!marker || !prepareChange())
        return;
    if (!listsMarker(this, pDepConMark, marker)) {
        pDepConMark.add(marker);
        zel_ChangeNotices::current()->linkAdded(this, marker, kConnectedLink);
    }
    noteChangeDone();
}

namespace {

void removeAll(zel_XConnectionMarker* owner, LinkVstr<zel_XConnectionMarker>& links, zel_XConnectionMarker* marker)
{
    for (std::size_t i = links.size(); i-- > 0;)
        ow_model::guardAccess(owner, kLinksUnit, __LINE__, [&] {
            if (links[i].get() != marker)
                return;
            links.remove_at(i);
            zel_ChangeNotices::current()->linkRemoved(owner, marker, kConnectedLink);
        });
}

}  // namespace

void zel_XConnectionMarker::removeIndependentMarker(zel_XConnectionMarker* marker)
{
    if (!prepareChange())
        return;
    setConnectionChanged(true);
    removeAll(this, pIndepConMark, marker);
    noteChangeDone();
}

void zel_XConnectionMarker::removeDependentMarker(zel_XConnectionMarker* marker)
{
    if (!prepareChange())
        return;
    removeAll(this, pDepConMark, marker);
    noteChangeDone();
}

// --- connection point and graphic -----------------------------------------------------------------------------

zel_ConnectionPoint* zel_XConnectionMarker::getConnectionPoint()
{
    zel_ConnectionPoint* point = nullptr;
    ow_model::guardAccess(this, kLinksUnit, __LINE__, [&] { point = pConPnt.get(); });
    return point;
}

void zel_XConnectionMarker::setConnectionPoint(zel_ConnectionPoint* point)
{
    if (!point || !prepareChange())
        return;
    if (!point->prepareChange()) {
        noteChangeDone();
        return;
    }
    auto& newMarkers = point->*(&PointAccess::pConMarks);
    if (!pConPnt.is_null()) {
        bool refused = false;
        ow_model::guardAccess(this, kLinksUnit, __LINE__, [&] {
            zel_ConnectionPoint* old = pConPnt.get();
            if (old == point) {
                if (!newMarkers.contains(this))
                    newMarkers.add(this);
                return;
            }
            if (old && !old->prepareChange()) {
                refused = true;
                return;
            }
            if (old)
                (old->*(&PointAccess::pConMarks)).remove(this);
            if (!newMarkers.contains(this))
                newMarkers.add(this);
            if (old)
                old->noteChangeDone();
        });
        if (refused) {
            noteChangeDone();
            point->noteChangeDone();
            return;
        }
    } else if (!newMarkers.contains(this)) {
        newMarkers.add(this);
    }
    setName(point->name());
    noteChangeDone();
    point->noteChangeDone();
}

zel_XObjectGraphic* zel_XConnectionMarker::objectGraphic()
{
    zel_XObjectGraphic* graphic = nullptr;
    ow_model::guardAccess(this, kLinksUnit, __LINE__, [&] { graphic = pObjectGraphic.get(); });
    return graphic;
}

// --- direction and basis vector -----------------------------------------------------------------------------------

bool zel_XConnectionMarker::getDirection(zel_Vector& direction)
{
    zel_XObjectGraphic* graphic = objectGraphic();
    if (!graphic)
        return false;
    if (isParametricMarker()) {
        if (pConnVector.length() < kShortestDirection)
            return false;
        direction = pConnVector;
        return true;
    }
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (!entities)
        return false;
    bool found = false;
    const bool read = ow_model::guardAccess(this, kLinksUnit, __LINE__, [&] {
        if (auto* line = dynamic_cast<zel_XConnection*>(graphic)) {
            const zel_PolyLine& course = line->getPolyline();
            const int end = getLineEnd();
            const zel_GeoObject* segment = nullptr;
            if (end == 2) {
                segment = course.lastSegment();
                if (segment)
                    direction = zel_Vector(segment->getEndPoint() - segment->getStartPoint());
            } else {
                if (end == 0) {
                    zel_ConnectionPoint* point = pConPnt.get();
                    if (!point || std::strcmp(point->type().asChar(), "VCS-CPLC") != 0)
                        return;
                }
                segment = course.firstSegment();
                if (segment)
                    direction = zel_Vector(segment->getStartPoint() - segment->getEndPoint());
            }
            found = segment != nullptr;
            return;
        }
        if (pConnVector.length() < kShortestDirection)
            return;
        direction = pConnVector;
        entities->transformDirection(graphic->getQualifiedHandle(), direction);
        found = true;
    });
    if (!read || !found)
        return false;
    // A segment of no length has no direction; it is refused before it would be divided by.
    const double length = direction.length();
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    direction = direction.direction();
    return direction.length() >= kShortestDirection;
}

int zel_XConnectionMarker::setBasisVector(double x, double y, double z)
{
    const double values[3] = {x, y, z};
    const wchar_t* const names[3] = {L"XBasisVec", L"YBasisVec", L"ZBasisVec"};
    for (int i = 0; i < 3; ++i) {
        if (zel_OwnedProperty value{this, zel_UcString(names[i])}) {
            value->setDoubleValue(values[i]);
            setProperty(value.get(), true);
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "%.17g", values[i]);
            setPropertyText(vc_String(names[i]), vc_String(text), false);
        }
    }
    return 1;
}

bool zel_XConnectionMarker::getBasisVector(double& x, double& y, double& z)
{
    double* const outputs[3] = {&x, &y, &z};
    const wchar_t* const names[3] = {L"XBasisVec", L"YBasisVec", L"ZBasisVec"};
    for (int i = 0; i < 3; ++i) {
        zel_OwnedProperty value(this, zel_UcString(names[i]));
        if (!value)
            return false;
        *outputs[i] = value->doubleValue();
    }
    return true;
}

// --- entities -----------------------------------------------------------------------------------------------------

int zel_XConnectionMarker::attachSubEntity()
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    CadEntityInterface* entities = context.cadEntityInterface();
    if (!context.cadApplication() || !entities || !isSubGraphic())
        return 0;
    zel_XObjectGraphic* graphic = objectGraphic();
    if (!graphic)
        return 0;
    if (isParametricMarker() || isMplLineMarker())
        return 1;
    int found = 0;
    zel_UcString handle;
    ow_model::guardAccess(this, kLinksUnit, __LINE__, [&] {
        const zel_UcString graphicHandle = graphic->getQualifiedHandle();
        const int end = getLineEnd();
        if (end == 1) {
            found = entities->findLineEndEntity(graphicHandle, 1, handle);
        } else if (end == 2) {
            found = entities->findLineEndEntity(graphicHandle, -1, handle);
        } else {
            if (getPositionIndex() < 0) {
                entities->findSubEntityByMarkerName(graphicHandle, name(), handle);
                found = handle.length() > 0 ? 1 : 0;
            } else {
                found = entities->findSubEntityByIndex(graphicHandle, getPositionIndex(), handle);
            }
            if (!found)
                found = entities->findSubEntityByName(graphicHandle, name(), handle);
        }
        if (found) {
            clearHandles();
            appendHandle(handle);
        }
    });
    return found;
}

int zel_XConnectionMarker::attachFlowSymbol(const zel_UcString& handle)
{
    if (!isSubGraphic())
        return 1;
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (!entities || handle.length() == 0)
        return 0;
    zel_XObjectGraphic* graphic = objectGraphic();
    if (!graphic)
        return 1;
    int result = 1;
    ow_model::guardAccess(this, kLinksUnit, __LINE__, [&] {
        auto* line = dynamic_cast<zel_XConnection*>(graphic);
        if (!line || std::wcscmp(entities->entityTypeName(handle).asWChar(), L"INSERT") != 0)
            return;
        zel_OwnedProperty flowSymbol(line, zel_UcString(L"FLOWSYM"));
        if (!flowSymbol)
            return;
        flowSymbol->setValue(L"1");
        line->setProperty(flowSymbol.get(), true);
        flowSymbol.reset();
        zel_UcString first;
        getHandle(first);
        removeHandle(first);
        setConnectionChanged(true);
        setSubGraphic(false);
        appendHandle(handle);
        result = 2;
    });
    return result;
}

bool zel_XConnectionMarker::resetLineFlowSymbol()
{
    if (isSubGraphic())
        return false;
    // Flow symbols off: the line takes its end markers back as vertices of its own entity.
    auto* line = dynamic_cast<zel_XConnection*>(objectGraphic());
    return line && line->resetFlowSymbol() == 1;
}

int zel_XConnectionMarker::detachFlowSymbol()
{
    if (isSubGraphic())
        return 0;
    zel_XObjectGraphic* graphic = objectGraphic();
    if (!graphic)
        return 0;
    int result = 0;
    ow_model::guardAccess(this, kLinksUnit, __LINE__, [&] {
        if (!dynamic_cast<zel_XConnection*>(graphic))
            return;
        // The symbol's entity goes with the caller's delete; the line finds the vertex for the marker.
        if (prepareChange()) {
            pHandles.assign("");
            noteChangeDone();
        }
        result = static_cast<zel_XConnection*>(graphic)->resetFlowSymbol();
    });
    return result;
}

int zel_XConnectionMarker::updateSubGraphic(const zel_UcString& handle)
{
    if (!isSubGraphic() || handle.length() == 0 || !prepareChange())
        return 0;
    clearHandles();
    appendHandle(handle);
    noteChangeDone();
    return 1;
}

void zel_XConnectionMarker::writeConnectionSetData(int number)
{
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (!entities)
        return;
    zel_XObjectGraphic* graphic = objectGraphic();
    for (int i = 0; i < pHandles.wordNumber(); ++i) {
        const zel_UcString handle(pHandles.word(i).asChar());
        auto write = [&](const wchar_t* key, const zel_UcString& value) {
            entities->setEntityData(handle, zel_UcString(key), value);
        };
        write(L"ZEL-CONSET-NR", zel_UcString(number));
        write(L"ZEL-CONSET-ID", zel_UcString(L"ConnectionMarker"));
        write(L"ZEL-CONSET-NAME", name());
        write(L"ZEL-CONSET-TYPE", zel_UcString(getLineEnd()));
        write(L"ZEL-CONSET-INDEX", zel_UcString(getPositionIndex()));
        if (isSubGraphic())
            write(L"ZEL-CONSET-ISSUB", zel_UcString(L"Y"));
        if (!graphic)
            continue;
        ow_model::guardAccess(this, kLinksUnit, __LINE__, [&] {
            write(L"ZEL-CONSET-LOID", zel_UcString(theDatabase().loidText(graphic).asChar()));
            const zel_GraphicKey key = graphic->getGraphicKey();
            write(L"ZEL-CONSET-NORM", key.getNormName());
            write(L"ZEL-CONSET-REALITY", key.getRealityName());
            write(L"ZEL-CONSET-VIEWTYPE", zel_UcString(key.getViewType().asChar()));
        });
    }
}
