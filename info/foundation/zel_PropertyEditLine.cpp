#include "zel_PropertyEditLine.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "zel_CheckBox.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_StepLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>

V_CLASS_DEFINE(zel_PropertyEditLine, VEditLine)

namespace zel_PropertyEditLine_cpp {
constexpr int kKeyUp = 38;
constexpr int kKeyDown = 40;
constexpr int kCtrlLeft = ui::kKeyFlagControl | 37;
constexpr int kCtrlDown = ui::kKeyFlagControl | kKeyDown;

// The keys the table view moves between cells with (or ends the edit).
bool isCellKey(int key)
{
    return key == ui::kKeyTab || key == (ui::kKeyFlagShift | ui::kKeyTab) || key == ui::kKeyReturn ||
           key == ui::kKeyEscape || key == kKeyUp || key == kKeyDown || (key >= kCtrlLeft && key <= kCtrlDown);
}

// Access types whose values are never edited here.
bool isFixedAccess(int access)
{
    using A = ow_PropertyAccessType;
    switch (access) {
    case A::READONLY:
    case A::CALCULATE:
    case A::LINKABLE:
    case A::FIRSTLINK:
    case A::DIRECTMAJOR:
    case A::CALCALWAYS:
    case A::CALCONDEMAND:
    case A::READONLYOVERWRITE:
        return true;
    default:
        return false;
    }
}

std::wstring numberText(double value, bool integer)
{
    wchar_t text[64];
    if (integer)
        std::swprintf(text, 64, L"%.0f", value);
    else
        std::swprintf(text, 64, L"%.15g", value);
    return text;
}

// Set while a key goes to the step line, which may hand it back.
bool& forwardingKey()
{
    static bool forwarding = false;
    return forwarding;
}

// Clears a flag on every way out.
struct FlagScope {
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    bool& m_flag;
};
}  // namespace zel_PropertyEditLine_cpp

zel_PropertyEditLine::zel_PropertyEditLine() = default;

zel_PropertyEditLine::zel_PropertyEditLine(zel_PropertyObject* object, const vc_String& propertyName,
                                           const VFrame& frame, VWindow* parent, std::uint32_t style)
    : VEditLine(frame, parent, style), m_propertyName(propertyName), m_object(object)
{
    setTextLimit(kTextLimit);
}

zel_PropertyEditLine::~zel_PropertyEditLine()
{
    if (m_commitOnLeave)
        commitValue();
}

void zel_PropertyEditLine::created()
{
    VEditLine::created();
    setTextLimit(kTextLimit);
}

void zel_PropertyEditLine::bind(zel_PropertyObject* object, const vc_String& propertyName)
{
    m_object = object;
    m_propertyName = propertyName;
    if (m_autoLoad)
        loadValue();
}

void zel_PropertyEditLine::placePartner(VWindow* partner)
{
    partner->setTextColour(textColour());
    partner->setBackground(background());
    show();
    raise();
    partner->show();
    partner->raise();
}

void zel_PropertyEditLine::loadValue()
{
    using namespace zel_PropertyEditLine_cpp;
    setTextLimit(kTextLimit);
    if (m_object == nullptr || m_propertyName.isEmpty())
        return;
    zel_Property* property = m_object->getProperty(zel_UcString(m_propertyName.wstr().c_str()));
    if (property == nullptr) {
        setReadOnly(true);
        return;
    }
    m_accessType = property->accessType();
    m_dataType = property->dataType();
    const bool editable = !property->isReadOnly() && !isFixedAccess(m_accessType) &&
                          m_propertyName.wstr() != L"P_propertyname";
    if (!editable) {
        setText(property->formattedValue().asWChar());
        m_object->deleteProperty(property);
        repaintNow();
        return;
    }
    m_editText = vc_String(property->value().asWChar());
    const VFrame own = frame();
    const VFrame whole{0, 0, own.width, own.height};
    ow_PropertyDefinition* definition = property->definition();
    if (m_dataType == ow_PropertyDataType::INTEGER || m_dataType == ow_PropertyDataType::REAL) {
        if (m_stepLine == nullptr) {
            m_stepLine = new zel_StepLine(whole, this, 1);
            if (definition != nullptr && definition->step().wordNumber() == 1)
                m_stepLine->setStep(std::wcstod(zel_UcString(definition->step().word(0).asChar()).asWChar(), nullptr));
        }
        if (definition != nullptr && definition->hasMinimum())
            m_stepLine->setMinimum(definition->minimum());
        if (definition != nullptr && definition->hasMaximum())
            m_stepLine->setMaximum(definition->maximum());
        m_stepLine->setDecimals(property->decimalPlaces());
        m_stepLine->setValueText(m_editText);
        placePartner(m_stepLine);
        if (m_stepLine->editField() != nullptr) {
            m_stepLine->editField()->setFocus();
            core().setSelection(m_stepLine->editField()->handle(), 0, -1, false);
        }
    } else if (m_dataType == ow_PropertyDataType::BOOL) {
        if (m_checkBox == nullptr)
            m_checkBox = new zel_CheckBox(whole, this);
        const bool on = property->boolValue();
        m_checkBox->setChecked(on ? 1 : 0);
        m_editText = vc_String(on ? L"1" : L"0");
        placePartner(m_checkBox);
    } else if (m_dataType == ow_PropertyDataType::TIME) {
        setText(m_editText.wstr());
        disable();
    } else {
        setText(m_editText.wstr());
        setFocus();
    }
    m_object->deleteProperty(property);
    repaintNow();
}

