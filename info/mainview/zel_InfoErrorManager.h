#pragma once
// zel_InfoErrorManager: the error manager of the information program. What
// the lower layers mean for the user (a refusal, "nothing found", why a
// command did not do its work) is shown in a box of the main view instead of
// on a console nobody reads; reports still go to the error file as the base
// writes them. Without a main view it behaves as the base manager. The
// catalogue choice and update asked of the manager (the main view's import
// from SAP) go to the process's catalogue library, whose multiple choice is
// the program's own dialog.

#include "zel_ErrorManager.h"

class zel_InfoErrorManager : public zel_ErrorManager {
public:
    zel_InfoErrorManager() = default;

    void showText(const wchar_t* text) override;
    void showMessage(const wchar_t* text) override;
    void reportAndShow(const zel_UcString& text) override;
    void messageBox(const wchar_t* text, const wchar_t* title, int32_t style) override;
    // A question is asked in a yes/no box of the main view (Yes the
    // default): on the console it would be answered yes unseen.
    bool confirm(const zel_UcString& message, int32_t style) override;
    int32_t selectCatalogItems(const vc_String& filter1, const vc_String& filter2,
                               vc_Collection<vc_TokenString>& preset,
                               vc_Collection<vc_Collection<vc_TokenString>>& items, vc_Collection<vc_String>* rights1,
                               vc_Collection<vc_String>* rights2, const zel_UcString& userName, const wchar_t* userUid,
                               const vc_TokenString& selectorTokens, const vc_String& text,
                               const vc_TokenString* fields) override;
    int32_t updateCatalogData(const vc_String& filter, vc_Collection<vc_Collection<vc_TokenString>>& items,
                              int32_t flag, const vc_String& keyField, vc_Collection<vc_String>* rights1,
                              vc_Collection<vc_String>* rights2, const zel_UcString& userName, const wchar_t* userUid,
                              const vc_TokenString& selectorTokens) override;

private:
    // True when a main view showed the text.
    static bool box(const wchar_t* text, const wchar_t* title);
};
