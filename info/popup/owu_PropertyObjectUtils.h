#pragma once
// The show-properties files (".shp"): the hidden property definitions of all
// object types as text lines "object type;property name;HIDE", one line per
// hidden definition in the property manager's order, no header line.
//
// The set belongs to the property manager of the project database when one
// is open, else to that of the definition database.

#include "vc_String.h"

class ow_PropertyManager;

class owu_PropertyObjectUtils {
public:
    // The property manager the show-properties set belongs to; null when
    // there is none.
    static ow_PropertyManager* showPropertiesManager();
    // Writes the hidden definitions to path (a failed write leaves the old
    // file); false when there is no manager or the file was not written.
    static bool saveShowProperties(const vc_String& path);
    // Shows every definition, then hides those the file names; false, with
    // nothing changed, when there is no manager or the file cannot be read.
    static bool loadShowProperties(const vc_String& path);
};
