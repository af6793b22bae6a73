#pragma once
// cm_InitProjectDb: initialises project databases, or resets them to their
// defaults, by reading every definition file (".obj") of a folder into each
// of them with the definition reader.
//
// Three roads lead here: the main view's menu (the user chooses the folder,
// the databases and whether to reset), the tree view for a project (its own
// database; folder and reset are asked) and the command system for the
// layers below (one named database from a given folder, nothing asked).
// Every road requires the administrator right: rewriting a database's
// definitions is an administrator's work whoever starts it.
//
// The environment works single-user (multi-user type 0) for the whole life
// of the command; the destructor gives the old type back.

#include "zel_Command.h"

#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"

class zel_PropertyObject;

class cm_InitProjectDb : public zel_Command {
public:
    cm_InitProjectDb();
    // For the project's own database (the project is not owned).
    explicit cm_InitProjectDb(zel_PropertyObject* project);
    cm_InitProjectDb(const cm_InitProjectDb&) = delete;
    cm_InitProjectDb& operator=(const cm_InitProjectDb&) = delete;
    ~cm_InitProjectDb() override;

    // Checks the right, then by the step counter: the files, the databases,
    // the reset question, the initialisation. The run answers 2 when a
    // definition file or a database failed, else 1.
    int step() override;

    // The program's road: the database from the folder, with reset non-zero
    // for a reset to defaults; asks nothing and shows no final message.
    // Answers the run's result.
    int initProjectDb(const vc_String& database, const vc_String& folder, int reset);

    void setFolder(const vc_String& folder) { m_folder = folder; }
    bool resetFlag() const { return m_reset; }
    bool succeeded() const { return m_result; }
    const vc_Collection<vc_String>& definitionFiles() const { return m_files; }
    const vc_Collection<vc_String>& databaseNames() const { return m_databases; }

    // The steps (public for the tests of each).
    int chooseDefinitionFiles();
    int chooseDatabases();
    int askReset();
    int initialiseDatabases();
    bool readDefinitionFiles(const vc_String& database);

private:
    void reset();

    vc_Collection<vc_String> m_files;
    vc_Collection<vc_String> m_databases;
    vc_MultiUserType m_savedMultiUser = vc_NoMultiUser;
    bool m_reset = false;
    bool m_result = false;
    bool m_calledByProgram = false;
    zel_PropertyObject* m_project = nullptr;
    vc_String m_folder;
};
