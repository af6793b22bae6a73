#pragma once
// giu_SuiteDialogs: the outside dialogs of the suite's dialog library that
// the information dialogs call: the folder selection and the configuration
// selection of configuration sets. The program installs the implementation
// it shows; the built-in one answers as if the user had cancelled (no folder
// chosen, the description left as it was, no values). Tests install a
// scripted one. Runs on the user-interface thread.

#include "vc_String.h"

#include <vector>

class giu_SuiteDialogs {
public:
    // The callbacks the configuration dialog asks this system through.
    struct ConfigurationCallbacks {
        // The property names offered for a type code.
        void (*listPropertyNames)(const vc_String& type, std::vector<vc_String>& names);
        // The objects of the set, each as "type code.sync id".
        void (*listObjects)(std::vector<vc_String>& objects);
        // The display text of two language keys.
        void (*displayText)(const vc_String& a, const vc_String& b, vc_String& text);
        // The values offered for a property of a type code.
        void (*listValues)(const vc_String& type, const vc_String& property, std::vector<vc_String>& values);
    };

    virtual ~giu_SuiteDialogs() = default;

    // The folder selection: non-zero when the user confirmed; result then
    // holds the chosen folder (it starts as given).
    virtual int selectDirectory(const vc_String& title, const vc_String& startFolder, vc_String& result);
    // The configuration dialog: edits description and answers the value
    // list, its words separated by separator and ordered like the
    // description's keys.
    virtual vc_String selectConfiguration(vc_String& description, const ConfigurationCallbacks& callbacks,
                                          const vc_String& separator, const vc_String& mode);

    // The installed dialogs (the built-in ones when none is installed).
    static giu_SuiteDialogs& instance();
    // Not owned; null puts the built-in ones back.
    static void install(giu_SuiteDialogs* dialogs);

    // ===== memo editor =====
    // The memo editor, modal: text holds the edited text when it closes.
    // The other four texts and the number are passed through unread. The
    // built-in one answers as if cancelled: the text is unchanged.
    virtual void editMemo(vc_String& text, vc_String& second, vc_String& third, vc_String& fourth, vc_String& fifth,
                          int& flag);
};
