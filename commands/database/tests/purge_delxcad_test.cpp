// The purge of graphics without a drawing on a stored project database: what
// is offered, what goes, which objects are offered afterwards and what the
// database holds after the run (against golden dumps), with the slow search,
// the answers of both tables, and the runs that must change nothing.
#include "purge_world.h"

#include "CmdSystem.h"
#include "PClass.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "zel_DelXCadCmd.h"
#include "zel_LangInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace purge_delxcad_test_cpp {

using purgetest::narrow;
using Names = std::vector<std::string>;

std::string langText(const wchar_t* key)
{
    return narrow(zel_LangInterface::langStr(vc_String(key)).wstr());
}

Names sorted(Names names)
{
    std::sort(names.begin(), names.end());
    return names;
}

class PurgeTest : public purgetest::PurgeWorld {
protected:
    void SetUp() override
    {
        PurgeWorld::SetUp();
        // Plant:
        //   Pump   3D in D1, 2D in none        keeps a real graphic
        //   Valve  2D and TEXT in none         loses its last real graphic
        //   Motor  3D and 2D in none           loses both, listed once
        //   Tank   TEXT and LAYOUT in none     never counts as without graphic
        //   Unit   a graphic without entry     offered, left as it is
        // Other:
        //   Foreign 2D in none                 another project's: not offered
        // Loose    2D in none, in no project   not offered
        pump = plantObject(plant, "ZEL-PUMP", L"Pump");
        giveGraphic(pump, threeD, drawing);
        giveGraphic(pump, twoD, nullptr);
        valve = plantObject(plant, "ZEL-VALV", L"Valve");
        giveGraphic(valve, twoD, nullptr);
        giveGraphic(valve, text, nullptr);
        motor = plantObject(plant, "ZEL-MOTR", L"Motor");
        giveGraphic(motor, threeD, nullptr);
        giveGraphic(motor, twoD, nullptr);
        tank = plantObject(plant, "ZEL-TANK", L"Tank");
        giveGraphic(tank, text, nullptr);
        giveGraphic(tank, layout, nullptr);
        unit = plantObject(plant, "ZEL-UNIT", L"Unit");
        giveBareGraphic(unit);
        foreign = plantObject(other, "ZEL-PUMP", L"Foreign");
        giveGraphic(foreign, twoD, nullptr);
        loose = plantObject(nullptr, "ZEL-PUMP", L"Loose");
        giveGraphic(loose, twoD, nullptr);
        db->commit();
    }

    int run(zel_PropertyObject* project)
    {
        zel_DelXCadCmd command(project);
        return command.run();
    }

