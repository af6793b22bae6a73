// Office documents printed and exported through the office converter: the
// page set-up each program is asked for, and the real LibreOffice form run
// against a script of the test's own that records its arguments.

#include "pdf_test_world.h"

#include "vc_Environment.h"
#include "win_codepage.h"
#include "win_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace pdftest {

namespace fs = std::filesystem;

class PdfOfficeTest : public PdfTest {};

TEST_F(PdfOfficeTest, VisioPaperCodesComeFromTheFirstKnownPaperNamed)
{
    struct Case {
        const wchar_t* paper;
        int code;
    } cases[] = {{L"Letter Small", 1}, {L"LEGAL", 5}, {L"iso A3", 8}, {L"A4", 9}, {L"a5", 11},
                 {L"B4 (JIS)", 12},    {L"b5", 13},   {L"A0", 0},     {L"", 0},   {L"legal a4", 5}};
    for (const Case& c : cases)
        EXPECT_EQ(owu_Pdf::visioPaperCode(vc_String(c.paper)), c.code) << c.paper;
}

TEST_F(PdfOfficeTest, VisioPrintsOnThePerUserPaper)
{
    const std::string drawing = dir.file("Plan.vsd");
    writeFile(drawing, "visio");
    owu_Pdf pdf;
    // Nothing to print or nowhere to print it: Visio is not even started.
    EXPECT_FALSE(pdf.printVisioToPs(vc_String(), vc_String(L"PS Out"), wide(dir.file("Plan.ps"))));
    EXPECT_FALSE(pdf.printVisioToPs(wide(drawing), vc_String(L"PS Out"), vc_String()));
    EXPECT_TRUE(office.calls.empty());

    ASSERT_TRUE(pdf.printVisioToPs(wide(drawing), vc_String(L"PS Out"), wide(dir.file("Plan.ps"))));
    EXPECT_EQ(office.lastPage.paperCode, 9);
    EXPECT_TRUE(office.lastPage.landscape);
    EXPECT_TRUE(office.lastPage.fitOnOnePage);

    vc_Environment::setRegUserVar(vc_String(), vc_String(L"PDF_CAD_PAPERSIZE"), vc_String(L"Letter Small"));
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"PDF_CAD_LANDSCAPE"), vc_String(L"0"));
    ASSERT_TRUE(pdf.printVisioToPs(wide(drawing), vc_String(L"PS Out"), wide(dir.file("Plan.ps"))));
    EXPECT_EQ(office.lastPage.paperCode, 1);
    EXPECT_FALSE(office.lastPage.landscape);
    EXPECT_EQ(office.calls.front(), L"start 2");
    EXPECT_EQ(std::count(office.calls.begin(), office.calls.end(), L"start 2"), 1);
}

TEST_F(PdfOfficeTest, WordPrintsWithThePaperOnlyWhenAskedTo)
{
    const std::string document = dir.file("Pump.docx");
    writeFile(document, "word");
    for (bool activate : {false, true}) {
        pdfSection = activate ? "PDF_PS_PRINTER=PS Out\nACTIVATE_PAPER_SIZE=1\n" : "PDF_PS_PRINTER=PS Out\n";
        rewriteIni("");
        owu_Pdf::loadSettings();
        owu_Pdf pdf;
        ASSERT_TRUE(pdf.printWordToPs(wide(document), owu_Pdf::psPrinter, wide(dir.file("Pump.ps"))));
        EXPECT_EQ(office.lastPage.job.fields, activate ? PrintJobSettings::kPaperSize : 0u);
        EXPECT_EQ(office.lastPage.job.paperSize, activate ? 9 : 0);
    }
    // Without Word nothing prints.
    office.available = false;
    owu_Pdf pdf;
    EXPECT_FALSE(pdf.printWordToPs(wide(document), owu_Pdf::psPrinter, wide(dir.file("Pump.ps"))));
    EXPECT_FALSE(pdf.printExcelToPs(wide(document), owu_Pdf::psPrinter, wide(dir.file("Pump.ps"))));
}

class LibreOfficeTest : public PdfTest {
protected:
    void SetUp() override
    {
        PdfTest::SetUp();
        OfficeConverter::install(nullptr);
        // LibreOffice as the test's own script: it records its arguments and
        // leaves the fixture PDF where LibreOffice leaves the converted one.
        script = dir.file("soffice");
        writeFile(script, "#!/bin/sh\nprintf '[%s]\\n' \"$@\" > '" + dir.file("args.txt") +
                              "'\nwhile [ $# -gt 1 ]; do [ \"$1\" = --outdir ] && out=$2; shift; done\n"
                              "name=$(basename \"$1\")\ncp '" +
                              fixturePath("Two.pdf") + "' \"$out/${name%.*}.pdf\"\n");
        ::chmod(script.c_str(), 0700);
        pdfSection += "OFFICE_PROGRAM=" + script + "\n";
        rewriteIni("");
    }
    std::string script;
};

