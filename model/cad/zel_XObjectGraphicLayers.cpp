// Source unit XOBJGRA: the layer, colour and lock values an object graphic derives from its plant object, the
// structure above it and its project, and the layer settings its entities get from the suite's layer table.

#include "zel_XObjectGraphic.h"

#include "CadEntityInterface.h"
#include "ObjectListHolder.h"
#include "PError.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Text.h"
#include "vc_ValueCollection.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {

constexpr const char* kLayersUnit = "XOBJGRA";
constexpr int kStructureLink = 8;
constexpr const char* const kStructureTypes[] = {"ZEL-PLIN", "QBR-CLIN", "QBR-TSYS"};
constexpr const char* const kInsulationCollectionKeys[] = {"INSUCOLL_DEDILAYER", "LAYERCOL_INSU", "LAYERTRANS_INSU",
                                                           "COLOR_INSU",         "TRANS_INSU",    "LAYERCOL_COLL",
                                                           "LAYERTRANS_COLL",    "COLOR_COLL",    "TRANS_COLL"};

// Owns one transient value and gives it back to the object that handed it out.
class HeldValue {
public:
    HeldValue(zel_PropertyObject* object, const wchar_t* name)
        : m_object(object), m_value(object ? object->getProperty(zel_UcString(name)) : nullptr)
    {}
    HeldValue(const HeldValue&) = delete;
    HeldValue& operator=(const HeldValue&) = delete;
    ~HeldValue() { release(); }
    zel_Property* get() const { return m_value; }
    zel_Property* operator->() const { return m_value; }
    explicit operator bool() const { return m_value != nullptr; }
    bool hasText() const { return m_value && m_value->value().length() != 0; }
    const zel_UcString& text() const { return m_value->value(); }
    void release()
    {
        if (m_value)
            m_object->deleteProperty(m_value);
        m_value = nullptr;
    }
    zel_Property* take()
    {
        zel_Property* value = m_value;
        m_value = nullptr;
        return value;
    }

private:
    zel_PropertyObject* m_object;
    zel_Property* m_value;
};

bool sameLayerText(const zel_UcString& a, const zel_UcString& b)
{
    return std::wcscmp(a.asWChar(), b.asWChar()) == 0;
}

bool layerDataDisabled()
{
    zel_XCadEvent* application = ow_UtilityContext::instance().cadApplication();
    return application && !application->layerDataEnabled();
}

}  // namespace

int zel_XObjectGraphic::determineLayerProperties()
{
    if (layerDataDisabled())
        return 0;
    zel_ObjectWithGraphic* owner = graphicObject();
    if (!owner)
        return 0;
    zel_PropertyObject* project = owner->project();
    if (!project)
        return 0;

    bool is3D = false;
    zel_OwnedProperty switchValue(project, nullptr);
    ow_model::guardAccess(this, kLayersUnit, __LINE__, [&] {
        ow_GraphicEntry* entry = pGraEntry.get();
        if (!entry)
            return;
        is3D = entry->getGraphicKey().is3D();
        switchValue.reset(project->getProperty(zel_UcString(is3D ? L"3D_LAYER" : L"PID_LAYER")));
    });
    if (!switchValue)
        return 0;
    const bool switchedOn = sameLayerText(switchValue->value(), zel_UcString(L"ON"));
    switchValue.reset();
    if (!switchedOn)
        return 0;

    int result = 0;
    // Takes the value text into the graphic's property and stores it; the change counts even when the
    // graphic refuses to store it.
    auto store = [this](zel_Property* value, const zel_UcString& text) {
        value->setValue(text);
        setProperty(value, true);
    };

    zel_UcString layerName;
    {
        HeldValue objectLayer(owner, L"LAYER");
        if (objectLayer.hasText()) {
            layerName = objectLayer.text();
            HeldValue ownLayer(this, L"Layer");
            if (ownLayer && !ownLayer->isEqual(*objectLayer.get())) {
                store(ownLayer.get(), objectLayer.text());
                result = 1;
            }
        }
    }

    HeldValue objectColour(owner, L"GEOM_COL");
    if (!objectColour && is3D) {
        vc_Collection<zel_PropertyObject> majors;
        owner->collectMajorObjects(majors, kStructureLink, zel_TypeNumberList(), zel_TypeNumberList());
        zel_UcString colour(L"256");
        zel_UcString structureLayer;
        for (std::uint32_t i = 0; i < majors.count(); ++i) {
            zel_PropertyObject* major = majors.at(i);
            if (!major)
                continue;
            bool structural = false;
            for (const char* code : kStructureTypes)
                structural = structural || std::strcmp(major->type().asChar(), code) == 0;
            if (!structural)
                continue;
            HeldValue majorColour(major, L"GEOM_COL");
            if (!majorColour)
                continue;
            colour = majorColour.text();
            HeldValue majorLayer(major, L"LAYER");
            if (majorLayer)
                structureLayer = majorLayer.text();
        }
        if (!sameLayerText(colour, zel_UcString(L"256"))) {
            HeldValue layerColour(this, L"LayerColor");
            if (!layerColour) {
                setPropertyText(vc_String("LayerColor"), vc_String(""), false);
                layerColour.release();
            }
            HeldValue again(this, L"LayerColor");
            zel_Property* target = layerColour ? layerColour.get() : again.get();
            if (target && !sameLayerText(target->value(), colour) && sameLayerText(layerName, structureLayer)) {
                store(target, colour);
                result = 1;
            }
        }
    }

    if (objectColour.hasText()) {
        HeldValue layerColour(this, L"LayerColor");
        if (layerColour && !layerColour->isEqual(*objectColour.get())) {
            store(layerColour.get(), objectColour.text());
            result = 1;
        }
    }
    objectColour.release();

    {
        HeldValue objectEntityColour(owner, L"COLOR");
        if (objectEntityColour.hasText()) {
            HeldValue entityColour(this, L"Color");
            if (entityColour && !entityColour->isEqual(*objectEntityColour.get())) {
                store(entityColour.get(), objectEntityColour.text());
                result += 2;
            }
        }
    }

    if (layerName.length() != 0 && is3D) {
        HeldValue layerLock(this, L"LayerLock");
        if (layerLock) {
            const bool locked = owner->is3dLocked();
            const bool unchanged = layerLock->boolValue() == locked && (!locked || !(result & 1));
            if (!unchanged) {
                store(layerLock.get(), zel_UcString(locked ? L"1" : L"0"));
                result += 4;
            }
        }
    }
    return result;
}

