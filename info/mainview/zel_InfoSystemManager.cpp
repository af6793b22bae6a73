#include "zel_InfoSystemManager.h"

#include "mi_MFCInfoSystem.h"
#include "zel_LangInterface.h"

V_CLASS_DEFINE(zel_InfoSystemManager, zel_InfoManager)

namespace {

constexpr int kErrorIcon = 0x10;
constexpr int kWarningIcon = 0x30;
constexpr int kInformationIcon = 0x40;
constexpr int kYesNoQuestion = 0x24;
constexpr int kYesNoSecondDefault = 0x124;
constexpr int kYesNoThirdDefault = 0x224;
constexpr int kYes = 6;

}  // namespace

zel_InfoSystemManager::zel_InfoSystemManager() : zel_InfoSystemManager(true) {}

zel_InfoSystemManager::zel_InfoSystemManager(bool topLevel) : zel_InfoManager(topLevel) {}

zel_InfoSystemManager::~zel_InfoSystemManager()
{
    delete m_mfc;
}

void zel_InfoSystemManager::setMfcInfoSystem(mi_MFCInfoSystem* system)
{
    if (system != m_mfc)
        delete m_mfc;
    m_mfc = system;
}

int zel_InfoSystemManager::registerMfcWindow(std::uintptr_t window, int showCode)
{
    return m_mfc != nullptr ? m_mfc->registerMfcWindow(window, showCode) : 0;
}

int zel_InfoSystemManager::messageBoxButtons(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                             const wchar_t* button2, const wchar_t* button3, int sixth)
{
    return m_mfc != nullptr ? m_mfc->messageBoxButtons(text, title, button1, button2, button3, sixth) : 0;
}

int zel_InfoSystemManager::messageBox(const wchar_t* text, const wchar_t* caption, int flags)
{
    return m_mfc != nullptr ? m_mfc->messageBox(text, caption, flags) : 0;
}

int zel_InfoSystemManager::box(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args, int flags)
{
    zel_UcString text;
    formatMessage(format, args, text);
    if (m_mfc == nullptr)
        return 0;
    return m_mfc->messageBox(text.asWChar(), caption, flags);
}

int zel_InfoSystemManager::errorBox(const wchar_t* format, const zel_MessageArgs& args)
{
    const vc_String caption = zel_LangInterface::langStr(L"lt1133");
    return box(caption.asWChar(), format, args, kErrorIcon);
}

int zel_InfoSystemManager::warningBox(const wchar_t* format, const zel_MessageArgs& args)
{
    return box(nullptr, format, args, kWarningIcon);
}

int zel_InfoSystemManager::errorBoxCaption(const wchar_t* caption, const wchar_t* format,
                                           const zel_MessageArgs& args)
{
    return box(caption, format, args, kErrorIcon);
}

int zel_InfoSystemManager::infoBox(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args)
{
    // A null or empty caption: the information caption.
    const vc_String fallback = zel_LangInterface::langStr(L"lt1431");
    const bool replace = caption == nullptr || caption[0] == L'\0';
    return box(replace ? fallback.asWChar() : caption, format, args, kInformationIcon);
}

bool zel_InfoSystemManager::askYesNo(bool defaultYes, const wchar_t* caption, const wchar_t* format,
                                     const zel_MessageArgs& args)
{
    const vc_String fallback = zel_LangInterface::langStr(L"lt1441");
    return box(caption != nullptr ? caption : fallback.asWChar(), format, args,
               defaultYes ? kYesNoQuestion : kYesNoThirdDefault) == kYes;
}

bool zel_InfoSystemManager::askYesNoDefaultNo(const wchar_t* caption, const wchar_t* format,
                                              const zel_MessageArgs& args)
{
    const vc_String fallback = zel_LangInterface::langStr(L"lt1441");
    return box(caption != nullptr ? caption : fallback.asWChar(), format, args, kYesNoSecondDefault) == kYes;
}

bool zel_InfoSystemManager::askYesNoPlain(const wchar_t* format, const zel_MessageArgs& args)
{
    const vc_String caption = zel_LangInterface::langStr(L"lt1441");
    return box(caption.asWChar(), format, args, kYesNoThirdDefault) == kYes;
}

int zel_InfoSystemManager::askWithButtonsDefault(bool threeButtons, const wchar_t* title, const wchar_t* button1,
                                                 const wchar_t* button2, const wchar_t* button3, int defaultButton,
                                                 const wchar_t* format, const zel_MessageArgs& args)
{
    zel_UcString text;
    formatMessage(format, args, text);
    if (m_mfc == nullptr)
        return 0;
    return m_mfc->messageBoxButtonsDefault(text.asWChar(), title, button1, button2, threeButtons ? button3 : nullptr,
                                           0, defaultButton);
}

int zel_InfoSystemManager::askWithButtons(bool threeButtons, const wchar_t* title, const wchar_t* button1,
                                          const wchar_t* button2, const wchar_t* button3, const wchar_t* format,
                                          const zel_MessageArgs& args)
{
    zel_UcString text;
    formatMessage(format, args, text);
    if (m_mfc == nullptr)
        return 0;
    return m_mfc->messageBoxButtons(text.asWChar(), title, button1, button2, threeButtons ? button3 : nullptr, 0);
}

zel_UcString zel_InfoSystemManager::askText(bool& confirmed, const wchar_t* caption, const wchar_t* defaultText,
                                            const wchar_t* format, const zel_MessageArgs& args)
{
    zel_UcString text;
    formatMessage(format, args, text);
    confirmed = false;
    if (m_mfc == nullptr)
        return zel_UcString();
    const vc_String fallback = zel_LangInterface::langStr(L"lt1432");
    bool answered = false;
    const std::wstring entered =
        m_mfc->askText(answered, text.asWChar(), caption != nullptr ? caption : fallback.asWChar(), defaultText);
    if (!answered)
        return zel_UcString();
    confirmed = true;
    return zel_UcString(entered.c_str());
}
