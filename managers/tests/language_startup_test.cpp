// The programs' start-up loads the shipped language texts; without a folder
// that holds them it says why and the texts stay keys.

#include "schema_registration.h"
#include "vc_String.h"
#include "win_test_support.h"
#include "zel_LangInterface.h"

#include <gtest/gtest.h>

TEST(LanguageStartUp, TheShippedTextsAreLoadedOrTheReasonIsGiven)
{
    zel_LangInterface::clear();
    {
        wintest::ScopedEnv folder{"VOSKARE_LANG_DIR", std::string(VOSKARE_LANG_SOURCE_DIR)};
        EXPECT_TRUE(zel_loadLanguageTexts());
        EXPECT_NE(zel_LangInterface::langStr(L"ERROR_IN_CATCH2").wstr(), L"ERROR_IN_CATCH2");
        EXPECT_TRUE(zel_LangInterface::langStr(L"ERROR_IN_CATCH2").strstr(L"%s"));
    }
    zel_LangInterface::clear();
    {
        wintest::ScopedEnv folder{"VOSKARE_LANG_DIR", std::string("/nonexistent/voskare-lang")};
        testing::internal::CaptureStderr();
        EXPECT_FALSE(zel_loadLanguageTexts());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("language texts were not loaded"), std::string::npos) << said;
        EXPECT_EQ(zel_LangInterface::langStr(L"ERROR_IN_CATCH2").wstr(), L"ERROR_IN_CATCH2");
    }
}
