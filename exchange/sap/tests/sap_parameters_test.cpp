// The parameter files of the material-side SAP runs: the file each run mode
// names, the question when none is named, the KEY=VALUE lines read, and the
// bridge's connection file.

#include "sap_test_support.h"

#include "../../erp/tests/erp_file_test_support.h"

#include "ow_GlobalContext.h"
#include "win_test_support.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

namespace sap_parameters_test {

using saptest::text;

using erpfiletest::ScriptedAnswers;

struct Outputs {
    vc_String path, fields, request, result, assign, defaults, config;
};

class SapParameters : public saptest::SapTest {
protected:
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        SapTest::TearDown();
    }
    bool read(int runMode, Outputs& out)
    {
        return sap.readSapParameterFile(runMode, out.path, out.fields, out.request, out.result, out.assign,
                                        out.defaults, out.config);
    }
    void answer(std::optional<std::wstring> reply)
    {
        answers.reply = std::move(reply);
        ow_GlobalContext::instance().setErrorManager(&answers);
    }
    std::wstring wide(const std::string& narrow) const { return text(narrow).wstr(); }

    ScriptedAnswers answers;
};

TEST_F(SapParameters, EachRunModeReadsTheFileItsSettingNames)
{
    const struct {
        int mode;
        const char* setting;
    } modes[] = {{0, "SAPINI_CAESAP"},      {1, "SAPINI_SAPCAE"},  {2, "SAPINI_RESERVE"}, {4, "SAPINI_RESERVE_CS"},
                 {8, "SAPINI_RESERVE_NCS"}, {16, "SAPINI_EXPORT"}, {32, "SAPINI_CHANGE"}, {64, "SAPINI_CLEAN"}};
    std::string settings;
    for (const auto& m : modes) {
        const std::string name = "mode" + std::to_string(m.mode) + ".ini";
        writeSap(name, "FIELDS=F" + std::to_string(m.mode) + "\r\n");
        settings += std::string(m.setting) + "=" + name + "\n";
    }
    sapIni(settings);
    answer(std::nullopt);
    for (const auto& m : modes) {
        Outputs out;
        ASSERT_TRUE(read(m.mode, out)) << m.setting;
        EXPECT_EQ(out.path.wstr(), wide(sapFile("mode" + std::to_string(m.mode) + ".ini"))) << m.setting;
        EXPECT_EQ(out.fields.wstr(), L"F" + std::to_wstring(m.mode)) << m.setting;
    }
    EXPECT_TRUE(answers.questions.empty());

    // A code that is no run mode names no setting: the user is asked.
    Outputs out;
    out.path = vc_String(L"stale");
    EXPECT_FALSE(read(3, out));
    EXPECT_EQ(out.path.wstr(), L"");
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(answers.questions[0], zel_LangInterface::langStr(vc_String(L"ASK_INSERTSAPPARAMFILE")).wstr());
}

TEST_F(SapParameters, ANameWithADriveOrFromTheRootIsTakenAsItIsAndATypedAnswerIsNeverJoined)
{
    wintest::ScopedEnv drive{"VOSKARE_DRIVE_Q", dir.file("q")};
    std::filesystem::create_directories(dir.file("q"));
    dbtest::writeBytes(dir.file("q/drive.ini"), "FIELDS=DRIVE\r\n");
    writeSap("drive.ini", "FIELDS=JOINED\r\n");
    writeSap("typed.ini", "FIELDS=TYPED\r\n");
    writeSap("with blank.ini", "FIELDS=BLANK\r\n");

    Outputs out;
    sapIni("SAPINI_CAESAP=Q:\\drive.ini\nSAPINI_SAPCAE=with blank.ini\n");
    ASSERT_TRUE(read(0, out));
    EXPECT_EQ(out.path.wstr(), L"Q:\\drive.ini");
    EXPECT_EQ(out.fields.wstr(), L"DRIVE");
    ASSERT_TRUE(read(1, out));
    EXPECT_EQ(out.path.wstr(), wide(sapFile("with blank.ini")));

    // A name from the root of the file tree is a path of its own too.
    dbtest::writeBytes(dir.file("q/rooted.ini"), "FIELDS=ROOTED\r\n");
    sapIni("SAPINI_CAESAP=" + dir.file("q/rooted.ini") + "\n");
    out = Outputs();
    ASSERT_TRUE(read(0, out));
    EXPECT_EQ(out.path.wstr(), wide(dir.file("q/rooted.ini")));
    EXPECT_EQ(out.fields.wstr(), L"ROOTED");

    // Nothing named: the answer is used exactly as typed, so a relative
    // name is not looked for in the exchange folder.
    answer(L"typed.ini");
    out = Outputs();
    EXPECT_FALSE(read(2, out));
    EXPECT_EQ(out.path.wstr(), L"");
    answer(wide(sapFile("typed.ini")));
    ASSERT_TRUE(read(2, out));
    EXPECT_EQ(out.fields.wstr(), L"TYPED");

    // Declined, or nobody to ask.
    answer(std::nullopt);
    EXPECT_FALSE(read(4, out));
    EXPECT_EQ(out.path.wstr(), L"");
    ow_GlobalContext::instance().setErrorManager(nullptr);
    EXPECT_FALSE(read(4, out));
}

