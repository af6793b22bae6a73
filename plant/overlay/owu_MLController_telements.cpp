// owu_MLController: the parts of a T node. A T element or an outlet is taken
// from the catalogue by its selection text, turned so that its markers face
// along the run directions given (each pointing out of its line, across the
// node) and moved onto the node; a branch table of the project may choose
// between the two and name the type class.

#include "owu_ConnectionManager.h"
#include "owu_MLController.h"

#include "owu_MLSupport.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectTable.h"
#include "zel_TokenString.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cmath>
#include <numbers>

namespace overlay_telements {

using owu_overlay::kTolerance;

// 45 degrees less the angle tolerance: a branch that leaves the perpendicular by more is not aligned.
constexpr double kLargestSlant = 0.7853981533974482;

// A size from the lines' data that holds the word separator must not add criteria of its own.
void addTriple(vc_TokenString& selection, const wchar_t* name, const vc_String& value)
{
    owu_ConnectionManager::addCriterion(selection, vc_String(name), vc_String(L"="), value);
}

// Deletes the part's object (and so its graphic); the graphic is gone afterwards.
void deletePart(zel_XObjectGraphic*& part)
{
    if (isValid(part))
        if (zel_PropertyObject* object = part->getGraphicObject(); isValid(object)) {
            zel_ObjectDeleter deleter;
            deleter.deleteObject(object, 0, false, false, true);
        }
    part = nullptr;
}

// The graphic's markers in their list order.
void markersOf(zel_XObjectGraphic* part, vc_Collection<zel_XConnectionMarker>& markers)
{
    part->getConnectionMarkers(markers);
}

// The cell of the line at the column; false when the line has no word there.
bool cellAt(const zel_TokenString& line, int column, vc_String& cell)
{
    if (column < 0 || column >= line.wordNumber())
        return false;
    cell = vc_String(line.word(column).asChar());
    return true;
}

}  // namespace overlay_telements

vc_TokenString owu_MLController::tElementSelection(const vc_String& dn1, const vc_String& dn2, const vc_String& dn3,
                                                   const vc_String& typeClass)
{
    using namespace overlay_telements;
    vc_TokenString selection(vc_String(), vc_String(L";"));
    selection.addWord(vc_String(L"0"));
    selection.addWord(vc_String(L"1"));
    addTriple(selection, L"DN1", dn1);
    addTriple(selection, L"DN2", dn2);
    addTriple(selection, L"DN3", dn3);
    if (!typeClass.isEmpty())
        addTriple(selection, L"TYPECLASS", typeClass);
    return selection;
}

vc_TokenString owu_MLController::outletSelection(const vc_String& dn, const vc_String& lcdn, const vc_String& typeClass)
{
    using namespace overlay_telements;
    vc_TokenString selection(vc_String(), vc_String(L";"));
    selection.addWord(vc_String(L"0"));
    selection.addWord(vc_String(L"1"));
    addTriple(selection, L"DN", dn);
    if (!lcdn.isEmpty())
        addTriple(selection, L"LCDN", lcdn);
    if (!typeClass.isEmpty())
        addTriple(selection, L"TYPECLASS", typeClass);
    return selection;
}

zel_XObjectGraphic* owu_MLController::createTElement(sMLData* ra, const zel_Point& node, const zel_Vector& d1,
                                                     const zel_Vector& d3, const zel_Vector& d2, const vc_String& dn1,
                                                     const vc_String& dn2, const vc_String& dn3,
                                                     const vc_String& catalog, const vc_String& type,
                                                     const vc_String& typeClass, bool reportMissing)
{
    using namespace overlay_telements;
    vc_TokenString selection = tElementSelection(dn1, dn2, dn3, typeClass);
    zel_XObjectGraphic* part = createCatalogPart(catalog, type, selection, reportMissing, 0);
    if (!isValid(part))
        return nullptr;
    vc_Collection<zel_XConnectionMarker> markers;
    markersOf(part, markers);
    zel_Point c;
    // Without the host's entity interface the part cannot be turned into place: it would stand at the
    // catalogue's origin.
    if (markers.count() < 3 || !graphicReferencePoint(part, c) || !owu_overlay::entities()) {
        deletePart(part);
        return nullptr;
    }

    zel_Point target = node;
    bool placed = false;
    bool tooSlanted = false;
    const bool done = guarded(__LINE__, [&] {
        if (std::fabs(d1.angle(d3) - std::numbers::pi / 2) > kTolerance) {
            // A slanted branch: the T's branch marker stands off the run by L; the T goes back along the
            // other run end so that the branch still meets the branch line.
            const double l = c.distance(markers.at(2)->getOrigin());
            const double beta = d2.angle(d3);
            if (std::fabs(std::numbers::pi / 2 - beta) > kLargestSlant) {
                tooSlanted = true;
                return;
            }
            target = target + d2.unit().scaled(-l / std::tan(beta));
            showWarning(text(L"W2045_TELEMENT_ALIGNED"), part);
        }
        const zel_Vector e0 = directionOf(markers.at(0));
        const zel_Vector e2 = directionOf(markers.at(2));
        zel_UcString handle;
        part->getHandle(handle);
        if (CadEntityInterface* cad = owu_overlay::entities())
            cad->transformEntity(handle, c, e0, e2, target, owu_overlay::against(d1), owu_overlay::against(d3), 0);
        owu_overlay::refreshPlacedMarkers(part);
        if (m_fixedLengths.count() != 0)
            connectGeneratedPart(part, ra, false);
        placed = true;
    });
    if (tooSlanted) {
        deletePart(part);
        showWarning(text(L"W2058_ANGLE_TO_BIG"), nullptr);
        return nullptr;
    }
    if (!done || !placed) {
        deletePart(part);
        return nullptr;
    }
    return part;
}

