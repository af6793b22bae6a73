#include "zel_AutoFilterDialog.h"

#include "kit.h"
#include "vc_Text.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_PropertyValueBox.h"
#include "zel_UcString.h"

#include <cwctype>
#include <string>
#include <vector>

V_CLASS_DEFINE(zel_AutoFilterDialog, zel_InfoObject)

namespace zel_AutoFilterDialog_cpp {

const wchar_t* const kOperators[] = {L"=", L"<", L">", L">=", L"<=", L"<>"};
const wchar_t* const kAnd = L"<&>";
const wchar_t* const kOr = L"<|>";

bool needsQuotes(const std::wstring& text)
{
    return text.find(kAnd) != std::wstring::npos || text.find(kOr) != std::wstring::npos ||
           text.find(L'\'') != std::wstring::npos || (!text.empty() && text.front() == L'"');
}

std::wstring written(const std::wstring& text)
{
    if (!needsQuotes(text))
        return text;
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        if (c == L'"')
            out += L'"';
        out += c;
    }
    return out + L'"';
}

// A double-quoted text at `from`: its content and the position after its
// closing quote; false when none starts there or it is not closed.
bool readQuoted(const std::wstring& text, std::size_t from, std::wstring& content, std::size_t& after)
{
    if (from >= text.size() || text[from] != L'"')
        return false;
    content.clear();
    for (std::size_t i = from + 1; i < text.size(); ++i) {
        if (text[i] != L'"') {
            content += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == L'"') {
            content += L'"';
            ++i;
            continue;
        }
        after = i + 1;
        return true;
    }
    return false;
}

bool connectorAt(const std::wstring& text, std::size_t at)
{
    return text.compare(at, 3, kAnd) == 0 || text.compare(at, 3, kOr) == 0;
}

bool selectByText(zel_PropertyValueBox* field, const std::wstring& text)
{
    if (field == nullptr)
        return false;
    const int entry = field->find(text);
    if (entry < 0)
        return false;
    field->setSelection(entry);
    return true;
}

void putText(zel_PropertyValueBox* field, const std::wstring& text)
{
    if (field != nullptr)
        field->setShownText(text);
}

}  // namespace zel_AutoFilterDialog_cpp

zel_AutoFilterDialog::zel_AutoFilterDialog() : zel_InfoObject(nullptr) {}

zel_AutoFilterDialog::zel_AutoFilterDialog(VWindow* owner) : zel_InfoObject(owner) {}

zel_AutoFilterDialog::~zel_AutoFilterDialog() = default;

void zel_AutoFilterDialog::prepare(IFilterInterface* source)
{
    if (loadedDialog() == nullptr)
        loadDialog(vc_String(L"igendlga.vrf"), vc_String(L"Autofilter-BenSelektion"));
    bindControls(source);
}

void zel_AutoFilterDialog::run(IFilterInterface* source)
{
    prepare(source);
    showModal();
}

void zel_AutoFilterDialog::bindControls(IFilterInterface* source)
{
    using namespace zel_AutoFilterDialog_cpp;
    m_source = source;
    m_andBox = kit_cast<VCheckBox>(findControl(vc_String(L"addoperatorand")));
    if (m_andBox != nullptr) {
        m_andBox->uponClick([this] { andClicked(); });
        m_andBox->setChecked(false);
    }
    m_orBox = kit_cast<VCheckBox>(findControl(vc_String(L"addoperatoror")));
    if (m_orBox != nullptr) {
        m_orBox->uponClick([this] { orClicked(); });
        m_orBox->setChecked(false);
    }
    // A layout names no list entries: the operator fields get the six
    // operators the comparison understands.
    const std::vector<std::wstring> operators(std::begin(kOperators), std::end(kOperators));
    m_firstOperator = kit_cast<zel_PropertyValueBox>(findControl(vc_String(L"operator1")));
    m_secondOperator = kit_cast<zel_PropertyValueBox>(findControl(vc_String(L"operator2")));
    for (zel_PropertyValueBox* field : {m_firstOperator, m_secondOperator}) {
        if (field == nullptr)
            continue;
        setListHeight(field);
        if (field->count() == 0)
            field->setEntries(operators);
        field->setSelection(0);
    }
    if (m_secondOperator != nullptr)
        m_secondOperator->disable();
    m_firstText = kit_cast<zel_PropertyValueBox>(findControl(vc_String(L"operatorstring1")));
    m_secondText = kit_cast<zel_PropertyValueBox>(findControl(vc_String(L"operatorstring2")));
    for (zel_PropertyValueBox* field : {m_firstText, m_secondText}) {
        if (field == nullptr)
            continue;
        field->setEditable(true);
        if (source != nullptr)
            source->fillListBox(field);
    }
    if (m_secondText != nullptr)
        m_secondText->disable();
    bindStandardControls(nullptr);
    if (m_firstText != nullptr)
        m_firstText->setFocus();
}

void zel_AutoFilterDialog::enableSecond()
{
    if (m_secondOperator == nullptr || m_secondText == nullptr)
        return;
    const bool on = (m_andBox != nullptr && m_andBox->isChecked()) || (m_orBox != nullptr && m_orBox->isChecked());
    for (VWindow* field : {static_cast<VWindow*>(m_secondOperator), static_cast<VWindow*>(m_secondText)})
        on ? field->enable() : field->disable();
}

void zel_AutoFilterDialog::andClicked()
{
    if (m_orBox != nullptr)
        m_orBox->setChecked(false);
    enableSecond();
}

