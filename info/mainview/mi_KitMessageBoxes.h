#pragma once
// mi_KitMessageBoxes: the information system manager's message boxes and
// questions on the GUI kit's core, so that a test script answers them
// headless and the Qt presenter shows them as real dialogs. A notice whose
// text needs more room than a box (zel_Report::needsMoreRoom) comes up in
// the warning list instead.

#include "mi_MessageBoxes.h"

#include <cstdint>

class VWindow;

class mi_KitMessageBoxes : public mi_MessageBoxes {
public:
    // The boxes are owned by owner's window (none when null).
    explicit mi_KitMessageBoxes(VWindow* owner) : m_owner(owner) {}

    int messageBoxButtonsDefault(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                 const wchar_t* button2, const wchar_t* button3, int zero, int defaultButton) override;
    int messageBoxButtons(const wchar_t* text, const wchar_t* title, const wchar_t* button1, const wchar_t* button2,
                          const wchar_t* button3, int sixth) override;
    int messageBoxButtonsWithCheck(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                   const wchar_t* button2, const wchar_t* button3, const wchar_t* checkText) override;
    std::wstring askText(bool& confirmed, const wchar_t* text, const wchar_t* caption,
                         const wchar_t* defaultText) override;
    int messageBox(const wchar_t* text, const wchar_t* caption, int flags) override;

private:
    std::uintptr_t ownerHandle() const;

    VWindow* m_owner;
};
