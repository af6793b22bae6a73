#pragma once
// mfc_translationDialog: the dialog of the project translation. Its four
// choice lists are ";"-lists of two words: the current choice, then all
// choices joined with ",". The dialog shows each list as a drop-down with
// the current choice chosen, the project's language list as a line of text
// and the three options as check boxes. Layout "Translation" of
// "cmdsettings.vrf".
//
// OK answers 1 and replaces the first word of each list by the user's
// choice (the list of all choices stays), the language list by the text of
// its line and the options by the boxes. Cancel, closing, or a layout that
// cannot be loaded answers 2 and leaves everything as it was.

#include "vc_String.h"
#include "zel_InfoObject.h"

class vc_TokenString;

int mfc_translationDialog(vc_TokenString& dictionaries, vc_TokenString& sourceLanguages,
                          vc_TokenString& targetLanguages, vc_TokenString& configurations, vc_String& languageList,
                          int& subObjects, bool& overwrite, bool& showErrorLog);

class mfc_TranslationDialog : public zel_InfoObject {
    V_CLASS(mfc_TranslationDialog)
public:
    mfc_TranslationDialog();
    explicit mfc_TranslationDialog(VWindow* owner);

    int run(vc_TokenString& dictionaries, vc_TokenString& sourceLanguages, vc_TokenString& targetLanguages,
            vc_TokenString& configurations, vc_String& languageList, int& subObjects, bool& overwrite,
            bool& showErrorLog);
};
