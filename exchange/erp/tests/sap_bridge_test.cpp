// The SAP bridge: the program of the setting gets its words as arguments of
// their own and the password in a file of the own user that is gone when
// the bridge has ended; the password is never an argument.

#include "SapBridge.h"

#include "db_test_support.h"

#include "ow_GlobalContext.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sap_bridge_test {

class SapBridgeTest : public dbtest::DbTest {
protected:
    std::string extraIni() const override { return std::string("SAP_BRIDGE_PROGRAM=") + FAKE_PROGRAM + "\n"; }
};

TEST_F(SapBridgeTest, TheBridgeGetsItsWordsAndThePasswordOnlyInAFileOfItsOwn)
{
    const std::string record = dir.file("bridge.txt");
    ASSERT_TRUE(
        SapBridge::run({L"bridge-to", vc_String(record.c_str()).wstr(), L"INIFILE=/x/param file.ini", L"USER=anna"},
                       vc_String(L"s3cr\u00e9t")));
    const std::string seen = dbtest::readBytes(record);
    const std::string head = "[INIFILE=/x/param file.ini]\r\n[USER=anna]\r\n[PASSFILE=";
    ASSERT_EQ(seen.substr(0, head.size()), head) << seen;
    EXPECT_EQ(seen.find("s3cr\xc3\xa9t]\r\n["), std::string::npos) << "the password is no argument";
    const std::size_t end = seen.find("]\r\n", head.size());
    const std::string passFile = seen.substr(head.size(), end - head.size());
    EXPECT_NE(seen.find(passFile + " holds [s3cr\xc3\xa9t] mode 600"), std::string::npos) << seen;
    EXPECT_FALSE(std::filesystem::exists(passFile)) << "the file is removed when the bridge has ended";

    // Without a password there is no file.
    ASSERT_TRUE(SapBridge::run({L"bridge-to", vc_String(record.c_str()).wstr(), L"USER=anna"}, vc_String()));
    EXPECT_EQ(dbtest::readBytes(record), "[USER=anna]\r\n");
}

// A wait display whose cancel button is pressed at the third look.
class CancellingErrors : public zel_ErrorManager {
public:
    bool waitCancelled() override { return ++looks >= 3; }
    int looks = 0;
};

TEST_F(SapBridgeTest, TheUserCancelsTheWaitAndTheBridgeIsEnded)
{
    CancellingErrors errors;
    ow_GlobalContext::instance().setErrorManager(&errors);
    const std::string late = dir.file("late.txt");
    // The bridge would sleep for a minute and then leave a file.
    const bool finished = SapBridge::run({L"sleep", L"60000", vc_String(late.c_str()).wstr()}, vc_String(L"pw"));
    ow_GlobalContext::instance().setErrorManager(nullptr);
    EXPECT_FALSE(finished);
    EXPECT_EQ(errors.looks, 3);
    EXPECT_FALSE(std::filesystem::exists(late)) << "the bridge was ended";
}

class MissingBridgeTest : public dbtest::DbTest {
protected:
    std::string extraIni() const override { return "SAP_BRIDGE_PROGRAM=" + dir.file("no-such-bridge") + "\n"; }
};

TEST_F(MissingBridgeTest, AProgramThatCannotStartFailsTheRun)
{
    EXPECT_FALSE(SapBridge::run({L"USER=anna"}, vc_String(L"pw")));
    EXPECT_EQ(std::wstring(SapBridge::program()), vc_String(dir.file("no-such-bridge").c_str()).wstr());
}

}  // namespace sap_bridge_test
