#pragma once
// cm_SearchInDatabases: the search for plant objects across the project
// databases of the network. The search dialog (cm_SearchDialog) chooses
// databases, projects, object types and conditions through the three list
// callbacks below; the command walks the chosen databases (connecting each
// one that is not the open project database for the time of the search),
// collects the hits and shows them in a table dialog.
//
// The engine: conditions on stored properties become a predicate of the
// object database, evaluated over one type master's objects at a time;
// conditions on calculated or linked properties are tested afterwards on
// that database's hits in memory (the post filter). A predicate compares
// links to the shared stored value objects: which of a property's distinct
// values satisfy a condition is decided once, here, and only those links go
// to the database. What the user typed reaches the database only as a bound
// value: a text of a value object's link, or a name pattern in which only
// "*" is a wildcard.
//
// A condition is a token string of three words: property name, operator
// ("=", "<>", "<", ">", "<=", ">=") and value. A project selection is a
// token string: project name, database name.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_Command.h"
#include "zel_UcString.h"

#include <vector>

class PPredicate;
class ow_Property;
class ow_PropertyManager;
class zel_PropertyObject;
class zel_String;

class cm_SearchInDatabases : public zel_Command {
public:
    using Names = std::vector<vc_String>;
    using Tokens = std::vector<vc_TokenString>;
    using Objects = vc_Collection<zel_PropertyObject>;

    cm_SearchInDatabases();
    explicit cm_SearchInDatabases(const vc_String& databaseName);
    cm_SearchInDatabases(const vc_String& databaseName, const vc_String& projectName);
    ~cm_SearchInDatabases() override;

    // Shows the search dialog and searches what it chose; always 1.
    int step() override;

    // Checks the selections (one message for the first one missing), then
    // searches the databases (or, in library mode, the default objects) and
    // shows the hits when asked.
    void search(const Names& databases, const Tokens& projects, const Names& types, const Tokens& conditions,
                bool showResults);
    // The hit list replaces the caller's collection.
    void getResults(Objects& result) const;
    void setMatchAny(bool on) { m_matchAny = on; }
    void setLibraryMode(bool on, const zel_UcString& libraryName);

    // The project databases of the database directory (in reverse order of the list).
    static void collectProjectDatabases(Names& result);

    // The dialog's list callbacks.
    static void collectProjects(const vc_String& database, Names& names);
    static void collectTypes(const vc_String& database, const vc_String& project, Names& types);
    static void collectProperties(const vc_String& database, const vc_String& project, const vc_String& type,
                                  Names& names);

    // --- the engine ---------------------------------------------------------------------------------
    // Searches one database; its hits are appended to the hit list. True in
    // every case (a database error ends the walk of this database only).
    bool searchDatabase(const vc_String& database, const Tokens& projects, const Names& types,
                        const Tokens& conditions);
    // Which conditions the database can evaluate (predicate) and which are
    // tested in memory afterwards (post filter); conditions on properties
    // without a definition for the type go to neither. Pointers into conditions.
    bool splitConditions(ow_PropertyManager* manager, const zel_String& type, const Tokens& conditions,
                         std::vector<const vc_TokenString*>& predicate, std::vector<const vc_TokenString*>& postFilter);
    PPredicate buildPredicate(ow_PropertyManager* manager, const zel_String& type,
                              const std::vector<const vc_TokenString*>& conditions);
    // The stored values of the property that satisfy the condition (true), or
    // those that fail it (false: the standard value satisfies it, so every
    // object without a stored value is a hit too).
    bool collectMatchingValues(ow_PropertyManager* manager, const zel_String& type, const vc_String& name,
                               const vc_String& value, const vc_String& op, std::vector<ow_Property*>& values);
    // The object's value text against the condition's value under the data type.
    static bool compareValue(const vc_String& objectValue, const vc_String& conditionValue, int dataType,
                             const vc_String& op);
    // Keeps of the hits from index first on those that satisfy every
    // post-filter condition whose property they have; 1.
    int filterResults(const std::vector<const vc_TokenString*>& postFilter, std::uint32_t first = 0);
    // Library mode: the default objects of the types that satisfy the conditions.
    bool searchDefaultObjects(const Names& types, const Tokens& conditions);
    // The simpler search: "=" conditions only, over the world objects of the database.
    void searchByTypes(const vc_String& database, const Tokens& projects, const Names& types, const Tokens& conditions);
    // Whether every condition's property may be searched (one notice for
    // calculated properties).
    bool checkConditions(ow_PropertyManager* manager, const zel_String& type, const Tokens& conditions);

    // The name pattern of a typed value: "*" stays a wildcard, every other
    // character of the pattern language stands for itself.
    static std::string namePattern(const vc_String& value);
    // The case-insensitive match of a text against a typed pattern whose only
    // wildcard is "*".
    static bool wildcardMatch(const vc_String& text, const vc_String& pattern);

private:
    void showResults();
    static ow_PropertyManager* propertyManagerOf(const vc_String& database, int errorLine, int otherLine);

    bool m_matchAny = false;
    bool m_calculateNoticeShown = false;
    bool m_libraryMode = false;
    vc_String m_libraryName;
    Objects m_results;
    vc_String m_databaseName;
    vc_String m_projectName;
};
