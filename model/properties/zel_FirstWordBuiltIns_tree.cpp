// The list built-ins over trees and relations (zel_FirstWordBuiltIns.h):
// "P_treeobjects" (a walk from the asking object, then filters),
// "P_objectrelation" (related objects of given types, level by level),
// "P_definitionobject" and "P_defaultobject" (the object manager's default
// and library objects by trade, type, library and conditions). Every
// argument travels in the requested name; each answer is a new list value
// whose objects are the database objects themselves, not owned by the list.

#include "zel_FirstWordBuiltIns.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "zel_CalculationManager.h"
#include "zel_ListProperty.h"
#include "zel_ObjectManagerRules.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>
#include <unordered_set>
#include <vector>

namespace firstword {
namespace builtins_tree {

using Words = std::vector<std::wstring>;
using Objects = vc_Collection<zel_PropertyObject>;

const char kUnit[] = "OPROPOBJ";
// The line under which a failed recalculation of "P_objectrelation" is reported.
constexpr int kRelationRecalculationLine = 1374;

const std::wstring& wordAt(const Words& words, std::size_t index)
{
    static const std::wstring empty;
    return index < words.size() ? words[index] : empty;
}

bool hasWord(const Words& words, const std::wstring& word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

std::wstring join(const Words& words, const wchar_t* separator)
{
    std::wstring text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            text += separator;
        text += words[i];
    }
    return text;
}

std::wstring typeOf(zel_PropertyObject* object)
{
    return vc_String(object->type().asChar()).wstr();
}

int integerOf(const std::wstring& text)
{
    return int(std::wcstol(text.c_str(), nullptr, 10));
}

// A ","-separated list of type codes as the walks read it.
zel_TokenString codeList(const std::wstring& codes)
{
    return zel_TokenString(vc_narrow(codes.c_str()).c_str(), ",");
}

// A new answer of the built-in's name, empty text, list flag clear.
zel_ListProperty* newAnswer(const char* name, zel_PropertyObject* object)
{
    auto* answer = new zel_ListProperty(name, L"", object);
    answer->setOwnsElements(false);
    return answer;
}

// --- condition lists ------------------------------------------------------------------------------------

// One condition "property:comparison:operand" on the candidate; the asking
// object answers operands "P_treeobject.<name>".
bool conditionHolds(zel_PropertyObject* asking, zel_PropertyObject* candidate, const std::wstring& condition)
{
    const Words parts = vc_split(condition, L':');
    zel_OwnedProperty left(candidate, zel_UcString(wordAt(parts, 0).c_str()));
    if (!left)
        return false;
    const std::wstring& comparison = wordAt(parts, 1);
    const std::wstring& operand = wordAt(parts, 2);
    const Words dotted = vc_split(operand, L'.');
    const std::wstring head = vc_lower(wordAt(dotted, 0));

    zel_PropertyObject* rightOwner = candidate;
    zel_Property* right = nullptr;
    if (head == L"p_treeobject") {
        rightOwner = asking;
        right = asking->getProperty(zel_UcString(wordAt(dotted, 1).c_str()));
    } else if (head == L"value") {
        // The literal read as the candidate's data type and unit.
        right = new zel_Property(*left);
        right->setValueText(wordAt(dotted, 1).c_str(), 0);
    } else {
        right = candidate->getProperty(zel_UcString(operand.c_str()));
    }
    if (!right) {
        rightOwner = candidate;
        right = new zel_Property(*left);
        right->setValueText(operand.c_str(), 0);
    }

    bool holds = false;
    if (comparison == L"LESS")
        holds = left->isLess(*right);
    else if (comparison == L"GREATER")
        holds = left->isGreater(*right);
    else if (comparison == L"EQUAL" || comparison == L"=")
        holds = left->isEqual(*right);
    else if (comparison == L"NOTEQUAL")
        holds = !left->isEqual(*right);
    else if (comparison == L"GREATEROREQUAL")
        holds = left->isEqual(*right) || left->isGreater(*right);
    else if (comparison == L"LESSOREQUAL")
        holds = left->isEqual(*right) || left->isLess(*right);
    else if (comparison == L"LIKE")
        holds = left->matches(right->value(), 0);
    else if (comparison == L"NOTLIKE")
        holds = left->matches(right->value(), 5);

    rightOwner->deleteProperty(right);
    return holds;
}

// Alternatives separated by ",", each of conditions separated by "&"; an
// alternative without conditions holds.
bool conditionListHolds(zel_PropertyObject* asking, zel_PropertyObject* candidate, const std::wstring& list)
{
    for (const std::wstring& alternative : vc_split(list, L',')) {
        if (alternative.empty())
            return true;
        bool holds = true;
        for (const std::wstring& condition : vc_split(alternative, L'&'))
            if (!conditionHolds(asking, candidate, condition)) {
                holds = false;
                break;
            }
        if (holds)
            return true;
    }
    return false;
}

void keepWhereConditionsHold(zel_PropertyObject* asking, Objects& objects, const std::wstring& list)
{
    for (std::uint32_t i = objects.count(); i-- > 0;)
        if (!conditionListHolds(asking, objects.at(i), list))
            objects.removeAt(i);
}

// --- recalculation before filtering ---------------------------------------------------------------------

// World objects stay only with their can-article flag set, and are
// recalculated first (with their major objects) under one done set; other
// objects stay as they are. The changed objects of the set are committed
// afterwards, except the asking object. With guarded, a failed
// recalculation is reported and leaves only that object out.
void recalculateAndKeep(zel_PropertyObject* asking, Objects& objects, bool guarded)
{
    vc_SSPCollection<zel_PropertyObject> done;
    Objects kept;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        auto* world = dynamic_cast<zel_WorldObject*>(object);
        if (!world) {
            kept.append(object);
            continue;
        }
        if (!world->canHaveArticle())
            continue;
        if (!guarded) {
            world->recalculate(done, true, false, true);
            kept.append(object);
        } else if (ow_model::guardAccess(world, kUnit, kRelationRecalculationLine,
                                         [&] { world->recalculate(done, true, false, true); })) {
            kept.append(object);
        }
    }
    objects = kept;
    if (done.count() == 0)
        return;
    vc_Collection<zel_PersistentObject> changed;
    for (std::uint32_t i = 0; i < done.count(); ++i)
        changed.append(done.at(i));
    theDatabase().commitObjects(changed, asking);
}

// --- default and library objects ------------------------------------------------------------------------

// The trade codes and their bits of "GEWERK", in the order they are tested.
struct Trade {
    const wchar_t* code;
    int mask;
};
constexpr Trade kTrades[] = {{L"AT", 1}, {L"ET", 8},  {L"HT", 2},   {L"AN", 256}, {L"ST", 64},
                             {L"LT", 4}, {L"CT", 16}, {L"MT", 128}, {L"GT", 32}};

// The mask of a trade code; 0 for a code not in the table, which then
// matches no object.
int tradeMask(const std::wstring& code)
{
    for (const Trade& trade : kTrades)
        if (code == trade.code)
            return trade.mask;
    return 0;
}

// The trade filter (word 0) and the ":"-separated type filter (word 1).
void filterByTradeAndType(vc_Collection<zel_WorldObject>& candidates, const Words& spec)
{
    const std::wstring& trade = wordAt(spec, 0);
    if (!trade.empty()) {
        const int mask = tradeMask(trade);
        for (std::uint32_t i = candidates.count(); i-- > 0;)
            if (mask == 0 || !candidates.at(i)->hasGewerk(mask))
                candidates.removeAt(i);
    }
    const std::wstring& types = wordAt(spec, 1);
    if (!types.empty()) {
        const Words codes = vc_split(types, L':');
        for (std::uint32_t i = candidates.count(); i-- > 0;)
            if (!hasWord(codes, typeOf(candidates.at(i))))
                candidates.removeAt(i);
    }
}

Objects asObjects(const vc_Collection<zel_WorldObject>& candidates)
{
    Objects objects;
    for (std::uint32_t i = 0; i < candidates.count(); ++i)
        objects.append(candidates.at(i));
    return objects;
}

}  // namespace builtins_tree

