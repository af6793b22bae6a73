// Source unit OPROP: the transient property value, its construction, its
// stored text (decoding, encoding, storing) and propagation. The typed
// access, checks and display texts are in zel_PropertyAccess.cpp, the
// comparisons and arithmetic in zel_PropertyArithmetic.cpp.

#include "zel_Property.h"

#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Collection.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "zel_Magnitude.h"
#include "zel_PropertyDetail.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool endsWithValueDollar(const std::wstring& text)
{
    return !text.empty() && text.back() == L'$';
}

// The parts of an encoded text; false when the text is plain or a part is
// unknown (the text is then a value alone).
bool splitValueParts(const std::wstring& text, std::wstring& value, std::wstring& viewUnit, std::wstring& formula,
                     std::wstring& viewFormat)
{
    if (text.find(L'$') == std::wstring::npos || !endsWithValueDollar(text))
        return false;
    // Pieces between the "$": piece 0 the value, the last (after the closing
    // "$") empty, the ones between the parts.
    const std::vector<std::wstring> pieces = vc_split(text, L'$');
    bool recognised = false;
    std::wstring u, f, vf;
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        const std::wstring& piece = pieces[i];
        const std::size_t eq = piece.find(L'=');
        const std::wstring key = piece.substr(0, eq);
        const std::wstring part = eq == std::wstring::npos ? std::wstring() : piece.substr(eq + 1);
        if (key == L"FORMULA")
            f = part;
        else if (key == L"VIEWUNIT")
            u = part;
        else if (key == L"VIEWFORMAT")
            vf = part;
        else
            return false;
        recognised = true;
    }
    if (!recognised)
        return false;
    value = pieces[0];
    viewUnit = u;
    formula = f;
    viewFormat = vf;
    return true;
}

// The guard of propagation: the value objects being propagated in the
// outermost run, shared by the process (propagation runs on the session's thread).
std::vector<const ow_Property*> g_propagating;
bool g_propagationRunning = false;

}  // namespace

// --- construction ----------------------------------------------------------------------------------------

zel_Property::zel_Property() = default;

void zel_Property::setOwnsElements(bool) {}

vc_Collection<zel_PropertyObject>* zel_Property::valueList() const
{
    return nullptr;
}

void zel_Property::setValueList(const vc_Collection<zel_PropertyObject>&) {}

zel_Property::zel_Property(zel_PropertyObject* owner, ow_Property* stored) : m_owner(owner), m_property(stored) {}

zel_Property::zel_Property(zel_PropertyObject* owner, const Link<ow_Property>& stored)
    : m_owner(owner), m_property(stored.get())
{}

void zel_Property::makeValueObject(const char* name, const zel_UcString& text)
{
    ow_PropertyManager* manager = m_owner && name ? m_owner->propertyManager() : nullptr;
    m_property = manager ? manager->makeProperty(name, m_owner->type().asChar(), text) : nullptr;
    // Without a value object (an owner outside any database) the text stays
    // with this value.
    if (!m_property) {
        m_value = text;
        m_name = zel_String(name ? name : "");
    }
}

zel_Property::zel_Property(const char* name, const char* text, zel_PropertyObject* owner) : m_owner(owner)
{
    makeValueObject(name, zel_UcString(text ? text : ""));
}

zel_Property::zel_Property(const char* name, const wchar_t* text, zel_PropertyObject* owner) : m_owner(owner)
{
    makeValueObject(name, zel_UcString(text ? text : L""));
}

zel_Property::zel_Property(const char* name, const zel_UcString& text, zel_PropertyObject* owner) : m_owner(owner)
{
    makeValueObject(name, text);
}

zel_Property::zel_Property(const zel_String& name, const char* text, zel_PropertyObject* owner)
    : zel_Property(name.asChar(), text, owner)
{}

zel_Property::zel_Property(const zel_String& name, const wchar_t* text, zel_PropertyObject* owner)
    : zel_Property(name.asChar(), text, owner)
{}

zel_Property::zel_Property(const zel_String& name, const zel_UcString& text, zel_PropertyObject* owner)
    : zel_Property(name.asChar(), text, owner)
{}

zel_Property::zel_Property(const char* name, double value, zel_PropertyObject* owner) : m_owner(owner)
{
    makeValueObject(name, zel_UcString(value));
    ow_PropertyDefinition* owning = definition();
    if (owning && !owning->hasDataType())
        owning->setDataType(ow_PropertyDataType::REAL);
}

