// Committing what the user entered in a property edit line: the entry of
// whichever partner edits, turned into a value of the property's type and
// clamped to the definition's limits, or the link a quick-link list chose.

#include "zel_PropertyEditLine.h"

#include "QBRDatabaseMgr.h"
#include "giu_DocumentUtil.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "zel_CheckBox.h"
#include "zel_ErrorManager.h"
#include "zel_FileEditLine.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_PropertyValueBox.h"
#include "zel_QuickEditLine.h"
#include "zel_SelectionManager.h"
#include "zel_StepLine.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"

#include <cerrno>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <string>

namespace zel_PropertyEditLine_commit_cpp {
// How far a magnitude may lie beyond a limit before it is clamped.
constexpr double kLimitTolerance = 1.1e-10;

std::wstring numberText(double value, bool integer)
{
    wchar_t text[64];
    if (integer)
        std::swprintf(text, 64, L"%.0f", value);
    else
        std::swprintf(text, 64, L"%.15g", value);
    return text;
}

// Whether the whole entry (blanks around it aside) is a decimal integer.
bool isIntegerText(const std::wstring& entry)
{
    const wchar_t* start = entry.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    std::wcstol(start, &end, 10);
    if (end == start || errno == ERANGE)
        return false;
    while (*end != 0 && std::iswspace(*end))
        ++end;
    return *end == 0;
}

// Whether the whole entry (blanks around it aside) is a decimal number.
bool isRealText(const std::wstring& entry)
{
    const wchar_t* start = entry.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    const double value = std::wcstod(start, &end);
    if (end == start || errno == ERANGE || !std::isfinite(value))
        return false;
    while (*end != 0 && std::iswspace(*end))
        ++end;
    return *end == 0;
}

bool isDocumentGroup(zel_PropertyObject* object)
{
    return std::string(object->type().asChar()) == "VCS-DGRP";
}

// Clears a flag on every way out.
struct FlagScope {
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    bool& m_flag;
};
}  // namespace zel_PropertyEditLine_commit_cpp

void zel_PropertyEditLine::showHint(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(zel_LangInterface::langStr(vc_String(key)).wstr().c_str());
}

void zel_PropertyEditLine::reportError(int line)
{
    const std::wstring text = zel_LangInterface::langStr(vc_String(L"ERROR_IN_CATCH")).wstr() + L"  ( IPROPED / " +
                              std::to_wstring(line) + L" )";
    // Without a registered manager a temporary one takes the line.
    zel_ReportScope errors;
    errors->writeErrorFile(text.c_str());
}

std::wstring zel_PropertyEditLine::valueBoxEntry()
{
    const std::wstring text = m_valueBox->selectedText();
    const int found = m_valueBox->find(text);
    if (found < 0)
        return text;
    m_valueBox->setSelection(found);
    if (m_valueList.wordNumber() > 1)
        return valueListPart(found);
    return m_valueBox->entries()[std::size_t(found)];
}

bool zel_PropertyEditLine::refusesNumber(const std::wstring& entry)
{
    // A number that is no number would be stored as 0: the old value stays.
    using namespace zel_PropertyEditLine_commit_cpp;
    if (m_dataType == ow_PropertyDataType::INTEGER) {
        if (isIntegerText(entry))
            return false;
        showHint(L"INFO_VALUE_NOT_INTEGER");
        return true;
    }
    if (m_dataType != ow_PropertyDataType::REAL || isRealText(entry))
        return false;
    showHint(L"INFO_VALUE_NOT_NUMBER");
    return true;
}

