// The request and result files of the purchase requisition runs: the cells
// of a request line under the access rules, the unit column, the requester
// column, the markings of a summed line in its order text, and the result
// lines of a deletion whose requisitions SAP deleted.

#include "requisition_test_world.h"

#include "vc_TokenString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sap_requisition_files_test {

using requisitiontest::Lines;
using requisitiontest::RequisitionTest;
using requisitiontest::ScopedUser;
using Entries = erppairs::Pairs;

class RequisitionFiles : public RequisitionTest {
protected:
    void SetUp() override
    {
        RequisitionTest::SetUp();
        erp.readAssignTable(vc_String(sapPath("assign.txt").c_str()));
    }
    // The request file the writer makes of the lines under the header.
    std::string request(int runCode, const wchar_t* header)
    {
        const std::string path = sapPath("request.txt");
        EXPECT_TRUE(
            erp.writeRequisitionRequestFile(runCode, project, vc_String(path.c_str()), vc_String(header), lines));
        return readFile(path);
    }
    // The result lines the reader makes of the file.
    void result(int runCode, const std::string& bytes)
    {
        sap("result.txt", bytes);
        lines.empty();
        ASSERT_TRUE(erp.readRequisitionResultFile(runCode, project, vc_String(sapPath("result.txt").c_str()), lines));
    }

    Lines lines;
};

TEST_F(RequisitionFiles, AUnitColumnCarriesTheUnitOfTheColumnBeforeIt)
{
    erp.append(new vc_TokenString(vc_String(L"UNIT;MEINS")));
    erp.configTable.append(new vc_TokenString(vc_String(L"MEINS;WD")));
    erp.configTable.append(new vc_TokenString(vc_String(L"MENGE;RWD")));
    erp.defaultTable.append(new vc_TokenString(vc_String(L"MEINS;ST")));
    erp.defaultTable.append(new vc_TokenString(vc_String(L"MENGE;1")));
    lines.add({{L"Pump", L"DESCRIPTION"}, {L"3", L"SAP_QUANTITY", L"PC"}});
    lines.add({{L"Valve", L"description"}});
    // The entry is found whatever the letter case of its name; a line
    // without the quantity sends the defaults of both columns.
    EXPECT_EQ(request(2, L"BEZ;MENGE;MEINS"), "BEZ;MENGE;MEINS\r\nPump;3;PC\r\nValve;1;ST\r\n");
}

TEST_F(RequisitionFiles, ASummedLineSendsAStarAsItsMarkingAndTheMarkingsInItsOrderText)
{
    struct Case {
        int runCode;
        const wchar_t* orderText;
        const char* row;
    } cases[] = {
        {4, L"Pumps", "*;Pumps||Kennzeichnung / Marking: =A1, =A2;7\r\n"},
        {4, L"", "*;Kennzeichnung / Marking: =A1, =A2;7\r\n"},
        {2, L"Pumps", "=A1,=A2;Pumps;7\r\n"},
        {0, L"Pumps", "=A1,=A2;Pumps;7\r\n"},
        {8, L"Pumps", "=A1,=A2;Pumps;7\r\n"},
    };
    for (const Case& c : cases) {
        lines.empty();
        lines.add({{L"=A1,=A2", L"PLANT_BMK"}, {c.orderText, L"SAP_ORDERTEXT"}, {L"7", L"SAP_QUANTITY"}});
        EXPECT_EQ(request(c.runCode, L"KENNZ;TXZ01;MENGE"), std::string("KENNZ;TXZ01;MENGE\r\n") + c.row)
            << "run code " << c.runCode;
    }
    // Without markings the label still goes into the order text; without an
    // order-text column only the marking becomes "*".
    lines.empty();
    lines.add({{L"", L"PLANT_BMK"}, {L"Pumps", L"SAP_ORDERTEXT"}});
    EXPECT_EQ(request(4, L"KENNZ;TXZ01"), "KENNZ;TXZ01\r\n*;Pumps||Kennzeichnung / Marking: \r\n");
    EXPECT_EQ(request(4, L"KENNZ"), "KENNZ\r\n*\r\n");
}

