// The request and result files of the customer order flows: the cells of a
// request row under the access rules, the role columns (requester, order
// text and marking), "#" sent as "-", the documentation lines of the summed
// requisitions, the result lines read back and the sum line of one object.

#include "CustomerErpInterface.h"

#include "requisition_test_world.h"

#include "zel_Property.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sap_customer_files_test {

using requisitiontest::Lines;
using requisitiontest::RequisitionTest;
using requisitiontest::ScopedUser;
using Entries = erppairs::Pairs;

class CustomerFiles : public RequisitionTest {
protected:
    void SetUp() override
    {
        RequisitionTest::SetUp();
        for (const wchar_t* line :
             {L"P_loid;LOID", L"SAP_MATNO;MATNR", L"P_name;BEZ", L"SAP_ORDERTEXT;LGTXD", L"PLANT_BMK;KENNZ",
              L"SAP_QUANTITY;MENGE", L"MAT_PRICE;PREIS", L"SAP_MATGROUP;MATKL", L"SAP_ORDERCODE;CODE",
              L"TEXT_SHORT;KTEXT", L"SAP_ERRMSG;FEHLER", L"DESCRIPTION;TXZ01"})
            customer.append(new vc_TokenString(vc_String(line)));
    }
    void TearDown() override
    {
        results.empty();
        RequisitionTest::TearDown();
    }
    void access(const wchar_t* field, const wchar_t* letters)
    {
        customer.configTable.append(new vc_TokenString(vc_String(field) + L";" + letters));
    }
    void byDefault(const wchar_t* field, const wchar_t* value)
    {
        customer.defaultTable.append(new vc_TokenString(vc_String(field) + L";" + value));
    }
    // The request file the writer makes of the lines under the header.
    std::string request(int runCode, const wchar_t* header, zel_PropertyObject* reference = nullptr)
    {
        const std::string path = sapPath("customer-request.txt");
        EXPECT_TRUE(
            customer.writeCustomerRequestFile(runCode, reference, vc_String(path.c_str()), vc_String(header), lines));
        return readFile(path);
    }
    // The entries of each result line the reader makes of the file.
    std::vector<Entries> result(const std::string& bytes, zel_PropertyObject* reference = nullptr)
    {
        sap("customer-result.txt", bytes);
        results.empty();
        EXPECT_TRUE(
            customer.readCustomerResultFile(4, reference, vc_String(sapPath("customer-result.txt").c_str()), results));
        std::vector<Entries> all;
        for (uint32_t i = 0; i < results.count(); ++i)
            all.push_back(results.entries(i));
        return all;
    }

    CustomerErpInterface customer;
    Lines lines;
    Lines results;
};

// --- the request file -------------------------------------------------------------------------------------

TEST_F(CustomerFiles, CellsFollowTheAccessLettersAndDefaultsOfTheirFields)
{
    access(L"BEZ", L"RW");
    access(L"TXZ01", L"R");
    access(L"MATNR", L"RWD");
    access(L"PREIS", L"RD");
    byDefault(L"MATNR", L"NEW");
    byDefault(L"PREIS", L"9.99");
    lines.add({{L"Pump  ", L"P_name"},
               {L"Feed line", L"DESCRIPTION"},
               {L"999999999", L"SAP_MATNO"},
               {L"12.50", L"MAT_PRICE"},
               {L"disk full", L"SAP_ERRMSG"}});
    lines.add({{L"two\r\nlines a|b", L"p_NAME"}, {L"M-7", L"SAP_MATNO"}});
    // A field without W goes out empty or with its default; "999999999" is
    // no value; an error text never goes out; a line break is one "|".
    EXPECT_EQ(request(2, L"BEZ;TXZ01;MATNR;PREIS;FEHLER"), "BEZ;TXZ01;MATNR;PREIS;FEHLER\r\n"
                                                           "Pump;;NEW;9.99;\r\n"
                                                           "two|lines a|b;;M-7;9.99;\r\n");
}

TEST_F(CustomerFiles, NoRequestLinesGiveTheHeaderAlone)
{
    EXPECT_EQ(request(4, L"SUMLOIDS;SUM;MATNR"), "SUMLOIDS;SUM;MATNR\r\n");
}

TEST_F(CustomerFiles, AUnitColumnTakesTheUnitOfTheEntryBeforeIt)
{
    access(L"UNIT", L"WD");
    byDefault(L"UNIT", L"ST");
    lines.add({{L"3", L"SAP_QUANTITY", L"PC"}});
    lines.add({{L"5", L"SAP_QUANTITY"}});
    lines.add({{L"Pump", L"P_name"}});
    EXPECT_EQ(request(2, L"MENGE;UNIT;BEZ"), "MENGE;UNIT;BEZ\r\n3;PC;\r\n5;ST;\r\n;ST;Pump\r\n");
}

