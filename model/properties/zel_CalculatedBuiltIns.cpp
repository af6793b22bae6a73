// The built-in properties computed by the calculation manager
// (zel_CalculatedBuiltIns.h).

#include "zel_CalculatedBuiltIns.h"

#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "zel_CalculationManager.h"
#include "zel_FirstWordBuiltIns.h"
#include "zel_ListProperty.h"
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace calculated_builtins {

using firstword::restAfter;
using firstword::wordOf;

zel_Property* formulaValue(zel_PropertyObject* object, zel_CalculationManager* calculations, const std::wstring& name,
                           bool magnitude)
{
    if (ow_KernelState::instance().isCalculationOff())
        return nullptr;
    const std::string narrow = vc_narrow(name.c_str());
    auto* value = new zel_Property(narrow.c_str(), L"", object);
    if (magnitude) {
        std::wstring unit = wordOf(name, 1);
        std::wstring format = wordOf(name, 2);
        std::replace(unit.begin(), unit.end(), L'_', L'.');
        std::replace(format.begin(), format.end(), L'_', L'.');
        std::replace(format.begin(), format.end(), L'\u00A7', L'#');
        value->encodeValue(zel_UcString(L""), zel_UcString(unit.c_str()), zel_UcString(restAfter(name, 3).c_str()),
                           zel_String(vc_narrow(format.c_str()).c_str()));
        // The result is a magnitude in the view unit's terms: the definition
        // of the name says so, for later requests too.
        if (ow_PropertyDefinition* definition = value->definition()) {
            definition->setUcUnit(zel_Magnitude(zel_UcString(L""), zel_UcString(unit.c_str())).unit());
            definition->setDataType(ow_PropertyDataType::MAGNITUDE);
        }
    } else {
        value->encodeValue(zel_UcString(L""), zel_UcString(L""), zel_UcString(restAfter(name, 1).c_str()),
                           zel_String(""));
    }
    zel_Property* result = calculations->calculate(object, zel_String(narrow.c_str()), value);
    // The temporary value goes unless it is the answer itself.
    if (result != value)
        object->deleteProperty(value);
    return result;
}

zel_Property* singleSubObject(zel_PropertyObject* object, zel_CalculationManager* calculations,
                              const std::wstring& name)
{
    const std::wstring spec = wordOf(name, 1);
    const std::size_t colon = spec.find(L':');
    const std::wstring type = spec.substr(0, colon);
    const std::wstring conditions = colon == std::wstring::npos ? std::wstring() : spec.substr(colon + 1);
    const std::wstring property = wordOf(name, 2);
    zel_Property* temporary = new zel_Property(vc_narrow(property.c_str()).c_str(), restAfter(name, 1).c_str(), object);
    vc_Collection<zel_PropertyObject> subs;
    const zel_TokenString codes(vc_narrow(type.c_str()).c_str(), ":");
    object->collectSubObjectsBySpec(subs, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, codes, codes);
    calculations->filterByConditions(object, subs, zel_UcString(conditions.c_str()));
    const bool text = temporary->dataType() == ow_PropertyDataType::TEXT;
    zel_UcTokenString list(L"", L";");
    bool found = false;
    for (uint32_t i = 0; i < subs.count(); ++i) {
        zel_PropertyObject* sub = subs.at(i);
        zel_OwnedProperty asked(sub, zel_UcString(property.c_str()));
        if (!asked)
            continue;
        const zel_UcString shown = asked->formattedValue();
        if (!found) {
            temporary->setValue(shown.asWChar());
            list.addWord(shown);
            found = true;
        } else if (!text) {
            *temporary += *asked;
        } else {
            list.addWord(shown);
        }
    }
    if (!found) {
        temporary->setValue(L"");
    } else if (text) {
        list.sort(true);
        temporary->setValue(list.asWChar());
    }
    auto* answer = new zel_Property("P_singlesubobj", temporary->value(), object);
    object->deleteProperty(temporary);
    return answer;
}

// The groups of sub objects with equal key values: the answer holds the
// number of groups and owns the group lines.
zel_Property* subObjectGroups(zel_PropertyObject* object, zel_CalculationManager* calculations,
                              const std::wstring& name)
{
    auto* temporary =
        new zel_ListProperty(vc_narrow(wordOf(name, 2).c_str()).c_str(), restAfter(name, 1).c_str(), object);
    if (!calculations->subObjectGroups(object, temporary))
        temporary->setValue(L"");
    auto* answer = new zel_ListProperty("P_subgrp", temporary->value(), object);
    if (vc_Collection<zel_PropertyObject>* lines = temporary->valueList()) {
        answer->setValueList(*lines);
        // The group lines are made for this request alone: they pass to the
        // answer and go with it.
        answer->setOwnsElements(temporary->ownsElements());
        temporary->setOwnsElements(false);
    }
    zel_Property* released = temporary;
    object->deleteProperty(released);
    return answer;
}

}  // namespace calculated_builtins

using namespace calculated_builtins;

zel_Property* calculatedBuiltIn(zel_PropertyObject* object, const wchar_t* name)
{
    zel_CalculationManager* calculations = ow_GlobalContext::instance().calculationManager();
    if (!object || !name || !calculations)
        return nullptr;
    // Every name answered here begins with "P_f", "P_s", "P_c" or "P_m"
    // (its first word is one of those below): any other name is told apart
    // before its text is copied and split, which every look-up of a stored
    // value's name would pay.
    if (name[0] != L'P' || name[1] != L'_' || name[2] == L'\0' || std::wcschr(L"fscm", name[2]) == nullptr)
        return nullptr;
    const std::wstring whole = name;
    const std::wstring first = wordOf(whole, 0);
    if (first == L"P_formula" || first == L"P_formula_magnitude")
        return formulaValue(object, calculations, whole, first == L"P_formula_magnitude");
    if (first == L"P_singlesubobj")
        return singleSubObject(object, calculations, whole);
    if (first == L"P_subgrp")
        return subObjectGroups(object, calculations, whole);
    const bool connected = first == L"P_connected";
    if (!connected && first != L"P_subobj" && first != L"P_majobj" && first != L"P_subcnt")
        return nullptr;
    const std::wstring rest = restAfter(whole, 1);
    // The value is made for the property that is aggregated, so that its
    // definition's data type decides between sum and text list.
    const std::wstring valueName = connected ? rest : wordOf(whole, 2);
    zel_Property* temporary = new zel_Property(vc_narrow(valueName.c_str()).c_str(), rest.c_str(), object);
    zel_Property* result = nullptr;
    if (first == L"P_majobj")
        result = calculations->majorObjectValues(object, temporary);
    else if (first == L"P_subcnt")
        result = calculations->structureGroupCount(object, temporary);
    else
        result = calculations->subObjectValues(object, temporary, connected);
    if (!result) {
        result = temporary;
        result->setValue(L"");
    }
    const std::string answerName = connected ? vc_narrow(whole.c_str()) : vc_narrow(first.c_str());
    auto* answer = new zel_Property(answerName.c_str(), result->value(), object);
    if (result != temporary)
        object->deleteProperty(result);
    object->deleteProperty(temporary);
    return answer;
}
