#pragma once
// zel_DefinitionObjectReadCmd: reads one property-definition file and its
// companions into a database, in one step. In the definition database the
// template object of a type is the object manager's definition object (made
// and registered when missing); in any other database it is the first
// existing object of the type (within the target project when one is
// given), or a temporary object that goes with the command. What stays are
// the property definitions, display formats and connection-point
// definitions the lines make or change, and, when asked, the values of the
// existing objects.
//
// step reads the main file; for a ".obj" file then the imperial companion
// ".idv" (only when "INIT_IMPERIAL" is "1") and the companion ".csobj".
// It answers 2 when the main file's version line was refused, else the
// answer of the last file read.

#include "zel_Command.h"
#include "zel_PropertyDefinitionFile.h"

#include "vc_String.h"

#include <set>
#include <string>
#include <vector>

class ow_GlobalElements;
class zel_PropertyObject;

class zel_DefinitionObjectReadCmd : public zel_Command {
public:
    using Words = zel_PropertyDefinitionFile::Words;

    // No file; the definition database is the target.
    zel_DefinitionObjectReadCmd();
    // The file, into the definition database.
    explicit zel_DefinitionObjectReadCmd(const vc_String& fileName);
    // The file, into the named database, for the project (may be null);
    // resetExisting applies the values to the objects of each type,
    // likeProject treats the definition database like any other.
    zel_DefinitionObjectReadCmd(const vc_String& fileName, const vc_String& targetDatabase, zel_PropertyObject* project,
                                bool resetExisting, bool likeProject);
    // Deletes the temporary template objects.
    ~zel_DefinitionObjectReadCmd() override;

    int step() override;

    // 1 when the file was read, missing or empty; 2 when its version line
    // was refused (then nothing of it was applied).
    int readFile(const vc_String& path, bool resolveRules);

    void readTypeDefinition(const Words& words);
    void readConnectionPoint(const Words& words);
    void readPropertyDefinition(const Words& words, bool withRule);
    void readPropertyFormat(const Words& words);
    // Once per text: the rule, ":" and the object type.
    void addPendingRule(const std::wstring& rule, const std::string& objectType);

    zel_PropertyObject* currentObject() const { return m_current; }
    int propertyCounter() const { return m_counter; }
    const std::vector<std::wstring>& pendingRules() const { return m_pendingRules; }

private:
    void resetFields();
    void resolvePendingRules();
    void reportLine(const wchar_t* key);
    vc_String targetDatabaseName() const;

    zel_PropertyObject* m_current = nullptr;
    vc_String m_fileName;
    std::string m_type;
    std::wstring m_name;
    int m_counter = 0;
    ow_GlobalElements* m_elements = nullptr;
    bool m_targetIsDefinition = true;
    bool m_likeProject = false;
    bool m_imperialPass = false;
    vc_String m_targetDatabase;
    std::vector<zel_PropertyObject*> m_selected;
    std::vector<zel_PropertyObject*> m_temporaries;
    zel_PropertyObject* m_project = nullptr;
    bool m_resetExisting = false;
    std::vector<std::wstring> m_pendingRules;
    std::set<std::wstring> m_pendingSeen;
    // Of the file being read, for the messages.
    vc_String m_readingPath;
    int m_lineNumber = 0;
};
