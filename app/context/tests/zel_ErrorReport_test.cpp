#include "zel_ErrorReport.h"

#include "app_test_support.h"

#include "PError.h"
#include "ow_GlobalContext.h"
#include "zel_ErrorManager.h"
#include "zel_Exception.h"
#include "zel_UcString.h"

#include <gmock/gmock.h>

namespace {

using apptest::ascii;
using apptest::kStamp;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

class ReportTexts : public apptest::AppWorld {
protected:
    void SetUp() override
    {
        AppWorld::SetUp();
        ow_GlobalContext::instance().setErrorManager(nullptr);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        AppWorld::TearDown();
    }
    std::string languageTexts() const override
    {
        return AppWorld::languageTexts() + "ERROR_LOCKED=The object is locked\n"
                                           "ERROR_DOUBLE_LOIDS=Two objects share one LOID, 100% wrong\n"
                                           "SHORTKEY=Short\n";
    }
};

TEST_F(ReportTexts, TimeStampHasNoLeadingZeros)
{
    EXPECT_EQ(ascii(dateTimeText()), kStamp);
    vc_DateTime::setTestTime(1703980799);  // 30.12.2023 23:59:59
    EXPECT_EQ(ascii(dateTimeText()), "30.12.2023 23:59:59");
    char buffer[8];
    formatDateTime(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "30.12.2");
    formatDateTime(nullptr, 10);  // nothing to write into
}

TEST_F(ReportTexts, UserMarkNamesUserAndComputer)
{
    EXPECT_EQ(ascii(userMark()), mark());
}

TEST_F(ReportTexts, DatabaseErrorReportWithoutObject)
{
    const PError error(PError::NoSuchObject, "object gone");
    EXPECT_EQ(ascii(formatDatabaseErrorReport(vc_String(L"ERROR_LOCKED"), error, nullptr, 2, "OOBJMANI", 2425)),
              "The object is locked Line: 2425, File: OOBJMANI. object gone" + mark());
    EXPECT_EQ(ascii(formatDatabaseErrorReport(vc_String(L"ERROR_LOCKED"), error, nullptr, 7, "OOBJMANI", 1)),
              "The object is locked Line: 1, File: OOBJMANI" + mark());
}

TEST_F(ReportTexts, DatabaseErrorReportCutsTheDescriptionAt256Characters)
{
    const PError error(1, std::string(300, 'd'));
    const std::string report = ascii(formatDatabaseErrorReport(vc_String(L"K"), error, nullptr, 2, "U", 1));
    EXPECT_EQ(report, "K Line: 1, File: U. " + std::string(256, 'd') + mark());
}

TEST_F(ReportTexts, ObjectErrorReportByMode)
{
    EXPECT_EQ(ascii(formatObjectErrorReport(vc_String(L"ERROR_LOCKED"), nullptr, 2)), "The object is locked" + mark());
    EXPECT_EQ(ascii(formatObjectErrorReport(vc_String(L"ERROR_LOCKED"), nullptr, 3)), "The object is locked" + mark());
    // A transient object lies in no database and has no LOID; the class part
    // appears because an object is given.
    zel_UcString transient(L"x");
    EXPECT_THAT(ascii(formatObjectErrorReport(vc_String(L"ERROR_LOCKED"), &transient, 1)),
                testing::StartsWith("The object is locked. DB: , LOID: , class: "));
    EXPECT_EQ(ascii(formatObjectErrorReport(vc_String(L"ERROR_LOCKED"), nullptr, 1)),
              "The object is locked. DB: , LOID: " + mark());
    EXPECT_EQ(ascii(formatObjectErrorReport(vc_String(L"ERROR_LOCKED"), nullptr, 0)),
              "The object is locked. DB: , Type: , LOID: " + mark());
}

TEST_F(ReportTexts, ObjectDescriptionByMode)
{
    EXPECT_EQ(ascii(objectDescription(nullptr, 0)), "Database , LOID: ");
    EXPECT_EQ(ascii(objectDescription(nullptr, 1)), "Database , LOID: \r\nType: \r\nName: ");
    EXPECT_EQ(ascii(objectDescription(nullptr, 2)), "Database , LOID: \r\nType: , Property: ");
    EXPECT_EQ(ascii(objectDescription(nullptr, 3)), "");
    EXPECT_EQ(ascii(objectDescription(nullptr, -1)), "");
}

TEST_F(ReportTexts, ObjectErrorGoesWithUnitLineAndStackToTheErrorFile)
{
    CaptureStdout();
    reportObjectError(vc_String(L"SHORTKEY"), nullptr, 2, "OPERSOBJ", 685);
    reportObjectError(vc_String(L"ERROR_DOUBLE_LOIDS"), nullptr, 2, "OPERSOBJ", 686);
    const std::string out = GetCapturedStdout();
    // A short report is a language key: the text follows it.
    const std::string shortText = "OPERSOBJ (line 685) . [Short" + mark() + "]  Short" + mark();
    const std::string longText = "OPERSOBJ (line 686) Two objects share one LOID, 100% wrong" + mark();
    EXPECT_EQ(out, shortText + "\n" + longText + "\n");
    const std::string file = errorFile();
    EXPECT_EQ(file.rfind(shortText + kStamp + "\r\nCall stack info(thread=0x", 0), 0u);
    EXPECT_NE(file.find("finished\r\n" + longText + kStamp + "\r\nCall stack info(thread=0x"), std::string::npos);
    EXPECT_EQ(ow_GlobalContext::instance().errorManager(), nullptr);
    EXPECT_TRUE(callStackText().isEmpty());
}

TEST_F(ReportTexts, ObjectErrorTextIsCutAt511Characters)
{
    // A key without a language text stands for itself.
    CaptureStdout();
    reportObjectError(vc_String(std::wstring(600, L'k')), nullptr, 2, "OUNIT", 1);
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(out.size(), 512u);
}

TEST_F(ReportTexts, DatabaseErrorIsShownOnlyThroughARegisteredManager)
{
    const PError error(PError::LockConflict, "locked 50% of the time");
    CaptureStdout();
    reportObjectDatabaseError(vc_String(L"ERROR_LOCKED"), error, nullptr, 2, "OUNIT", 9);
    EXPECT_EQ(GetCapturedStdout(), "");

    zel_ErrorManager registered;
    ow_GlobalContext::instance().setErrorManager(&registered);
    CaptureStdout();
    reportObjectDatabaseError(vc_String(L"ERROR_LOCKED"), error, nullptr, 2, "OUNIT", 9);
    EXPECT_EQ(GetCapturedStdout(), "The object is locked Line: 9, File: OUNIT. locked 50% of the time" + mark() + "\n");
    EXPECT_EQ(errorFile(), "");
}

TEST(ExceptionObject, KeepsCodeUnitAndLine)
{
    const zel_Exception e(2901, "ICADVIEW", 120);
    EXPECT_EQ(e.code(), 2901);
    EXPECT_STREQ(e.file(), "ICADVIEW");
    EXPECT_EQ(e.line(), 120);
    char buffer[16] = "unchanged";
    EXPECT_TRUE(e.description(buffer, sizeof buffer));
    EXPECT_FALSE(e.description(nullptr, 10));
    try {
        throw zel_Exception(5006, "OPERSOBJ", 7);
    } catch (const zel_Exception& caught) {
        EXPECT_EQ(caught.code(), 5006);
    }
}

}  // namespace
