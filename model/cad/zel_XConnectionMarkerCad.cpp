// Source unit XCONMARK: what a connection marker does differently from other CAD-side objects in the
// drawing: its origin at line ends, its layer settings, its entities' restore and check, the copy for new
// entities, its first handle and the object it shows.

#include "zel_XConnectionMarker.h"

#include "CadConnectionInterface.h"
#include "CadEntityInterface.h"
#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PolyLine.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"
#include "zel_XConnection.h"
#include "zel_XObjectGraphic.h"

namespace {

constexpr const char* kMarkerCadUnit = "XCONMARK";

CadEntityInterface* markerEntities()
{
    return ow_UtilityContext::instance().cadEntityInterface();
}

}  // namespace

int zel_XConnectionMarker::createEntities()
{
    return 0;
}

int zel_XConnectionMarker::updateOrigin()
{
    if (!markerEntities())
        return 0;
    if (getDrawing() != ow_GlobalContext::instance().currentDrawing() || isParametricMarker())
        return 1;
    int result = 0;
    if ((!isSubGraphic() && getLineEnd() != 0) || isMplLineMarker()) {
        zel_Point p(0.0, 0.0, 0.0);
        bool found = getValidOrigin(p) != 0;
        if (!found) {
            zel_XObjectGraphic* graphic = objectGraphic();
            ow_model::guardAccess(this, kMarkerCadUnit, __LINE__, [&] {
                auto* line = dynamic_cast<zel_XConnection*>(graphic);
                if (!line)
                    return;
                // The line's own end and start markers (the first of each end in its list), not the
                // marker's bits alone: a second marker at the same end takes no point from the line.
                const zel_PolyLine& course = line->getPolyline();
                if (line->getEndMarker() == this) {
                    if (const zel_GeoObject* last = course.lastSegment()) {
                        p = last->getEndPoint();
                        found = true;
                    }
                } else if (line->getStartMarker() == this) {
                    if (const zel_GeoObject* first = course.firstSegment()) {
                        p = first->getStartPoint();
                        found = true;
                    }
                }
            });
        }
        if (found)
            result = isMplLineMarker() ? setOrigin(p) : moveTo(p);
    } else {
        result = zel_XCadObject::updateOrigin();
    }
    if (result == 2)
        setConnectionChanged(true);
    return result;
}

int zel_XConnectionMarker::getLayerSettings(zel_UcString& layer, int& colour, zel_UcString& lineType)
{
    if (zel_XCadEvent* application = ow_UtilityContext::instance().cadApplication();
        application && !application->layerDataEnabled())
        return 0;
    layer = zel_UcString(L"NOT_DEFINED");
    colour = 256;
    lineType = zel_UcString(L"CONTINUOUS");
    zel_XObjectGraphic* graphic = objectGraphic();
    if (!graphic)
        return 0;
    int result = 0;
    ow_model::guardAccess(this, kMarkerCadUnit, __LINE__, [&] {
        auto* object = dynamic_cast<zel_ObjectWithGraphic*>(graphic->getGraphicObject());
        if (!object)
            return;
        const int lineEnd = getLineEnd();
        if (lineEnd != 0) {
            if (CadEntityInterface* entities = markerEntities()) {
                const zel_UcString graphicHandle = graphic->getQualifiedHandle();
                if (entities->entityLayer(graphicHandle, layer) && entities->entityColour(graphicHandle, colour)) {
                    result = 1;
                    return;
                }
            }
        }
        zel_GraphicEntry* entry = object->findGraphicEntry(graphic->getGraphicKey(), true);
        if (!entry)
            return;
        zel_UcString userLayer;
        zel_OwnedProperty own(graphic, zel_UcString(L"UserLayer"));
        if (own && own->value().length() != 0) {
            userLayer = own->value();
        } else {
            userLayer = entry->entry() ? entry->entry()->getUserLayer() : zel_UcString();
            if (own) {
                own->setValue(userLayer);
                graphic->setProperty(own.get(), true);
            }
        }
        own.reset();
        zel_GraphicEntry::deleteEntry(&entry);
        const wchar_t* kind = lineEnd == 1 || lineEnd == 2 ? L"CONNECTION" : L"TEXT";
        vc_String tableLayer(layer.asWChar());
        vc_String further;
        vc_String tableLineType(lineType.asWChar());
        result = vc_Environment::layerData(vc_String(object->type().asChar()), vc_String(kind),
                                           vc_String(userLayer.asWChar()), tableLayer, further, colour, tableLineType);
        layer = zel_UcString(tableLayer.asWChar());
        lineType = zel_UcString(tableLineType.asWChar());
    });
    return result;
}

