// The Jet helper shared by the table exchanges: the ADO switch, the default
// database file, the DAO column names and the column types.

#include "catalog_test_world.h"

#include "owu_JetHelper.h"
#include "win_codepage.h"
#include "zel_JetInterface.h"

#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "zel_Project.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace catalogtest {
namespace {

class JetHelperTest : public CatalogTest {
protected:
    void SetUp() override
    {
        const char* before = std::getenv("VSKR_ADO64COM32");
        if (before)
            saved = std::string(before);
        ::unsetenv("VSKR_ADO64COM32");
        CatalogTest::SetUp();
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        CatalogTest::TearDown();
        if (saved)
            ::setenv("VSKR_ADO64COM32", saved->c_str(), 1);
        else
            ::unsetenv("VSKR_ADO64COM32");
        owu_JetHelper().readAssignFile();  // no file named now: the list is left empty
    }
    std::string extraIni() const override { return CatalogTest::extraIni() + settings; }
    void configure(const std::string& lines)
    {
        settings = lines;
        rewriteIni("");
    }
    static std::string text(const vc_String& value) { return narrow(value.wstr()); }
    static std::optional<std::string> switchValue()
    {
        const char* value = std::getenv("VSKR_ADO64COM32");
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

    std::string settings;
    std::optional<std::string> saved;
};

TEST_F(JetHelperTest, AdoSwitchSetsTheVariableWhenOnAndNeverTakesItBack)
{
    struct Case {
        const char* setting;  // the ADO64_COM32 line; empty: none
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"", std::nullopt},
        {"ADO64_COM32=OFF\n", std::nullopt},
        {"ADO64_COM32=maybe\n", std::nullopt},
        // "ON" exactly: other letter case, "1" or "YES" leave it unset.
        {"ADO64_COM32=on\n", std::nullopt},
        {"ADO64_COM32=1\n", std::nullopt},
        {"ADO64_COM32=YES\n", std::nullopt},
        {"ADO64_COM32=ON\n", std::string("ON")},
        // Once set it stays for the life of the process.
        {"ADO64_COM32=OFF\n", std::string("ON")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        configure(c.setting);
        owu_JetHelper helper;
        EXPECT_EQ(switchValue(), c.expected);
    }
}

// The file dialogs get the proposal as it is: a path of this system, with
// "/" between its folders, never the Windows "\\".
// Until the office library has a database of its own to name, the proposal
// lies in the current project's folder; then it is that database. The
// office library keeps its last database for the life of the process, so
// the first half runs in a fresh process (the death test's threadsafe style
// starts the program again for this one test), whatever ran before here.
TEST_F(JetHelperTest, DefaultDatabaseIsTheLastOneElseInTheCurrentProjectsFolder)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    owu_JetHelper helper;
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    const auto withoutLastDatabase = [&] {
        if (!jet->lastDbName().empty())
            return 2;
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        if (text(helper.defaultDatabasePath()) !=
            narrow(win::ToNativePath(vc_Environment::prjPath().wstr())) + "/voskare.mdb")
            return 3;
        ow_GlobalContext::instance().setCurrentProject(project, false);
        const std::string proposed = text(helper.defaultDatabasePath());
        if (proposed != narrow(win::ToNativePath(project->getProjectPath().asWChar())) + "/voskare.mdb")
            return 4;
        return proposed.find('\\') == std::string::npos ? 0 : 5;
    };
    // 2: the fresh process had a last database; 3: not in the projects'
    // folder without a project; 4: not in the project's folder; 5: a "\\".
    EXPECT_EXIT(std::_Exit(withoutLastDatabase()), ::testing::ExitedWithCode(0), "");

    const std::string last = dir.file("last.mdb");
    ASSERT_EQ(jet->createDB(win::utf8ToWide(last).c_str()), 0);
    jet->closeDB();
    ow_GlobalContext::instance().setCurrentProject(project, false);
    EXPECT_EQ(text(helper.defaultDatabasePath()), last);
}

TEST_F(JetHelperTest, ColumnAndPropertyNamesGoThroughTheAssignmentFile)
{
    const std::string file = dir.file("dao.txt");
    configure("DAO_ASSIGN_FILE=" + file + "\n");
    owu_JetHelper helper;
    // Without the file names stay as they are, and the file is looked for again.
    EXPECT_EQ(text(helper.columnName(vc_String(L"PLANT_BMK"))), "PLANT_BMK");
    writeBytes(file,
               "# property;column\r\nPLANT_BMK;Tag\r\n\r\nplant_bmk;lower\r\nPLANT_BMK;Second\r\nMEDIUM;Fluid\r\n");

    struct Case {
        const wchar_t* name;
        bool toColumn;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {L"PLANT_BMK", true, "Tag"},    // the first line wins
        {L"plant_bmk", true, "lower"},  // exact comparison
        {L"DESCRIPTION", true, "DESCRIPTION"},
        {L"Fluid", false, "MEDIUM"},
        {L"Second", false, "PLANT_BMK"},
        {L"Unknown", false, "Unknown"},
        // A name in parentheses is the property, without the file.
        {L"Plant tag (PLANT_BMK)", false, "PLANT_BMK"},
        {L"Fluid (Tag)", false, "Tag"},
        {L"# property", false, "# property"},  // comment lines give nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.name));
        const vc_String name(c.name);
        EXPECT_EQ(text(c.toColumn ? helper.columnName(name) : helper.propertyName(name)), c.expected);
    }
}

TEST_F(JetHelperTest, ColumnTypesOfTheDataTypes)
{
    owu_JetHelper helper;
    struct Case {
        int dataType;
        int withMagnitudeFlag;
        int withoutFlag;
    };
    const std::vector<Case> cases = {
        {ow_PropertyDataType::TEXT, 0, 0},      {ow_PropertyDataType::INTEGER, 2, 2}, {ow_PropertyDataType::REAL, 4, 4},
        {ow_PropertyDataType::MAGNITUDE, 4, 0}, {ow_PropertyDataType::BOOL, 5, 5},    {ow_PropertyDataType::DATE, 6, 6},
        {ow_PropertyDataType::TIME, 6, 6},      {ow_PropertyDataType::MEMO, 8, 8},    {99, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataType);
        EXPECT_EQ(helper.columnType(c.dataType, true), c.withMagnitudeFlag);
        EXPECT_EQ(helper.columnType(c.dataType, false), c.withoutFlag);
    }
    const std::vector<std::pair<int, int>> back = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2},
                                                   {5, 4}, {6, 5}, {7, 0}, {8, 7}, {42, 0}};
    for (const auto& [column, data] : back)
        EXPECT_EQ(helper.dataType(column), data) << column;
}

}  // namespace
}  // namespace catalogtest
