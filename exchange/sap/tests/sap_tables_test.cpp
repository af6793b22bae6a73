// The exchange tables of the material-side SAP runs: loading from a named
// file or from the table's setting, first-match look-ups, the "INTERN:"
// names and the SAP switch and login settings.

#include "sap_test_support.h"

#include "vc_Environment.h"

namespace sap_tables_test {

using saptest::text;

class SapTables : public saptest::SapTest {
protected:
    void loadFixtureTables()
    {
        sap.readAssignTable(text(writeSap("assign.tab", "# assignments\r\n"
                                                        "\r\n"
                                                        "MATERIAL;MATNR\r\n"
                                                        "OTHER_MATERIAL;MATNR\r\n"
                                                        "PLANT_BMK;WERKS;PLANT;1000\r\n"
                                                        "LENGTH;LAENGE\r\n"
                                                        "  ; indented comment\r\n"
                                                        " PADDED ;PAD\r\n")));
        sap.readDefaultTable(text(writeSap("default.tab", "WERKS;1000\r\nWERKS;2000\r\nMEINS;ST\r\n")));
        sap.readConfigTable(text(writeSap("config.tab", "MATNR;xRy\r\nNOTE;r\r\n")));
    }
};

TEST_F(SapTables, LookUpsTakeTheFirstMatchingLineAndFallBackForUnlistedNames)
{
    loadFixtureTables();
    EXPECT_EQ(sap.assignTable.count(), 5u) << "empty and comment lines are skipped";
    struct Case {
        const char* what;
        vc_String got;
        const wchar_t* expected;
    } cases[] = {
        {"property of MATNR, earlier line wins", sap.sapPropertyName(vc_String(L"MATNR")), L"MATERIAL"},
        {"field of MATERIAL", sap.sapFieldName(vc_String(L"MATERIAL")), L"MATNR"},
        {"field of the later duplicate", sap.sapFieldName(vc_String(L"OTHER_MATERIAL")), L"MATNR"},
        {"two-word line is no assignment line", sap.sapAssignmentLine(vc_String(L"MATNR")), L""},
        {"four-word line as read", sap.sapAssignmentLine(vc_String(L"WERKS")), L"PLANT_BMK;WERKS;PLANT;1000"},
        {"unlisted field keeps its name", sap.sapPropertyName(vc_String(L"NOSUCH")), L"NOSUCH"},
        {"unlisted property keeps its name", sap.sapFieldName(vc_String(L"NOSUCH")), L"NOSUCH"},
        {"lines are not trimmed", sap.sapPropertyName(vc_String(L"PAD")), L" PADDED "},
        {"INTERN names a property", sap.sapPropertyName(vc_String(L"INTERN:UNIT")), L"UNIT"},
        {"INTERN of an assigned field", sap.sapPropertyName(vc_String(L"INTERN:LAENGE:x")), L"LENGTH"},
        {"only exactly INTERN", sap.sapPropertyName(vc_String(L"intern:LAENGE")), L"intern:LAENGE"},
        {"default, earlier line wins", sap.sapDefaultValue(vc_String(L"WERKS")), L"1000"},
        {"no default", sap.sapDefaultValue(vc_String(L"NOSUCH")), L""},
        {"access letters as written", sap.sapAccessRights(vc_String(L"MATNR")), L"xRy"},
        {"unlisted field has every right", sap.sapAccessRights(vc_String(L"NOSUCH")), L"RWD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got.wstr(), std::wstring(c.expected)) << c.what;
}

TEST_F(SapTables, AnEmptyTableIsLoadedFromItsSettingByEveryLookUpUntilItHoldsLines)
{
    sapIni("SAP_ASSIGN_FILE=" + sapFile("assign.tab") + "\nSAP_DEFAULT_FILE=" + sapFile("default.tab") +
           "\nSAP_KONFIG_FILE=" + sapFile("config.tab") + "\n");
    // None of the files is there yet: the fallbacks answer.
    EXPECT_EQ(sap.sapPropertyName(vc_String(L"MATNR")).wstr(), L"MATNR");
    EXPECT_EQ(sap.sapAccessRights(vc_String(L"MATNR")).wstr(), L"RWD");
    EXPECT_EQ(sap.sapDefaultValue(vc_String(L"MATNR")).wstr(), L"");

    writeSap("assign.tab", "MATERIAL;MATNR\r\n");
    writeSap("default.tab", "MATNR;0815\r\n");
    writeSap("config.tab", "MATNR;R\r\n");
    EXPECT_EQ(sap.sapPropertyName(vc_String(L"MATNR")).wstr(), L"MATERIAL");
    EXPECT_EQ(sap.sapDefaultValue(vc_String(L"MATNR")).wstr(), L"0815");
    EXPECT_EQ(sap.sapAccessRights(vc_String(L"MATNR")).wstr(), L"R");

    // Once loaded, a table stays as it is.
    writeSap("assign.tab", "CHANGED;MATNR\r\n");
    EXPECT_EQ(sap.sapPropertyName(vc_String(L"MATNR")).wstr(), L"MATERIAL");
}

TEST_F(SapTables, LoadingReplacesTheTableAndAFileThatCannotBeOpenedLeavesItEmpty)
{
    sapIni("SAP_ASSIGN_FILE=" + sapFile("fallback.tab") + "\n");
    writeSap("fallback.tab", "FROM_SETTING;MATNR\r\n");
    loadFixtureTables();

    // An empty name takes the setting's file.
    sap.readAssignTable(vc_String());
    EXPECT_EQ(sap.assignTable.count(), 1u);
    EXPECT_EQ(sap.sapPropertyName(vc_String(L"MATNR")).wstr(), L"FROM_SETTING");

    // A missing file empties what was loaded, before it is tried.
    sap.readAssignTable(text(sapFile("missing.tab")));
    sap.readDefaultTable(text(sapFile("missing.tab")));
    sap.readConfigTable(text(sapDir()));
    EXPECT_EQ(sap.assignTable.count(), 0u);
    EXPECT_EQ(sap.defaultTable.count(), 0u);
    EXPECT_EQ(sap.configTable.count(), 0u);
}

TEST_F(SapTables, TheSwitchIsOnOnlyForExactlyOnAndTheSectionInUseStays)
{
    vc_Environment::setEnvSection(vc_String(L"OTHER"));
    struct Case {
        const char* entry;
        bool on;
    } cases[] = {{"SAP=ON\n", true}, {"SAP=on\n", false}, {"SAP=ONE\n", false}, {"SAP=\n", false}, {"", false}};
    for (const Case& c : cases) {
        sapIni(std::string(c.entry) + "SAP_LOGIN=anna\n");
        vc_Environment::setEnvSection(vc_String(L"OTHER"));
        EXPECT_EQ(sap.isSapOn(), c.on) << c.entry;
        EXPECT_EQ(sap.sapLogin().wstr(), L"anna");
        EXPECT_EQ(vc_Environment::actualSection().wstr(), L"OTHER");
    }
}

}  // namespace sap_tables_test