void zel_AutoFilterDialog::orClicked()
{
    if (m_andBox != nullptr)
        m_andBox->setChecked(false);
    enableSecond();
}

std::wstring zel_AutoFilterDialog::textOf(zel_PropertyValueBox* field)
{
    return field != nullptr ? field->selectedText() : std::wstring();
}

int zel_AutoFilterDialog::operatorCode(zel_PropertyValueBox* field)
{
    if (field == nullptr)
        return 0;
    const std::wstring text = field->selectedText();
    for (int code = 0; code < 6; ++code)
        if (text == zel_AutoFilterDialog_cpp::kOperators[code])
            return code;
    return 0;
}

const wchar_t* zel_AutoFilterDialog::operatorText(int code)
{
    return code >= 0 && code < 6 ? zel_AutoFilterDialog_cpp::kOperators[code] : L"=";
}

bool zel_AutoFilterDialog::matches(zel_Property* value)
{
    if (value == nullptr)
        return false;
    const bool both = m_andBox != nullptr && m_andBox->isChecked();
    const bool either = m_orBox != nullptr && m_orBox->isChecked();
    auto test = [value](zel_PropertyValueBox* text, zel_PropertyValueBox* op) {
        return value->matches(zel_UcString(textOf(text).c_str()), operatorCode(op));
    };
    if (both && either)
        return false;
    if (both)
        return test(m_firstText, m_firstOperator) && test(m_secondText, m_secondOperator);
    if (either)
        return test(m_firstText, m_firstOperator) || test(m_secondText, m_secondOperator);
    return test(m_firstText, m_firstOperator);
}

bool zel_AutoFilterDialog::matchesTypeName(zel_PropertyObject* object)
{
    if (object == nullptr)
        return false;
    const std::wstring type = vc_lower(zel_LangInterface::langStr(vc_String(object->type().asChar())).wstr());
    const bool first = vc_lower(textOf(m_firstText)) == type;
    const bool second = vc_lower(textOf(m_secondText)) == type;
    const bool both = m_andBox != nullptr && m_andBox->isChecked();
    const bool either = m_orBox != nullptr && m_orBox->isChecked();
    if (both && either)
        return false;
    if (both)
        return first && second;
    if (either)
        return first || second;
    return first;
}

const vc_String& zel_AutoFilterDialog::filterText()
{
    using zel_AutoFilterDialog_cpp::written;
    std::wstring text = L"('";
    text += operatorText(operatorCode(m_firstOperator));
    text += L"'" + written(textOf(m_firstText));
    const wchar_t* connector = nullptr;
    if (m_andBox != nullptr && m_andBox->isChecked())
        connector = zel_AutoFilterDialog_cpp::kAnd;
    else if (m_orBox != nullptr && m_orBox->isChecked())
        connector = zel_AutoFilterDialog_cpp::kOr;
    if (connector != nullptr) {
        text += connector;
        text += L"'";
        text += operatorText(operatorCode(m_secondOperator));
        text += L"'" + written(textOf(m_secondText));
    }
    text += L")";
    m_filterText = vc_String(text);
    return m_filterText;
}

bool zel_AutoFilterDialog::setFromFilterText(const vc_String& filter, IFilterInterface* source)
{
    using namespace zel_AutoFilterDialog_cpp;
    prepare(source);
    const std::wstring text = filter.wstr();
    if (text.compare(0, 2, L"('") != 0)
        return false;
    const std::size_t opEnd = text.find(L'\'', 2);
    if (opEnd == std::wstring::npos || !selectByText(m_firstOperator, text.substr(2, opEnd - 2)))
        return false;

    // The first text: quoted when a connector or the closing parenthesis
    // follows its closing quote, else up to the first connector.
    const std::size_t start = opEnd + 1;
    std::wstring first;
    std::size_t after = 0;
    bool quoted = readQuoted(text, start, first, after) &&
                  (connectorAt(text, after) || (after + 1 == text.size() && text[after] == L')'));
    std::size_t connector = std::wstring::npos;
    if (quoted) {
        connector = connectorAt(text, after) ? after : std::wstring::npos;
    } else {
        const std::size_t a = text.find(kAnd, start);
        const std::size_t o = text.find(kOr, start);
        connector = std::min(a, o);
    }

    if (connector == std::wstring::npos) {
        if (text.empty() || text.back() != L')')
            return false;
        putText(m_firstText, quoted ? first : text.substr(start, text.size() - 1 - start));
        return true;
    }
    putText(m_firstText, quoted ? first : text.substr(start, connector - start));
    if (text.compare(connector, 3, kAnd) == 0) {
        if (m_andBox != nullptr)
            m_andBox->setChecked(true);
        andClicked();
    } else {
        if (m_orBox != nullptr)
            m_orBox->setChecked(true);
        orClicked();
    }
    const std::size_t quote = connector + 3;
    if (quote >= text.size() || text[quote] != L'\'')
        return false;
    const std::size_t op2End = text.find(L'\'', quote + 1);
    if (op2End == std::wstring::npos || !selectByText(m_secondOperator, text.substr(quote + 1, op2End - quote - 1)))
        return false;
    const std::size_t rest = op2End + 1;
    std::wstring second;
    if (readQuoted(text, rest, second, after) && after + 1 == text.size() && text[after] == L')') {
        putText(m_secondText, second);
        return true;
    }
    if (text.size() <= rest || text.back() != L')')
        return false;
    putText(m_secondText, text.substr(rest, text.size() - 1 - rest));
    return true;
}
