// The terms of the formula language (literals, numbers, names, language
// texts and the four operators) and the IF chains with their conditions and
// comparisons.

#include "OCALCMGR_detail.h"

#include "ow_KernelState.h"
#include "vc_Split.h"
#include "zel_LangInterface.h"

using namespace calcmgr;
using zel_Formula::Comparison;
using zel_Formula::Term;

namespace {

bool isEmptyNumber(zel_Property* value)
{
    return zel_Formula::readDouble(valueOf(value)) == 999999999.0;
}

bool isWordResult(zel_Property* value)
{
    const int type = value->dataType();
    return type == ow_PropertyDataType::TEXT || type == ow_PropertyDataType::MEMO;
}

void evaluateNode(zel_CalculationManager* manager, zel_PropertyObject* object, zel_Property* result, const Term& term,
                  bool rawValues)
{
    switch (term.kind) {
    case Term::WholeLiteral:
    case Term::Quoted:
    case Term::Number:
        result->setValueText(term.text.c_str());
        return;
    case Term::Pi:
        result->setValueText(L"3.141592654");
        return;
    case Term::Operation: {
        zel_Property working(*result);
        if (term.op == L'*' || term.op == L'/')
            resetValue(&working);
        bool first = true;
        for (const Term::Part& part : term.parts) {
            if (part.call)
                manager->evaluateFormula(object, uc(part.text), &working, false);
            else
                evaluateNode(manager, object, &working, *part.term, false);
            if (first) {
                first = false;
                if (result->accessType() == ow_PropertyAccessType::COUNTABLE)
                    result->setValueText(working.formattedValue());
                else
                    result->setValueText(working.value());
                continue;
            }
            switch (term.op) {
            case L'+':
                *result += working;
                break;
            case L'-':
                *result -= working;
                break;
            case L'*':
                *result *= working;
                break;
            default:
                // A division by 0 makes the whole result 0; further parts go
                // on from there.
                if (working.doubleValue() != 0.0)
                    *result /= working;
                else
                    result->setValueText(L"0");
                break;
            }
        }
        return;
    }
    case Term::Hash: {
        zel_Property* named = fetch(object, term.text);
        if (!named)
            return;
        if (isEmptyNumber(named)) {
            result->setValueText(isNumberType(named->dataType()) ? L"0" : L"");
        } else if (named->accessType() == ow_PropertyAccessType::COUNTABLE) {
            result->setValueText(named->formattedValue());
        } else if (!valueOf(named).empty()) {
            const std::wstring key = ws(object->type()) + L" " + ws(named->name()) + L"_" + valueOf(named);
            result->setValueText(zel_LangInterface::langStr(vc_String(key.c_str())).asWChar());
        }
        release(object, named);
        return;
    }
    case Term::Name: {
        if (term.text == ws(result->name())) {
            result->setValueText(kWrongFormula);
            return;
        }
        zel_Property* named = fetch(object, term.text);
        if (!named) {
            result->setValueText(L"");
            return;
        }
        if (isEmptyNumber(named)) {
            if (result->dataType() == ow_PropertyDataType::MEMO)
                result->setValueText(named->formattedValue());
            else
                result->setValueText(isNumberType(named->dataType()) ? L"0" : L"");
        } else if (named->accessType() == ow_PropertyAccessType::COUNTABLE) {
            result->setValueText(named->formattedValue());
        } else if (rawValues || !isWordResult(result)) {
            result->setValueText(named->value());
        } else {
            result->setValueText(named->formattedValue());
        }
        release(object, named);
        return;
    }
    }
}

// A property reached by a dotted reference "T1,T2.NAME": of the only major
// object (project, structure and composite links, in that order) of the
// types; null with none or more than one. owner receives that object.
zel_Property* dottedProperty(zel_PropertyObject* object, const std::wstring& reference, zel_PropertyObject*& owner)
{
    owner = nullptr;
    const zel_Formula::Words parts = vc_split(reference, L'.', vc_Pieces::allOrNone);
    const zel_TokenString codes = typeCodes(zel_Formula::word(parts, 0), ",");
    vc_Collection<zel_PropertyObject> majors;
    for (const int kind : {int(ow_LinkKind::PROJECT), int(ow_LinkKind::STRUCTURE), int(ow_LinkKind::COMPOSITE)})
        directMajors(object, kind, codes, majors);
    if (majors.count() != 1 || !majors.at(0))
        return nullptr;
    owner = majors.at(0);
    return fetch(owner, zel_Formula::word(parts, 1));
}

// Whether the relation needs "greater" (the values' own test of it).
bool asksGreater(Comparison::Op op)
{
    return op == Comparison::Greater || op == Comparison::GreaterOrEqual;
}

bool relationHolds(Comparison::Op op, bool less, bool equal, bool greater)
{
    switch (op) {
    case Comparison::Less:
        return less;
    case Comparison::Greater:
        return greater;
    case Comparison::Equal:
        return equal;
    case Comparison::NotEqual:
        return !equal;
    case Comparison::GreaterOrEqual:
        return equal || greater;
    case Comparison::LessOrEqual:
        return equal || less;
    default:
        return false;
    }
}

// The value word of a chosen step: a property of the object, a dotted
// reference, or the word itself.
void assignValueWord(zel_PropertyObject* object, zel_Property* value, const std::wstring& word)
{
    if (word.find(L'.') == std::wstring::npos) {
        zel_Property* named = fetch(object, word);
        if (named) {
            value->setValue(named->value());
            release(object, named);
        } else {
            value->setValueText(word.c_str());
        }
        return;
    }
    const zel_Formula::Words parts = vc_split(word, L'.', vc_Pieces::allOrNone);
    const zel_TokenString codes = typeCodes(zel_Formula::word(parts, 0), ",");
    vc_Collection<zel_PropertyObject> majors;
    for (const int kind : {int(ow_LinkKind::PROJECT), int(ow_LinkKind::STRUCTURE), int(ow_LinkKind::COMPOSITE)})
        directMajors(object, kind, codes, majors);
    if (majors.count() == 1 && majors.at(0))
        value->setValue(majors.at(0)->getPropertyValue(zel_Formula::word(parts, 1).c_str()).asWChar());
}

}  // namespace

