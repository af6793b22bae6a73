// Source unit XASSAREA: zel_XAssignArea, an assignment area of a drawing and its outline.

#include "zel_XAssignArea.h"

#include <cstdio>

#include "CadEntityInterface.h"
#include "CadGeometryInterface.h"
#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "ow_ModelGuards.h"
#include "ow_OwnValue.h"
#include "ow_SchematicLayers.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Point.h"
#include "zel_Property.h"
#include "zel_SchemaSupport.h"
#include "zel_XCadEvent.h"
#include "zel_XConnection.h"
#include "zel_XPropertyText.h"

using namespace zel_schema;

namespace {

constexpr const char* kAreaUnit = "XASSAREA";
constexpr double kAreaInch = 0.0254;
constexpr double kAreaMillimetre = 0.001;

bool areaQuintarOn()
{
    return settings::Quintar.on();
}

// Stores a magnitude value on the area through a transient value.
void areaStoreMagnitude(zel_PropertyObject* area, const char* name, double value, const wchar_t* unit)
{
    zel_Property* property = new zel_Property(name, zel_Magnitude(value, zel_UcString(unit)), area);
    area->setPropertyFrom(property);
    delete property;
}

// The points of a line-like outline that must lie inside: every segment's start and the last end.
template <class Visit>
bool areaEveryVertex(const zel_PolyLine& polyline, Visit&& inside)
{
    const int32_t n = polyline.segmentCount();
    for (int32_t i = 0; i < n; ++i)
        if (!inside(polyline.segment(i)->getStartPoint()))
            return false;
    return n == 0 || inside(polyline.segment(n - 1)->getEndPoint());
}

}  // namespace

// --- construction ------------------------------------------------------------------------------------------

zel_XAssignArea::zel_XAssignArea()
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_XAssignArea>::Pointer()->vppConstruct(this);
    initAreaProperties();
}

zel_XAssignArea::zel_XAssignArea(zel_GraphicEntry& handle) : zel_XObjectGraphic(handle)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_XAssignArea>::Pointer()->vppConstruct(this);
    initAreaProperties();
    setGraphicEntry(handle.entry());
}

zel_XAssignArea::zel_XAssignArea(const zel_XAssignArea& other) : zel_XObjectGraphic()
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_XAssignArea>::Pointer()->vppConstruct(this);
    *this = other;
}

zel_XAssignArea::zel_XAssignArea(_V_ACT* act) : zel_XObjectGraphic(act), pPolyline(act) {}

zel_XAssignArea& zel_XAssignArea::operator=(const zel_XAssignArea& constOther)
{
    auto& other = const_cast<zel_XAssignArea&>(constOther);
    if (&other == this || !prepareChange())
        return *this;
    copyFrom(other);
    ow_model::guardAccess(this, kAreaUnit, __LINE__, [&] {
        if (ow_GraphicEntry* entry = other.graphicEntry())
            zel_XObjectGraphic::setGraphicEntry(entry);
        // The outline goes with the values it gave, so area and circumference stay true to the copy.
        pPolyline = other.pPolyline;
    });
    noteChangeDone();
    return *this;
}

zel_XAssignArea::~zel_XAssignArea() noexcept(false) {}

void zel_XAssignArea::initAreaProperties()
{
    areaStoreMagnitude(this, "P_assignarea", 0.0, L"m2");
    areaStoreMagnitude(this, "P_circumference", 0.0, L"m");
    if (areaQuintarOn())
        setPropertyText(vc_String("AREAMGR_DATA"), vc_String(""), false);
}

// --- overrides ---------------------------------------------------------------------------------------------

zel_XAssignArea* zel_XAssignArea::copyPersistent() const
{
    try {
        return new (PClassObject<zel_XAssignArea>::Pointer()) zel_XAssignArea(*this);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kAreaUnit, __LINE__);
    }
    return nullptr;
}

zel_String* zel_XAssignArea::typeCopy() const
{
    return new zel_String("ASSIGNAREA");
}

int zel_XAssignArea::createEntities()
{
    CadGeometryInterface* geometry = ow_UtilityContext::instance().cadGeometryInterface();
    int result = 0;
    if (geometry) {
        zel_UcString layer(L"0");
        if (ow_OwnValue own(this, L"Layer"); own)
            layer = own->value();
        zel_UcString handle;
        result = geometry->drawPolyline(pPolyline, layer, handle);
        if (result) {
            clearHandles();
            if (CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface()) {
                vc_Collection<zel_Property> values;
                getProperties(values, 255);
                entities->writeEntityAttributes(handle, values);
                deletePropertyList(values);
            }
            appendHandle(handle);
            // The texts of the area get their handles and values from the host.
            sendPropertyTextValues();
        }
    }
    for (std::size_t i = 0; i < pPropertyTexts.size(); ++i)
        ow_model::guardAccess(this, kAreaUnit, __LINE__, [&] {
            if (zel_XPropertyText* text = pPropertyTexts[i].as<zel_XPropertyText>())
                text->insertText();
        });
    return result;
}

