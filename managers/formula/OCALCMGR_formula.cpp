// The formula evaluator: the form of a formula by its keywords, in their
// fixed order, and the forms themselves: sums over sub objects, property
// access and language functions, numeric and text functions.

#include "OCALCMGR_detail.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_TypeManager.h"
#include "vc_Split.h"
#include "vc_Text.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectSorter.h"
#include "zel_PropertyFormat.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>

using namespace calcmgr;
using zel_Formula::Form;
using zel_Formula::Formula;
using zel_Formula::word;
using zel_Formula::Words;

namespace {

bool isWordType(int type)
{
    return type == ow_PropertyDataType::TEXT || type == ow_PropertyDataType::MEMO;
}

// Sorted, each word once, joined by ";".
std::wstring sortedUnique(const Words& words)
{
    return zel_Formula::join(sortedWords(words, true), L";");
}

// A text function's result: read as a magnitude in the format's unit for a
// MAGNITUDE value with a format, else stored as it is.
void storeByTarget(zel_Property* value, const std::wstring& text)
{
    zel_PropertyFormat* format =
        value->dataType() == ow_PropertyDataType::MAGNITUDE ? value->propertyFormat() : nullptr;
    if (format) {
        value->setMagnitudeValue(zel_Magnitude(uc(text), format->unit()));
        return;
    }
    value->setValue(uc(text));
}

// The value designated by SUBPROPERTY( and MAJPROPERTY( on their target.
zel_Property* designated(zel_PropertyObject* target, const std::wstring& name, zel_Property* value, bool write)
{
    zel_Property* found = fetch(target, name);
    if (!found) {
        value->setValueText(L"");
        return value;
    }
    if (write)
        return found;
    value->setValue(found->value());
    value->setReadOnly(found->isReadOnly());
    release(target, found);
    return value;
}

struct Entry {
    std::wstring types;
    std::wstring valueName;
    std::wstring factorName;
    std::wstring separator;
    std::wstring order;
};

Entry entryOf(const std::wstring& text)
{
    const Words parts = vc_split(text, L'.', vc_Pieces::allOrNone);
    const Words arguments = vc_split(word(parts, 1), L',', vc_Pieces::allOrNone);
    Entry entry;
    entry.types = word(parts, 0);
    if (entry.types == L"*")
        entry.types.clear();
    entry.valueName = word(arguments, 0);
    entry.factorName = word(arguments, 1);
    entry.separator = word(arguments, 2);
    entry.order = word(arguments, 3);
    return entry;
}

zel_Property* sums(zel_CalculationManager* manager, zel_PropertyObject* object, const Formula& formula,
                   zel_Property* value)
{
    const std::wstring text = zel_Formula::replaceEscapes(formula.text);
    const std::wstring option = word(vc_split(text, L'=', vc_Pieces::allOrNone), 1);
    const bool unique = zel_Formula::contains(formula.text, L"SUMUNIQUE=");
    resetValue(value);
    const bool textMode = isWordType(value->dataType());
    const Words entries = vc_split(option, L':', vc_Pieces::allOrNone);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry entry = entryOf(entries[i]);
        zel_Property total(*value);
        resetValue(value);
        manager->calcInfo(object, zel_UcTokenString(entry.types.c_str(), L";"), value, uc(entry.valueName),
                          uc(entry.factorName), unique ? 4 : 0, uc(entry.separator));
        if (unique && valueOf(&total).find(valueOf(value)) != std::wstring::npos) {
            value->setValue(total.value());
        } else {
            if (textMode && i > 0)
                *value += uc(entry.separator);
            *value += total;
        }
        if (entry.order == L"ASC" || entry.order == L"DSC") {
            Words words = vc_split(valueOf(value), entry.separator, vc_Pieces::allOrNone);
            if (entry.separator.empty())
                words.clear();
            words = sortedWords(words, false, true);
            if (entry.order == L"DSC")
                std::reverse(words.begin(), words.end());
            value->setValue(uc(zel_Formula::join(words, entry.separator)));
        }
    }
    return value;
}

zel_Property* optionSums(zel_CalculationManager* manager, zel_PropertyObject* object, const Formula& formula,
                         zel_Property* value, int mode)
{
    resetValue(value);
    for (const std::wstring& text : vc_split(formula.optionText, L':', vc_Pieces::allOrNone)) {
        const Entry entry = entryOf(text);
        zel_Property total(*value);
        value->setValue(L"0");
        manager->calcInfo(object, zel_UcTokenString(entry.types.c_str(), L";"), value, uc(entry.valueName),
                          uc(entry.factorName), mode, zel_UcString(L""));
        *value += total;
    }
    return value;
}