    // The objects of the project database, one line each, sorted: plant
    // objects with their graphics (reality and drawing), graphics without an
    // object, projects and drawings; objects in the waste basket are marked.
    std::string dump()
    {
        db->commit();
        PLinkVstr found = PClassObject<zel_PropertyObject>::Pointer()->select("work.prj", 1, PPredicate());
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < found.size(); ++i) {
            auto* object = static_cast<zel_PropertyObject*>(found[i].get());
            if (object == nullptr || !db->isValidObject(object, false))
                continue;
            const std::string pool = db->isValidObject(object, true) ? "" : " (waste basket)";
            std::string line;
            if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object)) {
                if (graphic->graphicObject() != nullptr)
                    continue;  // listed with its object
                line = "graphic without object, reality " + std::to_string(graphic->reality());
            } else if (dynamic_cast<zel_Project*>(object)) {
                line = "project " + narrow(object->name().asWChar());
            } else if (dynamic_cast<zel_CadDrawing*>(object)) {
                line = "drawing " + narrow(object->name().asWChar());
            } else if (auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(object)) {
                zel_PropertyObject* in = owner->project();
                line = "object " + std::string(object->type().asChar()) + " " + narrow(object->name().asWChar()) +
                       " in " + (in ? narrow(in->name().asWChar()) : std::string("-")) + ":";
                vc_Collection<zel_XObjectGraphic> graphics;
                owner->getObjectGraphics(graphics);
                std::vector<std::string> parts;
                for (std::uint32_t n = 0; n < graphics.count(); ++n) {
                    zel_CadDrawing* d = graphics.at(n)->getDrawing();
                    parts.push_back(" " + std::to_string(graphics.at(n)->reality()) + "@" +
                                    (d ? narrow(d->name().asWChar()) : std::string("-")));
                }
                std::sort(parts.begin(), parts.end());
                for (const std::string& part : parts)
                    line += part;
            } else {
                continue;
            }
            lines.push_back(line + pool);
        }
        std::sort(lines.begin(), lines.end());
        std::string out;
        for (const std::string& line : lines)
            out += line + "\n";
        return out;
    }
    // The dump against the golden file; with PURGE_UPDATE_GOLDEN set the
    // golden file is written instead.
    void expectGolden(const std::string& name)
    {
        const std::string path = std::string(COMMANDS_FIXTURES) + "/database/tests/fixtures/" + name;
        const std::string got = dump();
        if (std::getenv("PURGE_UPDATE_GOLDEN") != nullptr) {
            std::ofstream(path, std::ios::binary) << got;
            return;
        }
        std::ifstream in(path, std::ios::binary);
        std::stringstream wanted;
        wanted << in.rdbuf();
        EXPECT_EQ(got, wanted.str()) << name;
    }

    zel_WorldObject* pump = nullptr;
    zel_WorldObject* valve = nullptr;
    zel_WorldObject* motor = nullptr;
    zel_WorldObject* tank = nullptr;
    zel_WorldObject* unit = nullptr;
    zel_WorldObject* foreign = nullptr;
    zel_WorldObject* loose = nullptr;
};

const Names kAllUnused = {"Motor/0", "Motor/1", "Pump/1", "Tank/3", "Tank/4", "Unit/2", "Valve/1", "Valve/3"};

struct Case {
    const char* slow;    // "GRAPHIC_PURGE_SLOW"
    bool deleteObjects;  // the answer of the second table
    const char* golden;
};

class PurgeRunTest : public PurgeTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PurgeRunTest, TheProjectsUnusedGraphicsGoAndTheirOrphansAreOfferedOnce)
{
    const Case& c = GetParam();
    wintest::ScopedEnv slow("GRAPHIC_PURGE_SLOW", std::string(c.slow));
    Names graphics;
    Names objects;
    answerTable({0, 1, 2, 3, 4, 5, 6, 7}, &graphics);
    if (c.deleteObjects)
        answerTable({0, 1}, &objects);
    else
        answerTable({}, &objects);
    EXPECT_EQ(run(plant), 1);
    EXPECT_EQ(sorted(graphics), kAllUnused) << "the slow search finds what the query finds";
    EXPECT_EQ(sorted(objects), (Names{"Motor", "Valve"})) << "each object once, none that keeps a real graphic";
    EXPECT_EQ(console.lines, Names{langText(L"INFO_NEW_OBJECTS_WITHOUT_GRAPHIC")});
    EXPECT_EQ(tableColumns, (Names{"P_translatedtype;P_name;P_grareal;P_viewtype", "P_loid;P_translatedtype;P_name"}));
    expectGolden(c.golden);
}

INSTANTIATE_TEST_SUITE_P(Answers, PurgeRunTest,
                         ::testing::Values(Case{"0", true, "purge_objects_deleted.txt"},
                                           Case{"1", true, "purge_objects_deleted.txt"},
                                           Case{"0", false, "purge_objects_kept.txt"},
                                           Case{"1", false, "purge_objects_kept.txt"}));

