#include "mfc_infoDialog.h"

#include "kit.h"
#include "zel_LangInterface.h"

#include <string>

namespace mfc_infodialog {

std::wstring textOf(const wchar_t* text)
{
    return text != nullptr ? std::wstring(text) : std::wstring();
}

// The question belongs to the innermost modal window, else to no window.
ui::Handle ownerHandle()
{
    VWindow* top = VNotifier::instance().modalTop();
    return top != nullptr ? static_cast<ui::Handle>(top->handle()) : 0;
}

}  // namespace mfc_infodialog

int mfc_infoDialog(int dialogType, const wchar_t* title, const wchar_t* sheet, const wchar_t* message,
                   const wchar_t* button1, const wchar_t* button2, const wchar_t* button3, int /*buttons*/)
{
    using mfc_infodialog::textOf;
    ui::Question question;
    question.caption = textOf(title);
    const std::wstring heading = textOf(sheet);
    question.text = heading.empty() ? textOf(message) : heading + L"\n\n" + textOf(message);
    if (dialogType == 1) {
        // An information: the user only acknowledges it.
        const std::wstring ok = textOf(button1);
        question.buttons = {ok.empty() ? zel_LangInterface::langStr(vc_String(L"TEXT_OK")).wstr() : ok};
    } else {
        question.buttons = {textOf(button1), textOf(button2)};
        if (dialogType == 5)
            question.buttons.push_back(textOf(button3));
    }
    const int count = static_cast<int>(question.buttons.size());
    question.defaultButton = 1;
    const int answer = ui::Core::instance().ask(mfc_infodialog::ownerHandle(), question);
    if (answer < 1 || answer > count)
        return mfc_info::kClosed;
    return mfc_info::kFirstButton + answer - 1;
}