zel_Property::zel_Property(const zel_String& name, double value, zel_PropertyObject* owner)
    : zel_Property(name.asChar(), value, owner)
{}

zel_Property::zel_Property(const char* name, int value, zel_PropertyObject* owner) : m_owner(owner)
{
    makeValueObject(name, zel_UcString(value));
    ow_PropertyDefinition* owning = definition();
    if (owning && !owning->hasDataType())
        owning->setDataType(ow_PropertyDataType::INTEGER);
}

zel_Property::zel_Property(const zel_String& name, int value, zel_PropertyObject* owner)
    : zel_Property(name.asChar(), value, owner)
{}

zel_Property::zel_Property(const char* name, const zel_Magnitude& value, zel_PropertyObject* owner) : m_owner(owner)
{
    makeValueObject(name, zel_UcString(L""));
    ow_PropertyDefinition* owning = definition();
    if (owning && !owning->hasDataType()) {
        owning->setDataType(ow_PropertyDataType::MAGNITUDE);
        owning->setUcUnit(value.unit());
    }
    setMagnitudeValue(value);
}

zel_Property::zel_Property(const zel_String& name, const zel_Magnitude& value, zel_PropertyObject* owner)
    : zel_Property(name.asChar(), value, owner)
{}

zel_Property::zel_Property(const zel_Property& other)
    : m_owner(other.m_owner), m_property(other.m_property), m_ownDefinition(other.m_ownDefinition),
      m_readOnly(other.m_readOnly), m_editState(other.m_editState), m_name(other.m_name)
{
    // A copied counter starts empty.
    const int access = accessType();
    if (access == ow_PropertyAccessType::COUNTABLE || access == ow_PropertyAccessType::COUNTANDFILL)
        if (ow_PropertyDefinition* owning = definition())
            m_property = owning->valueFor(zel_UcString(L""));
}

zel_Property& zel_Property::operator=(const zel_Property& other)
{
    if (this == &other)
        return *this;
    m_owner = other.m_owner;
    m_property = other.m_property;
    m_ownDefinition = other.m_ownDefinition;
    m_readOnly = other.m_readOnly;
    m_editState = other.m_editState;
    m_name = other.m_name;
    return *this;
}

void zel_Property::setOwner(zel_PropertyObject* owner)
{
    if (owner != m_owner)
        m_owner = owner;
}

const zel_String& zel_Property::name() const
{
    if (m_property)
        return m_property->name();
    return m_name.length() > 0 ? m_name : ow_GlobalContext::instance().emptyString();
}

const zel_UcString& zel_Property::storedUcValue() const
{
    return m_property ? m_property->ucValue() : ow_GlobalContext::instance().emptyUcString();
}

int zel_Property::editState() const
{
    if (accessType() == ow_PropertyAccessType::EDITABLEONETIME && m_editState != 3)
        return 2;
    return m_editState == 0 ? 1 : m_editState;
}

// --- the stored text -------------------------------------------------------------------------------------

bool zel_Property::isEmptyMarker(const wchar_t* text)
{
    int nines = 0;
    for (const wchar_t* c = text; c && *c; ++c) {
        if (*c == L'9')
            ++nines;
        else if (*c != L'.')
            break;
    }
    return nines == 9;
}

bool zel_Property::isEncoded() const
{
    return !m_property || m_property->ucValue().contains(L"$");
}

void zel_Property::splitValueText(const wchar_t* text, zel_UcString& value, zel_UcString& viewUnit,
                                  zel_UcString& formula, zel_String& viewFormat)
{
    const std::wstring whole = text ? text : L"";
    std::wstring v, u, f, vf;
    if (!splitValueParts(whole, v, u, f, vf))
        v = whole;
    value = v.c_str();
    viewUnit = u.c_str();
    formula = f.c_str();
    viewFormat = zel_String(vf.c_str());
}

void zel_Property::decodeValue(zel_UcString& value, zel_UcString& viewUnit, zel_UcString& formula,
                               zel_String& viewFormat)
{
    viewUnit = L"";
    formula = L"";
    viewFormat = "";
    if (m_property)
        value = m_property->ucValue();
    std::wstring v, u, f, vf;
    if (!splitValueParts(value.asWChar(), v, u, f, vf))
        return;
    value = v.c_str();
    viewUnit = u.c_str();
    formula = f.c_str();
    viewFormat = zel_String(vf.c_str());
}

const zel_UcString& zel_Property::value()
{
    if (!isEncoded())
        return m_property->ucValue();
    decodeValue(m_value, m_viewUnit, m_formula, m_viewFormat);
    return m_value;
}