zel_Property* subPropertyFilter(zel_CalculationManager* manager, zel_PropertyObject* object, const Formula& formula,
                                zel_Property* value)
{
    const Words& arguments = formula.arguments;
    vc_Collection<zel_PropertyObject> subs;
    subsByAllRule(object, word(arguments, 0), subs);
    const Words conditions(arguments.size() > 2 ? arguments.begin() + 2 : arguments.end(), arguments.end());
    manager->filterByCondition(object, subs, zel_UcTokenString(zel_Formula::join(conditions, L",").c_str(), L","));
    if (subs.count() == 0) {
        value->setValueText(L"");
        return value;
    }
    const bool text = value->dataType() == ow_PropertyDataType::TEXT;
    Words list;
    bool found = false;
    for (uint32_t i = 0; i < subs.count(); ++i) {
        zel_PropertyObject* sub = subs.at(i);
        zel_Property* named = fetch(sub, word(arguments, 1));
        if (!named)
            continue;
        if (text) {
            const std::wstring shown = ws(named->formattedValue());
            if (!found)
                value->setValue(uc(shown));
            list.push_back(shown);
        } else if (!found) {
            value->setValue(named->value());
        } else {
            *value += *named;
        }
        found = true;
        release(sub, named);
    }
    if (!found)
        value->setValueText(L"");
    else if (text)
        value->setValue(uc(sortedUnique(list)));
    return value;
}

zel_Property* subObjectCount(zel_CalculationManager* manager, zel_PropertyObject* object, const Formula& formula,
                             zel_Property* value)
{
    const Words& arguments = formula.arguments;
    const std::wstring majorType = word(vc_split(word(arguments, 0), L':', vc_Pieces::allOrNone), 0);
    zel_PropertyObject* major = nullptr;
    if (object->typeManager()) {
        vc_Collection<zel_PropertyObject> majors;
        const zel_TypeNumberList none;
        object->collectMajorObjectsDeep(majors, kStructureComposite, none, none, 0);
        for (uint32_t i = 0; i < majors.count() && !major; ++i)
            if (majors.at(i) && ws(majors.at(i)->type()) == majorType)
                major = majors.at(i);
    }
    uint32_t count = 0;
    if (major) {
        vc_Collection<zel_PropertyObject> subs;
        subsByAllRule(major, word(arguments, 1), subs);
        const Words conditions(arguments.size() > 2 ? arguments.begin() + 2 : arguments.end(), arguments.end());
        manager->filterByCondition(object, subs, zel_UcTokenString(zel_Formula::join(conditions, L",").c_str(), L","));
        count = subs.count();
    }
    value->setValueText(std::to_wstring(count).c_str());
    return value;
}

zel_Property* subPropertySort(zel_PropertyObject* object, const Formula& formula, zel_Property* value)
{
    const Words& arguments = formula.arguments;
    if (arguments.size() < 5)
        return nullptr;
    vc_Collection<zel_PropertyObject> subs;
    deepSubsOfTypes(object, vc_split(arguments[0], L':', vc_Pieces::allOrNone), subs);
    zel_ObjectSorter sorter(zel_TokenString(zel_String((arguments[3] + L";" + arguments[4]).c_str()), ";"));
    sorter.sort(subs);
    const int index = zel_Formula::readInt(arguments[1]);
    if (index >= 0 && uint32_t(index) < subs.count()) {
        zel_PropertyObject* sub = subs.at(uint32_t(index));
        zel_Property* named = fetch(sub, arguments[2]);
        if (named) {
            value->setValue(named->value());
            release(sub, named);
            return value;
        }
    }
    value->setValueText(L"");
    return value;
}

// One new sub object of the type from its default object, made in the
// owner's database and linked under the owner as the link rules say; null
// when none could be made.
zel_PropertyObject* createLinkedSub(zel_PropertyObject* owner, const std::wstring& type)
{
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (!manager)
        return nullptr;
    zel_WorldObject* created = nullptr;
    try {
        ow_model::DefaultDatabaseSwitch here(owner);
        created = manager->createObjectFromDefault(vc_String(type.c_str()).asChar());
        if (created) {
            created->setName(zel_UcString(zel_LangInterface::langStr(vc_String(type)).asWChar()));
            const vc_String definitions = getDatabaseMgr()->getDatabase()->definitionDbName();
            if (!definitions.isEmpty() && owner->databaseName() == definitions)
                created->setObjectState(0);
        }
    } catch (const PError& error) {
        ow_model::reportAccessFailure(error, owner, "OCALCMGR", __LINE__);
    } catch (...) {
        // Anything else leaves the sub object unmade.
    }
    if (created)
        owner->addSubObject(created, manager->mayLink(owner, created));
    return created;
}

