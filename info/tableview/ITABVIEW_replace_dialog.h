#pragma once
// giu_SearchReplaceDialog: the search window of the tables and trees
// (giu_SearchDialog), a dialog of its own ("igsearch.vrf", "SearchReplace").
// It holds the text to find and, in replace mode, its replacement; its
// buttons run the handlers the table or tree gave it, with that window as
// target; Enter is its search button. Matching finds the text anywhere in
// a cell, letter case ignored unless "match case" is ticked; a replacement
// replaces every occurrence.
// The program that shows the layer registers it
// (giu_GuiContext::setSearchDialog).

#include "giu_GuiContext.h"
#include "kit.h"
#include "vc_String.h"
#include "zel_InfoObject.h"

#include <string>

class giu_SearchReplaceDialog : public zel_InfoObject, public giu_SearchDialog {
    V_CLASS(giu_SearchReplaceDialog)
public:
    giu_SearchReplaceDialog();
    explicit giu_SearchReplaceDialog(VWindow* owner);
    ~giu_SearchReplaceDialog() override;

    // ===== giu_SearchDialog =====
    void setFindHandler(VWindow* window, Handler handler) override;
    void setReplaceHandler(VWindow* window, Handler handler) override;
    void setReplaceAllHandler(VWindow* window, Handler handler) override;
    // Shows the dialog until the user closes it.
    void run() override;
    const wchar_t* searchText() override;
    int matches(const wchar_t* text) override;
    // Off: the replacement and its buttons are hidden.
    void setReplaceMode(int on) override;
    bool replaceIn(vc_String& text) override;
    // Whether letter case counts.
    bool searchOption() override;

    // Enter searches, as the search button does, and the window stays open
    // for the next text; it never closes the window unsearched.
    int defaultAction() override;

    VEditLine* findText() const { return m_findText; }
    VEditLine* replaceText() const { return m_replaceText; }
    int replaceMode() const { return m_replaceMode; }
    bool isLoaded() const { return loadedDialog() != nullptr; }

private:
    struct Target {
        VWindow* window = nullptr;
        Handler handler = nullptr;
    };
    void call(const Target& target);
    void showReplaceControls();
    // The position of the pattern in text from `from` on; npos when none.
    std::size_t find(const std::wstring& text, std::size_t from);

    VEditLine* m_findText = nullptr;
    VEditLine* m_replaceText = nullptr;
    VCheckBox* m_matchCase = nullptr;
    Target m_find;
    Target m_replace;
    Target m_replaceAll;
    int m_replaceMode = 0;
    std::wstring m_pattern;
};
