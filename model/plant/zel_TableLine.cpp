// Source unit OTABLN: zel_TableLine, a row of named values in memory, its construction and its stored layout.

#include "zel_TableLine.h"

#include "vc_Collection.h"
#include "zel_ErrorManager.h"
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_SchemaSupport.h"

using namespace zel_schema;

namespace {

constexpr const char* kTableLineUnit = "OTABLN";
constexpr int kMagnitudeType = 3;

using Values = vc_Collection<zel_Property>;

}  // namespace

zel_TableLine::zel_TableLine() : pPropertyCollect(nullptr), pChanged(0)
{
    // The collection is made when the first value comes: a line made in the database (which frees it
    // without its destructor) holds none.
    if (!vpp_o_during_scap_p())
        PClassObject<zel_TableLine>::Pointer()->vppConstruct(this);
}

zel_TableLine::zel_TableLine(const zel_UcString& name)
    : zel_PropertyObject(name), pPropertyCollect(nullptr), pChanged(0)
{
    // The collection is made when the first value comes: a line made in the database (which frees it
    // without its destructor) holds none.
    if (!vpp_o_during_scap_p())
        PClassObject<zel_TableLine>::Pointer()->vppConstruct(this);
}

zel_TableLine::zel_TableLine(_V_ACT* act) : zel_PropertyObject(act) {}

zel_TableLine::~zel_TableLine() noexcept(false)
{
    destroyValues();
}

void zel_TableLine::destroyValues()
{
    auto* collection = static_cast<Values*>(pPropertyCollect);
    if (!collection)
        return;
    try {
        collection->clearAndDestroy();
        delete collection;
        pPropertyCollect = nullptr;
    } catch (...) {
        reportCaughtException(kTableLineUnit, __LINE__);
    }
}

vc_Collection<zel_Property>& zel_TableLine::values()
{
    if (!pPropertyCollect)
        pPropertyCollect = new Values;
    return *static_cast<Values*>(pPropertyCollect);
}

zel_TableLine* zel_TableLine::clone()
{
    auto* copy = new zel_TableLine;
    copy->pChanged = pChanged;
    Values& target = copy->values();
    Values& source = values();
    for (std::uint32_t i = 0; i < source.count(); ++i) {
        zel_Property* value = source.at(i);
        if (!value)
            continue;
        auto* own = new zel_Property(value->name(), value->value(), copy);
        own->setReadOnly(value->isReadOnly());
        own->setEditState(value->editState());
        target.append(own);
    }
    copy->copyContents(*this);
    return copy;
}

zel_Property* zel_TableLine::firstNamed(const zel_String& name)
{
    if (!pPropertyCollect)
        return nullptr;
    Values& list = values();
    for (std::uint32_t i = 0; i < list.count(); ++i)
        if (zel_Property* value = list.at(i); value && value->name() == name)
            return value;
    return nullptr;
}

zel_Property* zel_TableLine::getProperty(const zel_UcString& name)
{
    zel_String wanted(vc_String(name.asWChar()).asChar());
    if (wanted == "P_value")
        if (zel_Property* help = firstNamed(zel_String("P_helpname")))
            wanted = zel_String(help->value().asWChar());
    return firstNamed(wanted);
}

zel_Property* zel_TableLine::getStoredProperty(const zel_String& name)
{
    return getProperty(zel_UcString(name.asChar()));
}

void zel_TableLine::getProperties(vc_Collection<zel_Property>& list, int)
{
    if (!pPropertyCollect)
        return;
    Values& own = values();
    for (std::uint32_t i = 0; i < own.count(); ++i)
        list.append(own.at(i));
}

void zel_TableLine::deleteProperty(zel_Property*&) {}

void zel_TableLine::deletePropertyList(vc_Collection<zel_Property>&) {}

int zel_TableLine::setPropertyText(const vc_String& name, const vc_String& text, bool readOnly)
{
    if (!prepareChange())
        return 0;
    auto* value = new zel_Property(name.asChar(), text.asWChar(), this);
    value->setReadOnly(readOnly);
    values().append(value);
    return 1;
}

int zel_TableLine::setPropertyFrom(zel_Property* value)
{
    if (!value || !prepareChange())
        return 0;
    values().append(value);
    return 1;
}

int zel_TableLine::setProperty(zel_Property* given, bool)
{
    if (!given)
        return SET_NOT_STORED;
    const zel_String name = given->name();
    zel_Property* own = firstNamed(name);
    if (!own)
        return SET_NOT_STORED;
    if (own != given) {
        *own = *given;
        // A value without a value object carries its text itself.
        if (!given->storedProperty())
            own->setValue(given->value());
    }
    if (!(name == "P_value")) {
        if (zel_Property* lineValue = getProperty(zel_UcString(L"P_value"))) {
            pChanged = 1;
            lineValue->setValue(given->value());
        }
        return SET_STORED;
    }
    zel_Property* help = firstNamed(zel_String("P_helpname"));
    zel_Property* named = help ? getProperty(zel_UcString(help->value().asWChar())) : nullptr;
    if (named) {
        pChanged = 1;
        if (named->dataType() == kMagnitudeType)
            named->setMagnitudeValue(given->magnitude());
        else
            named->setValue(given->value());
    }
    return SET_STORED;
}

void zel_TableLine::chooseLink(zel_PropertyObject* target, const wchar_t* shownText)
{
    m_hasLinkChoice = true;
    m_linkChoice = target;
    if (zel_Property* value = getProperty(zel_UcString(L"P_value")))
        value->setValue(shownText != nullptr ? shownText : L"");
    pChanged = 1;
}

int zel_TableLine::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_TableLine> p(obj);
    zel_TableLine* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_TableLine>::Pointer(), 19);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPropertyCollect, "pPropertyCollect", 8, 1, "o_ptr");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pChanged, "pChanged", 1, 1, "char");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_TableLine, 41)
