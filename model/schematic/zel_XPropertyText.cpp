// Source unit XPROPTXT: zel_XPropertyText, the text of a property value at an object graphic.

#include "zel_XPropertyText.h"

#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>

#include "CadEntityInterface.h"
#include "ObjectPairMap.h"
#include "PError.h"
#include "PropertyValueUtil.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_OwnValue.h"
#include "ow_SchematicLayers.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "zel_CadDrawing.h"
#include "zel_CalculationManager.h"
#include "zel_ChangeNotices.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_Magnitude.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_XCadEvent.h"
#include "zel_XObjectGraphic.h"

using namespace zel_schema;

namespace {

constexpr const char* kTextUnit = "XPROPTXT";
constexpr int kTextTextLink = 16;  // a property text or object graphic to its object
const wchar_t* const kTextNotAvailable = L"n.V.";

// The graphic's list of texts, reached as a derived class may.
struct textGraphicTexts : zel_XObjectGraphic {
    static constexpr auto texts = &textGraphicTexts::pPropertyTexts;
};
BiLinkVstr<zel_XPropertyText>& textTextsOf(zel_XObjectGraphic* graphic)
{
    return graphic->*textGraphicTexts::texts;
}

CadEntityInterface* textEntityInterface()
{
    return ow_UtilityContext::instance().cadEntityInterface();
}

zel_UcString textPrinted(double number, int decimals)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*lf", decimals < 0 ? 6 : decimals, number);
    return zel_UcString(buffer);
}

}  // namespace

// --- construction ------------------------------------------------------------------------------------------

zel_XPropertyText::zel_XPropertyText()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_XPropertyText>::Pointer()->vppConstruct(this);
}

zel_XPropertyText::zel_XPropertyText(zel_XObjectGraphic* graphic, const zel_String& name) : zel_XPropertyText()
{
    attachTo(graphic, name);
}

zel_XPropertyText::zel_XPropertyText(const zel_XPropertyText& other) : zel_XPropertyText()
{
    *this = other;
}

zel_XPropertyText::zel_XPropertyText(_V_ACT* act)
    : zel_XCadObject(act), pPropertyName(act), pUcPropertyName(act), pObjGra(act)
{}

zel_XPropertyText& zel_XPropertyText::operator=(const zel_XPropertyText& other)
{
    if (&other == this || !prepareChange())
        return *this;
    pUcPropertyName = other.pUcPropertyName;
    copyFrom(other);
    noteChangeDone();
    return *this;
}

zel_XPropertyText::~zel_XPropertyText() noexcept(false)
{
    if (vpp_o_during_scap_p() || pObjGra.is_null())
        return;
    ow_model::guardAccess(this, kTextUnit, __LINE__, [&] {
        zel_XObjectGraphic* graphic = pObjGra.get();
        if (!graphic || !graphic->prepareChange())
            return;
        zel_ChangeNotices::current()->linkRemoved(graphic, this, kTextTextLink);
        graphic->removePropertyText(this);
        graphic->noteChangeDone();
    });
}

// --- overrides ---------------------------------------------------------------------------------------------

int zel_XPropertyText::refresh(vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    const int result = zel_XCadObject::refresh(refreshed);
    if (result == 1 && !pObjGra.is_null() && pObjGra.link().is_pinned())
        ow_model::guardAccess(this, kTextUnit, __LINE__, [&] {
            if (zel_XObjectGraphic* graphic = pObjGra.get())
                graphic->zel_XObjectGraphic::refresh(refreshed);
        });
    return result;
}

bool zel_XPropertyText::needsOwnGraphic(ObjectPairMap& pairs, zel_XObjectGraphic* sourceGraphic)
{
    // A graphic with an entity of its own is one the copy can share.
    zel_UcString handle;
    sourceGraphic->getHandle(handle);
    if (handle.length() != 0)
        return false;
    zel_ObjectWithGraphic* owner = sourceGraphic->graphicObject();
    if (!owner)
        return false;
    if (pairs.secondOf(owner))
        return true;
    vc_Collection<zel_XObjectGraphic> graphics;
    owner->getObjectGraphics(graphics);
    for (std::uint32_t i = 0; i < graphics.count(); ++i)
        if (pairs.secondOf(graphics.at(i)))
            return true;
    return false;
}

