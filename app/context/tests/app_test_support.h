#pragma once
// The scratch world of the application-layer tests: a suite INI file of their
// own whose project and configuration folders lie in a temporary folder, a
// fixed clock (5 March 2024, 09:07:02, in a time zone without offset), the
// computer name "host7" and a few language texts. Nothing touches the real
// home, configuration or project folders.

#include "vc_StringPrint.h"
#include "win_test_support.h"

#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_LangInterface.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace apptest {

using wintest::readBytes;
using wintest::ScopedEnv;
using wintest::TempDir;
using wintest::writeBytes;

constexpr std::int64_t kTestTime = 1709629622;  // 5.3.2024 9:7:2 UTC
inline const std::string kStamp = "5.3.2024 9:7:2";

inline std::string ascii(const vc_String& text)
{
    return text.copyAsUTF8();
}

class AppWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        ::mkdir(dir.file("prj").c_str(), 0755);
        ::mkdir(dir.file("cfg").c_str(), 0755);
        writeBytes(dir.file("voskare.ini"), "[GLOBAL]\n"
                                            "PRJ_PATH=" +
                                                dir.file("prj") +
                                                "\n"
                                                "GLOBAL_CFG_PATH=" +
                                                dir.file("cfg") +
                                                "\n"
                                                "LANGUAGE=FRENCH\n" +
                                                extraIni());
        ini.emplace("VOSKARE_INI", dir.file("voskare.ini"));
        vc_Environment::reload();
        ::tzset();
        vc_DateTime::setTestTime(kTestTime);
        writeBytes(dir.file("texts.lng"), languageTexts());
        zel_LangInterface::clear();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(dir.file("texts.lng").c_str())));
    }

    void TearDown() override
    {
        zel_LangInterface::clear();
        vc_DateTime::clearTestTime();
        ini.reset();
        vc_Environment::reload();
    }

    virtual std::string extraIni() const { return ""; }
    virtual std::string languageTexts() const
    {
        return "ERROR_IN_CATCH=Caught an error\n"
               "ERROR_IN_CATCH2=Database error: %s\n"
               "TEXT_DATABASE=Database\n"
               "CLASS_ZEL-TEXT=Class\n"
               "INFO_OBJTYPE=Type: \n"
               "INFO_PROPNAME=Property: \n"
               "P_name=Name\n";
    }

    std::string prjFile(const std::string& name) const { return dir.file("prj/" + name); }
    std::string errorFile() const { return readBytes(prjFile("voskare.err")); }
    std::string logFile() const { return readBytes(prjFile("voskare.log")); }
    // The user mark of this machine: the login name is the account's own.
    std::string mark() const { return " [" + ascii(vc_Environment::userName()) + "@host7]"; }

    TempDir dir;
    ScopedEnv home{"HOME", dir.file("home")};
    ScopedEnv config{"XDG_CONFIG_HOME", dir.file("config")};
    ScopedEnv data{"XDG_DATA_HOME", dir.file("data")};
    ScopedEnv tmp{"TMPDIR", dir.path()};
    ScopedEnv computer{"COMPUTERNAME", std::string("host7")};
    ScopedEnv tz{"TZ", std::string("UTC0")};
    std::optional<ScopedEnv> ini;
};

}  // namespace apptest