zel_Property* treeObjects(zel_PropertyObject* object, const std::wstring& name)
{
    using namespace builtins_tree;
    const Words w = vc_split(restAfter(name, 1), L';');
    const Words listA = vc_split(wordAt(w, 4), L',');
    const Words listB = vc_split(wordAt(w, 5), L',');
    const std::wstring& excluded = wordAt(w, 6);
    const Words listX = vc_split(excluded, L',');
    const int depth = w.size() > 7 ? integerOf(w[7]) : 0;

    Objects result;
    const std::wstring ownType = typeOf(object);
    const bool listed = object->kindCode() == 1 ? hasWord(listA, ownType) : hasWord(listB, ownType);
    if (listed && (excluded.empty() || !hasWord(listX, ownType)))
        result.append(object);

    const std::wstring& codesA = wordAt(w, 4);
    const std::wstring codes = codesA + (codesA.empty() ? L"" : L",") + wordAt(w, 5);
    const std::wstring walk = join({wordAt(w, 0), wordAt(w, 1), wordAt(w, 2), wordAt(w, 3), codes, codes}, L";");
    object->collectObjectsBySpec(result, zel_TokenString(vc_narrow(walk.c_str()).c_str(), ";"), depth);

    recalculateAndKeep(object, result, false);

    if (w.size() > 8) {
        const Words lists = vc_split(w[8], L':');
        const std::wstring& structureTypes = wordAt(lists, 0);
        const std::wstring& compositeTypes = wordAt(lists, 1);
        if (!structureTypes.empty() || !compositeTypes.empty()) {
            for (std::uint32_t i = result.count(); i-- > 0;) {
                Objects found;
                if (!structureTypes.empty())
                    result.at(i)->collectSubObjectsBySpec(found, ow_LinkKind::STRUCTURE, codeList(structureTypes),
                                                          codeList(structureTypes));
                if (found.count() == 0 && !compositeTypes.empty())
                    result.at(i)->collectSubObjectsBySpec(found, ow_LinkKind::COMPOSITE, codeList(compositeTypes),
                                                          codeList(compositeTypes));
                if (found.count() == 0)
                    result.removeAt(i);
            }
        }
    }
    if (w.size() > 9 && !w[9].empty()) {
        for (std::uint32_t i = result.count(); i-- > 0;)
            if (w[9].find(typeOf(result.at(i))) != std::wstring::npos)
                result.removeAt(i);
    }
    if (w.size() > 10 && !w[10].empty()) {
        const zel_TokenString majors = codeList(w[10]);
        for (std::uint32_t i = result.count(); i-- > 0;) {
            Objects found;
            result.at(i)->collectMajorObjectsBySpec(found, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, majors,
                                                    majors);
            if (found.count() > 0)
                result.removeAt(i);
        }
    }
    if (w.size() >= 12 && !w[11].empty())
        keepWhereConditionsHold(object, result, w[11]);

    zel_ListProperty* answer = newAnswer("P_treeobjects", object);
    answer->setValueList(result);
    return answer;
}

