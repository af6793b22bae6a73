// The plant-maintenance exchange files: the parameter file as the runs read
// it, the result file merged into one line per LOID, and the field list and
// result table of a batch run.

#include "pm_test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sap_pm_files_test {

using Entries = erppairs::Pairs;

class PmFiles : public pmtest::PmTest {};

TEST_F(PmFiles, TheParameterFileIsReadLineByLineWithThePasswordTakenWhole)
{
    sap("pm.ini", "E_FIELDS=TAG;DESCRIPTION\r\nM_FIELDS=A;B;\r\nM_FIELDS=C;\r\n"
                  "M_FIELDS_CLASSES=ZEL-PIPE;LENGTH\r\nM_FIELDS_CLASSES=ZEL-PUMP;POWER\r\n"
                  "CAEFILE=x.txt=y\r\nSAPFILE=C:\\x\\res.txt\r\nKONFIGFILE=config.txt\r\n"
                  "SAP_LOGIN=first\r\nSAP_LOGIN=pmuser\r\nSAP_PWD=ab=c\r\nUNKNOWN=1\r\n");
    vc_String path;
    MaintenanceErpInterface::PmParameters read;
    ASSERT_TRUE(pm.readPmParameterFile(vc_String(L"SAP_PM_NEWMOD"), path, read));

    EXPECT_EQ(path.wstr(), vc_String((dir.file("sap") + "\\pm.ini").c_str()).wstr());
    EXPECT_EQ(read.equipmentFields.wstr(), L"TAG;DESCRIPTION");
    EXPECT_EQ(read.characteristics.wstr(), L"P_loid;A;B;C;");
    EXPECT_EQ(read.classes.wstr(), L"ZEL-PIPE;LENGTH|ZEL-PUMP;POWER");
    EXPECT_EQ(read.requestFile.wstr(), vc_String((dir.file("sap") + "\\x.txt").c_str()).wstr());
    EXPECT_EQ(read.resultFile.wstr(), L"C:\\x\\res.txt");
    EXPECT_EQ(read.login.wstr(), L"pmuser");
    EXPECT_EQ(read.storedPassword.wstr(), L"ab=c");
    EXPECT_TRUE(read.defaultFile.isEmpty());
}

TEST_F(PmFiles, AnMFieldsLineWithoutClosingSeparatorDoesNotRunIntoTheNextOne)
{
    sap("pm.ini", "M_FIELDS=A;B\r\nM_FIELDS=C\r\n");
    vc_String path;
    MaintenanceErpInterface::PmParameters read;
    ASSERT_TRUE(pm.readPmParameterFile(vc_String(L"SAP_PM_NEWMOD"), path, read));
    EXPECT_EQ(read.characteristics.wstr(), L"P_loid;A;B;C");
}

TEST_F(PmFiles, AParameterFileThatCannotBeOpenedOrIsNotNamedGivesNoPath)
{
    struct Case {
        const char* name;
        std::wstring given;
    } cases[] = {{"missing file", L"nosuch.ini"}, {"no settings entry, nobody answers", L""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vc_String path(c.given.c_str());
        MaintenanceErpInterface::PmParameters read;
        const vc_String key(c.given.empty() ? L"SAP_PM_NOT_SET" : L"SAP_PM_NEWMOD");
        ow_GlobalContext::instance().setErrorManager(nullptr);
        EXPECT_FALSE(pm.readPmParameterFile(key, path, read));
        ow_GlobalContext::instance().setErrorManager(&errors);
        EXPECT_TRUE(path.isEmpty());
    }
}

TEST_F(PmFiles, TheResultFileGivesOneLinePerLoidWithTheReadableFieldsAndCharacteristics)
{
    sap("config.txt", "SECRET;W\r\nHIDDEN;W\r\n");
    pm.readConfigTable(vc_String(sapPath("config.txt").c_str()));
    sap("answer.txt", "LOID;REC;DB;MERK_NAME;MERK_WERT;MERK_EINHEIT;EQ_F1;SAP_EQUIPMENT;SECRET;SAP_ERRMSG\r\n"
                      "L1;E;db;;;;Pipe;1000;x;\r\n"
                      "L2;E;db;;;;Pipe;1001;y;locked\r\n"
                      "L1;M;;COLOR;red|dark;;;;;\r\n"
                      "L2;M;;HIDDEN;no;;;;;\r\n"
                      "L1;M;;POWER;12.5;kW;;;;\r\n"
                      "L3;X;;;;;;;;\r\n"
                      "L1;E;short\r\n");
    requisitiontest::Lines lines;
    ASSERT_TRUE(pm.readPmResultFile(MaintenanceErpInterface::kNewModify, nullptr,
                                    vc_String(sapPath("answer.txt").c_str()), lines));
    ASSERT_EQ(lines.count(), 2u);
    EXPECT_EQ(lines.entries(0), (Entries{{L"L1", L"P_loid"},
                                         {L"1000", L"SAP_EQUIPMENT"},
                                         {L"", L"SAP_ERRMSG"},
                                         {L"red\ndark", L"COLOR"},
                                         {L"12.5", L"POWER", L"kW"},
                                         {L"0", L"SAP_UPDATE"}}));
    EXPECT_EQ(lines.entries(1), (Entries{{L"L2", L"P_loid"}, {L"1001", L"SAP_EQUIPMENT"}, {L"locked", L"SAP_ERRMSG"}}));

    requisitiontest::Lines deletion;
    ASSERT_TRUE(pm.readPmResultFile(MaintenanceErpInterface::kDelete, nullptr, vc_String(sapPath("answer.txt").c_str()),
                                    deletion));
    EXPECT_EQ(deletion.entries(0).back(), (erppairs::Words{L"12.5", L"POWER", L"kW"}));
    EXPECT_FALSE(pm.readPmResultFile(MaintenanceErpInterface::kDelete, nullptr,
                                     vc_String(sapPath("nosuch.txt").c_str()), deletion));
    EXPECT_EQ(deletion.count(), 2u);
}

TEST_F(PmFiles, TheBatchResultTableHasTheFieldListAsColumns)
{
    sap("fields.txt", "SAP_EQUIPMENT\r\n\r\n; a comment\r\nSAP_ERRMSG\r\n");
    pm.readPmFieldList(vc_String(sapPath("fields.txt").c_str()));
    requisitiontest::Lines lines;
    lines.add({{L"L1", L"P_loid"}, {L"1000", L"SAP_EQUIPMENT"}});
    lines.add({{L"L2", L"P_loid"}, {L"locked", L"sap_errmsg"}});
    // A ";" of a value goes as "¦", as SAP's cell had it: the value keeps to its own column.
    lines.add({{L"L3", L"P_loid"}, {L"a;b", L"SAP_EQUIPMENT"}, {L";", L"SAP_ERRMSG"}});
    pm.writePmResultTable(vc_String(sapPath("table.txt").c_str()), lines);
    EXPECT_EQ(sapFile("table.txt"), "P_loid;SAP_EQUIPMENT;SAP_ERRMSG\r\nL1;1000;\r\nL2;;locked\r\n"
                                    "L3;a\xC2\xA6"
                                    "b;\xC2\xA6\r\n");
}

}  // namespace sap_pm_files_test
