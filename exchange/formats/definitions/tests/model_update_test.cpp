// The update of a database's objects from changed definitions and its
// external models: the template's values reach every object of the type
// (a counter value as an empty text), definitions from files and
// updateObjects false change nothing, and the models the root project names
// go to the command system's initialisation with their folders and flags.

#include "defobj_test_world.h"

#include "owu_DefaultObjectUtil.h"

#include "PClass.h"
#include "VirtualCmdSystem.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_RootProject.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace model_update_test {

// The initialisations the command system was asked for.
class RecordingCommands : public VirtualCmdSystem {
public:
    void initProjectDb(const vc_String& database, const vc_String& folder, bool flag) override
    {
        calls.push_back(database.copyAsUTF8() + " " + folder.copyAsUTF8() + " " + (flag ? "1" : "0"));
    }
    std::vector<std::string> calls;
};

// Counts how often the wait display is closed.
class WaitRecorder : public zel_ErrorManager {
public:
    WaitRecorder() { ow_GlobalContext::instance().setErrorManager(this); }
    ~WaitRecorder() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void waitText(const wchar_t* text) override { closed += std::wstring(text ? text : L"") == L"WAIT_READY"; }
    void waitProgress(const wchar_t*, int32_t) override { ++steps; }
    int closed = 0;
    int steps = 0;
};

class ModelUpdateTest : public defobjtest::DefObjTest {
protected:
    void SetUp() override
    {
        DefObjTest::SetUp();
        previous = ow_GlobalContext::instance().cmdSystem();
        ow_GlobalContext::instance().setCmdSystem(&commands);
        waits = new WaitRecorder;
        templateOf("ZEL-PIPE")->setPropertyText(vc_String(L"COUNT"), vc_String(L"9"), false);
    }
    void TearDown() override
    {
        delete waits;
        ow_GlobalContext::instance().setCmdSystem(previous);
        DefObjTest::TearDown();
    }
    zel_WorldObject* templateOf(const char* type) { return manager->definitionObject(type); }
    static std::string value(zel_PropertyObject* object, const wchar_t* name)
    {
        return object->getPropertyValue(name).copyAsUTF8();
    }
    static ow_PropertyDefinition* definitionOf(zel_PropertyObject* object, const wchar_t* name)
    {
        zel_Property* property = object->getProperty(zel_UcString(name));
        ow_PropertyDefinition* definition = property ? property->definition() : nullptr;
        if (property)
            object->deleteProperty(property);
        return definition;
    }
    bool update(bool updateObjects)
    {
        return owu_DefaultObjectUtil::updateExternalModelObjects(db->definitionDbName(), updateObjects);
    }

    RecordingCommands commands;
    VirtualCmdSystem* previous = nullptr;
    WaitRecorder* waits = nullptr;
};

TEST_F(ModelUpdateTest, TheTemplatesValuesReachEveryObjectOfTheType)
{
    // A counter reaches the objects as an empty text, to be numbered anew.
    definitionOf(P2, L"COUNT")->setAccessType(ow_PropertyAccessType::COUNTABLE);
    EXPECT_TRUE(update(true));
    for (zel_WorldObject* pipe : {P1, P2, E}) {
        SCOPED_TRACE(value(pipe, L"P_name"));
        EXPECT_EQ(value(pipe, L"DESCRIPTION"), "template");
        EXPECT_EQ(value(pipe, L"COUNT"), "");
    }
    // Another type's template decides for its own objects only.
    EXPECT_EQ(value(PL, L"DESCRIPTION"), "template");
    EXPECT_EQ(waits->closed, 1);
    EXPECT_GE(waits->steps, 2);
    EXPECT_TRUE(commands.calls.empty());
}

TEST_F(ModelUpdateTest, DefinitionsFromFilesAndAnUpdateWithoutObjectsChangeNoObject)
{
    EXPECT_TRUE(update(false));
    EXPECT_EQ(value(P1, L"DESCRIPTION"), "Feed line");
    EXPECT_EQ(value(P1, L"COUNT"), "3");

    // A standard value that came from a definition file is the objects' already.
    definitionOf(P1, L"DESCRIPTION")->setDefaultProperty(true);
    EXPECT_TRUE(update(true));
    EXPECT_EQ(value(P1, L"DESCRIPTION"), "Feed line");
    EXPECT_EQ(value(P1, L"COUNT"), "9");
    EXPECT_EQ(value(P2, L"COUNT"), "9");
    EXPECT_EQ(waits->closed, 2);
}

TEST_F(ModelUpdateTest, TheRootProjectsModelsGoToTheInitialisationWithTheirFoldersAndFlags)
{
    ListTest::writeFile(cfgFolder() + "/ext_models/extmodels.ini",
                        "[Pumps]\r\nPATH=\\Pumps\\\r\n[Valves]\r\nOTHER=x\r\n");
    const vc_String previousDefault = db->defaultDatabaseName();
    db->setDefaultDatabase(db->definitionDbName());
    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    root->setPropertyText(vc_String(L"P_objectmodel"), vc_String(L"[Pumps]1[Valves]0[Pipes]"), false);
    db->setDefaultDatabase(previousDefault);

    EXPECT_TRUE(update(false));
    const std::string database = db->definitionDbName().copyAsUTF8();
    const std::string models = cfgFolder() + "/ext_models";
    EXPECT_EQ(commands.calls,
              (std::vector<std::string>{database + " " + models + "/Pumps 1", database + " " + models + " 0",
                                        database + " " + models + " 0"}));
    EXPECT_EQ(value(P1, L"DESCRIPTION"), "Feed line");
    EXPECT_EQ(waits->closed, 1);
}

TEST_F(ModelUpdateTest, ADatabaseThatIsNotConnectedHasNoRecordToUpdate)
{
    // Every database without a connection shares one record with transient
    // managers: the update goes through and changes nothing stored.
    EXPECT_TRUE(owu_DefaultObjectUtil::updateExternalModelObjects(vc_String(L"nowhere.prj"), true));
    EXPECT_EQ(value(P1, L"DESCRIPTION"), "Feed line");
    EXPECT_EQ(waits->closed, 1);
}

}  // namespace model_update_test