bool zel_PropertyEditLine::commitValue()
{
    using namespace zel_PropertyEditLine_commit_cpp;
    // One command for the whole commit, for the change notification and undo.
    zel_CommandActionScope action(L"EDIT_PROP", nullptr);
    FlagScope committing(m_committing);
    if (m_object == nullptr || !theDatabase().isValidObject(m_object, false) || m_propertyName.isEmpty())
        return false;
    const zel_UcString name(m_propertyName.wstr().c_str());
    vc_String rememberedViewUnit;
    if (zel_OwnedProperty current{m_object, name}) {
        rememberedViewUnit = vc_String(current->viewUnit().asWChar());
        if (rememberedViewUnit.isEmpty())
            rememberedViewUnit = vc_String(current->definitionUnit().asWChar());
        const bool fixed = current->isReadOnly() || isFixedAccess(current->accessType());
        current.reset();
        if (fixed)
            return false;
    }
    if (m_quickLinkList != nullptr)
        return commitQuickLink();
    std::wstring entry;
    if (m_stepLine != nullptr) {
        entry = m_stepLine->valueText().wstr();
    } else if (m_valueBox != nullptr) {
        entry = valueBoxEntry();
    } else if (m_textPanel != nullptr) {
        vc_String text;
        m_textPanel->getText(text);
        entry = text.wstr();
    } else if (m_checkBox != nullptr) {
        entry = m_checkBox->isChecked() != 0 ? L"1" : L"0";
    } else {
        entry = text();
    }
    const bool unitChanged = m_stepLine != nullptr && m_dataType == ow_PropertyDataType::MAGNITUDE &&
                             m_stepLine->unit().wstr() != rememberedViewUnit.wstr();
    if (entry == m_editText.wstr() && !unitChanged)
        return false;
    if (refusesNumber(entry))
        return false;
    m_editText = vc_String(entry.c_str());
    return commitTyped(entry, rememberedViewUnit);
}

bool zel_PropertyEditLine::commitTyped(std::wstring entry, const vc_String& rememberedViewUnit)
{
    using namespace zel_PropertyEditLine_commit_cpp;
    using T = ow_PropertyDataType;
    const zel_UcString name(m_propertyName.wstr().c_str());
    zel_OwnedProperty fetched(m_object, name);
    if (!fetched)
        return false;
    zel_Property copy(*fetched);
    fetched.reset();
    try {
        ow_PropertyDefinition* definition = copy.definition();
        const bool empty = zel_Property::isEmptyMarker(entry.c_str());
        const bool number = m_dataType == T::INTEGER || m_dataType == T::REAL;
        // The empty marker is never held against the limits.
        if (number && definition != nullptr && !empty) {
            const bool integer = m_dataType == T::INTEGER;
            if (definition->hasMinimum() && std::wcstod(entry.c_str(), nullptr) < definition->minimum()) {
                showHint(L"INFO_VALUELOWERMIN");
                entry = numberText(definition->minimum(), integer);
            }
            if (definition->hasMaximum() && std::wcstod(entry.c_str(), nullptr) > definition->maximum()) {
                showHint(L"INFO_VALUEHIGHERMAX");
                entry = numberText(definition->maximum(), integer);
            }
        }
        switch (m_dataType) {
        case T::TEXT:
        case T::DATE:
        case T::MEMO:
            copy.setValue(entry.c_str());
            break;
        case T::INTEGER:
            copy.setIntValue(static_cast<int>(std::wcstol(entry.c_str(), nullptr, 10)));
            break;
        case T::REAL:
            copy.setDoubleValue(std::wcstod(entry.c_str(), nullptr));
            break;
        case T::MAGNITUDE: {
            zel_Magnitude value = enteredMagnitude(entry, rememberedViewUnit, copy);
            if (definition != nullptr && !empty) {
                const zel_UcString unit = copy.definitionUnit();
                const double inUnit = value.valueIn(unit);
                if (definition->hasMinimum() && inUnit < definition->minimum() - kLimitTolerance) {
                    showHint(L"INFO_VALUELOWERMIN");
                    value = zel_Magnitude(definition->minimum(), unit);
                } else if (definition->hasMaximum() && inUnit > definition->maximum() + kLimitTolerance &&
                           double(value.value()) != zel_Magnitude::kEmpty) {
                    showHint(L"INFO_VALUEHIGHERMAX");
                    value = zel_Magnitude(definition->maximum(), unit);
                }
            }
            copy.setMagnitudeValue(value);
            // The value keeps the unit the user chose as its view unit.
            if (m_stepLine != nullptr && m_stepLine->unit().wstr() != std::wstring(copy.viewUnit().asWChar()))
                copy.setViewUnit(zel_UcString(m_stepLine->unit().wstr().c_str()));
            break;
        }
        case T::BOOL:
            copy.setBoolValue(m_checkBox != nullptr && m_checkBox->isChecked() != 0 ? 1 : 0);
            break;
        default:
            return false;  // TIME and the others are not changed here
        }
        if (!storeEdited(*m_object, copy))
            return false;
        m_stored = true;
        if (m_accessType == ow_PropertyAccessType::HYPERLINK &&
            std::wstring(copy.formattedValue().asWChar()) != getPropertyValueOf(m_object, m_propertyName).wstr()) {
            showHint(L"INFO_URL_INVALID");
            return false;
        }
        return true;
    } catch (...) {
        reportError(__LINE__);
        return false;
    }
}

