#pragma once
// owu_OnlineCheckManager: the online checks of the open project. After each
// batch of the update manager it finds the objects of configured types whose
// configured properties changed, or that were created, runs the check tables
// configured for them through the command system's property check
// (VirtualCmdSystem::checkProperties) and shows the findings.
//
// Which types, properties and tables take part comes from the ".ock" file
// that the project's "ONLINECHECKCFG" names inside the language folder of
// the global configuration path; the project's "ONLINECHECK" switches the
// checks ("OFF": off, any other value: on). The check tables are files of
// the check folder "!Online_CHK" of that language folder. Neither the
// configuration nor a table is read from outside its folder.
//
// The database object makes the one instance when it connects the project
// database (through the maker the plant layer's start-up installs) and
// deletes it when the session closes. Everything runs on the thread that
// flushes the update manager or opens projects; no lock.
//
// Source files: owu_OnlineCheckManager.cpp (life cycle, switch, configure),
// _config.cpp (the ".ock" file and its queries), _checks.cpp (the batches
// and the check runs).

#include "ow_TrackingManagers.h"

#include "odb_types.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class ow_TypeManager;
class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class zel_Project;
class zel_PropertyObject;
class zel_String;

// The check tables of one property (or of "<NEW>", the creation of an
// object) of one type: for a batch with one object and for a batch with
// several. Names as read: repeated and empty names stay.
class OnlineCheckFieldEntry {
public:
    explicit OnlineCheckFieldEntry(const zel_UcString& fieldName) : name(fieldName) {}
    OnlineCheckFieldEntry(const OnlineCheckFieldEntry&) = delete;
    OnlineCheckFieldEntry& operator=(const OnlineCheckFieldEntry&) = delete;
    // Deletes the names of both lists.
    ~OnlineCheckFieldEntry();

    zel_UcString name;
    vc_Collection<zel_UcString> singleObjectTables;
    vc_Collection<zel_UcString> multiObjectTables;
};

// The properties of one type (or of the pseudo type "COMMON") that trigger
// checks, by name.
class OnlineCheckTypeEntry {
public:
    explicit OnlineCheckTypeEntry(o_2b number) : typeNumber(number) {}

    // The entry of the name; null when none.
    OnlineCheckFieldEntry* field(const std::wstring& name) const;
    // The entry of the name, made when missing.
    OnlineCheckFieldEntry& fieldMade(const std::wstring& name);

    std::map<std::wstring, std::unique_ptr<OnlineCheckFieldEntry>> fields;
    o_2b typeNumber;
};

// The configuration read from a ".ock" file.
class OnlineCheckConfig {
public:
    OnlineCheckConfig();
    OnlineCheckConfig(const OnlineCheckConfig&) = delete;
    OnlineCheckConfig& operator=(const OnlineCheckConfig&) = delete;
    ~OnlineCheckConfig();

    // Reads the file the current project's "ONLINECHECKCFG" names (see the
    // header comment); true when at least one type entry was read. Without
    // the property, for a name that leads outside the language folder and
    // for a file that cannot be read, a message says so and false.
    bool load();
    // Forgets the types, type entries and activation conditions.
    void clear();

    bool isTypeToCheck(o_2b typeNumber) const;
    // Whether the code's type is registered; false without a type manager.
    bool isTypeCodeToCheck(const zel_String& typeCode) const;
    // Whether the property name triggers checks of the object: a field entry
    // of "COMMON" (when present) or of the object's type.
    bool isTrackedField(zel_PropertyObject* object, const zel_UcString& name) const;
    // Whether the activation conditions of the object's type hold; changes:
    // the batch's changes of the object, or null.
    bool isTrackingActive(zel_PropertyObject* object, const vc_Collection<vc_ChangeAction>* changes) const;
    // Appends the non-empty table names of the field entry to list: false
    // when the type or the field has no entry, else whether list is not empty.
    bool singleObjectTables(o_2b typeNumber, const zel_UcString& name, std::vector<zel_UcString>& list) const;
    bool multiObjectTables(o_2b typeNumber, const zel_UcString& name, std::vector<zel_UcString>& list) const;

    bool isCommonPresent() const { return commonPresent; }
    o_2b commonType() const { return commonTypeNumber; }
    const vc_String& path() const { return configPath; }
    std::size_t typeEntryCount() const { return typeEntries.size(); }
    const OnlineCheckTypeEntry* typeEntry(o_2b typeNumber) const;

    // The language folder of the global configuration path, native form.
    static std::wstring languageFolder();
    // The file of the name ("\" or "/" between folders) inside the folder,
    // in the letter case it has on disk; empty when the name leads outside
    // the folder (by "..", a rooted name or a link).
    static std::wstring fileInside(const std::wstring& folder, const std::wstring& name);

private:
    void readLine(vc_String line);
    void readTypeLine(const vc_String& line);
    void readActivationLine(const vc_String& line);
    // The four words: type codes (","), property names (","), the table for
    // one object, the table for several objects.
    void readTrackingLine(const vc_TokenString& words);
    bool appendTables(o_2b typeNumber, const zel_UcString& name, bool multi, std::vector<zel_UcString>& list) const;

    std::map<o_2b, std::unique_ptr<OnlineCheckTypeEntry>> typeEntries;
    std::map<o_2b, vc_String> typesToCheck;
    // Owned lists; index 0 is the "common" list when there is one.
    vc_Collection<vc_TokenString> activationConditions;
    vc_TokenString activationTypes;
    bool activationCommonPresent = false;
    o_2b commonTypeNumber = -1;
    ow_TypeManager* typeManager = nullptr;
    vc_String configPath;
    int section = -1;
    bool commonPresent = false;
};

class owu_OnlineCheckManager final : public ow_OnlineChecking {
public:
    // Registers with the update manager (update, project opened); checks
    // are off until configure or a switch of the project turns them on.
    owu_OnlineCheckManager();
    // Unregisters from the update manager.
    ~owu_OnlineCheckManager() override;

    // A newly opened project: when it is readable and its switch is on, the
    // configuration is read.
    void configure(zel_Project* project) override;
    // The current project's "ONLINECHECK": "OFF" clears the configuration;
    // any other value turns the checks on. Without the property, or without
    // a current project, off. Returns whether on.
    bool readSwitch();

    // The update callback: one batch of the update manager. Always true.
    bool onUpdate(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                  const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes);
    // Runs and shows the checks of the batch's pending objects.
    void runChecks();

    // Shows the findings of a batch of several objects in one table: the
    // rows are the findings' table lines, label names their columns. The
    // information layer installs its main view's table dialog at its
    // start-up; without it (a program that does not show the layer) the
    // findings of several objects are not shown.
    using FindingsTable = void (*)(const vc_String& title, vc_Collection<zel_PropertyObject>& rows,
                                   const zel_UcTokenString& label);
    static void setFindingsTable(FindingsTable table);

    // --- what the tests look at -----------------------------------------------------------------
    bool isEnabled() const { return enabled; }
    const OnlineCheckConfig& configuration() const { return config; }

private:
    // The check folder's file of the table name; empty (reported) when the
    // name leads outside the check folder.
    vc_String tablePath(const zel_UcString& name) const;

    OnlineCheckConfig config;
    bool enabled = false;
    std::map<zel_PropertyObject*, zel_UcTokenString> pending;
};
