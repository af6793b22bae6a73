// Source unit XOBJGRA: what an object graphic does differently from other CAD-side objects in the drawing:
// its markers and texts go along with its own entities, it tells the host the parameter steps of a parametric
// graphic, and its sub-objects are read back from the drawing.

#include "zel_XObjectGraphic.h"

#include "CadEntityInterface.h"
#include "PError.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_XConnectionMarker.h"
#include "zel_XPropertyText.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr const char* kCadUnit = "XOBJGRA";

// The markers first, then the texts, each list in its order; empty links are skipped.
template <class Call>
void forEachSubObject(zel_XObjectGraphic* graphic, const PBiLinkVstr& markers, const PBiLinkVstr& texts, Call&& call)
{
    for (const PBiLinkVstr* list : {&markers, &texts})
        for (std::size_t i = 0; i < list->size(); ++i)
            ow_model::guardAccess(graphic, kCadUnit, __LINE__, [&] {
                if (auto* object = (*list)[i].as<zel_XCadObject>())
                    call(object);
            });
}

}  // namespace

void zel_XObjectGraphic::deselectEntities()
{
    zel_XCadObject::deselectEntities();
    forEachSubObject(this, pConnectionMarker, pPropertyTexts, [](zel_XCadObject* o) { o->deselectEntities(); });
}

void zel_XObjectGraphic::selectEntities()
{
    zel_XCadObject::selectEntities();
    forEachSubObject(this, pConnectionMarker, pPropertyTexts, [](zel_XCadObject* o) { o->selectEntities(); });
}

int zel_XObjectGraphic::eraseEntities()
{
    const int result = zel_XCadObject::eraseEntities();
    forEachSubObject(this, pConnectionMarker, pPropertyTexts, [](zel_XCadObject* o) { o->eraseEntities(); });
    return result;
}

int zel_XObjectGraphic::saveEntities(bool erase)
{
    const int result = zel_XCadObject::saveEntities(erase);
    forEachSubObject(this, pConnectionMarker, pPropertyTexts, [&](zel_XCadObject* o) { o->saveEntities(erase); });
    return result;
}

int zel_XObjectGraphic::restoreEntities()
{
    const int result = zel_XCadObject::restoreEntities();
    forEachSubObject(this, pConnectionMarker, pPropertyTexts, [](zel_XCadObject* o) { o->restoreEntities(); });
    return result;
}

int zel_XObjectGraphic::forwardPointAndValuesToEntities(int64_t a, double& x, double& y, double& z)
{
    if (!prepareChange())
        return 0;
    const int result = zel_XCadObject::forwardPointAndValuesToEntities(a, x, y, z);
    forEachSubObject(this, pConnectionMarker, pPropertyTexts,
                     [&](zel_XCadObject* o) { o->forwardPointAndValuesToEntities(a, x, y, z); });
    noteChangeDone();
    return result;
}

void zel_XObjectGraphic::forwardValueToEntities(int64_t a)
{
    if (!prepareChange())
        return;
    zel_XCadObject::forwardValueToEntities(a);
    forEachSubObject(this, pConnectionMarker, pPropertyTexts, [&](zel_XCadObject* o) { o->forwardValueToEntities(a); });
    noteChangeDone();
}

int zel_XObjectGraphic::moveTo(const zel_Point& target)
{
    if (!prepareChange())
        return 0;
    zel_Point origin(0.0, 0.0, 0.0);
    getValidOrigin(origin);
    if (zel_XCadObject::moveTo(target) == 0) {
        noteChangeDone();
        return 0;
    }
    // Each sub-object keeps its own offset from the graphic; one without a valid origin is not moved (it
    // would otherwise take the offset of the one before it).
    forEachSubObject(this, pConnectionMarker, pPropertyTexts, [&](zel_XCadObject* o) {
        zel_Point own(0.0, 0.0, 0.0);
        if (!o->getValidOrigin(own))
            return;
        o->moveTo(target + zel_Vector(own - origin));
    });
    noteChangeDone();
    return 1;
}

int zel_XObjectGraphic::updateEntityLoid()
{
    if (!prepareChange())
        return 0;
    const int result = zel_XCadObject::updateEntityLoid();
    noteChangeDone();
    return result;
}

