// The object information and data commands: the objects at the host's point
// handed to the information manager, and the object editor opened for the
// object of an entity or of a LOID.

#include "cad_message_world.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "zel_CmdInterpreter.h"
#include "zel_InfoManager.h"
#include "zel_ObjectDataCmd.h"
#include "zel_ObjectInfoCmd.h"
#include "zel_XConnectionMarker.h"

#include <gtest/gtest.h>

namespace object_info_test_cpp {

using drawgtest::DrawGWorld;
using Lines = std::vector<std::string>;

// The main view: what it was asked to show or edit.
class RecordingView : public zel_InfoManager {
public:
    void showObjectsInfo(vc_Collection<zel_PropertyObject>* objects) override
    {
        shown.push_back("showObjectsInfo " + joined(nptest::names(*objects)));
    }
    bool editObject(zel_PropertyObject* object, int mode, int flags) override
    {
        shown.push_back("editObject " + nptest::narrow(object->name()) + " " + std::to_string(mode) + " " +
                        std::to_string(flags));
        return true;
    }
    static std::string joined(const Lines& names)
    {
        std::string out;
        for (const std::string& n : names)
            out += (out.empty() ? "" : ",") + n;
        return out;
    }
    Lines shown;
};

class ObjectCommandsTest : public DrawGWorld {
protected:
    void SetUp() override
    {
        DrawGWorld::SetUp();
        giu_GuiContext::instance().setMainView(&view);
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(nullptr);
        DrawGWorld::TearDown();
    }
    static std::string narrowLoid(zel_PersistentObject* object)
    {
        return getDatabaseMgr()->getDatabase()->loidText(object).asChar();
    }
    static std::wstring loidOf(zel_PersistentObject* object)
    {
        const std::string text = narrowLoid(object);
        return std::wstring(text.begin(), text.end());
    }
    RecordingView view;
};

// ---- objects at a point --------------------------------------------------------------------------------

TEST_F(ObjectCommandsTest, ThePlantObjectsAtTheHostsPointAreShownOnceEach)
{
    withHost(true);
    // The graphics stand for their objects; a connection marker without an
    // object is no plant object with graphics.
    auto* marker = makeIn<zel_XConnectionMarker>(project());
    pick({pumpGraphic, pump, valveGraphic, marker});
    zel_ObjectInfoCmd command(static_cast<zel_CmdInterpreter*>(nullptr));
    EXPECT_EQ(drawgtest::pointText(command.point()), "(5,6,0)");
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(view.shown, (Lines{"showObjectsInfo Pump,Valve"}));
    EXPECT_GOLDEN("object_info.txt", host.transcript());
}

TEST_F(ObjectCommandsTest, NothingAtThePointOrNoMatchingObjectShowsNothing)
{
    struct Case {
        const char* what;
        int selectAnswer;
        bool pickMarker;
        int steps;  // counter after the run
    };
    for (const Case c : {Case{"nothing at the point", 0, false, 2}, Case{"only a marker", 1, true, 4}}) {
        SCOPED_TRACE(c.what);
        withHost(true);
        host.selectAtPointAnswer = c.selectAnswer;
        if (c.pickMarker)
            pick({makeIn<zel_XConnectionMarker>(project())});
        else
            pick({});
        zel_ObjectInfoCmd command(zel_Point(1, 1, 0));
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(command.stepCount(), c.steps);
        EXPECT_TRUE(view.shown.empty());
        withHost(false);
    }
    // Without a host the point stays at its initial value and the command ends.
    zel_ObjectInfoCmd noHost(static_cast<zel_CmdInterpreter*>(nullptr));
    EXPECT_EQ(drawgtest::pointText(noHost.point()), "(0,0,0)");
    EXPECT_EQ(noHost.run(), 1);
    EXPECT_TRUE(view.shown.empty());
}

// ---- the object editor ----------------------------------------------------------------------------------

TEST_F(ObjectCommandsTest, TheEntityArgumentWinsOverTheLoidText)
{
    withHost(true);
    drawgtest::ScriptedHost::Answer entity;
    entity.status = 1;
    entity.entity.words[0] = 11;
    entity.entity.words[1] = 22;
    host.entityArgs = {entity};
    host.entityObject = motor;
    host.setCommandArguments({loidOf(pump)});
    zel_ObjectDataCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(view.shown, (Lines{"editObject Motor 0 0"}));
    EXPECT_GOLDEN("object_data_entity.txt", host.transcript());
}

TEST_F(ObjectCommandsTest, ALoidTextOpensOnlyAPlantObjectWithGraphics)
{
    auto* marker = makeIn<zel_XConnectionMarker>(project());
    struct Case {
        std::string text;
        Lines shown;
    };
    const Case cases[] = {
        {narrowLoid(pump), {"editObject Pump 0 0"}},
        {narrowLoid(marker), {}},
        {"0.0.0.0.0", {}},
        {"no loid at all", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        view.shown.clear();
        withHost(true);
        host.setCommandArguments({std::wstring(c.text.begin(), c.text.end())});
        zel_ObjectDataCmd command;
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(view.shown, c.shown);
        withHost(false);
    }
    EXPECT_TRUE(reports.events.empty()) << reports.events.front();
}

TEST_F(ObjectCommandsTest, NoArgumentsOrNoHostOpenNothing)
{
    withHost(true);
    host.setCommandArguments({});
    zel_ObjectDataCmd noArguments;
    EXPECT_EQ(noArguments.run(), 1);
    EXPECT_EQ(host.calls(),
              (Lines{"startHostCommand", "getEntityArgument 1", "getStringArgument 1", "endHostCommand"}));
    withHost(false);
    zel_ObjectDataCmd noHost;
    EXPECT_EQ(noHost.run(), 1);
    EXPECT_TRUE(view.shown.empty());
}

TEST_F(ObjectCommandsTest, CopyingEitherCommandReportsAndGivesAnEmptyCommand)
{
    zel_CmdInterpreter interpreter;
    zel_ObjectInfoCmd info(zel_Point(3, 4, 5));
    zel_ObjectDataCmd data(&interpreter);
    zel_ObjectInfoCmd infoCopy(info);
    zel_ObjectDataCmd dataCopy(data);
    EXPECT_EQ(drawgtest::pointText(infoCopy.point()), "(0,0,0)");
    EXPECT_EQ(dataCopy.interpreter(), nullptr);
    EXPECT_EQ(reports.events.size(), 2u);
    EXPECT_TRUE(reports.has("zel_ObjectInfoCmd operator= not implemented"));
    EXPECT_TRUE(reports.has("zel_ObjectDataCmd operator= not implemented"));
}

}  // namespace object_info_test_cpp