TEST_F(CustomerFiles, MarkingsGoIntoTheOrderTextAndTheMarkingColumnSendsAStar)
{
    struct Case {
        const wchar_t* orderText;
        const wchar_t* markings;
        const char* row;
    } cases[] = {
        {L"Pumps", L"=A1,=A2", "*;Pumps||Kennzeichnung / Marking: =A1, =A2\r\n"},
        {L"", L"=A1", "*;Kennzeichnung / Marking: =A1\r\n"},
        {L"Pumps", L"", "*;Pumps||\r\n"},
        {L"", L"", "*;\r\n"},
    };
    for (const Case& c : cases) {
        lines.empty();
        lines.add({{c.markings, L"PLANT_BMK"}, {c.orderText, L"SAP_ORDERTEXT"}});
        // Every run code treats the markings alike.
        for (int runCode : {2, 4, 300, 301})
            EXPECT_EQ(request(runCode, L"KENNZ;LGTXD"), std::string("KENNZ;LGTXD\r\n") + c.row)
                << runCode << " [" << vc_String(c.orderText).asChar() << "] [" << vc_String(c.markings).asChar() << "]";
    }
}

TEST_F(CustomerFiles, TheOrderTextColumnIsFoundByFieldOrPropertyTheLastOneHoldingTheRole)
{
    // ORG_PLANT_BMK is a marking too; TXT2 carries the order text through
    // its property, LGTXD by its field name whatever it is assigned to.
    customer.append(new vc_TokenString(vc_String(L"ORG_PLANT_BMK;ORGKZ")));
    customer.append(new vc_TokenString(vc_String(L"SAP_ORDERTEXT;TXT2")));
    customer.append(new vc_TokenString(vc_String(L"DESCRIPTION;lgtxd")));
    lines.add({{L"=A1,=A2", L"ORG_PLANT_BMK"}, {L"Pumps", L"SAP_ORDERTEXT"}, {L"Feed", L"DESCRIPTION"}});
    EXPECT_EQ(request(2, L"ORGKZ;TXT2;lgtxd"),
              "ORGKZ;TXT2;lgtxd\r\n*;Pumps;Feed||Kennzeichnung / Marking: =A1, =A2\r\n");
    EXPECT_EQ(request(2, L"ORGKZ;lgtxd;TXT2"),
              "ORGKZ;lgtxd;TXT2\r\n*;Feed;Pumps||Kennzeichnung / Marking: =A1, =A2\r\n");
    // Without an order-text column the marking stays as it is.
    EXPECT_EQ(request(2, L"ORGKZ;BEZ"), "ORGKZ;BEZ\r\n=A1,=A2;\r\n");
}

TEST_F(CustomerFiles, TheRequesterColumnNamesTheCurrentUserAndHashesGoOutAsDashes)
{
    ScopedUser user(L"ann#1", "");
    lines.add({{L"somebody", L"AFNAM"}, {L"P#1 #2", L"P_name"}, {L"#A", L"PLANT_BMK"}, {L"a#b", L"SAP_ORDERTEXT"}});
    EXPECT_EQ(request(2, L"afnam;BEZ;KENNZ;LGTXD"),
              "afnam;BEZ;KENNZ;LGTXD\r\nann-1;P-1 -2;*;a-b||Kennzeichnung / Marking: -A\r\n");
}

TEST_F(CustomerFiles, AnOrderTextGoesOutWithEachLineBreakAsOneBar)
{
    lines.add({{L"Pos 1\r\n3 St\u00fcck\tPIPE-1\tDN50\r\nFeed\r\nKennzeichnung: =A1\r\n\r\n", L"SAP_ORDERTEXT"}});
    EXPECT_EQ(request(4, L"LGTXD"), "LGTXD\r\nPos 1|3 St\xC3\xBC"
                                    "ck\tPIPE-1\tDN50|Feed|Kennzeichnung: =A1||\r\n");
}

