// The field-name assignment: titles to field names and field names back to
// property names, through the file "DAO_ASSIGN_FILE" names.

#include "sheet_test_support.h"

#include "owu_DaoUtil.h"
#include "vc_EnvironmentScope.h"
#include "vc_Settings.h"
#include "vc_String.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace dao_util_test {

class DaoUtilTest : public sheettest::SheetTest {
protected:
    std::string extraIni() const override { return SheetTest::extraIni() + "DAO_ASSIGN_FILE=" + assignFile() + "\n"; }
    std::string assignFile() const { return dir.file("assign.txt"); }
    void SetUp() override
    {
        SheetTest::SetUp();
        std::ofstream(assignFile()) << "# property;field\n\nP_name;Tag number\r\n// old\nDESCRIPTION;Text\n";
        owu_DaoUtil::reset();
    }
    void TearDown() override
    {
        owu_DaoUtil::reset();
        SheetTest::TearDown();
    }
};

TEST_F(DaoUtilTest, NamesGoBothWaysThroughTheAssignment)
{
    struct Case {
        const wchar_t* in;
        const wchar_t* field;
        const wchar_t* property;
    } cases[] = {
        {L"P_name", L"Tag number", L"P_name"},
        {L"Tag number", L"Tag number", L"P_name"},
        {L"Text", L"Text", L"DESCRIPTION"},
        {L"Length (LENGTH)", L"Length (LENGTH)", L"LENGTH"},  // the part in parentheses wins
        {L"# property", L"# property", L"# property"},        // comment lines are no assignment
        {L"OTHER", L"OTHER", L"OTHER"},
    };
    owu_DaoUtil dao;
    for (const Case& c : cases) {
        EXPECT_EQ(dao.fieldName(vc_String(c.in)).wstr(), c.field) << vc_String(c.in).copyAsUTF8();
        EXPECT_EQ(dao.propertyName(vc_String(c.in)).wstr(), c.property) << vc_String(c.in).copyAsUTF8();
    }
}

// The programs started later get VSKR_ADO64COM32=ON for the exact value
// "ON" alone; anything else leaves the process environment as it was.
TEST_F(DaoUtilTest, OnlyTheExactValueOnPassesTheJetModeOn)
{
    const struct {
        const wchar_t* written;
        bool passed;
    } cases[] = {{L"ON", true}, {L"on", false}, {L"1", false}, {L"YES", false}, {L"OFF", false}, {L"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(vc_String(c.written).copyAsUTF8());
        ::unsetenv("VSKR_ADO64COM32");
        {
            vc_EnvironmentScope value(vc_String(settings::Ado64Com32.key()), vc_String(c.written));
            owu_DaoUtil dao;
        }
        const char* passed = std::getenv("VSKR_ADO64COM32");
        EXPECT_EQ(passed != nullptr, c.passed);
        if (passed) {
            EXPECT_STREQ(passed, "ON");
        }
    }
    ::unsetenv("VSKR_ADO64COM32");
}

}  // namespace dao_util_test
