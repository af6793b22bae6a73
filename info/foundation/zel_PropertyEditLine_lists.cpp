// The partners of the property edit line that list something: numbers in
// a step line (with the unit list of a magnitude), the allowed values of a
// property, and the objects a quick link may point to.

#include "zel_PropertyEditLine.h"

#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_Text.h"
#include "zel_EditLine.h"
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_PropertyValueBox.h"
#include "zel_QuickEditLine.h"
#include "zel_StepLine.h"
#include "zel_UcString.h"
#include "zel_UnitElement.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace zel_PropertyEditLine_lists_cpp {
// The part of a word of the value list before "%" (the whole word without one).
std::wstring valuePart(const std::wstring& word)
{
    const std::size_t percent = word.find(L'%');
    return percent == std::wstring::npos ? word : word.substr(0, percent);
}

double numberOf(const std::wstring& text)
{
    return std::wcstod(text.c_str(), nullptr);
}

// The same average character width the quick filter line measures with.
int averageCharWidth(const VFont* font)
{
    const int size = font != nullptr ? font->size() : 8;
    return std::max(1, (size * 96 / 72 + 1) / 2);
}
}  // namespace zel_PropertyEditLine_lists_cpp

std::wstring zel_PropertyEditLine::valueListPart(int index) const
{
    return zel_PropertyEditLine_lists_cpp::valuePart(vc_wide(m_valueList.word(index)));
}

void zel_PropertyEditLine::makeStepLine(const VFrame& frame, zel_Property& property)
{
    m_stepLine = new zel_StepLine(frame, this, 1);
    ow_PropertyDefinition* definition = property.definition();
    // A step list of one word is the step size.
    if (definition != nullptr && definition->step().wordNumber() == 1)
        m_stepLine->setStep(zel_PropertyEditLine_lists_cpp::numberOf(vc_wide(definition->step().word(0))));
}

void zel_PropertyEditLine::setStepLimits(zel_Property& property)
{
    ow_PropertyDefinition* definition = property.definition();
    if (definition != nullptr && definition->hasMinimum())
        m_stepLine->setMinimum(definition->minimum());
    if (definition != nullptr && definition->hasMaximum())
        m_stepLine->setMaximum(definition->maximum());
    m_stepLine->setDecimals(property.decimalPlaces());
}

void zel_PropertyEditLine::showStepLine()
{
    placePartner(m_stepLine, false);
    if (m_stepLine->editField() != nullptr) {
        m_stepLine->editField()->setFocus();
        m_stepLine->selectAll();
    }
    // A commit compares with what the step line shows, which is rounded to
    // its decimals: a line left as it was stores nothing.
    m_editText = m_stepLine->valueText();
}

void zel_PropertyEditLine::loadNumber(zel_Property& property)
{
    if (m_stepLine == nullptr) {
        const VFrame own = frame();
        makeStepLine(VFrame{0, 0, own.width, own.height}, property);
    }
    setStepLimits(property);
    if (m_dataType == ow_PropertyDataType::INTEGER && !property.isEmpty())
        m_stepLine->setInt(property.intValue());
    else
        m_stepLine->setValueText(vc_String(property.value().asWChar()));
    showStepLine();
}

void zel_PropertyEditLine::loadMagnitude(zel_Property& property)
{
    if (m_stepLine == nullptr && m_valueBox == nullptr) {
        const VFrame own = frame();
        const int d = 2 * (own.width / 3);
        m_valueBox =
            new zel_PropertyValueBox(VFrame{d - 1, 0, own.width - d + 1, own.height}, this, kValueListHeight, false);
        m_valueBox->uponChosen([this] { onUnitChosen(); });
        makeStepLine(VFrame{0, 0, d, own.height}, property);
    }
    if (m_stepLine == nullptr)
        return;  // the line listed allowed values before: no room for a step line
    setStepLimits(property);
    if (!m_viewUnit.isEmpty()) {
        m_stepLine->setUnit(m_viewUnit);
        m_stepLine->setMagnitude(property.magnitude());
        fillUnitList(m_viewUnit);
    } else {
        wchar_t text[64];
        std::swprintf(text, 64, L"%.15g", property.doubleValue());
        m_stepLine->setValueText(vc_String(text));
        fillUnitList(vc_String(property.definitionUnit().asWChar()));
    }
    if (m_valueBox != nullptr) {
        m_valueBox->setFont(font());
        placePartner(m_valueBox, false);
    }
    showStepLine();
}