zel_UcString zel_Property::viewUnit()
{
    if (isEncoded()) {
        decodeValue(m_value, m_viewUnit, m_formula, m_viewFormat);
        if (m_viewUnit.length() > 0)
            return m_viewUnit;
    }
    if (const zel_PropertyFormat* format = propertyFormat())
        return format->unit();
    return zel_UcString(L"");
}

zel_String zel_Property::viewFormat()
{
    if (isEncoded()) {
        decodeValue(m_value, m_viewUnit, m_formula, m_viewFormat);
        if (m_viewFormat.length() > 0)
            return m_viewFormat;
    }
    if (const zel_PropertyFormat* format = propertyFormat())
        return format->format();
    return zel_String("");
}

const zel_UcString& zel_Property::formula(int* formulaPart)
{
    if (formulaPart)
        *formulaPart = 0;
    if (isEncoded()) {
        decodeValue(m_value, m_viewUnit, m_formula, m_viewFormat);
        if (m_formula.length() > 0) {
            if (formulaPart)
                *formulaPart = 1;
            return m_formula;
        }
    }
    const ow_PropertyDefinition* owning = definition();
    return owning ? owning->ucFormula() : ow_GlobalContext::instance().emptyUcString();
}

const zel_UcString& zel_Property::resolvedFormula(int* formulaPart)
{
    const zel_UcString found = formula(formulaPart);
    m_formula = found;
    const std::wstring text = found.asWChar();
    if (text.empty() || text[0] != L'|' || !m_owner)
        return m_formula;
    const bool formatted = text.size() > 1 && text[1] == L'#';
    const std::wstring name = text.substr(formatted ? 2 : 1);
    zel_OwnedProperty named(m_owner, zel_UcString(name.c_str()));
    if (!named) {
        m_formula = L"";
        return m_formula;
    }
    m_formula = formatted ? named->formattedValue() : zel_UcString(named->value());
    return m_formula;
}

bool zel_Property::hasFormulaPart() const
{
    const std::wstring text = storedUcValue().asWChar();
    return text.find(L"$FORMULA=") != std::wstring::npos && endsWithValueDollar(text);
}

void zel_Property::setValue(const wchar_t* text)
{
    const std::wstring newText = text ? text : L"";
    if (!m_property && (m_ownDefinition || !definition())) {
        // A value without a value object (an owner outside any database, or a value with a definition held
        // in memory only) keeps its text itself: there is no stored definition to check it against.
        m_value = newText.c_str();
        return;
    }
    if (!isEncoded()) {
        if (endsWithValueDollar(newText)) {
            zel_UcString v, u, f;
            zel_String vf;
            splitValueText(newText.c_str(), v, u, f, vf);
            encodeValue(v, u, f, vf);
        } else {
            encodeValue(zel_UcString(newText.c_str()), zel_UcString(L""), zel_UcString(L""), zel_String(""));
        }
        return;
    }
    zel_UcString value = m_value;
    zel_UcString viewUnit, formulaText;
    zel_String viewFormat;
    decodeValue(value, viewUnit, formulaText, viewFormat);
    if (endsWithValueDollar(newText)) {
        zel_UcString v, u, f;
        zel_String vf;
        splitValueText(newText.c_str(), v, u, f, vf);
        if (u.length() > 0)
            viewUnit = u;
        if (f.length() > 0)
            formulaText = f;
        // The view format of the new text replaces the current one, also
        // when it is empty; the view unit and the formula only by texts.
        viewFormat = vf;
        encodeValue(v, viewUnit, formulaText, viewFormat);
        return;
    }
    // A value set by a running calculation keeps the formula of its own.
    if (!ow_KernelState::instance().isCalculating())
        formulaText = L"";
    encodeValue(zel_UcString(newText.c_str()), viewUnit, formulaText, viewFormat);
}

void zel_Property::setViewUnit(const zel_UcString& unit)
{
    zel_UcString value = m_value;
    zel_UcString viewUnit, formulaText;
    zel_String viewFormat;
    decodeValue(value, viewUnit, formulaText, viewFormat);
    if (!(unit == viewUnit))
        encodeValue(value, unit, formulaText, viewFormat);
}