int zel_XObjectGraphic::swapHandles(zel_XCadObject* other)
{
    if (!prepareChange())
        return 0;
    const int result = zel_XCadObject::swapHandles(other);
    zel_XObjectGraphic* graphic = nullptr;
    if (other) {
        try {
            graphic = dynamic_cast<zel_XObjectGraphic*>(other);
        } catch (const PError& error) {
            ow_model::reportDatabaseException(error, kCadUnit, __LINE__);
            graphic = nullptr;
        }
    }
    if (!graphic || result == 0) {
        noteChangeDone();
        return result;
    }
    vc_Collection<zel_XConnectionMarker> mine;
    getConnectionMarkers(mine);
    vc_Collection<zel_XConnectionMarker> theirs;
    graphic->getConnectionMarkers(theirs);
    for (std::uint32_t i = 0; i < mine.count(); ++i)
        ow_model::guardAccess(this, kCadUnit, __LINE__, [&] {
            zel_XConnectionMarker* a = mine.at(i);
            zel_ConnectionPoint* point = a->getConnectionPoint();
            if (!point)
                return;
            zel_Point p(0.0, 0.0, 0.0);
            a->getValidOrigin(p);
            for (std::uint32_t j = 0; j < theirs.count(); ++j) {
                zel_XConnectionMarker* b = theirs.at(j);
                if (b->getConnectionPoint() != point)
                    continue;
                zel_Point q(0.0, 0.0, 0.0);
                b->getValidOrigin(q);
                b->moveTo(p);
                a->moveTo(q);
            }
        });
    noteChangeDone();
    return 1;
}

zel_PropertyObject* zel_XObjectGraphic::getGraphicObject()
{
    return graphicObject();
}

bool zel_XObjectGraphic::existsInDrawing()
{
    if (!is_persistent() || isSubGraphic())
        return true;
    zel_UcString handle;
    if (getHandle(handle).length() == 0 && ow_UtilityContext::instance().cadEntityInterface() != nullptr)
        return getGraphicKey().getReality() == zel_GraphicKey::Text && pPropertyTexts.size() > 0;
    return zel_XCadObject::existsInDrawing();
}

int zel_XObjectGraphic::extensionHook(int64_t)
{
    return 0;
}

int zel_XObjectGraphic::setParameterSteps()
{
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (pGraphicObj.is_null() || pGraEntry.is_null() || !entities)
        return 0;
    if (!isParametric())
        return 1;
    int result = 1;
    ow_model::guardAccess(this, kCadUnit, __LINE__, [&] {
        zel_ObjectWithGraphic* owner = pGraphicObj.get();
        ow_GraphicEntry* entry = pGraEntry.get();
        if (!owner || !entry)
            return;
        vc_Collection<zel_TokenString> assignments;
        entry->getPropertyAssignments(assignments);
        if (assignments.count() == 0)
            return;
        std::vector<std::unique_ptr<zel_UcString>> held;
        vc_Collection<zel_UcString> names;
        vc_Collection<zel_UcString> steps;
        for (std::uint32_t i = 0; i < assignments.count(); ++i) {
            zel_TokenString* assignment = assignments.at(i);
            if (!assignment)
                continue;
            zel_OwnedProperty objectValue(owner, zel_UcString(assignment->word(1).asChar()));
            if (!objectValue)
                continue;
            const int type = objectValue->dataType();
            if (type != 2 && type != 3) {
                continue;
            }
            zel_OwnedProperty graphicValue(this, zel_UcString(assignment->word(0).asChar()));
            if (!graphicValue) {
                continue;
            }
            ow_Property* stored = objectValue->storedProperty();
            ow_PropertyDefinition* definition = stored ? stored->definition() : nullptr;
            if (definition) {
                const zel_String step(definition->step().word(0).asChar());
                if (step.length() != 0) {
                    const double number = step.asDouble();
                    if (std::fabs(number) > 1.1e-10) {
                        held.push_back(std::make_unique<zel_UcString>(assignment->word(0).asChar()));
                        names.append(held.back().get());
                        held.push_back(std::make_unique<zel_UcString>(number));
                        steps.append(held.back().get());
                    }
                }
            }
            graphicValue.reset();
        }
        if (names.count() > 0)
            result = entities->setParameterSteps(getQualifiedHandle(), names, steps);
    });
    return result;
}

void zel_XObjectGraphic::refreshSubObjectsFromDrawing()
{
    forEachSubObject(this, pConnectionMarker, pPropertyTexts, [](zel_XCadObject* o) { o->readProperties(); });
    placeMarkersAtConnectionPoints();
}
