// Source unit OPROPERTY: the transient property value.

#include "zel_Property.h"

#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_String.h"
#include "zel_PropertyObject.h"

#include <cwchar>
#include <string>

namespace {

constexpr int kReadOnly = 1;
constexpr int kEditableOneTime = 15;
constexpr int kReal = 2;
constexpr int kMagnitude = 3;

// The value object of (name, owner's type, text) from the owner's manager.
ow_Property* valueObject(zel_PropertyObject* owner, const char* name, const wchar_t* text)
{
    if (!owner || !name)
        return nullptr;
    ow_PropertyManager* manager = owner->propertyManager();
    return manager ? manager->makeProperty(name, owner->type().asChar(), text ? text : L"") : nullptr;
}

bool endsWithDollar(const std::wstring& text)
{
    return !text.empty() && text.back() == L'$';
}

// The parts of an encoded text; false when the text is plain or a part is
// unknown (the text is then a value alone).
bool splitParts(const std::wstring& text, std::wstring& value, std::wstring& viewUnit, std::wstring& formula,
                std::wstring& viewFormat)
{
    viewUnit.clear();
    formula.clear();
    viewFormat.clear();
    if (text.find(L'$') == std::wstring::npos || !endsWithDollar(text))
        return false;
    // Pieces between the "$": piece 0 the value, the last (after the closing
    // "$") empty, the ones between the parts.
    std::size_t start = text.find(L'$');
    const std::wstring first = text.substr(0, start);
    bool recognised = false;
    while (start + 1 < text.size()) {
        const std::size_t end = text.find(L'$', start + 1);
        const std::wstring piece = text.substr(start + 1, end - start - 1);
        const std::size_t eq = piece.find(L'=');
        const std::wstring key = piece.substr(0, eq);
        const std::wstring part = eq == std::wstring::npos ? std::wstring() : piece.substr(eq + 1);
        if (key == L"FORMULA") {
            formula = part;
        } else if (key == L"VIEWUNIT") {
            viewUnit = part;
        } else if (key == L"VIEWFORMAT") {
            viewFormat = part;
        } else {
            viewUnit.clear();
            formula.clear();
            viewFormat.clear();
            return false;
        }
        recognised = true;
        start = end;
    }
    if (!recognised)
        return false;
    value = first;
    return true;
}

// REAL and MAGNITUDE values keep "." as their one decimal separator: every
// "," becomes "." and of several "." only the last stays.
std::wstring normalisedDecimal(std::wstring text)
{
    for (wchar_t& c : text)
        if (c == L',')
            c = L'.';
    const std::size_t last = text.rfind(L'.');
    if (last == std::wstring::npos)
        return text;
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != L'.' || i == last)
            out += text[i];
    return out;
}

}  // namespace

zel_Property::zel_Property() = default;

void zel_Property::setListFlag(bool) {}

vc_Collection<zel_PropertyObject>* zel_Property::valueList() const
{
    return nullptr;
}

void zel_Property::setObjects(const vc_Collection<zel_PropertyObject>&) {}

zel_Property::zel_Property(zel_PropertyObject* owner, ow_Property* stored) : m_owner(owner), m_property(stored) {}

zel_Property::zel_Property(const char* name, const wchar_t* text, zel_PropertyObject* owner)
    : m_owner(owner), m_property(valueObject(owner, name, text))
{
    if (!m_property && text)
        m_value = text;
}

zel_Property::zel_Property(const char* name, const char* text, zel_PropertyObject* owner)
    : zel_Property(name, vc_String(text).asWChar(), owner)
{}

zel_Property::zel_Property(const zel_Property& other)
    : m_owner(other.m_owner), m_property(other.m_property), m_readOnly(other.m_readOnly),
      m_editState(other.m_editState)
{}

zel_Property& zel_Property::operator=(const zel_Property& other)
{
    if (this == &other)
        return *this;
    m_owner = other.m_owner;
    m_property = other.m_property;
    m_readOnly = other.m_readOnly;
    m_editState = other.m_editState;
    return *this;
}

void zel_Property::setOwner(zel_PropertyObject* owner)
{
    if (owner != m_owner)
        m_owner = owner;
}

ow_PropertyDefinition* zel_Property::definition() const
{
    return m_property ? m_property->definition() : nullptr;
}

const zel_String& zel_Property::name() const
{
    return m_property ? m_property->name() : ow_GlobalContext::instance().emptyString();
}

vc_String zel_Property::storedText() const
{
    return m_property ? m_property->valueText() : vc_String();
}

int zel_Property::accessType() const
{
    if (!m_property)
        return kReadOnly;
    const ow_PropertyDefinition* owning = definition();
    return owning ? owning->accessType() : 0;
}

