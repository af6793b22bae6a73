// The object description (nested OBJECT/ATTRIBUTE blocks, written byte for
// byte) and the show-properties files (".shp": one "type;name;HIDE" line per
// hidden definition; read back skipping comment lines, lines of another
// keyword and unknown definitions).

#include "paste_world.h"

#include "owu_ObjectDescriptionWriter.h"
#include "owu_PropertyObjectUtils.h"

#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"

#include <filesystem>
#include <regex>

namespace object_description_test_cpp {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(COMMANDS_FIXTURES) + "/editing/tests/fixtures/";

using pastetest::EditWorld;

// The bytes of a description with the values that differ from run to run
// (the time stamps and the LOIDs) replaced by "*".
std::string stable(const std::string& bytes)
{
    static const std::regex varying("(ATTRIBUTE;(P_creationdatetime|P_creationdate|P_updatedatetime|P_updatedate|"
                                    "P_loid);)[^;\r\n]*;");
    return std::regex_replace(bytes, varying, "$1*;");
}

class DescriptionTest : public EditWorld {
protected:
    std::string path(const char* name) { return dir.file(name); }
};

TEST_F(DescriptionTest, AnObjectIsWrittenWithItsStructureAndCompositeSubObjectsNested)
{
    zel_WorldObject* pump = plantObject("ZEL-PUMP", L"P-1");
    pump->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN50"), false);
    zel_WorldObject* motor = plantObject("ZEL-MOTR", L"M-1", pump, ow_LinkKind::COMPOSITE);
    motor->setPropertyText(vc_String(L"POWER"), vc_String(L"7,5"), false);
    plantObject("ZEL-VALV", L"V-\u00e4", pump, ow_LinkKind::STRUCTURE);
    const std::string file = path("pump.txt");
    ASSERT_TRUE(owu_ObjectDescriptionWriter().writeFile(pump, vc_String(file.c_str())));
    EXPECT_EQ(stable(wintest::readBytes(file)), wintest::readBytes(kFixtures + "description_pump.golden"));
}

TEST_F(DescriptionTest, NothingIsWrittenForANullObjectOrAnUnopenableFile)
{
    const std::string file = path("old.txt");
    wintest::writeBytes(file, "old\r\n");
    EXPECT_FALSE(owu_ObjectDescriptionWriter().writeFile(nullptr, vc_String(file.c_str())));
    EXPECT_EQ(wintest::readBytes(file), "old\r\n");
    zel_WorldObject* pump = plantObject("ZEL-PUMP", L"P-1");
    EXPECT_FALSE(owu_ObjectDescriptionWriter().writeFile(pump, vc_String(path("no/such/folder/x.txt").c_str())));
}

class ShowPropertiesFileTest : public EditWorld {
protected:
    void SetUp() override
    {
        EditWorld::SetUp();
        manager = owu_PropertyObjectUtils::showPropertiesManager();
        ASSERT_NE(manager, nullptr);
        for (const auto& [type, name] : {std::pair<const char*, const char*>{"ZQ-PIPE", "DIAMETER"},
                                         {"ZQ-PIPE", "LENGTH"},
                                         {"ZQ-PUMP", "FLOW"},
                                         {"ZQ-PUMP", "HEAD"},
                                         {"", "LOOSE"}})
            ASSERT_NE(manager->makeProperty(name, type, zel_UcString(L"")), nullptr);
    }
    std::vector<std::string> hidden()
    {
        std::vector<std::string> names;
        for (const auto& [type, name] : {std::pair<const char*, const char*>{"ZQ-PIPE", "DIAMETER"},
                                         {"ZQ-PIPE", "LENGTH"},
                                         {"ZQ-PUMP", "FLOW"},
                                         {"ZQ-PUMP", "HEAD"},
                                         {"", "LOOSE"}}) {
            ow_PropertyDefinition* definition = manager->definition(name, zel_String(type));
            if (definition != nullptr && definition->isHidden())
                names.push_back(std::string(type) + ";" + name);
        }
        return names;
    }
    ow_PropertyManager* manager = nullptr;
};

TEST_F(ShowPropertiesFileTest, OnlyTheHideLinesOfKnownDefinitionsAreRead)
{
    manager->definition("FLOW", zel_String("ZQ-PUMP"))->setHidden(true);
    const std::string file = dir.file("mixed.shp");
    fs::copy_file(kFixtures + "show_properties_mixed.shp", file);
    ASSERT_TRUE(owu_PropertyObjectUtils::loadShowProperties(vc_String(file.c_str())));
    EXPECT_EQ(hidden(), (std::vector<std::string>{"ZQ-PIPE;DIAMETER", "ZQ-PUMP;HEAD"}));

    // An empty file shows every definition; a missing one changes nothing.
    wintest::writeBytes(dir.file("none.shp"), "");
    ASSERT_TRUE(owu_PropertyObjectUtils::loadShowProperties(vc_String(dir.file("none.shp").c_str())));
    EXPECT_TRUE(hidden().empty());
    manager->definition("LENGTH", zel_String("ZQ-PIPE"))->setHidden(true);
    EXPECT_FALSE(owu_PropertyObjectUtils::loadShowProperties(vc_String(dir.file("missing.shp").c_str())));
    EXPECT_EQ(hidden(), std::vector<std::string>{"ZQ-PIPE;LENGTH"});
}

TEST_F(ShowPropertiesFileTest, ADefinitionWithoutObjectTypeIsNeverWritten)
{
    for (const auto& [type, name] :
         {std::pair<const char*, const char*>{"ZQ-PIPE", "LENGTH"}, {"ZQ-PUMP", "HEAD"}, {"", "LOOSE"}})
        manager->definition(name, zel_String(type))->setHidden(true);
    const std::string file = dir.file("saved.shp");
    ASSERT_TRUE(owu_PropertyObjectUtils::saveShowProperties(vc_String(file.c_str())));
    EXPECT_EQ(wintest::readBytes(file), "ZQ-PIPE;LENGTH;HIDE\r\nZQ-PUMP;HEAD;HIDE\r\n");
}

}  // namespace object_description_test_cpp