zel_Property* objectRelation(zel_PropertyObject* object, const std::wstring& name)
{
    using namespace builtins_tree;
    const Words r = vc_split(restAfter(name, 1), L';');
    Words targets = vc_split(wordAt(r, 5), L',');
    const int levels = std::clamp(integerOf(wordAt(r, 3)), 1, 5);

    const std::wstring& direction = wordAt(r, 1);
    const bool subWalk = direction.find(L"SUB") != std::wstring::npos;
    const bool majorWalk = direction.find(L"MAJOR") != std::wstring::npos;
    auto walkSpec = [&](const wchar_t* word) {
        const std::wstring text = join({wordAt(r, 0), word, wordAt(r, 2), L"", wordAt(r, 4), wordAt(r, 4)}, L";");
        return zel_TokenString(vc_narrow(text.c_str()).c_str(), ";");
    };
    const zel_TokenString subSpec = walkSpec(L"SUB");
    const zel_TokenString majorSpec = walkSpec(L"MAJOR");
    const bool withConditions = r.size() >= 7 && !r[6].empty();

    Objects current;
    current.append(object);
    std::unordered_set<zel_PropertyObject*> visited;
    std::unordered_set<zel_PropertyObject*> taken;
    Objects result;
    for (int level = 0; level < levels && current.count() > 0; ++level) {
        // Each object is walked once over the whole search.
        std::vector<zel_PropertyObject*> sources;
        for (std::uint32_t i = 0; i < current.count(); ++i)
            if (visited.insert(current.at(i)).second)
                sources.push_back(current.at(i));
        Objects next;
        if (subWalk)
            for (zel_PropertyObject* source : sources)
                source->collectObjectsBySpec(next, subSpec, 1);
        if (majorWalk)
            for (zel_PropertyObject* source : sources)
                source->collectObjectsBySpec(next, majorSpec, 1);

        Objects candidates = next;
        recalculateAndKeep(object, candidates, true);

        // A type found on this level is not looked for deeper down; all its
        // candidates on this level stay.
        const std::wstring targetText = join(targets, L",");
        Words remaining = targets;
        for (std::uint32_t i = candidates.count(); i-- > 0;) {
            const std::wstring type = typeOf(candidates.at(i));
            if (targetText.find(type) == std::wstring::npos) {
                candidates.removeAt(i);
                continue;
            }
            const auto at = std::find(remaining.begin(), remaining.end(), type);
            if (at != remaining.end())
                remaining.erase(at);
        }
        targets = remaining;

        if (withConditions)
            keepWhereConditionsHold(object, candidates, r[6]);
        for (std::uint32_t i = 0; i < candidates.count(); ++i)
            if (taken.insert(candidates.at(i)).second)
                result.append(candidates.at(i));
        if (candidates.count() > 0 && targets.empty())
            break;
        current = next;
    }

    zel_ListProperty* answer = newAnswer("P_objectrelation", object);
    if (result.count() > 0)
        answer->setValueList(result);
    return answer;
}

