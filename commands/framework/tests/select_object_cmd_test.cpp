// The object-selecting base: the object manager opened on the selection
// with the preselected object (only with a main view), then every chosen
// object that carries graphics taken as a graphic object.

#include "project_selection_world.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "zel_Project.h"
#include "zel_SelectObjectCmd.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

namespace select_object_cmd_test {

using selectiontest::ScriptedViewScope;

class SelectObjectCmdTest : public infotest::InfoProjectTest {};

TEST_F(SelectObjectCmdTest, WithoutAMainViewTheFirstStepEndsTheCommand)
{
    zel_SelectObjectCmd command(zel_String("ZEL-PUMP"), zel_String(""));
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(command.stepCount(), 2) << "one step ran";
    EXPECT_EQ(command.graphicObjects().count(), 0u);
}

TEST_F(SelectObjectCmdTest, TheManagerGetsTypeAndPreselectionAndEveryChosenObjectBecomesAGraphicObject)
{
    ScriptedViewScope scope;
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_WorldObject* motor = world("ZEL-MOTR");
    ASSERT_NE(pump, nullptr);
    ASSERT_NE(motor, nullptr);
    scope.view().managerAnswer = {pump, project, motor};
    zel_SelectObjectCmd command(zel_String("ZEL-PUMP"), theDatabase().loidText(motor));
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(scope.view().calls, std::vector<std::string>{"objectManager ZEL-PUMP"});
    EXPECT_EQ(scope.view().managerPreselected, motor);
    ASSERT_EQ(command.graphicObjects().count(), 3u);
    EXPECT_EQ(command.graphicObjects().at(0), pump);
    EXPECT_EQ(command.graphicObjects().at(2), motor);

    vc_Collection<zel_PropertyObject> copied;
    copied.append(project);
    EXPECT_EQ(command.copySelection(copied), 3u);
    ASSERT_EQ(copied.count(), 4u) << "appended after what was there";
    EXPECT_EQ(copied.at(1), pump);
}

TEST_F(SelectObjectCmdTest, AnUnknownOrEmptyPreselectionPreselectsNothing)
{
    ScriptedViewScope scope;
    for (const char* loid : {"", "9.9.9"}) {
        scope.view().managerPreselected = project;
        zel_SelectObjectCmd command(zel_String(""), zel_String(loid));
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(scope.view().managerPreselected, nullptr) << loid;
        EXPECT_EQ(command.graphicObjects().count(), 0u);
    }
}

TEST_F(SelectObjectCmdTest, AddGraphicIgnoresNull)
{
    zel_SelectObjectCmd command;
    command.addGraphic(nullptr);
    command.addGraphic(world("ZEL-PUMP"));
    EXPECT_EQ(command.graphicObjects().count(), 1u);
}

}  // namespace select_object_cmd_test