void zel_PropertyEditLine::showHint(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(zel_LangInterface::langStr(vc_String(key)).wstr().c_str());
}

bool zel_PropertyEditLine::commitValue()
{
    using namespace zel_PropertyEditLine_cpp;
    // One command for the whole commit, for the change notification and undo.
    zel_CommandActionScope action(L"EDIT_PROP", nullptr);
    FlagScope committing(m_committing);
    if (m_object == nullptr || !theDatabase().isValidObject(m_object, false) || m_propertyName.isEmpty())
        return false;
    const zel_UcString name(m_propertyName.wstr().c_str());
    if (zel_Property* current = m_object->getProperty(name)) {
        const bool fixed = current->isReadOnly() || isFixedAccess(current->accessType());
        m_object->deleteProperty(current);
        if (fixed)
            return false;
    }
    std::wstring entry;
    if (m_stepLine != nullptr)
        entry = m_stepLine->valueText().wstr();
    else if (m_checkBox != nullptr)
        entry = m_checkBox->isChecked() != 0 ? L"1" : L"0";
    else
        entry = text();
    if (entry == m_editText.wstr())
        return false;
    m_editText = vc_String(entry.c_str());
    zel_Property* fetched = m_object->getProperty(name);
    if (fetched == nullptr)
        return false;
    zel_Property copy(*fetched);
    m_object->deleteProperty(fetched);
    try {
        ow_PropertyDefinition* definition = copy.definition();
        const bool number = m_dataType == ow_PropertyDataType::INTEGER || m_dataType == ow_PropertyDataType::REAL;
        // The empty marker is never held against the limits.
        if (number && definition != nullptr && !zel_Property::isEmptyMarker(entry.c_str())) {
            const double value = std::wcstod(entry.c_str(), nullptr);
            const bool integer = m_dataType == ow_PropertyDataType::INTEGER;
            if (definition->hasMinimum() && value < definition->minimum()) {
                showHint(L"INFO_VALUELOWERMIN");
                entry = numberText(definition->minimum(), integer);
            } else if (definition->hasMaximum() && value > definition->maximum()) {
                showHint(L"INFO_VALUEHIGHERMAX");
                entry = numberText(definition->maximum(), integer);
            }
        }
        switch (m_dataType) {
        case ow_PropertyDataType::TEXT:
        case ow_PropertyDataType::DATE:
        case ow_PropertyDataType::MEMO:
            copy.setValue(entry.c_str());
            break;
        case ow_PropertyDataType::INTEGER:
            copy.setIntValue(static_cast<int>(std::wcstol(entry.c_str(), nullptr, 10)));
            break;
        case ow_PropertyDataType::REAL:
            copy.setDoubleValue(std::wcstod(entry.c_str(), nullptr));
            break;
        case ow_PropertyDataType::BOOL:
            copy.setBoolValue(m_checkBox != nullptr && m_checkBox->isChecked() != 0 ? 1 : 0);
            break;
        default:
            return false;  // TIME and the others are not changed here
        }
        if (!m_object->prepareChange())
            return false;
        m_object->setProperty(&copy, true);
        m_stored = true;
        return true;
    } catch (...) {
        std::unique_ptr<zel_ErrorManager> made;
        zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
        if (errors == nullptr) {
            made = std::make_unique<zel_ErrorManager>(true);
            errors = made.get();
        }
        const std::wstring text = zel_LangInterface::langStr(vc_String(L"ERROR_IN_CATCH")).wstr() +
                                  L"  ( IPROPED / " + std::to_wstring(__LINE__) + L" )";
        errors->writeErrorFile(text.c_str());
        return false;
    }
}

int zel_PropertyEditLine::keyPress(int key)
{
    using namespace zel_PropertyEditLine_cpp;
    if (isCellKey(key)) {
        VWindow* parent = parentWindow();
        return parent != nullptr ? parent->keyPress(key) : 0;
    }
    if (m_stepLine != nullptr && !forwardingKey()) {
        FlagScope forwarding(forwardingKey());
        return m_stepLine->keyPress(key);
    }
    return 1;  // the edit control takes the key itself
}

int zel_PropertyEditLine::enter()
{
    commitValue();
    return keyPress(zel_PropertyEditLine_cpp::kKeyDown);
}

int zel_PropertyEditLine::focusLost()
{
    if (m_committing)
        return 0;
    if (m_commitOnLeave)
        commitValue();
    if (m_autoLoad) {
        m_object = nullptr;
        hide();
    }
    return 0;
}