int zel_Property::dataType() const
{
    const ow_PropertyDefinition* owning = definition();
    return owning ? owning->dataType() : 0;
}

int zel_Property::editState() const
{
    if (accessType() == kEditableOneTime && m_editState != 3)
        return 2;
    return m_editState == 0 ? 1 : m_editState;
}

bool zel_Property::isEncoded() const
{
    return !m_property || storedText().find(L'$') >= 0;
}

void zel_Property::splitValueText(const wchar_t* text, zel_UcString& value, zel_UcString& viewUnit,
                                  zel_UcString& formula, zel_String& viewFormat)
{
    const std::wstring whole = text ? text : L"";
    std::wstring v, u, f, vf;
    if (!splitParts(whole, v, u, f, vf))
        v = whole;
    value = v.c_str();
    viewUnit = u.c_str();
    formula = f.c_str();
    viewFormat = vc_String(vf.c_str()).asChar();
}

void zel_Property::decodeValue(zel_UcString& value, zel_UcString& viewUnit, zel_UcString& formula,
                               zel_String& viewFormat)
{
    viewUnit = L"";
    formula = L"";
    viewFormat = "";
    if (m_property)
        value = storedText().asWChar();
    std::wstring v, u, f, vf;
    if (!splitParts(value.asWChar(), v, u, f, vf))
        return;
    value = v.c_str();
    viewUnit = u.c_str();
    formula = f.c_str();
    viewFormat = vc_String(vf.c_str()).asChar();
}

const zel_UcString& zel_Property::value()
{
    if (!isEncoded()) {
        m_value = storedText().asWChar();
        return m_value;
    }
    decodeValue(m_value, m_viewUnit, m_formula, m_viewFormat);
    return m_value;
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

void zel_Property::setValue(const wchar_t* text)
{
    const std::wstring newText = text ? text : L"";
    if (!isEncoded()) {
        if (endsWithDollar(newText)) {
            zel_UcString v, u, f;
            zel_String vf;
            splitValueText(newText.c_str(), v, u, f, vf);
            encodeValue(v.asWChar(), u.asWChar(), f.asWChar(), vf.asChar());
        } else {
            encodeValue(newText.c_str(), L"", L"", "");
        }
        return;
    }
    zel_UcString value, viewUnit, formulaText;
    zel_String viewFormat;
    value = m_value.asWChar();
    decodeValue(value, viewUnit, formulaText, viewFormat);
    if (endsWithDollar(newText)) {
        zel_UcString v, u, f;
        zel_String vf;
        splitValueText(newText.c_str(), v, u, f, vf);
        if (u.length() > 0)
            viewUnit = u;
        if (f.length() > 0)
            formulaText = f;
        // A view format of the new text replaces the current one, as the
        // view unit and the formula do.
        if (vf.length() > 0)
            viewFormat = vf;
        encodeValue(v.asWChar(), viewUnit.asWChar(), formulaText.asWChar(), viewFormat.asChar());
        return;
    }
    if (!ow_GlobalContext::instance().kernelState().isCalculating())
        formulaText = L"";
    encodeValue(newText.c_str(), viewUnit.asWChar(), formulaText.asWChar(), viewFormat.asChar());
}

void zel_Property::encodeValue(const wchar_t* value, const wchar_t* viewUnit, const wchar_t* formula,
                               const char* viewFormat)
{
    std::wstring text = value ? value : L"";
    const int type = dataType();
    if (type == kReal || type == kMagnitude)
        text = normalisedDecimal(text);
    if (text == L"---")
        text = L"999999999";
    bool parts = false;
    if (viewUnit && *viewUnit) {
        text += L"$VIEWUNIT=";
        text += viewUnit;
        parts = true;
    }
    if (formula && *formula && definition() && std::wcscmp(formula, definition()->ucFormula().asWChar()) != 0) {
        text += L"$FORMULA=";
        text += formula;
        parts = true;
    }
    if (viewFormat && *viewFormat) {
        text += L"$VIEWFORMAT=";
        text += vc_String(viewFormat).asWChar();
        parts = true;
    }
    if (parts)
        text += L"$";
    storeText(vc_String(text));
}

void zel_Property::storeText(const vc_String& text)
{
    if (m_property && storedText() == text)
        return;
    ow_PropertyDefinition* owning = definition();
    if (!owning) {
        // Without a value object (an owner outside any database) the text
        // stays with this value.
        if (!m_property)
            m_value = text.asWChar();
        return;
    }
    if (ow_Property* stored = owning->valueFor(text.asWChar()))
        m_property = stored;
}
