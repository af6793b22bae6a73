#pragma once
// The search dialog of the database search: the interface the command runs
// (mfc_SearchDialog, three forms: a list of databases, one preset database,
// a preset database and project) and our dialog behind it (cm_SearchDialog,
// "SearchDialog" of "cdbsearch.vrf").
//
// The dialog asks the command for its lists through three callbacks: the
// projects of a database, the object types of a project and the properties
// of a type. The user picks a database, a project and a type, and builds
// conditions of property, operator and value; OK hands back the four
// selections: databases, projects (project and database) types and
// conditions (name, operator and value), the words of a token string
// separated by tabs, since a typed value may hold any other character.

#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_InfoObject.h"

#include <vector>

class VEditLine;
class VListBox;

class mfc_SearchDialog {
public:
    using Names = std::vector<vc_String>;
    using Tokens = std::vector<vc_TokenString>;

    struct Lists {
        void (*projects)(const vc_String& database, Names& names) = nullptr;
        void (*types)(const vc_String& database, const vc_String& project, Names& types) = nullptr;
        void (*properties)(const vc_String& database, const vc_String& project, const vc_String& type,
                           Names& names) = nullptr;
    };
    struct Choice {
        Names databases;
        Tokens projects;
        Names types;
        Tokens conditions;
    };

    virtual ~mfc_SearchDialog() = default;
    // Each answers 1 when the user confirmed.
    virtual int run(const vc_String& title, const Names& databases, const Lists& lists, Choice& choice) = 0;
    virtual int run(const vc_String& title, const vc_String& database, const Lists& lists, Choice& choice,
                    int presetDatabase, int libraryMode, vc_String libraryName) = 0;
    virtual int run(const vc_String& title, const vc_String& database, const vc_String& project, const Lists& lists,
                    Choice& choice, int presetProject) = 0;

    // The dialog the search command runs: the installed one (tests install
    // a scripted one), else null and the command makes a cm_SearchDialog.
    static mfc_SearchDialog*& installed();
};

class cm_SearchDialog : public zel_InfoObject, public mfc_SearchDialog {
    V_CLASS(cm_SearchDialog)
public:
    cm_SearchDialog();
    explicit cm_SearchDialog(VWindow* owner);
    ~cm_SearchDialog() override;

    int run(const vc_String& title, const Names& databases, const Lists& lists, Choice& choice) override;
    int run(const vc_String& title, const vc_String& database, const Lists& lists, Choice& choice, int presetDatabase,
            int libraryMode, vc_String libraryName) override;
    int run(const vc_String& title, const vc_String& database, const vc_String& project, const Lists& lists,
            Choice& choice, int presetProject) override;

    // The controls, for the tests.
    VListBox* list(const wchar_t* name);
    VEditLine* valueLine() const { return m_value; }
    // What the buttons do.
    void addCondition();
    void removeCondition();

    static const std::vector<std::wstring>& operators();

protected:
    void applyValues() override;

private:
    int runLoaded(const vc_String& title, Choice& choice);
    void showDatabases();
    void databaseChosen();
    void projectChosen();
    void typeChosen();
    void showConditions();
    static void fillList(VListBox* list, const wchar_t* titleKey, const Names& rows, int width = 200);

    Lists m_lists;
    Names m_databases;
    Names m_projects;
    Names m_types;
    Names m_properties;
    Tokens m_conditions;
    vc_String m_chosenDatabase;
    vc_String m_chosenProject;
    vc_String m_chosenType;
    bool m_libraryMode = false;
    vc_String m_libraryName;
    Choice* m_choice = nullptr;
    VEditLine* m_value = nullptr;
};