zel_XObjectGraphic* zel_XPropertyText::ownGraphicFor(ObjectPairMap& pairs, zel_XObjectGraphic* sourceGraphic)
{
    // A check-in (or check-out) finds the graphic that carries the source graphic's logical id in the target
    // database.
    if (ow_KernelState::instance().isLoidCopy())
        if (auto* named = dynamic_cast<zel_XObjectGraphic*>(loidCopyPartner(sourceGraphic, this)))
            return named;
    auto* copy =
        dynamic_cast<zel_XObjectGraphic*>(static_cast<const zel_PersistentObject*>(sourceGraphic)->copyPersistent());
    if (copy)
        pairs.add(sourceGraphic, copy, false);
    return copy;
}

void zel_XPropertyText::changeHook(ObjectPairMap& pairs)
{
    if (!prepareChange())
        return;
    zel_XCadObject::changeHook(pairs);
    ow_model::guardAccess(this, kTextUnit, __LINE__, [&] {
        auto* source = dynamic_cast<zel_XPropertyText*>(pairs.firstOf(this));
        zel_XObjectGraphic* sourceGraphic = source ? source->objectGraphic() : nullptr;
        if (!sourceGraphic)
            return;
        // The copy of the source's graphic when that was copied along; a graphic of its own when the
        // source's graphic stands for an object copied along (or one of whose graphics was), or lies in
        // another drawing; else the source's graphic itself.
        auto* target = dynamic_cast<zel_XObjectGraphic*>(pairs.secondOf(sourceGraphic));
        if (!target && needsOwnGraphic(pairs, sourceGraphic))
            target = ownGraphicFor(pairs, sourceGraphic);
        if (!target && getDrawing() != source->getDrawing())
            target = ownGraphicFor(pairs, sourceGraphic);
        if (!target)
            target = sourceGraphic;
        target->addPropertyText(this, zel_String(source->pUcPropertyName.asWChar()));
        if (isSubGraphic())
            insertText();
    });
    noteChangeDone();
}

zel_XPropertyText* zel_XPropertyText::copyPersistent() const
{
    try {
        return new (PClassObject<zel_XPropertyText>::Pointer()) zel_XPropertyText(*this);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kTextUnit, __LINE__);
    }
    return nullptr;
}

bool zel_XPropertyText::clean(bool repair, int mode)
{
    const bool base = zel_XCadObject::clean(repair, mode);
    if (pObjGra.is_null())
        return base;
    try {
        zel_XObjectGraphic* graphic = pObjGra.get();
        if (graphic && textTextsOf(graphic).contains(this))
            return base;
        if (repair) {
            dirty();
            pObjGra.clear();
        }
        if (mode == 2 && graphic) {
            dirty();
            graphic->dirty();
            textTextsOf(graphic).add(this);  // sets the link back as well
        }
    } catch (...) {
        if (repair) {
            dirty();
            pObjGra.clear();
        }
    }
    return true;
}

const zel_UcString& zel_XPropertyText::name() const
{
    return pUcPropertyName;
}

int zel_XPropertyText::createEntities()
{
    return 0;
}

zel_PropertyObject* zel_XPropertyText::getGraphicObject()
{
    return plantObject();
}

zel_XObjectGraphic* zel_XPropertyText::objectGraphic()
{
    if (pObjGra.is_null())
        return nullptr;
    zel_XObjectGraphic* graphic = nullptr;
    ow_model::guardAccess(this, kTextUnit, __LINE__, [&] { graphic = pObjGra.get(); });
    return graphic;
}

zel_ObjectWithGraphic* zel_XPropertyText::plantObject()
{
    zel_XObjectGraphic* graphic = objectGraphic();
    return graphic ? graphic->graphicObject() : nullptr;
}

int zel_XPropertyText::getLayerSettings(zel_UcString& layer, int& colour, zel_UcString& lineType)
{
    zel_XCadEvent* application = ow_UtilityContext::instance().cadApplication();
    if (application && !application->layerDataEnabled())
        return 0;
    layer = zel_UcString(L"NOT_DEFINED");
    colour = 7;
    lineType = zel_UcString(L"CONTINUOUS");
    zel_XObjectGraphic* graphic = objectGraphic();
    zel_ObjectWithGraphic* object = graphic ? graphic->graphicObject() : nullptr;
    if (!object)
        return 0;

    zel_UcString userLayer;
    ow_model::guardAccess(this, kTextUnit, __LINE__, [&] {
        if (zel_GraphicEntry* entry = object->findGraphicEntry(graphic->getGraphicKey(), true)) {
            userLayer = entry->userLayer();
            zel_GraphicEntry::deleteEntry(&entry);
        }
    });
    return ow_schematic::tableLayer(graphic, userLayer, object->type(), "TEXT", layer, colour, lineType);
}

