// owu_MLController: X elements. Four lines of one type that end at one point
// in a square cross of one size get one cross fitting from the catalogue;
// any other four-line node is left as it is (no reducing cross).

#include "owu_ConnectionManager.h"
#include "owu_MLController.h"

#include "owu_MLNodeRecords.h"
#include "owu_MLSupport.h"

#include "zel_ObjectDeleter.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace overlay_xelements {

// How far the lines of a cross may leave a right angle, and opposite lines a straight run.
constexpr double kCrossTolerance = 0.01;

bool square(const overlay_nodes::NodeLine& p, const overlay_nodes::NodeLine& q)
{
    return std::fabs(p.direction.angle(q.direction) - std::numbers::pi / 2) <= kCrossTolerance;
}

bool opposite(const overlay_nodes::NodeLine& p, const overlay_nodes::NodeLine& q)
{
    return std::fabs(p.direction.angle(q.direction) - std::numbers::pi) <= kCrossTolerance;
}

void deletePart(zel_XObjectGraphic*& part)
{
    if (isValid(part))
        if (zel_PropertyObject* object = part->getGraphicObject(); isValid(object)) {
            zel_ObjectDeleter deleter;
            deleter.deleteObject(object, 0, false, false, true);
        }
    part = nullptr;
}

}  // namespace overlay_xelements

bool owu_MLController::generateXNode(const zel_Point& node, zel_XConnection* a, zel_XConnection* b, zel_XConnection* c,
                                     zel_XConnection* d)
{
    using namespace overlay_nodes;
    using namespace overlay_xelements;
    NodeRecords made(*this);
    if (!made.make({a, b, c, d}))
        return false;

    guarded(__LINE__, [&] {
        const auto& ends = made.ends;
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                for (int l = 0; l < 2; ++l)
                    for (int n = 0; n < 2; ++n) {
                        const zel_Point m = ends[0][std::size_t(j)]->storedOrigin();
                        const double apart = m.distance(ends[1][std::size_t(k)]->storedOrigin()) +
                                             m.distance(ends[2][std::size_t(l)]->storedOrigin()) +
                                             m.distance(ends[3][std::size_t(n)]->storedOrigin()) + m.distance(node);
                        if (apart >= owu_overlay::kTolerance)
                            continue;
                        NodeLine la = nodeLine(made.records[0], ends[0][std::size_t(j)], j);
                        NodeLine lb = nodeLine(made.records[1], ends[1][std::size_t(k)], k);
                        NodeLine lc = nodeLine(made.records[2], ends[2][std::size_t(l)], l);
                        NodeLine ld = nodeLine(made.records[3], ends[3][std::size_t(n)], n);
                        // C is to be the line opposite A.
                        if (!opposite(la, lc))
                            std::swap(lb, lc);
                        if (!opposite(la, lc))
                            std::swap(lc, ld);
                        if (!square(la, lb) || !square(lb, lc) || !square(lc, ld) || !square(ld, la))
                            continue;
                        const vc_String catalog = firstCatalog({la, lb, lc, ld});
                        if (catalog.isEmpty())
                            continue;
                        vc_String sizes[4];
                        double diameter = 0;
                        const NodeLine* lines[4] = {&la, &lb, &lc, &ld};
                        for (int i = 0; i < 4; ++i)
                            vertexDN(lines[i]->record, lines[i]->vertex, sizes[i], diameter);
                        if (!(sizes[0] == sizes[1] && sizes[0] == sizes[2] && sizes[0] == sizes[3]))
                            continue;
                        zel_XObjectGraphic* part = createXElement(m, la.direction, lb.direction, sizes[0], catalog,
                                                                  elementType(la.record, ML_X_ELEMENT), true);
                        if (part)
                            showInfo(text(L"I2041_XELEMENT_GENERATED"), part);
                        else
                            showWarning(text(L"W2051_XELEMENT_NOT_GENERATED"), nullptr);
                    }
    });
    return true;
}

zel_XObjectGraphic* owu_MLController::createXElement(const zel_Point& node, const zel_Vector& dA, const zel_Vector& dB,
                                                     const vc_String& size, const vc_String& catalog,
                                                     const vc_String& type, bool reportMissing)
{
    using namespace overlay_xelements;
    vc_TokenString selection(vc_String(), vc_String(L";"));
    selection.addWord(vc_String(L"0"));
    selection.addWord(vc_String(L"1"));
    for (const wchar_t* name : {L"DN1", L"DN2", L"DN3", L"DN4"})
        owu_ConnectionManager::addCriterion(selection, vc_String(name), vc_String(L"="), size);
    zel_XObjectGraphic* part = createCatalogPart(catalog, type, selection, reportMissing, 0);
    if (!isValid(part))
        return nullptr;
    vc_Collection<zel_XConnectionMarker> markers;
    part->getConnectionMarkers(markers);
    zel_Point c;
    // Without the host's entity interface the cross cannot be turned into place.
    if (markers.count() < 3 || !graphicReferencePoint(part, c) || !owu_overlay::entities()) {
        deletePart(part);
        return nullptr;
    }
    const bool done = guarded(__LINE__, [&] {
        zel_Vector e0;
        zel_Vector e1;
        if (isValid(markers.at(0)))
            markers.at(0)->getDirection(e0);
        if (isValid(markers.at(1)))
            markers.at(1)->getDirection(e1);
        zel_UcString handle;
        part->getHandle(handle);
        if (CadEntityInterface* cad = owu_overlay::entities())
            cad->transformEntity(handle, c, e0, e1, node, owu_overlay::against(dA), owu_overlay::against(dB), 0);
        owu_overlay::refreshPlacedMarkers(part);
    });
    if (!done) {
        deletePart(part);
        return nullptr;
    }
    return part;
}
