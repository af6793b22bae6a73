#include "mi_KitMessageBoxes.h"

#include "giu_GuiContext.h"
#include "kit.h"
#include "zel_Report.h"

namespace {

std::wstring textOf(const wchar_t* text)
{
    return text != nullptr ? std::wstring(text) : std::wstring();
}

}  // namespace

std::uintptr_t mi_KitMessageBoxes::ownerHandle() const
{
    if (m_owner == nullptr || !VWindow::isLive(m_owner))
        return 0;
    return m_owner->topLevelWindow()->handle();
}

int mi_KitMessageBoxes::messageBoxButtonsDefault(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                                 const wchar_t* button2, const wchar_t* button3, int, int defaultButton)
{
    ui::Question question;
    question.caption = textOf(title);
    question.text = textOf(text);
    question.buttons = {textOf(button1), textOf(button2)};
    if (button3 != nullptr)
        question.buttons.push_back(button3);
    question.defaultButton = defaultButton;
    const int answer = ui::Core::instance().ask(static_cast<ui::Handle>(ownerHandle()), question);
    return answer >= 0 && answer <= static_cast<int>(question.buttons.size()) ? answer : 0;
}

int mi_KitMessageBoxes::messageBoxButtons(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                          const wchar_t* button2, const wchar_t* button3, int sixth)
{
    return messageBoxButtonsDefault(text, title, button1, button2, button3, sixth, 1);
}

int mi_KitMessageBoxes::messageBoxButtonsWithCheck(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                                   const wchar_t* button2, const wchar_t* button3,
                                                   const wchar_t* checkText)
{
    ui::Question question;
    question.caption = textOf(title);
    question.text = textOf(text);
    question.buttons = {textOf(button1), textOf(button2)};
    if (button3 != nullptr)
        question.buttons.push_back(button3);
    question.checkText = textOf(checkText);
    bool ticked = false;
    const int answer = ui::Core::instance().ask(static_cast<ui::Handle>(ownerHandle()), question, nullptr, &ticked);
    if (answer < 1 || answer > static_cast<int>(question.buttons.size()))
        return 0;
    return ticked ? answer + 10 : answer;
}

std::wstring mi_KitMessageBoxes::askText(bool& confirmed, const wchar_t* text, const wchar_t* caption,
                                         const wchar_t* defaultText)
{
    ui::Question question;
    question.caption = textOf(caption);
    question.text = textOf(text);
    question.textInput = true;
    question.initialText = textOf(defaultText);
    std::wstring entered;
    confirmed = ui::Core::instance().ask(static_cast<ui::Handle>(ownerHandle()), question, &entered) == 1;
    return confirmed ? entered : std::wstring();
}

int mi_KitMessageBoxes::messageBox(const wchar_t* text, const wchar_t* caption, int flags)
{
    // A notice (OK alone) or a yes/no question whose text needs more room
    // than a box, a list of objects or errors say, is shown in the warning
    // list, on the window dialogs are opened on; Enter takes the button the
    // box would take.
    constexpr int kButtonsMask = 0x0F;
    constexpr int kYesNoCancel = 3;
    constexpr int kYesNo = 4;
    // The second or third button the default: No, as the box has it.
    constexpr int kLaterDefault = 0x300;
    constexpr int kOk = 1;
    constexpr int kCancel = 2;
    constexpr int kYes = 6;
    constexpr int kNo = 7;
    const int buttons = flags & kButtonsMask;
    if ((buttons == 0 || buttons == kYesNo || buttons == kYesNoCancel) && zel_Report::needsMoreRoom(text)) {
        VWindow* parent = giu_GuiContext::instance().dialogParent();
        zel_Report report(parent != nullptr ? parent : m_owner);
        if (buttons == 0) {
            report.showNotice(text, caption);
            return kOk;
        }
        const bool withCancel = buttons == kYesNoCancel;
        switch (report.showQuestion(text, caption, withCancel, (flags & kLaterDefault) != 0)) {
        case zel_Report::Ok:
            return kYes;
        case zel_Report::No:
            return kNo;
        default:
            return withCancel ? kCancel : kNo;
        }
    }
    return ui::Core::instance().messageBox(static_cast<ui::Handle>(ownerHandle()), textOf(text), textOf(caption),
                                           static_cast<std::uint32_t>(flags));
}