void zel_XObjectGraphic::updateInsulationCollectionProperties(vc_Collection<zel_Property>& values)
{
    int graphicType = 0;
    bool applies = false;
    ow_model::guardAccess(this, kLayersUnit, __LINE__, [&] {
        ow_GraphicEntry* entry = pGraEntry.get();
        if (!entry)
            return;
        graphicType = entry->getGraphicType();
        applies = entry->getGraphicKey().is3D() && graphicType >= 20;
    });
    if (!applies)
        return;
    zel_ObjectWithGraphic* owner = graphicObject();
    if (!owner)
        return;
    ow_model::guardAccess(this, kLayersUnit, __LINE__, [&] {
        const std::string prefix = graphicType == 20
                                       ? std::string("VC3D_VARIANTENTITY_")
                                       : std::string(ow_GraphicEntry::getGraphicTypeName(graphicType)) + "_";
        for (const char* key : kInsulationCollectionKeys) {
            HeldValue objectValue(owner, vc_wide(key).c_str());
            if (!objectValue)
                continue;
            HeldValue own(this, vc_wide((prefix + key).c_str()).c_str());
            if (!own || own->isEqual(*objectValue.get()))
                continue;
            own->setValue(objectValue.text());
            setProperty(own.get(), true);
            values.append(own.take());
        }
    });
}

int zel_XObjectGraphic::getLayerSettings(zel_UcString& layer, int& colour, zel_UcString& lineType)
{
    if (layerDataDisabled())
        return 0;
    layer = zel_UcString(L"NOT_DEFINED");
    colour = 256;
    lineType = zel_UcString(L"CONTINUOUS");
    zel_ObjectWithGraphic* owner = graphicObject();
    if (!owner)
        return 0;
    ow_GraphicEntry* entry = nullptr;
    ow_model::guardAccess(this, kLayersUnit, __LINE__, [&] { entry = pGraEntry.get(); });
    if (!entry)
        return 0;

    zel_UcString kind = entry->getGraphicKey().getRealityName();
    if (sameLayerText(kind, zel_UcString(L"TEXT"))) {
        if (CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface()) {
            zel_UcString first;
            getHandle(first);
            if (sameLayerText(entities->entityTypeName(first), zel_UcString(L"LEADER")))
                kind = zel_UcString(L"LEADER");
        }
    }

    zel_UcString overrideLayer;
    {
        HeldValue own(this, L"Layer");
        if (own.hasText() && !sameLayerText(own.text(), zel_UcString(L"~~~")))
            overrideLayer = own.text();
    }

    zel_UcString userLayer;
    {
        HeldValue own(this, L"UserLayer");
        if (own.hasText()) {
            userLayer = own.text();
        } else {
            userLayer = entry->getUserLayer();
            if (own) {
                own->setValue(userLayer);
                setProperty(own.get(), true);
            }
        }
    }

    vc_String tableLayer(layer.asWChar());
    vc_String further;
    vc_String tableLineType(lineType.asWChar());
    const int found =
        vc_Environment::layerData(vc_String(owner->type().asChar()), vc_String(kind.asWChar()),
                                  vc_String(userLayer.asWChar()), tableLayer, further, colour, tableLineType);
    layer = zel_UcString(tableLayer.asWChar());
    lineType = zel_UcString(tableLineType.asWChar());
    if (overrideLayer.length() != 0)
        layer = overrideLayer;
    return found;
}

int zel_XObjectGraphic::applyLayerSettings()
{
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (!zel_XCadObject::applyLayerSettings() || !entities)
        return 0;
    zel_CadDrawing* drawing = getDrawing();
    if (!drawing)
        return 0;
    zel_ObjectWithGraphic* owner = graphicObject();
    const zel_UcString handle = getQualifiedHandle();
    if (owner)
        entities->setEntityObjectType(handle, owner->type());
    updatePropertyTexts();
    zel_UcString layer;
    int colour = 256;
    zel_UcString lineType;
    const int found = getLayerSettings(layer, colour, lineType);
    zel_XCadEvent* application = ow_UtilityContext::instance().cadApplication();
    if (found || (application && application->hostKind() == 1)) {
        for (int i = 0; i < pHandles.wordNumber(); ++i)
            entities->setEntityLayerData(zel_UcString(pHandles.word(i).asChar()), layer, colour, lineType);
    }
    if (owner) {
        vc_Collection<zel_PropertyObject> objects;
        objects.append(owner);
        drawing->autoAssignToArea(objects, nullptr);
        drawing->autoAssignToPlant(objects, nullptr);
        ObjectListHolder::objectList().appendIfAbsent(owner);
    }
    return 1;
}
