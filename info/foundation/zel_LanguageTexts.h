#pragma once
// zel_LanguageTexts: the text of a property picked from the project's
// dictionary, with its counterpart in the project's second language. F2 in a
// property edit line (or in the table view's cell) opens the text-selection
// dialog with the project's dictionary, its two languages and the current
// text; the first word of the answer becomes the entry, the second goes to
// the property that the project's translation table (".cts") names for the
// edited one.
//
// The answer of the dialog is ";"-separated: kCancelled, kFailed, one text,
// or the first-language text followed by the second-language text.
//
// User-interface thread; the dialog is modal.

#include "vc_String.h"

#include <functional>

class zel_Project;
class zel_PropertyObject;

// What the text-selection dialog starts from.
struct zel_TextChoice {
    vc_String dictionaryFile;  // empty: no dictionary
    vc_String userName;
    vc_String firstLanguage;   // in capitals
    vc_String secondLanguage;  // in capitals; empty when it equals the first
    vc_String currentText;
    int dictionaryReadOnly = 1;  // 1: the user may not edit the dictionary
};

class zel_LanguageTexts {
public:
    static constexpr int kF2 = 113;
    static const wchar_t* const kCancelled;  // "CANCEL_DIALOG"
    static const wchar_t* const kFailed;     // "RETURN_FAIL"

    // The dialog that answers a choice; the default is mfc_selectText.
    using Dialog = std::function<vc_String(const zel_TextChoice&)>;
    static void setDialog(Dialog dialog);

    // The edit F2 works on. The property edit line gives its own; the table
    // view hands its rows' repaint.
    class Edit {
    public:
        virtual ~Edit() = default;
        virtual zel_PropertyObject* object() = 0;
        virtual vc_String propertyName() = 0;
        // The text panel's, the value box's or the line's own text.
        virtual vc_String currentText() = 0;
        // Shows the answer as the entry; a list that accepts no typed text
        // keeps its entry.
        virtual void setEntry(const vc_String& text) = 0;
        // Commits the entry (as Enter does).
        virtual void commit() = 0;
        // 113 while the dialog is open, so that its taking the focus does not
        // end the edit; 0 afterwards.
        virtual void setPendingKey(int key) = 0;
        // The edit's focus-lost handling (the table view ends the cell edit).
        virtual void focusLost() = 0;
        // The table view repaints its rows after a second-language text was stored.
        virtual void repaintRows() {}
    };

    // The edited object's project, else the current project; null when none.
    static zel_Project* projectOf(zel_PropertyObject* object);
    // The project's dictionary file and languages (see zel_TextChoice).
    static void languageInputs(zel_Project* project, vc_String& dictionaryFile, vc_String& firstLanguage,
                               vc_String& secondLanguage);
    // Every input of the dialog but the current text.
    static zel_TextChoice choiceFor(zel_Project* project);

    // F2: opens the dialog on the edit's current text and takes its answer.
    // Without a project nothing happens.
    static void chooseText(Edit& edit);
    // The dialog for a property without a shown edit line; only a
    // second-language text is stored.
    static void translateProperty(zel_PropertyObject* object, const vc_String& propertyName);

    // Stores text in the property that the project's translation table names
    // for the object's type and the property (for a table line: the property
    // its "P_helpname" names), on the object itself. False when the table
    // names no other property or the object has none of that name.
    static bool storeSecondLanguage(zel_PropertyObject* object, const vc_String& propertyName, const vc_String& text,
                                    zel_Project* project);

    // The words of an answer (split at ";").
    static bool isCancelOrFailure(const vc_String& answer);

private:
    static vc_String runDialog(const zel_TextChoice& choice);
};
