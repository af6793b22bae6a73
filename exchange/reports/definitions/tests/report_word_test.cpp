// The word-processor output of a report: which document driver it sets, the
// object it starts from, and the report document marked when no document is
// made.

#include "../../lists/tests/list_test_world.h"

#include "../../documents/tests/rtf_recording_engine.h"
#include "owu_ObjectExport.h"
#include "rtfInterface.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace report_word_test {

std::wstring wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

class ReportWord : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        set(PL, "DOC_HASNOFILE", L"0");
    }
    void TearDown() override
    {
        unsetenv("SF_REPORTRTFDRIVER");
        ListTest::TearDown();
    }
    // An export object for the template (in the report folder) and the output.
    void prepare(owu_ObjectExport& report, const std::string& templateName, const std::string& templateText,
                 const std::string& output, const wchar_t* extension)
    {
        report.documentTemplate = vc_String(wide(writeFile(reportFolder() + "/" + templateName, templateText)).c_str());
        report.outputFile = vc_String(wide(outFolder() + "/" + output).c_str());
        report.documentExtension = vc_String(extension);
    }
};

TEST_F(ReportWord, TheDocumentDriverIsSetOnlyForTheDocumentFormats)
{
    setenv("SF_REPORTRTFDRIVER", "RTF", 1);
    const struct {
        const wchar_t* extension;
        bool documents;
    } cases[] = {{L"rtf", true}, {L"DOCX", true}, {L"docm", true}, {L"odt", false}, {L"txt", false}};
    for (const auto& c : cases) {
        rtftest::RecordingEngine engine;
        owu_ObjectExport report;
        // The template has the format's extension (the generator itself sets
        // the driver for a document template when none is set).
        std::string extension;
        for (const wchar_t* e = c.extension; *e; ++e)
            extension += static_cast<char>(std::tolower(static_cast<unsigned char>(*e)));
        prepare(report, "main." + extension, "{\\rtf1\\ansi Plant $P_name$\\par}", "word." + extension, c.extension);
        report.writeWordReport(PL, PL, 0);
        EXPECT_EQ(!engine.calls(L"openRtfFile").empty(), c.documents) << c.extension;
        EXPECT_EQ(rtfInterface::getDriver(), nullptr) << c.extension;
    }
    // Without the setting no driver is set whatever the format.
    unsetenv("SF_REPORTRTFDRIVER");
    rtftest::RecordingEngine engine;
    owu_ObjectExport report;
    prepare(report, "main.rtf", "{\\rtf1\\ansi Plant $P_name$\\par}", "word.rtf", L"rtf");
    EXPECT_TRUE(report.writeWordReport(PL, PL, 0));
    EXPECT_TRUE(engine.calls(L"openRtfFile").empty());
    EXPECT_EQ(readFile(outFolder() + "/word.rtf"), "{\\rtf1\\ansi Plant PLANT-1\\par}\n");
}

TEST_F(ReportWord, SelectedObjectsGiveTheStartObject)
{
    owu_ObjectExport report;
    prepare(report, "one.txt", "$P_name$", "one.txt", L"txt");
    report.selectedObjects.append(P2);
    report.selectedObjects.append(P1);
    EXPECT_TRUE(report.writeWordReport(PL, PL, 0));
    EXPECT_EQ(readFile(outFolder() + "/one.txt"), "PIPE-2\n");
    EXPECT_EQ(valueOf(PL, "DOC_HASNOFILE"), L"0");
}

TEST_F(ReportWord, AReportWithoutADocumentIsNoSuccessAndIsMarked)
{
    // The template is missing: the generator reports it and makes nothing.
    owu_ObjectExport report;
    report.documentTemplate = vc_String(wide(reportFolder() + "/missing.txt").c_str());
    report.outputFile = vc_String(wide(outFolder() + "/none.txt").c_str());
    report.documentExtension = vc_String(L"txt");
    EXPECT_FALSE(report.writeWordReport(PL, PL, 0));
    EXPECT_EQ(valueOf(PL, "DOC_HASNOFILE"), L"1");

    // A driver the caller set is none afterwards, too.
    owu_ObjectExport next;
    prepare(next, "main.txt", "$P_name$", "next.txt", L"txt");
    rtfInterface::setDriver(L"set by the caller");
    next.writeWordReport(PL, PL, 0);
    EXPECT_EQ(rtfInterface::getDriver(), nullptr) << "the driver is none on every way out";
}

}  // namespace report_word_test
