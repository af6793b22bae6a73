// ErpInterface: which property stands behind an exchange field (the ERP
// lines of the project's attribute exchange file) and whether an object
// takes part in a run (the object filter of a command).

#include "ErpInterface.h"

#include "ow_GlobalContext.h"
#include "ow_OwnValue.h"
#include "owu_ReportTools.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <memory>
#include <string>

namespace ErpInterface_attributes_cpp {

// The property an alternative's value names: the object's own property
// "P_treeobject.<name>", else one named like the whole value; when the
// object has none the value is a literal.
vc_String comparisonName(const vc_String& value)
{
    const vc_TokenString parts(value, vc_String(L"."));
    vc_String head = parts.word(0);
    if (head.toUpper() == vc_String(L"P_TREEOBJECT"))
        return parts.word(1);
    return value;
}

bool applyOperator(zel_Property& property, const std::wstring& op, zel_Property& value)
{
    if (op == L"LESS")
        return property.isLess(value);
    if (op == L"GREATER")
        return property.isGreater(value);
    if (op == L"EQUAL" || op == L"=")
        return property.isEqual(value);
    if (op == L"NOTEQUAL")
        return !property.isEqual(value);
    if (op == L"GREATEROREQUAL")
        return property.isEqual(value) || property.isGreater(value);
    if (op == L"LESSOREQUAL")
        return property.isEqual(value) || property.isLess(value);
    if (op == L"LIKE")
        return property.matches(value.value(), 0);
    if (op == L"NOTLIKE")
        return property.matches(value.value(), 5);
    return false;
}

// One alternative "name:operator:value". The condition is data: it only
// names properties and picks one of the comparisons above.
bool alternativeHolds(zel_PropertyObject* object, const vc_String& alternative)
{
    const vc_TokenString words(alternative, vc_String(L":"));
    const vc_String valueText = words.word(2);
    const ow_OwnValue property(object, words.word(0).asWChar());
    const ow_OwnValue named(object, comparisonName(valueText).asWChar());
    if (!property)
        return false;
    if (named)
        return applyOperator(*property.get(), words.word(1).wstr(), *named.get());
    // A literal takes the property's kind, so that numbers, magnitudes and
    // dates compare as such.
    const std::unique_ptr<zel_Property> literal(new zel_Property(*property.get()));
    literal->setValueText(valueText.asWChar());
    return applyOperator(*property.get(), words.word(1).wstr(), *literal);
}

bool conditionMatches(zel_PropertyObject* object, const vc_String& condition)
{
    if (!object)
        return false;
    vc_TokenString groups(condition, vc_String(L";&"));
    groups.multiToken(true);
    if (groups.wordNumber() == 0)
        return false;
    try {
        for (int g = 0; g < groups.wordNumber(); ++g) {
            const vc_TokenString alternatives(groups.word(g), vc_String(L","));
            bool holds = alternatives.wordNumber() == 0;
            for (int a = 0; a < alternatives.wordNumber() && !holds; ++a)
                holds = alternativeHolds(object, alternatives.word(a));
            if (!holds)
                return false;
        }
    } catch (...) {
        // A value that cannot be read (a database error on the way) does
        // not keep the object out of the run.
        return true;
    }
    return true;
}

}  // namespace ErpInterface_attributes_cpp

void ErpInterface::readAttributeExchange()
{
    attributeTable.clearAndDestroy();
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    if (!project)
        return;
    owu_ReportTools::readExchangeFile(project, attributeTable);
}

vc_String ErpInterface::exchangeAttributeName(const wchar_t* name, const vc_String& objectText)
{
    const vc_String field(name);
    if (attributeTable.count() == 0)
        return field;
    // Without a command key every ERP line may apply, whatever command
    // pattern it names.
    const bool commandTest = currentCommand && !currentCommand->key.isEmpty();
    return owu_ReportTools::exchangeNameIn(attributeTable, vc_String(L"SAP"), field, objectText,
                                           commandTest ? &currentCommand->key : nullptr);
}

bool ErpInterface::matchesFilter(zel_PropertyObject* object, const zel_String& condition)
{
    // Narrow conditions are text in the ANSI code page.
    return ErpInterface_attributes_cpp::conditionMatches(object, vc_String(condition.asChar()));
}

bool ErpInterface::matchesFilter(zel_PropertyObject* object, const vc_String& condition)
{
    return ErpInterface_attributes_cpp::conditionMatches(object, condition);
}
