// The dispatch of the built-ins chosen by the first word of the name
// (zel_FirstWordBuiltIns.h).

#include "zel_FirstWordBuiltIns.h"

#include "zel_CalculatedBuiltIns.h"

#include <string_view>
#include <unordered_map>

namespace firstword {

std::wstring restAfter(const std::wstring& name, int dots)
{
    std::size_t start = 0;
    for (int i = 0; i < dots; ++i) {
        start = name.find(L'.', start);
        if (start == std::wstring::npos)
            return std::wstring();
        ++start;
    }
    return name.substr(start);
}

std::wstring wordOf(const std::wstring& name, int index)
{
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = name.find(L'.', start);
        if (start == std::wstring::npos)
            return std::wstring();
        ++start;
    }
    return name.substr(start, name.find(L'.', start) - start);
}

zel_Property* calculated(zel_PropertyObject* object, const std::wstring& name)
{
    return calculatedBuiltIn(object, name.c_str());
}

namespace dispatch {

// Every first word is distinct, so one map gives the answer a fixed order of
// comparisons would.
const std::unordered_map<std::wstring_view, Handler>& handlers()
{
    static const std::unordered_map<std::wstring_view, Handler> table = {
        {L"P_treeobjects", treeObjects},
        {L"P_objectrelation", objectRelation},
        {L"P_definitionobject", definitionObject},
        {L"P_defaultobject", defaultObject},
        {L"P_propertylist", propertyList},
        {L"P_majobj", calculated},
        {L"P_subgrp", calculated},
        {L"P_subcnt", calculated},
        {L"P_subobj", calculated},
        {L"P_singlesubobj", calculated},
        {L"P_connected", calculated},
        {L"P_nounit", noUnit},
        {L"P_nounitasreal", noUnitAsReal},
        {L"P_nonull", noNull},
        {L"P_onlyunit", onlyUnit},
        {L"P_lvobjects", lvObjects},
        {L"P_directcables", directCables},
        {L"P_aksaobjects", aksaObjects},
        {L"P_usedlvobjects", usedLvObjects},
        {L"P_cvcobjects", cvcObjects},
        {L"P_usedcvcobjects", usedCvcObjects},
        {L"P_areaobjects", areaObjects},
        {L"P_formula", calculated},
        {L"P_formula_magnitude", calculated},
        {L"P_dn2value", dn2value},
    };
    return table;
}

}  // namespace dispatch
}  // namespace firstword

zel_Property* firstWordBuiltIn(zel_PropertyObject* object, const wchar_t* name)
{
    // Every first word begins with "P_": any other name (the look-up of a
    // stored value's name passes here) is told apart without a copy.
    if (!object || !name || name[0] != L'P' || name[1] != L'_')
        return nullptr;
    const std::wstring_view whole(name);
    const auto& table = firstword::dispatch::handlers();
    const auto found = table.find(whole.substr(0, whole.find(L'.')));
    if (found == table.end())
        return nullptr;
    return found->second(object, std::wstring(whole));
}
