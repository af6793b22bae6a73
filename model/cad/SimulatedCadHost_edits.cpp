// The simulated CAD host: the edits of the drawing's entities (erase, copy, blocks, moves), of markers and
// symbols, and the placing, joining and grouping of entities.

#include "SimulatedCadHost.h"
#include "SimulatedCadHost_detail.h"

#include "SimulatedCadHostText.h"

#include "QBRDatabaseMgr.h"
#include "cad_DrawingFile.h"
#include "ow_Database.h"
#include "vc_Array.h"
#include "vc_Collection.h"
#include "zel_Angle.h"
#include "zel_BinData.h"
#include "zel_Property.h"
#include "zel_UcTokenString.h"
#include "zel_XCadObject.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <set>

using namespace simhost;

// --- the entities themselves --------------------------------------------------------------------------------

int SimulatedCadHost::eraseEntity(const zel_UcString& handle)
{
    const bool there = find(handle) != nullptr;
    if (!call("eraseEntity", vc_toAscii(handle)) || !there)
        return 0;
    const std::wstring h = handleOf(handle);
    if (!m_drawing.erase(h))
        return 0;
    m_seenLines.erase(h);
    return 1;
}

void SimulatedCadHost::eraseDeletedGraphics(const zel_UcString& loidText, const zel_UcTokenString& handles)
{
    std::string line = "eraseDeletedGraphics " + vc_toAscii(loidText);
    for (int i = 0; i < handles.wordNumber(); ++i)
        line += " " + vc_toAscii(handles.word(i));
    m_events.push_back(line);
    if (refuses("eraseDeletedGraphics"))
        return;
    for (int i = 0; i < handles.wordNumber(); ++i) {
        const std::wstring h = vc_wide(handles.word(i));
        if (m_drawing.exists(h))
            m_drawing.erase(h);
    }
}

zel_UcString SimulatedCadHost::copyEntity(const zel_UcString& handle)
{
    const cad::Entity* e = find(handle);
    if (!e || refuses("copyEntity")) {
        record("copyEntity", vc_toAscii(handle) + " ->");
        return zel_UcString();
    }
    const cad::EditResult copied = m_drawing.copy(e->handle);
    record("copyEntity", vc_toAscii(handle) + " -> " + vc_toAscii(copied.handle()));
    if (!copied)
        return zel_UcString();
    m_drawing.removeAttribute(copied.handle(), kDataPrefix + std::wstring(L"LOID"));
    return uc(copied.handle());
}

int SimulatedCadHost::saveEntitiesToBlock(const vc_Collection<zel_UcString>& handles, zel_BinData& block)
{
    std::string list;
    for (std::uint32_t i = 0; i < handles.count(); ++i)
        list += (i ? "," : "") + vc_toAscii(*handles.at(i));
    if (!call("saveEntitiesToBlock", list))
        return 0;
    // The block is a drawing of its own: the entities with their markers, on layers open for them.
    cad::Drawing saved;
    for (cad::Layer l : m_drawing.layers()) {
        l.locked = false;
        if (l.name == L"0")
            saved.setLayer(l);
        else
            saved.addLayer(l);
    }
    std::wstring order;
    for (std::uint32_t i = 0; i < handles.count(); ++i) {
        const cad::Entity* e = find(*handles.at(i));
        if (!e || e->kind == cad::EntityKind::Group || saved.exists(e->handle))
            continue;
        order += (order.empty() ? L"" : L";") + e->handle;
        cad::Entity copy = *e;
        copy.highlighted = false;
        if (copy.kind == cad::EntityKind::Marker && !saved.exists(copy.owner))
            copy.owner.clear();
        saved.restore(copy);
        for (const cad::Entity* m : m_drawing.markersOf(e->handle))
            saved.restore(*m);
    }
    // The file lists entities in handle order; the order of the list is kept beside them.
    saved.setVariable(L"ORDER", order);
    const std::string bytes = cad::writeDrawing(saved);
    block.set(bytes.data(), int(bytes.size()));
    return 1;
}