zel_XObjectGraphic* owu_MLController::createOutlet(const zel_Point& node, const zel_Vector& d1, const zel_Vector& d3,
                                                   const vc_String& dn, const vc_String& lcdn, const vc_String& catalog,
                                                   const vc_String& type, const vc_String& typeClass,
                                                   bool reportMissing)
{
    using namespace overlay_telements;
    vc_TokenString selection = outletSelection(dn, lcdn, typeClass);
    zel_XObjectGraphic* part = createCatalogPart(catalog, type, selection, reportMissing, 0);
    if (!isValid(part))
        return nullptr;
    vc_Collection<zel_XConnectionMarker> markers;
    markersOf(part, markers);
    zel_Point c;
    if (markers.count() < 1 || !graphicReferencePoint(part, c) || !owu_overlay::entities()) {
        deletePart(part);
        return nullptr;
    }
    const bool done = guarded(__LINE__, [&] {
        // The outlet's marker faces along the branch; the part's x axis as inserted lies along the run.
        const zel_Vector e0 = directionOf(markers.at(0));
        const zel_Vector x(1000, 0, 0);
        zel_UcString handle;
        part->getHandle(handle);
        if (CadEntityInterface* cad = owu_overlay::entities())
            cad->transformEntity(handle, c, e0, x, node, owu_overlay::against(d3), d1, 0);
        owu_overlay::refreshPlacedMarkers(part);
    });
    if (!done) {
        deletePart(part);
        return nullptr;
    }
    return part;
}

zel_XObjectGraphic* owu_MLController::branchFromTable(sMLData* ra, const zel_Point& node, const zel_Vector& d1,
                                                      const zel_Vector& d2, const zel_Vector& d3, const vc_String& dn1,
                                                      const vc_String& dn2, const vc_String& dn3,
                                                      const vc_String& catalog, const vc_String& tType)
{
    using namespace overlay_telements;
    vc_String element;
    vc_String typeClass;
    bool chosen = false;
    guarded(__LINE__, [&] {
        zel_ObjectTable probe;
        zel_ObjectTable* table = probe.findTable(zel_String(m_branchCatalogId.asChar()), theDatabase().projectDbName());
        if (!isValid(table))
            return;
        vc_Collection<zel_TokenString> lines;
        table->findLines(zel_TokenString("MAINDN", ";"), zel_TokenString(zel_String(dn1.asChar()), ";"), lines);
        if (lines.count() != 1 || !lines.at(0))
            return;
        const int column = table->columnIndex(zel_String(dn3.asChar()));
        vc_String cell;
        if (column == -1 || !cellAt(*lines.at(0), column, cell))
            return;

        const vc_TokenString entries(cell, vc_String(L","));
        vc_String entry;
        if (entries.wordNumber() < 2) {
            entry = cell;
        } else {
            vc_String wanted;
            if (zel_PropertyObject* project = ow_GlobalContext::instance().currentProject(); isValid(project))
                wanted = project->getPropertyValue(L"SELTYPE_BRANCH");
            if (!wanted.isEmpty())
                for (int i = 0; i < entries.wordNumber() && entry.isEmpty(); ++i)
                    if (vc_TokenString(entries.word(i), vc_String(L":")).word(0) == wanted)
                        entry = entries.word(i);
            if (entry.isEmpty())
                entry = entries.word(0);
        }
        const vc_TokenString parts(entry, vc_String(L":"));
        element = parts.word(0);
        typeClass = parts.wordNumber() > 1 ? parts.word(1) : vc_String();
        chosen = true;
    });
    if (!chosen)
        return nullptr;

    zel_XObjectGraphic* part = nullptr;
    if (element == tType) {
        part = createTElement(ra, node, d1, d3, d2, dn1, dn2, dn3, catalog, element, typeClass, false);
        if (!part)
            part = createTElement(ra, node, d1, d3, d2, dn1, dn1, dn1, catalog, element, typeClass, false);
        if (part)
            showInfo(text(L"I2040_TELEMENT_GENERATED"), part);
    } else {
        part = createOutlet(node, d1, d3, dn3, dn1, catalog, element, typeClass, false);
        if (part)
            showInfo(text(L"I2041_OUTLET_GENERATED"), part);
    }
    return part;
}
