#pragma once
// zel_InfoSystemManager: the information-system operations with their
// working behaviour. Message boxes and questions go to the installed outside
// user-interface implementation (mi_MFCInfoSystem), which the manager owns;
// without one they answer 0, false or an empty text.

#include "zel_InfoManager.h"

class zel_InfoSystemManager : public zel_InfoManager {
    V_CLASS(zel_InfoSystemManager)
public:
    zel_InfoSystemManager();
    explicit zel_InfoSystemManager(bool topLevel);
    ~zel_InfoSystemManager() override;

    using zel_InfoManager::askText;
    using zel_InfoManager::askWithButtons;
    using zel_InfoManager::askWithButtonsDefault;
    using zel_InfoManager::askYesNo;
    using zel_InfoManager::askYesNoDefaultNo;
    using zel_InfoManager::askYesNoPlain;
    using zel_InfoManager::errorBox;
    using zel_InfoManager::errorBoxCaption;
    using zel_InfoManager::infoBox;
    using zel_InfoManager::warningBox;

    // The manager owns the implementation from then on (a second one
    // replaces and deletes the first).
    void setMfcInfoSystem(mi_MFCInfoSystem* system) override;
    mi_MFCInfoSystem* mfcInfoSystem() override { return m_mfc; }
    int registerMfcWindow(std::uintptr_t window, int showCode) override;

    int messageBoxButtons(const wchar_t* text, const wchar_t* title, const wchar_t* button1, const wchar_t* button2,
                          const wchar_t* button3, int sixth) override;
    int messageBox(const wchar_t* text, const wchar_t* caption, int flags) override;
    int errorBox(const wchar_t* format, const zel_MessageArgs& args) override;
    int warningBox(const wchar_t* format, const zel_MessageArgs& args) override;
    int errorBoxCaption(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override;
    int infoBox(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override;
    bool askYesNo(bool defaultYes, const wchar_t* caption, const wchar_t* format,
                  const zel_MessageArgs& args) override;
    bool askYesNoDefaultNo(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override;
    bool askYesNoPlain(const wchar_t* format, const zel_MessageArgs& args) override;
    int askWithButtonsDefault(bool threeButtons, const wchar_t* title, const wchar_t* button1, const wchar_t* button2,
                              const wchar_t* button3, int defaultButton, const wchar_t* format,
                              const zel_MessageArgs& args) override;
    int askWithButtons(bool threeButtons, const wchar_t* title, const wchar_t* button1, const wchar_t* button2,
                       const wchar_t* button3, const wchar_t* format, const zel_MessageArgs& args) override;
    zel_UcString askText(bool& confirmed, const wchar_t* caption, const wchar_t* defaultText, const wchar_t* format,
                         const zel_MessageArgs& args) override;

private:
    int box(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args, int flags);

    mi_MFCInfoSystem* m_mfc = nullptr;
};