int SimulatedCadHost::restoreEntitiesFromBlock(zel_BinData& block, vc_Collection<zel_UcString>& handles)
{
    if (!call("restoreEntitiesFromBlock", std::to_string(block.size()) + " bytes"))
        return 0;
    cad::Drawing saved;
    std::string error;
    if (!cad::readDrawing(std::string_view(block.data() ? block.data() : "", std::size_t(block.size())), saved, error))
        return 0;
    // The saved list's entities first, in its order, then their markers.
    std::vector<const cad::Entity*> order;
    std::set<std::wstring> taken;
    auto take = [&](const std::wstring& h) {
        const cad::Entity* e = saved.entity(h);
        if (e && taken.insert(h).second)
            order.push_back(e);
    };
    const std::wstring listed = saved.variable(L"ORDER").value_or(L"");
    for (std::size_t start = 0; start < listed.size();) {
        const std::size_t end = std::min(listed.find(L';', start), listed.size());
        take(listed.substr(start, end - start));
        start = end + 1;
    }
    for (const cad::Entity* e : saved.entities())
        take(e->handle);
    std::map<std::wstring, std::wstring> renamed;
    std::vector<std::wstring> made;
    for (const cad::Entity* e : order) {
        cad::Entity copy = *e;
        if (copy.kind == cad::EntityKind::Marker && !copy.owner.empty()) {
            if (!renamed.count(copy.owner))
                continue;
            copy.owner = renamed.at(copy.owner);
        } else {
            copy.attributes.erase(kDataPrefix + std::wstring(L"LOID"));
        }
        if (!ensureLayer(copy.layer))
            copy.layer = L"0";
        const cad::EditResult inserted = m_drawing.insert(copy);
        if (!inserted)
            continue;
        renamed[e->handle] = inserted.handle();
        if (copy.kind != cad::EntityKind::Marker || copy.owner.empty())
            made.push_back(inserted.handle());
    }
    for (const auto& h : made) {
        if (restoreMode != RestoreMode::AppendToObject)
            handles.append(new zel_UcString(h.c_str()));
        if (restoreMode != RestoreMode::FillList && restoreTarget)
            restoreTarget->appendHandle(uc(h));
    }
    return 1;
}

int SimulatedCadHost::putBackEntitiesFromBlock(zel_BinData& block, const vc_Collection<zel_UcString>& replacements)
{
    std::string list;
    for (std::uint32_t i = 0; i < replacements.count(); ++i)
        list += (i ? "," : "") + (replacements.at(i) ? vc_toAscii(*replacements.at(i)) : std::string());
    if (!call("putBackEntitiesFromBlock", std::to_string(block.size()) + " bytes " + list))
        return 0;
    cad::Drawing saved;
    std::string error;
    if (!cad::readDrawing(std::string_view(block.data() ? block.data() : "", std::size_t(block.size())), saved, error))
        return 0;
    // First what stands in the saved entities' place: the replacements and whatever holds a saved handle
    // now, each with the markers it carries.
    std::vector<std::wstring> doomed;
    for (std::uint32_t i = 0; i < replacements.count(); ++i)
        if (const zel_UcString* h = replacements.at(i))
            doomed.push_back(handleOf(*h));
    for (const cad::Entity* e : saved.entities())
        doomed.push_back(e->handle);
    bool whole = true;
    for (const auto& h : doomed) {
        if (!m_drawing.exists(h))
            continue;
        if (!m_drawing.erase(h))
            whole = false;
        m_seenLines.erase(h);
    }
    // Then the saved entities under their own handles, each owner before its markers.
    for (bool markers : {false, true})
        for (const cad::Entity* e : saved.entities()) {
            if ((e->kind == cad::EntityKind::Marker && !e->owner.empty()) != markers)
                continue;
            cad::Entity copy = *e;
            if (!ensureLayer(copy.layer))
                copy.layer = L"0";
            if (!m_drawing.restore(copy)) {
                whole = false;
                continue;
            }
            if (copy.isLinear())
                remember(copy.handle);
        }
    return whole ? 1 : 0;
}

int SimulatedCadHost::setInsertionPoint(const zel_UcString& handle, const zel_Point& point)
{
    if (!call("setInsertionPoint", vc_toAscii(handle) + " " + logPoint(point)))
        return 0;
    const cad::Entity* e = find(handle);
    const std::optional<cad::Point> at = e ? referencePoint(*e) : std::nullopt;
    if (!at)
        return 0;
    const std::wstring h = e->handle;
    if (!m_drawing.move(h, toCad(point) - *at))
        return 0;
    keepEndMarkers(h);
    return 1;
}

int SimulatedCadHost::moveEntity(const zel_UcString& handle, const zel_Vector& displacement)
{
    if (!call("moveEntity", vc_toAscii(handle) + " " + logPoint(displacement)) || !find(handle))
        return 0;
    return m_drawing.move(handleOf(handle), toCad(displacement)) ? 1 : 0;
}

// --- markers and symbols ------------------------------------------------------------------------------------

void SimulatedCadHost::setDirection(const zel_UcString& markerHandle, const zel_Vector& direction)
{
    if (!call("setDirection", vc_toAscii(markerHandle) + " " + logPoint(direction.x(), direction.y(), direction.z())))
        return;
    const cad::Entity* e = find(markerHandle);
    if (!e)
        return;
    const cad::Vector d = toCad(direction);
    if (e->kind == cad::EntityKind::Marker) {
        m_drawing.setDirection(e->handle, d);
    } else if (e->kind == cad::EntityKind::BlockReference && (d.x != 0 || d.y != 0)) {
        const double wanted = cad::radiansToDegrees(std::atan2(d.y, d.x));
        m_drawing.rotate(e->handle, e->insertion, wanted - e->rotation);
    }
}

