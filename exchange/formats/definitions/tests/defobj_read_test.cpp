// The default-object reader on the stored world: files in UTF-16 and ANSI
// read into the database and dumped against golden files, damaged lines,
// defective files, keyed sub-objects.

#include "defobj_test_world.h"

#include "owu_DefaultObjectUtil.h"
#include "vc_DateTime.h"
#include "vc_String.h"
#include "zel_DefaultObjectReadCmd.h"
#include "zel_ObjectManager.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace defobj_read_test {

using defobjtest::DefObjTest;

class DefObjRead : public DefObjTest {
protected:
    void SetUp() override
    {
        DefObjTest::SetUp();
        vc_DateTime::setTestTime(1700000000);
    }
    void TearDown() override
    {
        vc_DateTime::clearTestTime();
        DefObjTest::TearDown();
    }
    // The dump of the registered objects against the golden file; with
    // DEFOBJ_UPDATE_GOLDEN set the golden file is written instead.
    void expectGolden(const std::string& name)
    {
        const std::string dumped = dumpDefaultObjects();
        if (std::getenv("DEFOBJ_UPDATE_GOLDEN")) {
            std::ofstream(std::filesystem::path(__FILE__).parent_path() / "fixtures" / name, std::ios::binary) << dumped;
            return;
        }
        EXPECT_EQ(dumped, defFixture(name));
    }
};

TEST_F(DefObjRead, AnAnsiFileWithNestedBlocksReadsAsItsGoldenDump)
{
    const std::string path = libraryFile("PLANTS/PLANT.DEF", defFixture("defobj_plant_ansi.def"));
    const std::string messages = readRegistering(path);
    EXPECT_EQ(messages, "");
    expectGolden("defobj_plant_ansi.txt");
}

TEST_F(DefObjRead, AUnicodeFileWithGraphicsLinkAndArticleReadsAsItsGoldenDump)
{
    libraryFile("PIPES/FLANGE.DWG", "x");
    libraryFile("COMMON/C.DWG", "x");
    libraryFile("PIPES/PIPE.EGD", defFixture("defobj_pipe.egd"));
    const std::string path = libraryFile("PIPES/PIPE.DEF", defFixture("defobj_pipe_utf16.def"));
    const std::string messages = readRegistering(path);
    expectGolden("defobj_pipe_utf16.txt");
    // The refused lines are named by file and line: a GRAPHIC line with an
    // unknown norm, and the GRAPHICPROP line after it, which finds no entry.
    EXPECT_NE(messages.find("INFO_WRONGGRAENTDEF '" + path + "', INFO_DEFFILE_LINE 8"), std::string::npos) << messages;
    EXPECT_NE(messages.find("INFO_WRONGGRAENTDEF '" + path + "', INFO_DEFFILE_LINE 9"), std::string::npos) << messages;
    EXPECT_NE(messages.find("INFO_UNKNOWNPROPDEF, File: '" + path + "', Type 'ZEL-PIPE', Property 'DN'."),
              std::string::npos)
        << messages;
}

}  // namespace defobj_read_test
