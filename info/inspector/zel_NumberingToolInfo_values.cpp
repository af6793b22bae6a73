// The text sheet's lists of the numbering tool: the step values of the
// property, the objects a quick link can point to, the units of a
// magnitude, and the memo editor that turns lines into text entries.
#include "zel_NumberingToolInfo.h"

#include "ObjectEvalUtil.h"
#include "giu_SuiteDialogs.h"
#include "kit_Window.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_UserManager.h"
#include "vc_Split.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_ObjectSorter.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_PropertyValueBox.h"
#include "zel_QuickEditLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UnitElement.h"
#include "zel_UpdateManagerInfo.h"

#include <cstdio>

namespace zel_NumberingToolInfo_values_cpp {

bool hasProperty(zel_PropertyObject* object, const vc_String& name)
{
    zel_OwnedProperty p(object, zel_UcString(name.wstr().c_str()));
    if (!p)
        return false;
    return true;
}

}  // namespace zel_NumberingToolInfo_values_cpp

namespace ztv = zel_NumberingToolInfo_values_cpp;

void zel_NumberingToolInfo::fillValueList(zel_Property* sample)
{
    if (sample == nullptr || m_valueList == nullptr)
        return;
    m_linkCandidates.clear();
    m_stepValues = vc_TokenString();
    m_chosenObject = nullptr;
    m_typedValue = vc_String();
    const int access = sample->accessType();
    zel_PropertyObject* owner = sample->owner();
    bool container = true;
    if (m_linkMode && owner != nullptr) {
        const vc_TokenString formula(vc_String(sample->resolvedFormula().asWChar()), vc_String(L"."));
        int first = 0;
        zel_PropertyObject* root = nullptr;
        if (access == ow_PropertyAccessType::MAJORQUICKLINK) {
            vc_Collection<zel_PropertyObject> majors;
            owner->collectMajorObjectsBySpec(majors, ow_LinkKind::STRUCTURE,
                                             zel_TokenString(formula.word(0).asChar(), ","), zel_TokenString("", ","));
            ow_UserManager::instance()->filterByAcl(majors);
            root = majors.count() > 0 ? majors.at(0) : nullptr;
            first = 1;
        } else {
            root = owner->project();
        }
        container = root != nullptr;
        std::vector<std::wstring> lines{zel_LangInterface::langStr(L"TEXT_NONE").wstr()};
        if (root != nullptr) {
            const vc_TokenString types(formula.word(first), vc_String(L":"));
            std::wstring joined;
            for (int i = 0; i < types.wordNumber(); ++i)
                joined += (i > 0 ? L"," : L"") + types.word(i).wstr();
            vc_Collection<zel_PropertyObject> found;
            for (const wchar_t* kind : {L"STRUCTURE", L"COMPOSITE"}) {
                const std::wstring spec = std::wstring(L"name;SUB;") + kind + L";;" + joined + L";" + joined + L";;";
                vc_Collection<zel_PropertyObject> some;
                root->collectObjectsBySpec(some, zel_TokenString(vc_String(spec.c_str()).asChar(), ";"), -1);
                for (std::uint32_t i = 0; i < some.count(); ++i)
                    found.append(some.at(i));
            }
            ow_UserManager::instance()->filterByAcl(found);
            zel_ObjectSorter sorter(zel_TokenString("P_viewstring;ASC", "\t"));
            sorter.sort(found);
            const vc_TokenString condition(formula.word(first + 1), vc_String(L","));
            for (std::uint32_t i = 0; i < found.count(); ++i) {
                zel_PropertyObject* candidate = found.at(i);
                // The candidate's property of word 1 against the edited object's property of word 3 (or
                // the literal value of word 3) by the operator of word 2, as lists and reports compare.
                if (condition.wordNumber() >= 2 &&
                    !ObjectEvalUtil().compareProperties(candidate, condition.word(1), owner, condition.word(3),
                                                        condition.word(2)))
                    continue;
                if (!ztv::hasProperty(candidate, condition.word(0)))
                    continue;
                m_linkCandidates.append(candidate);
            }
        }
        m_linkCandidates.insertAt(0, nullptr);
        for (std::uint32_t i = 1; i < m_linkCandidates.count(); ++i)
            lines.push_back(m_linkCandidates.at(i)->treeText().asWChar());
        m_valueList->setEntries(std::move(lines));
    } else {
        ow_PropertyDefinition* definition = sample->definition();
        const bool listed = access == ow_PropertyAccessType::EDITABLE || access == ow_PropertyAccessType::QUICKEDIT ||
                            access == ow_PropertyAccessType::LINKSUBPROP ||
                            access == ow_PropertyAccessType::LINKMAJPROP ||
                            (access == ow_PropertyAccessType::NOOVERWRITE && definition != nullptr &&
                             definition->step().wordNumber() > 0);
        if (listed && definition != nullptr) {
            m_stepValues = vc_TokenString(vc_String(definition->step().asChar()),
                                          vc_String(definition->step().separator().asChar()));
            std::vector<std::wstring> lines;
            for (int i = 0; i < m_stepValues.wordNumber(); ++i) {
                const std::wstring word = m_stepValues.word(i).wstr();
                // A value with a display part shows the value in the words the
                // language gives it for this type and property.
                const std::size_t percent = word.find(L'%');
                if (percent != std::wstring::npos && owner != nullptr)
                    lines.push_back(zel_PropertyFormat::translatedValue(owner->type().asChar(), sample->name().asChar(),
                                                                        word.substr(0, percent).c_str(),
                                                                        zel_PropertyFormat::currentLanguage().asWChar())
                                        .asWChar());
                else
                    lines.push_back(word);
            }
            m_valueList->setEntries(std::move(lines));
        }
    }
    m_valueList->show();
    m_valueList->raise();
    if (container)
        m_valueList->setFocus();
}

