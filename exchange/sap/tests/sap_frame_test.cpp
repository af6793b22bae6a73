// The bridge step of the material-side SAP runs: the words the bridge gets,
// the password only in its file, the wait texts and their look-up rule, and
// a bridge that cannot be started.

#include "sap_test_support.h"

#include "ow_GlobalContext.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <sys/stat.h>

namespace sap_frame_test {

using saptest::text;

// Records the wait display and the messages, one text per call.
class RecordedCalls : public zel_ErrorManager {
public:
    void beginWait(const wchar_t* title) override { calls.push_back(L"begin " + std::wstring(title)); }
    void waitProgress(const wchar_t* text, int32_t count) override
    {
        calls.push_back(L"step " + std::to_wstring(count) + L" " + text);
    }
    void waitText(const wchar_t* text) override { calls.push_back(L"end " + std::wstring(text)); }
    void showMessage(const wchar_t* text) override { calls.push_back(L"message " + std::wstring(text)); }
    std::vector<std::wstring> calls;
};

using Calls = std::vector<std::wstring>;

// The bridge is a script that hands its arguments to the fake program, which
// records them and the password file it was given.
class SapFrame : public saptest::SapTest {
protected:
    void SetUp() override
    {
        SapTest::SetUp();
        dbtest::writeBytes(bridgeScript(),
                           "#!/bin/sh\nexec '" + std::string(FAKE_PROGRAM) + "' bridge-to '" + record() + "' \"$@\"\n");
        ::chmod(bridgeScript().c_str(), 0755);
        // Login "@@" turns the stored "3%3!-" into "sesam".
        sapIni("SAP_LOGIN=@@\nSAP_PWD=3%3!-\n");
        dbtest::writeBytes(dir.file("wait.lng"), "WAIT_FOR_ERP=WAIT_SHORT_TEXT\n"
                                                 "WAIT_SHORT_TEXT=The bridge is working\n"
                                                 "WAIT_READY=Ready\n"
                                                 "INFO_ERROR_ON_PROGRAM=The bridge could not be started\n"
                                                 "KEY_39=TEXT_OF_THIRTY_NINE_CHARACTERS_89012345\n"
                                                 "TEXT_OF_THIRTY_NINE_CHARACTERS_89012345=looked up again\n"
                                                 "KEY_40=TEXT_OF_FORTY_CHARACTERS_789012345678901\n"
                                                 "TEXT_OF_FORTY_CHARACTERS_789012345678901=never shown\n");
        ASSERT_TRUE(zel_LangInterface::loadFile(text(dir.file("wait.lng"))));
        ow_GlobalContext::instance().setErrorManager(&recorded);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        SapTest::TearDown();
    }
    std::string extraIni() const override
    {
        return "SAP_BRIDGE_PROGRAM=" + (bridgeProgram.empty() ? bridgeScript() : bridgeProgram) + "\n";
    }
    std::string bridgeScript() const { return dir.file("bridge.sh"); }
    std::string record() const { return dir.file("bridge.txt"); }

    RecordedCalls recorded;
    std::string bridgeProgram;  // empty: the recording script
};

// The parameter file reaches the bridge as this system names it, also when
// the settings name it with "\\".
TEST_F(SapFrame, TheBridgeGetsTheParameterFileLoginAndModeAsWordsAndThePasswordOnlyInItsFile)
{
    for (const wchar_t* parameterFile : {L"/x/param file.ini", L"\\x\\param file.ini"}) {
        SCOPED_TRACE(vc_String(parameterFile).copyAsUTF8());
        recorded.calls.clear();
        ASSERT_TRUE(sap.runBridge(vc_String(parameterFile), vc_String(L"RES_CS")));
        const std::string seen = dbtest::readBytes(record());
        const std::string head = "[INIFILE=/x/param file.ini]\r\n[USER=@@]\r\n[RUNNINGMODE=RES_CS]\r\n[PASSFILE=";
        ASSERT_EQ(seen.substr(0, head.size()), head) << seen;
        EXPECT_NE(seen.find(" holds [sesam] mode 600\r\n"), std::string::npos) << seen;
        EXPECT_EQ(seen.find("[sesam]\r\n["), std::string::npos) << "the password is no argument";
        EXPECT_EQ(seen.find("PASS="), std::string::npos);
        EXPECT_EQ(recorded.calls, (Calls{L"step 3 The bridge is working"}));
    }
}

TEST_F(SapFrame, WithoutAModeCodeOrProgressTheBridgeGetsNoModeWordAndNothingIsShown)
{
    sapIni("SAP_PWD=\n");
    ASSERT_TRUE(sap.runBridge(vc_String(L"p.ini"), vc_String(), false));
    EXPECT_EQ(dbtest::readBytes(record()), "[INIFILE=p.ini]\r\n[USER=]\r\n");
    EXPECT_TRUE(recorded.calls.empty());
}

TEST_F(SapFrame, ABridgeThatCannotStartClosesTheWaitAndIsReported)
{
    const std::string missing = dir.file("no-such-bridge");
    bridgeProgram = missing;
    rewriteIni("[SAP-INITIALISIERUNG]\nSAP_LOGIN=@@\n");
    EXPECT_FALSE(sap.runBridge(vc_String(L"p.ini"), vc_String(L"MAT")));
    EXPECT_EQ(recorded.calls,
              (Calls{L"step 3 The bridge is working", L"end Ready", L"message The bridge could not be started"}));

    recorded.calls.clear();
    EXPECT_FALSE(sap.runBridge(vc_String(L"p.ini"), vc_String(L"MAT"), false));
    EXPECT_EQ(recorded.calls, (Calls{L"message The bridge could not be started"}));

    // Nobody to tell: the result is the same.
    ow_GlobalContext::instance().setErrorManager(nullptr);
    EXPECT_FALSE(sap.runBridge(vc_String(L"p.ini"), vc_String(L"MAT")));
}

TEST_F(SapFrame, AWaitTextShorterThanFortyCharactersIsLookedUpOnceMore)
{
    struct Case {
        const wchar_t* key;
        const wchar_t* shown;
    } cases[] = {
        {L"KEY_39", L"looked up again"},
        {L"KEY_40", L"TEXT_OF_FORTY_CHARACTERS_789012345678901"},
        {L"WAIT_FOR_ERP", L"The bridge is working"},
        {L"NO_SUCH_KEY", L"NO_SUCH_KEY"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SapMaterialExchange::waitText(vc_String(c.key)).wstr(), std::wstring(c.shown)) << c.key;

    SapMaterialExchange::showWaitStart(L"KEY_39");
    SapMaterialExchange::showWaitStep(L"KEY_40", 8);
    SapMaterialExchange::showWaitEnd(L"WAIT_READY");
    EXPECT_EQ(recorded.calls, (Calls{L"begin looked up again", L"step 0 looked up again",
                                     L"step 8 TEXT_OF_FORTY_CHARACTERS_789012345678901", L"end Ready"}));

    ow_GlobalContext::instance().setErrorManager(nullptr);
    SapMaterialExchange::showWaitStart(L"KEY_39");
    SapMaterialExchange::showWaitStep(L"KEY_39", 1);
    SapMaterialExchange::showWaitEnd(L"KEY_39");
    EXPECT_EQ(recorded.calls.size(), 4u) << "skipped without a registered manager";
}

}  // namespace sap_frame_test
