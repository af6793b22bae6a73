#pragma once
// The world of the project-database commands: beside the stored project of
// the definition database a project database "alpha.prj" (not connected
// between tests) holding the project "Alpha" with the drawings "plan" and "vault"
// (whose file the database should hold but does not), the
// program's English texts, a scripted main view, a project-database choice
// the test scripts, a CAD application that records what it was asked and a
// document management that answers as the test says.

#include "../../framework/tests/project_selection_world.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_DocuManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_SelectProjectDbCmd.h"
#include "zel_XCadEvent.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace selectiontest {

inline std::string narrowText(const zel_UcString& text)
{
    return narrow(text.asWChar());
}

inline std::string langText(const wchar_t* key)
{
    return narrow(zel_LangInterface::langStr(vc_String(key)).wstr().c_str());
}

// The choice of the main view's alternative project-database dialog.
class ScriptedChoice : public zel_ProjectDbChoice {
public:
    ScriptedChoice(std::wstring database, std::string loid, std::wstring path, int* released)
        : m_database(std::move(database)), m_loid(std::move(loid)), m_path(std::move(path)), m_released(released)
    {}
    ~ScriptedChoice() override
    {
        if (m_released != nullptr)
            ++*m_released;
    }
    void select(vc_String& databaseName, zel_String& loidText) override
    {
        databaseName = vc_String(m_database);
        loidText = zel_String(m_loid.c_str());
    }
    vc_String filePath() override { return vc_String(m_path); }

private:
    std::wstring m_database;
    std::string m_loid;
    std::wstring m_path;
    int* m_released;
};

// A CAD application with a drawing whose recorded project database the
// test sets; the operations the commands call are recorded in order.
class RecordingCad : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
    int getDrawingValue(int /*drawing*/, const zel_UcString& name, zel_UcString& value) override
    {
        if (recordedDatabase.empty() || narrowText(name) != "$ZEL_PROJECT_DB_NAME")
            return 0;
        value = zel_UcString((L"$ZEL_PRJ_DB_NAME:" + recordedDatabase).c_str());
        return 1;
    }
    void setDrawingVariable(int drawing, const zel_UcString& name, const zel_UcString& value) override
    {
        calls.push_back("setDrawingVariable " + std::to_string(drawing) + " " + narrowText(name) + " " +
                        narrowText(value));
    }
    void cleanDrawing(int drawing) override { calls.push_back("cleanDrawing " + std::to_string(drawing)); }
    int promptString(zel_UcString& text, const zel_UcString& prompt) override
    {
        calls.push_back("promptString " + narrowText(prompt));
        if (typed.empty())
            return 0;
        text = zel_UcString(typed.c_str());
        return 1;
    }
    void message(const zel_UcString& text) override { calls.push_back("message " + narrowText(text)); }

    std::wstring recordedDatabase;
    std::wstring typed;
    std::vector<std::string> calls;
};

class AttachedCad {
public:
    AttachedCad() { ow_UtilityContext::instance().setCadApplication(&cad); }
    ~AttachedCad() { ow_UtilityContext::instance().setCadApplication(nullptr); }
    RecordingCad cad;
};

// A document management whose drawing status and check-out answer the
// test sets.
class ScriptedDocuManager : public zel_DocuManager {
public:
    int initSystem(zel_InfoManager* /*infoSystem*/) override { return available ? 1 : 0; }
    int status(zel_PropertyObject* /*document*/) override { return drawingStatus; }
    int checkOut(zel_PropertyObject* document) override
    {
        calls.push_back("checkOut " + narrowText(document->name()));
        return checkOutWorks ? 1 : 0;
    }
    int readValues(zel_PropertyObject* document) override
    {
        calls.push_back("readValues " + narrowText(document->name()));
        return 1;
    }
    bool available = true;
    int drawingStatus = 1;
    bool checkOutWorks = true;
    std::vector<std::string> calls;
};

class ProjectDbTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        zel_LangInterface::clear();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        ow_Database& database = theDatabase();
        definition = database.defaultDatabaseName();
        makeDatabase("alpha.prj");
        ASSERT_TRUE(database.connectDatabase(vc_String(L"alpha.prj")));
        ASSERT_TRUE(database.setDefaultDatabase(vc_String(L"alpha.prj")));
        alpha = newProject();
        alpha->setName(zel_UcString(L"Alpha"));
        plan = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        plan->setType("CadDrawing");
        plan->setName(zel_UcString(L"plan"));
        alpha->addWorldObject(plan);
        // A drawing whose file is kept in the database, which holds none.
        auto* vault = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        vault->setType("CadDrawing");
        vault->setName(zel_UcString(L"vault"));
        vault->setOptionBits(0x10, true);
        alpha->addWorldObject(vault);
        database.commit();
        vaultLoid = database.loidText(vault).asChar();
        alphaLoid = database.loidText(alpha).asChar();
        // The project's folder, where the project selection goes to work.
        alphaFolder = win::ToOsPath(alpha->getProjectPath().asWChar());
        std::filesystem::create_directories(alphaFolder);
        planLoid = database.loidText(plan).asChar();
        ASSERT_TRUE(database.setDefaultDatabase(definition));
        ASSERT_TRUE(database.disconnectDatabase(vc_String(L"alpha.prj")));
        database.setProjectDbName(vc_String());
        // Gone with the disconnection: the tests find them by their LOIDs.
        alpha = nullptr;
        plan = nullptr;
        viewScope = std::make_unique<ScriptedViewScope>();
        zel_DocuManager::install(&docs);
        workingFolder = std::filesystem::current_path();
    }
    void TearDown() override
    {
        // The project selection works in the project's folder.
        std::filesystem::current_path(workingFolder);
        zel_DocuManager::install(nullptr);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        viewScope.reset();
        ow_Database& database = theDatabase();
        database.setDefaultDatabase(definition);
        const vc_String project = database.projectDbName();
        if (!project.isEmpty() && database.isConnected(project))
            database.disconnectDatabase(project);
        database.setProjectDbName(vc_String());
        InfoProjectTest::TearDown();
    }

    ScriptedView& view() { return viewScope->view(); }
    // The alternative dialog chooses database and LOID (an empty database:
    // nothing) each time it is asked, from the first answer on.
    void chooseEachTime(std::vector<std::pair<std::wstring, std::string>> answers)
    {
        view().selectProjectDbDialog = [this, answers, next = std::size_t(0)]() mutable -> void* {
            if (next >= answers.size())
                return nullptr;
            const auto& [database, loid] = answers[next++];
            zel_ProjectDbChoice* choice = new ScriptedChoice(database, loid, L"/srv/db/alpha", &released);
            return choice;
        };
    }
    static void setUserValue(const wchar_t* name, const wchar_t* value)
    {
        vc_Environment::setRegUserVar(vc_String(), vc_String(name), vc_String(value));
    }
    static std::wstring projectDbName() { return theDatabase().projectDbName().wstr(); }
    static zel_PropertyObject* stored(const std::string& loid)
    {
        return dynamic_cast<zel_PropertyObject*>(theDatabase().objectFromLoid(zel_String(loid.c_str())));
    }

    vc_String definition;
    // Only while SetUp builds the database.
    zel_Project* alpha = nullptr;
    zel_CadDrawing* plan = nullptr;
    std::string alphaLoid;
    std::string planLoid;
    std::string vaultLoid;
    std::filesystem::path alphaFolder;
    int released = 0;
    ScriptedDocuManager docs;
    std::unique_ptr<ScriptedViewScope> viewScope;
    std::filesystem::path workingFolder;
};

}  // namespace selectiontest
