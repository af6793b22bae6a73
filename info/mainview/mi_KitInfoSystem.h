#pragma once
// mi_KitInfoSystem: our outside user-interface implementation, on the GUI
// kit's core: message boxes and questions are the core's, so that a test
// script answers them headless and the Qt presenter shows them as real
// dialogs. It lends no dialogs of its own.

#include "mi_MFCInfoSystem.h"

class VWindow;

class mi_KitInfoSystem : public mi_MFCInfoSystem {
public:
    // The boxes are owned by owner's window (the main view; none when null).
    explicit mi_KitInfoSystem(VWindow* owner) : m_owner(owner) {}

    int registerMfcWindow(std::uintptr_t window, int showCode) override;
    int messageBoxButtonsDefault(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                 const wchar_t* button2, const wchar_t* button3, int zero,
                                 int defaultButton) override;
    int messageBoxButtons(const wchar_t* text, const wchar_t* title, const wchar_t* button1, const wchar_t* button2,
                          const wchar_t* button3, int sixth) override;
    std::wstring askText(bool& confirmed, const wchar_t* text, const wchar_t* caption,
                         const wchar_t* defaultText) override;
    int messageBox(const wchar_t* text, const wchar_t* caption, int flags) override;

private:
    std::uintptr_t ownerHandle() const;

    VWindow* m_owner;
};