class CustomerDocumentation : public CustomerFiles {
protected:
    void SetUp() override
    {
        CustomerFiles::SetUp();
        byDefault(L"MATKL", L"PG01");
        byDefault(L"MATNR", L"DOC-MAT");
        set(project, "SAP_DOC_ORDERTEXT", L"Drawings\r\nand lists; rev #2");
        ScopedUser* made = new ScopedUser(L"anna", "");
        user.reset(made);
        lines.add({{L"0.1.5,0.1.6", L"SUMLOIDS"},
                   {L"2", L"SUM"},
                   {L"M#100", L"SAP_MATNO"},
                   {L"Pump", L"P_name"},
                   {L"Pos 1\r\n2 St\u00fcck\tPump\r\n", L"SAP_ORDERTEXT"},
                   {L"=A1,=A2", L"PLANT_BMK"},
                   {L"2", L"SAP_QUANTITY", L"PC"},
                   {L"12.50", L"MAT_PRICE"},
                   {L"G1", L"SAP_MATGROUP"},
                   {L"OC-1", L"SAP_ORDERCODE"},
                   {L"short", L"TEXT_SHORT"},
                   {L"old error", L"SAP_ERRMSG"}});
        lines.add({{L"0.1.7", L"SUMLOIDS"},
                   {L"1", L"SUM"},
                   {L"", L"SAP_MATNO"},
                   {L"Valve", L"P_name"},
                   {L"=B1", L"PLANT_BMK"},
                   {L"1", L"SAP_QUANTITY", L"ST"},
                   {L"3", L"MAT_PRICE"}});
        lines.add({{L"0.1.8", L"SUMLOIDS"},
                   {L"4", L"SUM"},
                   {L"M-3", L"SAP_MATNO"},
                   {L"Flange", L"P_name"},
                   {L"Flanges", L"SAP_ORDERTEXT"},
                   {L"4", L"SAP_QUANTITY", L"PC"}});
    }
    void TearDown() override
    {
        user.reset();
        CustomerFiles::TearDown();
    }
    static constexpr const wchar_t* kHeader =
        L"SUMLOIDS;SUM;MATNR;BEZ;LGTXD;KENNZ;MENGE;UNIT;AFNAM;PREIS;MATKL;CODE;KTEXT;FEHLER";
    std::unique_ptr<ScopedUser> user;
};

TEST_F(CustomerDocumentation, ModeOneFollowsEveryLineWithItsDocumentationLine)
{
    set(project, "SAP_DOC_ORDER", L"1");
    EXPECT_EQ(request(4, kHeader, project), golden("customer_request_doc1.txt"));
}

TEST_F(CustomerDocumentation, ModeTwoDocumentsTheLastLineOnly)
{
    set(project, "SAP_DOC_ORDER", L"2");
    EXPECT_EQ(request(4, kHeader, project), golden("customer_request_doc2.txt"));
}

TEST_F(CustomerDocumentation, OtherModesRunCodesOrNoReferenceWriteNoDocumentationLine)
{
    set(project, "SAP_DOC_ORDER", L"1");
    const std::string plain = golden("customer_request_plain.txt");
    for (int runCode : {2, 300, 301})
        EXPECT_EQ(request(runCode, kHeader, project), plain) << runCode;
    EXPECT_EQ(request(4, kHeader, nullptr), plain) << "no reference object";
    for (const wchar_t* mode : {L"0", L"3", L"", L"one"}) {
        set(project, "SAP_DOC_ORDER", mode);
        EXPECT_EQ(request(4, kHeader, project), plain) << vc_String(mode).asChar();
    }
}

TEST_F(CustomerFiles, ARequestFileThatCannotBeMadeGivesFalseAndLeavesWhatStandsThere)
{
    lines.add({{L"Pump", L"P_name"}});
    EXPECT_FALSE(customer.writeCustomerRequestFile(2, nullptr, vc_String(sapPath("no/such/request.txt").c_str()),
                                                   vc_String(L"BEZ"), lines));
    std::filesystem::create_directories(sapPath("taken"));
    EXPECT_FALSE(
        customer.writeCustomerRequestFile(2, nullptr, vc_String(sapPath("taken").c_str()), vc_String(L"BEZ"), lines));
    EXPECT_TRUE(std::filesystem::is_directory(sapPath("taken")));
}

// --- the result file --------------------------------------------------------------------------------------

TEST_F(CustomerFiles, ResultRowsBecomeLinesOfTheReadableColumns)
{
    access(L"TXZ01", L"W");
    access(L"MENGE", L"R");
    access(L"UNIT", L"R");
    EXPECT_EQ(result("SUMLOIDS;BEZ;TXZ01;MENGE;UNIT;MESSAGE_TEXT\r\n"
                     "0.1.5,0.1.6;two|lines \xC2\xA6 here;secret;2;PC;done\r\n"
                     "# a comment\r\n"
                     "\r\n"
                     "0.1.7;short\r\n"
                     "0.1.8;;;;;\r\n"),
              (std::vector<Entries>{
                  // "¦" is a ";" of the value, which stays the value of P_name.
                  {{L"0.1.5,0.1.6", L"SUMLOIDS"},
                   {L"two\nlines ; here", L"P_name"},
                   {L"2", L"SAP_QUANTITY", L"PC"},
                   {L"done", L"MESSAGE_TEXT"}},
                  {},
                  {{L"0.1.7", L"SUMLOIDS"}, {L"short", L"P_name"}},
                  {{L"0.1.8", L"SUMLOIDS"}, {L"", L"P_name"}, {L"", L"SAP_QUANTITY"}, {L"", L"MESSAGE_TEXT"}},
              }));
}