void SimulatedCadHost::setScale(const zel_UcString& markerHandle, double factor)
{
    if (!call("setScale", vc_toAscii(markerHandle) + " " + number(factor)))
        return;
    const cad::Entity* e = find(markerHandle);
    if (e && e->kind == cad::EntityKind::BlockReference && factor > 0 && e->scale.x > 0 &&
        std::abs(factor - e->scale.x) > 1e-12)
        m_drawing.scale(e->handle, e->insertion, factor / e->scale.x);
}

// --- placing, joining and grouping --------------------------------------------------------------------------

int SimulatedCadHost::entityLength(const zel_UcString& handle, double& length)
{
    if (!call("entityLength", vc_toAscii(handle)))
        return 0;
    const auto measured = m_drawing.entityLength(handleOf(handle));
    if (!measured)
        return 0;
    length = *measured;
    return 1;
}

int SimulatedCadHost::setLineEndDirection(const zel_UcString& handle, int end, const zel_Vector& direction)
{
    if (!call("setLineEndDirection", vc_toAscii(handle) + " " + std::to_string(end) + " " + logPoint(direction)))
        return 0;
    const cad::Entity* e = find(handle);
    const cad::Vector d = cad::normalized(toCad(direction));
    if (!e || !e->isLinear() || e->closed || cad::length(d) == 0 || (end != 0 && end != 1))
        return 0;
    // The end segment keeps its length and turns about its other vertex: the line leaves its start along
    // the direction, and arrives at its end along it.
    const std::vector<cad::Point>& v = e->vertices;
    const std::size_t n = v.size();
    const cad::Point pivot = end == 0 ? v[1] : v[n - 2];
    const double length = cad::distance(end == 0 ? v[0] : v[n - 1], pivot);
    const cad::Point target = end == 0 ? pivot - d * length : pivot + d * length;
    const std::wstring h = e->handle;
    if (!m_drawing.moveLineEnd(h, end == 0 ? cad::LineEnd::First : cad::LineEnd::Last, target))
        return 0;
    keepEndMarkers(h);
    return 1;
}

int SimulatedCadHost::joinAtMarkers(const zel_UcString& moving, const zel_UcString& fixed, int movingIndex,
                                    int fixedIndex, int mode, bool flag)
{
    if (!call("joinAtMarkers", vc_toAscii(moving) + " " + vc_toAscii(fixed) + " " + std::to_string(movingIndex) + " " +
                                   std::to_string(fixedIndex) + " " + std::to_string(mode) + " " + (flag ? "1" : "0")))
        return 0;
    return m_drawing.dockAtMarkers(handleOf(moving), handleOf(fixed), movingIndex + 1, fixedIndex + 1) ? 1 : 0;
}

int SimulatedCadHost::dockEntity(const zel_UcString& moving, const zel_UcString& fixed, int movingPoint, int fixedPoint,
                                 double angle, bool flag)
{
    if (!call("dockEntity", vc_toAscii(moving) + " " + vc_toAscii(fixed) + " " + std::to_string(movingPoint) + " " +
                                std::to_string(fixedPoint) + " " + number(angle) + " " + (flag ? "1" : "0")))
        return 0;
    const std::wstring m = handleOf(moving);
    const std::wstring f = handleOf(fixed);
    std::optional<std::pair<cad::Point, cad::Vector>> target;
    for (const cad::Entity* marker : m_drawing.markersOf(f))
        if (marker->markerNumber == fixedPoint)
            target = std::make_pair(marker->insertion, marker->direction);
    if (!m_drawing.dockAtMarkers(m, f, movingPoint, fixedPoint))
        return 0;
    if (angle != 0 && target && std::isfinite(angle))
        if (const auto turn = turnAbout(target->first, target->second, cad::radiansToDegrees(angle)))
            m_drawing.transform(m, *turn);
    return 1;
}

int SimulatedCadHost::groupEntities(const vc_Collection<zel_UcString>& handles, const zel_UcString& name, int flag)
{
    std::vector<std::wstring> members;
    std::string list;
    for (std::uint32_t i = 0; i < handles.count(); ++i)
        if (const zel_UcString* h = handles.at(i)) {
            members.push_back(handleOf(*h));
            list += (list.empty() ? "" : ",") + vc_toAscii(*h);
        }
    if (!call("groupEntities", list + " \"" + vc_toAscii(name) + "\" " + std::to_string(flag)))
        return 0;
    return m_drawing.group(members, vc_wide(name)) ? 1 : 0;
}