int zel_XPropertyText::applyLayerSettings()
{
    if (!plantObject())
        return 0;
    CadEntityInterface* entities = textEntityInterface();
    if (pHandles.wordNumber() == 0 || !entities)
        return 0;
    updateTextInDrawing();
    zel_UcString layer;
    zel_UcString lineType;
    int colour = 0;
    if (getLayerSettings(layer, colour, lineType) != 0)
        for (int i = 0; i < pHandles.wordNumber(); ++i)
            entities->setEntityLayerData(zel_UcString(pHandles.word(i).asChar()), layer, colour, lineType);
    return 1;
}

void zel_XPropertyText::writeConnectionSetData(int number)
{
    CadEntityInterface* entities = textEntityInterface();
    if (!entities)
        return;
    for (int i = 0; i < pHandles.wordNumber(); ++i) {
        const zel_UcString handle(pHandles.word(i).asChar());
        auto write = [&](const wchar_t* key, const zel_UcString& value) {
            entities->setEntityData(handle, zel_UcString(key), value);
        };
        write(L"ZEL-CONSET-NR", zel_UcString(number));
        write(L"ZEL-CONSET-ID", zel_UcString(L"PropertyText"));
        write(L"ZEL-CONSET-NAME", pUcPropertyName);
        if (isSubGraphic())
            write(L"ZEL-CONSET-ISSUB", zel_UcString(L"Y"));
        if (pObjGra.is_null())
            continue;
        ow_model::guardAccess(this, kTextUnit, __LINE__, [&] {
            zel_XObjectGraphic* graphic = pObjGra.get();
            if (!graphic)
                return;
            write(L"ZEL-CONSET-LOID", zel_UcString(theDatabase().loidText(graphic).asChar()));
            const zel_GraphicKey key = graphic->getGraphicKey();
            write(L"ZEL-CONSET-NORM", key.getNormName());
            write(L"ZEL-CONSET-REALITY", key.getRealityName());
            write(L"ZEL-CONSET-VIEWTYPE", zel_UcString(key.getViewType().asChar()));
        });
    }
}

int zel_XPropertyText::restoreEntities()
{
    if (!prepareChange())
        return 0;
    int result = 0;
    if (textEntityInterface())
        result = isSubGraphic() ? insertText() : zel_XCadObject::restoreEntities();
    noteChangeDone();
    return result;
}

zel_XCadObject* zel_XPropertyText::copyForHandles(int64_t, const vc_Collection<zel_UcString>& handles)
{
    auto* copy = new (PClassObject<zel_XPropertyText>::Pointer()) zel_XPropertyText();
    // The copy takes over the values only: its entity is the one the CAD side copied. The switch is set back
    // to what it was, so a caller that had it off keeps it off.
    ow_UtilityContext& context = ow_UtilityContext::instance();
    const int32_t before = context.setCopyEntitiesWithObjects(0);
    *copy = *this;
    copy->clearHandles();
    context.setCopyEntitiesWithObjects(before);
    if (handles.count() != 0 && handles.at(0))
        copy->appendHandle(*handles.at(0));
    return copy;
}

// --- attaching ---------------------------------------------------------------------------------------------

void zel_XPropertyText::attachTo(zel_XObjectGraphic* graphic, const zel_String& name)
{
    if (!graphic || !prepareChange())
        return;
    if (!graphic->prepareChange()) {
        noteChangeDone();
        return;
    }
    ow_model::guardAccess(this, kTextUnit, __LINE__, [&] {
        zel_XObjectGraphic* previous = pObjGra.is_null() ? nullptr : pObjGra.get();
        if (previous && previous != graphic) {
            if (previous->prepareChange()) {
                zel_ChangeNotices::current()->linkRemoved(previous, this, kTextTextLink);
                previous->removePropertyText(this);
                previous->noteChangeDone();
                textTextsOf(graphic).add(this);
                zel_ChangeNotices::current()->linkAdded(graphic, this, kTextTextLink);
            }
        } else if (!previous) {
            textTextsOf(graphic).add(this);
            zel_ChangeNotices::current()->linkAdded(graphic, this, kTextTextLink);
        }
        pUcPropertyName = zel_UcString(name.asChar());
    });
    graphic->noteChangeDone();
    noteChangeDone();
}

