// The parameter file of an ERP exchange read field by field (values that end
// at the next "=", the filter that keeps the rest of its line, completed
// paths, one GUID in both exchange file names, the wait-time rule, the log
// folder), the question for a missing entry, the settings section as the
// caller left it; the bridge connection file and the key=value look-ups.

#include "erp_file_test_support.h"

#include "zel_LangInterface.h"
#include "zel_String.h"
#include "zel_TokenString.h"

#include <filesystem>
#include <string>

namespace erp_parameters_test {

using erpfiletest::ErpFileTest;

// Every output of one read, seeded with marks so that untouched ones show.
struct Outputs {
    vc_String parameterFile{L"seed-parameter"};
    vc_String fields{L"seed-fields"};
    vc_String requestFile{L"seed-request"};
    vc_String resultFile{L"seed-result"};
    vc_String assignFile{L"seed-assign"};
    vc_String defaultFile{L"seed-default"};
    vc_String configFile{L"seed-config"};
    zel_TokenString filter{"seed-filter", ";"};
    vc_String sumKey{L"seed-sumkey"};
    bool abap = true;

    bool read(ErpInterface& erp, const wchar_t* key)
    {
        return erp.readParameterFile(vc_String(key), parameterFile, fields, requestFile, resultFile, assignFile,
                                     defaultFile, configFile, filter, sumKey, abap);
    }
};

// The text between prefix and suffix of a file name; empty when absent.
std::wstring between(const std::wstring& text, const std::wstring& prefix, const std::wstring& suffix)
{
    const auto start = text.find(prefix);
    const auto end = text.rfind(suffix);
    if (start == std::wstring::npos || end == std::wstring::npos || end < start + prefix.size())
        return L"";
    return text.substr(start + prefix.size(), end - start - prefix.size());
}

class ErpParametersTest : public ErpFileTest {
protected:
    // Reads a parameter file of the given lines through the entry CMD_TEST.
    bool readLines(ErpInterface& erp, Outputs& out, const std::string& lines)
    {
        writeSap("test.par", lines);
        writeIni("CMD_TEST=test.par\n");
        return out.read(erp, L"CMD_TEST");
    }
};

}  // namespace erp_parameters_test

using namespace erp_parameters_test;

TEST_F(ErpParametersTest, EveryKeyIsReadIntoItsOutput)
{
    writeSap("order.par", "FIELDS=MATNR;MENGE;EINHEIT=ignored\r\n"
                          "CAEFILE=request_<GUID>.txt\r\n"
                          "SAPFILE=result_<GUID>.txt\r\n"
                          "ASSIGNFILE=assign.tab\r\n"
                          "DEFAULTFILE=C:\\tables\\default.tab\r\n"
                          "KONFIGFILE=konfig.tab\r\n"
                          "FILTER=COUNT:=:3;DESCRIPTION:LIKE:a=b*\r\n"
                          "SUMKEY=MATNR\r\n"
                          "ABAPFUNKTION=Z_BAPI_ORDER\r\n"
                          "RESULT_WAIT_TIME=3\r\n"
                          "LOGPATH=D:\\logs\r\n"
                          "sumkey=lower case is another key\r\n"
                          "UNKNOWN=ignored\r\n"
                          "a line without the sign\r\n"
                          "\r\n");
    writeIni("CMD_ORDER=order.par\n");
    ErpInterface erp;
    Outputs out;
    ASSERT_TRUE(out.read(erp, L"CMD_ORDER"));

    EXPECT_EQ(out.parameterFile.wstr(), inBase(L"order.par"));
    EXPECT_EQ(out.fields.wstr(), L"MATNR;MENGE;EINHEIT") << "a value ends at the next \"=\"";
    EXPECT_EQ(out.assignFile.wstr(), inBase(L"assign.tab"));
    EXPECT_EQ(out.defaultFile.wstr(), L"C:\\tables\\default.tab") << "a name with a drive stays as it is";
    EXPECT_EQ(out.configFile.wstr(), inBase(L"konfig.tab"));
    EXPECT_STREQ(out.filter.asChar(), "COUNT:=:3;DESCRIPTION:LIKE:a=b*") << "the filter keeps the rest of its line";
    EXPECT_EQ(out.sumKey.wstr(), L"MATNR");
    EXPECT_TRUE(out.abap);
    EXPECT_EQ(erp.resultWaitTime, 3000u);
    EXPECT_EQ(erp.logPath.wstr(), L"D:\\logs\\");

    // Both exchange files are completed and carry one and the same GUID.
    const std::wstring request = out.requestFile.wstr();
    const std::wstring result = out.resultFile.wstr();
    EXPECT_EQ(request.rfind(inBase(L"request_"), 0), 0u) << request;
    EXPECT_EQ(result.rfind(inBase(L"result_"), 0), 0u) << result;
    const std::wstring guid = between(request, L"request_", L".txt");
    EXPECT_FALSE(guid.empty());
    EXPECT_EQ(guid.find_first_of(L"<>"), std::wstring::npos) << request;
    EXPECT_EQ(between(result, L"result_", L".txt"), guid);
}