TEST_F(SapParameters, KeysAreExactTheValueEndsAtASecondEqualsAndTheLastOccurrenceWins)
{
    writeSap("param.ini", "# FIELDS=COMMENT\r\n"
                          "\r\n"
                          "FIELDS=MATNR;MAKTX=ignored\r\n"
                          "fields=LOWER\r\n"
                          "KONFIGFILE =blank.tab\r\n"
                          "KONFIGFILE=first.tab\r\n"
                          "KONFIGFILE=second.tab\r\n"
                          "CAEFILE=request.txt\r\n"
                          "SAPFILE=C:\\result.txt\r\n"
                          "ASSIGNFILE=assign.tab\r\n"
                          "DEFAULTFILE=default.tab\r\n"
                          "OTHER=x\r\n");
    sapIni("SAPINI_EXPORT=param.ini\n");
    Outputs out;
    ASSERT_TRUE(read(16, out));
    EXPECT_EQ(out.fields.wstr(), L"MATNR;MAKTX");
    // The exchange files are the values as written; the tables lie in the
    // exchange folder.
    EXPECT_EQ(out.request.wstr(), L"request.txt");
    EXPECT_EQ(out.result.wstr(), L"C:\\result.txt");
    EXPECT_EQ(out.assign.wstr(), wide(sapFile("assign.tab")));
    EXPECT_EQ(out.defaults.wstr(), wide(sapFile("default.tab")));
    EXPECT_EQ(out.config.wstr(), wide(sapFile("second.tab")));
}

TEST_F(SapParameters, MissingKeysLeaveTheOutputsAndAMissingFileFailsWithAnEmptyPath)
{
    writeSap("empty.ini", "NOTHING=here\r\n");
    sapIni("SAPINI_CLEAN=empty.ini\nSAPINI_CHANGE=missing.ini\n");
    Outputs out{vc_String(),     vc_String(L"f"), vc_String(L"q"), vc_String(L"r"),
                vc_String(L"a"), vc_String(L"d"), vc_String(L"c")};
    ASSERT_TRUE(read(64, out));
    EXPECT_EQ(out.path.wstr(), wide(sapFile("empty.ini")));
    for (const vc_String* kept : {&out.fields, &out.request, &out.result, &out.assign, &out.defaults, &out.config})
        EXPECT_EQ(kept->length(), 1);

    EXPECT_FALSE(read(32, out));
    EXPECT_EQ(out.path.wstr(), L"");
}

TEST_F(SapParameters, TheConnectionFileHasItsSixteenLinesInOrder)
{
    sapIni("MANDANT=100\nDESTINATION=PRD\nLANGUAGE=DE\nHOSTNAME=sap.example\nGATEWAY=gw\n"
           "SYSTEMNUMBER=00\ncaeFile=out.txt\nLOGFILE=bridge.log\nFIELDS=not this\nFILTER=nor this\n");
    const std::string path = sapFile("connection.ini");
    ASSERT_TRUE(sap.writeBridgeIniFile(text(path), vc_String(L"MATNR;MAKTX"), vc_String(L"WERKS=1000")));
    EXPECT_EQ(dbtest::readBytes(path), golden("bridge_connection.ini"));

    // Unset settings give empty values; the lines are all there.
    sapIni("");
    ASSERT_TRUE(sap.writeBridgeIniFile(text(path), vc_String(), vc_String()));
    EXPECT_EQ(dbtest::readBytes(path), golden("bridge_connection_unset.ini"));

    EXPECT_FALSE(sap.writeBridgeIniFile(text(sapDir()), vc_String(), vc_String()));
}

}  // namespace sap_parameters_test