zel_Property* createSubTarget(zel_Property* value, const std::wstring& type, int index, const std::wstring& keyName,
                              const std::wstring& keyValue, const std::wstring& name, uint32_t found)
{
    zel_PropertyObject* owner = value->owner();
    // A value that still is its definition's standard value asks for nothing.
    if (ow_PropertyDefinition* definition = value->definition())
        if (value->storedProperty() && value->storedProperty() == definition->standardProperty())
            return value;
    // The owner's other values that live in sub objects, to be written again once the new object is there.
    vc_Collection<zel_Property> kept;
    {
        vc_Collection<zel_Property> stored;
        owner->getProperties(stored, 8);
        for (uint32_t i = 0; i < stored.count(); ++i) {
            zel_Property* other = stored.at(i);
            if (other->accessType() == ow_PropertyAccessType::LINKSUBPROP &&
                std::strcmp(other->name().asChar(), value->name().asChar()) != 0)
                if (zel_Property* again = owner->getProperty(zel_UcString(other->name().asChar())))
                    kept.append(again);
        }
        owner->deletePropertyList(stored);
    }
    zel_PropertyObject* created = createLinkedSub(owner, type);
    if (!created) {
        owner->deletePropertyList(kept);
        return value;
    }
    // With an index the owner ends with index + 1 such sub objects.
    for (uint32_t made = 1; index != -1 && uint32_t(index) >= found + made; ++made) {
        zel_PropertyObject* further = createLinkedSub(owner, type);
        if (!further)
            break;
        created = further;
    }
    if (!keyName.empty())
        if (zel_Property* key = fetch(created, keyName)) {
            key->setValue(uc(keyValue));
            created->setProperty(key, true);
            release(created, key);
        }
    for (uint32_t i = 0; i < kept.count(); ++i)
        owner->setProperty(kept.at(i), true);
    owner->deletePropertyList(kept);
    created->setName(zel_UcString(zel_LangInterface::langStr(vc_String(type)).asWChar()));
    if (zel_Property* wanted = fetch(created, name))
        return wanted;
    value->setValueText(L"");
    return value;
}

zel_Property* subProperty(zel_PropertyObject* object, const Formula& formula, zel_Property* value, bool write)
{
    const Words& arguments = formula.arguments;
    vc_Collection<zel_PropertyObject> subs;
    directSubs(object, kStructureComposite, typeCodes(word(arguments, 0), ":"), subs);
    const Words selector = vc_split(word(arguments, 1), L':', vc_Pieces::allOrNone);
    const int index = zel_Formula::readInt(word(selector, 0));
    zel_PropertyObject* target = nullptr;
    if (index == -1) {
        const std::wstring key = word(selector, 1);
        const std::wstring wanted = word(selector, 2);
        for (uint32_t i = 0; i < subs.count() && !target; ++i)
            if (subs.at(i) && subs.at(i)->getPropertyValue(key.c_str()).wstr() == wanted)
                target = subs.at(i);
    } else if (index >= 0 && uint32_t(index) < subs.count()) {
        target = subs.at(uint32_t(index));
    }
    if (target)
        return designated(target, word(arguments, 2), value, write);
    // Without a target a read leaves the value as it was; a write makes the
    // sub object it is meant for.
    if (!write || !value->owner())
        return value;
    return createSubTarget(value, word(arguments, 0), index, word(selector, 1), word(selector, 2), word(arguments, 2),
                           subs.count());
}

zel_Property* majProperty(zel_PropertyObject* object, const Formula& formula, zel_Property* value, bool write)
{
    const Words parts = vc_split(formula.argumentText, L'.', vc_Pieces::allOrNone);
    vc_Collection<zel_PropertyObject> majors;
    directMajors(object, kStructureComposite, typeCodes(word(parts, 0), ":"), majors);
    if (majors.count() == 0 || !majors.at(0)) {
        value->setValueText(L"");
        return value;
    }
    return designated(majors.at(0), word(parts, 1), value, write);
}

zel_Property* langProp(zel_PropertyObject* object, const Formula& formula, zel_Property* value)
{
    const Words parts = vc_split(formula.optionText, L'@', vc_Pieces::allOrNone);
    const std::wstring base = word(parts, 0);
    zel_Property* named = fetch(object, word(parts, 1));
    if (!named)
        return value;
    const std::wstring language = vc_lower(valueOf(named));
    release(object, named);
    zel_Property* article = fetch(object, base + L"@" + language);
    if (article && article->isReadOnly() && article->editState() == 3) {
        value->setValueText(article->value());
        release(object, article);
        return value;
    }
    release(object, article);
    zel_Property* own = fetch(object, base + L"@_" + language);
    if (own) {
        value->setValueText(own->value());
        release(object, own);
        return value;
    }
    value->setValue(L"");
    return value;
}

