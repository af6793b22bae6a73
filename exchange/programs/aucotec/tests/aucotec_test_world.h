#pragma once
// The test world of the Aucotec exchange: the list generator's stored
// project (a plant PL and the pipes P1, P2 and E, with DESCRIPTION, COUNT,
// WEIGHT and LENGTH in mm defined for both types), "standard.aif" written
// into its global configuration folder, an exchange folder, and scripted
// dialogs that answer the folder dialog and the selection tables and record
// what each table was shown.

#include "../../../reports/lists/tests/list_test_world.h"

#include "owu_FileDialogs.h"
#include "qbr_AucotecDialogs.h"
#include "qbr_AucotecInterfaceManager.h"

#include "vc_Collection.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class zel_ObjectManager;
class zel_PropertyObject;

namespace aucotectest {

using Objects = vc_Collection<zel_PropertyObject>;

// What one selection table was shown.
struct ShownTable {
    std::wstring title;
    std::vector<zel_PropertyObject*> rows;
    std::vector<zel_PropertyObject*> preselected;
    std::wstring titles;
    std::wstring columns;
};

// One answer of a table: OK or not, and the rows chosen from the table.
struct TableAnswer {
    bool ok = true;
    // Chooses from the rows and the preselected ones; null takes the preselected ones.
    std::function<std::vector<zel_PropertyObject*>(const ShownTable&)> choose;
};

class ScriptedDialogs : public qbr_AucotecDialogs, public owu_FileDialogs {
public:
    int getDirectory(const vc_String& title, const vc_String& startFolder, vc_String& folder) override;
    bool runSelection(const vc_String& title, Objects& rows, const zel_UcTokenString& titles,
                      const zel_TokenString& columns, int mode, Objects& preselected, Objects& chosen) override;
    void processPendingChanges() override { ++flushes; }
    void tell(const vc_String& text) override { told.push_back(text.wstr()); }
    // Installs both kinds of dialogs; uninstall takes them back.
    void installAll()
    {
        qbr_AucotecDialogs::install(this);
        owu_FileDialogs::install(this);
    }
    static void uninstallAll()
    {
        qbr_AucotecDialogs::install(nullptr);
        owu_FileDialogs::install(nullptr);
    }

    // The folder the dialog answers; empty: cancelled.
    std::string folder;
    int folderAsked = 0;
    int flushes = 0;
    // The answers of the next tables, in order; when none is left the
    // table is accepted with its preselection.
    std::deque<TableAnswer> answers;
    std::vector<ShownTable> shown;
    // The notices of the runs, in order.
    std::vector<std::wstring> told;
};

// Answers.
TableAnswer accept();      // OK with the preselection
TableAnswer acceptNone();  // OK, nothing chosen
TableAnswer decline();     // cancelled
TableAnswer acceptOnly(std::vector<zel_PropertyObject*> objects);

class AucotecTest : public listtest::ListTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "standard.aif" into the global configuration folder.
    void writeDefinitions(const std::string& text);
    // The manager, made anew (folder dialog answered by dialogs.folder).
    qbr_AucotecInterfaceManager& newManager();
    std::string exchangeFolder() const { return dir.file("exchange"); }
    std::string exchangeFile(const std::string& name) const { return exchangeFolder() + "/" + name; }
    // A file of tests/fixtures beside this world.
    static std::string aucotecFixture(const std::string& name);
    // The object's LOID text.
    static std::string loid(zel_PropertyObject* object);
    // The text with every "<NAME>" of the map replaced by its LOID.
    std::string withLoids(std::string text) const;
    // The file's bytes with every LOID of the world replaced by "<NAME>".
    std::string withNames(std::string text) const;
    // The object manager of the session, with a definition object of the
    // type so that new objects of it can be made.
    void allowCreation(const char* type);
    // The project's objects of the type.
    std::vector<zel_PropertyObject*> projectObjectsOf(const char* type);

    static std::string narrow(const std::wstring& text);
    static std::wstring wide(const std::string& text);

    ScriptedDialogs dialogs;
    zel_ObjectManager* objects = nullptr;
};

}  // namespace aucotectest
