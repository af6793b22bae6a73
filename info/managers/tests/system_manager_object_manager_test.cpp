// The information system manager's own object manager
// ("INVOKE_OLD_OBJECT_MANAGER" = "1", or no outside one installed): the
// dialog is kept for later calls, a call made while it runs opens a further
// one that goes when the outer call ends, and closing the information
// system lets the next call build a new one.
#include "objmgr_world.h"

#include "kit_Notifier.h"
#include "kit_Window.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "zel_InfoSystemManager.h"
#include "zel_NewObjectManagerInfo.h"
#include "zel_UcTokenString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace system_manager_object_manager_test_cpp {

class SystemManagerObjectManagerTest : public objmgrtest::ObjectManagerWorld {
protected:
    void SetUp() override
    {
        ObjectManagerWorld::SetUp();
        setSwitch(L"1");
        manager = std::make_unique<zel_InfoSystemManager>(true);
    }
    void TearDown() override
    {
        manager.reset();
        setSwitch(L"");
        ObjectManagerWorld::TearDown();
    }
    static void setSwitch(const wchar_t* value)
    {
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_OBJECT_MANAGER"), vc_String(value));
    }
    static zel_NewObjectManagerInfo* running()
    {
        return dynamic_cast<zel_NewObjectManagerInfo*>(VNotifier::instance().modalTop());
    }
    void choose(vc_Collection<zel_PropertyObject>& result)
    {
        manager->objectManager(&result, vc_String(L"ZEL-PUMP"), zel_UcTokenString(L"", L";"), false, nullptr, false);
    }

    std::unique_ptr<zel_InfoSystemManager> manager;
};

TEST_F(SystemManagerObjectManagerTest, TheDialogIsKeptAndItsChoiceAppendedUnlessCancelled)
{
    zel_WorldObject* pump = item("ZEL-PUMP", L"P1", L"Lib", 1, 1);
    zel_NewObjectManagerInfo* first = nullptr;
    core.script().then([&] {
        first = running();
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(manager->objectManagerIdle());
        first->insertOnlySymbol();
    });
    vc_Collection<zel_PropertyObject> result;
    choose(result);
    ASSERT_EQ(result.count(), 1u);
    EXPECT_EQ(result.at(0), pump);
    EXPECT_EQ(manager->objectManagerDialog(), first);
    EXPECT_TRUE(manager->objectManagerIdle());

    // The second call runs the same dialog; cancelled, it appends nothing.
    zel_NewObjectManagerInfo* second = nullptr;
    core.script().then([&] {
        second = running();
        ASSERT_NE(second, nullptr);
        second->close();
    });
    choose(result);
    EXPECT_EQ(second, first);
    EXPECT_EQ(result.count(), 1u);
}

// Without an outside object manager every switch value that chooses one
// ("0", no value) runs the layer's own, as "1" does; the session's object
// manager is found in the definition database when none is registered.
TEST_F(SystemManagerObjectManagerTest, WithoutAnOutsideOneTheOwnDialogRunsOnTheDefinitionDatabasesManager)
{
    zel_WorldObject* pump = item("ZEL-PUMP", L"P1", L"Lib", 1, 1);
    zel_ObjectManager* stored = slidestest::SlidesWorld::manager;
    db->commit();
    for (const wchar_t* value : {L"", L"0", L"1"}) {
        SCOPED_TRACE(vc_String(value).asChar());
        setSwitch(value);
        manager = std::make_unique<zel_InfoSystemManager>(true);
        ow_GlobalContext::instance().setObjectManager(nullptr);
        std::vector<std::string> types;
        core.script().then([&] {
            zel_NewObjectManagerInfo* dialog = running();
            ASSERT_NE(dialog, nullptr);
            for (const zel_String& code : dialog->typeCodes())
                types.push_back(code.asChar());
            dialog->insertOnlySymbol();
        });
        vc_Collection<zel_PropertyObject> result;
        choose(result);
        EXPECT_TRUE(core.script().empty()) << "no dialog ran";
        EXPECT_EQ(ow_GlobalContext::instance().objectManager(), stored);
        EXPECT_EQ(types, std::vector<std::string>{"ZEL-PUMP"});
        ASSERT_EQ(result.count(), 1u);
        EXPECT_EQ(result.at(0), pump);
        core.script().clear();
    }
}

TEST_F(SystemManagerObjectManagerTest, ACallWhileItRunsOpensAFurtherDialogThatGoesWhenTheOuterCallEnds)
{
    item("ZEL-PUMP", L"P1", L"Lib", 1, 1);
    zel_NewObjectManagerInfo* outer = nullptr;
    zel_NewObjectManagerInfo* inner = nullptr;
    vc_Collection<zel_PropertyObject> innerResult;
    core.script().then([&] {
        outer = running();
        ASSERT_NE(outer, nullptr);
        // From inside the running manager (an insertion dialog asking for
        // an object, say).
        core.script().then([&] {
            inner = running();
            ASSERT_NE(inner, nullptr);
            inner->close();
        });
        choose(innerResult);
        EXPECT_NE(inner, outer);
        EXPECT_TRUE(VWindow::isLive(inner));
        outer->close();
    });
    vc_Collection<zel_PropertyObject> result;
    choose(result);
    EXPECT_TRUE(core.script().empty());
    EXPECT_NE(inner, nullptr);
    EXPECT_FALSE(VWindow::isLive(inner));
    EXPECT_EQ(manager->objectManagerDialog(), outer);
    EXPECT_EQ(innerResult.count(), 0u);
}

TEST_F(SystemManagerObjectManagerTest, AfterClosingTheInformationSystemTheNextCallBuildsANewDialog)
{
    core.script().then([&] { running()->close(); });
    vc_Collection<zel_PropertyObject> result;
    choose(result);
    zel_NewObjectManagerInfo* kept = manager->objectManagerDialog();
    ASSERT_NE(kept, nullptr);
    manager->closeInfoSystem();
    EXPECT_EQ(manager->objectManagerDialog(), nullptr);
    EXPECT_FALSE(VWindow::isLive(kept));
    core.script().then([&] { running()->close(); });
    choose(result);
    EXPECT_NE(manager->objectManagerDialog(), nullptr);
    // A value other than "0" and "1": nothing.
    setSwitch(L"2");
    core.script().then([] { ADD_FAILURE() << "a dialog was shown"; });
    choose(result);
    EXPECT_EQ(core.script().size(), 1u);
    core.script().clear();
}

}  // namespace system_manager_object_manager_test_cpp
