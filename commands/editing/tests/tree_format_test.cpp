// The tree-format files read into the GUI context's tree definitions: the
// words by line position (comment lines count a position and add nothing,
// empty lines add an empty word, positions 3 and 4 joined), formats of one
// application only, files that yield nothing, the whole-tree format when
// nothing was read, and a second run that does not double the list.

#include "paste_world.h"

#include "CmdSystem.h"
#include "VirtualCmdSystem.h"
#include "vc_EnvironmentScope.h"
#include "zel_ReadTreeFormatCmd.h"
#include "zel_TreeFormatFile.h"
#include "zel_UcTokenString.h"

#include <filesystem>

namespace tree_format_test_cpp {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(COMMANDS_FIXTURES) + "/editing/tests/fixtures/";

class TreeFormatTest : public pastetest::EditWorld {
protected:
    void SetUp() override
    {
        EditWorld::SetUp();
        fs::create_directories(dir.file("cfg"));
        global =
            std::make_unique<vc_EnvironmentScope>(vc_String(L"GLOBAL_CFG_PATH"), vc_String(dir.file("cfg").c_str()));
        site = std::make_unique<vc_EnvironmentScope>(vc_String(L"CONFIG_PATH"), vc_String(dir.file("cfg").c_str()));
        savedApplication = ow_GlobalContext::instance().applicationName().asChar();
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setApplicationName(zel_String(savedApplication.c_str()));
        giu_GuiContext::instance().clearTreeDefinitions();
        site.reset();
        global.reset();
        EditWorld::TearDown();
    }
    void copyFixtures()
    {
        for (const auto& entry : fs::directory_iterator(kFixtures + "tree_formats"))
            fs::copy_file(entry.path(), dir.file("cfg/" + entry.path().filename().string()));
    }
    // The GUI context's definitions, one UTF-8 line each.
    static std::string definitions()
    {
        std::string text;
        vc_Collection<zel_UcTokenString>& list = giu_GuiContext::instance().treeDefinitions();
        for (std::uint32_t i = 0; i < list.count(); ++i)
            text += vc_String(list.at(i)->asWChar()).copyAsUTF8() + "\n";
        return text;
    }
    void runIn(const char* application)
    {
        ow_GlobalContext::instance().setApplicationName(zel_String(application));
        zel_ReadTreeFormatCmd command;
        EXPECT_EQ(command.run(), 1);
    }

    std::unique_ptr<vc_EnvironmentScope> global;
    std::unique_ptr<vc_EnvironmentScope> site;
    std::string savedApplication;
};

TEST_F(TreeFormatTest, TheFilesGiveTheDefinitionsOfTheRunningApplication)
{
    copyFixtures();
    struct Case {
        const char* application;
        const char* golden;
    } cases[] = {{"Kovel", "tree_format_kovel.golden"}, {"Voskare-Veltrin", "tree_format_veltrin.golden"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.application);
        runIn(c.application);
        EXPECT_EQ(definitions(), wintest::readBytes(kFixtures + c.golden));
        // A second run reads the same list again, not a doubled one.
        runIn(c.application);
        EXPECT_EQ(definitions(), wintest::readBytes(kFixtures + c.golden));
    }
    // The words of a definition are its token string's words.
    runIn("Kovel");
    const zel_UcTokenString* plant = giu_GuiContext::instance().treeDefinitions().at(0);
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(plant->wordNumber(), 8);
    EXPECT_EQ(std::wstring(plant->word(5).asWChar()), L"ZEL-PUMP,ICON");
}

TEST_F(TreeFormatTest, WithoutAFormatTheListHoldsTheWholeTree)
{
    const std::string whole = "WHOLETREE;SUB;PROJECT,STRUCTURE,COMPOSITE;;\n";
    // No files at all.
    runIn("Kovel");
    EXPECT_EQ(definitions(), whole);
    // Files that yield nothing: empty, a comment only, another
    // application's, and one that cannot be opened.
    for (const char* name : {"e_empty.tdf", "i_comment_only.tdf", "g_veltrin.tdf"})
        fs::copy_file(kFixtures + "tree_formats/" + name, dir.file(std::string("cfg/") + name));
    fs::create_symlink(dir.file("cfg/missing"), dir.file("cfg/broken.tdf"));
    giu_GuiContext::instance().addTreeDefinition(new zel_UcTokenString(L"old;SUB;PROJECT", L";"));
    runIn("Halvard");
    EXPECT_EQ(definitions(), whole);
}

TEST_F(TreeFormatTest, TheCommandSystemRunsItByItsClassName)
{
    fs::copy_file(kFixtures + "tree_formats/b_short.tdf", dir.file("cfg/b_short.tdf"));
    ASSERT_NE(ow_GlobalContext::instance().cmdSystem(), nullptr);
    EXPECT_TRUE(ow_GlobalContext::instance().cmdSystem()->runCommand("zel_ReadTreeFormatCmd", nullptr, nullptr));
    EXPECT_EQ(definitions(), "Short;SUB;STRUCTURE\n");
}

TEST_F(TreeFormatTest, ANameIsSplitIntoApplicationPartsOnlyWhenItHasThree)
{
    struct Case {
        const wchar_t* format;
        const char* application;
        const wchar_t* used;
    } cases[] = {
        {L"n@HLV@Halvard view;SUB;STRUCTURE", "Halvard", L"Halvard view;SUB;STRUCTURE"},
        {L"n@HLV@Halvard view;SUB;STRUCTURE", "Kovel", L""},
        {L"n@HLV@Halvard view;SUB;STRUCTURE", "notdefined", L""},
        {L"n@KOV@Kovel only", "Kovel", L"Kovel only"},
        {L"a@b;SUB", "Kovel", L"a@b;SUB"},
        {L"a@b@c@d;SUB", "Kovel", L"a@b@c@d;SUB"},
        {L"plain;SUB;PROJECT", "Halvard", L"plain;SUB;PROJECT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.format).copyAsUTF8() + " in " + c.application);
        EXPECT_EQ(zel_TreeFormatFile::forApplication(c.format, c.application), c.used);
    }
    EXPECT_EQ(zel_TreeFormatFile::read(vc_String(dir.file("cfg/none.tdf").c_str())), L"");
}

}  // namespace tree_format_test_cpp