int zel_XConnectionMarker::applyLayerSettings()
{
    if (!prepareChange())
        return 0;
    int result = 0;
    const bool ran = ow_model::guardAccess(this, kMarkerCadUnit, __LINE__, [&] {
        zel_XObjectGraphic* graphic = objectGraphic();
        if (!graphic || !graphic->getGraphicObject() || pHandles.wordNumber() == 0)
            return;
        CadEntityInterface* entities = markerEntities();
        if (!entities)
            return;
        zel_UcString layer;
        int colour = 256;
        zel_UcString lineType;
        result = 1;
        if (!getLayerSettings(layer, colour, lineType))
            return;
        for (int i = 0; i < pHandles.wordNumber(); ++i)
            entities->setEntityLayerData(zel_UcString(pHandles.word(i).asChar()), layer, colour, lineType);
    });
    noteChangeDone();
    return ran ? result : 0;
}

int zel_XConnectionMarker::restoreEntities()
{
    if (!markerEntities() || !prepareChange())
        return 0;
    if (isSubGraphic()) {
        setConnectionChanged(true);
        noteChangeDone();
        return attachSubEntity();
    }
    noteChangeDone();
    return zel_XCadObject::restoreEntities();
}

zel_XCadObject* zel_XConnectionMarker::copyForHandles(int64_t, const vc_Collection<zel_UcString>& handles)
{
    zel_XConnectionMarker* copy = nullptr;
    try {
        copy = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker;
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kMarkerCadUnit, __LINE__);
        return nullptr;
    }
    ow_UtilityContext& context = ow_UtilityContext::instance();
    const int32_t before = context.setCopyEntitiesWithObjects(0);
    copy->copyFrom(*this);
    copy->clearHandles();
    context.setCopyEntitiesWithObjects(before);
    copy->setConnectionChanged(true);
    if (handles.count() > 0 && handles.at(0))
        copy->appendHandle(*handles.at(0));
    return copy;
}

bool zel_XConnectionMarker::checkEntities()
{
    CadEntityInterface* entities = markerEntities();
    if (!entities)
        return false;
    if (isParametricMarker() || isMplLineMarker()) {
        bool valid = false;
        ow_model::guardAccess(this, kMarkerCadUnit, __LINE__,
                              [&] { valid = entities->isObjectEntityValid(objectGraphic()) != 0; });
        return valid;
    }
    return zel_XCadObject::checkEntities();
}

void zel_XConnectionMarker::appendHandle(const zel_UcString& handle)
{
    zel_XCadObject::appendHandle(handle);
    if (pHandles.wordNumber() == 1) {
        setConnectionChanged(true);
        if (prepareChange()) {
            pConnVector.setX(1.0);
            pConnVector.setY(0.0);
            pConnVector.setZ(0.0);
            if (CadConnectionInterface* connections = ow_UtilityContext::instance().cadConnectionInterface())
                connections->entityDirection(handle, pConnVector);
            noteChangeDone();
        }
    }
    applyLayerSettings();
}

zel_PropertyObject* zel_XConnectionMarker::getGraphicObject()
{
    zel_XObjectGraphic* graphic = objectGraphic();
    if (!graphic)
        return nullptr;
    zel_PropertyObject* object = nullptr;
    ow_model::guardAccess(this, kMarkerCadUnit, __LINE__, [&] { object = graphic->graphicObject(); });
    return object;
}