// --- the shown text ----------------------------------------------------------------------------------------

zel_Property* zel_XPropertyText::getShownProperty()
{
    zel_ObjectWithGraphic* object = plantObject();
    if (!object || pUcPropertyName.length() == 0)
        return nullptr;
    zel_Property* value = nullptr;
    ow_model::guardAccess(this, kTextUnit, __LINE__, [&] { value = object->getProperty(pUcPropertyName); });
    return value;
}

bool zel_XPropertyText::formatWithUserUnit(zel_Property& property, zel_UcString& text)
{
    text = zel_UcString(kTextNotAvailable);
    if (property.dataType() != 3)  // MAGNITUDE
        return false;
    zel_UcString unit;
    int decimals = 0;
    int showUnit = 0;
    {
        ow_OwnValue value(this, L"USER_UNIT");
        if (!value || value->value().length() == 0)
            return false;
        unit = value->value();
    }
    {
        ow_OwnValue value(this, L"USER_POSTCOMMA");
        if (!value)
            return false;
        decimals = value->intValue();
    }
    {
        ow_OwnValue value(this, L"USER_SHOWUNIT");
        if (!value)
            return false;
        showUnit = value->intValue();
    }
    zel_Magnitude magnitude = property.magnitude();
    text = textPrinted(magnitude.valueIn(unit), decimals);
    if (showUnit != 0) {
        text += zel_UcString(L" ");
        text += unit;
    }
    return true;
}

bool zel_XPropertyText::convertUserTextToMetres(zel_UcString& text)
{
    if (text.length() == 0)
        return false;
    ow_OwnValue value(this, L"USER_UNIT");
    if (!value || value->value().length() == 0)
        return false;
    // The shown text carries the unit when the text shows it; typed back unchanged it must not read as 0.
    std::wstring number = text.asWChar();
    const std::wstring unit = value->value().asWChar();
    number = vc_trimmed(number);
    if (number.size() > unit.size() && number.compare(number.size() - unit.size(), unit.size(), unit) == 0) {
        number.erase(number.size() - unit.size());
        number = vc_trimmed(number);
    }
    zel_Magnitude typed(zel_UcString(number.c_str()), value->value());
    text = textPrinted(typed.valueIn(zel_UcString(L"m")), 12);
    text += zel_UcString(L" m");
    return true;
}

void zel_XPropertyText::setUserFormat(const zel_String& unit, int decimals, int showUnit)
{
    const std::pair<const char*, vc_String> values[] = {{"USER_UNIT", vc_String(unit.asChar())},
                                                        {"USER_POSTCOMMA", vc_String(std::to_string(decimals).c_str())},
                                                        {"USER_SHOWUNIT", vc_String(std::to_string(showUnit).c_str())}};
    for (const auto& [name, text] : values) {
        ow_OwnValue value(this, zel_UcString(name).asWChar());
        if (value) {
            value->setValue(zel_UcString(text.asWChar()));
            setProperty(value.get(), true);
        } else {
            setPropertyText(vc_String(name), text, false);
        }
    }
}

void zel_XPropertyText::clearUserUnit()
{
    ow_OwnValue value(this, L"USER_UNIT");
    if (!value)
        return;
    value->setValue(zel_UcString(L""));
    setProperty(value.get(), true);
}

int zel_XPropertyText::getTextAndHandle(zel_UcString& handle, zel_UcString& text)
{
    if (!textEntityInterface() || pHandles.wordNumber() == 0 || !checkEntities())
        return 0;
    zel_UcString shown(kTextNotAvailable);
    if (zel_Property* property = getShownProperty()) {
        if (!formatWithUserUnit(*property, shown))
            shown = property->formattedValue();
        property->owner() ? property->owner()->deleteProperty(property) : deleteProperty(property);
    } else if (zel_ObjectWithGraphic* object = plantObject()) {
        zel_CalculationManager* calculation = ow_GlobalContext::instance().calculationManager();
        if (calculation && !ow_KernelState::instance().isCalculationOff()) {
            zel_Property result("p_xpropform", kTextNotAvailable, object);
            ow_model::guardAccess(this, kTextUnit, __LINE__, [&] {
                calculation->evaluate(object, pUcPropertyName, &result, false);
                shown = result.value();
            });
        }
    }
    text = shown;
    handle = zel_UcString(pHandles.word(0).asChar());
    return 1;
}

