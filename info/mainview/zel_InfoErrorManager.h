#pragma once
// zel_InfoErrorManager: the error manager of the information program. What
// the lower layers mean for the user (a refusal, "nothing found", why a
// command did not do its work) is shown in a box of the main view instead of
// on a console nobody reads; reports still go to the error file as the base
// writes them. Without a main view it behaves as the base manager.

#include "zel_ErrorManager.h"

class zel_InfoErrorManager : public zel_ErrorManager {
public:
    zel_InfoErrorManager() = default;

    void showText(const wchar_t* text) override;
    void showMessage(const wchar_t* text) override;
    void reportAndShow(const zel_UcString& text) override;
    void messageBox(const wchar_t* text, const wchar_t* title, int32_t style) override;

private:
    // True when a main view showed the text.
    static bool box(const wchar_t* text, const wchar_t* title);
};