zel_Property* mathFunction(zel_PropertyObject* object, const Formula& formula, zel_Property* value)
{
    zel_Property* named = fetch(object, word(formula.arguments, 0));
    if (!named) {
        value->setValueText(L"");
        return value;
    }
    const double v = zel_Formula::readDouble(valueOf(named));
    const std::wstring second = word(formula.arguments, 1);
    const double parameter = second.empty() ? 2.0 : zel_Formula::readDouble(second);
    double result = 0.0;
    if (formula.form == Form::Root)
        result = std::pow(v, 1.0 / parameter);
    else if (formula.form == Form::Ln)
        result = std::log(v);
    else
        result = std::pow(v, parameter);
    value->setDoubleValue(result);
    release(object, named);
    return value;
}

// v rounded half away from zero to digits decimals; false when the scaled
// number lies beyond what can be rounded exactly (it is left as it is).
double roundHalfAway(double v, int digits)
{
    const double factor = std::pow(10.0, double(digits));
    const double scaled = v * factor + (v < 0 ? -0.5 : 0.5);
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9007199254740992.0)
        return v;
    return std::trunc(scaled) / factor;
}

// Returns false when the formula is to go on to the term evaluator.
bool roundForm(zel_CalculationManager* manager, zel_PropertyObject* object, const Formula& formula, zel_Property* value)
{
    const Words& arguments = formula.arguments;
    if (arguments.size() != 2) {
        value->setValueText(L"");
        return true;
    }
    static const wchar_t* const kOperators = L"+-*/";
    zel_Property* source = nullptr;
    bool fetched = false;
    if (formula.text.find_first_of(kOperators) == std::wstring::npos) {
        source = fetch(object, arguments[0]);
        fetched = true;
    } else if (formula.argumentText.find_first_of(kOperators) == std::wstring::npos) {
        return false;
    } else {
        source = manager->evaluateTerm(object, value, uc(arguments[0]), false);
    }
    bool rounded = false;
    if (source && !source->isEmpty()) {
        const int digits = zel_Formula::readInt(arguments[1]);
        const bool magnitude = source->dataType() == ow_PropertyDataType::MAGNITUDE;
        const zel_UcString unit = magnitude ? source->viewUnit() : zel_UcString(L"");
        double v = 0.0;
        if (magnitude) {
            zel_Magnitude shown;
            shown.assign(source->magnitude());
            v = shown.valueIn(unit);
        } else {
            v = source->doubleValue();
        }
        if (!zel_Property::isEmptyMarker(zel_UcString(v).asWChar())) {
            const double result = roundHalfAway(v, digits);
            if (value->dataType() == ow_PropertyDataType::MAGNITUDE)
                value->setMagnitudeValue(result, unit);
            else
                value->setDoubleValue(result);
            rounded = true;
        }
    }
    if (!rounded)
        value->setValueText(L"");
    if (fetched)
        release(object, source);
    return true;
}

zel_Property* textFunction(zel_PropertyObject* object, const Formula& formula, zel_Property* value)
{
    const Words& arguments = formula.arguments;
    const std::size_t n = arguments.size();
    const bool shape = formula.form == Form::Mid ? (n == 2 || n == 3) : n == 2;
    zel_Property* named = shape ? fetch(object, arguments[0]) : nullptr;
    if (!named) {
        value->setValueText(L"");
        return value;
    }
    const std::wstring text = valueOf(named);
    release(object, named);
    const long long length = static_cast<long long>(text.size());
    std::wstring result;
    if (formula.form == Form::Left) {
        const long long count = std::clamp<long long>(zel_Formula::readInt(arguments[1]), 0, length);
        result = text.substr(0, std::size_t(count));
    } else if (formula.form == Form::Right) {
        const long long count = std::clamp<long long>(zel_Formula::readInt(arguments[1]), 0, length);
        result = text.substr(std::size_t(length - count));
    } else {
        const long long start = std::clamp<long long>(zel_Formula::readInt(arguments[1]) - 1LL, 0, length);
        long long end = length;
        if (n == 3) {
            const long long count = std::max<long long>(zel_Formula::readInt(arguments[2]), 0);
            if (start + count < length)
                end = start + count;
        }
        result = text.substr(std::size_t(start), std::size_t(end - start));
    }
    storeByTarget(value, result);
    return value;
}

