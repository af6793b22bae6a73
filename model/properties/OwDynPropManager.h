#pragma once
// The dynamic property files: which properties a value of an object's rule
// property allows. A rule-controlled definition names the rule property; the
// file "<global configuration path>\DynProp\<type code>_<rule property>.sop"
// lists, one line per rule value, "<rule value>;<name>:<name>:...". A
// property the file does not allow for the object's rule value is hidden for
// the object: neither read, listed nor written.
//
// Files are read on first use and kept until the program ends. A file that
// cannot be opened is not kept, so it is looked for again on the next test,
// and every rule-controlled property of that type and rule property is then
// hidden.
//
// One manager for the program, reached through the global context
// (ow_GlobalContext::dynPropManager); the object model installs it at
// start-up.

#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <map>
#include <mutex>
#include <string>

class vc_TokenString;
class zel_Property;

// One ".sop" file: the rule values in file order and, at the same position,
// the names each allows.
class OwDynPropSopData {
public:
    OwDynPropSopData() = default;
    OwDynPropSopData(const OwDynPropSopData&) = delete;
    OwDynPropSopData& operator=(const OwDynPropSopData&) = delete;
    virtual ~OwDynPropSopData();

    // The value takes the names (separator ":"); a value named before loses
    // its earlier names.
    void addValue(const vc_String& value, const vc_TokenString& names);
    // Whether the value (exact comparison) allows the name (exact).
    bool allows(const vc_String& value, const char* name) const;
    int valueCount() const { return int(ruleValues.count()); }

private:
    vc_Collection<vc_String> ruleValues;
    vc_Collection<vc_Collection<zel_String>> propertyNames;
};

class OwDynPropManager {
public:
    OwDynPropManager() = default;
    OwDynPropManager(const OwDynPropManager&) = delete;
    OwDynPropManager& operator=(const OwDynPropManager&) = delete;
    virtual ~OwDynPropManager();

    // Whether the property name is shown for the object that owns ruleValue
    // (the object's value of the rule property); false without a value, an
    // owner or a file.
    bool isVisible(const char* name, zel_Property* ruleValue);
    // The file of the key ("<type code>_<rule property>"); null when it
    // cannot be opened. The caller owns the data.
    OwDynPropSopData* readSopFile(const zel_UcString& key);
    // The path of the key's file.
    static vc_String sopFilePath(const zel_UcString& key);

private:
    std::mutex m_lock;
    std::map<std::wstring, OwDynPropSopData*> sopFiles;
};
