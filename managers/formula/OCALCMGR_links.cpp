// Values gathered along links: the linked access types and the "LINKABLE",
// "FIRSTLINK", "DIRECTMAJOR" and "CONNECTED" walks, the built-in requests
// over sub and major objects, the CALCINFO sums, the object conditions and
// the language texts that follow a linked value.

#include "OCALCMGR_detail.h"

#include "vc_Split.h"
#include "vc_Text.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicKey.h"
#include "zel_XCadObject.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_SumBuilder.h"
#include "zel_TableLine.h"
#include "zel_UcTokenString.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <set>
#include <vector>

using namespace calcmgr;
using zel_Formula::word;
using zel_Formula::Words;

namespace {

std::wstring sortedUniqueJoined(const Words& values, const std::wstring& separator)
{
    return zel_Formula::join(
        sortedWords(vc_split(zel_Formula::join(values, separator), separator, vc_Pieces::allOrNone), true), separator);
}

// The specification of a walk: the formula without its keyword and "=".
std::wstring specificationOf(const std::wstring& formula, const wchar_t* const* keywords, std::wstring* found)
{
    const Words parts = vc_split(formula, L'=', vc_Pieces::allOrNone);
    if (parts.size() >= 2) {
        for (const wchar_t* const* k = keywords; *k; ++k) {
            if (parts[0] == *k) {
                if (found)
                    *found = *k;
                return formula.substr(parts[0].size() + 1);
            }
        }
    }
    return formula;
}

std::wstring typesOrAll(const std::wstring& types)
{
    return types == L"*" ? std::wstring() : types;
}

bool listed(const Words& codes, const std::wstring& code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The non-empty values of the property on the linked objects, with their
// language texts handed on; firstOnly stops after the first object that has
// the property. Objects that their visibility list ("P_acl") hides from the
// user are left out. With markHidden, a linked object whose access list
// refuses the user still gives its value, but the value cannot be edited.
Words gatherLinked(zel_CalculationManager* manager, zel_PropertyObject* object,
                   vc_Collection<zel_PropertyObject>& found, const std::wstring& property, zel_Property* value,
                   bool firstOnly, bool markHidden)
{
    // Objects whose visibility list hides them from the user give nothing.
    ow_UserManager::instance()->filterByAcl(found);
    Words values;
    for (uint32_t i = 0; i < found.count(); ++i) {
        zel_PropertyObject* linked = found.at(i);
        zel_Property* named = fetch(linked, property);
        if (!named)
            continue;
        if (!valueOf(named).empty()) {
            values.push_back(valueOf(named));
            manager->registerLinkedValueText(object, linked, named, value);
        }
        if (markHidden && linked->isAccessDenied())
            value->setReadOnly(true);
        release(linked, named);
        if (firstOnly)
            break;
    }
    return values;
}

bool leftOutByCalcInfo(zel_PropertyObject* sub)
{
    zel_Property* info = fetch(sub, L"CALCINFO");
    const bool out = info && valueOf(info) != L"1";
    release(sub, info);
    return out;
}

}  // namespace

zel_Property* zel_CalculationManager::linkedValue(zel_PropertyObject* object, const zel_String& name,
                                                  zel_Property* value)
{
    (void)name;
    if (!object || !value)
        return nullptr;
    int kind = value->accessType();
    static const wchar_t* const kKeywords[] = {L"LINKABLE", L"FIRSTLINK", L"DIRECTMAJOR", nullptr};
    std::wstring keyword;
    const std::wstring spec = specificationOf(ws(value->resolvedFormula()), kKeywords, &keyword);
    if (keyword == L"LINKABLE")
        kind = ow_PropertyAccessType::LINKABLE;
    else if (keyword == L"FIRSTLINK")
        kind = ow_PropertyAccessType::FIRSTLINK;
    else if (keyword == L"DIRECTMAJOR")
        kind = ow_PropertyAccessType::DIRECTMAJOR;
    const Words u = vc_split(spec, L'.', vc_Pieces::allOrNone);
    std::wstring types = typesOrAll(word(u, 0));
    std::wstring property = word(vc_split(word(u, 1), L',', vc_Pieces::allOrNone), 0);
    std::wstring separator = word(u, 2);

    vc_Collection<zel_PropertyObject> found;
    switch (kind) {
    case ow_PropertyAccessType::LINKABLE:
    case ow_PropertyAccessType::FIRSTLINK:
    case ow_PropertyAccessType::QUICKLINK:
        directMajors(object, kStructureComposite, typeCodes(types, ":"), found);
        break;
    case ow_PropertyAccessType::QUICKCOMPLINK:
        directMajors(object, ow_LinkKind::COMPOSITE, typeCodes(types, ":"), found);
        break;
    case ow_PropertyAccessType::DIRECTMAJOR:
        if (u.size() == 1) {
            types.clear();
            property = word(vc_split(word(u, 0), L',', vc_Pieces::allOrNone), 0);
        }
        directMajors(object, kStructureComposite, zel_TokenString("", ":"), found);
        break;
    case ow_PropertyAccessType::MAJORQUICKLINK: {
        vc_Collection<zel_PropertyObject> first;
        directMajors(object, kStructureComposite, typeCodes(word(u, 0), ":"), first);
        types = word(u, 1);
        property = word(vc_split(word(u, 2), L',', vc_Pieces::allOrNone), 0);
        separator = word(u, 3);
        const zel_TokenString codes(zel_String(types.c_str()), ":");
        directMajors(object, kStructureComposite, codes, found);
        bool consistent = false;
        for (uint32_t i = 0; i < first.count() && !consistent; ++i) {
            vc_Collection<zel_PropertyObject> below;
            if (first.at(i))
                directSubs(first.at(i), ow_LinkKind::STRUCTURE, codes, below);
            for (uint32_t j = 0; j < found.count() && !consistent; ++j)
                consistent = below.indexOf(found.at(j)) != -1;
        }
        if (!consistent) {
            value->setValue(L"999999999");
            return value;
        }
        break;
    }
    default:
        break;
    }
    const Words codes = vc_split(types, L':', vc_Pieces::allOrNone);
    if (found.count() == 0) {
        zel_PropertyObject* project = object->project();
        if (project && (codes.empty() || listed(codes, ws(project->type()))))
            found.append(project);
    }
    if (kind == ow_PropertyAccessType::FIRSTLINK) {
        vc_Collection<zel_PropertyObject> ordered;
        for (const std::wstring& code : codes) {
            for (uint32_t i = 0; i < found.count(); ++i) {
                if (found.at(i) && ws(found.at(i)->type()) == code) {
                    ordered.append(found.at(i));
                    break;
                }
            }
        }
        found = ordered;
    }
    if (kind == ow_PropertyAccessType::DIRECTMAJOR) {
        // Only the nearest owners: an owner of another collected owner goes.
        for (long i = 0; i < long(found.count()); ++i) {
            zel_PropertyObject* candidate = found.at(uint32_t(i));
            if (candidate && listed(codes, ws(candidate->type()))) {
                found.removeAt(uint32_t(i));
                i -= 1;
                continue;
            }
            if (!candidate)
                continue;
            vc_Collection<zel_PropertyObject> above;
            directMajors(candidate, kStructureComposite, zel_TokenString("", ":"), above);
            for (uint32_t j = 0; j < above.count(); ++j) {
                const int32_t at = found.indexOf(above.at(j));
                if (at != -1) {
                    found.removeAt(uint32_t(at));
                    i -= 1;
                    break;
                }
            }
        }
    }
    const Words values =
        gatherLinked(this, object, found, property, value, kind == ow_PropertyAccessType::FIRSTLINK, true);
    const std::wstring joiner = separator.empty() ? std::wstring(L";") : separator;
    value->setValueText(sortedUniqueJoined(values, joiner).c_str());
    return value;
}

zel_Property* zel_CalculationManager::connectedValue(zel_PropertyObject* object, const zel_String& name,
                                                     zel_Property* value)
{
    (void)name;
    if (!object || !value)
        return nullptr;
    static const wchar_t* const kKeywords[] = {L"CONNECTED", nullptr};
    const Words u =
        vc_split(specificationOf(ws(value->resolvedFormula()), kKeywords, nullptr), L'.', vc_Pieces::allOrNone);
    const std::wstring property = word(vc_split(word(u, 1), L',', vc_Pieces::allOrNone), 0);
    vc_Collection<zel_PropertyObject> connected;
    directSubs(object, ow_LinkKind::CONNECTED, typeCodes(word(u, 0), ":"), connected);
    if (connected.count() == 0) {
        value->setValueText(L"");
        return value;
    }
    const Words values = gatherLinked(this, object, connected, property, value, false, false);
    value->setValueText(sortedUniqueJoined(values, L";").c_str());
    return value;
}

namespace {

zel_Property* gatherValues(zel_PropertyObject* object, zel_Property* value, vc_Collection<zel_PropertyObject>& found,
                           const std::wstring& property, std::size_t listedFrom)
{
    ow_UserManager::instance()->filterByAcl(found);
    const bool text = value->dataType() == ow_PropertyDataType::TEXT;
    Words list;
    for (uint32_t i = 0; i < found.count(); ++i) {
        zel_PropertyObject* linked = found.at(i);
        zel_Property* named = fetch(linked, property);
        if (!named)
            continue;
        if (list.empty()) {
            value->setValue(named->formattedValue());
            list.push_back(ws(named->formattedValue()));
        } else if (!text) {
            *value += *named;
            list.push_back(std::wstring());
        } else {
            list.push_back(ws(named->formattedValue()));
        }
        release(linked, named);
    }
    (void)object;
    if (list.empty())
        return nullptr;
    if (text && list.size() >= listedFrom) {
        value->setValue(uc(zel_Formula::join(sortedWords(list, true), L";")));
    }
    return value;
}

}  // namespace

zel_Property* zel_CalculationManager::subObjectValues(zel_PropertyObject* object, zel_Property* value, bool connected)
{
    if (!object || !value)
        return nullptr;
    const Words u = vc_split(valueOf(value), L'.', vc_Pieces::allOrNone);
    vc_Collection<zel_PropertyObject> found;
    directSubs(object, connected ? int(ow_LinkKind::CONNECTED) : kStructureComposite, typeCodes(word(u, 0), ":"),
               found);
    return gatherValues(object, value, found, word(u, 1), 1);
}

zel_Property* zel_CalculationManager::majorObjectValues(zel_PropertyObject* object, zel_Property* value)
{
    if (!object || !value)
        return nullptr;
    const std::wstring text = valueOf(value);
    const std::size_t dot = text.find(L'.');
    const std::wstring types = text.substr(0, dot);
    const std::wstring property = dot == std::wstring::npos ? std::wstring() : text.substr(dot + 1);
    vc_Collection<zel_PropertyObject> found;
    directMajors(object, kStructureComposite, typeCodes(types, ":"), found);
    return gatherValues(object, value, found, property, 2);
}

namespace {

// The sub objects of the types in sum lines, one per group of equal values
// of the keys (":"-separated), in the order each group first appears; the
// number of lines.
int groupSubObjects(zel_PropertyObject* object, zel_Property* value, int kinds,
                    vc_Collection<zel_PropertyObject>& lines)
{
    const Words u = vc_split(valueOf(value), L'.', vc_Pieces::allOrNone);
    vc_Collection<zel_PropertyObject> subs;
    directSubs(object, kinds, typeCodes(word(u, 0), ":"), subs);
    zel_SumBuilder builder(zel_UcTokenString(uc(word(u, 1)), L":"));
    return builder.buildSums(subs, lines);
}

}  // namespace

zel_Property* zel_CalculationManager::structureGroupCount(zel_PropertyObject* object, zel_Property* value)
{
    if (!object || !value)
        return nullptr;
    vc_Collection<zel_PropertyObject> lines;
    const int groups = groupSubObjects(object, value, ow_LinkKind::STRUCTURE, lines);
    for (std::uint32_t i = 0; i < lines.count(); ++i)
        delete lines.at(i);
    value->setIntValue(groups);
    return value;
}

zel_Property* zel_CalculationManager::subObjectGroups(zel_PropertyObject* object, zel_Property* value)
{
    if (!object || !value)
        return nullptr;
    vc_Collection<zel_PropertyObject> lines;
    const int groups = groupSubObjects(object, value, kStructureComposite, lines);
    if (groups == 0)
        return nullptr;
    value->setIntValue(groups);
    value->setValueList(lines);
    value->setOwnsElements(true);
    return value;
}

zel_Property* zel_CalculationManager::sumSubObjects(zel_PropertyObject* object, const zel_UcTokenString& types,
                                                    zel_Property* value, const zel_UcString& valueName, int mode,
                                                    const zel_UcString& join)
{
    if (!object || !value)
        return nullptr;
    const zel_TokenString codes(zel_String((ws(types)).c_str()), zel_String((ws(types.separator())).c_str()));
    vc_Collection<zel_PropertyObject> subs;
    directSubs(object, ow_LinkKind::STRUCTURE, codes, subs);
    directSubs(object, ow_LinkKind::COMPOSITE, codes, subs);
    const zel_UcString target = mode == 2 ? value->definitionUnit() : zel_UcString(L"");
    const int type = value->dataType();
    const bool joining =
        (type == ow_PropertyDataType::TEXT || type == ow_PropertyDataType::MEMO) && ws(join).size() > 0;
    for (uint32_t i = 0; i < subs.count(); ++i) {
        zel_PropertyObject* sub = subs.at(i);
        zel_Property* v = fetch(sub, ws(valueName));
        if (!v)
            continue;
        switch (mode) {
        case 0:
            if (joining && !valueOf(value).empty())
                *value += join;
            *value += *v;
            break;
        case 1:
            if (!leftOutByCalcInfo(sub) && sub->getPropertyValue(L"OPTION").wstr() == L"0")
                *value += *v;
            break;
        case 2:
        case 3:
            if (!leftOutByCalcInfo(sub)) {
                const vc_String currency = sub->getPropertyValue(mode == 2 ? L"CURRENCY" : L"SALES_CURRENCY");
                zel_Magnitude amount(zel_Formula::readDouble(valueOf(v)), zel_UcString(currency.asWChar()));
                v->setDoubleValue(amount.valueIn(target));
                *value += *v;
            }
            break;
        case 4:
            if (valueOf(value).find(valueOf(v)) == std::wstring::npos) {
                if (joining && !valueOf(value).empty())
                    *value += join;
                *value += *v;
            }
            break;
        default:
            break;
        }
        release(sub, v);
    }
    return value;
}

zel_Property* zel_CalculationManager::calcInfo(zel_PropertyObject* object, const zel_UcTokenString& types,
                                               zel_Property* value, const zel_UcString& valueName,
                                               const zel_UcString& factorName, int mode, const zel_UcString& join)
{
    if (!object || !value)
        return nullptr;
    sumSubObjects(object, types, value, valueName, mode, join);
    if (leftOutByCalcInfo(object) || ws(factorName).empty())
        return value;
    zel_Property* factor = fetch(object, ws(factorName));
    if (factor) {
        *value *= *factor;
        release(object, factor);
    }
    return value;
}

void zel_CalculationManager::filterByCondition(zel_PropertyObject* reference,
                                               vc_Collection<zel_PropertyObject>& objects,
                                               const zel_UcTokenString& condition)
{
    for (uint32_t i = objects.count(); i-- > 0;) {
        int counter = 0;
        testObjectCondition(reference, objects.at(i), condition, &counter);
        if (counter == 0)
            objects.removeAt(i);
    }
}

// The condition lists of the library built-ins: the alternatives of the
// list are those of one condition, so an empty list removes every object.
void zel_CalculationManager::filterByConditions(zel_PropertyObject* owner, vc_Collection<zel_PropertyObject>& objects,
                                                const zel_UcString& conditions)
{
    if (conditions.length() == 0) {
        objects.clear();
        return;
    }
    filterByCondition(owner, objects, zel_UcTokenString(conditions.asWChar(), L","));
}

bool zel_CalculationManager::matchesCondition(zel_PropertyObject* object, const zel_UcTokenString& condition)
{
    if (!object)
        return false;
    int counter = 0;
    testObjectCondition(nullptr, object, condition, &counter);
    return counter != 0;
}

namespace {

bool comparisonHolds(zel_PropertyObject* reference, zel_PropertyObject* object, const std::wstring& text)
{
    const Words parts = vc_split(text, L':', vc_Pieces::allOrNone);
    zel_Property* left = fetch(object, word(parts, 0));
    if (!left)
        return false;
    const std::wstring op = word(parts, 1);
    const std::wstring given = word(parts, 2);
    const Words dotted = vc_split(given, L'.', vc_Pieces::allOrNone);
    const std::wstring head = vc_lower(word(dotted, 0));
    zel_PropertyObject* rightOwner = nullptr;
    zel_Property* right = nullptr;
    bool copied = false;
    if (head == L"p_treeobject" && dotted.size() > 1) {
        if (reference) {
            rightOwner = reference;
            right = fetch(reference, given.substr(given.find(L'.') + 1));
        }
    } else if (head == L"value" && dotted.size() > 1) {
        right = new zel_Property(*left);
        right->setValueText(word(dotted, 1).c_str());
        copied = true;
    } else {
        rightOwner = object;
        right = fetch(object, given);
    }
    if (!right) {
        right = new zel_Property(*left);
        right->setValueText(given.c_str());
        copied = true;
        rightOwner = nullptr;
    }
    bool holds = false;
    if (op == L"LESS" || op == L"<")
        holds = left->isLess(*right);
    else if (op == L"GREATER" || op == L">")
        holds = left->isGreater(*right);
    else if (op == L"EQUAL" || op == L"=")
        holds = left->isEqual(*right);
    else if (op == L"NOTEQUAL" || op == L"!=")
        holds = !left->isEqual(*right);
    else if (op == L"GREATEROREQUAL" || op == L">=")
        holds = left->isEqual(*right) || left->isGreater(*right);
    else if (op == L"LESSOREQUAL" || op == L"<=")
        holds = left->isEqual(*right) || left->isLess(*right);
    else if (op == L"LIKE")
        holds = left->matches(right->value(), 0);
    else if (op == L"NOTLIKE")
        holds = left->matches(right->value(), 5);
    if (copied)
        delete right;
    else
        release(rightOwner, right);
    release(object, left);
    return holds;
}

}  // namespace

void zel_CalculationManager::testObjectCondition(zel_PropertyObject* reference, zel_PropertyObject* object,
                                                 const zel_UcTokenString& condition, int* counter)
{
    if (!object || !counter)
        return;
    for (int i = 0; i < condition.wordNumber(); ++i) {
        bool holds = true;
        for (const std::wstring& comparison : vc_split(ws(condition.word(i)), L'&', vc_Pieces::allOrNone)) {
            if (!comparisonHolds(reference, object, comparison)) {
                holds = false;
                break;
            }
        }
        if (holds) {
            ++*counter;
            return;
        }
    }
}

void zel_CalculationManager::registerLinkedValueText(zel_PropertyObject* object, zel_PropertyObject* linked,
                                                     zel_Property* linkedValue, zel_Property* value)
{
    if (!object || !linked || !linkedValue || !value || !linkedValue->storedProperty())
        return;
    ow_PropertyDefinition* definition = linkedValue->definition();
    if (!definition)
        return;
    const std::wstring text = valueOf(linkedValue);
    if (ws(definition->step()).find(text + L"%") == std::wstring::npos)
        return;
    const std::wstring linkedKey = ws(linked->type()) + L"_" + ws(linkedValue->name()) + L"_" + text;
    const std::wstring targetKey = ws(object->type()) + L"_" + ws(value->name()) + L"_" + text;
    zel_LangInterface::addStr(vc_String(linkedKey.c_str()), vc_String(targetKey.c_str()));
    std::wstring language = ow_GlobalContext::instance().language().wstr();
    if (language.empty())
        return;
    for (wchar_t& c : language)
        c = wchar_t(std::towupper(wint_t(c)));
    zel_LangInterface::addStr(vc_String((language + L"_" + linkedKey).c_str()),
                              vc_String((language + L"_" + targetKey).c_str()));
}

zel_String zel_CalculationManager::drawingViewType(zel_XCadObject* object)
{
    zel_String viewType("");
    zel_CadDrawing* drawing = object ? object->getDrawing() : nullptr;
    if (!drawing)
        return viewType;
    vc_Collection<zel_GraphicKey> keys;
    if (drawing->getGraphicKeys(keys) > 0 && keys.count() > 0 && keys.at(0))
        viewType = keys.at(0)->getViewType();
    for (uint32_t i = 0; i < keys.count(); ++i)
        delete keys.at(i);
    return viewType;
}

void zel_CalculationManager::sortByNumericName(vc_Collection<zel_PropertyObject>& objects)
{
    std::vector<std::pair<long long, zel_PropertyObject*>> sorted;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        long long number = 0;
        if (!object || !zel_Formula::leadingInteger(ws(object->name()), number))
            continue;
        auto at = std::find_if(sorted.begin(), sorted.end(), [number](const auto& e) { return e.first > number; });
        sorted.insert(at, {number, object});
    }
    objects.clear();
    for (const auto& entry : sorted)
        objects.append(entry.second);
}
