// STAND-IN: the least of the connection markers, connection lines, object graphics and layout graphics that the
// plant objects need for their connection points, graphics and assembly rules. The CAD-side objects and the
// schematic graphics build these classes whole; when they do, these definitions move there and this file goes.

#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "PError.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "CadEntityInterface.h"
#include "ow_UtilityContext.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PlantLinkAccess.h"
#include "zel_Property.h"
#include "zel_XAssignArea.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"

namespace {

struct PointAccess : zel_ConnectionPoint {
    using zel_ConnectionPoint::pConMarks;
};

constexpr o_4b kLineStart = 0x10;
constexpr o_4b kLineEnd = 0x20;
constexpr o_4b kUpdatePending = 0x8;

void appendMarkers(zel_PersistentObject* owner, const char* unit, LinkVstr<zel_XConnectionMarker>& links,
                   vc_Collection<zel_XConnectionMarker>& markers)
{
    for (std::size_t i = 0; i < links.size(); ++i)
        ow_model::guardAccess(owner, unit, __LINE__, [&] {
            if (zel_XConnectionMarker* marker = links[i].get())
                markers.append(marker);
        });
}

}  // namespace

// --- connection markers -----------------------------------------------------------------------------------

zel_ConnectionPoint* zel_XConnectionMarker::getConnectionPoint()
{
    zel_ConnectionPoint* point = nullptr;
    ow_model::guardAccess(this, "XCONMARK", __LINE__, [&] { point = pConPnt.get(); });
    return point;
}

void zel_XConnectionMarker::setConnectionPoint(zel_ConnectionPoint* point)
{
    if (!point || !prepareChange() || !point->prepareChange())
        return;
    if (zel_ConnectionPoint* old = getConnectionPoint(); old && old != point) {
        if (!old->prepareChange())
            return;
        (old->*(&PointAccess::pConMarks)).remove(this);
        old->noteChangeDone();
    }
    if (!(point->*(&PointAccess::pConMarks)).contains(this))
        (point->*(&PointAccess::pConMarks)).add(this);
    setName(point->name());
    noteChangeDone();
    point->noteChangeDone();
}

int zel_XConnectionMarker::getLineEnd()
{
    if (pXOptions & kLineStart)
        return 1;
    if (pXOptions & kLineEnd)
        return 2;
    return 0;
}

zel_XObjectGraphic* zel_XConnectionMarker::objectGraphic()
{
    zel_XObjectGraphic* graphic = nullptr;
    ow_model::guardAccess(this, "XCONMARK", __LINE__, [&] { graphic = pObjectGraphic.get(); });
    return graphic;
}

void zel_XConnectionMarker::getDependentMarkers(vc_Collection<zel_XConnectionMarker>& markers)
{
    appendMarkers(this, "XCONMARK", pDepConMark, markers);
}

void zel_XConnectionMarker::getIndependentMarkers(vc_Collection<zel_XConnectionMarker>& markers)
{
    appendMarkers(this, "XCONMARK", pIndepConMark, markers);
}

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

// --- object graphics -----------------------------------------------------------------------------------------

ow_GraphicEntry* zel_XObjectGraphic::graphicEntry()
{
    ow_GraphicEntry* entry = nullptr;
    ow_model::guardAccess(this, "XOBJGRA", __LINE__, [&] { entry = pGraEntry.get(); });
    return entry;
}

namespace {
struct EntryAccess : ow_GraphicEntry {
    using ow_GraphicEntry::pGraphicKey;
};
struct KeyAccess : zel_GraphicKey {
    using zel_GraphicKey::pReal;
};
const char* realityKeyword(int reality)
{
    static const char* const keywords[] = {"3D", "2D", "SYMBOL", "TEXT", "LAYOUT"};
    return reality >= 0 && reality <= 4 ? keywords[reality] : "";
}
}  // namespace

int zel_XObjectGraphic::reality()
{
    ow_GraphicEntry* entry = graphicEntry();
    if (!entry)
        return 2;
    zel_GraphicKey& key = entry->*(&EntryAccess::pGraphicKey);
    return key.*(&KeyAccess::pReal);
}

void zel_XObjectGraphic::setGraphicEntry(ow_GraphicEntry* entry)
{
    if (!prepareChange())
        return;
    pGraEntry = entry;
    if (entry) {
        const int real = (entry->*(&EntryAccess::pGraphicKey)).*(&KeyAccess::pReal);
        const vc_String text = zel_LangInterface::langStr(vc_String((std::string("TEXT_") + realityKeyword(real)).c_str()));
        setName(zel_UcString(text.asWChar()));
    }
    noteChangeDone();
}

bool zel_XObjectGraphic::isUpdatePending()
{
    return (pXOptions & kUpdatePending) != 0;
}

void zel_XObjectGraphic::setUpdatePending(bool pending)
{
    const o_4b wanted = pending ? (pXOptions | kUpdatePending) : (pXOptions & ~kUpdatePending);
    if (wanted == pXOptions || !prepareChange())
        return;
    pXOptions = wanted;
    noteChangeDone();
}

void zel_XObjectGraphic::getConnectionMarkers(vc_Collection<zel_XConnectionMarker>& markers)
{
    for (std::size_t i = 0; i < pConnectionMarker.size(); ++i)
        ow_model::guardAccess(this, "XOBJGRA", __LINE__, [&] {
            if (zel_XConnectionMarker* marker = pConnectionMarker[i].as<zel_XConnectionMarker>())
                markers.append(marker);
        });
}

// --- layout graphics -----------------------------------------------------------------------------------------

zel_ObjectWithGraphic* zel_XLayoutGraphic::viewportObject()
{
    zel_ObjectWithGraphic* viewport = nullptr;
    ow_model::guardAccess(this, "XOBJGRA", __LINE__, [&] { viewport = pViewportObj.get(); });
    return viewport;
}

// --- assignment areas ----------------------------------------------------------------------------------------

bool zel_XAssignArea::containsGraphic(zel_XObjectGraphic*)
{
    return false;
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