zel_Property* zel_CalculationManager::evaluateTerm(zel_PropertyObject* object, zel_Property* result,
                                                   const zel_UcString& term, bool rawValues)
{
    if (ow_KernelState::instance().isCalculationOff())
        return nullptr;
    const std::wstring text = zel_Formula::normaliseTerm(ws(term));
    if (!object || !result)
        return result;
    Bound bound;
    if (!bound.ok() || text.size() > kMaxFormulaLength) {
        result->setValueText(kWrongFormula);
        return result;
    }
    evaluateNode(this, object, result, *zel_Formula::parseTerm(text), rawValues);
    return result;
}

bool zel_CalculationManager::evaluateCondition(zel_PropertyObject* object, zel_Property* value,
                                               const zel_UcString& condition)
{
    if (!condition.asWChar())
        return false;
    return evaluateCondition(object, value, zel_Formula::parseCondition(ws(condition)));
}

bool zel_CalculationManager::evaluateCondition(zel_PropertyObject* object, zel_Property* value,
                                               const zel_Formula::Condition& condition)
{
    bool result = true;
    for (const auto& group : condition) {
        for (const Comparison& comparison : group) {
            result = evaluateComparison(object, value, comparison);
            if (result)
                break;
        }
        if (!result)
            return false;
    }
    return result;
}

bool zel_CalculationManager::evaluateComparison(zel_PropertyObject* object, zel_Property* value,
                                                const zel_Formula::Comparison& c)
{
    if (c.op == Comparison::None)
        return false;
    const bool existence = c.op == Comparison::Exists || c.op == Comparison::NotExists;
    zel_PropertyObject* leftOwner = object;
    zel_PropertyObject* rightOwner = object;
    zel_Property* left = fetch(object, c.left);
    zel_Property* right = existence || c.right.empty() ? nullptr : fetch(object, c.right);
    bool literalLeft = false;
    if (!left) {
        if (c.left.find(L'.') != std::wstring::npos) {
            left = dottedProperty(object, c.left, leftOwner);
        } else if (!existence) {
            left = new zel_Property(*value);
            left->setValueText(c.left.c_str());
            literalLeft = true;
        }
    }
    bool holds = false;
    if (existence) {
        holds = c.op == Comparison::Exists ? left != nullptr : left == nullptr;
    } else if (left && !right && c.right.find(L'.') == std::wstring::npos) {
        std::wstring literal = c.right;
        if (literal.find(L'"') != std::wstring::npos)
            literal = zel_Formula::word(vc_split(literal, L'\"', vc_Pieces::allOrNone), 1);
        const zel_UcString text = uc(literal);
        const bool less = left->isLessThanText(text);
        const bool equal = left->isEqualToText(text);
        holds = relationHolds(c.op, less, equal, asksGreater(c.op) && left->isGreaterThanText(text));
    } else {
        if (left && !right)
            right = dottedProperty(object, c.right, rightOwner);
        if (left && right) {
            const bool less = left->isLess(*right);
            const bool equal = left->isEqual(*right);
            holds = relationHolds(c.op, less, equal, asksGreater(c.op) && left->isGreater(*right));
        }
    }
    if (literalLeft)
        delete left;
    else
        release(leftOwner, left);
    release(rightOwner, right);
    return holds;
}

bool zel_CalculationManager::evaluateComparison(zel_PropertyObject* object, zel_Property* value,
                                                const zel_UcString& comparison)
{
    if (!comparison.asWChar())
        return false;
    return evaluateComparison(object, value, zel_Formula::parseComparison(ws(comparison)));
}

zel_Property* zel_CalculationManager::evaluateIf(zel_PropertyObject* object, zel_Property* value,
                                                 const zel_Formula::Formula& chain, std::size_t position, bool& done)
{
    done = false;
    if (ow_KernelState::instance().isCalculationOff() || !object || !value)
        return nullptr;
    const zel_Formula::Words& pieces = chain.pieces;
    const std::wstring keyword = zel_Formula::word(pieces, position);
    if (keyword == L"IF" && position != 0)
        return nullptr;  // an IF may only open the chain
    if ((keyword == L"IF" || keyword == L"ELSEIF") && zel_Formula::word(pieces, position + 2) == L"THEN") {
        const std::size_t condition = (position + 1) / 2;
        if (condition < chain.conditions.size() && evaluateCondition(object, value, chain.conditions[condition])) {
            assignValueWord(object, value, zel_Formula::word(pieces, position + 3));
            done = true;
        }
    } else if (keyword == L"ELSE") {
        assignValueWord(object, value, zel_Formula::word(pieces, position + 1));
        done = true;
    }
    return value;
}