TEST_F(LibreOfficeTest, DocumentsAreConvertedByTheConfiguredProgram)
{
    const std::string document = dir.file("docs/Pump.docx");
    fs::create_directories(dir.file("docs"));
    writeFile(document, "word");
    const auto tempBefore = entries(dir.file("tmp"));
    {
        owu_Pdf pdf;
        const std::string ps = dir.file("Pump.ps");
        ASSERT_TRUE(pdf.printWordToPs(wide(document), owu_Pdf::psPrinter, wide(ps)));
        EXPECT_EQ(readFile(ps).substr(0, 4), "%!PS");
        const std::string args = readFile(dir.file("args.txt"));
        EXPECT_NE(args.find("[--headless]\n[--norestore]\n[--convert-to]\n[pdf]\n[--outdir]\n"), std::string::npos)
            << args;
        EXPECT_NE(args.find("[" + document + "]\n"), std::string::npos) << args;
        EXPECT_EQ(args.find("[-env:UserInstallation=file://"), 0u) << args;

        const std::string exported = dir.file("Plan.pdf");
        writeFile(dir.file("docs/Plan.vsd"), "visio");
        ASSERT_TRUE(pdf.exportVisioToPdf(wide(dir.file("docs/Plan.vsd")), wide(exported)));
        EXPECT_EQ(pageCount(exported), 2);

        // A workbook prints whole, as one sheet.
        const std::string book = dir.file("docs/Book.xlsx");
        writeFile(book, "excel");
        ASSERT_TRUE(pdf.printExcelToPs(wide(book), owu_Pdf::psPrinter, wide(dir.file("Book.ps"))));
        EXPECT_NE(readFile(dir.file("Book.ps")).find("/Title (Book) /OUT pdfmark"), std::string::npos);

        // A document that is not there is not handed to the program.
        ::unlink(dir.file("args.txt").c_str());
        EXPECT_FALSE(pdf.printWordToPs(wide(dir.file("docs/Missing.docx")), owu_Pdf::psPrinter, wide(ps)));
        EXPECT_FALSE(fs::exists(dir.file("args.txt")));
    }
    EXPECT_EQ(entries(dir.file("docs")), (std::vector<std::string>{"Book.xlsx", "Plan.vsd", "Pump.docx"}));
    EXPECT_EQ(entries(dir.file("tmp")), tempBefore);
}

TEST_F(LibreOfficeTest, WithoutAConfiguredProgramNothingStarts)
{
    pdfSection = "PDF_PS_PRINTER=PS Out\nOFFICE_PROGRAM=" + dir.file("no-such-office") + "\n";
    rewriteIni("");
    writeFile(dir.file("Pump.docx"), "word");
    owu_Pdf pdf;
    EXPECT_FALSE(pdf.printWordToPs(wide(dir.file("Pump.docx")), owu_Pdf::psPrinter, wide(dir.file("Pump.ps"))));
    EXPECT_FALSE(pdf.wordServer);
    EXPECT_FALSE(fs::exists(dir.file("Pump.ps")));
}

// How a conversion ends decides what reaches the target: only the PDF of a
// program that ended well within the time limit replaces it; a failure, a
// missing or empty PDF and a program past OFFICE_TIMEOUT (ended, together
// with what it started) leave the old target as it was. The private folder
// goes in every case.
TEST_F(LibreOfficeTest, OnlyAConversionThatEndedWellReplacesItsTarget)
{
    const std::string late = dir.file("late");
    // Each script is LibreOffice: "$out" its output folder, "$pdf" the PDF it
    // is to leave there.
    const std::string prologue = "#!/bin/sh\nwhile [ $# -gt 1 ]; do [ \"$1\" = --outdir ] && out=$2; shift; done\n"
                                 "name=$(basename \"$1\")\npdf=\"$out/${name%.*}.pdf\"\n";
    const std::string fixture = fixturePath("Two.pdf");
    const struct {
        const char* what;
        std::string body;
        bool converted;
        const char* failure;  // what the reason says
    } cases[] = {
        {"ends well", "cp '" + fixture + "' \"$pdf\"\n", true, ""},
        {"fails after writing", "cp '" + fixture + "' \"$pdf\"\nexit 3\n", false, "ended with exit code 3"},
        {"leaves no PDF", "exit 0\n", false, "made no PDF file"},
        {"leaves an empty PDF", ": > \"$pdf\"\n", false, "made no PDF file"},
        {"leaves a folder", "mkdir \"$pdf\"\n", false, "made no PDF file"},
        {"runs past the limit", "(sleep 1.5; touch '" + late + "') &\ncp '" + fixture + "' \"$pdf\"\nsleep 30\n", false,
         "did not finish within 1 s (OFFICE_TIMEOUT"},
    };
    pdfSection += "OFFICE_TIMEOUT=1\n";
    rewriteIni("");
    const std::string document = dir.file("Pump.docx");
    writeFile(document, "word");
    const std::string target = dir.file("Pump.pdf");
    const auto tempBefore = entries(dir.file("tmp"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(script, prologue + c.body);
        writeFile(target, "old");
        const auto begun = std::chrono::steady_clock::now();
        EXPECT_EQ(
            OfficeConverter::libreOffice().exportPdf(OfficeConverter::Word, wide(document).wstr(), wide(target).wstr()),
            c.converted);
        EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(10)) << "the program was not ended";
        const std::string failure = win::wideToUtf8(OfficeConverter::lastFailure());
        if (c.converted)
            EXPECT_EQ(failure, "");
        else
            EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
        if (c.converted)
            EXPECT_EQ(pageCount(target), 2);
        else
            EXPECT_EQ(readFile(target), "old");
        EXPECT_EQ(entries(dir.file("tmp")), tempBefore) << "the private folder was left";
    }
    // Longer than the program past its limit would have needed to leave its mark.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_FALSE(fs::exists(late)) << "what the program past its limit started ran on";
}

}  // namespace pdftest