TEST_F(CustomerFiles, AMessageTypeComesBackRawAlsoWhenItIsNotReadable)
{
    customer.append(new vc_TokenString(vc_String(L"SAP_MSGTYPE;MESSAGE_TYPE")));
    access(L"UNIT", L"W");
    EXPECT_EQ(result("SUMLOIDS;MESSAGE_TYPE;UNIT\r\n0.1.5;E|x;kg\r\n"),
              (std::vector<Entries>{{{L"0.1.5", L"SUMLOIDS"}, {L"E\nx", L"SAP_MSGTYPE"}}}));
    access(L"MESSAGE_TYPE", L"W");
    EXPECT_EQ(result("SUMLOIDS;MESSAGE_TYPE;UNIT\r\n0.1.5;E|x;kg\r\n"),
              (std::vector<Entries>{{{L"0.1.5", L"SUMLOIDS"}, {L"E|x", L"MESSAGE_TYPE"}}}));
    // Any other column that is not readable gives nothing.
    access(L"BEZ", L"W");
    EXPECT_EQ(result("SUMLOIDS;BEZ\r\n0.1.5;Pump\r\n"), (std::vector<Entries>{{{L"0.1.5", L"SUMLOIDS"}}}));
}

TEST_F(CustomerFiles, AConditionalAssignmentHoldsOnlyWhereTheReferenceShowsItsText)
{
    customer.append(new vc_TokenString(vc_String(L"SAP_PLANT;WERK;PLANT_SITE;South")));
    const char* file = "SUMLOIDS;WERK\r\n0.1.5;W1\r\n";
    const Entries taken{{L"0.1.5", L"SUMLOIDS"}, {L"W1", L"SAP_PLANT"}};
    const Entries refused{{L"0.1.5", L"SUMLOIDS"}};
    EXPECT_EQ(result(file), std::vector<Entries>{taken}) << "no reference object";
    EXPECT_EQ(result(file, project), std::vector<Entries>{taken}) << "the project lacks the property";
    set(project, "PLANT_SITE", L"South");
    EXPECT_EQ(result(file, project), std::vector<Entries>{taken});
    set(project, "PLANT_SITE", L"North");
    EXPECT_EQ(result(file, project), std::vector<Entries>{refused});
}

TEST_F(CustomerFiles, AResultFileThatCannotBeReadGivesFalseAndNoLines)
{
    EXPECT_FALSE(customer.readCustomerResultFile(4, project, vc_String(sapPath("none.txt").c_str()), results));
    std::filesystem::create_directories(sapPath("folder"));
    EXPECT_FALSE(customer.readCustomerResultFile(4, project, vc_String(sapPath("folder").c_str()), results));
    EXPECT_EQ(results.count(), 0u);
}

// --- the sum line of one object ----------------------------------------------------------------------------

TEST_F(CustomerFiles, TheSumLineOfOneObjectCountsItAndCopiesItsKeys)
{
    EXPECT_EQ(makeObjectSumLine(vc_TokenString(vc_String(L"DESCRIPTION"), vc_String(L";")), nullptr), nullptr);

    std::unique_ptr<zel_TableLine> line(
        makeObjectSumLine(vc_TokenString(vc_String(L"DESCRIPTION;COUNT;MISSING"), vc_String(L";")), P1));
    ASSERT_NE(line, nullptr);
    std::vector<std::wstring> seen;
    vc_Collection<zel_Property> values;
    line->getProperties(values, 0xC);
    for (uint32_t i = 0; i < values.count(); ++i)
        seen.push_back(std::wstring(vc_String(values.at(i)->name().asChar()).wstr()) + L"=" +
                       values.at(i)->value().asWChar());
    line->deletePropertyList(values);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"SUM=1", L"SUMLOIDS=" + vc_String(loid(P1).c_str()).wstr(),
                                               L"DESCRIPTION=Feed line", L"COUNT=3"}));
}

}  // namespace sap_customer_files_test