void zel_NumberingToolInfo::fillUnitList(zel_Property* sample)
{
    zel_PropertyObject* owner = sample != nullptr ? sample->owner() : nullptr;
    if (owner == nullptr || m_valueList == nullptr)
        return;
    ow_GlobalElements* elements = owner->globalElements();
    if (elements == nullptr)
        return;
    zel_UcString unit = sample->viewUnit();
    if (unit.length() == 0)
        unit = sample->propertyFormat() != nullptr ? sample->propertyFormat()->unit() : sample->definitionUnit();
    zel_UnitElement* element = elements->unitElement(unit);
    if (element == nullptr)
        return;
    vc_Collection<zel_UnitElement> family;
    elements->unitElements(vc_String(element->ucBaseUnit().asWChar()), family);
    std::vector<std::wstring> lines{unit.asWChar()};
    m_currentUnit = vc_String(unit.asWChar());
    for (std::uint32_t i = 0; i < family.count(); ++i)
        if (std::wstring(family.at(i)->ucCalcUnit().asWChar()) != unit.asWChar())
            lines.push_back(family.at(i)->ucCalcUnit().asWChar());
    m_valueList->setEntries(std::move(lines));
    m_valueList->uponChosen([this] { onUnitChosen(); });
    m_valueList->setSelection(0);
    m_valueList->show();
    m_valueList->raise();
}

void zel_NumberingToolInfo::onUnitChosen()
{
    if (m_valueList == nullptr || m_textLine == nullptr || m_valueList->selection() < 0)
        return;
    const std::wstring unit = m_valueList->entries()[std::size_t(m_valueList->selection())];
    const std::wstring text = m_textLine->text();
    if (!text.empty() && text != L"---") {
        zel_Magnitude value(zel_UcString(text.c_str()), zel_UcString(m_currentUnit.wstr().c_str()));
        char buffer[80];
        std::snprintf(buffer, sizeof buffer, "%f", value.valueIn(zel_UcString(unit.c_str())));
        m_textLine->setText(vc_String(buffer).wstr());
    }
    m_currentUnit = vc_String(unit.c_str());
}

void zel_NumberingToolInfo::onEditMemo()
{
    zel_UpdateManagerInfo::instance()->flushPending();
    vc_String text, other;
    int flag = 0;
    giu_SuiteDialogs::instance().editMemo(text, other, other, other, other, flag);
    if (text.isEmpty() || m_textLine == nullptr)
        return;
    const std::vector<std::wstring> lines = vc_split(text.wstr(), L"\r\n");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        m_textLine->setText(lines[i] + (i + 1 < lines.size() ? L"||" : L""));
        addEntry();
    }
    m_textLine->setText(L"");
}
