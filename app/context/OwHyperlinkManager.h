#pragma once
// Decides whether a value may be stored in a property of the access type
// HYPERLINK, from the file HYPERLINK.CFG in the suite's global configuration
// folder: one section per property name, in it one key per object-type code
// (or "*" for every other type) whose value lists the allowed patterns,
// separated by ";". A property without an entry is not restricted.
//
// The file is read again at every check, so a change takes effect at the next
// store. One instance exists, reached through ow_GlobalContext::hyperlinkManager.

#include "vc_String.h"

class zel_Property;
class zel_PropertyObject;

class OwHyperlinkManager {
public:
    OwHyperlinkManager() = default;
    virtual ~OwHyperlinkManager() = default;
    OwHyperlinkManager(const OwHyperlinkManager&) = delete;
    OwHyperlinkManager& operator=(const OwHyperlinkManager&) = delete;

    // Whether the property's current value may be stored for the object;
    // false when either is null.
    bool isAllowedValue(zel_Property* property, zel_PropertyObject* object);
    // The check on the texts: the property's name, the object's type code and
    // the value as the user sees it.
    bool isAllowedValue(const vc_String& propertyName, const vc_String& typeCode, const vc_String& value);

private:
    vc_String m_configPath;  // fixed by the first check
};