int zel_XAssignArea::updateOrigin()
{
    return 0;
}

int zel_XAssignArea::getValidOrigin(zel_Point& point)
{
    point = zel_Point(0.0, 0.0, 0.0);
    return 0;
}

int zel_XAssignArea::moveTo(const zel_Point&)
{
    return 0;
}

int zel_XAssignArea::getLayerSettings(zel_UcString& layer, int& colour, zel_UcString& lineType)
{
    zel_XCadEvent* application = ow_UtilityContext::instance().cadApplication();
    if (application && !application->layerDataEnabled())
        return 0;
    layer = zel_UcString(L"NOT_DEFINED");
    colour = 7;
    lineType = zel_UcString(L"CONTINUOUS");
    zel_ObjectWithGraphic* object = graphicObject();
    if (!object)
        return 0;
    zel_GraphicEntry* entry = nullptr;
    ow_model::guardAccess(this, kAreaUnit, __LINE__, [&] { entry = object->findGraphicEntry(getGraphicKey(), true); });
    if (!entry)
        return 0;

    zel_UcString explicitLayer;
    if (ow_OwnValue own(this, L"Layer"); own && own->value().length() != 0 && !(own->value() == zel_UcString(L"~~~")))
        explicitLayer = own->value();
    const int found =
        ow_schematic::tableLayer(this, entry->userLayer(), object->type(), "ASSIGNAREA", layer, colour, lineType);
    if (explicitLayer.length() != 0)
        layer = explicitLayer;
    zel_GraphicEntry::deleteEntry(&entry);
    return found;
}

void zel_XAssignArea::writeConnectionSetData(int number)
{
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (!entities)
        return;
    zel_XObjectGraphic::writeConnectionSetData(number);
    for (int i = 0; i < pHandles.wordNumber(); ++i)
        entities->setEntityData(zel_UcString(pHandles.word(i).asChar()), zel_UcString(L"ZEL-CONSET-ID"),
                                zel_UcString(L"AssignArea"));
}

int zel_XAssignArea::readProperties()
{
    if (readOutlineFromDrawing() == 2)
        zel_XObjectGraphic::readProperties();
    return 1;
}

zel_XCadObject* zel_XAssignArea::copyForHandles(int64_t callerValue, const vc_Collection<zel_UcString>& handles)
{
    CadGeometryInterface* geometry = ow_UtilityContext::instance().cadGeometryInterface();
    if (!geometry)
        return nullptr;
    auto* copy = new (PClassObject<zel_XAssignArea>::Pointer()) zel_XAssignArea();
    // The copy takes over the values only; its entity is the one the host copies. The switch is set back to
    // what it was, so a caller that had it off keeps it off.
    ow_UtilityContext& context = ow_UtilityContext::instance();
    const int32_t before = context.setCopyEntitiesWithObjects(0);
    *copy = *this;
    copy->clearHandles();
    context.setCopyEntitiesWithObjects(before);
    const int64_t second = handles.count();
    if (geometry->copyGraphicEntity(this, copy, callerValue, second))
        return copy;
    copy->deleteObject();
    return nullptr;
}

void zel_XAssignArea::setGraphicEntry(ow_GraphicEntry* entry)
{
    if (!prepareChange())
        return;
    // The area links the shared entry of its own database's manager that equals the given one (made there
    // when it has none), not an entry of another database.
    ow_GraphicEntry* shared = entry;
    if (ow_GraphicEntryManager* manager = entry ? graphicEntryManager() : nullptr)
        ow_model::guardAccess(this, kAreaUnit, __LINE__, [&] {
            zel_GraphicEntry handle(entry, manager, nullptr);
            handle.setGraphicKey(entry->getGraphicKey());
            if (handle.entry())
                shared = handle.entry();
        });
    zel_XObjectGraphic::setGraphicEntry(shared);
    setName(zel_UcString(zel_LangInterface::langStr(vc_String("TEXT_ASSIGNAREA")).asWChar()));
    noteChangeDone();
}

// --- the outline -------------------------------------------------------------------------------------------

double zel_XAssignArea::drawingUnitInMetres()
{
    zel_XCadEvent* application = ow_UtilityContext::instance().cadApplication();
    return application && application->usesInches() ? kAreaInch : kAreaMillimetre;
}

void zel_XAssignArea::getBoundingBox(zel_Point& lower, zel_Point& upper) const
{
    pPolyline.getExtents(lower, upper);
}

