// STAND-IN for the formula engine's evaluation (zel_CalculationManager::
// evaluate): only the two forms that designate a property of another object,
// which linked properties (LINKSUBPROP, LINKMAJPROP) write through:
//     SUBPROPERTY(types,index[:key:value],name)   a direct sub object
//     MAJPROPERTY(types.name)                    the first direct major object
// over structure and composite links. Not yet: the rest of the formula
// language, and the creation of a missing sub object in write mode (the
// write then finds no target and nothing is written through).

#include "zel_CalculationManager.h"

#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <cwchar>
#include <string>

namespace {

// The text between "FORM(" and the matching last ")"; false when the
// formula is not of that form.
bool argumentsOf(const std::wstring& formula, const wchar_t* form, std::wstring& arguments)
{
    const std::size_t length = std::wcslen(form);
    if (formula.compare(0, length, form) != 0 || formula.size() <= length || formula.back() != L')')
        return false;
    arguments = formula.substr(length, formula.size() - length - 1);
    return true;
}

// The designated property of target: itself when designate is set, else
// its value copied into value.
zel_Property* designated(zel_PropertyObject* target, const std::wstring& name, zel_Property* value, bool designate)
{
    zel_Property* found = target->getProperty(zel_UcString(name.c_str()));
    if (!found) {
        value->setValueText(L"");
        return value;
    }
    if (designate)
        return found;
    value->setValue(found->value());
    value->setReadOnly(found->isReadOnly());
    target->deleteProperty(found);
    return value;
}

zel_TokenString typeCodes(const std::wstring& types)
{
    return zel_TokenString(vc_String(types).asChar(), ":");
}

}  // namespace

zel_Property* zel_CalculationManager::evaluate(zel_PropertyObject* object, const zel_UcString& formula,
                                               zel_Property* value, bool designate)
{
    if (!object || !value || ow_KernelState::instance().isCalculationOff())
        return nullptr;
    const std::wstring text = formula.asWChar();
    std::wstring arguments;
    const int links = ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE;
    if (argumentsOf(text, L"SUBPROPERTY(", arguments)) {
        const vc_TokenString words(vc_String(arguments), vc_String(L","));
        if (words.wordNumber() < 3)
            return nullptr;
        vc_Collection<zel_PropertyObject> subs;
        // Plant objects filter their sub and major objects by the second list.
        object->collectSubObjectsBySpec(subs, links, zel_TokenString("", ":"), typeCodes(words.word(0).wstr()));
        const vc_TokenString selector(words.word(1), vc_String(L":"));
        const long index = std::wcstol(selector.word(0).asWChar(), nullptr, 10);
        zel_PropertyObject* target = nullptr;
        if (index == -1) {
            const vc_String key = selector.word(1);
            const vc_String wanted = selector.word(2);
            for (uint32_t i = 0; i < subs.count() && !target; ++i)
                if (subs.at(i) && subs.at(i)->getPropertyValue(key.asWChar()) == wanted)
                    target = subs.at(i);
        } else if (index >= 0 && index < long(subs.count())) {
            target = subs.at(uint32_t(index));
        }
        if (!target)
            return designate ? nullptr : value;
        return designated(target, words.word(2).wstr(), value, designate);
    }
    if (argumentsOf(text, L"MAJPROPERTY(", arguments)) {
        const std::size_t dot = arguments.find(L'.');
        if (dot == std::wstring::npos)
            return nullptr;
        vc_Collection<zel_PropertyObject> majors;
        object->collectMajorObjectsBySpec(majors, links, zel_TokenString("", ":"),
                                          typeCodes(arguments.substr(0, dot)));
        if (majors.count() == 0 || !majors.at(0)) {
            value->setValueText(L"");
            return value;
        }
        return designated(majors.at(0), arguments.substr(dot + 1), value, designate);
    }
    return nullptr;
}