zel_Property* definitionObject(zel_PropertyObject* object, const std::wstring& name)
{
    using namespace builtins_tree;
    const Words spec = vc_split(wordOf(name, 1), L';');
    vc_Collection<zel_WorldObject> candidates;
    zel_ObjectManagerRules::current().defaultObjects(candidates);
    filterByTradeAndType(candidates, spec);

    zel_ListProperty* answer = newAnswer("P_definitionobject", object);
    answer->setValueList(asObjects(candidates));
    return answer;
}

zel_Property* defaultObject(zel_PropertyObject* object, const std::wstring& name)
{
    using namespace builtins_tree;
    const Words spec = vc_split(wordOf(name, 1), L';');
    // The conditions: the rest after word 0 without its first three ";"-separated words.
    const std::wstring rest = restAfter(name, 1);
    std::wstring conditions;
    std::size_t at = 0;
    for (int i = 0; i < 3 && at != std::wstring::npos; ++i) {
        at = rest.find(L';', at);
        if (at != std::wstring::npos)
            ++at;
    }
    if (at != std::wstring::npos)
        conditions = rest.substr(at);

    vc_Collection<zel_WorldObject> candidates;
    zel_ObjectManagerRules::current().libraryObjects(candidates);
    filterByTradeAndType(candidates, spec);

    const std::wstring& library = wordAt(spec, 2);
    if (!library.empty()) {
        const zel_UcString pattern(library.c_str());
        for (std::uint32_t i = candidates.count(); i-- > 0;)
            if (!zel_UcString(candidates.at(i)->getDefaultObjectLibrary().asWChar()).wildCardCheck(pattern, true))
                candidates.removeAt(i);
    }

    Objects result = asObjects(candidates);
    if (!conditions.empty()) {
        // Conditions that no engine can judge hold for no object.
        if (zel_CalculationManager* calculations = ow_GlobalContext::instance().calculationManager())
            calculations->filterByConditions(object, result, zel_UcString(conditions.c_str()));
        else
            result.clear();
    }

    zel_ListProperty* answer = newAnswer("P_defaultobject", object);
    answer->setValueList(result);
    return answer;
}

}  // namespace firstword
