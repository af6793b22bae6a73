#include "ITABVIEW_replace_dialog.h"

#include "kit.h"
#include "ui_Core.h"
#include "vc_Text.h"

#include <cwctype>
#include <string>

namespace ITABVIEW_replace_dialog_cpp {}  // namespace ITABVIEW_replace_dialog_cpp

V_CLASS_DEFINE(giu_SearchReplaceDialog, zel_InfoObject)

giu_SearchReplaceDialog::giu_SearchReplaceDialog() : zel_InfoObject(nullptr) {}

giu_SearchReplaceDialog::giu_SearchReplaceDialog(VWindow* owner) : zel_InfoObject(owner)
{
    loadDialog(vc_String(L"igsearch.vrf"), vc_String(L"SearchReplace"));
    if (!isLoaded())
        return;
    m_findText = kit_cast<VEditLine>(findControl(vc_String(L"findtext")));
    m_replaceText = kit_cast<VEditLine>(findControl(vc_String(L"replacetext")));
    m_matchCase = kit_cast<VCheckBox>(findControl(vc_String(L"matchcase")));
    const struct {
        const wchar_t* name;
        Target giu_SearchReplaceDialog::*target;
    } buttons[] = {{L"findbutton", &giu_SearchReplaceDialog::m_find},
                   {L"replacebutton", &giu_SearchReplaceDialog::m_replace},
                   {L"replaceallbutton", &giu_SearchReplaceDialog::m_replaceAll}};
    for (const auto& b : buttons)
        if (auto* button = kit_cast<VButton>(findControl(vc_String(b.name))))
            button->uponClick([this, target = b.target] { call(this->*target); });
    bindStandardControls(nullptr);
    showReplaceControls();
}

giu_SearchReplaceDialog::~giu_SearchReplaceDialog() = default;

void giu_SearchReplaceDialog::setFindHandler(VWindow* window, Handler handler)
{
    m_find = {window, handler};
}

void giu_SearchReplaceDialog::setReplaceHandler(VWindow* window, Handler handler)
{
    m_replace = {window, handler};
}

void giu_SearchReplaceDialog::setReplaceAllHandler(VWindow* window, Handler handler)
{
    m_replaceAll = {window, handler};
}

void giu_SearchReplaceDialog::call(const Target& target)
{
    if (target.handler != nullptr && target.window != nullptr)
        target.handler(target.window);
}

int giu_SearchReplaceDialog::defaultAction()
{
    call(m_find);
    return 1;
}

void giu_SearchReplaceDialog::run()
{
    if (!isLoaded())
        return;
    // The window comes back with the focus in the find line and the last
    // text chosen whole: what the user types replaces it instead of being
    // added to it (F3 searches for the last text again without the window).
    if (m_findText != nullptr) {
        m_findText->setFocus();
        ui::Core::instance().setSelection(m_findText->handle(), 0, int(m_findText->text().size()), false);
    }
    showModal();
}

const wchar_t* giu_SearchReplaceDialog::searchText()
{
    m_pattern = m_findText != nullptr ? m_findText->text() : std::wstring();
    return m_pattern.c_str();
}

std::size_t giu_SearchReplaceDialog::find(const std::wstring& text, std::size_t from)
{
    const std::wstring pattern = searchText();
    if (pattern.empty())
        return std::wstring::npos;
    if (searchOption())
        return text.find(pattern, from);
    return vc_lower(text).find(vc_lower(pattern), from);
}

int giu_SearchReplaceDialog::matches(const wchar_t* text)
{
    return text != nullptr && find(text, 0) != std::wstring::npos ? 1 : 0;
}

void giu_SearchReplaceDialog::setReplaceMode(int on)
{
    m_replaceMode = on != 0 ? 1 : 0;
    showReplaceControls();
}

void giu_SearchReplaceDialog::showReplaceControls()
{
    for (const wchar_t* name : {L"replacelabel", L"replacetext", L"replacebutton", L"replaceallbutton"}) {
        if (VWindow* control = findControl(vc_String(name))) {
            if (m_replaceMode != 0)
                control->show();
            else
                control->hide();
        }
    }
}

bool giu_SearchReplaceDialog::replaceIn(vc_String& text)
{
    std::wstring value = text.wstr();
    std::size_t at = find(value, 0);
    if (at == std::wstring::npos)
        return false;
    const std::size_t length = m_pattern.size();
    const std::wstring replacement = m_replaceText != nullptr ? m_replaceText->text() : std::wstring();
    while (at != std::wstring::npos) {
        value.replace(at, length, replacement);
        at = find(value, at + replacement.size());
    }
    text = vc_String(value);
    return true;
}

bool giu_SearchReplaceDialog::searchOption()
{
    return m_matchCase != nullptr && m_matchCase->isChecked();
}
