#pragma once
// gui_ConfigSetUtil: editing a configuration set, a plant object of the type
// "ZEL-CSET" whose "CONFIGSET" value describes which property values its
// structure and composite sub-objects are to carry. The description goes to
// the suite's configuration dialog (giu_SuiteDialogs::selectConfiguration),
// which asks back through the callbacks below; the edited description is
// stored again and the chosen values are written into the sub-objects whose
// "SYNC_ID" a key names.
//
// The description's first ":"-separated word is a ","-separated list of keys
// "property@text.syncid"; the dialog's answer is a ","-separated list of
// values, one per key in key order.

#include "vc_String.h"

#include <string>
#include <vector>

class zel_PropertyObject;

class gui_ConfigSetUtil {
public:
    void editConfigurationSet(zel_PropertyObject* set);

    // The set being edited, while its dialog runs (null otherwise).
    static zel_PropertyObject* currentSet();

    // The dialog's callbacks.
    // The names of the type's properties a user may set: every one whose
    // access type is not read-only, calculated or linked.
    static void listPropertyNames(const vc_String& type, std::vector<vc_String>& names);
    // The current set's sub-objects as "type code.sync id".
    static void listObjects(std::vector<vc_String>& objects);
    // The language texts of a and b with a blank between.
    static void displayText(const vc_String& a, const vc_String& b, vc_String& text);
    // The step list of the property's definition for the type.
    static void listValues(const vc_String& type, const vc_String& property, std::vector<vc_String>& values);
};