bool zel_PropertyEditLine::storeEdited(zel_PropertyObject& object, zel_Property& value)
{
    // A plant object stores a value as its own internal write, which leaves
    // the stamps to the change announced before it.
    if (!object.prepareChange())
        return false;
    object.setProperty(&value, true);
    return true;
}

zel_Magnitude zel_PropertyEditLine::enteredMagnitude(const std::wstring& entry, const vc_String& rememberedViewUnit,
                                                     zel_Property& property)
{
    if (m_stepLine != nullptr)
        return m_stepLine->getMagnitude();
    const std::wstring text = m_valueBox != nullptr ? m_valueBox->selectedText() : entry;
    if (text.find(L' ') != std::wstring::npos) {
        vc_String number;
        vc_String unit;
        if (zel_SelectionManager::instance().splitValueAndUnit(vc_String(text.c_str()), number, unit))
            return zel_Magnitude(zel_UcString(number.wstr().c_str()), zel_UcString(unit.wstr().c_str()));
    }
    vc_String unit = rememberedViewUnit;
    if (unit.isEmpty())
        unit = m_format != nullptr ? vc_String(m_format->unit().asWChar())
                                   : vc_String(property.definitionUnit().asWChar());
    return zel_Magnitude(zel_UcString(entry.c_str()), zel_UcString(unit.wstr().c_str()));
}

void zel_PropertyEditLine::quickLinkTypes(zel_Property& property, zel_TokenString& types) const
{
    quickLinkTypesOf(property, m_accessType, types);
}

void zel_PropertyEditLine::quickLinkTypesOf(zel_Property& property, int accessType, zel_TokenString& types)
{
    zel_TokenString words(zel_String(property.resolvedFormula().asWChar()), ".");
    if (accessType == ow_PropertyAccessType::MAJORQUICKLINK)
        words.delWord(0);
    types = zel_TokenString(words.word(0), ":");
}

bool zel_PropertyEditLine::commitQuickLink()
{
    zel_OwnedProperty property(m_object, zel_UcString(m_propertyName));
    if (!property)
        return false;
    zel_PropertyObject* owner = property->owner();
    property.reset();
    if (owner == nullptr || m_noQuickLinkRoot)
        return false;
    zel_PropertyObject* chosen = m_quickLinkList->selectedObject();
    // A row of a dialog that writes its rows back keeps the choice: the
    // dialog links when the user stores, and a cancel leaves the object
    // where it was.
    if (auto* line = dynamic_cast<zel_TableLine*>(m_object); line != nullptr && line->keepsLinkChoices()) {
        line->chooseLink(chosen, chosen != nullptr ? m_quickLinkList->text().c_str() : L"");
        m_stored = true;
        return true;
    }
    property.reset(m_object->getProperty(zel_UcString(m_propertyName)));
    if (!property)
        return false;
    const bool linked = applyQuickLink(*property, m_accessType, chosen);
    property.reset();
    if (linked)
        m_stored = true;
    return linked;
}

bool zel_PropertyEditLine::applyQuickLink(zel_Property& property, int accessType, zel_PropertyObject* chosen)
{
    using namespace zel_PropertyEditLine_commit_cpp;
    zel_PropertyObject* owner = property.owner();
    if (owner == nullptr)
        return false;
    zel_TokenString types;
    quickLinkTypesOf(property, accessType, types);
    const int kind =
        accessType == ow_PropertyAccessType::QUICKCOMPLINK ? ow_LinkKind::COMPOSITE : ow_LinkKind::STRUCTURE;
    vc_Collection<zel_PropertyObject> linked;
    collectLinkedMajors(owner, types, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, linked);
    giu_DocumentUtil documents;
    if (chosen != nullptr) {
        if (isDocumentGroup(chosen) && !documents.checkDocumentsReadIn(owner, true, false))
            return false;
        return chosen->addSubObject(owner, kind) != 0;
    }
    bool removed = false;
    for (std::uint32_t i = 0; i < linked.count(); ++i) {
        zel_PropertyObject* major = linked.at(i);
        if (isDocumentGroup(major) && !documents.checkDocumentsReadIn(owner, true, false))
            continue;
        if (major->removeSubObject(owner, kind) != 0)
            removed = true;
    }
    return removed;
}
