// The memo editor of the suite dialogs (see the header).
#include "zel_NumberingToolInfo_memo.h"

#include "kit_Window.h"

#include <string>

V_CLASS_DEFINE(giu_MemoEditor, zel_InfoObject)

namespace zel_NumberingToolInfo_memo_cpp {

// The edit field keeps plain line feeds; the callers speak CR LF.
std::wstring withLineFeeds(const std::wstring& text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n'))
            out += text[i];
    return out;
}

std::wstring withCrLf(const std::wstring& text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r')
            continue;
        if (text[i] == L'\n')
            out += L"\r\n";
        else
            out += text[i];
    }
    return out;
}

}  // namespace zel_NumberingToolInfo_memo_cpp

namespace ztm = zel_NumberingToolInfo_memo_cpp;

giu_MemoEditor::giu_MemoEditor() = default;

giu_MemoEditor::giu_MemoEditor(VWindow* owner) : zel_InfoObject(owner) {}

bool giu_MemoEditor::prepare(const vc_String& text)
{
    loadDialog(L"igendlgb.vrf", L"Memoedit");
    if (loadedDialog() == nullptr)
        return false;
    m_textBox = findControl(L"memotext");
    if (m_textBox != nullptr)
        m_textBox->setText(ztm::withLineFeeds(text.wstr()));
    bindStandardControls(nullptr);
    return true;
}

vc_String giu_MemoEditor::editedText() const
{
    return m_textBox != nullptr ? vc_String(ztm::withCrLf(m_textBox->text()).c_str()) : vc_String();
}

void giu_MemoEditor::applyValues()
{
    m_result = editedText();
    m_stored = true;
}

bool giu_MemoEditor::edit(vc_String& text)
{
    m_stored = false;
    if (!prepare(text))
        return false;
    showModal();
    if (!m_stored || wasAccepted() == 0)
        return false;
    text = m_result;
    return true;
}