TEST_F(PurgeTest, AnObjectThatKeepsARealGraphicIsNotOfferedAndTheRunEndsAfterTheGraphics)
{
    // Only the motor's 3D graphic and the valve's text go: the motor keeps
    // its 2D graphic, and a text never leaves an object without graphic. No
    // second table is scripted: one would fail the test.
    Names graphics;
    zel_DelXCadCmd command(plant);
    answerTableNamed({"Motor/0", "Valve/3"}, &graphics);
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(core.script().empty());
    EXPECT_EQ(command.objectsWithoutGraphic().count(), 0u);
    EXPECT_TRUE(console.lines.empty()) << "no notice of objects without graphic";
    EXPECT_EQ(dump(), "drawing D1\n"
                      "graphic without object, reality 0 (waste basket)\n"
                      "graphic without object, reality 3 (waste basket)\n"
                      "object ZEL-MOTR Motor in Plant: 1@-\n"
                      "object ZEL-PUMP Foreign in Other: 1@-\n"
                      "object ZEL-PUMP Loose in -: 1@-\n"
                      "object ZEL-PUMP Pump in Plant: 0@D1 1@-\n"
                      "object ZEL-TANK Tank in Plant: 3@- 4@-\n"
                      "object ZEL-UNIT Unit in Plant: 2@-\n"
                      "object ZEL-VALV Valve in Plant: 1@-\n"
                      "project Other\n"
                      "project Plant\n");
}

TEST_F(PurgeTest, ACancelledGraphicsTableDeletesNothingAndEndsTheRun)
{
    const std::string before = dump();
    zel_DelXCadCmd command(plant);
    answerTable({}, nullptr);
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(command.stepCount(), 3) << "the command ends after the graphics table";
    EXPECT_EQ(command.unusedGraphics().count(), 8u);
    EXPECT_TRUE(console.lines.empty());
    EXPECT_EQ(dump(), before);
}

TEST_F(PurgeTest, ARunWithoutProjectOrInAReadOnlySessionOffersAndDeletesNothing)
{
    zel_Project* empty = makeIn<zel_Project>(project());
    empty->setName(zel_UcString(L"Empty"));
    const std::string before = dump();
    const struct {
        const char* what;
        bool readOnly;
        zel_PropertyObject* project;
        const wchar_t* notice;
    } cases[] = {
        {"no project", false, nullptr, L"INFO_NO_UNUSED_GRAPHICS_FOUND"},
        {"a project without unused graphics", false, empty, L"INFO_NO_UNUSED_GRAPHICS_FOUND"},
        {"read-only session", true, plant, L"INFO_PURGE_READONLY_SESSION"},
    };
    for (const auto& c : cases) {
        console.lines.clear();
        ow_KernelState::instance().setReadOnly(c.readOnly);
        zel_DelXCadCmd command(c.project);
        EXPECT_EQ(command.run(), 1) << c.what;
        EXPECT_EQ(command.stepCount(), 2) << c.what << ": the command ends after its first step";
        EXPECT_EQ(console.lines, Names{langText(c.notice)}) << c.what;
        ow_KernelState::instance().setReadOnly(false);
        EXPECT_EQ(dump(), before) << c.what;
    }
    zel_DelXCadCmd idle;
    EXPECT_EQ(idle.project(), nullptr);
    EXPECT_FALSE(idle.purgeUnusedGraphics());
}

TEST_F(PurgeTest, AGraphicTheDeleterKeepsLeavesItsObjectOutOfTheOffer)
{
    // The motor's access list refuses the user: its graphics stay although
    // the user chose them, so the motor keeps its real graphics and must not
    // be offered for deletion.
    motor->setOption(0x100000, true);
    motor->setPropertyText(vc_String(L"P_access"), vc_String(L"ops"), false);
    db->commit();
    asPlainUser();
    Names objects;
    answerTable({0, 1, 2, 3, 4, 5, 6, 7}, nullptr);
    answerTable({}, &objects);
    EXPECT_EQ(run(plant), 1);
    EXPECT_EQ(objects, Names{"Valve"});
    EXPECT_NE(dump().find("object ZEL-MOTR Motor in Plant: 0@- 1@-\n"), std::string::npos);
}

TEST_F(PurgeTest, TheProjectTreeReachesTheCommandByItsClassName)
{
    ASSERT_NE(CmdSystem::commandClass("zel_DelXCadCmd"), nullptr);
    Names graphics;
    answerTable({}, &graphics);
    EXPECT_TRUE(CmdSystem::instance().runCommand("zel_DelXCadCmd", plant, nullptr));
    EXPECT_EQ(sorted(graphics), kAllUnused);
}

}  // namespace purge_delxcad_test_cpp
