// The field-name assignment: titles to field names and field names back to
// property names, through the file "DAO_ASSIGN_FILE" names.

#include "sheet_test_support.h"

#include "owu_DaoUtil.h"
#include "vc_String.h"

#include <gtest/gtest.h>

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

}  // namespace dao_util_test
