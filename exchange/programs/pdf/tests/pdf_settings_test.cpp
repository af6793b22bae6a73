// The PDF settings as the INI file gives them, and the print job settings of
// the PostScript printer on a printer of the test's own.

#include "pdf_test_world.h"

#include "vc_Environment.h"

#include <gtest/gtest.h>

#include <string>

namespace pdftest {

class PdfSettingsTest : public PdfTest {
protected:
    // The settings read anew from an INI file with these entries.
    void load(const std::string& global, const std::string& section)
    {
        iniSections = global;
        pdfSection = section;
        rewriteIni("");
        owu_Pdf::loadSettings();
    }
};

TEST_F(PdfSettingsTest, TheOutputFolderOfTheEnvironmentSectionComesFirst)
{
    const std::string section = vc_Environment::actualSection().asChar();
    struct Case {
        std::string domain;
        const wchar_t* expected;
    } cases[] = {
        {"PDF_OUTPUT_PATH=/domain/pdf\n", L"/domain/pdf"},
        {"PDF_OUTPUT_PATH=\n", L"/common/pdf"},
        {"", L"/common/pdf"},
    };
    for (const Case& c : cases) {
        load("[" + section + "]\n" + c.domain, "PDF_OUTPUT_PATH=/common/pdf\n");
        EXPECT_EQ(owu_Pdf::outputPath.wstr(), c.expected) << c.domain;
    }
}

TEST_F(PdfSettingsTest, SettingsAreReadWithTheirDefaults)
{
    load("", "PDF_PS_PRINTER=PS Out\nPDF_CONVERTER=GHOSTSCRIPT\nPDF_ACAD_PRINTER=Plotter\n"
             "SINGLE_PDF_SORT=SHEET;ASC;NAME;DESC\n");
    EXPECT_EQ(owu_Pdf::psPrinter.wstr(), L"PS Out");
    EXPECT_EQ(owu_Pdf::converter.wstr(), L"GHOSTSCRIPT");
    EXPECT_EQ(owu_Pdf::cadPrinter.wstr(), L"Plotter");
    EXPECT_EQ(owu_Pdf::sortKeys.wordNumber(), 4);
    EXPECT_EQ(owu_Pdf::sortKeys.word(3).wstr(), L"DESC");
    load("", "");
    EXPECT_EQ(owu_Pdf::sortKeys.wstr(), L"SHEET");
    EXPECT_TRUE(owu_Pdf::psPrinter.wstr().empty());
}

TEST_F(PdfSettingsTest, TheGhostscriptAndOfficeTimeLimitsAreReadAtEachUse)
{
    struct Case {
        const char* entry;
        uint32_t milliseconds;
    } cases[] = {
        {"", 120000},
        {"GS_TIMEOUT=\n", 120000},
        {"GS_TIMEOUT=0\n", 120000},
        {"GS_TIMEOUT=-5\n", 120000},
        {"GS_TIMEOUT=soon\n", 120000},
        {"GS_TIMEOUT=2\n", 2000},
        {"GS_TIMEOUT=300\n", 300000},
        {"GS_TIMEOUT=86400\n", 86400000},
        {"GS_TIMEOUT=9999999999\n", 86400000},
    };
    for (const Case& c : cases) {
        // Changed after the other settings were read: the limit follows.
        load("", "PDF_CONVERTER=GHOSTSCRIPT\n");
        rewriteIni(c.entry);
        EXPECT_EQ(owu_Pdf::ghostscriptTimeLimit(), c.milliseconds) << c.entry;
    }
    // The office conversion's limit is read the same way, with its own key.
    const Case office[] = {
        {"", 120000},
        {"OFFICE_TIMEOUT=0\n", 120000},
        {"OFFICE_TIMEOUT=soon\n", 120000},
        {"GS_TIMEOUT=2\n", 120000},
        {"OFFICE_TIMEOUT=7\n", 7000},
        {"OFFICE_TIMEOUT=9999999999\n", 86400000},
    };
    for (const Case& c : office) {
        load("", "PDF_CONVERTER=GHOSTSCRIPT\n");
        rewriteIni(c.entry);
        EXPECT_EQ(owu_Pdf::officeTimeLimit(), c.milliseconds) << c.entry;
    }
}

TEST_F(PdfSettingsTest, PdfIsConfiguredOnlyWithPrinterConverterAndOutputFolder)
{
    struct Case {
        const wchar_t* printer;
        const wchar_t* converter;
        const wchar_t* output;
        bool configured;
    } cases[] = {
        {L"PS Out", L"GHOSTSCRIPT", L"/pdf", true},
        {L"", L"GHOSTSCRIPT", L"/pdf", false},
        {L"PS Out", L"", L"/pdf", false},
        {L"PS Out", L"GHOSTSCRIPT", L"", false},
    };
    for (const Case& c : cases) {
        owu_Pdf::psPrinter = vc_String(c.printer);
        owu_Pdf::converter = vc_String(c.converter);
        owu_Pdf::outputPath = vc_String(c.output);
        EXPECT_EQ(owu_Pdf::isPdfConfigured(), c.configured) << c.printer << "|" << c.converter << "|" << c.output;
    }
    // The converter names Ghostscript in either spelling, in any case.
    for (const auto& [name, ghostscript] : {std::pair{L"ghostscript", true}, std::pair{L"GhostWriter", true},
                                            std::pair{L"Distiller", false}, std::pair{L"", false}}) {
        owu_Pdf::converter = vc_String(name);
        EXPECT_EQ(owu_Pdf::usesGhostscript(), ghostscript) << name;
    }
}

TEST_F(PdfSettingsTest, TheSettingsAreReadOncePerProcess)
{
    owu_Pdf::settingsLoaded = false;
    pdfSection = "PDF_PS_PRINTER=First\n";
    rewriteIni("");
    {
        owu_Pdf first;
    }
    EXPECT_EQ(owu_Pdf::psPrinter.wstr(), L"First");
    pdfSection = "PDF_PS_PRINTER=Second\n";
    rewriteIni("");
    owu_Pdf second;
    owu_Pdf::isPdfConfigured();
    EXPECT_EQ(owu_Pdf::psPrinter.wstr(), L"First");
}

TEST_F(PdfSettingsTest, PlotPaperIsLookedUpByTheBeginningOfItsName)
{
    struct Case {
        const wchar_t* paper;
        bool found;
        int16_t code;
    } cases[] = {
        {L"A4", true, 53},       // A4 Extra comes first in the driver's order
        {L"letter", true, 2},    // Letter Small before Letter
        {L"Letters", false, 0},  // nothing begins so
        {L"A3", true, 8},       {L"B5", false, 0},
    };
    for (const Case& c : cases) {
        owu_Pdf pdf;
        bool landscape = true;
        int16_t paperCode = 0, orientation = 0;
        EXPECT_EQ(pdf.setPlotPaper(c.paper, landscape, paperCode, orientation), c.found) << c.paper;
        if (!c.found)
            continue;
        // The earlier settings come back, the new ones are the jobs'.
        EXPECT_EQ(paperCode, 9);
        EXPECT_EQ(orientation, 1);
        EXPECT_EQ(pdf.jobSettings().paperSize, c.code) << c.paper;
        EXPECT_EQ(pdf.jobSettings().orientation, 2);
        EXPECT_EQ(pdf.jobSettings().fields, PrintJobSettings::kOrientation | PrintJobSettings::kPaperSize);

        // Restoring gives back what was there.
        EXPECT_TRUE(pdf.setPlotPaper(nullptr, landscape, paperCode, orientation));
        EXPECT_EQ(pdf.jobSettings().paperSize, 9);
        EXPECT_EQ(pdf.jobSettings().orientation, 1);
    }
    // The printer's own defaults are never changed: a new object starts from them.
    owu_Pdf fresh;
    EXPECT_TRUE(fresh.activatePaperSize());
    EXPECT_EQ(fresh.jobSettings().paperSize, 9);
    EXPECT_EQ(fresh.jobSettings().fields, PrintJobSettings::kPaperSize);
}

TEST_F(PdfSettingsTest, APlotterConfigurationOrACadPlotterKeepsThePaperAlone)
{
    owu_Pdf pdf;
    bool landscape = false;
    int16_t paperCode = 0, orientation = 0, previous = 0;
    owu_Pdf::psPrinter = vc_String(L"Plot.PC3");
    printer.name = L"Plot.PC3";
    printer.calls = 0;
    EXPECT_FALSE(pdf.setPlotPaper(L"A4", landscape, paperCode, orientation));
    EXPECT_FALSE(pdf.setPlotOrientationOrPaper(L"A4", true, 0, previous));
    EXPECT_FALSE(pdf.setPlotOrientationOrPaper(L"A4", false, 2, previous));
    EXPECT_EQ(printer.calls, 0);
    // Without a name the job settings change.
    EXPECT_TRUE(pdf.setPlotOrientationOrPaper(nullptr, true, 8, previous));
    EXPECT_EQ(pdf.jobSettings().paperSize, 8);
    // ... and fail for a printer that does not exist.
    owu_Pdf::psPrinter = vc_String(L"Gone.pc3");
    owu_Pdf other;
    EXPECT_FALSE(other.setPlotOrientationOrPaper(nullptr, true, 8, previous));

    owu_Pdf::psPrinter = vc_String(L"PS Out");
    printer.name = L"PS Out";
    owu_Pdf::cadPrinter = vc_String(L"DWG To PDF.pc3");
    EXPECT_FALSE(pdf.setPlotPaper(L"A4", landscape, paperCode, orientation));
    owu_Pdf::cadPrinter = vc_String();
}

TEST_F(PdfSettingsTest, ADriverWithoutOrientationGetsThePaperOnly)
{
    printer.driverDefaults = {PrintJobSettings::kPaperSize, 2, 9};
    owu_Pdf pdf;
    bool landscape = false;
    int16_t paperCode = 0, orientation = 0, previous = 0;
    ASSERT_TRUE(pdf.setPlotPaper(L"A3", landscape, paperCode, orientation));
    EXPECT_TRUE(landscape);  // the printer's own orientation
    EXPECT_EQ(pdf.jobSettings().fields, PrintJobSettings::kPaperSize);
    EXPECT_EQ(pdf.jobSettings().paperSize, 8);
    EXPECT_EQ(pdf.jobSettings().orientation, 2);
    EXPECT_FALSE(pdf.setPlotOrientationOrPaper(nullptr, false, 1, previous));

    // With orientation: the previous value comes back when a name is given.
    owu_Pdf oriented;
    printer.driverDefaults = {PrintJobSettings::kOrientation | PrintJobSettings::kPaperSize, 1, 9};
    ASSERT_TRUE(oriented.setPlotOrientationOrPaper(L"any", false, 2, previous));
    EXPECT_EQ(previous, 1);
    EXPECT_EQ(oriented.jobSettings().fields, PrintJobSettings::kOrientation);
    EXPECT_EQ(oriented.jobSettings().orientation, 2);
    ASSERT_TRUE(oriented.setPlotOrientationOrPaper(L"Letter", true, 0, previous));
    EXPECT_EQ(previous, 9);
    EXPECT_EQ(oriented.jobSettings().paperSize, 2);
}

TEST_F(PdfSettingsTest, ThePrinterIsAvailableOnlyByItsName)
{
    owu_Pdf pdf;
    EXPECT_TRUE(pdf.isPsPrinterAvailable());
    owu_Pdf::psPrinter = vc_String(L"Other");
    EXPECT_FALSE(pdf.isPsPrinterAvailable());
    bool landscape = false;
    int16_t paperCode = 0, orientation = 0;
    EXPECT_FALSE(pdf.activatePaperSize());
    EXPECT_FALSE(pdf.setPlotPaper(L"A4", landscape, paperCode, orientation));
}

}  // namespace pdftest