TEST_F(ErpParametersTest, TheWaitTimeIsAFewSecondsOrAMinute)
{
    const struct {
        const char* value;
        uint32_t ms;
    } cases[] = {
        {"-2", 1000}, {"0", 0}, {"3", 3000}, {"6", 6000}, {"7", 60000}, {"120", 60000}, {"x", 0}, {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ErpInterface erp;
        erp.resultWaitTime = 4242;
        Outputs out;
        ASSERT_TRUE(readLines(erp, out, std::string("RESULT_WAIT_TIME=") + c.value + "\n"));
        EXPECT_EQ(erp.resultWaitTime, c.ms);
    }
    // A file that names no wait time leaves the one set before.
    ErpInterface erp;
    erp.resultWaitTime = 4242;
    Outputs out;
    ASSERT_TRUE(readLines(erp, out, "FIELDS=A\n"));
    EXPECT_EQ(erp.resultWaitTime, 4242u);
}

TEST_F(ErpParametersTest, TheLogFolderEndsWithABackslash)
{
    const struct {
        const char* line;
        const wchar_t* logPath;
    } cases[] = {
        {"LOGPATH=D:\\logs", L"D:\\logs\\"},
        {"LOGPATH=D:\\logs\\", L"D:\\logs\\"},
        {"LOGPATH=logs", L"logs\\"},
        {"LOGPATH=", L""},
        {"FIELDS=A", L"kept\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ErpInterface erp;
        erp.logPath = vc_String(L"kept\\");
        Outputs out;
        ASSERT_TRUE(readLines(erp, out, std::string(c.line) + "\n"));
        EXPECT_EQ(erp.logPath.wstr(), c.logPath);
    }
}

TEST_F(ErpParametersTest, KeysTheFileLacksKeepTheCallersValues)
{
    ErpInterface erp;
    Outputs out;
    ASSERT_TRUE(readLines(erp, out, "FIELDS=FIRST\nFIELDS=LAST\nCAEFILE=\nABAPFUNKTION=\nSumKey=X\n"));
    EXPECT_EQ(out.fields.wstr(), L"LAST") << "a key given twice takes its last line";
    EXPECT_EQ(out.requestFile.wstr(), L"") << "an empty value names no file";
    EXPECT_FALSE(out.abap) << "the flag is cleared at the start and an empty value leaves it clear";
    EXPECT_EQ(out.sumKey.wstr(), L"seed-sumkey");
    EXPECT_EQ(out.resultFile.wstr(), L"seed-result");
    EXPECT_EQ(out.assignFile.wstr(), L"seed-assign");
    EXPECT_EQ(out.defaultFile.wstr(), L"seed-default");
    EXPECT_EQ(out.configFile.wstr(), L"seed-config");
    EXPECT_STREQ(out.filter.asChar(), "seed-filter");
}

TEST_F(ErpParametersTest, AMissingEntryIsAskedForAndADeclineReadsNothing)
{
    writeSap("asked.par", "FIELDS=ASKED\n");
    const std::wstring asked = wintest::TempDir::widen(dir.file("sap/asked.par"));
    const struct {
        const char* label;
        bool manager;
        std::optional<std::wstring> reply;
        bool read;
        std::wstring parameterFile;
        const wchar_t* fields;
    } cases[] = {
        {"the answer is taken as it is", true, asked, true, asked, L"ASKED"},
        {"an answer naming no file", true, std::wstring(L"nothing.par"), false, L"", L"seed-fields"},
        {"declined", true, std::nullopt, false, L"", L"seed-fields"},
        {"nobody to ask", false, std::nullopt, false, L"", L"seed-fields"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        answerQuestions(c.manager, c.reply);
        ErpInterface erp;
        Outputs out;
        EXPECT_EQ(out.read(erp, L"CMD_NOT_SET"), c.read);
        EXPECT_EQ(out.parameterFile.wstr(), c.parameterFile);
        EXPECT_EQ(out.fields.wstr(), c.fields);
        EXPECT_FALSE(out.abap);
        if (c.manager) {
            ASSERT_EQ(answers.questions.size(), 1u);
            EXPECT_EQ(answers.questions[0], zel_LangInterface::langStr(vc_String(L"ASK_INSERTSAPPARAMFILE")).wstr());
        }
    }
}

TEST_F(ErpParametersTest, AFileThatCannotBeOpenedReadsNothing)
{
    writeIni("CMD_GONE=gone.par\nCMD_FOLDER=folder\n");
    std::filesystem::create_directories(dir.file("sap/folder"));
    for (const wchar_t* key : {L"CMD_GONE", L"CMD_FOLDER"}) {
        ErpInterface erp;
        Outputs out;
        EXPECT_FALSE(out.read(erp, key));
        EXPECT_EQ(out.parameterFile.wstr(), L"");
        EXPECT_EQ(out.fields.wstr(), L"seed-fields");
        EXPECT_EQ(out.requestFile.wstr(), L"seed-request");
    }
}

TEST_F(ErpParametersTest, TheCallersSettingsSectionStaysCurrent)
{
    // Another section with entries of the same names must not be read, and
    // must still be the current one afterwards.
    writeSap("order.par", "ASSIGNFILE=assign.tab\n");
    writeIni("CMD_ORDER=order.par\n", "[piping]\nSAP_DEFAULT_PATH=/elsewhere\nCMD_ORDER=other.par\n");
    vc_Environment::setEnvSection(vc_String(L"piping"));
    ErpInterface erp;
    Outputs out;
    ASSERT_TRUE(out.read(erp, L"CMD_ORDER"));
    EXPECT_EQ(out.assignFile.wstr(), inBase(L"assign.tab"));
    EXPECT_EQ(vc_Environment::actualSection().wstr(), L"piping");

    EXPECT_TRUE(erp.writeBridgeIni(vc_String(dir.file("bridge.ini").c_str()), vc_String(L"F"), vc_String(L"C")));
    EXPECT_EQ(erp.sapFilePathUpperKey(vc_String(L"cmd_order")).wstr(), inBase(L"order.par"));
    EXPECT_EQ(vc_Environment::actualSection().wstr(), L"piping");
}

TEST_F(ErpParametersTest, TheBridgeFileHasItsSixteenLines)
{
    writeIni("MANDANT=100\nDESTINATION=PRD\nLANGUAGE=DE\nHOSTNAME=sap1\nGATEWAY=gw\nMODE=1\nSYSTEMNUMBER=00\n"
             "CAEFILE=req.txt\nSAPFILE=res.txt\nLOGFILE=log.txt\nERRORFILE=err.txt\nSAP_PWD=secret\n");
    const std::string golden = "MANDANT=100\r\nDESTINATION=PRD\r\nLANGUAGE=DE\r\nHOSTNAME=sap1\r\nGATEWAY=gw\r\n"
                               "GATEWAYSERVER=\r\nMODE=1\r\nSYSTEMNUMBER=00\r\nTRACE=\r\nFIELDS=MATNR;MENGE\r\n"
                               "CAEFILE=req.txt\r\nSAPFILE=res.txt\r\nLOGFILE=log.txt\r\nERRORFILE=err.txt\r\n"
                               "TRACEFILE=\r\nFILTER=COUNT:=:3\r\n";
    const std::string path = dir.file("bridge.ini");
    wintest::writeBytes(path, "an older connection file that is longer than the new one ...........\n");
    ErpInterface erp;
    ASSERT_TRUE(erp.writeBridgeIni(vc_String(path.c_str()), vc_String(L"MATNR;MENGE"), vc_String(L"COUNT:=:3")));
    EXPECT_EQ(wintest::readBytes(path), golden);
    EXPECT_EQ(golden.find("secret"), std::string::npos);

    // Unicode exchange: the same lines as UTF-16 after the mark.
    erp.unicodeExchange = true;
    ASSERT_TRUE(erp.writeBridgeIni(vc_String(path.c_str()), vc_String(L"MATNR;MENGE"), vc_String(L"COUNT:=:3")));
    std::string wide = "\xFF\xFE";
    for (char c : golden)
        wide += std::string{c, '\0'};
    EXPECT_EQ(wintest::readBytes(path), wide);
}

TEST_F(ErpParametersTest, TheBridgeFileIsNeverWrittenThroughALinkOrIntoAMissingFolder)
{
    const std::string target = dir.file("users-file.txt");
    wintest::writeBytes(target, "keep me");
    const std::string link = dir.file("bridge.ini");
    std::filesystem::create_symlink(target, link);
    ErpInterface erp;
    EXPECT_TRUE(erp.writeBridgeIni(vc_String(link.c_str()), vc_String(L"F"), vc_String(L"C")));
    EXPECT_EQ(wintest::readBytes(target), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(wintest::readBytes(link).rfind("MANDANT=\r\n", 0), 0u);

    EXPECT_FALSE(
        erp.writeBridgeIni(vc_String(dir.file("no/such/folder/bridge.ini").c_str()), vc_String(L"F"), vc_String(L"C")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("no")));
}

TEST_F(ErpParametersTest, TheUpperCasedKeyNamesAFileOfTheDefaultFolder)
{
    writeIni("CMD_ORDER=order.par\nCMD_DRIVE=C:\\erp\\drive.par\n");
    ErpInterface erp;
    EXPECT_EQ(erp.sapFilePathUpperKey(vc_String(L"cmd_order")).wstr(), inBase(L"order.par"));
    EXPECT_EQ(erp.sapFilePathUpperKey(vc_String(L"Cmd_Drive")).wstr(), L"C:\\erp\\drive.par");
}

TEST_F(ErpParametersTest, AKeyFileValueIsFoundWhateverTheCaseOfItsKey)
{
    writeSap("conn.ini", "name=Alpha\r\nhost=first\r\nHOST=second\r\nEMPTY=\r\nport=1=2\r\n");
    const vc_String path(dir.file("sap/conn.ini").c_str());
    const struct {
        const wchar_t* key;
        const wchar_t* expected;
    } cases[] = {
        {L"HOST", L"first"}, {L"Name", L"Alpha"}, {L"PORT", L"1"}, {L"EMPTY", L""}, {L"MISSING", L"default"},
    };
    ErpInterface erp;
    for (const auto& c : cases)
        EXPECT_EQ(erp.keyFileValue(path, vc_String(c.key), vc_String(L"default")).wstr(), c.expected) << c.key;
    EXPECT_EQ(
        erp.keyFileValue(vc_String(dir.file("sap/none.ini").c_str()), vc_String(L"HOST"), vc_String(L"default")).wstr(),
        L"default");
}