void zel_PropertyEditLine::fillUnitList(const vc_String& unit)
{
    if (m_valueBox == nullptr || m_object == nullptr)
        return;
    ow_GlobalElements* elements = m_object->globalElements();
    zel_UnitElement* element = elements != nullptr ? elements->unitElement(zel_UcString(unit.wstr().c_str())) : nullptr;
    if (element == nullptr)
        return;
    vc_Collection<zel_UnitElement> sameBase;
    elements->unitElements(vc_String(element->ucBaseUnit().asWChar()), sameBase);
    std::vector<std::wstring> units{unit.wstr()};
    for (std::uint32_t i = 0; i < sameBase.count(); ++i) {
        const std::wstring calc = sameBase.at(i)->ucCalcUnit().asWChar();
        if (calc != unit.wstr())
            units.push_back(calc);
    }
    m_valueBox->setEntries(std::move(units));
    m_valueBox->setSelection(0);
    if (font() != nullptr) {
        std::size_t widest = 0;
        for (const std::wstring& entry : m_valueBox->entries())
            widest = std::max(widest, entry.size());
        const int width = int(widest) * zel_PropertyEditLine_lists_cpp::averageCharWidth(font()) + 10;
        m_valueBox->setDropDownWidth(std::min(width, kWidestUnitList));
    }
}

void zel_PropertyEditLine::onUnitChosen()
{
    if (m_stepLine == nullptr || m_valueBox == nullptr)
        return;
    const zel_Magnitude shown = m_stepLine->getMagnitude();
    m_stepLine->setUnit(vc_String(m_valueBox->selectedText().c_str()));
    m_stepLine->setMagnitude(shown);
}

bool zel_PropertyEditLine::linkedToQuickEdit(zel_Property& property)
{
    const std::wstring formula = property.resolvedFormula().asWChar();
    const std::size_t open = formula.find(L'(');
    const std::size_t close = formula.find(L')', open == std::wstring::npos ? 0 : open);
    if (open == std::wstring::npos || close == std::wstring::npos || m_object == nullptr)
        return false;
    const zel_TokenString words(zel_String(formula.substr(open + 1, close - open - 1).c_str()), ",");
    ow_PropertyManager* manager = m_object->propertyManager();
    ow_PropertyDefinition* linked =
        manager != nullptr ? manager->definition(words.word(2).asChar(), words.word(0)) : nullptr;
    return linked != nullptr && linked->accessType() == ow_PropertyAccessType::QUICKEDIT;
}