int zel_XPropertyText::updateTextInDrawing()
{
    CadEntityInterface* entities = textEntityInterface();
    if (!entities)
        return 0;
    zel_XCadEvent* application = ow_UtilityContext::instance().cadApplication();
    void* lock = nullptr;
    if (application) {
        zel_CadDrawing* drawing = getDrawing();
        lock = application->openDrawing(drawing, nullptr, 1);
        if (!lock && drawing != ow_GlobalContext::instance().currentDrawing())
            return 0;
    }
    int result = 0;
    zel_UcString handle;
    zel_UcString text;
    if (getTextAndHandle(handle, text) == 1)
        result = entities->writeText(handle, text);
    if (lock)
        application->closeDrawing(lock, 1);
    return result;
}

void zel_XPropertyText::takeOverEditedText()
{
    CadEntityInterface* entities = textEntityInterface();
    if (!entities)
        return;
    zel_UcString text;
    if (!entities->readText(getQualifiedHandle(), text))
        return;
    convertUserTextToMetres(text);
    zel_ObjectWithGraphic* object = plantObject();
    zel_Property* property = getShownProperty();
    // The edit is taken over only where the user could have edited the value in the object's property
    // sheet: the object must admit editing commands (session, check-out, write protection, access list)
    // and the value must be editable by this user and carry no formula.
    const bool editable =
        property && object && object->mayEdit(0) && !property->isReadOnly() && property->formula().length() == 0;
    if (editable) {
        if (!(text == property->formattedValue()) && PropertyValueUtil().storeChecked(object, property, text))
            updateTextInDrawing();
    } else if (!pObjGra.is_null()) {
        updateTextInDrawing();
    }
    if (property)
        property->owner() ? property->owner()->deleteProperty(property) : deleteProperty(property);
}

int zel_XPropertyText::insertText()
{
    if (!ow_UtilityContext::instance().cadApplication() || !isSubGraphic())
        return 0;
    CadEntityInterface* entities = textEntityInterface();
    zel_XObjectGraphic* graphic = objectGraphic();
    if (!graphic || !entities)
        return 0;
    int result = 0;
    ow_model::guardAccess(this, kTextUnit, __LINE__, [&] {
        zel_UcString graphicHandle;
        graphic->getHandle(graphicHandle);
        zel_UcString handle;
        result = entities->insertPropertyText(graphicHandle, pUcPropertyName, handle) ? 1 : 0;
        if (result) {
            clearHandles();
            appendHandle(handle);
        }
    });
    return result;
}

int zel_XPropertyText::attachToBlockEntity()
{
    CadEntityInterface* entities = textEntityInterface();
    if (!ow_UtilityContext::instance().cadApplication() || !entities || !isSubGraphic())
        return 0;
    zel_XObjectGraphic* graphic = objectGraphic();
    if (!graphic)
        return 0;
    int found = 0;
    ow_model::guardAccess(this, kTextUnit, __LINE__, [&] {
        zel_UcString handle;
        found = entities->findSubEntityByName(graphic->getQualifiedHandle(), pUcPropertyName, handle);
        if (found && handle.length() == 0)
            found = 0;
        if (found) {
            clearHandles();
            appendHandle(handle);
        }
    });
    return found;
}

bool zel_XPropertyText::convertPropertyName()
{
    if (!prepareChange())
        return false;
    bool done = true;
    try {
        if (pUcPropertyName.length() == 0 && pPropertyName.length() > 0) {
            pUcPropertyName = vc_String(pPropertyName.asChar()).asWChar();
            pPropertyName = "";
        }
    } catch (...) {
        done = false;
    }
    noteChangeDone();
    return done;
}

int zel_XPropertyText::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_XPropertyText> p(obj);
    zel_XPropertyText* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_XPropertyText>::Pointer(), 42);
    int rc = describeBase(ctx, s, static_cast<zel_XCadObject*>(s), "zel_XCadObject", &zel_XCadObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pPropertyName, "pPropertyName");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcPropertyName, "pUcPropertyName");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pObjGra, "pObjGra");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_XCadObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_XPropertyText, 80)
