#pragma once
// mfc_selectText: the text-selection dialog. It shows the entries of the
// project's dictionary in the first and the second language, narrowed to
// those whose first-language text contains what the user typed; choosing an
// entry fills both texts, which the user may still change.
//
// The answer: "CANCEL_DIALOG" when the user cancelled, "RETURN_FAIL" when
// the dialog could not be shown, else the first-language text, followed by
// ";" and the second-language text when there is a second language and a
// text for it. The dictionary is only read: a text the user types is not
// recorded in it, so the read-only flag changes nothing here.

#include "vc_String.h"
#include "zel_InfoObject.h"

#include <string>
#include <utility>
#include <vector>

class VEditLine;
class VListBox;

vc_String mfc_selectText(const vc_String& dictionaryFile, const vc_String& userName, const vc_String& firstLanguage,
                         const vc_String& secondLanguage, const vc_String& currentText, int dictionaryReadOnly);

class mfc_SelectTextDialog : public zel_InfoObject {
    V_CLASS(mfc_SelectTextDialog)
public:
    using Entry = std::pair<std::wstring, std::wstring>;

    mfc_SelectTextDialog();
    mfc_SelectTextDialog(VWindow* owner, const vc_String& dictionaryFile, const vc_String& firstLanguage,
                         const vc_String& secondLanguage, const vc_String& currentText);
    ~mfc_SelectTextDialog() override;

    // The layout "SelectText" of "igtexts.vrf" was loaded.
    bool isLoaded() const { return loadedDialog() != nullptr; }
    // Runs the dialog and gives its answer.
    vc_String run();
    // The answer as the dialog stands now (OK pressed).
    vc_String answer() const;

    // The dictionary's entries for the two languages (header words compared
    // without regard to case); the second text is empty without a second
    // language. A file that cannot be read, or whose header lacks the first
    // language, gives none.
    static std::vector<Entry> readDictionary(const vc_String& path, const vc_String& firstLanguage,
                                             const vc_String& secondLanguage);

    // Shows the entries whose first text contains the typed first text
    // (without regard to case), in dictionary order.
    void narrow();
    const std::vector<Entry>& shownEntries() const { return m_shown; }
    VEditLine* firstText() const { return m_firstText; }
    VEditLine* secondText() const { return m_secondText; }
    VListBox* entryList() const { return m_entryList; }

protected:
    void applyValues() override;

private:
    void takeChosenRow();

    std::vector<Entry> m_entries;
    std::vector<Entry> m_shown;
    VEditLine* m_firstText = nullptr;
    VEditLine* m_secondText = nullptr;
    VListBox* m_entryList = nullptr;
    bool m_hasSecondLanguage = false;
    std::wstring m_firstTitle;
    std::wstring m_secondTitle;
    vc_String m_answer;
};