void zel_PropertyEditLine::loadAllowedValues(zel_Property& property, double viewNumber)
{
    using namespace zel_PropertyEditLine_lists_cpp;
    using A = ow_PropertyAccessType;
    m_valueList = property.definition()->step();
    if (m_valueBox == nullptr) {
        m_editableList =
            m_accessType == A::QUICKEDIT || (m_accessType == A::LINKSUBPROP && linkedToQuickEdit(property));
        const VFrame own = frame();
        m_valueBox =
            new zel_PropertyValueBox(VFrame{0, 0, own.width, own.height}, this, kValueListHeight, m_editableList);
    }
    m_shownValues.clear();
    std::vector<std::wstring> entries;
    const std::wstring unitSuffix = m_viewUnit.isEmpty() ? std::wstring() : L" " + m_viewUnit.wstr();
    for (int i = 0; i < m_valueList.wordNumber(); ++i) {
        const std::wstring word = vc_wide(m_valueList.word(i));
        std::wstring shown;
        if (word.find(L'%') != std::wstring::npos) {
            shown = valuePart(word);
            if (m_format != nullptr) {
                zel_Property listed(property);
                listed.setValue(shown.c_str());
                shown = m_format->displayText(&listed).asWChar();
            }
            entries.push_back(shown);
        } else {
            shown = word;
            entries.push_back(word + unitSuffix);
        }
        m_shownValues.push_back(shown);
    }
    m_valueBox->setEntries(std::move(entries));
    int selected = -1;
    for (std::size_t i = 0; i < m_shownValues.size() && selected < 0; ++i) {
        const std::wstring& shown = m_shownValues[i];
        bool same = false;
        if (m_dataType == ow_PropertyDataType::MAGNITUDE)
            same = numberOf(shown) == viewNumber;
        else if (m_dataType == ow_PropertyDataType::REAL)
            same = numberOf(shown) == numberOf(m_editText.wstr());
        else
            same = shown == m_editText.wstr() || valueListPart(int(i)) == m_editText.wstr();
        if (same)
            selected = int(i);
    }
    if (selected >= 0)
        m_valueBox->setSelection(selected);
    else
        m_valueBox->setShownText(m_editText.wstr() + unitSuffix);
    placePartner(m_valueBox, false);
    if (m_accessType != A::QUICKEDIT && !m_editableList)
        m_valueBox->openList();
}

void zel_PropertyEditLine::collectLinkedMajors(zel_PropertyObject* owner, const zel_TokenString& types, int linkKinds,
                                               vc_Collection<zel_PropertyObject>& majors)
{
    owner->collectMajorObjectsBySpec(majors, linkKinds, types, types);
    if (ow_UserManager* users = ow_UserManager::instance())
        users->filterByAcl(majors);
}

void zel_PropertyEditLine::loadQuickLink(zel_Property& property)
{
    using A = ow_PropertyAccessType;
    // The object the value belongs to: the line's object, or the object a
    // row of a property table stands for (the commit links that one).
    zel_PropertyObject* object = property.owner() != nullptr ? property.owner() : m_object;
    zel_TokenString words(zel_String(property.resolvedFormula().asWChar()), ".");
    zel_PropertyObject* root = nullptr;
    if (m_accessType == A::MAJORQUICKLINK) {
        vc_Collection<zel_PropertyObject> majors;
        collectLinkedMajors(object, zel_TokenString(words.word(0), ","), ow_LinkKind::STRUCTURE, majors);
        root = majors.count() != 0 ? majors.at(0) : nullptr;
        words.delWord(0);
    } else {
        root = object->project();
    }
    const zel_TokenString types(words.word(0), ":");
    // A composite link shows only the first of the properties it names.
    const zel_String shown =
        m_accessType == A::QUICKCOMPLINK ? zel_TokenString(words.word(1), ",").word(0) : words.word(1);
    zel_PropertyObject* current = nullptr;
    vc_Collection<zel_PropertyObject> linked;
    if (m_accessType == A::QUICKCOMPLINK) {
        collectLinkedMajors(object, types, ow_LinkKind::COMPOSITE, linked);
        if (linked.count() == 1)
            current = linked.at(0);
    } else {
        collectLinkedMajors(object, types, ow_LinkKind::STRUCTURE, linked);
        if (linked.count() != 0)
            current = linked.at(0);
    }
    if (m_quickLinkList == nullptr) {
        const VFrame own = frame();
        m_quickLinkList = new zel_QuickEditLine(VFrame{0, 0, own.width, kQuickLinkHeight}, this, font(),
                                                zel_QuickEditLine::kDropDownList);
    }
    m_noQuickLinkRoot = root == nullptr && m_accessType != A::QUICKCOMPLINK;
    if (root != nullptr) {
        m_quickLinkList->fillObjects(root, types, shown, object);
        m_quickLinkList->selectObject(current);
    }
    placePartner(m_quickLinkList, true);
}