int zel_XAssignArea::readOutlineFromDrawing()
{
    CadGeometryInterface* geometry = ow_UtilityContext::instance().cadGeometryInterface();
    if (!geometry || !ow_GlobalContext::instance().currentDrawing() || pHandles.wordNumber() == 0)
        return 0;
    const bool quintar = areaQuintarOn();
    zel_Point lower(0.0, 0.0, 0.0);
    zel_Point upper(0.0, 0.0, 0.0);
    if (quintar && pPolyline.segmentCount() != 0)
        pPolyline.getExtents(lower, upper);
    if (!prepareChange())
        return 0;
    const zel_UcString handle = getQualifiedHandle();
    const int read = geometry->readPolyline(pPolyline, handle);
    if (read != 2) {
        noteChangeDone();
        return read;
    }
    if (pPolyline.segmentCount() != 0 && !(pPolyline.getEndPoint() == pPolyline.getStartPoint())) {
        geometry->closePolyline(handle);
        geometry->readPolyline(pPolyline, handle);
    }
    if (quintar) {
        ow_OwnValue data(this, L"AREAMGR_DATA");
        if (!data)
            setPropertyText(vc_String("AREAMGR_DATA"), vc_String(""), false);
        ow_OwnValue present(this, L"AREAMGR_DATA");
        if (present && present->value().length() == 0) {
            char text[256];
            std::snprintf(text, sizeof text, "%.6lf,%.6lf,%.6lf,%.6lf", double(lower.x()), double(lower.y()),
                          double(upper.x()), double(upper.y()));
            present->setValue(zel_UcString(text));
            setProperty(present.get(), true);
        }
    }
    const double unit = drawingUnitInMetres();
    if (ow_OwnValue area(this, L"P_assignarea"); area && !pDrawing.is_null()) {
        area->setMagnitudeValue(zel_Magnitude(double(pPolyline.getArea()) * unit * unit, zel_UcString(L"m2")));
        setProperty(area.get(), true);
    }
    if (ow_OwnValue circumference(this, L"P_circumference"); circumference) {
        circumference->setMagnitudeValue(zel_Magnitude(double(pPolyline.getLength()) * unit, zel_UcString(L"m")));
        setProperty(circumference.get(), true);
    }
    noteChangeDone();
    return 2;
}

bool zel_XAssignArea::containsPoint(const zel_Point& point) const
{
    return pPolyline.containsPoint(point);
}

bool zel_XAssignArea::containsGraphic(zel_XObjectGraphic* graphic)
{
    if (!graphic || graphic == this)
        return false;
    auto inside = [&](const zel_Point& point) { return pPolyline.containsPoint(point); };
    if (graphic->is_instance_of(PClassObject<zel_XConnection>::Pointer()))
        return areaEveryVertex(static_cast<zel_XConnection*>(graphic)->getPolyline(), inside);
    if (graphic->is_instance_of(PClassObject<zel_XAssignArea>::Pointer()))
        return areaEveryVertex(static_cast<zel_XAssignArea*>(graphic)->pPolyline, inside);
    zel_Point origin;
    return graphic->getValidOrigin(origin) != 0 && inside(origin);
}

int zel_XAssignArea::assignObjectsInside(const vc_Collection<zel_XCadObject>& objects, bool)
{
    zel_ObjectWithGraphic* owner = graphicObject();
    if (!owner)
        return 1;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_XCadObject* object = objects.at(i);
        if (!object || object == this || !object->is_instance_of(PClassObject<zel_XObjectGraphic>::Pointer()))
            continue;
        ow_model::guardAccess(this, kAreaUnit, __LINE__, [&] {
            auto* graphic = static_cast<zel_XObjectGraphic*>(object);
            const int reality = graphic->getGraphicKey().getReality();
            if (reality < 0 || reality > 2 || !containsGraphic(graphic))
                return;
            if (zel_ObjectWithGraphic* inside = graphic->graphicObject())
                owner->attachObject(inside);
        });
    }
    return 1;
}

void zel_XAssignArea::refreshAllFromDrawing(bool alsoAreas)
{
    readProperties();
    if (!ow_UtilityContext::instance().cadApplication())
        return;
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (pHandles.wordNumber() == 1 && entities)
        entities->redrawEntity(getQualifiedHandle());
    if (alsoAreas)
        ow_GlobalContext::instance().updateGraphicAreas(ow_GlobalContext::instance().currentDrawing(), this, 1);
}

int zel_XAssignArea::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_XAssignArea> p(obj);
    zel_XAssignArea* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_XAssignArea>::Pointer(), 55);
    int rc = describeBase(ctx, s, static_cast<zel_XObjectGraphic*>(s), "zel_XObjectGraphic",
                          &zel_XObjectGraphic::_V_pclass_init);
    if (rc == 0)
        rc = describePolyLine(ctx, s, s->pPolyline, "pPolyline");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_XCadObject>::Pointer(), PClassObject<zel_XObjectGraphic>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_XAssignArea, 83)
