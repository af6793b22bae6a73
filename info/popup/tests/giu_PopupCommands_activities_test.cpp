// Activities and table configurations on a stored project: the files the
// save commands write (byte for byte), the overwrite question, names that
// lead out of the configuration folder, loading a file (labels made and
// changed, the same file again drops the activity) and deleting the active
// file.

#include "popup_commands_test_world.h"

#include "ow_GlobalElements.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "zel_TableLabel.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace giu_PopupCommands_activities_test_cpp {

namespace fs = std::filesystem;

class ActivityTest : public popupcmdtest::PopupCommandWorld {
protected:
    void SetUp() override
    {
        PopupCommandWorld::SetUp();
        fs::create_directories(dir.file("cfg"));
        global =
            std::make_unique<vc_EnvironmentScope>(vc_String(L"GLOBAL_CFG_PATH"), vc_String(dir.file("cfg").c_str()));
        site = std::make_unique<vc_EnvironmentScope>(vc_String(L"CONFIG_PATH"), vc_String(dir.file("cfg").c_str()));
        elements = world("ZEL-PIPE")->globalElements();
        ASSERT_NE(elements, nullptr);
        giu_activeActivityFile = vc_String();
    }
    void TearDown() override
    {
        giu_activeActivityFile = vc_String();
        site.reset();
        global.reset();
        PopupCommandWorld::TearDown();
    }
    zel_TableLabel* label(const wchar_t* name, const char* columns)
    {
        auto* made = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel;
        made->setName(zel_UcString(name));
        made->setTableProperties(zel_TokenString(columns, ":"));
        EXPECT_TRUE(elements->addTableLabel(made));
        return made;
    }
    std::string cfg(const char* name) const { return dir.file((std::string("cfg/") + name).c_str()); }
    void save(const wchar_t* typed, bool tableConfigs)
    {
        view.typed = typed;
        VMenuItem item(L"save", {});
        if (tableConfigs)
            util.onSaveTableConfigs(item);
        else
            util.onSaveActivity(item);
    }
    void select(int index)
    {
        VMenuItem item(L"select", {}, index);
        util.onSelectActivity(item);
    }

    std::unique_ptr<vc_EnvironmentScope> global;
    std::unique_ptr<vc_EnvironmentScope> site;
    ow_GlobalElements* elements = nullptr;
};

TEST_F(ActivityTest, BothKindsOfFileByteForByte)
{
    label(L"Default", "P_name.200:P_type");
    label(L"TreeZEL-PIPE", "P_name");
    label(L"inspector2", "P_value.90");
    label(L"MyTree", "P_name.40:P_helptype.60");
    label(L"OBJECTMANAGERtypes", "P_type");
    label(L"semi;colon", "P_name");
    save(L"work", false);
    save(L"tables", true);
    popuptest::expectGolden("activity_work.cac", dbtest::readBytes(cfg("work.cac")));
    popuptest::expectGolden("activity_tables.ctc", dbtest::readBytes(cfg("tables.ctc")));
    // The active file is named as the environment lists it.
    const std::vector<vc_String> listed = vc_Environment::getCatFiles();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(giu_activeActivityFile.wstr(), listed[1].wstr());
    EXPECT_EQ(view.prompts, (std::vector<std::wstring>{L"TEXT_SAVEACTIVITY", L"TEXT_SAVETABLECONFIGS"}));
}

TEST_F(ActivityTest, AnExistingFileIsReplacedOnlyAfterYes)
{
    label(L"Default", "P_name.200");
    dbtest::writeBytes(cfg("work.cac"), "old");
    view.yes = false;
    save(L"work", false);
    EXPECT_EQ(dbtest::readBytes(cfg("work.cac")), "old");
    EXPECT_TRUE(giu_activeActivityFile.isEmpty());
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0], L"|Q1011_YESNO_OVERWRITEACTIVITY_1workQ1011_YESNO_OVERWRITEACTIVITY_2");
    view.yes = true;
    save(L"work", false);
    EXPECT_NE(dbtest::readBytes(cfg("work.cac")), "old");
}

TEST_F(ActivityTest, ANameLeadingOutOfTheFolderIsRefused)
{
    label(L"Default", "P_name.200");
    fs::create_directories(dir.file("outside"));
    for (const std::wstring& typed :
         {std::wstring(L"../outside/escape"), vc_String(dir.file("outside/absolute").c_str()).wstr()}) {
        SCOPED_TRACE(vc_String(typed).asChar());
        view.errors.clear();
        save(typed.c_str(), false);
        EXPECT_EQ(view.errors.size(), 1u);
        EXPECT_TRUE(giu_activeActivityFile.isEmpty());
    }
    EXPECT_TRUE(fs::is_empty(dir.file("outside")));
}

TEST_F(ActivityTest, LoadingMakesAndChangesLabelsAndTheSameFileAgainDropsIt)
{
    zel_TableLabel* standard = label(L"Default", "P_name.200");
    dbtest::writeBytes(cfg("a.cac"),
                       "#TABLELABELID;TABLELABELCONFIG\r\nDefault;P_type.120:P_name\r\nNewOne;P_a.50:P_b\r\n");
    select(0);
    ASSERT_EQ(vc_Environment::getCatFiles().size(), 1u);
    EXPECT_EQ(giu_activeActivityFile.wstr(), vc_Environment::getCatFiles()[0].wstr());
    EXPECT_EQ(std::string(standard->columnsText().asChar()), "P_type.120:P_name.160");
    zel_TableLabel* made = elements->tableLabel(zel_UcString(L"NewOne"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string(made->columnsText().asChar()), "P_a.50:P_b.160");

    // The active file chosen again drops the activity and changes nothing.
    standard->setTableProperties(zel_TokenString("P_name.10", ":"));
    select(0);
    EXPECT_TRUE(giu_activeActivityFile.isEmpty());
    EXPECT_EQ(std::string(standard->columnsText().asChar()), "P_name.10");
    // An index beyond the list does nothing.
    select(5);
    EXPECT_TRUE(giu_activeActivityFile.isEmpty());
}

TEST_F(ActivityTest, DeletingTheActiveFileAsksFirst)
{
    label(L"Default", "P_name.200");
    save(L"work", false);
    ASSERT_TRUE(fs::exists(cfg("work.cac")));
    view.yes = false;
    VMenuItem item(L"delete", {});
    util.onDeleteActivity(item);
    EXPECT_TRUE(fs::exists(cfg("work.cac")));
    ASSERT_FALSE(view.questions.empty());
    EXPECT_EQ(view.questions.back(), L"TEXT_QUESTION|Q1002_YESNO_DELETEACTIVITY_1workQ1002_YESNO_DELETEACTIVITY_2");
    view.yes = true;
    util.onDeleteActivity(item);
    EXPECT_FALSE(fs::exists(cfg("work.cac")));
    EXPECT_TRUE(giu_activeActivityFile.isEmpty());
}

}  // namespace giu_PopupCommands_activities_test_cpp