void zel_Property::encodeValue(const zel_UcString& value, const zel_UcString& viewUnit, const zel_UcString& formula,
                               const zel_String& viewFormat)
{
    std::wstring text = value.asWChar();
    const int type = dataType();
    if (type == ow_PropertyDataType::REAL || type == ow_PropertyDataType::MAGNITUDE)
        text = zel_propertytext::normalisedDecimal(text);
    if (text == L"---")
        text = L"999999999";
    zel_UcString checked(text.c_str());
    const bool noParts = viewUnit.length() == 0 && formula.length() == 0 && viewFormat.length() == 0;
    if (!checkValue(checked) && noParts && !ow_KernelState::instance().isWritingReportJob())
        return;
    zel_UcString stored = checked;
    const zel_PropertyFormat* format = propertyFormat();
    bool parts = false;
    if (viewUnit.length() > 0 && (!format || !(viewUnit == format->unit()))) {
        stored += L"$VIEWUNIT=";
        stored += viewUnit;
        parts = true;
    }
    const ow_PropertyDefinition* owning = definition();
    if (formula.length() > 0 && owning && !(formula == owning->ucFormula())) {
        stored += L"$FORMULA=";
        stored += formula;
        parts = true;
    }
    if (viewFormat.length() > 0 && (!format || viewFormat != format->format())) {
        stored += L"$VIEWFORMAT=";
        stored += viewFormat.asChar();
        parts = true;
    }
    if (parts)
        stored += L"$";
    storeText(stored);
}

void zel_Property::storeText(const zel_UcString& text)
{
    if (!m_property || !(m_property->ucValue() == text)) {
        ow_PropertyDefinition* owning = definition();
        if (!owning)
            return;
        ow_Property* pooled = owning->valueFor(text);
        if (!pooled)
            return;
        m_property = pooled;
    }
    if (accessType() != ow_PropertyAccessType::PROPAGATE)
        return;
    const bool outermost = !g_propagationRunning;
    g_propagationRunning = true;
    if (std::find(g_propagating.begin(), g_propagating.end(), m_property) == g_propagating.end()) {
        g_propagating.push_back(m_property);
        propagate();
    }
    if (outermost) {
        g_propagationRunning = false;
        g_propagating.clear();
    }
}

void zel_Property::propagate()
{
    if (!m_owner)
        return;
    const std::wstring rule = formula().asWChar();
    const std::size_t comma = rule.find(L',');
    const std::wstring mode = rule.substr(0, comma);
    std::wstring targets = comma == std::wstring::npos ? std::wstring() : rule.substr(comma + 1);
    targets = targets.substr(0, targets.find(L','));
    std::vector<std::pair<std::string, std::wstring>> wanted;
    std::string types;
    for (const std::wstring& target : vc_split(targets, L':', vc_Pieces::allOrNone)) {
        const std::size_t dot = target.find(L'.');
        const std::string type = vc_String(target.substr(0, dot).c_str()).asChar();
        const std::wstring name = dot == std::wstring::npos ? std::wstring() : target.substr(dot + 1);
        wanted.emplace_back(type, name);
        types += (types.empty() ? "" : ";") + type;
    }
    vc_Collection<zel_PropertyObject> objects;
    const zel_TokenString typeList(types.c_str(), ";");
    if (mode == L"SUB")
        m_owner->collectSubObjectsBySpec(objects, 13, typeList, typeList);
    else if (mode == L"OWN")
        objects.append(m_owner);
    else if (mode == L"MAJOR")
        m_owner->collectMajorObjectsBySpec(objects, 13, typeList, typeList);
    if (objects.count() == 0)
        return;
    const zel_UcString text = storedUcValue();
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        for (const auto& [type, name] : wanted) {
            if (std::string(object->type().asChar()) != type)
                continue;
            zel_OwnedProperty target(object, zel_UcString(name.c_str()));
            if (!target)
                continue;
            if (target->editState() != 3) {
                target->setValue(text);
                object->setProperty(target.get(), true);
            }
        }
    }
}

bool zel_Property::isEmpty()
{
    if (dataType() != ow_PropertyDataType::MAGNITUDE)
        return m_property && isEmptyMarker(m_property->ucValue().asWChar());
    const zel_UcString unit = viewUnit();
    zel_Magnitude number = magnitude();
    return isEmptyMarker(zel_UcString(number.valueIn(unit)).asWChar());
}

zel_Property* zel_Property::ownerProperty(const zel_UcString& name)
{
    return m_owner ? m_owner->getProperty(name) : nullptr;
}

int zel_Property::moveToOwner(zel_PropertyObject* object)
{
    if (object == m_owner)
        return 0;
    if (m_owner)
        m_owner->resetProperty(this);
    m_owner = nullptr;
    return object ? object->setPropertyFrom(this) : 0;
}
