// STAND-IN: the least of the connection lines and the redrawing of object
// graphics that the plant objects need for their connection points, graphics and assembly rules. The CAD-side
// objects and the schematic graphics build these whole; when they do, these definitions move there and this
// file goes.

#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "CadEntityInterface.h"
#include "ow_UtilityContext.h"
#include "zel_CadDrawing.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PlantLinkAccess.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_XConnection.h"
#include "zel_XObjectGraphic.h"

// --- connection lines ----------------------------------------------------------------------------------------

int zel_XConnection::getFlowDefinition()
{
    zel_ObjectWithGraphic* owner = graphicObject();
    if (!owner)
        return 0;
    zel_Property* value = owner->getProperty(zel_UcString("FLOWDEF"));
    if (!value)
        return 0;
    const int definition = value->intValue();
    owner->deleteProperty(value);
    return definition;
}

// --- redrawing object graphics -------------------------------------------------------------------------------

void zel_XObjectGraphic::update()
{
    ow_model::guardAccess(this, "XOBJGRA", __LINE__, [&] {
        zel_CadDrawing* drawing = plantlinks::drawingLinkOf(this).get();
        if (!drawing || drawing != ow_GlobalContext::instance().currentDrawing() || !isUpdatePending())
            return;
        refresh();
        setUpdatePending(false);
    });
}

void zel_XObjectGraphic::refresh()
{
    // The drawing through the CAD entity interface belongs to the CAD-side objects; nothing is drawn here.
}

// --- attaching an object graphic to its drawing --------------------------------------------------------------

int zel_XObjectGraphic::attachToDrawing()
{
    // Of the registration only the object's type code for the graphic's entity is done here; the property
    // texts, the layer data and the drawing's list of objects are the CAD-side objects' to register.
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (!entities || !prepareChange())
        return 0;
    int attached = 0;
    zel_ObjectWithGraphic* object = graphicObject();
    zel_UcString handle;
    if (object && getHandle(handle).length() != 0) {
        entities->setEntityObjectType(getQualifiedHandle(), object->type());
        attached = 1;
    }
    noteChangeDone();
    return attached;
}

void zel_XObjectGraphic::applyGraphicProperties()
{
    // The layer and colour properties and the entry's property assignments are the CAD-side objects' to
    // apply; nothing is applied here.
}