zel_Property* concat(zel_PropertyObject* object, const Formula& formula, zel_Property* value)
{
    const Words parts = vc_split(formula.optionText, L':', vc_Pieces::allOrNone);
    std::wstring result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::wstring& part = parts[i];
        long long cut = 0;
        if (!part.empty() && part[0] == L'"') {
            result += word(vc_split(part, L'\"', vc_Pieces::allOrNone), 1);
        } else if (i + 1 == parts.size() && zel_Formula::leadingInteger(part, cut) && cut >= 1) {
            if (cut < static_cast<long long>(result.size()))
                result.resize(std::size_t(cut));
        } else if (zel_Property* named = fetch(object, part)) {
            result += ws(named->formattedValue());
            release(object, named);
        }
    }
    value->setValueText(result.c_str());
    return value;
}

zel_Property* delChar(zel_PropertyObject* object, const Formula& formula, zel_Property* value)
{
    std::wstring text = object->getPropertyValue(formula.optionText.c_str()).wstr();
    text.erase(std::remove_if(text.begin(), text.end(), [](wchar_t c) { return std::iswalpha(wint_t(c)) != 0; }),
               text.end());
    value->setValue(uc(text));
    return value;
}

zel_Property* noUnit(zel_PropertyObject* object, const Formula& formula, zel_Property* value)
{
    zel_Property* named = fetch(object, formula.argumentText);
    if (!named) {
        value->setValueText(L"");
        return value;
    }
    const std::wstring shown = ws(named->formattedValue());
    const std::wstring unit = ws(named->viewUnit());
    std::wstring result;
    if (!unit.empty())
        result = shown.substr(0, shown.find(unit));
    value->setValue(uc(result));
    release(object, named);
    return value;
}

}  // namespace

zel_Property* zel_CalculationManager::evaluateFormula(zel_PropertyObject* object, const zel_UcString& text,
                                                      zel_Property* value, bool write)
{
    if (ow_KernelState::instance().isCalculationOff() || !object || !value)
        return nullptr;
    Bound bound;
    const std::wstring wide = ws(text);
    if (!bound.ok() || wide.size() > kMaxFormulaLength) {
        value->setValueText(kWrongFormula);
        return value;
    }
    const std::shared_ptr<const Formula> parsed = zel_Formula::parseFormula(wide);
    const Formula& formula = *parsed;
    switch (formula.form) {
    case Form::IfChain: {
        // The steps at 0, 4, 8 ... until one decides; when none does the
        // value stays as it was.
        bool done = false;
        for (std::size_t p = 0; p < formula.pieces.size() && !done; p += 4)
            evaluateIf(object, value, formula, p, done);
        return value;
    }
    case Form::Sum:
        return sums(this, object, formula, value);
    case Form::SumOption:
        return optionSums(this, object, formula, value, 1);
    case Form::SumCurrency:
        return optionSums(this, object, formula, value, 2);
    case Form::SalesCurrency:
        return optionSums(this, object, formula, value, 3);
    case Form::DelChar:
        return delChar(object, formula, value);
    case Form::Concat:
        return concat(object, formula, value);
    case Form::PureValue: {
        zel_Property* named = fetch(object, formula.argumentText);
        value->setValueText(named ? named->value() : zel_UcString(L""));
        release(object, named);
        return value;
    }
    case Form::SubPropertySort:
        return subPropertySort(object, formula, value);
    case Form::Root:
    case Form::Ln:
    case Form::Pow:
        return mathFunction(object, formula, value);
    case Form::SubProperty:
        return subProperty(object, formula, value, write);
    case Form::SubPropertyFilter:
        return subPropertyFilter(this, object, formula, value);
    case Form::SubObjectCountWithFilter:
        return subObjectCount(this, object, formula, value);
    case Form::MajProperty:
        return majProperty(object, formula, value, write);
    case Form::NoUnit:
        return noUnit(object, formula, value);
    case Form::Round:
        if (roundForm(this, object, formula, value))
            return value;
        break;
    case Form::Left:
    case Form::Mid:
    case Form::Right:
        return textFunction(object, formula, value);
    case Form::CountObjects: {
        vc_Collection<zel_PropertyObject> subs;
        directSubs(object, kStructureComposite, typeCodes(formula.optionText, ";"), subs);
        value->setValueText(std::to_wstring(subs.count()).c_str());
        return value;
    }
    case Form::LangProp:
        return langProp(object, formula, value);
    case Form::AutoTranslate:
        if (zel_Property* translated = calcLanguage2Value(object, value->name(), value))
            return translated;
        break;
    case Form::Term:
        break;
    }
    resetValue(value);
    evaluateTerm(object, value, text, true);
    return value;
}