TEST_F(RequisitionFiles, TheRequesterColumnAlwaysNamesTheCurrentUser)
{
    ScopedUser user(L"anna", "");
    lines.add({{L"Pump", L"DESCRIPTION"}, {L"somebody", L"AFNAM"}});
    lines.add({{L"Valve", L"DESCRIPTION"}});
    EXPECT_EQ(request(2, L"afnam;BEZ"), "afnam;BEZ\r\nanna;Pump\r\nanna;Valve\r\n");
}

TEST_F(RequisitionFiles, ARequestFileThatCannotBeMadeGivesFalseAndLeavesWhatStandsThere)
{
    lines.add({{L"Pump", L"DESCRIPTION"}});
    EXPECT_FALSE(erp.writeRequisitionRequestFile(2, project, vc_String(sapPath("no/such/request.txt").c_str()),
                                                 vc_String(L"BEZ"), lines));
    std::filesystem::create_directories(sapPath("taken"));
    EXPECT_FALSE(
        erp.writeRequisitionRequestFile(2, project, vc_String(sapPath("taken").c_str()), vc_String(L"BEZ"), lines));
    EXPECT_TRUE(std::filesystem::is_directory(sapPath("taken")));
}

TEST_F(RequisitionFiles, ADeletionEmptiesNumberAndPositionOnlyWhereSapDeletedTheRequisition)
{
    struct Case {
        int runCode;
        const char* error;
        const char* status;
        bool deleted;
    } cases[] = {
        {8, "", "LOES", true}, {8, "", "loes", true},        {8, "", "LOESCHEN", false},
        {8, "", "", false},    {8, "locked", "LOES", false}, {2, "", "LOES", false},
    };
    for (const Case& c : cases) {
        result(c.runCode,
               std::string("LOID;RSNUM;RSPOS;FEHLER;STATUS\r\n0.1.5;100;10;") + c.error + ";" + c.status + "\r\n");
        ASSERT_EQ(lines.count(), 1u);
        const std::wstring error = vc_String(c.error).wstr();
        const std::wstring status = vc_String(c.status).wstr();
        const std::wstring number = c.deleted ? L"" : L"100";
        const std::wstring position = c.deleted ? L"" : L"10";
        // The error and the status stay as SAP sent them.
        const Entries expected{{L"0.1.5", L"P_loid"},
                               {number, L"SAP_RESNO"},
                               {position, L"SAP_RESPOS"},
                               {error, L"SAP_ERROR"},
                               {status, L"STATUS"}};
        const Entries seen = lines.entries(0);
        EXPECT_EQ(seen, expected) << c.runCode << " [" << c.error << "] [" << c.status << "]";
    }
}

TEST_F(RequisitionFiles, ADeletionResultWithoutAllFourColumnsIsTakenAsItCame)
{
    for (const char* header : {"LOID;RSNUM;RSPOS;STATUS", "LOID;RSNUM;FEHLER;STATUS", "LOID;RSPOS;FEHLER;STATUS"}) {
        result(8, std::string(header) + "\r\n0.1.5;100;;LOES\r\n");
        ASSERT_EQ(lines.count(), 1u);
        EXPECT_EQ(ErpInterface::resultValue(lines.at(0), vc_String(L"P_loid")), vc_String(L"0.1.5")) << header;
        EXPECT_EQ(lines.entries(0)[1].value, L"100") << header;
    }
}

TEST_F(RequisitionFiles, AResultFileThatCannotBeReadGivesFalseAndNoLines)
{
    EXPECT_FALSE(erp.readRequisitionResultFile(8, project, vc_String(sapPath("no-result.txt").c_str()), lines));
    EXPECT_EQ(lines.count(), 0u);
}

}  // namespace sap_requisition_files_test