int SimulatedCadHost::orient(const std::string& operation, const zel_UcString& handle, const zel_Point& first,
                             const zel_Point& second)
{
    if (!call(operation, vc_toAscii(handle) + " " + logPoint(first) + " " + logPoint(second)))
        return 0;
    const cad::Entity* e = find(handle);
    if (!e)
        return 0;
    const std::wstring h = e->handle;
    if (e->isLinear()) {
        const cad::EditResult reversed = m_drawing.orientToFlow(h, toCad(first));
        if (!reversed)
            return 0;
        keepEndMarkers(h);
        return reversed.handles.empty() ? 1 : 2;
    }
    // A symbol agrees with the flow when its first connection marker lies nearer the point the flow comes
    // from; otherwise it is turned half round between its markers.
    const cad::Entity* in = nullptr;
    const cad::Entity* out = nullptr;
    for (const cad::Entity* m : m_drawing.markersOf(h)) {
        if (m->markerNumber == 1 && !in)
            in = m;
        else if (m->markerNumber == 2 && !out)
            out = m;
    }
    if (!in || !out)
        return 0;
    const cad::Point a = toCad(first);
    const cad::Point b = toCad(second);
    const double along = cad::distance(in->insertion, a) + cad::distance(out->insertion, b);
    const double against = cad::distance(in->insertion, b) + cad::distance(out->insertion, a);
    if (along <= against + m_drawing.tolerance())
        return 1;
    const cad::Point middle = (in->insertion + out->insertion) * 0.5;
    return m_drawing.rotate(h, middle, 180) ? 2 : 0;
}

int SimulatedCadHost::orientToFlow(const zel_UcString& handle, const zel_Point& first, const zel_Point& second,
                                   const zel_Vector& /*firstDirection*/, const zel_Vector& /*secondDirection*/)
{
    return orient("orientToFlow", handle, first, second);
}

int SimulatedCadHost::orientToFlowAtMarkers(const zel_UcString& handle, const zel_Point& first, const zel_Point& second,
                                            const zel_Vector& /*firstDirection*/, const zel_Vector& /*secondDirection*/)
{
    return orient("orientToFlowAtMarkers", handle, first, second);
}

int SimulatedCadHost::transformEntity(const zel_UcString& handle, const zel_Point& sourcePoint,
                                      const zel_Vector& sourceX, const zel_Vector& sourceY,
                                      const zel_Point& targetPoint, const zel_Vector& targetX,
                                      const zel_Vector& targetY, double angle)
{
    if (!call("transformEntity", vc_toAscii(handle) + " " + logPoint(sourcePoint) + " " + logPoint(sourceX) + " " +
                                     logPoint(sourceY) + " " + logPoint(targetPoint) + " " + logPoint(targetX) + " " +
                                     logPoint(targetY) + " " + number(angle)))
        return 0;
    const std::wstring h = handleOf(handle);
    if (!m_drawing.transformFrames(h, toCad(sourcePoint), toCad(sourceX), toCad(sourceY), toCad(targetPoint),
                                   toCad(targetX), toCad(targetY)))
        return 0;
    if (angle != 0 && std::isfinite(angle))
        if (const auto turn = turnAbout(toCad(targetPoint), toCad(targetX), cad::radiansToDegrees(angle)))
            m_drawing.transform(h, *turn);
    keepEndMarkers(h);
    return 1;
}

int SimulatedCadHost::setStartPoint(const zel_UcString& handle, const zel_Point& point)
{
    if (!call("setStartPoint", vc_toAscii(handle) + " " + logPoint(point)))
        return 0;
    const std::wstring h = handleOf(handle);
    if (!m_drawing.moveLineEnd(h, cad::LineEnd::First, toCad(point)))
        return 0;
    keepEndMarkers(h);
    return 1;
}

int SimulatedCadHost::setEndPoint(const zel_UcString& handle, const zel_Point& point)
{
    if (!call("setEndPoint", vc_toAscii(handle) + " " + logPoint(point)))
        return 0;
    const std::wstring h = handleOf(handle);
    if (!m_drawing.moveLineEnd(h, cad::LineEnd::Last, toCad(point)))
        return 0;
    keepEndMarkers(h);
    return 1;
}

int SimulatedCadHost::setEntityState(const zel_UcString& handle, int state)
{
    if (!call("setEntityState", vc_toAscii(handle) + " " + std::to_string(state)) || !find(handle))
        return 0;
    return putData(handleOf(handle), L"STATE", std::to_wstring(state)) ? 1 : 0;
}

int SimulatedCadHost::setEntityVisible(const zel_UcString& handle, int visible)
{
    if (!call("setEntityVisible", vc_toAscii(handle) + " " + std::to_string(visible)))
        return 0;
    return m_drawing.setVisible(handleOf(handle), visible != 0) ? 1 : 0;
}
